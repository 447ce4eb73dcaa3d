// The random-effects internals no command shows alone: the Gauss-Hermite
// rule against numpy's hermgauss, d ln Phi against mpmath, each panel
// likelihood with its gradient and Hessian at fixed b against mpmath and
// against central differences of its own value, and the edge cases of the
// panels, the floor and the variance bound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/estim/mlcontrol.h"
#include "engine/expr/distrib.h"
#include "engine/tables/xtre.h"
#include "matrix/matrix_fixture.h"
#include "tables/xtre_ref.h"

namespace {

constexpr double SQRT_PI = 1.7724538509055160;

// Shared fixture: make() builds the dataset and context, model() then picks the panel function and
// writes the quadrature nodes, and only after both can f_at() or f_full() evaluate. The engine
// reaches the context through the global xtre_ctx, which points at this object's own ctx.
struct XtreData : EstimationData {
  xtre_context ctx;
  MlControl ctl{};
  std::vector<double> g, H;
  void TearDown() override {
    // The pointer is cleared first because ctx dies with the fixture, and xtre_ctx would otherwise
    // dangle into the next test.
    xtre_ctx = nullptr;
    EstimationData::TearDown();
  }
  int v(const char *name) { return var_index(name); }
  // n observations and the context's scratch variables.
  void make(int n) {
    // A failed ASSERT leaves only make(), not the test that called it, so the first failure
    // reported is the one to read.
    ASSERT_EQ(run("drop _all"), 0);
    ASSERT_EQ(run("set obs " + std::to_string(n)), 0);
    for (const char *name : {"id", "x1", "x2", "w1", "w3", "y", "n", "yc", "lo", "hi", "c", "ab",
                             "wt", "nv", "xb", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9"})
      ASSERT_EQ(run(std::string("generate double ") + name + " = 0"), 0) << name;
    ASSERT_EQ(run("generate long sg = 1"), 0);
    // Tests call make() more than once, so the context starts again from its defaults, floor_count
    // included, and the indices below are looked up afresh after drop _all.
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
    ctx.N = n;
    // g and H have the full matsize dimension, whatever the model's size: row i of H starts at i *
    // matsize, not at i * k.
    g.assign((size_t)matsize, 0);
    H.assign((size_t)matsize * matsize, 0);
  }
  // The model over covariates x1 x2 and a constant, nodes of the rule of q.
  void model(const char *name, const char *weight, int q = 12) {
    // neq counts the linear predictor as one equation, so 2 means one ancillary parameter and 3
    // means two.
    static const struct {
      const char *name;
      int32_t code, neq;
      XtrePanelFn fn;
    } table[] = {{"probit", XTRE_PROBIT, 2, xtre_panel_probit},
                 {"logit", XTRE_LOGIT, 2, xtre_panel_logit},
                 {"cloglog", XTRE_CLOGLOG, 2, xtre_panel_cloglog},
                 {"poisson", XTRE_POISSON, 2, xtre_panel_poisson},
                 {"regress", XTRE_REGRESS, 3, xtre_panel_regress},
                 {"intreg", XTRE_INTREG, 3, xtre_panel_intreg}};
    for (const auto &row : table) {
      if (strcmp(row.name, name) != 0) continue;
      ctx.model = row.code;
      ctx.neq = row.neq;
      ctx.panel = row.fn;
    }
    ctx.weight_var = v(weight);
    ctx.outcome = v(ctx.model == XTRE_POISSON ? "n" : ctx.model == XTRE_REGRESS ? "yc"
                    : ctx.model == XTRE_INTREG ? "lo" : "y");
    ctx.upper = v("hi");
    ctx.cens_var = v("c");
    // This order fixes the layout of b: b[0] and b[1] go with x1 and x2, b[2] is the constant, and
    // the ancillary parameters start at b[3].
    ctx.cov = {v("x1"), v("x2")};
    ctx.constant = 1;
    ctx.K = 3;
    ctx.stale = 1;
    // With K = 3, probit (neq 2) has k = 3 + 2 - 1 = 4 parameters and regress (neq 3) has 5.
    ctl.k = ctx.K + ctx.neq - 1;
    ctx.n_nodes = q;
    // The nodes are stored in dataset variables, one per observation, so the data need at least q
    // rows. This is why tests of a single observation still call make(12).
    ASSERT_EQ(gh_nodes(), 0);
  }
  void load_fixture() {
    const int n = (int)(sizeof xtre_ref::rows / sizeof xtre_ref::rows[0]);
    make(n);
    const char *cols[] = {"id", "x1", "x2", "w1", "w3", "y", "n", "yc", "lo", "hi", "c"};
    for (int i = 0; i < n; ++i) {
      // The row is read as consecutive doubles starting at id, so cols must name the variables in
      // the order of the row's fields. Observations count from 1, hence i + 1.
      const double *r = &xtre_ref::rows[i].id;
      for (int j = 0; j < 11; ++j) data_putnum(v(cols[j]), i + 1, r[j]);
    }
  }
  // Value only (last argument 0), where f_full() also asks for g and H. Both take b by value and
  // pad it to matsize, so a bound that xtre_eval writes back into b is lost to the caller.
  double f_at(std::vector<double> b) {
    double f = 0;
    b.resize((size_t)matsize, 0);
    EXPECT_EQ(xtre_eval(&ctl, b.data(), &f, g.data(), H.data(), 0), 0);
    return f;
  }
  double f_full(std::vector<double> b) {
    double f = 0;
    b.resize((size_t)matsize, 0);
    EXPECT_EQ(xtre_eval(&ctl, b.data(), &f, g.data(), H.data(), 1), 0);
    return f;
  }
};

// ---- the rule ---------------------------------------------------------------------

TEST_F(XtreData, RuleAgreesWithHermgaussAndKeepsItsColumns) {
  // 300 rows are more than the largest rule of 100 needs, so a write past the n nodes lands on a
  // row that can be checked.
  make(300);
  const double *ref = xtre_ref::gh;
  // ref is never reset: the table holds the (n + 1) / 2 nonnegative nodes of each rule one after
  // another, so n = 1 and n = 2 use one pair each and n = 3 uses two.
  for (int n = 1; n <= 100; ++n) {
    SCOPED_TRACE(n);
    for (int i = 1; i <= 300; ++i) {
      // The values 7 and 5 are markers: rows after n must still hold 7, and linpred must hold 5
      // throughout, since gh_nodes() has no business there.
      data_putnum(ctx.node_abscissas, i, 7);
      data_putnum(ctx.node_weights, i, 7);
      data_putnum(ctx.linpred, i, 5);
    }
    ctx.n_nodes = n;
    ASSERT_EQ(gh_nodes(), 0);
    // Only the nonnegative half is in the reference. For n = 5, m is 3, and the third node is the
    // one at zero.
    const int m = (n + 1) / 2;
    double sum = 0;
    for (int i = 1; i <= m; ++i, ref += 2) {
      const double a = data_getnum(ctx.node_abscissas, i), w = data_getnum(ctx.node_weights, i);
      EXPECT_NEAR(a, ref[0], 1e-13) << i;
      // The weight comes from the recurrence at the root before the last
      // Newton step (|step| < 1e-12), which leaves it within 5e-11.
      EXPECT_NEAR(w, ref[1], 5e-11 * ref[1]) << i;
    }
    for (int i = 1; i <= n; ++i) {
      const double a = data_getnum(ctx.node_abscissas, i), w = data_getnum(ctx.node_weights, i);
      // The middle node of an odd rule is its own mirror, and comparing a with -a would demand an
      // exact zero. It is held to 1e-12 further down instead.
      if (2 * i != n + 1) {
        EXPECT_EQ(a, -data_getnum(ctx.node_abscissas, n + 1 - i));
        EXPECT_EQ(w, data_getnum(ctx.node_weights, n + 1 - i));
      }
      if (i > 1) {
        EXPECT_LT(a, data_getnum(ctx.node_abscissas, i - 1));
      }
      sum += w;
    }
    // The weights of any Gauss-Hermite rule integrate the constant 1 against exp(-x^2), which
    // gives the square root of pi.
    EXPECT_NEAR(sum, SQRT_PI, 2e-12);
    if (n % 2) {
      EXPECT_LT(std::fabs(data_getnum(ctx.node_abscissas, m)), 1e-12);
    }
    for (int i = n + 1; i <= n + 2; ++i) {
      EXPECT_EQ(data_getnum(ctx.node_abscissas, i), 7);
      EXPECT_EQ(data_getnum(ctx.node_weights, i), 7);
    }
    for (int i = 1; i <= 300; ++i) ASSERT_EQ(data_getnum(ctx.linpred, i), 5);
  }
  ctx.n_nodes = 1;
  ASSERT_EQ(gh_nodes(), 0);
  EXPECT_EQ(data_getnum(ctx.node_abscissas, 1), 0);
  EXPECT_NEAR(data_getnum(ctx.node_weights, 1), SQRT_PI, 1e-15);
  ctx.n_nodes = 2;
  ASSERT_EQ(gh_nodes(), 0);
  EXPECT_NEAR(data_getnum(ctx.node_abscissas, 1), .7071067811865475, 2e-16);
  EXPECT_NEAR(data_getnum(ctx.node_abscissas, 2), -.7071067811865475, 2e-16);
  EXPECT_NEAR(data_getnum(ctx.node_weights, 1), SQRT_PI / 2, 1e-15);
  // The closed forms of n = 3 and 4: the roots of H_3 and H_4 and their weights.
  const double r6 = std::sqrt(6.0);
  const struct {
    int n;
    double a[2], w[2];
  } closed[] = {
      {3, {std::sqrt(1.5), 0}, {SQRT_PI / 6, 2 * SQRT_PI / 3}},
      {4,
       {std::sqrt((3 + r6) / 2), std::sqrt((3 - r6) / 2)},
       {SQRT_PI / (4 * (3 + r6)), SQRT_PI / (4 * (3 - r6))}},
  };
  // Two nodes are enough here, because the mirrored half was already compared exactly in the loop
  // over n.
  for (const auto &c : closed) {
    ctx.n_nodes = c.n;
    ASSERT_EQ(gh_nodes(), 0);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(data_getnum(ctx.node_abscissas, i + 1), c.a[i], 1e-15) << c.n;
      EXPECT_NEAR(data_getnum(ctx.node_weights, i + 1), c.w[i], 5e-11 * c.w[i]) << c.n;
    }
  }
  // A count of zero or less is not an error: gh_nodes() returns 0 and writes nothing.
  for (int n : {0, -3}) {
    for (int i = 1; i <= 300; ++i) data_putnum(ctx.node_abscissas, i, 7);
    ctx.n_nodes = n;
    EXPECT_EQ(gh_nodes(), 0);
    for (int i = 1; i <= 300; ++i) ASSERT_EQ(data_getnum(ctx.node_abscissas, i), 7);
  }
  double z = 1e300, w = 3;
  // From a start this far out the iteration finds no root; the call returns 801 and leaves both z
  // and w as they were.
  EXPECT_EQ(gh_newton(12, &z, &w), 801);
  EXPECT_EQ(z, 1e300);
  EXPECT_EQ(w, 3);
}

TEST(XtreLnPhi, AgreesWithMpmath) {
  for (const auto &c : xtre_ref::lnphi)
    EXPECT_NEAR(lnphi_deriv(c.q, c.z), c.want, 1e-12 * std::fabs(c.want)) << c.q << " " << c.z;
  // Here the density and the normal probability both underflow a double, so their plain ratio
  // would be 0/0. The true value is close to -z, about 40.025, and flipping both arguments flips
  // the sign.
  EXPECT_NEAR(lnphi_deriv(1, -40), 40.02496884720726, 1e-12 * 40);
  EXPECT_NEAR(lnphi_deriv(-1, 40), -40.02496884720726, 1e-12 * 40);
  // At zero the ratio is .39894 / .5 = .79788.
  EXPECT_NEAR(lnphi_deriv(1, 0), .7978845608028654, 1e-16);
}

// ---- the panel likelihoods at fixed b -----------------------------------------------

TEST_F(XtreData, PanelLikelihoodsAgreeWithMpmathAndTheirOwnDifferences) {
  for (const auto &ref : xtre_ref::panel) {
    SCOPED_TRACE(ref.model);
    load_fixture();
    model(ref.model, ref.weight);
    const int k = ref.k;
    const std::vector<double> b(ref.b, ref.b + k);
    const double f = f_full(b);
    // xtre_eval returns minus the log likelihood and the derivatives of that, while the reference
    // holds the log likelihood itself, so f, g and H are negated before each comparison with it.
    EXPECT_NEAR(-f, ref.ll, 1e-12 * std::fabs(ref.ll));
    // Copies are needed because every later evaluation is handed the same g and H to write into.
    const std::vector<double> g0 = g, H0 = H;
    const size_t ms = (size_t)matsize;
    for (int i = 0; i < k; ++i) {
      EXPECT_NEAR(-g0[(size_t)i], ref.g[i], 1e-9 * std::max(1.0, std::fabs(ref.g[i]))) << i;
      for (int j = 0; j < k; ++j) {
        // Exact equality: both triangles of H must be filled with the same number, not merely
        // computed alike.
        EXPECT_EQ(H0[(size_t)i * ms + j], H0[(size_t)j * ms + i]);
        // The reference matrix is packed k by k, unlike H with its stride of matsize.
        const double want = ref.H[i * k + j];
        EXPECT_NEAR(-H0[(size_t)i * ms + j], want, 1e-9 * std::max(1.0, std::fabs(want))) << i << j;
      }
    }
    for (int i = 0; i < k; ++i) {
      // The step balances the two errors of a central difference: truncation of order h^2 = 1e-10
      // against rounding of order 1e-16 / h = 1e-11, both well under the 1e-6 allowed.
      const double h = 1e-5;
      std::vector<double> up = b, dn = b;
      up[(size_t)i] += h;
      dn[(size_t)i] -= h;
      const double d = (f_at(up) - f_at(dn)) / (2 * h);
      EXPECT_NEAR(g0[(size_t)i], d, 1e-6 * std::max(1.0, std::fabs(d))) << "g" << i;
      // The Hessian against central differences of the gradient.
      (void)f_full(up);
      // The gradient at up is saved before the evaluation at dn replaces it.
      const std::vector<double> gu = g;
      (void)f_full(dn);
      for (int j = 0; j < k; ++j) {
        const double d2 = (gu[(size_t)j] - g[(size_t)j]) / (2 * h);
        EXPECT_NEAR(H0[(size_t)i * ms + j], d2, 1e-6 * std::max(1.0, std::fabs(d2))) << i << j;
      }
    }
  }
}

// ---- edge cases -------------------------------------------------------------------

TEST_F(XtreData, LowerVarianceBoundGivesThePooledLikelihood) {
  for (const char *m : {"probit", "logit", "cloglog", "poisson"}) {
    SCOPED_TRACE(m);
    load_fixture();
    model(m, "w3");
    // With b[3] at its lower bound of -14 the random effect all but vanishes, and the panels fall
    // apart into independent observations. The small variance that remains is why the tolerance is
    // 1e-5 and not near rounding.
    const std::vector<double> b = {0.5, -0.3, -0.2, -14};
    const double f = f_at(b);
    double pooled = 0;
    for (const auto &r : xtre_ref::rows) {
      // q turns the outcome into a sign, so F(q * z) covers both outcomes where 1 - F(z) = F(-z).
      // That holds for probit and logit but not for cloglog, which needs its two branches.
      const double z = 0.5 * r.x1 - 0.3 * r.x2 - 0.2, q = r.y == 0 ? -1 : 1;
      double F = 0;
      if (ctx.model == XTRE_PROBIT) F = fn_normal(q * z);
      if (ctx.model == XTRE_LOGIT) F = 1 / (1 + std::exp(-q * z));
      if (ctx.model == XTRE_CLOGLOG) F = r.y ? 1 - std::exp(-std::exp(z)) : std::exp(-std::exp(z));
      if (ctx.model == XTRE_POISSON) F = std::exp(z * r.n - std::exp(z) - std::lgamma(r.n + 1));
      pooled += r.w3 * std::log(F);
    }
    EXPECT_NEAR(-f, pooled, 1e-5 * std::fabs(pooled));
  }
}

TEST_F(XtreData, PanelEdgeCases) {
  // A probit panel that underflows at every node is held at the floor.
  make(12);
  model("probit", "w3");
  ctx.first = ctx.last = 1;
  // With a coefficient of 1 the index is -40, and the normal probability there underflows to zero.
  // The random effect at -14 is too small to lift any node out of that.
  data_putnum(v("x1"), 1, -40);
  data_putnum(v("y"), 1, 1);
  data_putnum(v("w3"), 1, 2);
  // The floor 1e-307 stands in for the sum over nodes: log(1e-307 / sqrt(pi)) is about -707.47,
  // and the weight 2 doubles it to about -1414.9.
  EXPECT_NEAR(-f_at({1, 0, 0, -14}), 2 * std::log(1e-307 / SQRT_PI), 1e-12 * 1400);
  EXPECT_EQ(ctx.floor_count, 1);
  // Poisson, y = 0 at z = 0 (the one-point rule's node): F = exp(-1).
  make(12);
  model("poisson", "w1", 1);
  ctx.first = ctx.last = 1;
  data_putnum(v("w1"), 1, 1);
  // The single weight sqrt(pi) cancels the rule's 1 / sqrt(pi), leaving log(exp(-1)) = -1.
  EXPECT_NEAR(-f_at({0, 0, 0, -14}), -1, 1e-15);
  EXPECT_NEAR(data_getnum(ctx.node_values, 1), std::exp(-1.0), 1e-16);
  // The linear model, one observation with residual 0, sigma_u 0, sigma_e 1.
  make(12);
  model("regress", "w3");
  ctx.first = ctx.last = 1;
  data_putnum(v("w3"), 1, 3);
  // The log density of a standard normal at 0 is -log(2 pi) / 2 = -0.919, and the weight 3 makes
  // it -2.757. The last two entries of b are sigma_u and sigma_e.
  EXPECT_NEAR(-f_at({0, 0, 0, 0, 1}), -3 * std::log(2 * 3.141592653589793) / 2, 1e-14);
}

TEST_F(XtreData, NegativeDeviationsMirrorTheLikelihoodAndTheirGradient) {
  for (const char *m : {"regress", "intreg"}) {
    SCOPED_TRACE(m);
    load_fixture();
    model(m, "w3");
    const double fp = f_full({0.8, -0.5, 1, 1.1, 0.9});
    const std::vector<double> gp = g;
    const double fn = f_full({0.8, -0.5, 1, -1.1, 0.9});
    EXPECT_NEAR(fn, fp, 1e-12 * std::fabs(fp));
    // Since f(-s) = f(s), the derivative in sigma_u changes sign with it, while the one in sigma_e
    // does not.
    EXPECT_NEAR(g[3], -gp[3], 1e-10 * std::fabs(gp[3]));
    EXPECT_NEAR(g[4], gp[4], 1e-10 * std::fabs(gp[4]));
  }
}

TEST_F(XtreData, IntervalTypesReadTheirBounds) {
  make(12);
  model("intreg", "w1");
  ctx.first = ctx.last = 1;
  data_putnum(v("w1"), 1, 1);
  // Rewrites the one observation and returns its log likelihood. The covariates are zero, so the
  // index is the constant 0.3, with sigma_e at 1.2.
  auto at = [&](double type, double lo, double hi, double su) {
    data_putnum(v("c"), 1, type);
    data_putnum(v("lo"), 1, lo);
    data_putnum(v("hi"), 1, hi);
    return -f_at({0, 0, 0.3, su, 1.2});
  };
  // The standardized bounds are z1 = 1 and z0 = -0.667.
  const double z1 = (1.5 - 0.3) / 1.2, z0 = (-0.5 - 0.3) / 1.2;
  struct Case {
    double type, lo, hi, su, want;
    const char *what;
  } cases[] = {
      {2, 7, 1.5, 0, std::log(fn_normal(z1)), "left-censored reads only the upper bound"},
      {2, -7, 1.5, 0, std::log(fn_normal(z1)), "left-censored, another lower bound"},
      {3, -0.5, 9, 0, std::log(fn_normal(-z0)), "right-censored reads only the lower bound"},
      {3, -0.5, -9, 0, std::log(fn_normal(-z0)), "right-censored, another upper bound"},
      {4, -0.5, 1.5, 0, std::log(fn_normal(z1) - fn_normal(z0)), "type 4 is an interval"},
      {0, -0.5, 1.5, 0, std::log(fn_normal(z1) - fn_normal(z0)), "type 0 is an interval"},
      {1, 1.5, 99, 0, std::log(fn_normalden(z1) / 1.2), "a point reads the lower bound"},
  };
  for (const Case &c : cases) EXPECT_NEAR(at(c.type, c.lo, c.hi, c.su), c.want, 1e-13) << c.what;
  // sigma_u = 0: a panel's likelihood is the product of its probabilities.
  load_fixture();
  model("intreg", "w1");
  double want = 0;
  for (const auto &r : xtre_ref::rows) {
    const double z = 0.8 * r.x1 - 0.5 * r.x2 + 1, se = 0.9;
    double f = 0;
    // An exact value contributes a density, which needs the division by se; the other types
    // contribute probabilities, which do not.
    if (r.c == 1) f = fn_normalden((r.lo - z) / se) / se;
    else if (r.c == 2) f = fn_normal((r.hi - z) / se);
    else if (r.c == 3) f = fn_normal(-(r.lo - z) / se);
    else f = fn_normal((r.hi - z) / se) - fn_normal((r.lo - z) / se);
    want += std::log(f);
  }
  EXPECT_NEAR(-f_at({0.8, -0.5, 1, 0, 0.9}), want, 1e-12 * std::fabs(want));
}

TEST_F(XtreData, PanelsAreRunsAndTheVarianceIsBounded) {
  // Ids 1, 2, 1 are three panels: the same as ids 1, 2, 3.
  make(12);
  model("probit", "w1");
  // Only three observations are evaluated; the other rows are there to hold the nodes.
  ctx.last = 3;
  // The third row is the control: one panel of three must give a different value, or the equality
  // of the first two would prove nothing.
  const double ids[3][3] = {{1, 2, 1}, {1, 2, 3}, {1, 1, 1}};
  double f[3];
  for (int c = 0; c < 3; ++c) {
    for (int i = 1; i <= 3; ++i) {
      data_putnum(v("id"), i, ids[c][i - 1]);
      data_putnum(v("x1"), i, 0.3 * i);
      data_putnum(v("y"), i, i % 2);
      data_putnum(v("w1"), i, 1);
    }
    f[c] = f_at({1, 0, 0, 0.5});
  }
  EXPECT_EQ(f[0], f[1]);
  EXPECT_NE(f[0], f[2]);
  // The ids of the last case, 1 1 1, are still in the data, and observation 4 has id 0, so the run
  // that starts at 1 ends at 3.
  EXPECT_EQ(panel_end(v("id"), 1), 3);
  // An ancillary 20 is evaluated at 14 and b keeps 14.
  std::vector<double> b = {1, 0, 0, 20};
  b.resize((size_t)matsize);
  double f20 = 0;
  // Called directly and not through f_full(), because the bounded value must be seen in the
  // caller's own b.
  ASSERT_EQ(xtre_eval(&ctl, b.data(), &f20, g.data(), H.data(), 1), 0);
  EXPECT_EQ(b[3], 14);
  EXPECT_EQ(f20, f_at({1, 0, 0, 14}));
  b[3] = -30;
  ASSERT_EQ(xtre_eval(&ctl, b.data(), &f20, g.data(), H.data(), 1), 0);
  EXPECT_EQ(b[3], -14);
}

}  // namespace
