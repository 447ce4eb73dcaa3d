// A Break part way through the text readers that keep what they read:
// infile in free format, infile with a dictionary, and infix.  Each answers
// r(1) and keeps the observations read before the Break, as many as its
// note says, each with the file's values; the observation being read when
// the Break came goes, in free format as well (only the end of the file
// keeps a part of one), and no end-of-file note is printed.  The Break
// comes at the n-th poll, one poll every counted step.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"
#include "engine/session/settings.h"
#include "tests/interp/programs_fixture.h"
#include "w/console.h"
#include "w/pump.h"

namespace {

constexpr int LINES = 3000;
int polls_left = 0;

void break_at_poll() {
  if (polls_left > 0 && --polls_left == 0) break_pending = 1;
}

class InfileBreak : public ProgramsDataTest {
 protected:
  const int32_t saved_pollrate = pollrate;
  void TearDown() override {
    pump_drain_hook = nullptr;
    pollrate = saved_pollrate;
    break_pending = 0;
    ProgramsDataTest::TearDown();
  }
};

// Observation i of the kept data holds line i's values.
bool whole(int32_t i) {
  char s[8];
  return data_getnum(1, i) == i && data_getnum(2, i) == i * 0.5 && std::string(data_getstr(3, i, s)) == "abc";
}

TEST_F(InfileBreak, TheObservationsReadBeforeABreakStayWhole) {
  std::string free_text, fixed_text;
  for (int i = 1; i <= LINES; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%d %.1f abc\n", i, i * 0.5);
    free_text += line;
    std::snprintf(line, sizeof line, "%8d%12.1fabc\n", i, i * 0.5);
    fixed_text += line;
  }
  const std::string free_raw = dir / "free.raw", fixed_raw = dir / "fixed.raw", dct = dir / "f.dct";
  ScratchDir::write(free_raw, free_text);
  ScratchDir::write(fixed_raw, fixed_text);
  ScratchDir::write(dct, "dictionary using \"" + fixed_raw + "\" {\n  long id %8f\n  double x %12f\n  str3 s %3s\n}\n");
  const struct {
    const char *name;
    std::string command;
  } cases[] = {
      {"free format", "infile long id double x str3 s using \"" + free_raw + "\""},
      {"dictionary", "infile using \"" + dct + "\""},
      {"infix", "infix long id 1-8 double x 9-20 str3 s 21-23 using \"" + fixed_raw + "\""},
  };
  for (const auto &c : cases) {
    for (int polls : {1, 2, 3, 4, 5, 6, 100, 1001, 2002, 4000}) {
      SCOPED_TRACE(testing::Message() << c.name << ", Break at poll " << polls);
      data_clear(true);
      pollrate = 1;
      pump_drain_hook = break_at_poll;
      polls_left = polls;
      std::string shown;
      int rc;
      {
        OutputRecorder rec;
        rc = exec(c.command);
        shown = rec.all();
      }
      pump_drain_hook = nullptr;
      pollrate = saved_pollrate;
      break_pending = 0;
      if (polls_left > 0) {
        EXPECT_EQ(rc, 0);  // the reading ended before that poll
        continue;
      }
      ASSERT_EQ(rc, 1) << shown;
      const int32_t n = dataset.N;
      if (n == 0) continue;  // (a Break in the dictionary reads no data)
      const std::string note = "(" + std::to_string(n) + (n == 1 ? " observation read)" : " observations read)");
      EXPECT_NE(shown.find(note), std::string::npos) << shown;
      EXPECT_EQ(shown.find("eof"), std::string::npos) << shown;
      ASSERT_EQ(var_table.count, 3);
      for (int32_t i = 1; i <= n; ++i) ASSERT_TRUE(whole(i)) << "observation " << i;
    }
  }
}

}  // namespace
