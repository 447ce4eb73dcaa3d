// The kernels of the multivariate tests: the Cholesky factor against a
// long-double reference with a zero row and column skipped, its refusal of
// a matrix short of positive definite, the triangular inverse and the
// sandwich.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/matrix/cholwork.h"
#include "engine/session/settings.h"
#include "support/recorder.h"
#include "w/console.h"

namespace {

class CholWork : public ::testing::Test {
 protected:
  std::vector<double> a, b, c;
  OutputRecorder rec;
  void SetUp() override {
    matsize = 20;
    a.assign(400, 0.0);
    b.assign(400, 0.0);
    c.assign(400, 0.0);
    break_pending = 0;
  }
  void TearDown() override { matsize = 200; }
  static double &at(std::vector<double> &m, int i, int j) { return m[(size_t)i * 20 + j]; }
  // A 6 x 6 positive definite matrix G G' + I (G with small integers) in
  // rows and columns 1..6 of a, with row and column 4 zero.
  void spd(std::vector<long double> *ref) {
    const int g[6][6] = {{2, 1, 0, 1, 3, 1}, {1, 3, 1, 0, 2, 2}, {0, 1, 4, 1, 1, 0},
                         {1, 0, 1, 2, 0, 1}, {3, 2, 1, 0, 5, 1}, {1, 2, 0, 1, 1, 3}};
    ref->assign(36, 0.0L);
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) {
        long double s = i == j ? 1 : 0;
        for (int k = 0; k < 6; ++k) s += (long double)g[i][k] * g[j][k];
        (*ref)[(size_t)i * 6 + j] = (i == 3 || j == 3) ? 0 : s;
      }
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) at(a, i + 1, j + 1) = (double)(*ref)[(size_t)i * 6 + j];
  }
};

TEST_F(CholWork, FactorMatchesALongDoubleReferenceAndSkipsAZeroColumn) {
  std::vector<long double> m;
  spd(&m);
  ASSERT_EQ(chol_lower(a.data(), 1, 6), 0);
  // The reference: the factor of the matrix without row and column 4.
  std::vector<long double> l(36, 0.0L);
  for (int i = 0; i < 6; ++i) {
    if (i == 3) continue;
    for (int j = i; j < 6; ++j) {
      if (j == 3) continue;
      long double s = m[(size_t)j * 6 + i];
      for (int k = 0; k < i; ++k) s -= l[(size_t)i * 6 + k] * l[(size_t)j * 6 + k];
      l[(size_t)j * 6 + i] = j == i ? std::sqrt(s) : s / l[(size_t)i * 6 + i];
    }
  }
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      const long double want = j <= i ? l[(size_t)i * 6 + j] : 0;
      const double got = at(a, i + 1, j + 1);
      EXPECT_NEAR(got, (double)want, 1e-14 * std::fabs((double)want) + 1e-300)
          << i << "," << j;
    }
  // Rows and columns outside the block are not touched.
  EXPECT_EQ(at(a, 0, 0), 0.0);
  EXPECT_EQ(at(a, 7, 7), 0.0);
}

TEST_F(CholWork, ARemainderAtTheTolerancePrintsAndGives506) {
  // Singular: the second pivot's remainder is 0.
  at(a, 0, 0) = 4, at(a, 0, 1) = at(a, 1, 0) = 2, at(a, 1, 1) = 1;
  EXPECT_EQ(chol_lower(a.data(), 0, 1), 506);
  EXPECT_NE(rec.all().find("matrix not positive definite"), std::string::npos);
  // The remainder against its starting diagonal times 1.176836507e-16
  // times its position: 2^-52 after cancelling 1 falls under it, 2^-51 not.
  for (const auto &[extra, want] : {std::pair{std::ldexp(1.0, -52), 506}, {std::ldexp(1.0, -51), 0}}) {
    for (int i = 0; i < 400; ++i) a[(size_t)i] = 0;
    at(a, 0, 0) = 1, at(a, 0, 1) = at(a, 1, 0) = 1, at(a, 1, 1) = 1 + extra;
    EXPECT_EQ(chol_lower(a.data(), 0, 1), want) << extra;
  }
}

TEST_F(CholWork, InverseOfTheFactorAndTheSandwich) {
  std::vector<long double> m;
  spd(&m);
  // Drop the zero row and column: a 5 x 5 block from row 0.
  const int keep[5] = {0, 1, 2, 4, 5};
  for (int i = 0; i < 400; ++i) a[(size_t)i] = 0;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) at(a, i, j) = (double)m[(size_t)keep[i] * 6 + keep[j]];
  ASSERT_EQ(chol_lower(a.data(), 0, 4), 0);
  b = a;
  ASSERT_EQ(tri_lower_inverse(b.data(), 5), 0);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      long double s = 0;
      for (int k = 0; k < 5; ++k) s += (long double)at(b, i, k) * at(a, k, j);
      EXPECT_NEAR((double)s, i == j ? 1.0 : 0.0, 1e-13) << i << "," << j;
    }
  // Li H Li' with H the matrix itself is the identity, and symmetric.
  std::vector<double> h(400, 0.0);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) at(h, i, j) = (double)m[(size_t)keep[i] * 6 + keep[j]];
  ASSERT_EQ(chol_sandwich(b.data(), h.data(), c.data(), 5), 0);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      EXPECT_EQ(at(c, i, j), at(c, j, i));
      EXPECT_NEAR(at(c, i, j), i == j ? 1.0 : 0.0, 1e-12);
    }
  // A zero diagonal is refused.
  at(b, 2, 2) = 0;
  EXPECT_EQ(tri_lower_inverse(b.data(), 5), 506);
}

}  // namespace
