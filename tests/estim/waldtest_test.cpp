// Test specifications: the form codes of test_spec_kind, and the rows that
// wald_test_run builds for whole equations, lists and their failures over
// results posted with coefficients x1, x2, _cons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/estim/eqindex.h"
#include "engine/estim/testrequest.h"
#include "engine/estim/waldtest.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/cnsmatrix.h"
#include "matrix/matrix_fixture.h"

namespace {

// Posts three coefficients so that a specification can be run and its matrix read back. A test
// takes a TestRequest from request, changes its options and hands it with the text to rows_of,
// which returns the code of wald_test_run and the content of T. A row here has four numbers: one
// each for x1, x2 and _cons, in the order of the posted b, and a last one that is 0 in the rows
// tested. T outlives a call, so the order of calls within a test matters.
struct Wald : EstimationData {
  void SetUp() override {
    EstimationData::SetUp();
    for (const char *c : {"set obs 3", "generate x1 = _n", "generate x2 = _n^2",
                          "matrix b = (1, 2, 3)", "matrix colnames b = x1 x2 _cons",
                          "matrix V = I(3)", "matrix rownames V = x1 x2 _cons",
                          "matrix colnames V = x1 x2 _cons", "ereturn post b V"})
      ASSERT_EQ(run(c), 0) << c;
  }
  // The context takes its sizes from the posted results, so a request is made only after the
  // fixture has posted them. Accumulation is on in a fresh request; tests that want T replaced
  // turn it off.
  TestRequest request(int form) {
    TestRequest r;
    EXPECT_EQ(cns_context_init(&r), 0);
    snprintf(r.target, sizeof r.target, "T");
    r.form = form;
    return r;
  }
  // Runs the specification into the user matrix T; its rows, row-major.
  int rows_of(const char *spec, const TestRequest &r, std::vector<double> *out) {
    std::string text = spec;
    tok_set(text.c_str());
    mat_cur_type = MAT_USER_TYPE;
    const int rc = wald_test_run(&r, nullptr);
    out->clear();
    MatrixView t;
    mat_cur_type = MAT_USER_TYPE;
    mat_open("T", &t);
    // T is read even after a failed run, which lets a test see whether the failure changed it. A
    // view without elements leaves out empty.
    for (int32_t i = 0; t.el && i < t.rows; ++i)
      for (int32_t j = 0; j < t.cols; ++j) out->push_back(mat_el(&t, i, j));
    return rc;
  }
};

// An = outside the brackets decides for form 1, even after "[a]:", while one inside them compares
// two equations (5, or 6 with a list). Text after the bracket without a colon makes a plain list,
// form 2, and an unclosed bracket gives 0.
TEST(TestSpecKind, FormCodes) {
  struct Case {
    const char *text, *after;
    int form;
  } cases[] = {
      {"x==y", "x= y", 1},  {"", "", 7},           {", accumulate", ", accumulate", 7},
      {"[a", "[a", 0},      {"[a]", "[a]", 3},     {"[a]: x y", "[a]: x y", 4},
      {"[a=b]", "[a=b]", 5}, {"[a=b]: x", "[a=b]: x", 6}, {"x y", "x y", 2},
      {"[a] x", "[a] x", 2}, {"[a]: x = 3", "[a]: x = 3", 1}, {"  [a] , c", "  [a] , c", 3},
  };
  for (const Case &c : cases) {
    // The call needs a writable copy because it edits the text in place: the second = of "x==y"
    // becomes a blank, and the length stays 4.
    std::string s = c.text;
    EXPECT_EQ(test_spec_kind(s.data()), c.form) << c.text;
    EXPECT_EQ(s, c.after) << c.text;
  }
}

TEST_F(Wald, WholeEquationsAndLists) {
  std::vector<double> rows;
  TestRequest r = request(3);
  r.accumulate = false;
  ASSERT_EQ(rows_of("[#1]", r, &rows), 0);
  EXPECT_EQ(rows, (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0}));
  r.constant = true;
  ASSERT_EQ(rows_of("[#1]", r, &rows), 0);
  EXPECT_EQ(rows.size(), 12u);
  // Index 10 is row 2, column 2 of rows four wide (2 * 4 + 2): the _cons row that the constant
  // option adds after x1 and x2.
  EXPECT_EQ(rows[10], 1);
  // A list, accumulated after the rows already there.
  TestRequest l = request(2);
  // The list's rows follow the order of the text, not that of b: _cons comes first, then x2. With
  // 12 numbers already in T, the two new rows start at index 12.
  ASSERT_EQ(rows_of("_cons x2", l, &rows), 0);
  EXPECT_EQ(rows.size(), 20u);
  EXPECT_EQ(std::vector<double>(rows.begin() + 12, rows.end()),
            (std::vector<double>{0, 0, 1, 0, 0, 1, 0, 0}));
  // The [eq]_b[name] and [eq][name] forms and an abbreviation.
  l.accumulate = false;
  ASSERT_EQ(rows_of("[#1]_b[x2] [#1][x1] _c", l, &rows), 0);
  EXPECT_EQ(rows, (std::vector<double>{0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}));
}

TEST_F(Wald, FailuresLeaveTheTarget) {
  std::vector<double> rows;
  TestRequest r = request(2);
  r.accumulate = false;
  ASSERT_EQ(rows_of("x1", r, &rows), 0);
  const std::vector<double> before = rows;
  struct Case {
    const char *spec;
    int form, rc;
    const char *message;
  } cases[] = {
      {"zz", 2, 111, "zz not found"},
      {"x", 2, 111, "x ambiguous abbreviation"},
      {"[#1]_b[x1", 2, 198, ""},
      {"[#4]", 3, 303, "equation #4 not found"},
      {"[#1] x1", 3, 198, ""},
      {"[#1 x1", 3, 198, ""},
  };
  // The form is set by hand, not taken from test_spec_kind, so a text can disagree with it: "[#1]
  // x1" would be a list, but run as form 3 its trailing name gives 198.
  for (const Case &c : cases) {
    rec.clear();
    TestRequest q = request(c.form);
    EXPECT_EQ(rows_of(c.spec, q, &rows), c.rc) << c.spec;
    // An empty message is found in any output, so those rows check only the code and the untouched
    // target.
    EXPECT_NE(rec.all().find(c.message), std::string::npos) << c.spec << ": " << rec.all();
    EXPECT_EQ(rows, before) << c.spec;
  }
  // Form 7 reuses the stored rows; without a target there are none.
  TestRequest seven = request(7);
  seven.show = true;
  rec.clear();
  ASSERT_EQ(rows_of("", seven, &rows), 0);
  EXPECT_EQ(rec.all(), " ( 1)  x1 = 0\n");
  snprintf(seven.target, sizeof seven.target, "U");
  // Called directly because rows_of would read T, while this request names U; the tokenizer and
  // the matrix type must then be set here.
  tok_set("");
  mat_cur_type = MAT_USER_TYPE;
  EXPECT_EQ(wald_test_run(&seven, nullptr), 302);
}

}  // namespace

namespace {

// Results posted with two equations of different widths.
struct WaldEquations : Wald {
  // Goes straight to EstimationData::SetUp, so the three coefficients of Wald are not posted
  // first. Rows become six wide: three columns for eq1, two for eq2 and the last one.
  void SetUp() override {
    EstimationData::SetUp();
    for (const char *c :
         {"set obs 3", "generate x1 = _n", "generate x2 = _n^2", "matrix b = (1, 2, 3, 4, 5)",
          "matrix colnames b = eq1:x1 eq1:x2 eq1:_cons eq2:x1 eq2:_cons", "matrix V = I(5)",
          "matrix rownames V = eq1:x1 eq1:x2 eq1:_cons eq2:x1 eq2:_cons",
          "matrix colnames V = eq1:x1 eq1:x2 eq1:_cons eq2:x1 eq2:_cons", "ereturn post b V"})
      ASSERT_EQ(run(c), 0) << c;
  }
};

TEST_F(WaldEquations, EquationsOfDifferentWidths) {
  std::vector<double> rows;
  TestRequest r = request(5);
  r.accumulate = false;
  rec.clear();
  EXPECT_EQ(rows_of("[eq1=eq2]", r, &rows), 111);
  EXPECT_NE(rec.all().find("variables differ between equations"), std::string::npos);
  EXPECT_NE(rec.all().find("(to test equality of coefficients in common, specify option -common-)"),
            std::string::npos);
  r.common = true;
  ASSERT_EQ(rows_of("[eq1=eq2]", r, &rows), 0);
  // Only x1 is in both equations: 1 in column 0 for eq1 and -1 in column 3 for eq2. The constant
  // option adds the same difference for _cons, columns 2 and 4.
  EXPECT_EQ(rows, (std::vector<double>{1, 0, 0, -1, 0, 0}));
  r.constant = true;
  ASSERT_EQ(rows_of("[eq1=eq2]", r, &rows), 0);
  EXPECT_EQ(rows, (std::vector<double>{1, 0, 0, -1, 0, 0, 0, 0, 1, 0, -1, 0}));
  // A name without equation: a row for each equation that has it.
  TestRequest l = request(2);
  l.accumulate = false;
  ASSERT_EQ(rows_of("x2 x1", l, &rows), 0);
  EXPECT_EQ(rows, (std::vector<double>{0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}));
  rec.clear();
  EXPECT_EQ(rows_of("[eq2]x2", l, &rows), 111);
  EXPECT_NE(rec.all().find("[eq2]x2 not found"), std::string::npos) << rec.all();
}

// A multinomial fit over outcomes 1, 2, 3 whose weight sums 10, 30, 20
// make 2 the base.
struct WaldMultinomial : Wald {
  void SetUp() override {
    EstimationData::SetUp();
    for (const char *c :
         {"set obs 6", "generate y = cond(_n <= 2, 1, cond(_n <= 4, 2, 3))",
          "generate x = mod(_n, 2)", "generate w = cond(y == 1, 5, cond(y == 2, 15, 10))",
          "quietly _mlogit y x [aw=w]"})
      ASSERT_EQ(run(c), 0) << c << rec.all();
  }
};

TEST_F(WaldMultinomial, OutcomesAndOneRowPerEquation) {
  MatrixView bv;
  mat_cur_type = EST_POSTED_OBJTYPE;
  mat_open("_bv", &bv);
  ASSERT_EQ(bv.cols, 3);
  // The base outcome 2 is stored last although it lies between the others in value, so outcome 3
  // has the zero-based index 1.
  EXPECT_EQ(std::vector<double>({mat_el(&bv, 0, 0), mat_el(&bv, 0, 1), mat_el(&bv, 0, 2)}),
            (std::vector<double>{1, 3, 2}));
  EXPECT_EQ(est_outcome_index("2"), EST_LAST_OUTCOME);
  EXPECT_EQ(est_outcome_index("3"), 1);
  std::vector<double> rows;
  TestRequest l = request(2);
  l.accumulate = false;
  // Only the two outcomes besides the base have coefficients, x and _cons for each, so k is 4 and
  // a row has k + 1 = 5 numbers.
  EXPECT_EQ(l.k, 4);
  ASSERT_EQ(rows_of("x", l, &rows), 0);
  EXPECT_EQ(rows, (std::vector<double>{1, 0, 0, 0, 0, 0, 0, 1, 0, 0}));
  ASSERT_EQ(rows_of("[3]x", l, &rows), 0);
  EXPECT_EQ(rows, (std::vector<double>{0, 0, 1, 0, 0}));
  TestRequest e = request(6);
  e.accumulate = false;
  ASSERT_EQ(rows_of("[1=3]: _cons", e, &rows), 0);
  EXPECT_EQ(rows, (std::vector<double>{0, 1, 0, -1, 0}));
  rec.clear();
  // The base has no equation of its own, so naming it fails like an unknown equation.
  EXPECT_EQ(rows_of("[2]", request(3), &rows), 303);
  EXPECT_NE(rec.all().find("equation 2 not found"), std::string::npos) << rec.all();
}

}  // namespace
