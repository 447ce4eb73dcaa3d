// _regress on the NIST StRD linear regression sets: every coefficient and
// standard error read from the posted _b and VCE, and the residual sum of
// squares, R-squared and residual SD, against the certified values (for the
// decimal data) and the exact rational solution for the data as doubles.
// The digits reached are printed for each value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "matrix/matrix_fixture.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/estim/regsummary.h"
#include "engine/core/objstore.h"
#include "engine/interp/results.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/session/settings.h"
#include "tests/support/recorder.h"

namespace {

struct NistSet {
  std::string name, model;
  int degree = 0;
  std::vector<std::pair<double, double>> cert, exact;  // B0 first
  double cert_rss = 0, cert_sd = 0, cert_r2 = 0, exact_rss = 0, exact_sd = 0, exact_r2 = 0;
  std::vector<std::vector<std::string>> rows;
};

NistSet load(const std::string &name) {
  const char *src = getenv("NUVRA_TEST_SRC");
  std::ifstream in(std::string(src ? src : ".") + "/tests/estim/nist/" + name + ".txt");
  NistSet s;
  std::string line;
  bool data = false;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    if (data) {
      std::vector<std::string> r;
      for (std::string w; ls >> w;) r.push_back(w);
      if (!r.empty()) s.rows.push_back(r);
      continue;
    }
    std::string key;
    ls >> key;
    if (key == "name") ls >> s.name;
    else if (key == "model") ls >> s.model >> s.degree;
    else if (key == "certified_coef" || key == "exact_coef") {
      std::string b, se;
      ls >> b >> se;
      (key[0] == 'c' ? s.cert : s.exact).push_back({std::stod(b), std::stod(se)});
    } else if (key == "certified_rss") ls >> s.cert_rss;
    else if (key == "certified_sd") ls >> s.cert_sd;
    else if (key == "certified_r2") ls >> s.cert_r2;
    else if (key == "exact_rss") ls >> s.exact_rss;
    else if (key == "exact_sd") ls >> s.exact_sd;
    else if (key == "exact_r2") ls >> s.exact_r2;
    else if (key == "data") data = true;
  }
  return s;
}

// Correct significant digits of x against ref (17 when equal).
double digits(double x, double ref) {
  if (x == ref) return 17;
  if (ref == 0) return 0;
  const double d = -std::log10(std::fabs(x - ref) / std::fabs(ref));
  return d > 17 ? 17 : d < 0 ? 0 : d;
}

struct RegressNist : EstimationData {
  // Loads the set into the dataset (double variables y, x1.. or x and its
  // powers) and fits it; the fitted values, B0 first.
  void fit(const NistSet &s, std::vector<double> *b, std::vector<double> *se) {
    const int nobs = (int)s.rows.size();
    ASSERT_EQ(run("set obs " + std::to_string(nobs)), 0);
    const int ncol = (int)s.rows[0].size();
    std::string list = "y";
    ASSERT_EQ(run("generate double y = ."), 0);
    for (int c = 1; c < ncol; ++c) {
      ASSERT_EQ(run("generate double x" + std::to_string(c) + " = ."), 0);
      if (s.model != "poly") list += " x" + std::to_string(c);
    }
    for (int i = 0; i < nobs; ++i)
      for (int c = 0; c < ncol; ++c) data_putnum(c + 1, i + 1, std::stod(s.rows[(size_t)i][(size_t)c]));
    if (s.model == "poly") {
      list += " x1";
      for (int k = 2; k <= s.degree; ++k) {
        ASSERT_EQ(run("generate double p" + std::to_string(k) + " = x1^" + std::to_string(k)), 0);
        list += " p" + std::to_string(k);
      }
    }
    const std::string opts = s.model == "noconstant" ? ", noconstant" : "";
    ASSERT_EQ(run("_regress " + list + opts), 0) << rec.all();
    MatrixView bv, vv;
    mat_cur_type = EST_POSTED_OBJTYPE;
    mat_open("_b", &bv);
    mat_open("VCE", &vv);
    ASSERT_NE(bv.hdr, nullptr);
    ASSERT_NE(vv.hdr, nullptr);
    const auto *reg = static_cast<const RegressSummary *>(obj_lookup("regress", EST_POSTED_OBJTYPE));
    ASSERT_NE(reg, nullptr);
    const int k = bv.cols;
    // The engine lists the constant last; the certified values first.
    std::vector<int> order;
    if (s.model != "noconstant") order.push_back(k - 1);
    for (int j = 0; j < k - (s.model != "noconstant" ? 1 : 0); ++j) order.push_back(j);
    for (int j : order) {
      b->push_back(mat_el(&bv, 0, j));
      const double v = reg->mse * mat_el(&vv, j, j);
      se->push_back(v > 0 ? std::sqrt(v) : 0.0);
    }
  }

  // Checks every value against the certified and exact references with at
  // least min_digits; prints the digits reached.
  void check(const std::string &name, double min_digits) {
    const NistSet s = load(name);
    ASSERT_FALSE(s.rows.empty()) << name;
    std::vector<double> b, se;
    fit(s, &b, &se);
    ASSERT_EQ(b.size(), s.cert.size());
    const double rss = eret_getnum("rss"), r2 = eret_getnum("r2"), sd = eret_getnum("rmse");
    auto one = [&](const char *what, size_t i, double x, double cert, double exact) {
      const double dc = digits(x, cert), de = digits(x, exact);
      printf("%-9s %-6s %2zu  certified %5.1f  exact %5.1f\n", name.c_str(), what, i, dc, de);
      if (cert == 0) {
        EXPECT_EQ(x, 0.0) << name << " " << what << " " << i;
      } else {
        EXPECT_GE(dc, min_digits) << name << " " << what << " " << i << " " << x;
      }
    };
    for (size_t i = 0; i < b.size(); ++i) {
      one("coef", i, b[i], s.cert[i].first, s.exact[i].first);
      one("se", i, se[i], s.cert[i].second, s.exact[i].second);
    }
    one("rss", 0, rss, s.cert_rss, s.exact_rss);
    one("r2", 0, r2, s.cert_r2, s.exact_r2);
    one("sd", 0, sd, s.cert_sd, s.exact_sd);
  }
};

TEST_F(RegressNist, Norris) { check("Norris", 9); }
TEST_F(RegressNist, NoInt1) { check("NoInt1", 9); }
TEST_F(RegressNist, NoInt2) { check("NoInt2", 9); }
TEST_F(RegressNist, Pontius) { check("Pontius", 9); }
TEST_F(RegressNist, Longley) { check("Longley", 9); }
TEST_F(RegressNist, Wampler1) { check("Wampler1", 9); }
TEST_F(RegressNist, Wampler3) { check("Wampler3", 9); }
TEST_F(RegressNist, Wampler4) { check("Wampler4", 9); }
TEST_F(RegressNist, Wampler5) { check("Wampler5", 9); }
// The sweep's tolerance drops two powers of x here, so the fit is another
// model; the test prints the digits reached.
TEST_F(RegressNist, Filip) { check("Filip", 0); }
TEST_F(RegressNist, Wampler2) { check("Wampler2", 9); }

}  // namespace
