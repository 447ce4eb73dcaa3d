// The shared window services: rectangles back on screen, cascading, wheel
// turns, the paste test, the screen size, move arguments, the sleep wait's
// deadline on an injected clock, and doedit's path through the bridge.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/interp/tokenizer.h"
#include "w/console.h"
#include "w/uifake.h"
#include "w/winsvc.h"

TEST(WinSvc, RectanglesComeBackOnScreen) {
  const UiRect screen{0, 0, 800, 600};
  struct Case {
    UiRect in;
    int x, y;
    bool moved;
  } cases[] = {
      {{900, 100, 200, 100}, 600, 100, true},   // wholly right: right edge on the screen's
      {{-300, 100, 200, 100}, 0, 100, true},    // wholly left: left edge on the screen's
      {{100, 700, 200, 100}, 100, 500, true},   // wholly below
      {{100, -150, 200, 100}, 100, 0, true},    // wholly above
      {{700, 500, 200, 200}, 700, 500, false},  // partly on screen: stays
  };
  for (const Case &c : cases) {
    UiRect r = c.in;
    EXPECT_EQ(win_show_onscreen(&r, screen), c.moved);
    EXPECT_EQ(r.x, c.x);
    EXPECT_EQ(r.y, c.y);
    EXPECT_EQ(r.cx, c.in.cx);
  }
  // A screen that does not start at 0.
  UiRect r{-900, 10, 100, 100};
  EXPECT_TRUE(win_show_onscreen(&r, UiRect{-200, 0, 1000, 600}));
  EXPECT_EQ(r.x, -200);
}

TEST(WinSvc, CascadeAndWheelAndPaste) {
  int16_t x = 100, y = 100;
  win_cascade_fit(&x, &y, 200, 200, 20, 20, UiRect{0, 0, 800, 600});
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 120);
  x = 650;
  y = 100;
  win_cascade_fit(&x, &y, 200, 200, 20, 20, UiRect{0, 0, 800, 600});  // centre 770: still on
  EXPECT_EQ(x, 670);
  win_cascade_fit(&x, &y, 200, 200, 20, 20, UiRect{0, 0, 800, 600});  // centre 790: on
  win_cascade_fit(&x, &y, 200, 200, 20, 20, UiRect{0, 0, 800, 600});  // centre 810: off
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(wheel_to_vscroll(120), 3);
  EXPECT_EQ(wheel_to_vscroll(-240), -6);
  EXPECT_EQ(wheel_to_vscroll(30), 0);
  EXPECT_TRUE(edit_paste_fits(95, 5, 10, 100));
  EXPECT_FALSE(edit_paste_fits(95, 4, 10, 100));
  EXPECT_FALSE(text_has_nondigit(""));
  EXPECT_FALSE(text_has_nondigit("123"));
  EXPECT_TRUE(text_has_nondigit("12a"));
  const UiRect now{10, 20, 300, 200};
  const UiRect kept = window_move_rect(now, -1, -1, -1, -1);
  EXPECT_EQ(std::memcmp(&kept, &now, sizeof now), 0);
  const UiRect moved = window_move_rect(now, 5, 6, -1, -1);
  EXPECT_EQ(moved.x, 5);
  EXPECT_EQ(moved.cx, 300);
}

TEST(WinSvc, ActivateReachesTheWindowOnly) {
  ui_fake_install(true);
  win_activate(0);
  win_activate(7);
  EXPECT_EQ(ui_fake().count("window_activate"), 1);
  EXPECT_EQ(ui_fake().calls.back(), "window_activate(7)");
  ui_fake_remove();
}

TEST(WinSvc, LargeScreenStaysLarge) {
  ui_fake_install(false);
  ui_fake().metrics.screen_w = 800;
  ui_fake().metrics.screen_h = 600;
  int32_t cx = 0, cy = 0;
  EXPECT_FALSE(screen_is_large(&cx, &cy));
  EXPECT_EQ(cx, 800);
  ui_fake().metrics.screen_w = 1024;
  ui_fake().metrics.screen_h = 768;
  EXPECT_TRUE(screen_is_large(nullptr, nullptr));
  ui_fake().metrics.screen_w = 640;
  ui_fake().metrics.screen_h = 480;
  EXPECT_TRUE(screen_is_large(&cx, &cy));
  EXPECT_EQ(cx, 640);
  ui_fake_remove();
}

namespace {
uint64_t fake_now = 0;
// Each reading moves the clock on by 300 ms.
uint64_t stepping_clock() {
  const uint64_t t = fake_now;
  fake_now += 300;
  return t;
}
}  // namespace

TEST(WinSvc, SleepEndsAtItsDeadlineNeverBefore) {
  ui_fake_install(true);
  break_pending = 0;
  fake_now = 0;
  int turns = 0;
  // Readings 0 (deadline 1000), 300, 600, 900: waits; 1200: done.
  EXPECT_EQ(sleep_pumping_clocked(1000, stepping_clock, &turns), 0);
  EXPECT_EQ(turns, 3);
  EXPECT_GE(fake_now, 1000u + 300);
  // Every wait asked for no more than what was left, with a timer.
  EXPECT_EQ(ui_fake().count("timer_start"), 3);
  EXPECT_NE(std::find(ui_fake().calls.begin(), ui_fake().calls.end(), "timer_start(700)"),
            ui_fake().calls.end());
  EXPECT_NE(std::find(ui_fake().calls.begin(), ui_fake().calls.end(), "timer_start(100)"),
            ui_fake().calls.end());
  // A Break ends it at the next turn with 1.
  break_pending = 1;
  turns = 0;
  EXPECT_EQ(sleep_pumping_clocked(0xFFFFFFFFu, stepping_clock, &turns), 1);
  EXPECT_EQ(turns, 0);
  break_pending = 0;
  ui_fake_remove();
}

TEST(WinSvc, DoeditOpensTheCompletedName) {
  ui_fake_install(true);
  tok_set("t");
  EXPECT_EQ(doedit_cmd(), 0);
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  const std::string want = std::string(cwd) + "/t.do";
  bool found = false;
  for (const std::string &c : ui_fake().calls)
    if (c.find("doedit_open_file(") == 0 && c.find(want) != std::string::npos) found = true;
  EXPECT_TRUE(found);
  ui_fake_remove();
}
