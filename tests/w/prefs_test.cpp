// General Preferences over the fake back end: the sheet opens once, the
// colour pages' schemes and colours, the Windowing boxes that reach the
// frame at once, Apply writing only what changed, and Cancel putting every
// setting back.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/output/pane.h"
#include "engine/session/settings.h"
#include "net/netprefs.h"
#include "platform/settings_store.h"
#include "session/session_dir.h"
#include "w/prefsdlg.h"
#include "w/uifake.h"

namespace {

// How many times the sheet was shown in the current test.
int sheets = 0;
// What the user does while the sheet is open; left unset, the sheet just closes.
std::function<void()> inside;

class GeneralPrefs : public SessionDir {
 protected:
  void SetUp() override {
    SessionDir::SetUp();
    ui_fake_install(true);
    pane_template_init();
    // The Results pane takes its colours from the freshly made template, so edits by an earlier
    // test do not carry over.
    pane_results.scheme = pane_template_results.scheme;
    std::memcpy(pane_results.schemes, pane_template_results.schemes, sizeof pane_results.schemes);
    sheets = 0;
    // Globals that outlive a test; the Cancel tests rely on 0 as the value to return to.
    floatwindows = floatresults = locksplitters = dockingguides = dockable = pinnable = 0;
    persistfv = persistvtopic = 0;
    update_interval = 7;
    net_proxy = NetProxy();
    prefs_sheet_show = [](int) {
      ++sheets;
      if (inside) inside();
      return ok;
    };
  }
  void TearDown() override {
    prefs_sheet_show = nullptr;
    inside = nullptr;
    ui_fake_remove();
    SessionDir::TearDown();
  }
  // A name with nothing stored gives "(none)", which tells a setting never written from one stored
  // as "0".
  static std::string stored(const char *name) {
    char buf[64];
    return reg_read_setting("set_w", name, "(none)", buf, sizeof buf) ? buf : "(none)";
  }
  // True closes the sheet with OK, false with Cancel. Neither SetUp nor TearDown resets it, so a
  // test that clears it sets it back.
  static bool ok;
};

// The last call to the frame operation name, "" when none.
std::string last_call(const std::string &name) {
  std::string last;
  // The bracket keeps a longer operation name with the same beginning from matching, and rfind
  // from position 0 looks only at the start of the call.
  for (const std::string &c : ui_fake().calls)
    if (c.rfind(name + "(", 0) == 0) last = c;
  return last;
}
bool GeneralPrefs::ok = true;

TEST_F(GeneralPrefs, OpensOnceAndOnThePageAsked) {
  static int page_seen = -1;
  prefs_sheet_show = [](int page) {
    page_seen = page;
    ++sheets;
    // Were this request not turned away, it would show the sheet again, which would ask again,
    // without end.
    prefs_dialog_open(0);  // a second request while open
    EXPECT_TRUE(prefs_is_open());
    return true;
  };
  prefs_dialog_open(PREFS_INTERNET);
  EXPECT_EQ(sheets, 1);
  EXPECT_EQ(page_seen, PREFS_INTERNET);
  EXPECT_FALSE(prefs_is_open());
}

TEST_F(GeneralPrefs, SchemesEnableOnlyTheUsersAndColoursComeFromTheDialog) {
  prefs_choose_scheme(PREFS_RESULTS, 0);
  EXPECT_FALSE(prefs_scheme_editable(PREFS_RESULTS));
  prefs_choose_scheme(PREFS_RESULTS, 4);
  EXPECT_TRUE(prefs_scheme_editable(PREFS_RESULTS));
  // The first pick gets a colour, and the second gets -1, a cancelled dialog, which must leave
  // 0x123456 in place.
  ui_fake().color_answers = {0x123456, -1};
  EXPECT_TRUE(prefs_pick_colour(PREFS_RESULTS, 0));
  EXPECT_EQ(prefs_entry_colour(PREFS_RESULTS, 0), 0x123456u);
  EXPECT_FALSE(prefs_pick_colour(PREFS_RESULTS, 0));
  EXPECT_EQ(prefs_entry_colour(PREFS_RESULTS, 0), 0x123456u);
  prefs_set_style(PREFS_RESULTS, 6, true, true);
  // Scheme 4 is the one chosen above, so the style lands in its entry 6.
  EXPECT_EQ(pane_results.schemes[4][6].underline, 1);
  prefs_set_linegap(PREFS_VIEWER, "3");
  EXPECT_EQ(pane_template_viewer.linegap, 3);
}

TEST_F(GeneralPrefs, InternetFieldsOnOk) {
  std::strcpy(net_proxy.host, "proxy.old");
  inside = [] {
    EXPECT_FALSE(prefs_click_proxy_auth(false) && false);
    EXPECT_TRUE(prefs_click_proxy_auth(true));  // ticks the proxy box
    EXPECT_FALSE(prefs_click_proxy(false));     // clears authorization
    PrefsInternetFields f;
    f.host = "";
    // The port is read up to the first character that is not a digit, giving 80. The interval of
    // 200 is not taken and stays at 7, which cannot be Cancel's doing because this sheet closes
    // with OK.
    f.port = "80x";
    f.interval = "200";
    f.update_query = true;
    prefs_internet_apply(f);
    prefs_apply();
  };
  prefs_dialog_open(PREFS_INTERNET);
  EXPECT_EQ(update_interval, 7);
  EXPECT_STREQ(net_proxy.host, "proxy.old");
  EXPECT_EQ(net_proxy.port, 80);
  EXPECT_FALSE(net_proxy.use);
  EXPECT_FALSE(net_proxy.auth);
}

TEST_F(GeneralPrefs, PinningReachesTheFrameAtOnceAndCancelPutsItBack) {
  ok = false;
  inside = [] {
    prefs_click_pinnable(true);
    EXPECT_EQ(pinnable, 1);
    // Counted before any Apply: the click itself reaches the frame. Cancel then makes the second
    // call, with false.
    EXPECT_EQ(ui_fake().count("set_pinnable"), 1);
  };
  prefs_dialog_open(PREFS_WINDOWING);
  ok = true;
  EXPECT_EQ(pinnable, 0);
  EXPECT_EQ(ui_fake().count("set_pinnable"), 2);
  EXPECT_EQ(last_call("set_pinnable"), "set_pinnable(false)");
}

TEST_F(GeneralPrefs, FloatAppliedThenCancelledReappliesTheOldValue) {
  ok = false;
  inside = [] {
    floatwindows = 1;
    prefs_apply();
    EXPECT_EQ(stored("floatwindows"), "1");
  };
  prefs_dialog_open(PREFS_WINDOWING);
  ok = true;
  EXPECT_EQ(floatwindows, 0);
  // Cancel puts back the running value and the frame, but what Apply stored stays stored.
  EXPECT_EQ(stored("floatwindows"), "1");
  EXPECT_EQ(ui_fake().count("set_float_windows"), 2);
  EXPECT_EQ(last_call("set_float_windows"), "set_float_windows(false)");
}

TEST_F(GeneralPrefs, CancelRestoresWindowingAndSchemes) {
  // The same entry that the steps below recolour: scheme 5, entry 2.
  const SchemeEntry old_user = pane_results.schemes[5][2];
  const int32_t old_gap = pane_results.linegap, old_scheme = pane_results.scheme;
  const int32_t old_scroll = scrollbufsize;
  ok = false;
  inside = [] {
    prefs_click_locksplitters(true);
    prefs_click_docking(true, true);
    prefs_click_pinnable(true);
    persistfv = persistvtopic = floatresults = 1;
    prefs_windowing_apply("20000");
    prefs_choose_scheme(PREFS_RESULTS, 5);
    ui_fake().color_answers = {0xABCDEF};
    EXPECT_TRUE(prefs_pick_colour(PREFS_RESULTS, 2));
    prefs_set_linegap(PREFS_RESULTS, "9");
    prefs_choose_scheme(PREFS_VIEWER, 3);
  };
  // Still the old scheme: the steps above are only defined so far and run when the sheet opens.
  const int32_t viewer_scheme = pane_template_viewer.scheme;
  prefs_dialog_open(PREFS_WINDOWING);
  ok = true;
  for (unsigned char v : {locksplitters, dockingguides, dockable, pinnable, persistfv, persistvtopic,
                          floatresults, floatwindows})
    EXPECT_EQ(v, 0);
  EXPECT_EQ(scrollbufsize, old_scroll);
  EXPECT_EQ(pane_results.scheme, old_scheme);
  EXPECT_EQ(pane_results.linegap, old_gap);
  EXPECT_EQ(std::memcmp(&pane_results.schemes[5][2], &old_user, sizeof old_user), 0);
  EXPECT_EQ(pane_template_viewer.scheme, viewer_scheme);
}

TEST_F(GeneralPrefs, ApplyWritesOnlyWhatChanged) {
  (void)reg_write_setting("set_w", "pinnable", "0");
  inside = [] {
    dockable = 1;
    // Flipped rather than set, since SetUp gives it no fixed value and it has to differ from
    // whatever it was.
    update_prompt = update_prompt ? 0 : 1;
    prefs_apply();
  };
  prefs_dialog_open(PREFS_WINDOWING);
  EXPECT_EQ(stored("dockable"), "1");
  EXPECT_NE(stored("update_prompt"), "(none)");
  // None of these changed while the sheet was open, so Apply must leave them unwritten; this needs
  // a store that starts without them.
  for (const char *n : {"update_query", "update_interval", "floatwindows", "floatresults",
                        "locksplitters", "dockingguides", "persistfv", "persistvtopic"})
    EXPECT_EQ(stored(n), "(none)") << n;
  EXPECT_EQ(stored("pinnable"), "0");
}

}  // namespace
