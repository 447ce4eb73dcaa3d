// The sums of the likelihood evaluator helpers read back from the matrices
// they store: gradient vectors with their names, dense and packed Hessian
// blocks, weights, missing values, and panel sums against sums worked out
// here from the same data.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/objstore.h"
#include "engine/core/variables.h"
#include "engine/interp/programs.h"
#include "engine/interp/scalars.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/session/settings.h"
#include "tests/matrix/matrix_fixture.h"
#include "tests/support/recorder.h"

namespace {

// Runs the likelihood helper commands on nine small observations and compares the matrices and
// scalar they store with sums worked out in plain loops. SetUp creates the variables and the ML_
// globals that define the sample and the two equations, so a test changes a helper's setting by
// changing a global between commands. Results are read back by name through elements, kind, names
// and lnf, which look in the engine's stores and not at printed output. MlSumLarge is a separate
// fixture with a larger data area, for the accuracy of one sum over a million observations.
struct MlHelpers : EstimationData {
  void SetUp() override {
    EstimationData::SetUp();
    for (const char *line :
         {"set obs 9", "generate id = ceil(_n/3)", "generate x1 = _n", "generate x2 = mod(_n, 4)",
          "generate s = 1 + mod(_n, 2)", "generate a = _n/10", "generate b = 2 - mod(_n, 3)",
          "generate c = 1 + _n/2", "generate w = 1 + (_n > 5)", "generate byte touse = _n != 4",
          "sort id", "global ML_samp touse", "global ML_n 2", "global ML_x1 x1 x2",
          "global ML_x2 x2", "global ML_xc2 1", "scalar lnf = 0"})
      ASSERT_EQ(run(line), 0) << line;
  }
  static double v(const char *var, int32_t i) { return data_getnum(var_index(var), i); }
  // Mirrors touse = _n != 4 in SetUp. The two must change together, or the expected sums cover a
  // different sample from the commands.
  static bool used(int32_t i) { return i != 4; }
  // The elements of user matrix name, row by row, with its dimensions.
  static std::vector<double> elements(const char *name, int32_t *rows, int32_t *cols) {
    MatrixView m;
    // The type is a global that goes with the name, so it is set before the open to look among the
    // user matrices.
    mat_cur_type = MAT_USER_TYPE;
    mat_open(name, &m);
    *rows = m.rows;
    *cols = m.cols;
    std::vector<double> x;
    for (int32_t i = 0; i < m.rows; ++i)
      for (int32_t j = 0; j < m.cols; ++j) x.push_back(mat_el(&m, i, j));
    return x;
  }
  // Gives 0 when no user matrix has this name, so a missing matrix fails a comparison with
  // MAT_DENSE or MAT_SYMMETRIC.
  static int32_t kind(const char *name) {
    int32_t k = 0;
    return obj_find(name, MAT_USER_TYPE, &k) ? k : 0;
  }
  // Joins the row or column names with single blanks. A matrix without a stripe gives an empty
  // string.
  static std::string names(const char *name, bool columns) {
    int32_t n = 0;
    const StripeElement *s = stripe_of(name, MAT_USER_TYPE, columns, &n);
    std::string out;
    char buf[48];
    for (int32_t i = 0; s && i < n; ++i) out += std::string(i ? " " : "") + stripe_name(s, i, buf);
    return out;
  }
  static double lnf() {
    double x = 0;
    EXPECT_EQ(scalar_getnum("lnf", &x, false), 0);
    return x;
  }
};

TEST_F(MlHelpers, GradientVector) {
  ASSERT_EQ(run("mlvecsum lnf g = s, eq(1)"), 0);
  int32_t r, c;
  auto g = elements("g", &r, &c);
  ASSERT_EQ(r, 1);
  ASSERT_EQ(c, 3);
  // Over the eight used observations the sums are 66 for x1, 22 for x2 and 13 for the constant,
  // whose regressor is 1.
  double want[3] = {};
  for (int32_t i = 1; i <= 9; ++i) {
    if (!used(i)) continue;
    want[0] += v("s", i) * v("x1", i);
    want[1] += v("s", i) * v("x2", i);
    want[2] += v("s", i);
  }
  for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(g[(size_t)j], want[j]) << j;
  // Equation 1 ends in _cons because SetUp sets no constant switch for it, unlike ML_xc2 for
  // equation 2.
  EXPECT_EQ(names("g", true), "x1 x2 _cons");
  EXPECT_EQ(names("g", false), "r1");
  EXPECT_EQ(lnf(), 0);
  // With weights and an if condition.
  ASSERT_EQ(run("global ML_w w"), 0);
  ASSERT_EQ(run("mlvecsum lnf g = s if x1 > 2, eq(2)"), 0);
  g = elements("g", &r, &c);
  ASSERT_EQ(c, 1);
  // The if condition narrows touse and does not replace it: observations 3 and 5 to 9 remain, and
  // the weighted sum is 6 + 2 + 4 + 12 + 0 + 4 = 28.
  double sw = 0;
  for (int32_t i = 3; i <= 9; ++i)
    if (used(i)) sw += v("s", i) * v("w", i) * v("x2", i);
  EXPECT_DOUBLE_EQ(g[0], sw);
  EXPECT_EQ(names("g", true), "x2");
  // A missing value in one observation: summed over the others, lnf missing.
  ASSERT_EQ(run("global ML_w"), 0);
  // Observation 2 had s = 1, so the constant's element falls from 13 to 12, while lnf turns
  // missing to report the gap.
  ASSERT_EQ(run("replace s = . in 2"), 0);
  ASSERT_EQ(run("mlvecsum lnf g = s, eq(1)"), 0);
  g = elements("g", &r, &c);
  double s3 = 0;
  for (int32_t i = 1; i <= 9; ++i)
    if (used(i) && i != 2) s3 += v("s", i);
  EXPECT_DOUBLE_EQ(g[2], s3);
  EXPECT_TRUE(is_missing(lnf()));
}

TEST_F(MlHelpers, HessianBlocks) {
  // A scalar takes the name first, to show that storing the matrix H removes it.
  ASSERT_EQ(run("scalar H = 5"), 0);
  ASSERT_EQ(run("mlmatsum lnf H = -1, eq(1,2)"), 0);
  double x = 0;
  EXPECT_EQ(scalar_getnum("H", &x, false), 111);  // the scalar of that name is gone
  int32_t r, c;
  auto h = elements("H", &r, &c);
  ASSERT_EQ(r, 3);
  // ML_xc2 is still set, so equation 2 contributes x2 alone and the block is 3 x 1.
  ASSERT_EQ(c, 1);
  EXPECT_EQ(kind("H"), MAT_DENSE);
  EXPECT_EQ(names("H", false), "x1 x2 _cons");
  EXPECT_EQ(names("H", true), "x2");
  // With its constant equation 2 has two terms.
  ASSERT_EQ(run("macro drop ML_xc2"), 0);
  ASSERT_EQ(run("mlmatsum lnf H = -1, eq(1,2)"), 0);
  h = elements("H", &r, &c);
  ASSERT_EQ(r, 3);
  ASSERT_EQ(c, 2);
  const char *t1[3] = {"x1", "x2", nullptr};
  const char *t2[2] = {"x2", nullptr};
  // A null term stands for the constant and has the value 1 in each observation.
  auto val = [&](const char *t, int32_t i) { return t ? v(t, i) : 1.0; };
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 2; ++b) {
      // Rows are the terms of equation 1 and columns those of equation 2. The x1 by x2 element is
      // -61, and constant by constant is -8, one for each used observation.
      double want = 0;
      for (int32_t i = 1; i <= 9; ++i)
        if (used(i)) want -= val(t1[a], i) * val(t2[b], i);
      EXPECT_DOUBLE_EQ(h[(size_t)(a * 2 + b)], want) << a << b;
    }
  EXPECT_EQ(names("H", true), "x2 _cons");
  // One equation: packed symmetric.
  ASSERT_EQ(run("mlmatsum lnf H = s, eq(1)"), 0);
  h = elements("H", &r, &c);
  ASSERT_EQ(r, 3);
  // Storage is packed, yet elements still reads all nine positions through mat_el, so both
  // triangles are compared below.
  EXPECT_EQ(kind("H"), MAT_SYMMETRIC);
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) {
      double want = 0;
      for (int32_t i = 1; i <= 9; ++i)
        if (used(i)) want += v("s", i) * val(t1[a], i) * val(t1[b], i);
      EXPECT_DOUBLE_EQ(h[(size_t)(a * 3 + b)], want) << a << b;
    }
  EXPECT_EQ(names("H", false), "x1 x2 _cons");
  EXPECT_EQ(lnf(), 0);
}

TEST_F(MlHelpers, PanelSumsMatchSumsByGroup) {
  const char *t1[3] = {"x1", "x2", nullptr};
  const char *t2[2] = {"x2", nullptr};
  auto val = [&](const char *t, int32_t i) { return t ? v(t, i) : 1.0; };
  ASSERT_EQ(run("macro drop ML_xc2"), 0);
  ASSERT_EQ(run("mlmatbysum lnf H a b, by(id) eq(1)"), 0);
  int32_t r, c;
  auto h = elements("H", &r, &c);
  ASSERT_EQ(r, 3);
  EXPECT_EQ(kind("H"), MAT_SYMMETRIC);
  std::vector<double> want(9, 0.0);
  for (int g = 1; g <= 3; ++g) {
    // A and S start again in each panel, because the products are taken of panel totals and not of
    // single observations. Panel 2 loses observation 4: A = 0.5 + 0.6 = 1.1, S = {12, 4, 2}, and
    // it adds 1.1 * 12 * 2 = 26.4 to the x1 by constant element.
    double A = 0, S[3] = {};
    for (int32_t i = 3 * g - 2; i <= 3 * g; ++i) {
      if (!used(i)) continue;
      A += v("a", i);
      for (int k = 0; k < 3; ++k) S[k] += v("b", i) * val(t1[k], i);
    }
    for (int p = 0; p < 3; ++p)
      for (int q = 0; q < 3; ++q) want[(size_t)(p * 3 + q)] += A * S[p] * S[q];
  }
  // The tolerance is relative, since the command may add and multiply in another order than the
  // loops above.
  for (size_t k = 0; k < 9; ++k) EXPECT_NEAR(h[k], want[k], 1e-12 * std::fabs(want[k])) << k;

  // Two equations with c; the option form gives the same sums.
  ASSERT_EQ(run("mlmatbysum lnf H a b c, by(id) eq(1,2)"), 0);
  h = elements("H", &r, &c);
  ASSERT_EQ(r, 3);
  ASSERT_EQ(c, 2);
  std::vector<double> want2(6, 0.0);
  for (int g = 1; g <= 3; ++g) {
    // S weights the terms of equation 1 by b, T those of equation 2 by c. In panel 2 the constants
    // give S[2] = 2 and T[1] = 3.5 + 4 = 7.5, so that element gains 1.1 * 2 * 7.5 = 16.5.
    double A = 0, S[3] = {}, T[2] = {};
    for (int32_t i = 3 * g - 2; i <= 3 * g; ++i) {
      if (!used(i)) continue;
      A += v("a", i);
      for (int k = 0; k < 3; ++k) S[k] += v("b", i) * val(t1[k], i);
      for (int k = 0; k < 2; ++k) T[k] += v("c", i) * val(t2[k], i);
    }
    for (int p = 0; p < 3; ++p)
      for (int q = 0; q < 2; ++q) want2[(size_t)(p * 2 + q)] += A * S[p] * T[q];
  }
  for (size_t k = 0; k < 6; ++k) EXPECT_NEAR(h[k], want2[k], 1e-12 * std::fabs(want2[k])) << k;
  ASSERT_EQ(run("_mlmatbysum lnf H2, by(id) a(a) b(b) c(c) eq(1,2)"), 0);
  // Compared exactly, without a tolerance: both forms must yield identical doubles.
  EXPECT_EQ(elements("H2", &r, &c), h);
  EXPECT_EQ(lnf(), 0);
}

struct MlSumLarge : CommandData {
  OutputRecorder rec;
  uint32_t area_bytes() const override { return 16u << 20; }
};

TEST_F(MlSumLarge, CompensatedSum) {
  executing = 1;
  for (const char *line : {"set obs 1000000", "generate byte touse = 1", "global ML_samp touse",
                           "global ML_n 1", "scalar lnf = 0"})
    ASSERT_EQ(run(line), 0) << line;
  ASSERT_EQ(run("mlsum lnf = 0.1"), 0);
  double plain = 0;
  for (int i = 0; i < 1000000; ++i) plain += 0.1;
  // Shows that the data can tell the two methods apart: adding 0.1 a million times in plain
  // doubles drifts by about 1e-6, so a plain loop in mlsum would fail the exact comparison below.
  EXPECT_NE(plain, 100000.0);
  double x = 0;
  ASSERT_EQ(scalar_getnum("lnf", &x, false), 0);
  EXPECT_EQ(x, 100000.0);  // the double nearest 10^6 x 0.1 (as a double)
}

}  // namespace
