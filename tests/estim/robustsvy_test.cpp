// The survey variance primitives against naive loops, and _robust against
// the textbook design-based variance computed directly in the test: the
// sandwich V M V with M the variance of the score totals between PSUs
// within strata, n_h/(n_h - 1) and (1 - f_h) per stratum, N/(N - 1) without
// a design, subpopulations as zero scores, sampling and analytic weights;
// and the command's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/command_data.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/estim/svyvar.h"
#include "engine/interp/results.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/session/settings.h"
#include "tests/matrix/matrix_fixture.h"
#include "tests/support/recorder.h"

namespace {

// matsize is also the row stride of the matrices handed to the accumulators, so it has to be set
// before a test allocates them.
struct Primitives : CommandData {
  void SetUp() override {
    CommandData::SetUp();
    executing = 1;
    matsize = 20;
  }
};

// Despite its name, svy_group_changed answers 1 when the observation has the value held in the
// slot and 0 when it differs, in which case the slot takes the new value. That is why observation
// 4 answers 1 after observation 3 answered 0. The arguments are the slot, the variable and the
// observation, where -1 primes the slot.
TEST_F(Primitives, GroupChangesCompareWholeTextsAndExactDoubles) {
  ASSERT_EQ(run("set obs 6"), 0);
  ASSERT_EQ(run("generate str5 s = \"ab\""), 0);
  ASSERT_EQ(run("replace s = \"abc\" in 3/4"), 0);
  ASSERT_EQ(run("generate double x = 1"), 0);
  // 1 + 2^-52 is the next double above 1, so a comparison in float or with a tolerance would miss
  // the change.
  ASSERT_EQ(run("replace x = 1 + 2^-52 in 3"), 0);
  ASSERT_EQ(run("replace x = . in 5/6"), 0);
  const int s = 1, x = 2;
  EXPECT_EQ(svy_group_changed(0, s, -1), 1);  // priming answers 1
  EXPECT_EQ(svy_group_changed(0, s, 2), 1);
  EXPECT_EQ(svy_group_changed(0, s, 3), 0);   // "abc" is not "ab"
  EXPECT_EQ(svy_group_changed(0, s, 4), 1);
  EXPECT_EQ(svy_group_changed(0, s, 5), 0);
  EXPECT_EQ(svy_group_changed(1, x, -1), 1);
  EXPECT_EQ(svy_group_changed(1, x, 2), 1);
  EXPECT_EQ(svy_group_changed(1, x, 3), 0);   // one unit in the last place differs
  EXPECT_EQ(svy_group_changed(1, x, 4), 0);
  EXPECT_EQ(svy_group_changed(1, x, 5), 0);
  EXPECT_EQ(svy_group_changed(1, x, 6), 1);   // a missing value equals itself
  // The slots are apart: slot 0 still holds "ab".
  EXPECT_EQ(svy_group_changed(0, s, 6), 1);
}

TEST_F(Primitives, AccumulatorsAgreeWithNaiveLoops) {
  const int n = 4;
  // Rows lie matsize = 20 apart although n is 4: element (i, j) is at i * 20 + j, not at i * 4 +
  // j.
  const size_t ms = (size_t)matsize;
  const std::vector<double> u0 = {1.5, -2, 0.25, 3}, ubar = {0.5, 1, -1, 2};
  std::vector<double> A(ms * ms, 0.0), diag(n, 0.0), u;
  auto lower = [&](int i, int j) { return A[(size_t)i * ms + (size_t)j]; };
  // u is restored before each call because an accumulator may rewrite it: the centered one leaves
  // 3 * u - ubar behind, as the loop after it checks.
  u = u0;
  rob_accum_plain(n, u.data(), A.data(), 2);
  u = u0;
  rob_accum_centered(n, u.data(), ubar.data(), A.data(), 3, 0.5);
  for (int i = 0; i < n; ++i) EXPECT_DOUBLE_EQ(u[(size_t)i], 3 * u0[(size_t)i] - ubar[(size_t)i]);
  u = u0;
  rob_accum_scaled(n, u.data(), A.data(), -2, 0.25);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) {
      // The three calls add up in the same lower triangle. For i = j = 0, with u = 1.5 and ubar =
      // 0.5, the plain call adds 2 * 2.25 = 4.5, the centered one 0.5 * 4 * 4 = 8 and the scaled
      // one 0.25 * (-3) * (-3) = 2.25, which makes 14.75.
      const double c1 = 3 * u0[(size_t)i] - ubar[(size_t)i], c2 = 3 * u0[(size_t)j] - ubar[(size_t)j];
      const double want = 2 * u0[(size_t)i] * u0[(size_t)j] + 0.5 * c1 * c2 +
                          0.25 * 4 * u0[(size_t)i] * u0[(size_t)j];
      EXPECT_NEAR(lower(i, j), want, 1e-12) << i << " " << j;
    }
  // The outer product goes to the diagonal vector and the strict upper
  // triangle, leaving the lower triangle as it was.
  const std::vector<double> before = A;
  rob_accum_outer(n, u0.data(), diag.data(), A.data(), 3);
  for (int i = 0; i < n; ++i) {
    EXPECT_DOUBLE_EQ(diag[(size_t)i], 3 * u0[(size_t)i] * u0[(size_t)i]);
    for (int j = 0; j <= i; ++j) EXPECT_EQ(lower(i, j), before[(size_t)i * ms + (size_t)j]);
    for (int j = i + 1; j < n; ++j)
      EXPECT_DOUBLE_EQ(A[(size_t)i * ms + (size_t)j], 3 * u0[(size_t)i] * u0[(size_t)j]);
  }
  // Scaling covers the lower triangle with its diagonal and must leave the outer product in the
  // strict upper triangle alone.
  svy_scale_lower(n, A.data(), 0.5);
  for (int i = 0; i < n; ++i) {
    // Exact equality is fair here, since halving a double of this size does not round.
    for (int j = 0; j <= i; ++j) EXPECT_EQ(lower(i, j), 0.5 * before[(size_t)i * ms + (size_t)j]);
    for (int j = i + 1; j < n; ++j)
      EXPECT_DOUBLE_EQ(A[(size_t)i * ms + (size_t)j], 3 * u0[(size_t)i] * u0[(size_t)j]);
  }
}

// A value up to 1 is read as a sampling rate and gives 1 - rate, so 0.25 gives 0.75. A larger
// value is read as the number of PSUs in the stratum and gives 1 - sampled/total, so 12 with 3
// sampled also gives 0.75. The state starts at -1 and remembers which of the two forms has been
// seen.
TEST_F(Primitives, FpcFactorsOfRatesAndTotals) {
  double f = 1, state = -1;
  ASSERT_EQ(svy_fpc_factor(&f, &state, 0.25, 3), 0);
  EXPECT_DOUBLE_EQ(f, 0.75);
  ASSERT_EQ(svy_fpc_factor(&f, &state, 1, 3), 0);  // a rate of exactly 1
  EXPECT_EQ(f, 0);
  // Going on from rates to totals needs a fresh state, or the 12 would be refused as a mixture.
  f = 1, state = -1;
  ASSERT_EQ(svy_fpc_factor(&f, &state, 12, 3), 0);
  EXPECT_DOUBLE_EQ(f, 0.75);
  ASSERT_EQ(svy_fpc_factor(&f, &state, 3, 3), 0);  // as many PSUs as sampled
  EXPECT_EQ(f, 0);
  OutputRecorder rec;
  // A state of 0.3 stands for a rate already seen, so the total of 50 conflicts with it.
  f = 1, state = 0.3;
  EXPECT_EQ(svy_fpc_factor(&f, &state, 50, 3), 462);  // rates mixed with totals
  // With the state reset, the refusal that follows can come only from 2 being less than the 3
  // sampled PSUs.
  state = -1;
  EXPECT_EQ(svy_fpc_factor(&f, &state, 2, 3), 462);   // fewer PSUs than sampled
  EXPECT_NE(rec.all().find("fpc must be <= 1 if a rate, or >= no. sampled PSUs per stratum if PSU totals"),
            std::string::npos);
}

// ---- _robust ---------------------------------------------------------------

double rnum(const char *name) {
  // res_found_num reads whatever the last res_find located, so the two calls belong together.
  res_find(RES_R, name);
  return res_found_num();
}

// One observation: the score u, the regressor x, the stratum s, the PSU p, the weight w, the
// subpopulation flag and the sampling rate f. SetUp lists the fields in this same order when it
// fills the dataset.
struct Obs {
  double u, x, s, p, w, sub, f;
};
// Two strata of three PSUs with two observations each, already in order of stratum and PSU. PSU
// numbers do not repeat across strata, so psu(p) without strata still means six PSUs. The
// subpopulation leaves out one observation in PSU 2 and one in PSU 4, so no PSU loses both of its
// observations.
const std::vector<Obs> kData = {
    {1.0, 2, 1, 1, 1.0, 1, 0.1},  {-2.0, 3, 1, 1, 2.0, 1, 0.1}, {0.5, 1, 1, 2, 1.5, 0, 0.1},
    {1.5, 4, 1, 2, 0.5, 1, 0.1},  {-0.5, 2, 1, 3, 1.0, 1, 0.1}, {0.8, 6, 1, 3, 2.5, 1, 0.1},
    {-1.0, 2, 2, 4, 1.0, 1, 0.25}, {2.0, 5, 2, 4, 3.0, 0, 0.25}, {0.3, 1, 2, 5, 1.0, 1, 0.25},
    {-0.7, 3, 2, 5, 2.0, 1, 0.25}, {1.1, 2, 2, 6, 1.0, 1, 0.25}, {-1.4, 4, 2, 6, 1.5, 1, 0.25}};
// The model variance by rows, symmetric; it is both what post() posts and the outer V of the
// expected V M V.
const double kV[4] = {2, 0.5, 0.5, 1};

// The command replaces the posted variance by the sandwich, so a test must call post() again
// before the next _robust on posted results. Otherwise the sandwich would itself serve as V.
struct RobustCmd : CommandData {
  OutputRecorder rec;
  void SetUp() override {
    CommandData::SetUp();
    executing = 1;
    matsize = 40;
    ASSERT_EQ(run("set obs 12"), 0);
    const char *names[] = {"u", "x", "s", "p", "w", "sub", "f"};
    for (int c = 0; c < 7; ++c) {
      ASSERT_EQ(run(std::string("generate double ") + names[c] + " = ."), 0);
      for (int i = 0; i < 12; ++i) {
        const Obs &o = kData[(size_t)i];
        const double v[] = {o.u, o.x, o.s, o.p, o.w, o.sub, o.f};
        data_putnum(c + 1, i + 1, v[c]);
      }
    }
  }
  void TearDown() override {
    // Tests leave results of some kind in force, and one sets the kind by hand, so it is cleared
    // before the next test.
    est_kind = 0;
    CommandData::TearDown();
  }
  void post() {
    user_matrix("b", 1, 2, {1, 2}, {"x", "_cons"});
    user_matrix("V", 2, 2, {kV[0], kV[1], kV[2], kV[3]}, {"x", "_cons"}, {"x", "_cons"});
    ASSERT_EQ(run("ereturn post b V"), 0) << rec.all();
  }
  // The full matrix by rows, or an empty vector when nothing is posted, which check() catches by
  // size.
  static std::vector<double> posted_V() {
    MatrixView v;
    mat_cur_type = EST_POSTED_OBJTYPE;
    mat_open("VCE", &v);
    std::vector<double> out;
    for (int32_t i = 0; v.hdr && i < 2; ++i)
      for (int32_t j = 0; j < 2; ++j) out.push_back(mat_el(&v, i, j));
    return out;
  }
  // The textbook variance: within each stratum, n_h/(n_h - 1) (1 - f_h)
  // times the sum of squares of the PSU totals about their mean; without
  // strata one stratum of totals about zero; each observation its own PSU
  // without PSUs.
  static std::vector<double> expected(bool strata, bool psu, bool fpc, bool sub, int wmode,
                                      double scale) {
    // Score totals by stratum and then PSU. Without strata everything falls under key 0; without
    // PSUs the observation's index is the key. With both, PSU 1 has a first total of 1 * 2 + (-2)
    // * 3 = -4 and a second of 1 - 2 = -1.
    std::map<double, std::map<double, std::vector<double>>> tot;
    double N = 0, sw = 0;
    for (size_t i = 0; i < kData.size(); ++i) {
      const Obs &o = kData[i];
      const double w = wmode ? o.w : 1;
      // An observation outside the subpopulation adds a zero score but still creates its PSU and
      // counts in N and n_h; dropping it instead would change the factors.
      const double in = sub && o.sub == 0 ? 0 : 1;
      std::vector<double> &t = tot[strata ? o.s : 0][psu ? o.p : (double)i];
      t.resize(2, 0.0);
      t[0] += in * w * o.u * o.x;
      t[1] += in * w * o.u;
      N += 1;
      sw += w;
    }
    double M[2][2] = {{0, 0}, {0, 0}};
    for (auto &[h, psus] : tot) {
      const double nh = (double)psus.size();
      double mean[2] = {0, 0};
      // Without strata the totals are taken about zero (the scores of a
      // fit sum to zero), with strata about the stratum's mean.
      if (strata)
        for (auto &[p, t] : psus) mean[0] += t[0] / nh, mean[1] += t[1] / nh;
      // The rates repeat those in kData: 0.9 for stratum 1 and 0.75 for stratum 2. With three PSUs
      // each, the factors on the sums of squares are 0.9 * 3/2 = 1.35 and 0.75 * 3/2 = 1.125. The
      // correction has meaning here only together with strata.
      double f = fpc ? 1 - (h == 2 ? 0.25 : 0.1) : 1;
      for (auto &[p, t] : psus)
        for (int a = 0; a < 2; ++a)
          for (int b = 0; b < 2; ++b)
            M[a][b] += f * nh / (nh - 1) * (t[(size_t)a] - mean[a]) * (t[(size_t)b] - mean[b]);
    }
    // Analytic weights are rescaled to sum to N, and the variance is quadratic in them. The
    // weights sum to 18, so the factor is (12/18)^2 = 4/9. Sampling weights, mode 1, are used as
    // they stand.
    if (wmode == 2) scale *= (N / sw) * (N / sw);
    std::vector<double> out(4);
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b) {
        double s = 0;
        for (int c = 0; c < 2; ++c)
          for (int d = 0; d < 2; ++d) s += kV[a * 2 + c] * M[c][d] * kV[d * 2 + b];
        out[(size_t)(a * 2 + b)] = scale * s;
      }
    return out;
  }
  // Posts the model variance afresh, runs the command and compares all four elements. The tiny
  // addend keeps the tolerance above zero where the expected value is 0.
  void check(const std::string &cmd, const std::vector<double> &want) {
    post();
    ASSERT_EQ(run(cmd), 0) << cmd << rec.all();
    const std::vector<double> got = posted_V();
    ASSERT_EQ(got.size(), 4u) << cmd;
    for (size_t i = 0; i < 4; ++i)
      EXPECT_NEAR(got[i], want[i], 1e-12 * (std::fabs(want[i]) + 1e-300)) << cmd << " " << i;
  }
};

TEST_F(RobustCmd, DesignsAgreeWithTheTextbookVariance) {
  // No design: n/(n - 1) V (sum u^2 x x') V; minus(0) drops the factor.
  check("_robust u", expected(false, false, false, false, 0, 1));
  // expected() always applies n/(n - 1) = 12/11 to a sample without a design, so a scale of 11/12
  // cancels it and leaves the factor 1 of minus(0).
  check("_robust u, minus(0)", expected(false, false, false, false, 0, 11.0 / 12.0));
  check("_robust u, psu(p)", expected(false, true, false, false, 0, 1));
  check("_robust u, strata(s) psu(p)", expected(true, true, false, false, 0, 1));
  check("_robust u, strata(s) psu(p) fpc(f)", expected(true, true, true, false, 0, 1));
  // Each observation is its own PSU here, so n_h is 6 and the factor 6/5 in both strata.
  check("_robust u, strata(s)", expected(true, false, false, false, 0, 1));
  check("_robust u, strata(s) psu(p) subpop(sub)", expected(true, true, false, true, 0, 1));
  check("_robust u, strata(s) subpop(sub)", expected(true, false, false, true, 0, 1));
  check("_robust u [pw=w], strata(s) psu(p)", expected(true, true, false, false, 1, 1));
  check("_robust u [aw=w], psu(p)", expected(false, true, false, false, 2, 1));
  // These are the r() results of the command just run, the one with aweights and psu(p).
  EXPECT_EQ(rnum("N"), 12);
  EXPECT_EQ(rnum("N_clust"), 6);
  // Repeated so that r(N_strata) and the e() names checked next come from a stratified command
  // with PSUs.
  check("_robust u, strata(s) psu(p)", expected(true, true, false, false, 0, 1));
  EXPECT_EQ(rnum("N_strata"), 2);
  char buf[32];
  EXPECT_STREQ(eret_getstr("vcetype", buf, sizeof buf), "Robust");
  EXPECT_STREQ(eret_getstr("clustvar", buf, sizeof buf), "p");
}

TEST_F(RobustCmd, TheSrsComparisonOfAnUnweightedSampleWithoutDesignIsTheRobustVariance) {
  post();
  ASSERT_EQ(run("_robust u, vsrs(S)"), 0) << rec.all();
  // S is stored as a user matrix, not among the posted results, so the type is switched before it
  // is looked up.
  mat_cur_type = MAT_USER_TYPE;
  MatrixView sv;
  mat_open("S", &sv);
  ASSERT_NE(sv.hdr, nullptr);
  const std::vector<double> want = expected(false, false, false, false, 0, 1);
  // The index i runs by rows: i / 2 is the row and i % 2 the column, matching the layout of
  // expected().
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(mat_el_byname("S", i / 2, i % 2), want[(size_t)i], 1e-12 * std::fabs(want[(size_t)i]));
}

TEST_F(RobustCmd, AUserMatrixIsReplacedInPlace) {
  // W plays the part of V and also receives the result. No estimation results are posted in this
  // test.
  user_matrix("W", 2, 2, {kV[0], kV[1], kV[2], kV[3]}, {"x", "_cons"}, {"x", "_cons"});
  ASSERT_EQ(run("_robust u, variance(W) psu(p)"), 0) << rec.all();
  mat_cur_type = MAT_USER_TYPE;
  const std::vector<double> want = expected(false, true, false, false, 0, 1);
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(mat_el_byname("W", i / 2, i % 2), want[(size_t)i], 1e-12 * std::fabs(want[(size_t)i]));
}

TEST_F(RobustCmd, Refusals) {
  // A null message means that only the return code is checked. The condition p == 1 | p == 4
  // leaves one PSU in each stratum, while p == 1 leaves one PSU in all.
  const struct {
    const char *cmd;
    int rc;
    const char *msg;
  } cases[] = {
      {"_robust u, minus(-1)", 198, "minus() must be >= 0"},
      {"_robust u x", 198, "number of scores must equal number of equations"},
      {"_robust u, variance(nosuch)", 111, nullptr},
      {"_robust u, variance(A)", 505, nullptr},
      {"_robust u if s == 1 & p == 1, psu(p)", 460, "only one PSU detected"},
      {"_robust u if p == 1, cluster(p)", 460, "only one cluster detected"},
      {"_robust u if p == 1 | p == 4, strata(s) psu(p)", 460, "stratum with only one PSU detected"},
      {"_robust u [aw=0], zeroweight", 463, "sum of weights equals zero"},
      {"_robust u, fpc(x)", 462, "fpc for all observations within a stratum must be the same"},
  };
  // A is not symmetric, 2 against 3 off the diagonal, which is what variance(A) is refused for
  // with 505.
  user_matrix("A", 2, 2, {1, 2, 3, 4}, {"x", "_cons"}, {"x", "_cons"});
  for (const auto &c : cases) {
    // Every case starts from fresh results and an empty recorder, so the message found belongs to
    // this command and not to an earlier one.
    post();
    rec.clear();
    EXPECT_EQ(run(c.cmd), c.rc) << c.cmd << rec.all();
    if (c.msg) {
      EXPECT_NE(rec.all().find(c.msg), std::string::npos) << c.cmd << rec.all();
    }
  }
  ASSERT_EQ(run("replace f = -1 in 3"), 0);
  post();
  EXPECT_EQ(run("_robust u, strata(s) fpc(f)"), 462);
  // Stratum 1 gives a rate and stratum 2 a total. Since 50 is not below the three sampled PSUs,
  // the mixture alone causes the refusal.
  ASSERT_EQ(run("replace f = cond(s == 1, 0.3, 50)"), 0);
  post();
  EXPECT_EQ(run("_robust u, strata(s) psu(p) fpc(f)"), 462);
  // Results of another class.
  est_kind = 4;
  EXPECT_EQ(run("_robust u"), 301);
}

TEST_F(RobustCmd, ZeroVariancesWithoutFatalAndFromACompleteCount) {
  post();
  // The same single PSU without nofatal is refused with 460 in the test above; here the variance
  // is zero instead.
  ASSERT_EQ(run("_robust u if p == 1, psu(p) nofatal"), 0) << rec.all();
  for (double v : posted_V()) EXPECT_EQ(v, 0);
  // A rate of 1 makes the factor 1 - 1 = 0 in each stratum. The total of 3 further down gives 1 -
  // 3/3 = 0 by the other route.
  ASSERT_EQ(run("replace f = 1"), 0);
  post();
  ASSERT_EQ(run("_robust u, strata(s) psu(p) fpc(f)"), 0) << rec.all();
  for (double v : posted_V()) EXPECT_EQ(v, 0);
  ASSERT_EQ(run("replace f = 3"), 0);  // three PSUs sampled in each stratum
  post();
  ASSERT_EQ(run("_robust u, strata(s) psu(p) fpc(f)"), 0) << rec.all();
  for (double v : posted_V()) EXPECT_EQ(v, 0);
}

}  // namespace
