// The bivariate normal routine's edges: the closed forms at h = k = 0, the
// tails and r = +-1, a correlation beyond 1, and a series whose terms and
// sum are all 0 (it settles at 0 at once instead of running out of terms).
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/cells.h"
#include "engine/expr/distrib.h"
#include "graphics/core/binormal.h"

TEST(Binormal, Edges) {
  const double pi = 3.141592653589793;
  EXPECT_EQ(binormal_prob(0, 0, 0), 0.25);
  for (double r : {-0.9, -0.3, 0.5, 0.99})
    EXPECT_NEAR(binormal_prob(0, 0, r), 0.25 + std::asin(r) / (2 * pi), 1e-15) << r;
  EXPECT_EQ(binormal_prob(0, 0, 1.0000001), sys_missing);
  EXPECT_EQ(binormal_prob(sys_missing, 0, 0), sys_missing);
  EXPECT_EQ(binormal_prob(0, 0, missing_value(1)), sys_missing);
  for (double k : {-3.0, 0.0, 9.0}) EXPECT_EQ(binormal_prob(-9, k, 0.4), 0) << k;
  for (double k : {-3.0, 0.0, 1.5, 9.0}) EXPECT_EQ(binormal_prob(9, k, 0.4), fn_normal(std::min(9.0, k))) << k;
  EXPECT_EQ(binormal_prob(1, -1, -1), 0);
  EXPECT_EQ(binormal_prob(1, 0.5, -1), fn_normal(1) + fn_normal(0.5) - 1);
  EXPECT_EQ(binormal_prob(0.3, 2, 1), fn_normal(0.3));
}

TEST(Binormal, SeriesOfZeroTermsIsZero) {
  for (double q : {0.0, 0.25, 1.0}) EXPECT_EQ(binormal_series(0, q), 0) << q;
  // exp(-h^2 / 2) rounds to 1: every term and the sum are 0.
  EXPECT_EQ(binormal_series(1e-9, 0.5), 0);
  EXPECT_EQ(binormal_piece(0, 2), 0);
  EXPECT_GT(binormal_series(1, 0.5), 0);
}

TEST(CircleOrdinate, InsideAndOutsideTheCircle) {
  const struct {
    double x, want;
  } cases[] = {{1, 0}, {-0.6, 0.8}, {0, 1}, {1.0000001, 0}, {-2, 0}, {sys_missing, 0},
               {missing_value(3), 0}};
  for (const auto &c : cases) EXPECT_NEAR(circle_ordinate(c.x), c.want, 1e-15) << c.x;
}
