// _ologit and _oprobit on a 40-observation fixture with the category
// values 1, 3, 5, 8 against fits computed independently
// (tools/ordered_reference.py: Newton-Raphson on the likelihood with a
// chain-rule Hessian, the observed-information variance and the sandwiches
// from each observation's or cluster's gradient): coefficients, cut points
// and variances to 1e-7 relative, the log likelihoods to 1e-9.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/interp/results.h"
#include "engine/matrix/estimation.h"
#include "engine/session/settings.h"
#include "tests/estim/fit_fixture.h"
#include "tests/support/recorder.h"

namespace {

struct OrderedFit : CommandData {
  OutputRecorder rec;
  std::map<std::string, std::vector<double>> ref;
  void SetUp() override {
    CommandData::SetUp();
    executing = 1;
    matsize = 200;
    est_kind = 0;
    ref = read_reference("tests/estim/ordered_reference.txt");
    ASSERT_EQ(load_table(*this, "tests/estim/ordered_data.txt", {"y", "x1", "x2", "fw", "g"}), 40u);
  }
  void TearDown() override {
    est_kind = 0;
    CommandData::TearDown();
  }
};

TEST_F(OrderedFit, ParametersVariancesAndLikelihoodsAgreeWithTheReference) {
  const struct {
    const char *kind, *tail;
  } cases[] = {{"none", ""}, {"fw", " [fw=fw]"}, {"robust", ", robust"}, {"cluster", ", cluster(g)"}};
  for (const char *model : {"logit", "probit"})
    for (const auto &c : cases) {
      std::string cmd = std::string("_o") + model + " y x1 x2" + c.tail;
      cmd += strchr(c.tail, ',') ? " tolerance(1e-10)" : ", tolerance(1e-10)";
      ASSERT_EQ(run(cmd), 0) << cmd << rec.all();
      const std::vector<double> got = posted_fit();
      const std::vector<double> &want = ref[std::string(model) + " " + c.kind];
      expect_fit(got, want, cmd);
      EXPECT_EQ(est_kind, std::string(model) == "logit" ? 14 : 13);
      EXPECT_EQ(eret_getnum("k_cat"), 4);
      EXPECT_EQ(eret_getnum("df_m"), 2);
      char buf[64];
      EXPECT_STREQ(eret_getstr("chi2type", buf, sizeof buf), c.kind[0] == 'r' || c.kind[0] == 'c' ? "Wald" : "LR");
    }
}

}  // namespace
