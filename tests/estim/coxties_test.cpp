// The kernels of Cox regression's exact tie methods: the elementary
// symmetric functions of the risk scores and their derivatives against
// enumeration of the subsets, and the exact marginal quadrature with its
// derivatives against tools/cox_exactm.py.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/estim/cox.h"

namespace {

// Sums over the d-subsets of 0..n-1 of prod r, of prod r times sum xf, and
// of prod r times (sum xf)(sum xh): the function and its derivatives at
// b = 0 of prod exp(x b).  Small integers keep every sum exact.
struct Enumerated {
  double e = 0, d1 = 0, d2 = 0;
};
Enumerated enumerate(int n, int d, const std::vector<double> &r, const std::vector<double> &xf,
                     const std::vector<double> &xh) {
  Enumerated out;
  for (unsigned mask = 0; mask < (1u << n); ++mask) {
    if (__builtin_popcount(mask) != d) continue;
    double p = 1, sf = 0, sh = 0;
    for (int i = 0; i < n; ++i)
      if (mask & (1u << i)) p *= r[(size_t)i], sf += xf[(size_t)i], sh += xh[(size_t)i];
    out.e += p;
    out.d1 += p * sf;
    out.d2 += p * sf * sh;
  }
  return out;
}

TEST(CoxEsf, SubsetSumsAndDerivativesMatchEnumeration) {
  for (int n = 1; n <= 8; ++n)
    for (int d = 1; d <= n; ++d) {
      std::vector<double> r, xf, xh;
      for (int i = 0; i < n; ++i) {
        r.push_back(1 + (i * 3) % 5);
        xf.push_back((i * 7) % 4 - 1);
        xh.push_back((i * 5) % 3);
      }
      std::vector<double> B((size_t)d + 1), Bf(B), Bh(B), Bfh(B);
      const Enumerated want = enumerate(n, d, r, xf, xh);
      EXPECT_EQ(cox_esf(n, d, r.data(), B.data()), want.e) << n << " " << d;
      EXPECT_EQ(cox_esf_d1(n, d, r.data(), xf.data(), B.data(), Bf.data()), want.d1)
          << n << " " << d;
      EXPECT_EQ(cox_esf_d2(n, d, r.data(), xf.data(), xh.data(), B.data(), Bf.data(), Bh.data(),
                           Bfh.data()),
                want.d2)
          << n << " " << d;
    }
}

TEST(CoxEsf, TwoOfThreeIsTheSumOfPairs) {
  const double r[3] = {0.5, 2.0, 3.25};
  double B[3];
  EXPECT_DOUBLE_EQ(cox_esf(3, 2, r, B), r[0] * r[1] + r[0] * r[2] + r[1] * r[2]);
  EXPECT_EQ(cox_esf(3, 4, r, B), 0);
}

TEST(CoxExactm, QuadratureAndDerivativesMatchMpmath) {
  // tools/cox_exactm.py --kernel: scores 1 (b = 0) with design elements
  // 0.5, -1, 2 and weights 1, 2, 1; S = 3.1, S1 = 1.7, S2 = 2.9.
  const double r[3] = {1, 1, 1}, w[3] = {1, 2, 1}, x[3] = {0.5, -1, 2};
  const double S = 3.1, S1 = 1.7, S2 = 2.9;
  EXPECT_NEAR(cox_exactm_q(3, r, w, S) / 0.026501412688530888824, 1, 1e-12);
  const double mean = S1 / S, var = S2 / S - mean * mean;
  EXPECT_NEAR(cox_exactm_d1(3, r, w, x, mean, S) / -0.02590507740095048692, 1, 1e-12);
  EXPECT_NEAR(cox_exactm_d2(3, r, w, x, x, mean, mean, var, S) / -0.070463880762523635185, 1,
              1e-12);
}

TEST(CoxExactm, WeightIsThePowerOfTheFactor) {
  const double r1[1] = {2}, w3[1] = {3};
  const double r3[3] = {2, 2, 2}, w1[3] = {1, 1, 1};
  EXPECT_DOUBLE_EQ(cox_exactm_q(1, r1, w3, 5), cox_exactm_q(3, r3, w1, 5));
  EXPECT_DOUBLE_EQ(cox_gl_nodes[0], 0.093307812017);
  EXPECT_DOUBLE_EQ(cox_gl_weights[14], 1.60059490621e-20);
}

}  // namespace
