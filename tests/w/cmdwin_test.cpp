// The Command window's console layer over a stand-in control: submission
// trimmed and refused whole when the key queue lacks room, the fallback to
// the key queue without a window, the history walk and the function keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "w/cmdwin.h"
#include "w/keyq_text.h"
#include "w/keyqueue.h"
#include "w/linereader.h"
#include "w/pump.h"
#include "w/uifake.h"

namespace {
std::string control;
std::vector<std::string> history;  // newest first

const CmdWinOps stand_in = {
    .text = [] { return control; },
    .replace_all = [](const char *t) { control = t; },
    .insert = [](const char *t) { control += t; },
    .clear = [] { control.clear(); },
    .caret = [] { return (int)control.size(); },
    .selection_empty = [] { return true; },
    .activate = nullptr,
    .scroll_results = nullptr,
};

class CmdWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui_fake_install(true);
    ASSERT_FALSE(keyq_alloc(nullptr));
    keyq.raw_wait = false;
    control.clear();
    history = {"display 3", "display 2", "display 1"};
    console_hooks = ConsoleHooks();
    console_hooks.review_get = [](int n, char *dst, size_t len) {
      if (n < 0 || n >= (int)history.size()) return false;
      snprintf(dst, len, "%s", history[(size_t)n].c_str());
      return true;
    };
    console_hooks.fkey_text = [](const char *name) -> const char * {
      return std::string(name) == "F2" ? "describe;" : nullptr;
    };
    cmdwin_history_pos = -1;
    cmdwin_register(&stand_in);
  }
  void TearDown() override {
    cmdwin_register(nullptr);
    console_hooks = ConsoleHooks();
    keyq_reset();
    ui_fake_remove();
  }
};
}  // namespace

TEST_F(CmdWinTest, EnterTrimsPushesAndEmpties) {
  control = "  display 6*7 ";
  EXPECT_TRUE(cmdwin_enter());
  EXPECT_EQ(queued(), "display 6*7\r");
  EXPECT_EQ(control, "");
  EXPECT_TRUE(cmdwin_submitted);
  // During a raw-key wait Enter is the key itself and the text stays.
  keyq_reset();
  control = "list";
  keyq.raw_wait = true;
  EXPECT_FALSE(cmdwin_enter());
  keyq.raw_wait = false;
  EXPECT_EQ(queued(), "\r");
  EXPECT_EQ(control, "list");
}

TEST_F(CmdWinTest, SubmissionThatDoesNotFitIsRefusedWhole) {
  // A text whose Enter finds no room must not run cut.
  for (const bool by_enter : {true, false}) {
    keyq_reset();
    control.assign(KEYQ_LINE_MAX - 1, 'x');
    keyq_push_key('y');
    const int beeps = ui_fake().count("beep");
    if (by_enter)
      EXPECT_FALSE(cmdwin_enter());
    else
      cmdwin_submit();
    EXPECT_EQ(queued(), "y");
    EXPECT_EQ(control.size(), (size_t)KEYQ_LINE_MAX - 1);
    EXPECT_EQ(ui_fake().count("beep"), beeps + 1);
    keyq_reset();
    EXPECT_EQ(by_enter ? cmdwin_enter() : (cmdwin_submit(), control.empty()), true);
    EXPECT_EQ(queued().size(), (size_t)KEYQ_LINE_MAX);
  }
}

TEST_F(CmdWinTest, WithoutAWindowTheKeyQueueTakesIt) {
  cmdwin_register(nullptr);
  cmdwin_set_text("use auto");
  EXPECT_EQ(queued(), "\x18use auto");
  keyq_reset();
  cmdwin_submit();
  EXPECT_EQ(queued(), "\r");
  keyq_reset();
  cmdwin_insert_text("price");
  EXPECT_EQ(queued(), "price");
  EXPECT_EQ(cmdwin_line_length(), 0);
}

TEST_F(CmdWinTest, HistoryWalk) {
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(cmdwin_keydown(CMDKEY_PAGE_UP, false));
  EXPECT_EQ(control, "display 1");
  EXPECT_TRUE(cmdwin_keydown(CMDKEY_PAGE_UP, false));  // past the oldest: unchanged
  EXPECT_EQ(control, "display 1");
  EXPECT_EQ(cmdwin_history_pos, 2);
  EXPECT_TRUE(cmdwin_keydown(CMDKEY_PAGE_DOWN, false));
  EXPECT_EQ(control, "display 2");
  EXPECT_TRUE(cmdwin_keydown(CMDKEY_PAGE_DOWN, false));
  EXPECT_EQ(control, "display 3");
  EXPECT_TRUE(cmdwin_keydown(CMDKEY_PAGE_DOWN, false));
  EXPECT_EQ(control, "");
  EXPECT_EQ(cmdwin_history_pos, -1);
  EXPECT_TRUE(cmdwin_keydown(CMDKEY_CTRL_R, false));
  EXPECT_EQ(control, "display 3");
  EXPECT_TRUE(cmdwin_keydown(CMDKEY_ESCAPE, false));
  EXPECT_EQ(control, "");
  cmdwin_show(true);
  EXPECT_EQ(cmdwin_history_pos, -1);
}

TEST_F(CmdWinTest, FunctionKeyMacroSubmitsTheWholeText) {
  control = "quietly ";
  EXPECT_TRUE(cmdwin_keydown(CMDKEY_F1 + 1, false));
  EXPECT_EQ(queued(), "quietly describe\r");
  EXPECT_EQ(control, "");
  // An undefined key inserts nothing and submits nothing.
  keyq_reset();
  control = "x";
  EXPECT_TRUE(cmdwin_keydown(CMDKEY_F1 + 4, false));
  EXPECT_EQ(queued(), "");
  EXPECT_EQ(control, "x");
}

// Ctrl+Break requests a Break as the console's interrupt does: at once
// while Break is allowed, held back while it is not, with no message.
TEST_F(CmdWinTest, CtrlBreakBreaksOrIsHeldBack) {
  const bool was = break_allow(true);
  break_pending = 0;
  break_deferred = 0;
  EXPECT_TRUE(cmdwin_keydown(CMDKEY_BREAK, false));
  EXPECT_EQ(break_pending, 1);
  break_pending = 0;
  (void)break_allow(false);
  EXPECT_TRUE(cmdwin_keydown(CMDKEY_BREAK, false));
  EXPECT_EQ(break_pending, 0);
  EXPECT_EQ(break_deferred, 1);
  EXPECT_TRUE(ui_fake().boxes.empty());
  (void)break_allow(true);
  EXPECT_EQ(break_pending, 1);
  (void)break_allow(was);
  break_pending = 0;
  break_deferred = 0;
  pump_signal_drain();
}

TEST(CmdWinPaste, StopsBelowTheLimit) {
  EXPECT_TRUE(cmdwin_paste_fits(32760, 0, 6));
  EXPECT_FALSE(cmdwin_paste_fits(32760, 0, 7));
  EXPECT_TRUE(cmdwin_paste_fits(32760, 5, 11));
}
