// correlate, _coef: the correlations and covariances of the posted
// coefficients, with the residual-variance scale and the constant without
// variance left out after a linear regression, and 301 after results that
// have no such variance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/command_data.h"
#include "engine/core/objstore.h"
#include "engine/estim/regsummary.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/session/settings.h"
#include "tests/support/recorder.h"

namespace {

// Posts small hand-made variance matrices as if an estimation command had left them, then runs
// correlate, _coef and reads its saved results and recorded output. The post helper supplies the
// matrix, its column names and the estimation kind, which together decide what the command
// accepts. TearDown clears both the posted results and the kind, so the next test starts without
// an estimation.
struct CorrelateCoef : CommandData {
  OutputRecorder rec;
  void SetUp() override {
    CommandData::SetUp();
    matsize = 40;
  }
  void TearDown() override {
    eret_clear();
    est_kind = 0;
    CommandData::TearDown();
  }
  // Posts a k x k variance "VCE" with its names, and the estimation kind.
  static void post(int kind, const std::vector<double> &v, const std::vector<const char *> &names) {
    const int32_t k = (int32_t)names.size();
    // Set before the store, so that the matrix is filed with the posted estimates and not as a
    // user matrix.
    mat_cur_type = EST_POSTED_OBJTYPE;
    ASSERT_NE(mat_store("VCE", MAT_DENSE, v.data(), k, 0, k - 1, 0, k - 1), nullptr);
    StripeElement *s = stripe_create("colnames", EST_STRIPE_OBJTYPE, k);
    ASSERT_NE(s, nullptr);
    for (int32_t i = 0; i < k; ++i) stripe_set(s, i, nullptr, "", names[(size_t)i]);
    est_kind = kind;
  }
  // The lookup comes first because res_found_num reads the result that res_find last found.
  static double r(const char *name) {
    res_find(RES_R, name);
    return res_found_num();
  }
};

TEST_F(CorrelateCoef, TheVarianceOfTheCoefficients) {
  post(3, {4, 2, 0, 2, 9, 0, 0, 0, 1}, {"x", "z", "_cons"});
  ASSERT_EQ(run("correlate, _coef"), 0);
  // The covariance 2 over the standard deviations 2 and 3.
  EXPECT_DOUBLE_EQ(r("rho"), 2.0 / 6.0);
  EXPECT_EQ(ret_result_slots[3], 1);
  EXPECT_EQ(ret_result_slots[5], 1);
  EXPECT_EQ(res_find(RES_R, "N"), RES_ABSENT);
  ASSERT_EQ(run("correlate, _coef covariance"), 0);
  EXPECT_EQ(r("Var_1"), 4);
  EXPECT_EQ(r("cov_12"), 2);
  EXPECT_EQ(r("Var_2"), 9);
  const std::string out = rec.all();
  // The rule grows by 9 per column: 27 for three coefficients, constant included.
  EXPECT_NE(out.find("{hline 13}{c +}{hline 27}"), std::string::npos);
}

TEST_F(CorrelateCoef, RegressionVarianceIsScaledAndAConstantWithoutVarianceLeftOut) {
  post(1, {4, 2, 0, 2, 9, 0, 0, 0, 0}, {"x", "z", "_cons"});
  RegressSummary reg{};
  // The posted matrix is unscaled, so each element is multiplied by 2.5: 4 becomes 10, 2 becomes 5
  // and 9 becomes 22.5.
  reg.mse = 2.5;
  reg.hascons = 1;
  ASSERT_NE(obj_create_copy("regress", EST_POSTED_OBJTYPE, 1, -1, &reg, sizeof reg), nullptr);
  ASSERT_EQ(run("correlate, _coef covariance"), 0);
  EXPECT_EQ(r("Var_1"), 10);
  EXPECT_EQ(r("cov_12"), 5);
  EXPECT_EQ(r("Var_2"), 22.5);
  const std::string out = rec.all();
  EXPECT_NE(out.find("{hline 13}{c +}{hline 18}"), std::string::npos);  // two columns
}

TEST_F(CorrelateCoef, NoVarianceNoResults) {
  EXPECT_EQ(run("correlate, _coef"), 301);
  // A variance matrix is present this time, so the 301 comes from the estimation kind.
  post(15, {1}, {"x"});  // quantile regression
  EXPECT_EQ(run("correlate, _coef"), 301);
  post(3, {1}, {"x"});
  // Kind 3 passes the check on results, as in the first test, so it is the means option that is
  // refused, with 198.
  EXPECT_EQ(run("correlate, _coef means"), 198);
}

}  // namespace
