// summarize under by, as the by prefix drives it: the first group parses,
// later groups keep that parse and read the options again, and each group
// prints its own table and leaves its own results.
#include <gtest/gtest.h>

#include <string>

#include "core/data_fixture.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/startup.h"
#include "engine/tables/summarize.h"
#include "support/recorder.h"

namespace {

struct SummarizeBy : DataArea {
  std::string line;
  void SetUp() override {
    DataArea::SetUp();
    ASSERT_FALSE(achar_init(nullptr));
    ASSERT_EQ(add(TYPE_DOUBLE, "x"), 0);
    ASSERT_EQ(data_growobs(6), 0);
    dataset.N = 6;
    for (int i = 1; i <= 6; ++i) data_putnum(1, i, i);
  }
  void TearDown() override {
    cmd_reset_state_noby();
    achar_free();
    DataArea::TearDown();
  }
  // The command in group pass (1 first, 2 later) over observations first..last.
  int group(int pass, int first, int last, const char *tail) {
    cmd_reset_state();
    cmd_state.by_pass = pass;
    obs_range.first = obs_range.group_first = first;
    obs_range.last = obs_range.group_last = last;
    line = tail;
    tok_set(line.c_str());
    return summarize_cmd();
  }
  static int count(const std::string &text, const std::string &what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }
};

TEST_F(SummarizeBy, EachGroupHasItsTableAndResults) {
  const struct {
    const char *tail;
    const char *title;  // a line of the group's table
    int mean_slot;      // 3 the mean, 10 the median of detail
  } cases[] = {{"x", "Variable {c |}", 3}, {"x, detail", "Percentiles", 10}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.tail);
    OutputRecorder rec;
    ASSERT_EQ(group(1, 1, 3, c.tail), 0);
    EXPECT_EQ(ret_result_slots[1], 3);
    EXPECT_EQ(ret_result_slots[c.mean_slot], 2);
    ASSERT_EQ(group(2, 4, 6, c.tail), 0);
    EXPECT_EQ(ret_result_slots[1], 3);
    EXPECT_EQ(ret_result_slots[c.mean_slot], 5);
    EXPECT_EQ(count(rec.all(), c.title), 2);
  }
}

TEST_F(SummarizeBy, MeanonlyHoldsInLaterGroups) {
  OutputRecorder rec;
  ASSERT_EQ(group(1, 1, 2, "x, meanonly"), 0);
  ASSERT_EQ(group(2, 3, 6, "x, meanonly"), 0);
  EXPECT_EQ(ret_result_slots[1], 4);
  EXPECT_EQ(ret_result_slots[3], 4.5);
  EXPECT_EQ(rec.all(), "");
}

}  // namespace
