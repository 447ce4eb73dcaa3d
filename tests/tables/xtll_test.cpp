// The internals of the panel-likelihood commands no command shows alone:
// the evaluators' gradient and negative Hessian against central differences
// of their own totals (ordinary and adaptive, every model, the interval
// model with negative deviations), their edge cases, the integrands'
// derivatives, the mode search and the mean-variance step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/expr/distrib.h"
#include "engine/tables/xtre.h"
#include "matrix/matrix_fixture.h"
#include "tables/xtre_ref.h"
#include "w/console.h"

namespace {

constexpr double SQRT_PI = 1.7724538509055160;

struct Member {
  const char *name;
  int32_t code;
  XtllGhFn gh;
  XtllAghFn agh;
  std::vector<double> b;
};

const Member MEMBERS[] = {
    {"logit", XTRE_LOGIT, xtll_logit_gh, xtll_logit_agh, {0.9, -0.5, -0.3, 0.2}},
    {"probit", XTRE_PROBIT, xtll_probit_gh, xtll_probit_agh, {0.5, -0.3, -0.2, -0.5}},
    {"cloglog", XTRE_CLOGLOG, xtll_cloglog_gh, xtll_cloglog_agh, {0.5, -0.3, -0.6, -0.5}},
    {"poisson", XTRE_POISSON, xtll_poisson_gh, xtll_poisson_agh, {0.3, -0.2, 0.2, -1.0}},
    {"intreg", XTRE_INTREG, xtll_intreg_gh, xtll_intreg_agh, {0.8, -0.5, 1.0, -1.1, -0.9}},
};

struct XtllData : EstimationData {
  xtre_context ctx;
  std::vector<double> g, H;
  const Member *mem = nullptr;
  void TearDown() override {
    xtre_ctx = nullptr;
    EstimationData::TearDown();
  }
  int v(const char *name) { return var_index(name); }
  void load(const Member &m, int q = 12) {
    const int n = (int)(sizeof xtre_ref::rows / sizeof xtre_ref::rows[0]);
    ASSERT_EQ(run("drop _all"), 0);
    ASSERT_EQ(run("set obs " + std::to_string(n)), 0);
    const char *cols[] = {"id", "x1", "x2", "w1", "w3", "y", "n", "yc", "lo", "hi", "c"};
    for (const char *name : cols)
      ASSERT_EQ(run(std::string("generate double ") + name + " = 0"), 0);
    for (const char *name : {"ab", "wt", "nv", "xb", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8",
                             "s9", "lf"})
      ASSERT_EQ(run(std::string("generate double ") + name + " = 0"), 0) << name;
    ASSERT_EQ(run("generate long sg = 1"), 0);
    for (int i = 0; i < n; ++i) {
      const double *r = &xtre_ref::rows[i].id;
      for (int j = 0; j < 11; ++j) data_putnum(v(cols[j]), i + 1, r[j]);
      data_putlong(v("sg"), i + 1, r[5] == 0 ? -1 : 1);
    }
    mem = &m;
    ctx = xtre_context{};
    xtre_ctx = &ctx;
    ctx.panel_var = v("id");
    ctx.node_abscissas = v("ab");
    ctx.node_weights = v("wt");
    ctx.node_values = v("nv");
    ctx.linpred = v("xb");
    ctx.sign_var = v("sg");
    for (int i = 0; i < 9; ++i) ctx.scratch[i] = v(("s" + std::to_string(i + 1)).c_str());
    ctx.first = 1;
    ctx.last = n;
    ctx.model = m.code;
    ctx.weight_var = v("w3");
    ctx.outcome = v(m.code == XTRE_POISSON ? "n" : m.code == XTRE_INTREG ? "lo" : "y");
    ctx.upper = v("hi");
    ctx.cens_var = v("c");
    ctx.cov = {v("x1"), v("x2")};
    ctx.constant = 1;
    ctx.K = 3;
    ctx.n_nodes = q;
    ASSERT_EQ(gh_nodes(), 0);
    g.assign((size_t)matsize, 0);
    H.assign((size_t)matsize * matsize, 0);
  }
  // x'b into the linear predictor.
  void predict(const std::vector<double> &b) {
    for (int32_t i = ctx.first; i <= ctx.last; ++i)
      data_putnum(ctx.linpred, i,
                  b[0] * data_getnum(v("x1"), i) + b[1] * data_getnum(v("x2"), i) + b[2]);
  }
  // The total over the panels; adaptive with scale S and location h + .1 (id
  // mod 3), or the ordinary rule's S 1 and h 0 on every panel.
  double total(const std::vector<double> &b, int todo, bool adapt, double S = .8, double h = .3) {
    std::vector<double> bb = b;
    bb.resize((size_t)matsize, 0);
    predict(b);
    std::fill(g.begin(), g.end(), 0);
    std::fill(H.begin(), H.end(), 0);
    double T = 0;
    for (int32_t s = ctx.first; s <= ctx.last;) {
      const int32_t e = panel_end(ctx.panel_var, s);
      const double hp = S == 1 && h == 0 ? 0 : h + .1 * std::fmod(data_getnum(v("id"), s), 3);
      EXPECT_EQ(adapt ? mem->agh(s, e, bb.data(), todo, &T, g.data(), H.data(), S, hp)
                      : mem->gh(s, e, bb.data(), todo, &T, g.data(), H.data()),
                0);
      s = e + 1;
    }
    return T;
  }
  double hcell(int r, int c) const {
    if (r > c) std::swap(r, c);
    return H[(size_t)r * matsize + (size_t)c];
  }
};

// ---- the evaluators -----------------------------------------------------------------

TEST_F(XtllData, DerivativesAgreeWithCentralDifferencesOfTheTotal) {
  for (const Member &m : MEMBERS) {
    for (bool adapt : {false, true}) {
      SCOPED_TRACE(std::string(m.name) + (adapt ? " adaptive" : " ordinary"));
      load(m);
      const int k = (int)m.b.size();
      total(m.b, 1, adapt);
      const std::vector<double> g0(g.begin(), g.begin() + k);
      std::vector<double> H0((size_t)k * k);
      for (int r = 0; r < k; ++r)
        for (int c = 0; c < k; ++c) H0[(size_t)r * k + c] = hcell(r, c);
      const double eps = 1e-5;
      for (int p = 0; p < k; ++p) {
        std::vector<double> up = m.b, dn = m.b;
        up[(size_t)p] += eps;
        dn[(size_t)p] -= eps;
        const double Tu = total(up, 1, adapt);
        const std::vector<double> gu(g.begin(), g.begin() + k);
        const double Td = total(dn, 1, adapt);
        const std::vector<double> gd(g.begin(), g.begin() + k);
        const double gp = g0[(size_t)p];
        EXPECT_NEAR(gp, (Tu - Td) / (2 * eps), 1e-6 * (1 + std::fabs(gp))) << p;
        for (int q = 0; q < k; ++q) {
          const double want = -(gu[(size_t)q] - gd[(size_t)q]) / (2 * eps);
          EXPECT_NEAR(H0[(size_t)q * k + p], want, 1e-6 * (1 + std::fabs(want))) << p << " " << q;
        }
      }
    }
  }
}

TEST_F(XtllData, ScaleOneLocationZeroIsTheOrdinaryRuleExactly) {
  for (const Member &m : MEMBERS) {
    SCOPED_TRACE(m.name);
    load(m);
    const int k = (int)m.b.size();
    const double T0 = total(m.b, 1, false);
    const std::vector<double> g0(g.begin(), g.begin() + k);
    std::vector<double> nv0;
    for (int j = 1; j <= 12; ++j) nv0.push_back(data_getnum(ctx.node_values, j));
    const double T1 = total(m.b, 1, true, 1, 0);
    EXPECT_EQ(T0, T1);
    for (int p = 0; p < k; ++p) EXPECT_EQ(g0[(size_t)p], g[(size_t)p]);
    // Locations off 0 run the adaptive code: the same total up to the
    // quadrature error.
    const double T2 = total(m.b, 0, true, 1, .5);
    EXPECT_NE(T2, T0);
    EXPECT_NEAR(T2, T0, 1e-2 * std::fabs(T0));
    total(m.b, 0, true, 1, 0);
    for (int j = 1; j <= 12; ++j) EXPECT_EQ(data_getnum(ctx.node_values, j), nv0[(size_t)j - 1]);
  }
}

TEST_F(XtllData, OnePointRuleAddsTheWeightedLogDensities) {
  load(MEMBERS[0], 1);
  EXPECT_EQ(data_getnum(ctx.node_abscissas, 1), 0);
  data_putnum(ctx.node_weights, 1, SQRT_PI);
  const std::vector<double> b = MEMBERS[0].b;
  const double T = total(b, 0, false);
  double want = 0;
  for (int32_t i = 1; i <= ctx.last; ++i) {
    const double z = data_getnum(ctx.linpred, i), q = data_getnum(v("y"), i) == 0 ? -1 : 1;
    want += data_getnum(v("w3"), i) * std::log(1 / (1 + std::exp(-q * z)));
  }
  EXPECT_NEAR(T, want, 1e-12 * std::fabs(want));
}

TEST_F(XtllData, FarNegativeVarianceTendsToThePooledLikelihood) {
  load(MEMBERS[1]);
  std::vector<double> b = MEMBERS[1].b;
  b[3] = -30;
  const double T = total(b, 0, false);
  double want = 0;
  for (int32_t i = 1; i <= ctx.last; ++i) {
    const double z = data_getnum(ctx.linpred, i), q = data_getnum(v("y"), i) == 0 ? -1 : 1;
    want += data_getnum(v("w3"), i) * std::log(fn_normal(q * z));
  }
  EXPECT_NEAR(T, want, 1e-5 * std::fabs(want));
}

TEST_F(XtllData, EdgesOfTheEvaluators) {
  // An interval observation with y2 below y1 makes its panel's total missing
  // and adds nothing to g.
  load(MEMBERS[4]);
  data_putnum(v("c"), 1, 4);
  data_putnum(v("lo"), 1, 2);
  data_putnum(v("hi"), 1, 1);
  const int32_t e = panel_end(ctx.panel_var, 1);
  std::vector<double> b = MEMBERS[4].b;
  b.resize((size_t)matsize, 0);
  predict(b);
  for (bool adapt : {false, true}) {
    double T = 0;
    std::fill(g.begin(), g.end(), 0);
    ASSERT_EQ(adapt ? xtll_intreg_agh(1, e, b.data(), 1, &T, g.data(), H.data(), .9, .1)
                    : xtll_intreg_gh(1, e, b.data(), 1, &T, g.data(), H.data()),
              0);
    EXPECT_EQ(T, sys_missing);
    EXPECT_EQ(g[0], 0);
  }
  // sigma_u of 0 in the adaptive rule: a missing total, nothing added.
  b[3] = 0;
  double T = 0;
  ASSERT_EQ(xtll_intreg_agh(e + 1, e + 1, b.data(), 1, &T, g.data(), H.data(), .9, .1), 0);
  EXPECT_EQ(T, sys_missing);
  EXPECT_EQ(g[0], 0);
  // Constant off: coefficient K - 1 takes its own list variable (here w3).
  load(MEMBERS[0]);
  ctx.constant = 0;
  ctx.cov = {v("x1"), v("x2"), v("w3")};
  std::vector<double> bc = {0.9, -0.5, -0.3, 0.2};
  bc.resize((size_t)matsize, 0);
  for (int32_t i = 1; i <= ctx.last; ++i)
    data_putnum(ctx.linpred, i,
                .9 * data_getnum(v("x1"), i) - .5 * data_getnum(v("x2"), i) -
                    .3 * data_getnum(v("w3"), i));
  double T1 = 0;
  std::fill(g.begin(), g.end(), 0);
  const int32_t e1 = panel_end(ctx.panel_var, 1);
  ASSERT_EQ(xtll_logit_gh(1, e1, bc.data(), 1, &T1, g.data(), H.data()), 0);
  const std::vector<double> G(g.begin(), g.begin() + 4);
  ctx.constant = 1;
  ctx.cov = {v("x1"), v("x2")};
  double T2 = 0;
  std::fill(g.begin(), g.end(), 0);
  ASSERT_EQ(xtll_logit_gh(1, e1, bc.data(), 1, &T2, g.data(), H.data()), 0);
  // w3 is constant within the panel: its column is w3 times the constant's.
  EXPECT_EQ(T1, T2);
  EXPECT_NEAR(G[2], data_getnum(v("w3"), 1) * g[2], 1e-12 * std::fabs(G[2]) + 1e-15);
}

TEST_F(XtllData, BreakReturnsItsCode) {
  load(MEMBERS[0]);
  std::vector<double> b = MEMBERS[0].b;
  b.resize((size_t)matsize, 0);
  predict(b);
  break_pending = 1;
  double T = 0;
  EXPECT_EQ(xtll_logit_gh(1, 3, b.data(), 1, &T, g.data(), H.data()), 1);
  EXPECT_EQ(xtll_logit_agh(1, 3, b.data(), 1, &T, g.data(), H.data(), .8, .1), 1);
  panel_integrand_ctx pc;
  pc.xb_var = ctx.linpred;
  pc.sign_var = ctx.sign_var;
  pc.first = 1;
  pc.last = 3;
  re_set_integrands(&pc, XTRE_LOGIT);
  double out = 42;
  EXPECT_EQ(pc.d2(.1, &out, &pc), 1);
  EXPECT_EQ(out, 42);
  pc.location = 7;
  EXPECT_EQ(re_panel_mode(&pc), 1);
  EXPECT_EQ(pc.location, 7);
  EXPECT_EQ(re_panel_mvadapt(&ctx, &pc), 1);
  EXPECT_EQ(pc.location, 7);
  break_pending = 0;
}

// ---- the integrands, the mode and the mean-variance step -------------------------------

struct IntegrandData : XtllData {
  panel_integrand_ctx pc;
  void setup(const Member &m, int32_t first, int32_t last) {
    load(m);
    predict(m.b);
    pc = panel_integrand_ctx{};
    pc.xb_var = ctx.linpred;
    pc.y1_var = ctx.outcome;
    pc.y2_var = ctx.upper;
    pc.cens_var = ctx.cens_var;
    pc.sign_var = ctx.sign_var;
    pc.first = first;
    pc.last = last;
    pc.sigma_u = m.code == XTRE_INTREG ? 1.1 : std::exp(m.b[3] / 2);
    pc.sigma_e = .9;
    re_set_integrands(&pc, m.code);
  }
  double at(PanelIntegrandFn fn, double u) {
    double out = 0;
    EXPECT_EQ(fn(u, &out, &pc), 0);
    return out;
  }
};

TEST_F(IntegrandData, DerivativesAgreeWithCentralDifferences) {
  for (const Member &m : MEMBERS) {
    SCOPED_TRACE(m.name);
    setup(m, 1, 6);
    for (double u = -3; u <= 3; u += .75) {
      const double e = 1e-5;
      const double f1 = at(pc.d1, u), f2 = at(pc.d2, u);
      const double c1 = (at(pc.f, u + e) - at(pc.f, u - e)) / (2 * e);
      const double c2 = (at(pc.d1, u + e) - at(pc.d1, u - e)) / (2 * e);
      EXPECT_NEAR(f1, c1, 1e-7 * (1 + std::fabs(f1))) << u;
      EXPECT_NEAR(f2, c2, 1e-7 * (1 + std::fabs(f2))) << u;
    }
  }
}

TEST_F(IntegrandData, OneObservationAndTheLogScale) {
  setup(MEMBERS[0], 1, 1);
  const double z = data_getnum(ctx.linpred, 1), q = data_getnum(v("y"), 1) == 0 ? -1 : 1;
  const double su = pc.sigma_u;
  const double want = std::exp(std::log(1 / (1 + std::exp(-q * z)))) / (su * std::sqrt(2 * M_PI));
  EXPECT_NEAR(at(pc.f, 0), want, 1e-14 * want);
  // L0 from the first observation only.
  pc.logf_var = v("lf");
  data_putnum(v("lf"), 1, -2);
  data_putnum(v("lf"), 2, 50);
  EXPECT_NEAR(at(pc.f, 0), want * std::exp(2.0), 1e-13 * want);
  // A difference at or above missing gives 0; an overflowing E gives missing.
  data_putnum(v("lf"), 1, -sys_missing);
  EXPECT_EQ(at(pc.f, 0), 0);
  data_putnum(v("lf"), 1, -800);
  EXPECT_EQ(at(pc.f, 0), sys_missing);
}

TEST_F(IntegrandData, ModeSearchFindsTheModeAndCurvature) {
  for (const Member &m : MEMBERS) {
    SCOPED_TRACE(m.name);
    setup(m, 1, 6);
    ASSERT_EQ(re_panel_mode(&pc), 0);
    const double x = pc.location;
    EXPECT_NE(pc.scale, 1);
    // ln f is stationary at the mode; the scale is sqrt(-1 / (ln f)'') there.
    const double f = at(pc.f, x), f1 = at(pc.d1, x), f2 = at(pc.d2, x);
    EXPECT_LT(std::fabs(f1 / f), 1e-5);
    EXPECT_NEAR(pc.scale, std::sqrt(-1 / (f2 / f - (f1 / f) * (f1 / f))), 1e-5);
    EXPECT_EQ(pc.f_loc, f);
  }
  // A logit panel of y = 1 and y = 0 at xb = 0: f'(0) = 0 exactly, so the
  // search fails and gives location 0, scale 1.
  setup(MEMBERS[0], 1, 2);
  data_putnum(ctx.linpred, 1, 0);
  data_putnum(ctx.linpred, 2, 0);
  data_putlong(ctx.sign_var, 1, 1);
  data_putlong(ctx.sign_var, 2, -1);
  EXPECT_EQ(at(pc.d1, 0), 0);
  ASSERT_EQ(re_panel_mode(&pc), 0);
  EXPECT_EQ(pc.location, 0);
  EXPECT_EQ(pc.scale, 1);
}

TEST_F(IntegrandData, MeanVarianceStep) {
  double tol = 0, smin = 0;
  ASSERT_FALSE(parse_hexreal("+1.0000000000000X-011", &tol));
  ASSERT_FALSE(parse_hexreal("+1.0000000000000X-012", &smin));
  EXPECT_EQ(tol, 7.62939453125e-6);
  EXPECT_EQ(smin, 3.814697265625e-6);
  for (const Member &m : MEMBERS) {
    SCOPED_TRACE(m.name);
    setup(m, 1, 6);
    ASSERT_EQ(re_panel_mvadapt(&ctx, &pc), 0);
    // The posterior mean and sd by a fine sum over u.
    double W = 0, M1 = 0, M2 = 0;
    for (double u = -12; u <= 12; u += 1e-3) {
      const double f = at(pc.f, u);
      W += f, M1 += u * f, M2 += u * u * f;
    }
    const double mean = M1 / W, sd = std::sqrt(M2 / W - mean * mean);
    EXPECT_NEAR(pc.location, mean, 1e-4);
    EXPECT_NEAR(pc.scale, sd, 1e-4);
  }
  // f 0 at every node: resets, the log scale dropped, and location 0, scale 1.
  setup(MEMBERS[0], 1, 6);
  pc.logf_var = v("lf");
  data_putnum(v("lf"), 1, 1e6);
  ASSERT_EQ(re_panel_mvadapt(&ctx, &pc), 0);
  EXPECT_EQ(pc.logf_var, -1);
  EXPECT_NEAR(pc.location, 0, 1);
}

// Integrands of a plain function of u, for the search's own edges.
int calls = 0;
double peak = .3, curv = 0;  // f''(u) gets curv f(u) added
int gauss_f(double u, double *out, panel_integrand_ctx *) {
  *out = u == 3 ? sys_missing : std::exp(-(u - peak) * (u - peak) / 2);
  return 0;
}
int gauss_d1(double u, double *out, panel_integrand_ctx *c) {
  double f = 0;
  (void)gauss_f(u, &f, c);
  *out = -(u - peak) * f;
  return 0;
}
int gauss_d2(double u, double *out, panel_integrand_ctx *c) {
  double f = 0;
  (void)gauss_f(u, &f, c);
  *out = ((u - peak) * (u - peak) - 1) * f + curv * f;
  return 0;
}
int rising_f(double u, double *out, panel_integrand_ctx *) {
  *out = std::exp(u / 20);
  return 0;
}
int rising_d1(double u, double *out, panel_integrand_ctx *) {
  ++calls;
  *out = std::exp(u / 20) / 20;
  return 0;
}

TEST(XtllMode, EdgesOfTheSearch) {
  panel_integrand_ctx c;
  c.f = gauss_f, c.d1 = gauss_d1, c.d2 = gauss_d2;
  // The grid: the missing value at 3 never wins, the peak near 2 does.
  peak = 2.8;
  double x = 0;
  ASSERT_EQ(re_mode_grid(&x, &c), 0);
  EXPECT_EQ(x, 2);
  // A mode in (0, 1) after bisection and one Newton step, scale 1.
  peak = .3;
  ASSERT_EQ(re_panel_mode(&c), 0);
  EXPECT_NEAR(c.location, .3, 1e-6);
  EXPECT_NEAR(c.scale, 1, 1e-5);
  // A curvature that gives a scale of 1e-9 is held at 1e-6.
  curv = -1e18;
  ASSERT_EQ(re_panel_mode(&c), 0);
  EXPECT_NEAR(c.location, .3, 1e-3);
  EXPECT_EQ(c.scale, 1e-6);
  // f'' above 0 at the found point: location 0, scale 1.
  curv = 1e6;
  c.location = 5;
  ASSERT_EQ(re_panel_mode(&c), 0);
  EXPECT_EQ(c.location, 0);
  EXPECT_EQ(c.scale, 1);
  curv = 0;
  // No sign change within 12 steps: retried with steps .1, .01, ... while
  // the step is above 1e-7; seven tenths of 1 leave 1.0000000000000004e-7,
  // so a last search at 1e-8 runs (9 searches of 3 + 2 x 11 derivatives);
  // then location 0, scale 1.
  c.f = rising_f, c.d1 = rising_d1;
  calls = 0;
  ASSERT_EQ(re_panel_mode(&c), 0);
  EXPECT_EQ(calls, 9 * 25);
  EXPECT_EQ(c.location, 0);
  EXPECT_EQ(c.scale, 1);
}

TEST(XtllNames, BlanksToUnderscores) {
  char a[] = "a b c", b[] = "abc";
  EXPECT_TRUE(name_blanks_to_underscores(a));
  EXPECT_STREQ(a, "a_b_c");
  EXPECT_FALSE(name_blanks_to_underscores(b));
  EXPECT_STREQ(b, "abc");
  EXPECT_FALSE(name_blanks_to_underscores(nullptr));
}

}  // namespace
