// _ologit and _oprobit on a 40-observation fixture with the category
// values 1, 3, 5, 8 against fits computed independently
// (tools/ordered_reference.py: Newton-Raphson on the likelihood with a
// chain-rule Hessian, the observed-information variance and the sandwiches
// from each observation's or cluster's gradient): coefficients, cut points
// and variances to 1e-7 relative, the log likelihoods to 1e-9.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/command_data.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/interp/results.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/session/settings.h"
#include "tests/support/recorder.h"

namespace {

std::string src_path(const std::string &rel) {
  const char *src = getenv("NUVRA_TEST_SRC");
  return std::string(src ? src : ".") + "/" + rel;
}

struct OrderedFit : CommandData {
  OutputRecorder rec;
  std::map<std::string, std::vector<double>> ref;
  void SetUp() override {
    CommandData::SetUp();
    executing = 1;
    matsize = 200;
    est_kind = 0;
    std::ifstream in(src_path("tests/estim/ordered_reference.txt"));
    for (std::string line; std::getline(in, line);) {
      std::istringstream ls(line);
      std::string model, kind;
      int k = 0;
      ls >> model >> kind >> k;
      std::vector<double> v;
      for (std::string x; ls >> x;) v.push_back(std::stod(x));
      ref[model + " " + kind] = v;
    }
    std::ifstream data(src_path("tests/estim/ordered_data.txt"));
    std::vector<std::vector<double>> rows;
    for (std::string line; std::getline(data, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream ls(line);
      std::vector<double> r(5);
      for (double &x : r) ls >> x;
      rows.push_back(r);
    }
    ASSERT_EQ(rows.size(), 40u);
    ASSERT_EQ(run("set obs 40"), 0);
    const char *names[] = {"y", "x1", "x2", "fw", "g"};
    for (int c = 0; c < 5; ++c) {
      ASSERT_EQ(run(std::string("generate double ") + names[c] + " = ."), 0);
      for (int i = 0; i < 40; ++i) data_putnum(c + 1, i + 1, rows[(size_t)i][(size_t)c]);
    }
  }
  void TearDown() override {
    est_kind = 0;
    CommandData::TearDown();
  }
  static std::vector<double> posted() {
    std::vector<double> out;
    MatrixView b, v;
    mat_cur_type = EST_POSTED_OBJTYPE;
    mat_open("_b", &b);
    mat_cur_type = EST_POSTED_OBJTYPE;
    mat_open("VCE", &v);
    if (!b.hdr || !v.hdr) return out;
    for (int32_t j = 0; j < b.cols; ++j) out.push_back(mat_el(&b, 0, j));
    for (int32_t i = 0; i < v.rows; ++i)
      for (int32_t j = 0; j <= i; ++j) out.push_back(mat_el(&v, i, j));
    out.push_back(eret_getnum("ll"));
    out.push_back(eret_getnum("ll_0"));
    return out;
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
      const std::vector<double> got = posted();
      const std::vector<double> &want = ref[std::string(model) + " " + c.kind];
      ASSERT_EQ(got.size(), want.size()) << cmd;
      for (size_t i = 0; i < got.size(); ++i) {
        const double tol = i + 2 >= got.size() ? 1e-9 : 1e-7;
        EXPECT_LE(std::fabs(got[i] - want[i]), tol * std::fabs(want[i])) << cmd << " " << i;
      }
      EXPECT_EQ(est_kind, std::string(model) == "logit" ? 14 : 13);
      EXPECT_EQ(eret_getnum("k_cat"), 4);
      EXPECT_EQ(eret_getnum("df_m"), 2);
      char buf[64];
      EXPECT_STREQ(eret_getstr("chi2type", buf, sizeof buf), c.kind[0] == 'r' || c.kind[0] == 'c' ? "Wald" : "LR");
    }
}

}  // namespace
