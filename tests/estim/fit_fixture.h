// Shared by the tests of the likelihood estimators against reference fits:
// the reference lines (model kind k values...), the whitespace-separated
// data table of a fixture, loading its columns as double variables, and
// the posted fit as b, the lower triangle of V by rows, e(ll) and e(ll_0).
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/command_data.h"
#include "engine/core/datamem.h"
#include "engine/interp/results.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"

inline std::string fixture_path(const std::string &rel) {
  const char *src = getenv("NUVRA_TEST_SRC");
  return std::string(src ? src : ".") + "/" + rel;
}

inline std::map<std::string, std::vector<double>> read_reference(const std::string &rel) {
  std::map<std::string, std::vector<double>> ref;
  std::ifstream in(fixture_path(rel));
  for (std::string line; std::getline(in, line);) {
    std::istringstream ls(line);
    std::string model, kind;
    int k = 0;
    ls >> model >> kind >> k;
    std::vector<double> v;
    for (std::string x; ls >> x;) v.push_back(std::stod(x));
    ref[model + " " + kind] = v;
  }
  return ref;
}

// Loads the table's columns under names into a dataset of as many
// observations (the fixture must be empty); the number of rows read.
inline size_t load_table(CommandData &t, const std::string &rel, const std::vector<std::string> &names) {
  std::ifstream data(fixture_path(rel));
  std::vector<std::vector<double>> rows;
  for (std::string line; std::getline(data, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    std::vector<double> r(names.size());
    for (double &x : r) ls >> x;
    rows.push_back(r);
  }
  EXPECT_EQ(t.run("set obs " + std::to_string(rows.size())), 0);
  for (size_t c = 0; c < names.size(); ++c) {
    EXPECT_EQ(t.run("generate double " + names[c] + " = ."), 0);
    for (size_t i = 0; i < rows.size(); ++i) data_putnum((int)c + 1, (int)i + 1, rows[i][c]);
  }
  return rows.size();
}

inline std::vector<double> posted_fit() {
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

// b and V to 1e-7 relative, the two log likelihoods (last) to 1e-9.
inline void expect_fit(const std::vector<double> &got, const std::vector<double> &want,
                       const std::string &what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    const double tol = i + 2 >= got.size() ? 1e-9 : 1e-7;
    EXPECT_LE(std::fabs(got[i] - want[i]), tol * std::fabs(want[i])) << what << " " << i;
  }
}
