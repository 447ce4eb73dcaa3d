// The Newton-Raphson maximiser with evaluators of known optima, its
// iteration log, the maximisation options, the evaluator helpers and the
// set-up of a fit (moments, regression starting values, the screen).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/command_data.h"
#include "estim/parse_tail.h"
#include "engine/core/objstore.h"
#include "engine/estim/esample.h"
#include "engine/estim/mlmax.h"
#include "engine/estim/mlrules.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/matrix/matwork.h"
#include "engine/session/settings.h"
#include "tests/support/recorder.h"
#include "w/console.h"

namespace {

// Counts evaluator calls, and is global because the evaluators are plain functions. downhill and
// saddle also compute their criterion from it, so it has to be zero before a fit whose printed
// criterion is checked.
int calls = 0;

// Holds a one-parameter problem ready for nr_maximize. A test puts the starting point in b,
// changes the controls it is about and calls fit.
struct Maximiser : CommandData {
  OutputRecorder rec;
  std::vector<char> parse_line;
  std::vector<double> b, g, H;
  MlControl ctl{};
  void SetUp() override {
    CommandData::SetUp();
    // Evaluators address H as row times matsize plus column, so this stride has to agree with the
    // 20 x 20 buffer allocated below.
    matsize = 20;
    calls = 0;
    b.assign(20, 0.0);
    g.assign(20, 0.0);
    H.assign(400, 0.0);
    ctl = MlControl{};
    ctl.k = 1;
    ctl.tol = 1e-4;
    ctl.ltol = 0;
    ctl.iterate = 16000;
    ctl.stop_at_zero = 1;
    snprintf(ctl.crit_name, sizeof ctl.crit_name, "%s", "log likelihood");
  }
  void TearDown() override {
    // The evaluator named breaking leaves this flag set, and it must not reach the clean-up or the
    // next test.
    break_pending = 0;
    eret_clear();
    CommandData::TearDown();
  }
  int parse(const std::string &tail) { return parse_tail(parse_line, tail); }

  // The estimate replaces the starting point in b, and H comes back as the variance, not the
  // Hessian. A second fit in the same test therefore needs b set again.
  int fit(MlEvaluator e, int inv_mode = 1) { return nr_maximize(inv_mode, &ctl, e, b.data(), g.data(), H.data()); }
};

// A Poisson mean model on y = 2, 3, 7 (the constant of the likelihood left
// out): the optimum is b = ln 4 with variance 1 / 12.
int poisson(MlControl *, double *b, double *f, double *g, double *H, int) {
  // Evaluators give the negative of the log likelihood, to be minimised, while ctl.crit reports it
  // with the sign turned back. Here 3 is the number of observations and 12 the sum of y.
  ++calls;
  const double m = std::exp(b[0]);
  *f = 3 * m - 12 * b[0];
  g[0] = 3 * m - 12;
  H[0] = 3 * m;
  return 0;
}

// sqrt(1 + b^2): the Newton step from 2 lands at -8, which is worse.
int hyperbola(MlControl *, double *b, double *f, double *g, double *H, int) {
  ++calls;
  // The Newton step maps b to minus b cubed, so it converges only from inside (-1, 1). From 2 the
  // trial points are -8, -3 and -0.5, with criteria 8.06, 3.16 and 1.12 against 2.24 at the start,
  // so two halvings are needed.
  const double r = std::sqrt(1 + b[0] * b[0]);
  *f = r;
  g[0] = b[0] / r;
  H[0] = 1 / (r * r * r);
  return 0;
}

// A constant criterion with a gradient that still points somewhere.
int flat(MlControl *, double *, double *f, double *g, double *H, int) {
  ++calls;
  *f = 5;
  g[0] = 1;
  H[0] = 1;
  return 0;
}

// 0 at the start, 1 everywhere else.
int spike(MlControl *, double *b, double *f, double *g, double *H, int) {
  ++calls;
  *f = b[0] == 0 ? 0 : 1;
  g[0] = 1;
  H[0] = 1;
  return 0;
}

// Better by one at every call, never converging.
int downhill(MlControl *ctl, double *, double *f, double *g, double *H, int) {
  // The criterion depends on the call count and not on b, so the first trial point of each
  // iteration is an improvement and no step is halved.
  ++calls;
  *f = -calls;
  for (int i = 0; i < ctl->k; ++i) {
    g[i] = 1;
    for (int j = 0; j < ctl->k; ++j) H[i * matsize + j] = i == j;
  }
  return 0;
}

// An indefinite Hessian.
int saddle(MlControl *, double *, double *f, double *g, double *H, int) {
  // The criterion falls at each call, so the step is accepted whatever direction the ridged
  // inverse gives.
  ++calls;
  *f = 10 - calls;
  g[0] = g[1] = 1;
  H[0] = 1;
  H[1] = 0;
  H[matsize] = 0;
  H[matsize + 1] = -1;
  return 0;
}

// (b - 1)^2, with a gradient that is not finite at 0.
int broken(MlControl *, double *b, double *f, double *g, double *H, int) {
  ++calls;
  *f = (b[0] - 1) * (b[0] - 1);
  // The infinite gradient at the starting value 0 makes the very first step non-finite.
  g[0] = b[0] == 0 ? std::numeric_limits<double>::infinity() : 2 * (b[0] - 1);
  H[0] = 2;
  return 0;
}

int breaking(MlControl *, double *, double *f, double *g, double *H, int) {
  ++calls;
  *f = 1;
  g[0] = H[0] = 1;
  // Raises the break as if it came during the evaluation; the return value 1 is what fit must hand
  // back.
  break_pending = 1;
  return 1;
}

TEST_F(Maximiser, FindsKnownOptima) {
  // The variance is that of the point before the last step, within the
  // order of the coefficient tolerance of the optimum; the estimate, one
  // Newton step further, is much closer.
  for (double tol : {1e-4, 1e-9}) {
    ctl.tol = tol;
    // Without this the second pass would start at the optimum found by the first.
    b[0] = 0;
    ASSERT_EQ(fit(poisson), 0);
    EXPECT_EQ(ctl.state, ML_STATE_COEF_TOL);
    EXPECT_NEAR(b[0], std::log(4.0), 1e-8 * std::log(4.0));
    EXPECT_NEAR(H[0], 1.0 / 12, (tol == 1e-4 ? 1e-4 : 1e-8) / 12);
    EXPECT_NEAR(ctl.crit, -(12 - 12 * std::log(4.0)), 1e-8);
  }
  ctl.tol = 1e-4;

  // An overshooting Newton step is halved.
  b[0] = 2;
  calls = 0;
  ASSERT_EQ(fit(hyperbola), 0);
  EXPECT_EQ(ctl.state, ML_STATE_COEF_TOL);
  EXPECT_LT(std::fabs(b[0]), 1e-6);
  // The start and the three trial points down to -0.5 already make four calls.
  EXPECT_GT(calls, 3);
}

TEST_F(Maximiser, StartedAtTheOptimumStopsBeforeEvaluatingAgain) {
  b[0] = std::log(4.0);
  ASSERT_EQ(fit(poisson), 0);
  EXPECT_EQ(ctl.state, ML_STATE_COEF_TOL);
  // The gradient is zero up to rounding, so the step passes the coefficient tolerance before a
  // trial point has to be evaluated.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ctl.iter, 0);
  EXPECT_DOUBLE_EQ(ctl.crit, -(12 - 12 * std::log(4.0)));
}

TEST_F(Maximiser, CriterionStatesAndTheIterationLimit) {
  ASSERT_EQ(fit(flat), 0);
  EXPECT_EQ(ctl.state, ML_STATE_CRIT_TOL);  // unchanged criterion
  EXPECT_EQ(ctl.crit, -5);

  // A step halved 50 times is about 1e-15, which a positive coefficient tolerance could accept;
  // zero leaves the stop to the criterion.
  ctl.tol = 0;
  // The fit of flat has moved b, and spike is 0 only at exactly 0.
  b[0] = 0;
  calls = 0;
  ASSERT_EQ(fit(spike), 0);
  EXPECT_EQ(ctl.state, ML_STATE_CRIT_TOL);  // 50 halvings gave nothing
  // The start, the full step and 50 halvings. The criterion reported afterwards is that of the
  // last trial point, 1 with its sign turned, not the 0 of the start.
  EXPECT_EQ(calls, 1 + 1 + 50);
  EXPECT_EQ(ctl.crit, -1);

  ctl.tol = 1e-4;
  // A limit of 0 still allows one step. From 0 the gradient -9 over the Hessian 3 leads to 3,
  // where the criterion is 24.3 against 3; at 1.5 it is -4.6 and is accepted. The log shows only
  // the value before that step.
  ctl.iterate = 0;
  ctl.show_log = 1;
  b[0] = 0;
  calls = 0;
  rec.clear();
  ASSERT_EQ(fit(poisson), 0);
  EXPECT_EQ(ctl.state, ML_STATE_ITER_LIMIT);
  EXPECT_EQ(ctl.iter, 0);
  EXPECT_EQ(calls, 3);  // one step, to 3 and halved back to 1.5
  EXPECT_EQ(b[0], 1.5);
  EXPECT_EQ(rec.all(), "Iteration 0:   log likelihood =         -3\n");
}

TEST_F(Maximiser, RidgeInverseOfAnIndefiniteHessian) {
  ctl.k = 2;
  ctl.iterate = 0;
  // Mode 0 in place of the default 1 lets the inversion add a ridge; the variances of such a fit
  // come back as zero.
  ASSERT_EQ(fit(saddle, 0), 0);
  EXPECT_EQ(ctl.state, ML_STATE_RIDGE);
  EXPECT_TRUE(ridge_applied);
  EXPECT_EQ(H[0], 0);
  EXPECT_EQ(H[matsize + 1], 0);
}

TEST_F(Maximiser, ANonFiniteStepReturnsToTheLastFinitePoint) {
  ASSERT_EQ(fit(broken), 0);
  EXPECT_EQ(ctl.state, ML_STATE_CRIT_TOL);
  EXPECT_EQ(b[0], 0);
  // The criterion at 0 is (0 - 1) squared, reported with its sign turned.
  EXPECT_EQ(ctl.crit, -1);
  EXPECT_TRUE(std::isfinite(H[0]));
}

TEST_F(Maximiser, BreakInTheEvaluatorEndsTheFit) {
  EXPECT_EQ(fit(breaking), 1);
  EXPECT_EQ(calls, 1);
}

TEST_F(Maximiser, IterationLabelsArePaddedToFifteenColumns) {
  ctl.k = 1;
  // At iteration 1000 b is near -1000, so a unit step is still about 1e-3 of it, above the
  // tolerance of 1e-4, and the limit ends the fit.
  ctl.iterate = 1000;
  ctl.show_log = 1;
  ASSERT_EQ(fit(downhill), 0);
  EXPECT_EQ(ctl.state, ML_STATE_ITER_LIMIT);
  EXPECT_EQ(ctl.iter, 1000);
  const std::string log = rec.all();
  // The label and its blanks fill 15 columns: 12 characters and 3 blanks for one digit, 13 and 2
  // for two. With four digits the label alone takes 15, and one blank still follows.
  EXPECT_NE(log.find("\nIteration 9:   log likelihood = "), std::string::npos);
  EXPECT_NE(log.find("\nIteration 10:  log likelihood = "), std::string::npos);
  EXPECT_NE(log.find("\nIteration 1000: log likelihood = "), std::string::npos);
}

TEST_F(Maximiser, TracePrintsTheParametersFiveALine) {
  ctl.k = 12;
  ctl.iterate = 0;
  ctl.show_log = ctl.trace = 1;
  // Distinct values show the order of printing, and that the trace gives the point before the
  // step, since downhill would lower each by 1. Twelve of them leave a short last line.
  for (int i = 0; i < 12; ++i) b[(size_t)i] = i + 1;
  ASSERT_EQ(fit(downhill), 0);
  const std::string log = rec.all();
  const std::string lead(12, ' ');
  const std::string want = "Iteration 0:   log likelihood =          1\n" + lead +
                           "        1          2          3          4          5\n" + lead +
                           "        6          7          8          9         10\n" + lead +
                           "       11         12\n";
  EXPECT_EQ(log, want);
}

TEST_F(Maximiser, OptionsAndTheirRanges) {
  MlControl c{};
  // Preset by the caller: the options leave it alone unless nolog or trace is given.
  c.show_log = 1;
  ASSERT_EQ(parse(""), 0);
  ASSERT_EQ(ml_maximize_options(&c, 4, 3, 4, 2, 2, 3), 0);
  EXPECT_EQ(c.iterate, maxiter);
  EXPECT_EQ(c.tol, 1e-4);
  EXPECT_EQ(c.ltol, 0);
  EXPECT_FALSE(c.tol_given);
  EXPECT_EQ(c.show_log, 1);
  EXPECT_STREQ(c.crit_name, "log likelihood");
  // Only a default name is turned into its pseudolikelihood form; the user's crittype() below
  // stays as typed, apart from its runs of blanks, which shrink to one.
  ml_crittype_pseudo(c.crit_name, true, c.crit_given);
  EXPECT_STREQ(c.crit_name, "log pseudolikelihood");

  ASSERT_EQ(parse(", iter(7) tol(.1) ltol(1e-7) nolog crittype(log   h)"), 0);
  ASSERT_EQ(ml_maximize_options(&c, 4, 3, 4, 2, 2, 3), 0);
  EXPECT_EQ(c.iterate, 7);
  EXPECT_EQ(c.tol, 0.1);
  EXPECT_TRUE(c.tol_given);
  EXPECT_EQ(c.ltol, 1e-7);
  EXPECT_TRUE(c.ltol_given);
  EXPECT_EQ(c.show_log, 0);
  EXPECT_STREQ(c.crit_name, "log h");
  EXPECT_TRUE(c.crit_given);
  ml_crittype_pseudo(c.crit_name, true, c.crit_given);
  EXPECT_STREQ(c.crit_name, "log h");

  ASSERT_EQ(parse(", nolog tr"), 0);
  ASSERT_EQ(ml_maximize_options(&c, 4, 3, 4, 2, 2, 3), 0);
  EXPECT_EQ(c.trace, 1);
  EXPECT_EQ(c.show_log, 1);  // trace turns the log on

  struct Case {
    const char *opts, *message;
  } bad[] = {{", tolerance(0.2)", "tolerance must be between 0 and .1\n"},
             {", ltolerance(-1)", "ltolerance must be between 0 and .1\n"},
             {", iterate(16001)", "iterate must be between 0 and 16000\n"},
             {", iterate(-1)", "iterate must be between 0 and 16000\n"}};
  for (const Case &cs : bad) {
    ASSERT_EQ(parse(cs.opts), 0);
    rec.clear();
    EXPECT_EQ(ml_maximize_options(&c, 4, 3, 4, 2, 2, 3), 198) << cs.opts;
    EXPECT_EQ(rec.all(), cs.message) << cs.opts;
  }
}

TEST_F(Maximiser, EvaluatorHelpersClearAndMirror) {
  ctl.k = 3;
  ctl.nclass[2] = 4;
  ctl.ndet[1] = 2;
  // A filler other than 0 shows which elements the helpers leave untouched.
  for (double &x : H) x = 7;
  g[0] = g[1] = g[2] = 3;
  double f = 9;
  ml_eval_init(&ctl, &f, g.data(), H.data(), 1);
  EXPECT_EQ(f, 0);
  EXPECT_EQ(ctl.nclass[2], 0);
  EXPECT_EQ(ctl.ndet[1], 0);
  EXPECT_EQ(g[2], 0);
  EXPECT_EQ(H[0 * 20 + 2], 0);
  EXPECT_EQ(H[2 * 20 + 0], 7);  // need 1 clears the upper triangle only
  H[0 * 20 + 2] = 5;
  ASSERT_EQ(ml_hessian_fill(&ctl, H.data(), 1), 0);
  EXPECT_EQ(H[2 * 20 + 0], 5);
  ml_eval_init(&ctl, &f, g.data(), H.data(), 2);
  EXPECT_EQ(H[2 * 20 + 0], 0);
  EXPECT_EQ(H[2 * 20 + 3], 7);  // outside the k x k block
}

TEST_F(Maximiser, SetUpGivesMomentsStartingValuesAndTheScreen) {
  ASSERT_EQ(run("set obs 4"), 0);
  // With y = 1, 2, 3, 4 and x = 1, 3, 2, 5 the means are 2.5 and 2.75, the sum of squares of x is
  // 39 - 30.25 = 8.75 and the cross product 33 - 27.5 = 5.5, which give the slope and constant
  // expected below.
  ASSERT_EQ(run("generate y = _n"), 0);
  ASSERT_EQ(run("generate x = cond(_n==1,1,cond(_n==2,3,cond(_n==3,2,5)))"), 0);
  ASSERT_EQ(run("generate z = 2*x"), 0);
  ASSERT_EQ(parse("y x z"), 0);
  ASSERT_EQ(mark_sample(0, 3, 0, 0, 0), 0);
  MlControl c{};
  c.model_kind = 1;
  c.cons = 1;
  c.collinear = 7;  // anything but 0 and 1 screens
  ASSERT_EQ(ml_initial_values(true, &c, true), 0);
  EXPECT_EQ(c.collinear, 0);
  EXPECT_EQ(c.k, 2);
  EXPECT_EQ(c.n_cov, 1);
  EXPECT_EQ(c.nobs, 4);
  EXPECT_DOUBLE_EQ(c.ybar, 2.5);
  // The divisor is n, not n - 1: the squared deviations add up to 5, over 4 observations.
  EXPECT_DOUBLE_EQ(c.ysd, std::sqrt(1.25));
  // For this model kind the field holds the sum of y, 1 + 2 + 3 + 4, and not the 4 positive
  // observations.
  EXPECT_EQ(c.n_pos, 10);
  EXPECT_EQ(c.stop_at_zero, 1);
  EXPECT_STREQ(c.depvar, "y");
  EXPECT_EQ(parsed_varlist.count, 2);
  EXPECT_NE(rec.all().find("note: z dropped because of collinearity"), std::string::npos);
  mat_cur_type = EST_POSTED_OBJTYPE;
  EXPECT_NEAR(mat_el_byname("_b", 0, 0), 5.5 / 8.75, 1e-14);
  EXPECT_NEAR(mat_el_byname("_b", 0, 1), 2.5 - 5.5 / 8.75 * 2.75, 1e-14);
  EXPECT_DOUBLE_EQ(mat_el_byname("mns", 0, 0), 2.75);
  void *names = obj_lookup("colnames", EST_STRIPE_OBJTYPE);
  ASSERT_NE(names, nullptr);
  const StripeElement *s = static_cast<const StripeElement *>(names);
  EXPECT_STREQ(s[0].name, "x");
  EXPECT_STREQ(s[1].name, "_cons");
  void *rules = obj_lookup("rules", RULES_OBJTYPE);
  ASSERT_NE(rules, nullptr);
  EXPECT_EQ(obj_head(rules)->attr1, 1);
  cmd_drop_unkept_vars();

  // Binary models take the outcome from the sample marker.
  ASSERT_EQ(run("replace y = mod(_n, 2) * 5"), 0);
  ASSERT_EQ(parse("y x"), 0);
  ASSERT_EQ(mark_sample(0, 3, 0, 0, 0), 0);
  MlControl bc{};
  bc.model_kind = 22;
  bc.cons = 1;
  ASSERT_EQ(ml_initial_values(true, &bc, false), 0);
  EXPECT_EQ(bc.model_kind, 4);
  EXPECT_EQ(bc.n_pos, 2);
  EXPECT_EQ(bc.n_neg, 2);
  // The mean of the 0/1 outcome; the raw values 5, 0, 5, 0 would give 2.5.
  EXPECT_DOUBLE_EQ(bc.ybar, 0.5);
  cmd_drop_unkept_vars();

  // Too few variables without a constant, and too many for matsize.
  ASSERT_EQ(parse("y"), 0);
  ASSERT_EQ(mark_sample(0, 3, 0, 0, 0), 0);
  MlControl nc{};
  EXPECT_EQ(ml_initial_values(true, &nc, false), 102);
  // Three variables are already too many at a matsize of 3, even without a constant.
  matsize = 3;
  ASSERT_EQ(parse("y x z"), 0);
  EXPECT_EQ(ml_initial_values(true, &nc, false), 908);
  cmd_drop_unkept_vars();
}

}  // namespace
