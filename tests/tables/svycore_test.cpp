// _svy against the design-based estimates computed directly in the test:
// the linearisation variance sum_h (1 - f_h) n_h/(n_h - 1) sum_i (z_hi -
// zbar_h)^2 of the PSU totals of the influence values z (means, totals,
// ratios, zero outside a subpopulation), and the delete-one-PSU jackknife
// with its (n_h - 1)/n_h multipliers; and the command's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/command_data.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/interp/results.h"
#include "engine/matrix/matstore.h"
#include "engine/session/settings.h"
#include "tests/support/recorder.h"

namespace {

// One observation: s is the stratum, p the PSU, w the weight, f the sampling fraction used as fpc,
// and g the subpopulation, where 0 means neither 1 nor 2.
struct Obs {
  double y, x, s, p, w, f, g;
};
// Later checks rest on properties of these rows: the weights add up to 18, f is constant within a
// stratum, each stratum has three PSUs, and PSU numbers do not repeat across strata, so dropping
// strata() still leaves six PSUs.
const std::vector<Obs> kData = {
    {3.0, 1.0, 1, 1, 1.0, 0.1, 1},  {5.0, 2.0, 1, 1, 2.0, 0.1, 2},  {2.5, 1.5, 1, 2, 1.5, 0.1, 1},
    {7.0, 3.0, 1, 2, 0.5, 0.1, 0},  {4.0, 2.5, 1, 3, 1.0, 0.1, 2},  {6.5, 4.0, 1, 3, 2.5, 0.1, 1},
    {1.0, 0.5, 2, 4, 1.0, 0.25, 2}, {8.0, 5.0, 2, 4, 3.0, 0.25, 1}, {3.5, 2.0, 2, 5, 1.0, 0.25, 1},
    {2.0, 1.0, 2, 5, 2.0, 0.25, 2}, {5.5, 3.5, 2, 6, 1.0, 0.25, 0}, {4.5, 2.5, 2, 6, 1.5, 0.25, 1}};

// The lookup comes first because res_found_num() takes no name and reads whatever res_find() last
// found.
double rnum(const char *name) {
  res_find(RES_R, name);
  return res_found_num();
}

// Design-based variance of the total of z over the sample.
double linearised(const std::vector<double> &z, bool strata, bool psu, bool fpc) {
  // Totals by stratum, then PSU. Without strata all rows share key 0; without PSUs the row index
  // serves as the key, so each observation is its own PSU. A zero z still creates its entry, which
  // keeps PSUs outside a subpopulation in the count.
  std::map<double, std::map<double, double>> tot;
  std::map<double, double> frac;
  for (size_t i = 0; i < kData.size(); ++i) {
    const Obs &o = kData[i];
    tot[strata ? o.s : 0][psu ? o.p : (double)i] += z[i];
    // The last row of a stratum wins, which is harmless only while f is constant within it;
    // callers therefore ask for fpc only together with strata.
    frac[strata ? o.s : 0] = fpc ? o.f : 0;
  }
  double v = 0;
  for (auto &[h, psus] : tot) {
    const double nh = (double)psus.size();
    double mean = 0;
    for (auto &[p, t] : psus) mean += t / nh;
    // Needs at least two PSUs in every stratum, since nh - 1 divides. In stratum 1 with fpc the
    // factor is (1 - 0.1) * 3 / 2 = 1.35.
    for (auto &[p, t] : psus) v += (1 - frac[h]) * nh / (nh - 1) * (t - mean) * (t - mean);
  }
  return v;
}

enum Kind { MEAN, TOTAL, RATIO };

// The influence values of the estimate of y (over x for a ratio) in the
// domain g == dom (0: everything), with or without weights.
std::vector<double> influence(Kind kind, bool weighted, int dom, double *est) {
  // The first pass gathers the sums that give the estimate; the second needs that estimate to form
  // each row's deviation, so the two loops cannot be merged.
  double sw = 0, sy = 0, sx = 0;
  auto in = [&](const Obs &o) { return dom == 0 || o.g == dom; };
  for (const Obs &o : kData) {
    if (!in(o)) continue;
    const double w = weighted ? o.w : 1;
    sw += w, sy += w * o.y, sx += w * o.x;
  }
  *est = kind == MEAN ? sy / sw : kind == TOTAL ? sy : sy / sx;
  std::vector<double> z;
  for (const Obs &o : kData) {
    const double w = weighted ? o.w : 1;
    // Rows outside the domain get a zero instead of being skipped, because linearised() matches z
    // to kData by position.
    if (!in(o)) z.push_back(0);
    else if (kind == MEAN) z.push_back(w * (o.y - *est) / sw);
    else if (kind == TOTAL) z.push_back(w * o.y);
    else z.push_back(w * (o.y - *est * o.x) / sx);
  }
  return z;
}

// Loads kData into the dataset through commands and cell writes, so that each test runs _svy on
// the same numbers from which the helpers above compute the expected values.
struct SvyCmd : CommandData {
  OutputRecorder rec;
  void SetUp() override {
    CommandData::SetUp();
    executing = 1;
    matsize = 40;
    ASSERT_EQ(run("set obs 12"), 0);
    const char *names[] = {"y", "x", "s", "p", "w", "f", "g"};
    for (int c = 0; c < 7; ++c) {
      // Creation order fixes the variable numbers: y becomes 1 and g becomes 7. The array v below
      // must keep the order of names, as cells are written by number, counting from 1.
      ASSERT_EQ(run(std::string("generate double ") + names[c] + " = ."), 0);
      for (int i = 0; i < 12; ++i) {
        const Obs &o = kData[(size_t)i];
        const double v[] = {o.y, o.x, o.s, o.p, o.w, o.f, o.g};
        data_putnum(c + 1, i + 1, v[c]);
      }
    }
  }
  // Runs one command and compares r(estimate) and r(Var), with tolerances relative to the expected
  // values, so an expected 0 would have to match exactly. A failed ASSERT leaves only this helper;
  // the calling test goes on.
  void expect(const std::string &cmd, double est, double var) {
    rec.clear();
    ASSERT_EQ(run(cmd), 0) << cmd << rec.all();
    EXPECT_NEAR(rnum("estimate"), est, 1e-12 * std::fabs(est)) << cmd;
    EXPECT_NEAR(rnum("Var"), var, 1e-9 * std::fabs(var)) << cmd;
  }
};

TEST_F(SvyCmd, MeansTotalsAndRatiosAgreeWithTheLinearisedVariance) {
  double e = 0;
  // The influence values depend on estimate, weights and domain but not on the design, so one z
  // serves all the commands below until the next call replaces it.
  std::vector<double> z = influence(MEAN, true, 0, &e);
  expect("_svy y [pw=w], strata(s) psu(p) fpc(f)", e, linearised(z, true, true, true));
  expect("_svy y [pw=w], strata(s) psu(p)", e, linearised(z, true, true, false));
  expect("_svy y [pw=w], psu(p)", e, linearised(z, false, true, false));
  expect("_svy y [pw=w], strata(s)", e, linearised(z, true, false, false));
  expect("_svy y [pw=w]", e, linearised(z, false, false, false));
  // These read the results of the last command run, the one with weights only; 18 is the sum of w.
  EXPECT_EQ(rnum("N"), 12);
  EXPECT_EQ(rnum("N_pop"), 18);
  EXPECT_EQ(rnum("errcode"), 0);
  z = influence(MEAN, false, 0, &e);
  expect("_svy y, strata(s) psu(p)", e, linearised(z, true, true, false));
  z = influence(TOTAL, true, 0, &e);
  expect("_svy y [pw=w], type(t) strata(s) psu(p) fpc(f)", e, linearised(z, true, true, true));
  expect("_svy y [pw=w], type(total) psu(p)", e, linearised(z, false, true, false));
  expect("_svy y [pw=w], type(t)", e, linearised(z, false, false, false));
  z = influence(RATIO, true, 0, &e);
  expect("_svy y x [pw=w], type(ratio) strata(s) psu(p)", e, linearised(z, true, true, false));
  expect("_svy y x [pw=w], type(r) psu(p)", e, linearised(z, false, true, false));
  // One subpopulation of the by() variable: zero influence outside it,
  // the observations still counting in their strata and PSUs.
  z = influence(MEAN, true, 1, &e);
  // The new variable is 0 or 1, so without nby() there is a single subpopulation, the six rows
  // where g is 1.
  ASSERT_EQ(run("generate g1 = g == 1"), 0);
  expect("_svy y [pw=w], strata(s) psu(p) by(g1)", e, linearised(z, true, true, false));
  EXPECT_EQ(rnum("N"), 12);
  EXPECT_EQ(rnum("N_by"), 1);
  EXPECT_EQ(rnum("N_sub"), 6);
}

TEST_F(SvyCmd, SubpopulationsTogetherFillTheVectorAndMatrices) {
  // The two rows with g equal to 0 fall in neither subpopulation but still belong to their strata
  // and PSUs.
  ASSERT_EQ(run("_svy y x [pw=w], strata(s) psu(p) by(g) nby(2) b(B) variance(V) obs(O) npop(P)"), 0)
      << rec.all();
  double e1 = 0, e2 = 0;
  // Estimates ordered by variable, then subpopulation: y|1, y|2, x|1, x|2.
  const std::vector<double> zy1 = influence(MEAN, true, 1, &e1);
  const std::vector<double> zy2 = influence(MEAN, true, 2, &e2);
  EXPECT_NEAR(mat_el_byname("B", 0, 0), e1, 1e-12);
  EXPECT_NEAR(mat_el_byname("B", 0, 1), e2, 1e-12);
  EXPECT_NEAR(mat_el_byname("V", 0, 0), linearised(zy1, true, true, false), 1e-12);
  EXPECT_NEAR(mat_el_byname("V", 1, 1), linearised(zy2, true, true, false), 1e-12);
  // The covariance of the two subpopulations' means.
  std::vector<double> zs(zy1.size());
  // The variance is a quadratic form in z, so Var(a + b) = Var(a) + Var(b) + 2 Cov(a, b); running
  // linearised() on the sums and solving gives the covariance.
  for (size_t i = 0; i < zs.size(); ++i) zs[i] = zy1[i] + zy2[i];
  const double cov = (linearised(zs, true, true, false) - linearised(zy1, true, true, false) -
                      linearised(zy2, true, true, false)) / 2;
  EXPECT_NEAR(mat_el_byname("V", 0, 1), cov, 1e-12);
  // Columns follow the order of the estimates: 0 is y in subpopulation 1 with six rows, 3 is x in
  // subpopulation 2 with four. The population size 6 below is that second group's weights, 2 + 1 +
  // 1 + 2.
  EXPECT_EQ(mat_el_byname("O", 0, 0), 6);
  EXPECT_EQ(mat_el_byname("O", 0, 3), 4);
  EXPECT_DOUBLE_EQ(mat_el_byname("P", 0, 1), 6);
  EXPECT_EQ(rnum("N_by"), 2);
}

TEST_F(SvyCmd, JackknifeDeletesOnePsuAtATime) {
  // The delete-one jackknife of the unweighted mean: (n - 1)/n sum of the
  // squared deviations of the leave-one-out means; with strata and PSUs
  // each PSU left out in turn, the rest of its stratum weighted up.
  auto jack = [&](bool strata, bool psu) {
    std::map<double, std::vector<double>> psus_of;
    for (const Obs &o : kData) {
      auto &v = psus_of[strata ? o.s : 0];
      // Without PSUs the row's offset in kData is its identifier, which works only because the
      // loop takes o by reference.
      const double id = psu ? o.p : (double)(&o - &kData[0]);
      if (std::find(v.begin(), v.end(), id) == v.end()) v.push_back(id);
    }
    double full = 0;
    for (const Obs &o : kData) full += o.y / 12;
    double var = 0;
    for (auto &[h, ids] : psus_of) {
      const double nh = (double)ids.size();
      for (double id : ids) {
        double sy = 0, sw = 0;
        for (const Obs &o : kData) {
          const double oid = psu ? o.p : (double)(&o - &kData[0]);
          const double hh = strata ? o.s : 0;
          // Other strata keep weight 1, the deleted PSU gets 0 and the rest of its stratum is
          // scaled up. With three PSUs of two rows, four rows at 1.5 still weigh 6, so sw stays
          // 12.
          const double w = hh != h ? 1 : oid == id ? 0 : nh / (nh - 1);
          sy += w * o.y, sw += w;
        }
        // Deviations are taken from the full-sample mean, not from the mean of the replicates.
        var += (nh - 1) / nh * (sy / sw - full) * (sy / sw - full);
      }
    }
    return var;
  };
  double full = 0;
  for (const Obs &o : kData) full += o.y / 12;
  expect("_svy y, jknife", full, jack(false, false));
  expect("_svy y, jknife strata(s) psu(p)", full, jack(true, true));
  expect("_svy y, jknife psu(p)", full, jack(false, true));
}

TEST_F(SvyCmd, SrsVarianceAndZeroTotals) {
  ASSERT_EQ(run("_svy y [pw=w], psu(p) vsrs(*)"), 0) << rec.all();
  // The SRS variance of a weighted mean: sum w (y - ybar)^2 / W^2 times
  // N_pop/(n - 1).
  double e = 0, ss = 0, W = 0;
  (void)influence(MEAN, true, 0, &e);
  // W is 18 here, so the first expected value reduces to ss / (18 * 11).
  for (const Obs &o : kData) ss += o.w * (o.y - e) * (o.y - e), W += o.w;
  EXPECT_NEAR(rnum("Var_srs"), ss / (W * W) * W / 11, 1e-12);
  // That of a weighted total: W/(n - 1) sum w (y - ybar)^2.
  ASSERT_EQ(run("_svy y [pw=w], type(t) psu(p) vsrs(*)"), 0) << rec.all();
  // The total's variance is W squared, or 324, times that of the mean, hence a relative tolerance
  // here.
  EXPECT_NEAR(rnum("Var_srs"), W / 11 * ss, 1e-9 * W / 11 * ss);
  // Within a subpopulation: sum w (y - ybar)^2 / (W (n - 1)) over its members.
  ASSERT_EQ(run("generate g1 = g == 1"), 0);
  ASSERT_EQ(run("_svy y [pw=w], psu(p) by(g1) vsrs(*) srssubpop"), 0) << rec.all();
  double e1 = 0, ss1 = 0, W1 = 0, n1 = 0;
  (void)influence(MEAN, true, 1, &e1);
  // For g equal to 1 this gives W1 = 10.5 and n1 = 6, so the divisor below is 10.5 * 5 = 52.5.
  for (const Obs &o : kData)
    if (o.g == 1) ss1 += o.w * (o.y - e1) * (o.y - e1), W1 += o.w, n1 += 1;
  EXPECT_NEAR(rnum("Var_srs"), ss1 / (W1 * (n1 - 1)), 1e-12);
  // From here on the data are overwritten, so the variance checks must come first. Zero weights
  // leave subpopulation 2 without a denominator: the command still returns 0, but reports errcode
  // 3 and puts 1e99 in place of the mean.
  ASSERT_EQ(run("replace w = 0 if g == 2"), 0);
  ASSERT_EQ(run("_svy y [pw=w], psu(p) by(g) nby(2) b(B)"), 0) << rec.all();
  EXPECT_EQ(rnum("errcode"), 3);
  EXPECT_EQ(mat_el_byname("B", 0, 1), 1e99);
  // A ratio with a zero denominator total likewise returns 0, with its own errcode 4. The command
  // is unweighted, so the zeroed weights play no part.
  ASSERT_EQ(run("replace x = 0"), 0);
  ASSERT_EQ(run("_svy y x, type(r) psu(p)"), 0) << rec.all();
  EXPECT_EQ(rnum("errcode"), 4);
  EXPECT_EQ(rnum("estimate"), 1e99);
}

TEST_F(SvyCmd, Refusals) {
  // A null msg means that only the return code is checked. One row expects success: negative
  // weights pass as iweights but are refused as pweights.
  const struct {
    const char *cmd;
    int rc;
    const char *msg;
  } cases[] = {
      {"_svy y, jknife novariance", 198, "options jknife and novariance may not be combined"},
      {"_svy y, jknife by(g) nby(2)", 198, "only nby(1) is allowed with option jknife"},
      {"_svy y x, jknife type(t)", 198, "option jknife is allowed only with type(mean)"},
      {"_svy y [pw=x], jknife", 459, "invalid jackknife weight detected"},
      {"_svy y in 1", 460, "only one observation detected"},
      {"_svy y if p == 1, psu(p)", 460, "only one PSU detected"},
      {"_svy y if p != 4 & p != 5, strata(s) psu(p)", 460, "stratum with only one PSU detected"},
      {"_svy y, obs(O)", 198, nullptr},
      {"_svy y, nby(2)", 198, nullptr},
      {"_svy y x, type(q)", 198, nullptr},
      {"_svy y x, type(r r)", 198, nullptr},
      {"_svy y x z, type(r)", 111, nullptr},
      {"_svy y, by(g) nby(1)", 198, nullptr},  // a by value above nby()
      {"_svy y, by(g) nby(0)", 198, nullptr},
      {"_svy y [iw=-w]", 0, nullptr},
      {"_svy y [pw=-w]", 402, nullptr},
      {"_svy y, strata(s) fpc(x)", 462, "fpc for all observations within a stratum must be the same"},
  };
  for (const auto &c : cases) {
    // Clearing first keeps a message from an earlier case from satisfying the search below.
    rec.clear();
    EXPECT_EQ(run(c.cmd), c.rc) << c.cmd << rec.all();
    if (c.msg) {
      EXPECT_NE(rec.all().find(c.msg), std::string::npos) << c.cmd << rec.all();
    }
  }
  rec.clear();
  // No y exceeds 8, so the selection is empty; that is no error, but prints a note and leaves r(N)
  // at 0.
  ASSERT_EQ(run("_svy y if y > 100"), 0);
  EXPECT_NE(rec.all().find("no observations"), std::string::npos);
  EXPECT_EQ(rnum("N"), 0);
  // Each stratum's value is constant, so this is not the refusal in the table above: here one
  // stratum gives a rate, 0.3, and the other a count, 50.
  ASSERT_EQ(run("replace f = cond(s == 1, 0.3, 50)"), 0);
  EXPECT_EQ(run("_svy y, strata(s) psu(p) fpc(f)"), 462);
  // A rate of 1 means every PSU was sampled, so the factor 1 - f removes all variance.
  ASSERT_EQ(run("replace f = 1"), 0);
  ASSERT_EQ(run("_svy y, strata(s) psu(p) fpc(f)"), 0);
  EXPECT_EQ(rnum("Var"), 0);
  // Above 1 the value counts the PSUs in the population; 3 equals the number sampled in each
  // stratum, so 1 - 3/3 is again 0.
  ASSERT_EQ(run("replace f = 3"), 0);
  ASSERT_EQ(run("_svy y, strata(s) psu(p) fpc(f)"), 0);
  EXPECT_EQ(rnum("Var"), 0);
}

}  // namespace
