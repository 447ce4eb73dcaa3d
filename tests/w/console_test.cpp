// The console layer's services on a terminal back end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "viewer/morekey.h"
#include "w/console.h"
#include "w/cwd.h"
#include "w/pump.h"

TEST(Console, CurrentFolder) {
  std::string now;
  ASSERT_TRUE(get_cwd(&now));
  char expected[4096];
  ASSERT_NE(getcwd(expected, sizeof expected), nullptr);
  EXPECT_EQ(now, expected);
}

TEST(Console, BreakRequestSetsThePendingCode) {
  break_pending = 0;
  break_signal_handler(SIGINT);
  EXPECT_EQ(break_pending, 1);
  break_pending = 0;
  // The handler also marked input for the immediate pump and woke the pipe:
  // take both, so that later tests start with no signal seen.
  pump_immediate_drain();
  pump_signal_drain();
}

TEST(Console, PollAndPumpResetTheCounter) {
  poll_counter = 7;
  poll_messages();
  EXPECT_EQ(poll_counter, 0);
  poll_counter = 3;
  pump_pending();
  EXPECT_EQ(poll_counter, 0);
}

TEST(Console, StatusTextIsKeptAndBounded) {
  gui_status_set("ready");
  EXPECT_STREQ(gui_status_text(), "ready");
  gui_status_set(std::string(600, 'x').c_str());
  EXPECT_EQ(std::string(gui_status_text()).size(), 511u);
  gui_status_set(nullptr);
  EXPECT_STREQ(gui_status_text(), "");
}

TEST(Console, MoreKeyIsASpaceWithoutATerminal) {
  if (console_input_is_terminal()) GTEST_SKIP() << "standard input is a terminal";
  EXPECT_EQ(results_more_prompt(), ' ');
}

TEST(Console, BeepWithoutATerminalDoesNothing) {
  if (isatty(STDOUT_FILENO) || isatty(STDERR_FILENO)) GTEST_SKIP();
  gui_beep10();
  SUCCEED();
}
