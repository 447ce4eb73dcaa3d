// The conditional-logit kernels against enumeration of every subset in long
// double: the denominator recursion, its first and mixed second
// derivatives, the one-positive closed form, indices far beyond the range
// of exp, ties at the largest index, the log-binomial and the group test.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/command_data.h"
#include "engine/core/cells.h"
#include "engine/core/variables.h"
#include "engine/estim/clogitlik.h"
#include "engine/matrix/matstore.h"
#include "engine/session/settings.h"

namespace {

// Checks the conditional-logit kernels and the evaluator built on them against slow sums over
// subsets in long double. The fixture creates the variables that ClogitWork refers to by index;
// group fills them with one group, after which a test either calls the kernels on the weights in W
// or has clogit_evaluate compute those weights from a coefficient vector. The order matters for
// second derivatives, because the pair kernel takes the means that the gradient kernel returns.
// Groups stay small, since the reference visits each bit mask of the members.
struct Clogit : CommandData {
  ClogitWork w;
  void SetUp() override {
    CommandData::SetUp();
    matsize = 40;
    ASSERT_EQ(run("set obs 12"), 0);
    for (const char *v : {"y", "x1", "x2", "W", "B", "A", "A2", "Q", "Wx", "Bx", "sc"})
      ASSERT_EQ(run(std::string("generate double ") + v + " = 0"), 0);
    ASSERT_EQ(run("generate long ix = 0"), 0);
    ASSERT_EQ(run("generate double g = 1"), 0);
    w.depvar = var_index("y");
    w.cov = {var_index("x1"), var_index("x2")};
    w.W = var_index("W"), w.B = var_index("B"), w.A = var_index("A");
    w.A2 = var_index("A2"), w.Q = var_index("Q");
    w.Wx = var_index("Wx"), w.Bx = var_index("Bx");
    w.index = var_index("ix");
    w.groupvar = var_index("g");
  }
  // One group of n members at positions 1..n (observation = position), the
  // last k positive, weights wt into W and covariates x.
  void group(const std::vector<long double> &wt, const std::vector<double> x[2], int k) {
    const int n = (int)wt.size();
    for (int p = 1; p <= n; ++p) {
      // The last member's index is stored negated, which marks the end of the group: three members
      // give 1, 2, -3.
      data_putlong(w.index, p, p == n ? -p : p);
      // Positives sit at the end of the group: with n = 5 and k = 2, positions 4 and 5 get outcome
      // 1. The reference sums rely on this when they take members n-k to n-1, counted from zero,
      // as the chosen ones.
      data_putnum(w.depvar, p, p > n - k ? 1 : 0);
      data_putnum(w.W, p, (double)wt[(size_t)p - 1]);
      for (int c = 0; c < 2; ++c) data_putnum(w.cov[(size_t)c], p, x[c][(size_t)p - 1]);
    }
    w.N = n;
  }
};

// Sums over the k-subsets of 0..n-1 of prod w, prod w * (sum a), prod w *
// (sum a) * (sum b), with p excl weighing 0.
struct Enum {
  long double S0 = 0, S1 = 0, S2 = 0, S12 = 0;
};
// Bit p of the mask stands for member p, and only masks with k bits set count. Passing excl = -1
// matches no member and so leaves none out. Passing the same covariate as a and b makes S12 the
// sum of squares, which the variance checks use.
Enum enumerate(const std::vector<long double> &w, const std::vector<double> &a,
               const std::vector<double> &b, int k, int excl) {
  const int n = (int)w.size();
  Enum r;
  for (unsigned mask = 0; mask < (1u << n); ++mask) {
    if (__builtin_popcount(mask) != k) continue;
    long double prod = 1, sa = 0, sb = 0;
    for (int p = 0; p < n; ++p)
      if (mask & (1u << p)) {
        // A zero weight wipes out each subset containing the excluded member, so S0 becomes the
        // sum over k-subsets of the others.
        prod *= p == excl ? 0 : w[(size_t)p];
        sa += a[(size_t)p];
        sb += b[(size_t)p];
      }
    r.S0 += prod;
    r.S1 += prod * sa;
    r.S2 += prod * sb;
    r.S12 += prod * sa * sb;
  }
  return r;
}

double rel(long double a, long double b) {
  // The floor on the divisor avoids dividing by zero when the reference is zero; the result is
  // relative to b, so the reference goes second.
  return (double)(fabsl(a - b) / std::max(fabsl(b), (long double)1e-300));
}

TEST_F(Clogit, RecursionsMatchEnumerationOfEverySubset) {
  // The fixed seed keeps the sequence of draws the same from run to run.
  std::mt19937_64 gen(52);
  std::uniform_real_distribution<double> u(0.05, 1), nd(-2, 2);
  for (int n = 3; n <= 9; ++n) {
    for (int k = 1; k <= n - 1; ++k) {
      SCOPED_TRACE("n = " + std::to_string(n) + ", k = " + std::to_string(k));
      std::vector<long double> wt((size_t)n);
      std::vector<double> x[2];
      for (int p = 0; p < n; ++p) {
        // One member weighs exactly 1 and the rest at most about 1, the scale the evaluator
        // produces when it divides by the largest weight.
        wt[(size_t)p] = p == 1 ? 1.0 : u(gen);
        x[0].push_back(nd(gen));
        x[1].push_back(nd(gen));
      }
      group(wt, x, k);
      // The kernels are given the plain, unweighted mean for centring, and the reference uses the
      // same deviations d. Centring changes neither the gradient nor the covariance, as each
      // subset has k members and shifts by the same amount.
      double xbar[2] = {0, 0};
      for (int c = 0; c < 2; ++c) {
        for (double v : x[c]) xbar[c] += v;
        xbar[c] /= n;
      }
      std::vector<double> d[2];
      for (int c = 0; c < 2; ++c)
        for (double v : x[c]) d[c].push_back(v - xbar[c]);
      const Enum e = enumerate(wt, d[0], d[1], k, -1);
      double D = 0, Dx0 = 0;
      ASSERT_EQ(clogit_denominator(&w, 1, n, k, 0, &D, &Dx0), 0);
      // The second output is a power of two that scales the first; zero means D can be compared as
      // it stands.
      EXPECT_EQ(Dx0, 0);
      EXPECT_LT(rel(D, e.S0), 1e-13);
      // excl counts from 1 here, with 0 meaning nobody is left out, while enumerate counts members
      // from 0, hence excl - 1. ldexp puts the returned exponent back before comparing. With k = n
      // - 1 a single subset remains.
      for (int excl = 1; excl <= n; ++excl) {
        double Dx = 0, Dxx = 0;
        ASSERT_EQ(clogit_denominator(&w, 1, n, k, excl, &Dx, &Dxx), 0);
        EXPECT_LT(rel(std::ldexp(Dx, (int)Dxx), enumerate(wt, d[0], d[1], k, excl - 1).S0), 1e-13) << excl;
      }
      double mvec[2], G[2];
      for (int c = 0; c < 2; ++c) {
        double Dg = 0, Dgx = 0;
        ASSERT_EQ(clogit_grad_multi_one(&w, 1, n, k, c, xbar[c], &Dg, &Dgx, &G[c], &mvec[c]), 0);
        EXPECT_EQ(Dgx, 0);
        EXPECT_LT(rel(Dg, e.S0), 1e-13);
        long double sumpos = 0;
        for (int p = n - k; p < n; ++p) sumpos += d[c][(size_t)p];
        // E is the expected sum of deviations over the chosen subset. The kernel's gradient is E
        // less the sum over the actual positives, and mvec is E per chosen member, so it is
        // divided by k.
        const long double E = (c == 0 ? e.S1 : e.S2) / e.S0;
        EXPECT_NEAR(G[c], (double)(E - sumpos), 1e-13);
        EXPECT_NEAR(mvec[c], (double)(E / k), 1e-13);
      }
      const Enum sq0 = enumerate(wt, d[0], d[0], k, -1);
      const Enum sq1 = enumerate(wt, d[1], d[1], k, -1);
      const long double m0 = e.S1 / e.S0, m1 = e.S2 / e.S0;
      // Each entry is a covariance of subset sums, E[ab] - E[a]E[b], in the order (0,0), (1,0),
      // (1,1) that pairs follows below.
      const long double cov[3] = {sq0.S12 / e.S0 - m0 * m0, e.S12 / e.S0 - m0 * m1,
                                  sq1.S12 / e.S0 - m1 * m1};
      const int pairs[3][2] = {{0, 0}, {1, 0}, {1, 1}};
      for (int q = 0; q < 3; ++q) {
        double cv = 0;
        ASSERT_EQ(clogit_hess_multi_pair(&w, 1, n, k, pairs[q][0], pairs[q][1], xbar, mvec, &cv), 0);
        // The tolerance is absolute for covariances below 1 and relative above, so a value near
        // zero left by cancellation does not fail the check.
        EXPECT_NEAR(cv, (double)cov[q], 1e-13 * std::max(1.0, fabs((double)cov[q]))) << q;
      }
      if (k == 1) {
        // The closed form of one positive: S = sum w, E[d] = sum w d / S.
        long double S = 0, m = 0;
        for (int p = 0; p < n; ++p) S += wt[(size_t)p], m += wt[(size_t)p] * d[0][(size_t)p];
        EXPECT_LT(rel(D, S), 1e-14);
        EXPECT_NEAR(G[0], (double)(m / S - d[0][(size_t)n - 1]), 1e-14);
      }
    }
  }
}

TEST_F(Clogit, TwoOfFourPositiveAtZeroGiveLnSix) {
  std::vector<double> x[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
  // With unit weights the denominator just counts subsets: two of four gives 6. At b = 0 the
  // positives' index is zero, so -lnL is ln 6.
  group({1, 1, 1, 1}, x, 2);
  w.multi = true;
  double D = 0, Dx = 0;
  ASSERT_EQ(clogit_denominator(&w, 1, 4, 2, 0, &D, &Dx), 0);
  EXPECT_EQ(D, 6);
  EXPECT_EQ(Dx, 0);
  const double b[2] = {0, 0};
  double f = 0;
  ASSERT_EQ(clogit_evaluate(&w, b, &f, nullptr, nullptr, 0), 0);
  EXPECT_NEAR(f, std::log(6.0), 1e-15);
}

// f, gradient and minus the Hessian of one group by enumeration in long
// double, each subset's index shifted by the largest.
struct Fgh {
  long double f = 0, g[2] = {0, 0}, h[3] = {0, 0, 0};
  std::vector<long double> in;  // each member's probability of being chosen
};
Fgh enumerate_fgh(const std::vector<double> x[2], const double *b, int k) {
  const int n = (int)x[0].size();
  std::vector<long double> eta((size_t)n);
  // The starting value lies below any index used here; the literal needs a long double with a
  // wider exponent range than double.
  long double emax = -1e4000L;
  for (int p = 0; p < n; ++p) {
    eta[(size_t)p] = (long double)x[0][(size_t)p] * b[0] + (long double)x[1][(size_t)p] * b[1];
    emax = std::max(emax, eta[(size_t)p]);
  }
  long double S0 = 0, S1[2] = {0, 0}, S2[3] = {0, 0, 0}, pos = 0, posx[2] = {0, 0};
  std::vector<long double> in((size_t)n, 0);
  for (int p = n - k; p < n; ++p) {
    // The positives' sum is shifted by emax per member just as each subset's sum is, so the k
    // shifts cancel in logl(S0) - pos.
    pos += eta[(size_t)p] - emax;
    for (int c = 0; c < 2; ++c) posx[c] += x[c][(size_t)p];
  }
  for (unsigned mask = 0; mask < (1u << n); ++mask) {
    if (__builtin_popcount(mask) != k) continue;
    long double s = 0, t[2] = {0, 0};
    for (int p = 0; p < n; ++p)
      if (mask & (1u << p)) {
        s += eta[(size_t)p] - emax;
        for (int c = 0; c < 2; ++c) t[c] += x[c][(size_t)p];
      }
    const long double wv = expl(s);
    S0 += wv;
    // Adding the subset's weight to each of its members leaves in[p], once divided by S0, as the
    // probability that p is among the chosen.
    for (int p = 0; p < n; ++p)
      if (mask & (1u << p)) in[(size_t)p] += wv;
    for (int c = 0; c < 2; ++c) S1[c] += wv * t[c];
    S2[0] += wv * t[0] * t[0], S2[1] += wv * t[1] * t[0], S2[2] += wv * t[1] * t[1];
  }
  Fgh r;
  r.f = logl(S0) - pos;
  for (int c = 0; c < 2; ++c) r.g[c] = S1[c] / S0 - posx[c];
  // These are covariances of the subset sums, stored as (0,0), (1,0), (1,1). The covariates are
  // not centred here, which leaves covariances unchanged.
  r.h[0] = S2[0] / S0 - S1[0] * S1[0] / (S0 * S0);
  r.h[1] = S2[1] / S0 - S1[1] * S1[0] / (S0 * S0);
  r.h[2] = S2[2] / S0 - S1[1] * S1[1] / (S0 * S0);
  for (long double &v : in) v /= S0;
  r.in = in;
  return r;
}

TEST_F(Clogit, IndicesBeyondTheRangeOfExpStayFinite) {
  const int n = 6;
  // The largest index lies more than 800 above the group's mean; in the
  // second group the three largest lie about 1000 apart, so the product of
  // any two weights is far below the range of a double.
  const std::vector<double> xs[2][2] = {{{9.1, -15, 8.4, -10, 8.8, 9.3}, {2, 6, -5, 3, 5, -8}},
                                        {{9.1, 1.0, -6.5, 2.2, -4.0, 17.5}, {2, 6, -5, 3, 5, -8}}};
  for (int q = 0; q < 2; ++q)
  for (int k : {1, 2, 3}) {
    SCOPED_TRACE(std::to_string(q) + " " + std::to_string(k));
    std::vector<double> x[2] = {xs[q][0], xs[q][1]};
    group(std::vector<long double>((size_t)n, 1), x, k);
    w.multi = true;
    // In the first group the last member's index is 120 * 9.3 + 16 = 1132 against a mean of 211,
    // and exp(921) overflows a double. In the second the top three are 2116, 1088 and 258.
    const double b[2] = {120, -2};
    double f = 0, g[2] = {0, 0};
    // H is a square of side matsize, not of side two, so entry (1,1) lies at ms + 1.
    std::vector<double> H((size_t)matsize * (size_t)matsize, 0);
    w.scorevar = var_index("sc");
    ASSERT_EQ(clogit_evaluate(&w, b, &f, g, H.data(), CLOGIT_GRAD | CLOGIT_HESS | CLOGIT_SCORE), 0);
    const Fgh r = enumerate_fgh(x, b, k);
    ASSERT_TRUE(std::isfinite(f) && std::isfinite(g[0]) && std::isfinite(H[0]));
    EXPECT_NEAR(f, (double)r.f, 1e-12 * std::max(1.0, fabs((double)r.f)));
    for (int c = 0; c < 2; ++c) EXPECT_NEAR(g[c], (double)r.g[c], 1e-12);
    const size_t ms = (size_t)matsize;
    EXPECT_NEAR(H[0], (double)r.h[0], 1e-12);
    EXPECT_NEAR(H[1], (double)r.h[1], 1e-12);
    EXPECT_NEAR(H[ms + 1], (double)r.h[2], 1e-12);
    // Each score: the outcome minus the probability of being chosen.
    for (int p = 1; p <= n; ++p)
      EXPECT_NEAR(data_getnum(w.scorevar, p), (p > n - k ? 1.0 : 0.0) - (double)r.in[(size_t)p - 1], 1e-12) << p;
  }
}

TEST_F(Clogit, APositiveFarAboveTheOthersKeepsTheDigitsOfItsTerm) {
  // The others' weights e^-40 and e^-50 beside the positive's 1: -lnL is
  // ln(1 + rest) and the gradient the others' share of their distance.
  std::vector<double> x[2] = {{0, 1, 5}, {0, 0, 0}};
  // The weights passed are placeholders: clogit_evaluate overwrites W with those it derives from
  // b. The indices are 0, 10 and 50.
  group({0, 0, 0}, x, 1);
  w.multi = false;
  const double b[2] = {10, 0};
  double f = 0, g[2] = {0, 0};
  std::vector<double> H((size_t)matsize * (size_t)matsize, 0);
  w.scorevar = var_index("sc");
  ASSERT_EQ(clogit_evaluate(&w, b, &f, g, H.data(), CLOGIT_GRAD | CLOGIT_HESS | CLOGIT_SCORE), 0);
  const long double e40 = expl(-40.0L), e50 = expl(-50.0L), rest = e40 + e50;
  // e^-40 is about 4e-18, below the spacing of doubles near 1, so forming 1 + rest in double would
  // give a log of exactly zero. The relative tolerance demands the small term itself.
  EXPECT_LT(rel(f, log1pl(rest)), 1e-13);
  EXPECT_LT(rel(g[0], (-5 * e50 - 4 * e40) / (1 + rest)), 1e-13);
  EXPECT_LT(rel(data_getnum(w.scorevar, 3), rest / (1 + rest)), 1e-13);
}

TEST_F(Clogit, OnePassOverAllPairsEqualsThePairKernelsToTheBit) {
  std::vector<double> x[2] = {{0.3, -1.2, 2.5, 0.7, -0.4, 1.9, -2.2},
                              {1.1, 0.2, -0.9, 1.4, -1.6, 0.5, 0.8}};
  for (double scale : {1.0, 600.0}) {  // in range, and with scaled cells
    SCOPED_TRACE(scale);
    group(std::vector<long double>(7, 1), x, 3);
    w.multi = true;
    const double b[2] = {0.8 * scale, -0.5 * scale};
    double f = 0, g[2] = {0, 0};
    std::vector<double> H((size_t)matsize * (size_t)matsize, 0);
    ASSERT_EQ(clogit_evaluate(&w, b, &f, g, H.data(), CLOGIT_GRAD | CLOGIT_HESS), 0);
    // W now holds the weights of b: the kernels, covariate by covariate
    // and pair by pair.
    double xbar[2] = {0, 0}, mvec[2], G[2], D = 0, Dx = 0;
    for (int c = 0; c < 2; ++c) {
      // The mean is summed in observation order and then divided, because a different order could
      // change its last bit and break the exact comparisons below.
      for (double v : x[c]) xbar[c] += v;
      xbar[c] /= 7;
      ASSERT_EQ(clogit_grad_multi_one(&w, 1, 7, 3, c, xbar[c], &D, &Dx, &G[c], &mvec[c]), 0);
      EXPECT_EQ(g[c], G[c]);
    }
    const size_t ms = (size_t)matsize;
    const int pairs[3][2] = {{0, 0}, {1, 0}, {1, 1}};
    for (const auto &pr : pairs) {
      double cv = 0;
      ASSERT_EQ(clogit_hess_multi_pair(&w, 1, 7, 3, pr[0], pr[1], xbar, mvec, &cv), 0);
      // The row comes from the pair's second index and the column from its first, so only one
      // triangle and the diagonal are checked.
      EXPECT_EQ(H[(size_t)pr[1] * ms + (size_t)pr[0]], cv);
    }
  }
}

TEST_F(Clogit, MembersTiedAtTheLargestIndexBothWeighOne) {
  std::vector<double> x[2] = {{1, 3, 3, 0}, {0, 0, 0, 0}};
  group({0, 0, 0, 0}, x, 1);
  const double b[2] = {2, 0};
  double f = 0;
  ASSERT_EQ(clogit_evaluate(&w, b, &f, nullptr, nullptr, 0), 0);
  // The indices are 2, 6, 6 and 0. Weights are taken relative to the largest, so both sixes give
  // exactly 1 and the first gives exp(2 - 6).
  EXPECT_EQ(data_getnum(w.W, 2), 1.0);
  EXPECT_EQ(data_getnum(w.W, 3), 1.0);
  EXPECT_EQ(data_getnum(w.W, 1), std::exp(-4.0));
}

// The binomial coefficient exactly, then its log in long double.
long double exact_ln_binomial(int n, int k) {
  unsigned __int128 c = 1;
  // After step i, c equals the binomial of n-k+i over i, so each division is exact: 5 over 2 runs
  // 1, 4, 4 * 5 / 2 = 10. At n = 100 the products stay near 1e31 at most, well inside 128 bits.
  for (int i = 1; i <= k; ++i) c = c * (unsigned __int128)(n - k + i) / (unsigned __int128)i;
  return logl((long double)c);
}

TEST(ClogitBinomial, LogBinomialIsExactToTheLastDigits) {
  EXPECT_EQ(ln_binomial(7, 0), 0);
  EXPECT_EQ(ln_binomial(7, 7), 0);
  for (int n = 2; n <= 100; ++n)
    for (int k = 1; k < n; ++k) {
      const long double want = exact_ln_binomial(n, k);
      EXPECT_LT(rel(ln_binomial(n, k), want), 1e-15) << n << " " << k;
    }
}

TEST_F(Clogit, GroupTestComparesNumbersAndTextsExactly) {
  ASSERT_EQ(run("generate str3 s = \"\""), 0);
  const int s = var_index("s");
  const char *texts[] = {"a", "a", "a ", "b", "b"};
  // Observation 3 differs from observation 2 by one trailing blank in the text and by the last bit
  // in the number, so a comparison that trimmed or allowed a tolerance would be caught.
  const double nums[] = {1, 1, 1.0000000000000002, 2, 2};
  for (int i = 1; i <= 5; ++i) {
    data_putstrz(s, i, texts[i - 1]);
    data_putnum(w.groupvar, i, nums[i - 1]);
  }
  for (int v : {w.groupvar, s}) {
    EXPECT_TRUE(clogit_group_changed(v, -1));
    EXPECT_TRUE(clogit_group_changed(v, 2));
    EXPECT_FALSE(clogit_group_changed(v, 3));
    EXPECT_FALSE(clogit_group_changed(v, 4));
    EXPECT_TRUE(clogit_group_changed(v, 5));
  }
}

}  // namespace
