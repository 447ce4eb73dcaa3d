// What the matrix and estimation tests share: a command-running data area
// with no results in force and the output recorded, and dense user
// matrices made through the store with their row and column names (empty
// lists: the default names r1.., c1..).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/command_data.h"
#include "engine/interp/programs.h"
#include "engine/interp/results.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/session/settings.h"
#include "tests/support/recorder.h"

inline void user_matrix(const char *name, int32_t rows, int32_t cols, const std::vector<double> &x,
                        const std::vector<std::string> &colnames = {},
                        const std::vector<std::string> &rownames = {}) {
  MatrixView v;
  ASSERT_EQ(mat_create_user(&v, name, MAT_DENSE, rows, cols), 0);
  for (int32_t k = 0; k < rows * cols; ++k) v.el[k] = x[(size_t)k];
  ASSERT_EQ(stripe_set_default(name, MAT_USER_TYPE), 0);
  for (int side = 0; side < 2; ++side) {
    const auto &names = side ? colnames : rownames;
    if (names.empty()) continue;
    StripeElement *s = stripe_reuse(name, MAT_USER_TYPE, side == 1, (int32_t)names.size());
    ASSERT_NE(s, nullptr);
    for (size_t i = 0; i < names.size(); ++i)
      ASSERT_EQ(stripe_parse_name(names[i].c_str(), &s[i], true, false), 0);
  }
}

struct EstimationData : CommandData {
  OutputRecorder rec;
  void SetUp() override {
    CommandData::SetUp();
    executing = 1;
    matsize = 200;
    est_kind = 0;
    est_tsop = 0;
    prog_results_class = RCLASS_NONE;
  }
  void TearDown() override {
    est_kind = 0;
    est_tsop = 0;
    prog_results_class = RCLASS_NONE;
    CommandData::TearDown();
  }
};
