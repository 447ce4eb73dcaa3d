// The Break built-ins with a Break already pending or arriving while it is
// held, which no do-file can arrange without depending on timing.
#include <gtest/gtest.h>

#include <csignal>

#include "builtin_fixture.h"
#include "w/console.h"
#include "w/pump.h"

namespace {

// Drives the four Break built-ins through eval while setting the console's Break state directly,
// and checks that setting the switch returns its old value.
enum : int { SETBREAKINTR = 232, QUERYBREAKINTR = 233, BREAKKEY = 234, BREAKKEYRESET = 235 };

struct BreakBuiltins : Bi {
  // Break is allowed before the flags are cleared, so anything that allowing it leaves pending is
  // wiped too.
  void TearDown() override {
    (void)break_allow(true);
    break_pending = 0;
    break_deferred = 0;
    Bi::TearDown();
  }
};

TEST_F(BreakBuiltins, PendingBreakHeldThenForgotten) {
  break_pending = 1;
  EXPECT_EQ(eval(SETBREAKINTR, {r1(0)}), "r1x1: 1");
  EXPECT_EQ(break_pending, 0);
  EXPECT_EQ(eval(BREAKKEY, {}), "r1x1: 1");
  EXPECT_EQ(eval(QUERYBREAKINTR, {}), "r1x1: 0");
  // The reset forgets the held Break, so allowing Break again raises nothing.
  EXPECT_EQ(eval(BREAKKEYRESET, {}), "r0x0:");
  EXPECT_EQ(eval(BREAKKEY, {}), "r1x1: 0");
  EXPECT_EQ(eval(SETBREAKINTR, {r1(1)}), "r1x1: 0");
  EXPECT_EQ(break_pending, 0);
}

TEST_F(BreakBuiltins, BreakArrivingWhileHeldStopsWhenAllowedAgain) {
  EXPECT_EQ(eval(SETBREAKINTR, {r1(0)}), "r1x1: 1");
  break_signal_handler(SIGINT);
  EXPECT_EQ(break_pending, 0);
  EXPECT_EQ(eval(BREAKKEY, {}), "r1x1: 1");
  // The call that allows Break again is itself stopped, yet the new setting holds.
  EXPECT_EQ(eval(SETBREAKINTR, {r1(1)}), "!1");
  EXPECT_EQ(eval(QUERYBREAKINTR, {}), "r1x1: 1");
}

TEST_F(BreakBuiltins, ArgumentChecks) {
  EXPECT_EQ(eval(SETBREAKINTR, {s1("1")}), "!3253");
  EXPECT_EQ(eval(SETBREAKINTR, {row({1, 0})}), "!3204");
  EXPECT_EQ(eval(QUERYBREAKINTR, {}), "r1x1: 1");
}

}  // namespace
