// Box-plot summaries of the older graph engine: quartiles of known sets,
// the adjacent values inside the fences, and frequency-weighted quartiles
// against the same data with each observation repeated by its weight.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/data_fixture.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "graphics/export/gr7boxsum.h"
#include "support/command.h"
#include "support/recorder.h"

namespace {

struct Gr7BoxSum : DataArea {
  OutputRecorder rec;
  std::vector<char> buffer;
  std::string line;
  int run(const std::string &command) { return run_command_line(buffer, command); }
  // Fresh data: y holds values, w the weights (1 when none given).
  void data(const std::vector<double> &y, const std::vector<double> &w = {}) {
    ASSERT_EQ(run("drop _all"), 0);
    ASSERT_EQ(run("set obs " + std::to_string(y.size())), 0);
    ASSERT_EQ(run("generate y = ."), 0);
    ASSERT_EQ(run("generate w = 1"), 0);
    for (size_t k = 0; k < y.size(); ++k) {
      const std::string in = " in " + std::to_string(k + 1);
      ASSERT_EQ(run("replace y = " + (y[k] != y[k] ? std::string(".") : std::to_string(y[k])) + in), 0);
      if (!w.empty()) {
        ASSERT_EQ(run("replace w = " + std::to_string(w[k]) + in), 0);
      }
    }
  }
  // Parses a command tail as the older graph command does.
  void parse(const std::string &text) {
    line = text;
    cmd_reset_state_noby();
    cmd_state.varlist_mode = 1;
    cmd_state.options_mode = 0;
    cmd_state.weight_mode = 0;
    cmd_state.weight_types = WGT_AW | WGT_FW | WGT_IW;
    tok_set(line.c_str());
    ASSERT_EQ(cmd_parse(), 0) << text << rec.all();
  }
  int y() { return varname_find("y"); }
};

const double NA = std::nan("");

TEST_F(Gr7BoxSum, FiveNumbersOfKnownSets) {
  struct Case {
    std::vector<double> values;
    int rc;
    Gr7FiveNum five;
  };
  const Case cases[] = {
      {{4, 1, 3, 2}, 0, {{1, 1.5, 2.5, 3.5, 4}}},
      {{1, 2, 3, 4, 5}, 0, {{1, 2, 3, 4, 5}}},
      {{100, 1, 2, 3, 4}, 0, {{1, 2, 3, 4, 4}}},     // fences -1 and 7
      {{-50, 1, 2, 3, 4, 7}, 0, {{1, 1, 2.5, 4, 7}}},  // fences -3.5 and 8.5
      {{1, NA, 2}, 0, {{1, 1, 1.5, 2, 2}}},          // missing values left out
      {{5}, 1, {}},
      {{NA, NA}, 1, {}},
  };
  for (const Case &c : cases) {
    data(c.values);
    parse("y");
    Gr7FiveNum five{};
    ASSERT_EQ(gr7_obs_five_num(y(), 1, (int32_t)c.values.size(), &five), c.rc) << c.values.size();
    if (c.rc) continue;
    for (int k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(five.v[k], c.five.v[k]) << "value " << k;
  }
}

TEST_F(Gr7BoxSum, FrequencyWeightsMatchRepeatedObservations) {
  struct Case {
    std::vector<double> values, weights;
  };
  const Case cases[] = {
      {{1, 2, 3, 4}, {1, 1, 1, 1}},
      {{1, 2, 3, 10, 40}, {3, 0, 2, 1, 1}},  // a weight of 0 does not count
      {{2, 9, 3, 8, 1}, {4, 4, 4, 4, 4}},
  };
  for (const Case &c : cases) {
    std::vector<double> repeated;
    for (size_t k = 0; k < c.values.size(); ++k)
      for (int r = 0; r < (int)c.weights[k]; ++r) repeated.push_back(c.values[k]);
    data(repeated);
    parse("y");
    Gr7FiveNum plain{};
    ASSERT_EQ(gr7_obs_five_num(y(), 1, (int32_t)repeated.size(), &plain), 0);
    data(c.values, c.weights);
    parse("y [fw=w]");
    Gr7FiveNum weighted{};
    ASSERT_EQ(gr7_obs_five_num(y(), 1, (int32_t)c.values.size(), &weighted), 0);
    for (int k = 0; k < 5; ++k)
      EXPECT_DOUBLE_EQ(weighted.v[k], plain.v[k]) << "case of " << c.values.size() << ", value " << k;
  }
}

// Where a running weight total equals a target exactly, the quartile is the
// mean of the two values weighted by their weights.
TEST_F(Gr7BoxSum, ExactRunningTotalsTakeTheWeightedMean) {
  struct Case {
    std::vector<double> values, weights;
    Gr7FiveNum five;
  };
  const Case cases[] = {
      {{1, 2, 3, 4}, {2, 1, 1, 4}, {{1, 4.0 / 3, 3.8, 4, 4}}},
      {{5, 6, 7}, {1, 5, 2}, {{6, 6, 6, 44.0 / 7, 6}}},  // 5 and 7 outside the fences
  };
  for (const Case &c : cases) {
    data(c.values, c.weights);
    parse("y [fw=w]");
    Gr7FiveNum five{};
    ASSERT_EQ(gr7_obs_five_num(y(), 1, (int32_t)c.values.size(), &five), 0);
    for (int k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(five.v[k], c.five.v[k]) << "value " << k;
  }
}

TEST_F(Gr7BoxSum, NoPositiveWeightCannotBeSummarised) {
  data({1, 2, 3}, {0, 0, 0});
  parse("y [aw=w]");
  double q[3];
  EXPECT_EQ(gr7_obs_quartiles(y(), 1, 3, q), 1);
}

}  // namespace
