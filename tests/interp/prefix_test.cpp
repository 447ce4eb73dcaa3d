// Tests of the prefix commands and the timers run as command lines: what
// each prefix shows, the level and Break state it puts back, _rc, and the
// timers on an injected clock.
#include "engine/interp/prefix.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/macexpand.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/sources.h"
#include "engine/interp/timers.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "tests/interp/line_fixture.h"
#include "tests/support/recorder.h"
#include "w/console.h"
#include "w/pump.h"

namespace {

// What `macro list G` shows.
constexpr const char *G_SHOWN = "{p 0 16}\nG:{space 14}shown\n{p_end}\n";

int64_t fake_now = 0;
int64_t fake_clock() { return fake_now; }

// Runs command lines with their output recorded and the timers on the fake clock. Results,
// thresholds and Break flags are globals that outlive a test, so they are cleared on the way in or
// out; otherwise one test's quiet level or pending Break would reach the next.
struct Prefixes : LineTablesTest {
  OutputRecorder rec;

  void SetUp() override {
    rret_clear_all();
    noisily_level = 0;
    capture_rc = 0;
    LineTablesTest::SetUp();
    ASSERT_EQ(macro_set("G", "shown"), 0);
    // The clock is replaced before the pending timers are reset, so no test starts on real time.
    timer_set_clock(fake_clock);
    timer_reset_pending();
  }
  void TearDown() override {
    timer_set_clock(nullptr);
    LineTablesTest::TearDown();
    rret_clear_all();
    out_threshold = 0;
    break_pending = 0;
    break_deferred = 0;
  }
  std::string shown(const std::string &cmd, int *rc = nullptr) {
    // Clearing first means the returned text belongs to this command alone.
    rec.clear();
    const int r = run(cmd);
    if (rc) *rc = r;
    return rec.all();
  }
};

TEST_F(Prefixes, WhatEachPrefixShows) {
  // The innermost of quietly and noisily decides what is shown. quietly alone still lets an error
  // message through, while capture hides it and turns the code into 0. A colon may follow quietly,
  // noisily or capture, but after break and nobreak it is read as the command name, hence the 199.
  struct Case {
    const char *cmd;
    int rc;
    const char *shown;
  } cases[] = {
      {"quietly macro list G", 0, ""},
      {"quietly noisily macro list G", 0, G_SHOWN},
      {"qui noi: macro list G", 0, G_SHOWN},
      {"capture quietly macro list G", 0, ""},
      {"capture quietly noisily macro list G", 0, G_SHOWN},
      {"capture foo", 0, ""},
      {"capture: foo", 0, ""},
      {"capture noisily foo", 0, "unrecognized command:  foo\n"},
      {"quietly foo", 199, "unrecognized command:  foo\n"},
      {"break : macro list G", 199, "unrecognized command:  : invalid command name\n"},
      {"nobreak : macro list G", 199, "unrecognized command:  : invalid command name\n"},
      {"nobreak macro list G", 0, G_SHOWN},
      {"break quietly macro list G", 0, ""},
  };
  for (const Case &c : cases) {
    // The start value is no expected code, so a code that was never written would show.
    int rc = -1;
    EXPECT_EQ(shown(c.cmd, &rc), c.shown) << c.cmd;
    EXPECT_EQ(rc, c.rc) << c.cmd;
    EXPECT_EQ(out_threshold, 0) << c.cmd;  // every level comes back
  }
}

TEST_F(Prefixes, CaptureKeepsTheReturnCodeAndConsumesBreak) {
  EXPECT_EQ(run("capture foo"), 0);
  EXPECT_EQ(capture_rc, 199);
  EXPECT_EQ(run("capture quietly foo"), 0);
  // The line itself returns 0 under capture; the code of the failed command is found only here.
  EXPECT_EQ(capture_rc, 199);
  EXPECT_EQ(run("capture macro list G"), 0);
  // A command that succeeds overwrites the earlier 199 with 0.
  EXPECT_EQ(capture_rc, 0);
  EXPECT_EQ(run("capture noisily timer on"), 0);
  EXPECT_EQ(capture_rc, 198);
  // A Break that was held back counts as well: capture must clear both flags, or the Break would
  // stop a later line.
  break_deferred = 1;
  EXPECT_EQ(run("capture foo"), 0);
  EXPECT_EQ(break_pending, 0);
  EXPECT_EQ(break_deferred, 0);
  // Lines read past by control flow leave _rc alone.
  executing = 0;
  // None of the captured commands here ends with 7, so finding it afterwards shows that the
  // skipped line wrote nothing.
  capture_rc = 7;
  EXPECT_EQ(run("capture foo"), 0);
  EXPECT_EQ(capture_rc, 7);
}

TEST_F(Prefixes, NoisilyGoesBackToTheSourceLevel) {
  // Inside a do-file run quietly, noisily shows no more than the level
  // the do-file started at.
  noisily_level = 3;
  out_threshold = 3;
  EXPECT_EQ(shown("noisily macro list G"), "");
  // Before version 2.2, noisily shows everything.
  version = 210;
  EXPECT_EQ(shown("noisily macro list G"), G_SHOWN);
  EXPECT_EQ(out_threshold, 3);
}

TEST_F(Prefixes, NobreakHoldsBackABreakUntilItEnds) {
  ASSERT_EQ(break_allowed, 1);
  EXPECT_EQ(run("nobreak macro list G"), 0);
  EXPECT_EQ(break_allowed, 1);
  // The inner break allows what the outer nobreak forbids, so two changes must be undone, in
  // reverse order, to end at 1 again.
  EXPECT_EQ(run("nobreak break macro list G"), 0);
  EXPECT_EQ(break_allowed, 1);
}

TEST_F(Prefixes, TimerRefusals) {
  // Numbers outside the timers' range, missing or extra numbers, a word in place of a number and
  // the shortened li all give the same message.
  for (const char *cmd : {"timer on 101", "timer on 0", "timer on", "timer off", "timer list 3 4",
                          "timer li", "timer on x", "timer", "timer clear 1 2"}) {
    EXPECT_EQ(shown(cmd), "invalid syntax\n") << cmd;
  }
}

TEST_F(Prefixes, TimersOnAnInjectedClock) {
  EXPECT_EQ(shown("timer list"), "");
  EXPECT_EQ(rret_find("t1"), RES_ABSENT);
  fake_now = 1000;
  ASSERT_EQ(run("timer on 1"), 0);
  fake_now = 2500;
  ASSERT_EQ(run("timer on 1"), 0);  // already running: not counted again
  // The timer still counts from the first start: 2500 - 1000 gives 1500 ms and one run. The second
  // off finds it stopped and adds nothing.
  ASSERT_EQ(run("timer off 1"), 0);
  ASSERT_EQ(run("timer off 1"), 0);
  // The line shows total seconds, number of runs and their quotient.
  EXPECT_EQ(shown("timer list 1"), "   1:      1.50 /        1 =       1.5000\n");
  ASSERT_EQ(rret_find("t1"), RES_NUMBER);
  EXPECT_EQ(res_found_num(), 1.5);
  ASSERT_EQ(rret_find("nt1"), RES_NUMBER);
  EXPECT_EQ(res_found_num(), 1);
  // A second listing replaces the results rather than adding to them.
  ASSERT_EQ(run("timer on 1"), 0);
  fake_now = 3000;
  ASSERT_EQ(run("timer off 1"), 0);
  // The second run lasts from 2500 to 3000 and adds 0.50, so 2.00 seconds over 2 runs average
  // 1.0000.
  EXPECT_EQ(shown("timer list 1"), "   1:      2.00 /        2 =       1.0000\n");
  // Just t1 and nt1 are left; results added to the earlier ones would raise the count.
  EXPECT_EQ(res_store.rcount, 2);
  double secs = 0, count = 0;
  timer_get(1, &secs, &count);
  EXPECT_EQ(secs, 2.0);
  EXPECT_EQ(count, 2.0);
  timer_get(101, &secs, &count);
  // A timer number out of range gives a missing value, not an error.
  EXPECT_EQ(secs, sys_missing);
  ASSERT_EQ(run("timer clear 1"), 0);
  EXPECT_EQ(shown("timer list"), "");
  EXPECT_EQ(rret_find("t1"), RES_ABSENT);
}

}  // namespace
