// The console bootstrap on the fake back end: the numbered title, the
// status bar's folder, the window settings read over the front end's
// defaults, the classic look, and the saved fonts in the windows' order.
#include "w/bootstrap.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/session/settings.h"
#include "platform/settings_store.h"
#include "session/session_dir.h"
#include "w/theme.h"
#include "w/uifake.h"
#include "w/winpos.h"

namespace {

// Runs gui_bootstrap against a fake back end and checks the globals and fake windows it leaves
// behind. SetUp redirects the runtime directory, installs the fake and puts the window settings at
// known values. A test then stores the settings it needs, calls run(), and reads the results back.
// The order matters, because the bootstrap picks up stored settings while it runs. TearDown clears
// the recorded windows and undoes the shared global state, so the next test does not inherit it.
class Bootstrap : public SessionDir {
 protected:
  void SetUp() override {
    SessionDir::SetUp();
    runtime_env.emplace("XDG_RUNTIME_DIR", dir);
    ui_fake_install(true);
    // The values in force before the read.
    doublebuffer = 1, floatwindows = 0, locksplitters = 0, floatresults = 0;
    dockingguides = 1, dockable = 1, pinnable = 1, persistfv = 0, persistvtopic = 0;
    xptheme = 1;
    theme_set_app_properties(7);
  }
  void TearDown() override {
    // The windows the bootstrap recorded belong to the fake back end that goes.
    console_windows = ConsoleWindows{};
    ui_fake_remove();
    theme_set_app_properties(7);
    xptheme = 1;
    runtime_env.reset();
    SessionDir::TearDown();
  }
  // Adds the command, edit, results and status windows to the fake's tree and hands their ids to
  // the bootstrap. The edit window is a child of the command window. The ids stay in members so
  // that a test can look the windows up afterwards.
  void run() {
    UiFake &f = ui_fake();
    command = f.add_window("command", f.main);
    edit = f.add_window("edit", command);
    results = f.add_window("results", f.main);
    gui_bootstrap(command, edit, f.panes[2], results, 0, f.panes[1], f.main,
                  f.add_window("status", f.main), 0, nullptr, nullptr);
  }
  // Optional, so that the override can begin in SetUp once dir is known and end in TearDown before
  // the base class cleans up.
  std::optional<ScopedEnv> runtime_env;
  UiId command = 0, edit = 0, results = 0;
};

TEST_F(Bootstrap, TitleStatusBarAndWindowSettings) {
  ASSERT_FALSE(reg_write_setting("set_w", "floatwindows", "yes"));
  ASSERT_FALSE(reg_write_setting("set_w", "persistfv", "yes"));
  ASSERT_FALSE(reg_write_setting("set_w", "doublebuffer", "no"));
  run();
  EXPECT_EQ(ui_fake().title, "Nuvra/Core 10.0");
  EXPECT_STREQ(gui_default_title, "Nuvra/Core 10.0");
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  EXPECT_EQ(ui_fake().status, cwd);
  EXPECT_EQ(console_windows.command_edit, edit);
  EXPECT_EQ(console_windows.main, ui_fake().main);
  // The values are copied after run(). The three stored settings flip their starting values:
  // floatwindows and persistfv go from 0 to 1, doublebuffer from 1 to 0. With nothing stored,
  // dockable and pinnable still drop from 1 to 0.
  struct {
    const char *name;
    unsigned char value, want;
  } settings[] = {{"floatwindows", floatwindows, 1}, {"persistfv", persistfv, 1},
                  {"doublebuffer", doublebuffer, 0}, {"dockable", dockable, 0},
                  {"pinnable", pinnable, 0},         {"dockingguides", dockingguides, 1},
                  {"locksplitters", locksplitters, 0}, {"floatresults", floatresults, 0},
                  {"persistvtopic", persistvtopic, 0}, {"xptheme", xptheme, 1}};
  for (auto &s : settings) EXPECT_EQ(s.value, s.want) << s.name;
  EXPECT_EQ(dataedit_string_color, 255u);
  EXPECT_EQ(dataedit_label_color, 16711680u);
  EXPECT_TRUE(gui_styles_in_effect);
  EXPECT_FALSE(ui_fake().classic);
  // The default layout of the fake's screen, and the saved main record.
  EXPECT_EQ(winpos.main[2], 977);
  EXPECT_GE(ui_fake().count("activate_command"), 1);
}

TEST_F(Bootstrap, ThirdInstanceIsNumberedThree) {
  std::string slots = dir + "/nuvra";
  ASSERT_EQ(mkdir(slots.c_str(), 0700), 0);
  int held[2];
  for (int n = 1; n <= 2; ++n) {
    held[n - 1] = open((slots + "/title-" + std::to_string(n)).c_str(), O_RDWR | O_CREAT, 0600);
    // A flock lock belongs to the open file description, so it conflicts with a separate open of
    // the same file even inside one process. Both descriptors must stay open until run() has
    // chosen its number.
    ASSERT_EQ(flock(held[n - 1], LOCK_EX | LOCK_NB), 0);
  }
  run();
  EXPECT_EQ(ui_fake().title, "3 - Nuvra/Core 10.0");
  EXPECT_STREQ(gui_base_title, "3 - Nuvra/Core 10.0");
  for (int fd : held) close(fd);
}

TEST_F(Bootstrap, XpthemeOffGivesTheClassicLook) {
  ASSERT_FALSE(reg_write_setting("set_w", "xptheme", "no"));
  // Differs from the default layout, whose third value is 977 in the first test, so the loop at
  // the end proves that the saved record was used.
  const int16_t saved[4] = {10, 20, 900, 600};
  winrec_write(saved, 4, "NuvraWin");
  run();
  EXPECT_EQ(xptheme, 0);
  EXPECT_FALSE(gui_styles_in_effect);
  EXPECT_TRUE(ui_fake().classic);
  EXPECT_EQ(theme_open("Button"), 0u);
  EXPECT_EQ(theme_draw_background(theme_open("Button"), 1, 1), THEME_MISSING);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(winpos.main[i], saved[i]);
}

TEST_F(Bootstrap, SavedFontsGoToTheirWindowsInOrder) {
  ASSERT_FALSE(reg_write_setting("Command", "Exists", "Exists"));
  ASSERT_FALSE(reg_write_setting("Command", "Facename", "Liberation Mono"));
  // The sign is dropped on the way to the window: a stored -16 arrives as 16 pixels.
  ASSERT_FALSE(reg_write_setting("Command", "Height", "-16"));
  // A record without "Exists" is no font.
  ASSERT_FALSE(reg_write_setting("Results", "Facename", "Liberation Sans"));
  run();
  const FakeWindow &w = ui_fake().windows[edit];
  EXPECT_EQ(w.font_face, "Liberation Mono");
  EXPECT_EQ(w.font_pixels, 16);
  EXPECT_EQ(ui_fake().windows[results].font_face, "");
  std::vector<std::string> order;
  // Cuts a recorded call at its opening parenthesis, so the comparison covers the order of the
  // font calls and not their arguments.
  for (const std::string &c : ui_fake().calls)
    if (c.find("font") != std::string::npos) order.push_back(c.substr(0, c.find('(')));
  std::vector<std::string> want = {"review_reload_font", "vars_reload_font", "window_set_font"};
  EXPECT_EQ(order, want);
}

}  // namespace
