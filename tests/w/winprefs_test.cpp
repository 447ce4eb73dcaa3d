// The saved window preferences over store files: yes/no values, colour
// components out of range, the table-copy bar texts, font records with and
// without "Exists", the minimized exit that leaves the store as it was, the
// order of a normal save, and the load's placements, main window and
// docking settings.
#include "w/winprefs.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/output/pane.h"
#include "engine/session/settings.h"
#include "net/netprefs.h"
#include "platform/settings_store.h"
#include "session/session_dir.h"
#include "support/command.h"
#include "w/cmdwin.h"
#include "w/bootstrap.h"
#include "w/bridge.h"
#include "w/fontdefaults.h"
#include "w/fontprefs.h"
#include "w/uifake.h"
#include "w/winpos.h"

namespace {

// Moves window settings between the globals, the fake frame and a store file in a scratch session
// folder, and checks both directions. Loading tests write store values, call prefs_windows_load
// and read the globals or the fake's calls; saving tests set the globals, save, and read the store
// back. What prefs_save_all writes depends on gui_main_state and on whether there is a main
// window, so the fixture starts each test shown and with the fake's main window. It also resets
// the shared globals that would otherwise leak into the next test.
class WinPrefs : public SessionDir {
 protected:
  void SetUp() override {
    SessionDir::SetUp();
    ui_fake_install(true);
    console_windows.main = ui_fake().main;
    gui_main_state = GUI_SHOWN;
    // Colours hold red in the low byte and blue in the high one, so this is pure red and the label
    // colour pure blue.
    dataedit_string_color = 0x0000FF;
    dataedit_label_color = 0xFF0000;
    pinnable = 0;
    saved_xp = gui_xp_or_later;
    gui_xp_or_later = true;
  }
  // Undoes SetUp in reverse: the fake goes before the session folder.
  void TearDown() override {
    gui_xp_or_later = saved_xp;
    gui_main_state = GUI_SHOWN;
    console_windows.main = 0;
    gui_set_table_bar_option(1);
    cmdwin_has_title = true;
    ui_fake_remove();
    SessionDir::TearDown();
  }
  bool saved_xp = true;
  // The raw text, unlike a look-up of single values, also shows order and any changed byte.
  std::string store() const { return read_file(path("prefs/Nuvra10.ini")); }
  // The names of section [sub] of the store file, in file order.
  std::vector<std::string> names_in(const std::string &sub) const {
    std::vector<std::string> out;
    const std::string s = store();
    // A section that is not in the file gives an empty list, which then fails the comparison in
    // the test.
    size_t p = s.find("[" + sub + "]\n");
    if (p == std::string::npos) return out;
    p = s.find('\n', p) + 1;
    // The section runs until a line that starts with a bracket, or the end of the file.
    while (p < s.size() && s[p] != '[') {
      const size_t e = s.find('\n', p);
      const std::string line = s.substr(p, e - p);
      if (!line.empty()) out.push_back(line.substr(0, line.find('=')));
      // A last line without a line break leaves e at npos; going to the end of the text stops the
      // loop instead of wrapping round to 0.
      p = e == std::string::npos ? s.size() : e + 1;
    }
    return out;
  }
};

using S = std::vector<std::string>;

TEST_F(WinPrefs, SetCmdtitleIsTheTitleFlagSavedForTheNextStart) {
  // Static, so the lambda can count without a capture; set to 0 by hand because a static keeps its
  // value when the test is repeated in one process.
  static int activations;
  activations = 0;
  static CmdWinOps window{};
  window.activate = [] { ++activations; };
  cmdwin_register(&window);
  std::vector<char> line;
  for (const char *value : {"off", "on", "off"}) {
    ASSERT_EQ(run_command_line(line, std::string("set cmdtitle ") + value), 0) << value;
    EXPECT_EQ(cmdwin_has_title, std::string(value) == "on") << value;
  }
  // Each brings the Command window forward; a refused value changes nothing.
  EXPECT_EQ(activations, 3);
  EXPECT_NE(run_command_line(line, "set cmdtitle maybe"), 0);
  EXPECT_FALSE(cmdwin_has_title);
  EXPECT_EQ(activations, 3);
  // Unregistered before the test ends, so that no later command reaches this window's counter.
  cmdwin_register(nullptr);
  prefs_windows_save();
  EXPECT_EQ(stored("Command", "Hastitle"), "no");
  // Set against the stored "no", so the 0 after the load can only have come from the store.
  cmdtitle = 1;
  prefs_windows_load();
  EXPECT_EQ(cmdtitle, 0);
  // TearDown restores cmdwin_has_title but not this setting.
  cmdtitle = 1;
}

TEST_F(WinPrefs, OptionsColoursAndTheBarFlagAsStored) {
  struct Case {
    const char *hastitle, *red, *barflag;
    bool title;
    uint32_t colour;
    int bar;
  };
  // Matching is exact: "Yes" does not count as yes, and "rmsel" falls back to 1. Red 10, green 2
  // and blue 3 make 0x03020A. A red of 300 or -1 rejects the whole colour, valid parts included,
  // and gives the default, not the colour loaded by the case before.
  const Case cases[] = {
      {"yes", "10", "RmSel", true, 0x03020A, 3},
      {"Yes", "300", "RmNone", false, 0x0000FF, 2},
      {"no", "-1", "rmsel", false, 0x0000FF, 1},
  };
  for (const Case &c : cases) {
    ASSERT_FALSE(reg_write_setting("Command", "Hastitle", c.hastitle));
    ASSERT_FALSE(reg_write_setting("Editor", "colstr_red", c.red));
    ASSERT_FALSE(reg_write_setting("Editor", "colstr_green", "2"));
    ASSERT_FALSE(reg_write_setting("Editor", "colstr_blue", "3"));
    ASSERT_FALSE(reg_write_setting("Editor", "collab_green", "300"));
    ASSERT_FALSE(reg_write_setting("Table", "Barflag", c.barflag));
    prefs_windows_load();
    EXPECT_EQ(cmdwin_has_title, c.title) << c.hastitle;
    EXPECT_EQ(cmdtitle, c.title ? 1 : 0) << c.hastitle;
    EXPECT_EQ(dataedit_string_color, c.colour) << c.red;
    // Only the green part was stored, and out of range, so the label colour is the default in
    // every case.
    EXPECT_EQ(dataedit_label_color, 0xFF0000u);
    EXPECT_EQ(gui_table_bar_option(), c.bar) << c.barflag;
  }
  ASSERT_FALSE(reg_write_setting("Table", "Barflag", "RmSel"));
  prefs_windows_load();
  prefs_windows_save();
  EXPECT_EQ(stored("Table", "Barflag"), "RmSel");
  // The save writes out all parts of the default colour, including ones the store never held.
  EXPECT_EQ(stored("Editor", "collab_blue"), "255");
}

TEST_F(WinPrefs, AFontRecordNeedsExistsAndEachMissingFieldTakesItsDefault) {
  FontDesc f{};
  std::snprintf(f.face, sizeof f.face, "%s", "Built In");
  f.height = -20;
  ASSERT_FALSE(reg_write_setting("Varwind", "Facename", "Liberation Sans"));
  // True means that no record was found; the font is then left as the caller filled it.
  EXPECT_TRUE(font_read_prefs("Varwind", &f));
  EXPECT_STREQ(f.face, "Built In");
  ASSERT_FALSE(reg_write_setting("Varwind", "Exists", "Exists"));
  ASSERT_FALSE(reg_delete_setting("Varwind", "Facename"));
  // Once Exists is present the record counts, and a missing field takes the default instead of the
  // caller's value: the height goes from -20 to -12.
  EXPECT_FALSE(font_read_prefs("Varwind", &f));
  EXPECT_STREQ(f.face, "Terminal");
  EXPECT_EQ(f.weight, 300);
  EXPECT_EQ(f.height, -12);
  EXPECT_EQ(f.width, 10);
  EXPECT_EQ(f.pitch_family, 53);
  EXPECT_EQ(f.charset, 1);
  // The whole record, in its order.
  f.strikeout = 1;
  f.escapement = 900;
  font_write_prefs("Revwind", &f);
  EXPECT_EQ(names_in("Revwind"),
            (S{"Exists", "Facename", "Pitchandfamily", "Quality", "Clipprecision", "Outprecision",
               "Charset", "Strikeout", "Underline", "Italic", "Weight", "Orientation", "Escapement",
               "Width", "Height"}));
  // Starts zeroed, so the 1 and the 900 must have come from the record.
  FontDesc back{};
  EXPECT_FALSE(font_read_prefs("Revwind", &back));
  EXPECT_EQ(back.strikeout, 1);
  EXPECT_EQ(back.escapement, 900);
}

TEST_F(WinPrefs, AMinimizedExitLeavesTheStoreByteForByte) {
  // A normal save would turn this into "yes", so an unchanged file shows that the minimized exit
  // wrote nothing.
  ASSERT_FALSE(reg_write_setting("Overall", "Prefsave", "no"));
  ASSERT_FALSE(reg_write_setting("Nuvra", "NuvraWin", "1,2,3,4"));
  const std::string before = store();
  gui_main_state = GUI_MINIMISED;
  prefs_save_all();
  EXPECT_EQ(store(), before);
}

// A session without windows (the console) has no frame, fonts or colours of
// its own: the windowed program's rows stay byte for byte, and a setting it
// changed is saved alone.
TEST_F(WinPrefs, ASessionWithoutWindowsKeepsTheWindowsRows) {
  ASSERT_FALSE(reg_write_setting("Overall", "Prefsave", "yes"));
  ASSERT_FALSE(reg_write_setting("Nuvra", "NuvraWin", "211,117,977,665"));
  ASSERT_FALSE(reg_write_setting("Command", "Facename", "Liberation Sans"));
  ASSERT_FALSE(reg_write_setting("Command", "Weight", "700"));
  ASSERT_FALSE(reg_write_setting("Editor", "colstr_red", "12"));
  // No main window is what marks a session without windows; the rows above stand for those left by
  // the windowed program.
  console_windows.main = 0;
  prefs_save_all();  // the groups' defaults are written the first time
  // Taken after the first save, which may add defaults; from here on a save with no changed
  // setting must not alter a byte.
  const std::string before = store();
  EXPECT_NE(before.find("NuvraWin=211,117,977,665\n"), std::string::npos);
  EXPECT_NE(before.find("Facename=Liberation Sans\nWeight=700\n"), std::string::npos);
  EXPECT_NE(before.find("colstr_red=12\n"), std::string::npos);
  prefs_save_all();
  EXPECT_EQ(store(), before);
  const bool use = net_proxy.use;
  // Flipped so the save has exactly one change to write, and put back before the checks so a
  // failure cannot leave it flipped.
  net_proxy.use = !use;
  prefs_save_all();
  net_proxy.use = use;
  EXPECT_EQ(stored("Network", "usehttpproxy"), use ? "no" : "yes");
  EXPECT_NE(store().find("NuvraWin=211,117,977,665\n"), std::string::npos);
}

// The save at the end of a first session, into an empty settings folder,
// replaces the store file once, not once a value.
TEST_F(WinPrefs, AFirstSaveWritesTheStoreFileOnce) {
  // The folder has to exist before it can be watched.
  ASSERT_EQ(mkdir(path("prefs").c_str(), 0700), 0);
  // Without the non-blocking flag the read loop below would hang once the queue is empty.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // Reports each file renamed into the folder, which is how a replaced store file shows up here.
  ASSERT_GE(inotify_add_watch(watch, path("prefs").c_str(), IN_MOVED_TO), 0);
  for (int state : {GUI_SHOWN, GUI_HIDDEN}) {
    SCOPED_TRACE(state == GUI_SHOWN ? "shown" : "hidden");
    // Each state begins without a store file, so both rounds count a first save. The removal is no
    // move and adds no event.
    std::filesystem::remove(path("prefs/Nuvra10.ini"));
    gui_main_state = state;
    prefs_save_all();
    int placed = 0;
    // The buffer is read as event structures, so it needs their alignment.
    alignas(inotify_event) char buf[64 * 1024];
    for (ssize_t n; (n = read(watch, buf, sizeof buf)) > 0;)
      for (char *p = buf; p < buf + n; p += sizeof(inotify_event) + ((inotify_event *)p)->len) {
        const auto *e = (const inotify_event *)p;
        if (e->len && std::string(e->name) == "Nuvra10.ini") ++placed;
      }
    EXPECT_EQ(placed, 1);
    // One replacement is not enough by itself; this value shows that the file holds the saved
    // groups.
    EXPECT_EQ(stored("gprinter", "mag"), "100");
  }
  close(watch);
}

TEST_F(WinPrefs, ANormalExitWritesPrefsaveAndTheRecordsInOrder) {
  FakeWindow &m = ui_fake().windows[ui_fake().main];
  // The saved record must come from the frame's present place, not from the default table.
  m.x = 11, m.y = 22, m.cx = 800, m.cy = 600;
  prefs_save_all();
  EXPECT_EQ(stored("Overall", "Prefsave"), "yes");
  EXPECT_EQ(stored("Nuvra", "NuvraWin"), "11,22,800,600");
  EXPECT_EQ(names_in("Nuvra"), (S{"NuvraWin", "TextWinf", "CmdWin", "RevWinNF", "VarWinNF", "LogWin",
                                  "GphWin", "GphBroWin", "HlpWin", "EdtWin", "DoeWin"}));
  EXPECT_EQ(names_in("Editor"), (S{"Preserve", "Labels", "Vnames", "colstr_red", "colstr_green",
                                   "colstr_blue", "collab_red", "collab_green", "collab_blue"}));
  EXPECT_EQ(names_in("DoEditor"), (S{"Autoindent", "Autosave"}));
  // Only the relative order is checked, because this section may hold other settings between these
  // names.
  const S sw = names_in("set_w");
  const S want = {"xptheme", "persistfv", "persistvtopic", "locksplitters", "dockingguides",
                  "dockable", "pinnable", "floatwindows", "floatresults"};
  for (size_t i = 1; i < want.size(); ++i) {
    // The end checks come first in the condition below, so a missing name fails and is not taken
    // as standing last.
    auto a = std::find(sw.begin(), sw.end(), want[i - 1]), b = std::find(sw.begin(), sw.end(), want[i]);
    EXPECT_TRUE(a != sw.end() && b != sw.end() && a < b) << want[i - 1] << " before " << want[i];
  }
  // The fonts: the lists' records (the fake's lists have fonts), then the
  // Data Editor's and the Command window's.
  for (const char *sub : {"Varwind", "Revwind", "Editwind", "Command"})
    EXPECT_EQ(stored(sub, "Exists"), "Exists") << sub;
  // The Do-file Editor's record only once its font was read.
  EXPECT_EQ(stored("DoEdwind", "Exists", ""), "");
  // Exists alone is enough for the load to accept the record; the remaining fields are then
  // written from defaults.
  ASSERT_FALSE(reg_write_setting("DoEdwind", "Exists", "Exists"));
  font_doedit_load();
  prefs_fonts_save();
  EXPECT_EQ(names_in("DoEdwind"), (S{"Exists", "dwMask", "dwEffects", "yHeight", "yOffset", "TextColor",
                                     "Charset", "Pitchandfamily", "Facename", "Size", "Ntabs"}));
  EXPECT_EQ(stored("DoEdwind", "Size"), "10");
  EXPECT_EQ(stored("DoEdwind", "yHeight"), "195");
  // The load leaves a mark that outlives this test, and the check above for no DoEdwind record
  // relies on its being clear.
  font_doedit_reset_flags();
}

TEST_F(WinPrefs, LoadingPlacesTheWindowsAndReadsTheDockingSettings) {
  // The main window's record has four numbers, x, y, width and height, while the others begin with
  // the show state.
  ASSERT_FALSE(reg_write_setting("Nuvra", "NuvraWin", "5,6,700,500"));
  ASSERT_FALSE(reg_write_setting("Nuvra", "DoeWin", "1,40,50,300,200"));
  ASSERT_FALSE(reg_write_setting("Nuvra", "TextWin", "1,7,8,90,100"));
  ASSERT_FALSE(reg_write_setting("set_w", "pinnable", "yes"));
  prefs_windows_load();
  int16_t show, x, y, cx, cy;
  winpos_get(WIN_DOE, &show, &x, &y, &cx, &cy);
  EXPECT_EQ((std::vector<int>{show, x, y, cx, cy}), (std::vector<int>{1, 40, 50, 300, 200}));
  winpos_get(WIN_TEXT, &show, &x, &y, &cx, &cy);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(pinnable, 1);
  const auto &calls = ui_fake().calls;
  const std::string move = "frame_move(" + std::to_string(ui_fake().main) + ",5,6,700,500)";
  auto at_move = std::find(calls.begin(), calls.end(), move);
  auto at_pin = std::find(calls.begin(), calls.end(), "set_pinnable(true)");
  // The frame must be moved before the docking setting is applied. The end checks keep a call that
  // never happened from passing as an order.
  EXPECT_TRUE(at_move != calls.end() && at_pin != calls.end() && at_move < at_pin);
}

}  // namespace

// Factory Settings put back every window setting it names, not only the
// placements: docking options, the Data Editor's colours, the Results
// pane's colours, line gap and font, the Command window's font.
TEST_F(WinPrefs, FactorySettingsResetTheWindowsSettings) {
  floatresults = floatwindows = locksplitters = dockable = 1;
  dockingguides = 0;
  // Both colours are moved off the values SetUp gave them, which equal the factory ones; otherwise
  // a reset that skipped them would still pass.
  dataedit_string_color = 0x123456;
  dataedit_label_color = 0x654321;
  pane_results.linegap = 9;
  pane_results.scheme = 3;
  pane_results.font.height = -40;
  font_command.height = -30;
  winpos.entry[WIN_TEXT].cx = 7;
  prefs_factory_reset();
  EXPECT_EQ(floatresults + floatwindows + locksplitters + dockable, 0);
  EXPECT_EQ(dockingguides, 1);
  EXPECT_EQ(dataedit_string_color, 0x0000FFu);
  EXPECT_EQ(dataedit_label_color, 0xFF0000u);
  EXPECT_EQ(pane_results.linegap, 1);
  EXPECT_EQ(pane_results.scheme, 0);
  EXPECT_EQ(pane_results.font.height, -12);
  EXPECT_EQ(font_command.height, -13);
  // The default width follows measured sizes, so the check is only that the planted 7 is gone.
  EXPECT_NE(winpos.entry[WIN_TEXT].cx, 7);
  // Resetting the globals is not enough: the docking guides and the variable list's font must each
  // reach the back end, once.
  EXPECT_EQ(ui_fake().count("set_docking_guides"), 1);
  EXPECT_EQ(ui_fake().count("vars_reload_font"), 1);
}
