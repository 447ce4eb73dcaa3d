// Constraint rows: compiled sides evaluated as linear forms over the
// coefficients x, z, _cons, the refusals of non-linear forms and unknown
// names, the bound on nesting, appending with and without accumulate, and
// the rows written as shown text and as r() results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/command_data.h"
#include "engine/estim/testrequest.h"
#include "engine/expr/compile.h"
#include "engine/interp/results.h"
#include "engine/matrix/cnsrows.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/session/settings.h"
#include "tests/support/recorder.h"

namespace {

// The data hold the variables x, z and zz, but the coefficient names are x, z and _cons. So zz
// compiles as an expression and is refused only when it is looked up among the coefficients.
struct CnsRows : CommandData {
  OutputRecorder rec;
  StripeElement names[3] = {};
  TestRequest req;
  void SetUp() override {
    CommandData::SetUp();
    matsize = 200;
    for (const char *v : {"x", "z", "zz"}) ASSERT_EQ(add(TYPE_DOUBLE, v), 0);
    ASSERT_EQ(data_growobs(2), 0);
    dataset.N = 1;
    expr_visible_nvar = -1;
    const char *n[] = {"x", "z", "_cons"};
    for (int i = 0; i < 3; ++i) ASSERT_EQ(stripe_parse_name(n[i], &names[i], true, false), 0);
    req.names = names;
    req.name_count = 3;
    // With k = 3 a constraint row has 4 columns: one for each name in order, then the constant of
    // the right-hand side.
    req.k = 3;
    snprintf(req.target, sizeof req.target, "T");
    mat_cur_type = MAT_USER_TYPE;
  }
  void TearDown() override {
    rret_clear_all();
    CommandData::TearDown();
  }
  // The row of left = right; rc of the first failing side.
  int row_of(const char *left, const char *right, std::vector<double> *row) {
    row->assign(4, 0.0);
    CompiledExpr l, r;
    expr_reset_pools();
    if (int rc = expr_compile_text(&l, left, EXPR_REQ_NUM)) return rc;
    if (int rc = constraint_side_eval(row->data(), &l, &req, 0)) return rc;
    if (int rc = expr_compile_text(&r, right, EXPR_REQ_NUM)) return rc;
    return constraint_side_eval(row->data(), &r, &req, 1);
  }
};

TEST_F(CnsRows, LinearFormsAndRefusals) {
  struct Case {
    const char *left, *right;
    int rc;
    std::vector<double> row;
  } cases[] = {
      {"2*x + z", "3", 0, {2, 1, 0, 3}},
      {"x/2", "z", 0, {.5, -1, 0, 0}},
      {"2*(x + _cons)", "1", 0, {2, 0, 2, 1}},
      {"-x - z*3", "-1", 0, {-1, -3, 0, -1}},
      {"x + 4", "z + 1", 0, {1, -1, 0, -3}},
      {"x/z", "1", 131, {}},
      {"x/0", "1", 131, {}},
      {"x*z", "1", 131, {}},
      {"ln(x)", "0", 131, {}},
      {"zz", "1", 111, {}},
  };
  for (const Case &c : cases) {
    std::vector<double> row;
    rec.clear();
    EXPECT_EQ(row_of(c.left, c.right, &row), c.rc) << c.left;
    // A refused form may leave the row partly filled, so its contents are compared only on
    // success.
    if (c.rc == 0) {
      EXPECT_EQ(row, c.row) << c.left;
    }
  }
  std::vector<double> row;
  rec.clear();
  EXPECT_EQ(row_of("zz", "1", &row), 111);
  EXPECT_NE(rec.all().find("regressor zz not found"), std::string::npos) << rec.all();
  // With this result class even the plain form x = 1, accepted otherwise, is refused with 198.
  req.result_class = 4;
  EXPECT_EQ(row_of("x", "1", &row), 198);
}

TEST_F(CnsRows, NestingBeyondMatsize) {
  matsize = 10;
  // x+(x+(...)) pushes one level per operand before the first sum.
  auto nested = [](int levels) {
    std::string e = "x";
    // nested(3) is x+(x+(x)): the sums wait until the innermost operand has been pushed, so the
    // depth equals the number of operands.
    for (int i = 1; i < levels; ++i) e = "x+(" + e + ")";
    return e;
  };
  std::vector<double> row;
  ASSERT_EQ(row_of(nested(10).c_str(), "0", &row), 0);
  // Ten operands x add up to a coefficient of 10 and just fit a matsize of 10; an eleventh gives
  // 908.
  EXPECT_EQ(row[0], 10);
  EXPECT_EQ(row_of(nested(11).c_str(), "0", &row), 908);
  matsize = 200;
}

TEST_F(CnsRows, AppendAndShow) {
  std::vector<double> row = {1, -2, 0, 3};
  req.show = true;
  ASSERT_EQ(constraint_row_append(row.data(), &req), 0);
  // A coefficient of 1 is not written out, and the zero for _cons leaves no term.
  EXPECT_EQ(rec.all(), " ( 1)  x - 2 z = 3\n");
  std::vector<double> row2 = {0, .5, 0, 1};
  req.accumulate = true;
  rec.clear();
  ASSERT_EQ(constraint_row_append(row2.data(), &req), 0);
  // The append shows the whole matrix again, not just the new row.
  EXPECT_EQ(rec.all(), " ( 1)  x - 2 z = 3\n ( 2)  .5 z = 1\n");
  MatrixView t;
  mat_cur_type = MAT_USER_TYPE;
  mat_open("T", &t);
  EXPECT_EQ(t.rows, 2);
  EXPECT_EQ(t.cols, 4);
  std::vector<double> row3 = {1, .5, 0, 0};
  rec.clear();
  ASSERT_EQ(constraint_row_append(row3.data(), &req), 0);
  EXPECT_NE(rec.all().find(" ( 3)  x + .5 z = 0"), std::string::npos) << rec.all();
  // Without accumulate the next append replaces the three rows collected so far, which leaves T
  // with one.
  req.accumulate = false;
  req.show = false;
  ASSERT_EQ(constraint_row_append(row.data(), &req), 0);
  mat_open("T", &t);
  EXPECT_EQ(t.rows, 1);

  // Returned: r(cns1).. and r(k), nothing shown.
  std::vector<double> rows((size_t)matsize * matsize);
  for (int j = 0; j < 4; ++j) rows[(size_t)j] = row[(size_t)j];
  // Rows lie matsize apart, not 4, so the second one starts at index 200.
  for (int j = 0; j < 4; ++j) rows[(size_t)matsize + j] = row3[(size_t)j];
  std::vector<char> text(4096);
  rec.clear();
  ASSERT_EQ(constraint_rows_show(rows.data(), 2, &req, text.data()), 0);
  EXPECT_EQ(rec.all(), "");
  ASSERT_EQ(run("display r(cns1) \"|\" r(cns2) \"|\" r(k)"), 0);
  // The returned texts carry an explicit "*" between number and name, where the shown rows have a
  // blank.
  EXPECT_EQ(rec.all(), "x - 2*z = 3|x + .5*z = 0|2\n");
}

}  // namespace
