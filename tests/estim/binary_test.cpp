// _logit and _probit on a 40-observation fixture against fits computed
// independently (tools/binary_reference.py: Newton-Raphson to a 1e-15 step,
// the observed-information variance, the sandwich with N/(N - 1) and the
// cluster sandwich with G/(G - 1)): coefficients and variances to 1e-7
// relative, the log likelihoods to 1e-9, unweighted, fweighted, pweighted,
// robust and clustered.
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

struct BinaryFit : CommandData {
  OutputRecorder rec;
  std::map<std::string, std::vector<double>> ref;
  void SetUp() override {
    CommandData::SetUp();
    executing = 1;
    matsize = 200;
    est_kind = 0;
    ref = read_reference("tests/estim/binary_reference.txt");
    ASSERT_EQ(load_table(*this, "tests/estim/binary_data.txt", {"y", "x1", "x2", "fw", "pw", "g"}), 40u);
  }
  void TearDown() override {
    est_kind = 0;
    CommandData::TearDown();
  }
};

TEST_F(BinaryFit, CoefficientsVariancesAndLikelihoodsAgreeWithTheReference) {
  const struct {
    const char *kind, *tail;
  } cases[] = {{"none", ""},
               {"fw", " [fw=fw]"},
               {"pw", " [pw=pw]"},
               {"robust", ", robust"},
               {"cluster", ", cluster(g)"},
               {"fwrobust", " [fw=fw], robust"}};
  for (const char *model : {"logit", "probit"})
    for (const auto &c : cases) {
      std::string cmd = std::string("_") + model + " y x1 x2" + c.tail;
      cmd += strchr(c.tail, ',') ? " tolerance(1e-10)" : ", tolerance(1e-10)";
      ASSERT_EQ(run(cmd), 0) << cmd << rec.all();
      const std::vector<double> got = posted_fit();
      const std::vector<double> &want = ref[std::string(model) + " " + c.kind];
      expect_fit(got, want, cmd);
      EXPECT_EQ(est_kind, std::string(model) == "logit" ? 4 : 3);
      const bool pseudo = c.kind != std::string("none") && c.kind != std::string("fw");
      char buf[64];
      EXPECT_STREQ(eret_getstr("crittype", buf, sizeof buf),
                   pseudo ? "log pseudolikelihood" : "log likelihood")
          << cmd;
      EXPECT_STREQ(eret_getstr("chi2type", buf, sizeof buf), pseudo ? "Wald" : "LR") << cmd;
      EXPECT_EQ(eret_getnum("N"), c.kind[0] == 'f' ? 79 : 40) << cmd;
      if (c.kind == std::string("cluster")) {
        EXPECT_EQ(eret_getnum("N_clust"), 8) << cmd;
      }
    }
}

}  // namespace
