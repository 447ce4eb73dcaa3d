// Accuracy of the cross-product accumulation: the fixture xprod_fixture.csv
// (two variables near 1e8, two small ones, integer frequency and analytic
// weights) against the exact rational references of xprod_reference.py.
// Raw and centred sums, covariances and correlations, unweighted and with
// each weight, and correlate's own r() results.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/command_data.h"
#include "estim/parse_tail.h"
#include "engine/core/cells.h"
#include "engine/core/variables.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matstore.h"
#include "engine/multivar/xprod.h"
#include "engine/session/settings.h"
#include "tests/support/recorder.h"

namespace {

// Without the environment variable the path is relative to the current directory, which must then
// be the root of the source tree.
std::string src_path(const char *name) {
  const char *root = std::getenv("NUVRA_TEST_SRC");
  return std::string(root ? root : ".") + "/tests/estim/" + name;
}

using Key = std::tuple<std::string, std::string, int, int>;

// Each line holds weight, kind, i, j and value. A file that cannot be opened gives an empty map
// and a repeated key keeps only its last value; the count checked in SetUp shows both.
std::map<Key, double> reference() {
  std::map<Key, double> ref;
  std::ifstream in(src_path("xprod_reference.txt"));
  std::string w, kind;
  int i, j;
  std::string value;
  while (in >> w >> kind >> i >> j >> value) ref[{w, kind, i, j}] = std::strtod(value.c_str(), nullptr);
  return ref;
}

// Loads the fixture into variables and the references into a map; a test then computes into work
// and compares its cells through expect_near. In work, index 0 belongs to the plain sums and 1 to
// 4 to the variables a to d. Rows are matsize apart, so matsize must keep its value between the
// computation and the reading by el.
struct Accuracy : CommandData {
  OutputRecorder rec;
  std::vector<char> parse_line;
  double *work = nullptr;
  std::map<Key, double> ref;
  void SetUp() override {
    CommandData::SetUp();
    matsize = 40;
    ref = reference();
    ASSERT_EQ(ref.size(), 219u);
    std::ifstream in(src_path("xprod_fixture.csv"));
    std::string line;
    // The first line holds the column names and is dropped.
    std::getline(in, line);
    std::vector<std::vector<double>> rows;
    while (std::getline(in, line)) {
      std::vector<double> r;
      std::stringstream ss(line);
      std::string cell;
      while (std::getline(ss, cell, ',')) r.push_back(std::strtod(cell.c_str(), nullptr));
      rows.push_back(r);
    }
    ASSERT_EQ(rows.size(), 30u);
    ASSERT_EQ(run("set obs 30"), 0);
    const char *names[] = {"a", "b", "c", "d", "fw", "aw"};
    for (int v = 0; v < 6; ++v) {
      // Doubles are needed: near 1e8 a float can only step by 8, which would change the data
      // before any sum is formed. The variables are created in the column order of the file, so
      // column v is variable v + 1.
      ASSERT_EQ(run(std::string("generate double ") + names[v] + " = 0"), 0);
      for (int32_t i = 1; i <= 30; ++i) data_putnum(v + 1, i, rows[(size_t)i - 1][(size_t)v]);
    }
    work = mat_work_alloc();
    ASSERT_NE(work, nullptr);
  }
  void TearDown() override {
    mat_work_free(work);
    CommandData::TearDown();
  }
  int parse(const std::string &tail) { return parse_tail(parse_line, tail); }

  double el(int i, int j) const { return work[(size_t)i * (size_t)matsize + (size_t)j]; }
  void expect_near(const std::string &w, const std::string &kind, int i, int j, double got) {
    // A key absent from the references makes at() throw, so a misspelt kind cannot pass unnoticed.
    const double want = ref.at({w, kind, i, j});
    // The bound is relative: a reference of 2 allows an error of 2e-12, and a reference of 0
    // demands an exact 0. A NaN fails too, as it compares false.
    EXPECT_LE(std::fabs(got - want), 1e-12 * std::fabs(want))
        << w << " " << kind << " " << i << " " << j << ": " << got << " against " << want;
  }
};

// The first text is the weight's key in the references, the second the command tail to parse.
const char *const tails[][2] = {{"none", "a b c d"}, {"fw", "a b c d [fw=fw]"},
                                {"aw", "a b c d [aw=aw]"}};

TEST_F(Accuracy, RawAndCentredSumsAgreeWithExactArithmetic) {
  for (const auto &t : tails) {
    for (bool deviations : {false, true}) {
      ASSERT_EQ(parse(t[1]), 0);
      ASSERT_EQ(corr_compute(false, work, false, false, false, &deviations, 0), 0) << t[1];
      // Row and column 0 are compared with the raw sums even when deviations are asked for;
      // centring changes only the cells with both indices from 1. The full square is read, so both
      // triangles must be filled.
      for (int i = 0; i <= 4; ++i) {
        expect_near(t[0], "raw", i, 0, el(i, 0));
        expect_near(t[0], "raw", 0, i, el(0, i));
        for (int j = 1; j <= 4; ++j)
          if (i > 0) expect_near(t[0], deviations ? "dev" : "raw", i, j, el(i, j));
      }
      // Every pass parses its own tail, so what the last parse created is dropped before the next
      // one.
      cmd_drop_unkept_vars();
    }
  }
}

TEST_F(Accuracy, CovariancesAndCorrelationsAgreeWithExactArithmetic) {
  for (const auto &t : tails) {
    for (bool covariance : {true, false}) {
      ASSERT_EQ(parse(t[1]), 0);
      ASSERT_EQ(corr_matrix_make(work, false, false, true, covariance, false), 0) << t[1];
      // The diagonal of a correlation matrix must be exactly 1, not merely within the tolerance.
      for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
          if (covariance) expect_near(t[0], "cov", i, j, el(i, j));
          else if (i != j) expect_near(t[0], "corr", i, j, el(i, j));
          else EXPECT_EQ(el(i, j), 1);
      cmd_drop_unkept_vars();
    }
  }
}

TEST_F(Accuracy, CorrelateReturnsTheExactResults) {
  const char *pairs[][3] = {{"none", "", "1 2"}, {"fw", " [fw=fw]", "1 2"},
                            {"aw", " [aw=aw]", "1 2"}, {"none", "", "3 4"}};
  for (const auto &p : pairs) {
    // The indices come from the digits of the text: "3 4" gives 3 and 4, hence the variables c and
    // d. The names in r() count positions in the command, so Var_1 is then compared with the
    // reference for 3, 3.
    const int i = p[2][0] - '0', j = p[2][2] - '0';
    const char *vi = i == 1 ? "a" : "c", *vj = j == 2 ? "b" : "d";
    const std::string vars = std::string(vi) + " " + vj + p[1];
    ASSERT_EQ(run("correlate " + vars + ", covariance"), 0) << vars;
    res_find(RES_R, "Var_1");
    expect_near(p[0], "cov", i, i, res_found_num());
    res_find(RES_R, "cov_12");
    expect_near(p[0], "cov", j, i, res_found_num());
    res_find(RES_R, "Var_2");
    expect_near(p[0], "cov", j, j, res_found_num());
    ASSERT_EQ(run("correlate " + vars), 0) << vars;
    // rho is read after a second run, the one without the covariance option.
    res_find(RES_R, "rho");
    expect_near(p[0], "corr", j, i, res_found_num());
  }
}

}  // namespace
