// The censored-normal evaluator at fixed parameters: the value of single
// uncensored, censored, far-tail (ln Phi(-12) against mpmath) and
// wrong-side rows, the gradient and Hessian against central differences of
// the value for unweighted and analytic-weighted samples, a non-positive
// sigma; and the posted means of a fit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/objstore.h"
#include "engine/core/variables.h"
#include "engine/estim/mlcontrol.h"
#include "engine/interp/cmdparse.h"
#include "engine/matrix/matstore.h"
#include "engine/tables/tobit.h"
#include "matrix/matrix_fixture.h"

namespace {

// The control record points to w and w points to lim, both members of the fixture, so the pointers
// hold for the whole test. load must run before f_at, as it sizes g and H and sets these links.
struct TobitEval : EstimationData {
  CensorLimits lim{};
  TobitWork w;
  MlControl ctl{};
  std::vector<double> g, H;
  // Loads rows of (y, x) with weights (empty: none) into the dataset.
  void load(const std::vector<std::vector<double>> &rows, const std::vector<double> &wt = {}) {
    ASSERT_EQ(run("drop _all"), 0);
    ASSERT_EQ(run("set obs " + std::to_string(rows.size())), 0);
    for (const char *c : {"generate double y = 0", "generate double x = 0", "generate double wt = 1",
                          "generate byte m = 1"})
      ASSERT_EQ(run(c), 0) << c;
    const int y = var_index("y"), x = var_index("x"), v = var_index("wt");
    for (size_t i = 0; i < rows.size(); ++i) {
      data_putnum(y, (int32_t)i + 1, rows[i][0]);
      data_putnum(x, (int32_t)i + 1, rows[i][1]);
      if (!wt.empty()) data_putnum(v, (int32_t)i + 1, wt[i]);
    }
    obs_range.first = 1;
    obs_range.last = (int32_t)rows.size();
    // A weight index of 0 stands for no weight; the wt variable exists either way and holds 1
    // until weights are given.
    w.cov = {x};
    w.depvar = y;
    w.marker = var_index("m");
    w.weight = wt.empty() ? 0 : v;
    w.aweights = !wt.empty();
    lim.ll = 0;
    lim.ul = 6;
    lim.ll_given = lim.ul_given = 1;
    w.lim = &lim;
    // Three parameters: the slope of x, the constant and sigma, in that order in b, g and H.
    ctl.k = 3;
    ctl.cons = 1;
    ctl.model_data = &w;
    g.assign((size_t)matsize, 0);
    // H is laid out with a stride of matsize, not 3, so element (i, j) is at i * matsize + j.
    H.assign((size_t)matsize * matsize, 0);
  }
  // Takes b by value because the evaluator gets a writable pointer. The last argument 0 asks for
  // the value alone, where the tests pass 1 to check derivatives.
  double f_at(std::vector<double> b) {
    double f = 0;
    EXPECT_EQ(tobit_eval(&ctl, b.data(), &f, g.data(), H.data(), 0), 0);
    return f;
  }
};

// The value is the negative log likelihood. For y = 2.5 and x = 2 the residual is 0.5, which gives
// 0.5 * (ln(2 pi) + 0.25), about 1.044. For y = 7 and x = 4 the upper limit 6 gives z = 2 and the
// value -ln(1 - Phi(2)).
TEST_F(TobitEval, ValueOfEachKindOfRow) {
  // b = (slope 1, constant 0, sigma 1): z = limit - x for a censored row.
  struct Case {
    double y, x, want;
    const char *what;
  } cases[] = {
      {2.5, 2, -(-0.5 * (std::log(2 * 3.141592653589793) + 0.25)), "uncensored"},
      {-1, 1, -std::log(0.15865525393145705), "left-censored, z = -1"},
      {7, 4, -std::log(0.022750131948179208), "right-censored, z = 2"},
      {-1, 12, 75.41067300156879593883968, "left tail, z = -12: ln Phi(-12)"},
      {7, -14, 203.9171553710972639368045, "right tail, z = 20"},
      {-1, -7, 0, "left-censored on the wrong side, z = 7"},
      {8, 13, 0, "right-censored on the wrong side, z = -7"},
  };
  for (const Case &c : cases) {
    load({{c.y, c.x}});
    const double f = f_at({1, 0, 1});
    // On the wrong side -ln Phi(7) is about 1.3e-12, yet the evaluator is expected to give exactly
    // 0, with gradient and Hessian exactly 0 too.
    if (c.want == 0) {
      EXPECT_EQ(f, 0) << c.what;
      std::vector<double> b = {1, 0, 1};
      double ff = 0;
      ASSERT_EQ(tobit_eval(&ctl, b.data(), &ff, g.data(), H.data(), 1), 0);
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g[(size_t)i], 0) << c.what;
        for (int j = 0; j < 3; ++j) EXPECT_EQ(H[(size_t)i * matsize + j], 0) << c.what;
      }
    } else {
      EXPECT_NEAR(f, c.want, 1e-12 * std::fabs(c.want)) << c.what;
    }
    // Evaluating directly must not leave a posted estimation record behind.
    EXPECT_EQ(obj_lookup("probit", EST_POSTED_OBJTYPE), nullptr);
  }
}

TEST_F(TobitEval, DerivativesAgreeWithCentralDifferences) {
  // The rows mix uncensored and censored values on both sides, and include y equal to each limit,
  // 0 and 6.
  const std::vector<std::vector<double>> rows = {{-1, 0.5},  {0, 1.5},  {1.2, -0.3}, {3.3, 2.2},
                                                 {6, 4.1},   {7, 3.0},  {2.2, 0.9},  {-2, -1.2},
                                                 {5.1, 2.5}, {0.7, 0.1}};
  const std::vector<double> weights = {0.5, 1.5, 2, 1, 0.8, 1.2, 0.6, 1.4, 1.1, 0.9};
  for (int weighted = 0; weighted < 2; ++weighted) {
    load(rows, weighted ? weights : std::vector<double>{});
    const std::vector<double> b = {0.9, 0.4, 1.3};
    std::vector<double> bb = b;
    double f = 0;
    ASSERT_EQ(tobit_eval(&ctl, bb.data(), &f, g.data(), H.data(), 1), 0);
    // Copied because f_at passes the same g and H buffers to the evaluator again.
    const std::vector<double> g0 = g, H0 = H;
    for (int i = 0; i < 3; ++i) {
      const double h = 1e-5;
      std::vector<double> up = b, dn = b;
      up[(size_t)i] += h;
      dn[(size_t)i] -= h;
      const double d = (f_at(up) - f_at(dn)) / (2 * h);
      EXPECT_NEAR(g0[(size_t)i], d, 1e-6 * std::max(1.0, std::fabs(d))) << weighted << " g" << i;
      for (int j = 0; j < 3; ++j) {
        std::vector<double> a = b, c = b, e = b, q = b;
        a[(size_t)i] += h, a[(size_t)j] += h;
        c[(size_t)i] += h, c[(size_t)j] -= h;
        e[(size_t)i] -= h, e[(size_t)j] += h;
        q[(size_t)i] -= h, q[(size_t)j] -= h;
        // For i = j the points become b + 2h, b, b and b - 2h, which is the usual second
        // difference with step 2h. Dividing by 4e-10 magnifies rounding in f, hence a looser
        // tolerance than for the gradient.
        const double d2 = (f_at(a) - f_at(c) - f_at(e) + f_at(q)) / (4 * h * h);
        EXPECT_NEAR(H0[(size_t)i * matsize + j], d2, 1e-5 * std::max(1.0, std::fabs(d2)))
            << weighted << " H" << i << j;
      }
    }
  }
}

// A sigma of 0 or below is reported through a missing value; the return code stays 0, so a caller
// has to look at f.
TEST_F(TobitEval, NonPositiveSigmaGivesMissing) {
  load({{1, 1}});
  for (double s : {0.0, -1.0}) {
    std::vector<double> b = {1, 0, s};
    double f = 0;
    EXPECT_EQ(tobit_eval(&ctl, b.data(), &f, g.data(), H.data(), 1), 0);
    EXPECT_TRUE(is_missing(f));
  }
}

TEST_F(TobitEval, PostedMeansLeaveSigmaMissing) {
  load({{-1, 0.5}, {0.5, 1.5}, {1.2, -0.3}, {3.3, 2.2}, {6, 4.1}, {7, 3.0}, {2.2, 0.9}});
  ASSERT_EQ(run("quietly _tobit y x, ll(0)"), 0) << rec.all();
  MatrixView mns;
  mat_cur_type = EST_POSTED_OBJTYPE;
  mat_open("mns", &mns);
  ASSERT_EQ(mns.cols, 3);
  // The mean of x over the seven rows is 11.9 / 7 = 1.7. Sigma, in the third column, has no
  // variable behind it and so no mean.
  EXPECT_NEAR(mat_el(&mns, 0, 0), (0.5 + 1.5 - 0.3 + 2.2 + 4.1 + 3.0 + 0.9) / 7, 1e-12);
  EXPECT_TRUE(is_missing(mat_el(&mns, 0, 2)));
  const void *p = obj_lookup("probit", EST_POSTED_OBJTYPE);
  ASSERT_NE(p, nullptr);
  // The posted record outlives the command, so it must not keep a pointer to the work data of the
  // fit.
  EXPECT_EQ(static_cast<const MlControl *>(p)->model_data, nullptr);
}

}  // namespace
