// The robust, cluster, HC2 and HC3 variances of _regress under each weight
// type, the exactly identified two-stage fit and the sandwich of _huber, on
// a 12-observation fixture with 4 clusters, against references computed in
// exact rational arithmetic (tools/regress_robust_exact.py).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "matrix/matrix_fixture.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/objstore.h"
#include "engine/estim/regsummary.h"
#include "engine/interp/results.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/session/settings.h"
#include "tests/support/recorder.h"
#include "w/console.h"

namespace {

// Paths are taken relative to NUVRA_TEST_SRC, or to the current directory when that variable is
// unset.
std::string src_path(const std::string &rel) {
  const char *src = getenv("NUVRA_TEST_SRC");
  return std::string(src ? src : ".") + "/" + rel;
}

// Reference variances are held by key, the kind followed by the weight type, such as "hc2 fw"; the
// two-stage coefficients have the bare key "iv". SetUp reads them and builds the dataset anew for
// each test, so a test may add variables freely.
struct RegressRobust : EstimationData {
  std::map<std::string, std::vector<double>> ref;
  void SetUp() override {
    EstimationData::SetUp();
    std::ifstream in(src_path("tests/estim/robust_ref.txt"));
    for (std::string line; std::getline(in, line);) {
      std::istringstream ls(line);
      std::string kind, wtype;
      ls >> kind;
      // An "iv" line has no weight type, so reading one there would swallow its first number.
      if (kind != "iv") ls >> wtype;
      std::vector<double> v;
      for (std::string x; ls >> x;) v.push_back(std::stod(x));
      ref[kind + (wtype.empty() ? "" : " " + wtype)] = v;
    }
    std::ifstream data(src_path("tests/estim/robust_data.txt"));
    std::vector<std::vector<double>> rows;
    for (std::string line; std::getline(data, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream ls(line);
      std::vector<double> r(6);
      for (double &x : r) ls >> x;
      rows.push_back(r);
    }
    // The loops below index twelve rows unconditionally. A data file that could not be opened
    // yields no rows and stops the setup here.
    ASSERT_EQ(rows.size(), 12u);
    ASSERT_EQ(run("set obs 12"), 0);
    const char *names[] = {"y", "x1", "x2", "z", "w", "g"};
    for (int c = 0; c < 6; ++c) {
      ASSERT_EQ(run(std::string("generate double ") + names[c] + " = ."), 0);
      // Variables and observations are numbered from 1 in order of creation, so y is variable 1
      // and g is variable 6; the names must stay in the column order of the data file.
      for (int i = 0; i < 12; ++i) data_putnum(c + 1, i + 1, rows[(size_t)i][(size_t)c]);
    }
    // A string copy of the cluster variable with the same groups: g = 3 gives "c".
    ASSERT_EQ(run("generate str1 gs = substr(\"abcd\", g, 1)"), 0);
  }
  // The posted variance, lower triangle by rows.
  static std::vector<double> posted_V(bool scaled) {
    // The object type must be set before mat_open, which looks the name up under it. Without a
    // posted VCE the result is empty, and the size check in expect_close then fails. A 3 x 3
    // matrix gives six values: (0,0), (1,0), (1,1), (2,0), (2,1), (2,2).
    MatrixView v;
    mat_cur_type = EST_POSTED_OBJTYPE;
    mat_open("VCE", &v);
    std::vector<double> out;
    if (!v.hdr) return out;
    for (int32_t i = 0; i < v.rows; ++i)
      for (int32_t j = 0; j <= i; ++j) out.push_back(mat_el(&v, i, j));
    (void)scaled;
    return out;
  }
  // The tolerance is relative to each reference value, so a reference of 0 demands an exact 0.
  void expect_close(const std::vector<double> &got, const std::vector<double> &want,
                    const std::string &what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_LE(std::fabs(got[i] - want[i]), 1e-10 * std::fabs(want[i])) << what << " " << i;
  }
};

TEST_F(RegressRobust, SandwichesUnderEveryWeight) {
  const struct {
    const char *wtype, *weight;
  } weights[] = {{"none", ""}, {"aw", " [aw=w]"}, {"fw", " [fw=w]"}, {"pw", " [pw=w]"}};
  // The kind selects the reference and the option is what the command is given. Both cluster rows
  // share one reference, so a numeric and a string cluster variable must lead to the same
  // variance.
  const struct {
    const char *kind, *option, *vcetype;
  } kinds[] = {{"robust", "robust", "Robust"},
               {"cluster", "cluster(g)", "Robust"},
               {"cluster", "cluster(gs)", "Robust"},
               {"hc2", "hc2", "Robust HC2"},
               {"hc3", "hc3", "Robust HC3"}};
  for (const auto &w : weights)
    for (const auto &k : kinds) {
      const std::string cmd = std::string("_regress y x1 x2") + w.weight + ", " + k.option;
      ASSERT_EQ(run(cmd), 0) << cmd << rec.all();
      EXPECT_EQ(est_kind, 20) << cmd;
      // A key that the reference file lacks makes operator[] insert an empty vector, which fails
      // on size rather than passing unnoticed.
      expect_close(posted_V(false), ref[std::string(k.kind) + " " + w.wtype], cmd);
      char buf[64];
      EXPECT_STREQ(eret_getstr("vcetype", buf, sizeof buf), k.vcetype) << cmd;
      if (!strcmp(k.kind, "cluster")) {
        EXPECT_EQ(eret_getnum("N_clust"), 4) << cmd;
        EXPECT_EQ(eret_getnum("df_r"), 3) << cmd;
        // In "cluster(g" the variable name starts at index 8, so index 9 is 's' for gs and the
        // closing parenthesis for g.
        EXPECT_STREQ(eret_getstr("clustvar", buf, sizeof buf), k.option[9] == 's' ? "gs" : "g");
      } else {
        // Three coefficients are taken from the number of observations, giving 9. Frequency
        // weights count as repeated observations, 23 in total, giving 20. With clusters the value
        // is instead the 4 clusters less one.
        EXPECT_EQ(eret_getnum("df_r"), (!strcmp(w.wtype, "fw") ? 23 : 12) - 3) << cmd;
      }
    }
}

TEST_F(RegressRobust, ExactlyIdentifiedTwoStageFit) {
  ASSERT_EQ(run("_regress y x1 (z)"), 0) << rec.all();
  MatrixView b;
  mat_cur_type = EST_POSTED_OBJTYPE;
  mat_open("_b", &b);
  ASSERT_NE(b.hdr, nullptr);
  // The reference holds the slope and then the constant, in the column order of the posted _b.
  const std::vector<double> &want = ref["iv"];
  ASSERT_EQ(b.cols, 2);
  for (int j = 0; j < 2; ++j)
    EXPECT_LE(std::fabs(mat_el(&b, 0, j) - want[(size_t)j]), 1e-12 * std::fabs(want[(size_t)j]));
  char buf[16];
  EXPECT_STREQ(eret_getstr("model", buf, sizeof buf), "iv");
  EXPECT_TRUE(is_missing(eret_getnum("ll")));
}

TEST_F(RegressRobust, HuberSandwichAfterRegression) {
  ASSERT_EQ(run("_regress y x1 x2"), 0);
  // The residual is built from _b while the regression's results are still in force; _huber then
  // takes it as the score, with a constant 1 as its second variable.
  ASSERT_EQ(run("generate double u = y - (_b[x1]*x1 + _b[x2]*x2 + _b[_cons])"), 0);
  ASSERT_EQ(run("generate byte h = 1"), 0);
  ASSERT_EQ(run("_huber u h"), 0) << rec.all();
  EXPECT_EQ(est_kind, 12);
  expect_close(posted_V(false), ref["huber none"], "_huber u h");
  const auto *reg = static_cast<const RegressSummary *>(obj_lookup("regress", EST_POSTED_OBJTYPE));
  ASSERT_NE(reg, nullptr);
  // Standard errors come from mse times the diagonal of VCE, as in the NIST test's fit. A sandwich
  // already has its final scale, so mse has to be 1 for that product to leave it unchanged.
  EXPECT_EQ(reg->mse, 1.0);
}

// A Break during the pass ends _huber with 1 and leaves the results of the
// regression in force as they were.
TEST_F(RegressRobust, HuberInterruptedLeavesTheResults) {
  ASSERT_EQ(run("_regress y x1 x2"), 0);
  ASSERT_EQ(run("generate double u = y - (_b[x1]*x1 + _b[x2]*x2 + _b[_cons])"), 0);
  ASSERT_EQ(run("generate byte h = 1"), 0);
  const std::vector<double> before = posted_V(false);
  // The flag is raised after the preparing commands, so that it meets _huber and not them, and is
  // lowered before any check so that later commands run normally.
  break_pending = 1;
  const int rc = run("_huber u h");
  break_pending = 0;
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(est_kind, 1);
  // The comparison is exact: even a variance recomputed to within rounding would count as a
  // change.
  EXPECT_EQ(posted_V(false), before);
  char buf[16];
  EXPECT_STREQ(eret_getstr("cmd", buf, sizeof buf), "regress");
}

}  // namespace
