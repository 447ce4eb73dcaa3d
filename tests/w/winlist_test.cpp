// The window list and the modal lock over the fake's windows: nested
// states, windows disabled beforehand, the floating Results frame, Viewers,
// the saved dockable, list maintenance, the editor lock's menu bar, and the
// windows that follow a minimize of the main window.
#include "w/winlist.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/session/settings.h"
#include "w/bridge.h"
#include "w/menubar.h"
#include "w/uifake.h"

namespace {

// Builds a set of fake windows and runs a table of cases over the window list, each as its own
// parameterised test. A case first refreshes the list, since only windows existing by then are
// listed, then locks and unlocks and reads the enabled flags. Locks nest: their saved state sits
// on the fake's modal stack, so each begin needs its matching end. The results id stays 0 except
// in the case that floats that window.
struct Windows {
  UiId main, results, command, viewer, graph, doedit, dialog, other;
};

// The pane, the Viewer and the dialog are attached to the main window, while the graph, the
// Do-file Editor and the last window stand alone. Cases that compare the two groups depend on
// this.
Windows make_windows() {
  UiFake &f = ui_fake();
  Windows w{};
  w.main = f.main;
  w.command = f.add_window("floatpane", f.main);
  f.windows[w.command].text = "Command";
  w.viewer = f.add_window("floatviewer", f.main);
  w.graph = f.add_window("graphframe");
  w.doedit = f.add_window("doedit");
  w.dialog = f.add_window("dialog", f.main);
  w.other = f.add_window("resource");
  return w;
}

// Reads the window's own flag only, so a floating frame can read as enabled while the main window
// it is attached to is disabled.
bool on(UiId id) { return ui_fake().windows[id].enabled; }

struct LockCase {
  const char *what;
  std::function<void(Windows &)> run;
};

class WinListLock : public ::testing::TestWithParam<LockCase> {
 protected:
  // dockable is a global outside the fake, and several cases change it, so its value is kept here
  // and put back in TearDown.
  void SetUp() override {
    saved_dockable = dockable;
    ui_fake_install(true);
  }
  void TearDown() override {
    dockable = saved_dockable;
    // The editor lock case grays the menu bar; this brings it back even if that case fails before
    // its unlock.
    menubar_enable(true);
    ui_fake_remove();
  }
  unsigned char saved_dockable = 0;
};

const LockCase lock_cases[] = {
    {"two boxes while the Results window floats leave its frame enabled",
     [](Windows &w) {
       // The floating frame must exist before the refresh, which then puts it first in the list.
       w.results = ui_fake().add_window("floatresults", w.main);
       gui_refresh_window_list();
       EXPECT_EQ(ui_fake().winlist.entries.front().window, w.results);
       // The second round shows that the first unlock left nothing behind that would change the
       // next lock.
       for (int i = 0; i < 2; ++i) {
         gui_modal_begin_end(0, true, 0);
         EXPECT_TRUE(on(w.results));
         EXPECT_FALSE(on(w.main));
         EXPECT_FALSE(on(w.graph));
         gui_modal_begin_end(0, false, 0);
         EXPECT_TRUE(on(w.results));
         EXPECT_TRUE(on(w.main));
       }
     }},
    {"a box over a modal dialog toggles only the dialog",
     [](Windows &w) {
       gui_refresh_window_list();
       // The window passed in is the one the lock spares; 0 spares no dialog.
       gui_modal_begin_end(w.dialog, true, 0);
       EXPECT_TRUE(on(w.dialog));
       EXPECT_FALSE(on(w.main));
       // Everything but the dialog is already off, so the inner lock has only the dialog to
       // disable, and its release must not enable the windows still held by the outer lock.
       gui_modal_begin_end(0, true, 0);
       EXPECT_FALSE(on(w.dialog));
       gui_modal_begin_end(0, false, 0);
       EXPECT_TRUE(on(w.dialog));
       EXPECT_FALSE(on(w.main));
       EXPECT_FALSE(on(w.doedit));
       gui_modal_begin_end(w.dialog, false, 0);
       EXPECT_TRUE(on(w.main));
       EXPECT_TRUE(on(w.doedit));
       EXPECT_TRUE(ui_fake().winlist.modal_stack.empty());
     }},
    {"a window disabled beforehand stays disabled",
     [](Windows &w) {
       // The lock has to remember each window's earlier state; enabling everything on release
       // would wrongly turn this graph on.
       ui_fake().windows[w.graph].enabled = false;
       gui_refresh_window_list();
       gui_modal_begin_end(0, true, 0);
       gui_modal_begin_end(0, false, 0);
       EXPECT_FALSE(on(w.graph));
       EXPECT_TRUE(on(w.other));
     }},
    {"viewers too off leaves a floating Viewer enabled, not the main panes",
     [](Windows &w) {
       gui_refresh_window_list();
       gui_modal_begin_end(0, true, 0);
       EXPECT_TRUE(on(w.viewer));
       EXPECT_FALSE(on(w.command));
       gui_modal_begin_end(0, false, 0);
       // The flag widens the lock to floating Viewers, and the matching end passes the same flag.
       gui_modal_begin_end(0, true, MODAL_VIEWERS_TOO);
       EXPECT_FALSE(on(w.viewer));
       gui_modal_begin_end(0, false, MODAL_VIEWERS_TOO);
       EXPECT_TRUE(on(w.viewer));
       EXPECT_TRUE(on(w.command));
     }},
    {"dockable is off during a lock and restored after",
     [](Windows &w) {
       gui_refresh_window_list();
       dockable = 1;
       gui_modal_begin_end(w.dialog, true, 0);
       EXPECT_EQ(dockable, 0);
       // The inner pair must leave dockable at 0; only the release of the outermost lock brings
       // back the 1.
       gui_modal_begin_end(0, true, 0);
       gui_modal_begin_end(0, false, 0);
       EXPECT_EQ(dockable, 0);
       gui_modal_begin_end(w.dialog, false, 0);
       EXPECT_EQ(dockable, 1);
     }},
    {"list maintenance refuses duplicates and ignores unlisted windows",
     [](Windows &w) {
       gui_refresh_window_list();
       const size_t n = ui_fake().winlist.entries.size();
       EXPECT_FALSE(gui_add_to_window_list(w.graph));
       EXPECT_EQ(ui_fake().winlist.entries.size(), n);
       // Both windows are created after the refresh, so neither is in the list.
       UiId loose = ui_fake().add_window("dialog");
       UiId child = ui_fake().add_window("dialog", loose);
       EXPECT_FALSE(gui_remove_from_window_list(loose));
       // Making the child modal disables the window it is attached to, but only if that window is
       // listed: loose stays enabled here and goes off once it has been added.
       gui_dialog_modal_set(child, true);
       EXPECT_TRUE(on(loose));
       EXPECT_TRUE(gui_add_to_window_list(loose));
       gui_dialog_modal_set(child, true);
       EXPECT_FALSE(on(loose));
       gui_dialog_modal_set(child, false);
       EXPECT_TRUE(on(loose));
       EXPECT_TRUE(gui_remove_from_window_list(loose));
       EXPECT_EQ(ui_fake().winlist.entries.size(), n);
     }},
    {"the editor lock grays the menu bar and locks the main frame, sparing the editors",
     [](Windows &w) {
       gui_refresh_window_list();
       gui_editor_lock(w.dialog, true);
       EXPECT_FALSE(menubar_enabled());
       EXPECT_FALSE(on(w.main));
       EXPECT_TRUE(on(w.doedit));
       // The Viewer is spared too, although the main window it is attached to is disabled.
       EXPECT_TRUE(on(w.viewer));
       EXPECT_FALSE(on(w.graph));
       gui_editor_lock(w.dialog, false);
       EXPECT_TRUE(menubar_enabled());
       EXPECT_TRUE(on(w.main));
       EXPECT_TRUE(on(w.graph));
     }},
    {"close all graphs reaches each listed graph frame",
     [](Windows &w) {
       gui_refresh_window_list();
       gui_close_all_graphs();
       EXPECT_EQ(ui_fake().count("close_graphs"), 1);
       EXPECT_EQ(ui_fake().calls.back(), "close_graphs(" + std::to_string(w.graph) + ")");
     }},
    {"a minimize docks floating panes and minimizes graph windows till restore",
     [](Windows &w) {
       gui_refresh_window_list();
       // Starting at 0 makes the minimize's switch to 1 visible, and the restore has to return to
       // this value.
       dockable = 0;
       ui_fake().floating_panes = {60003};
       WinList &list = ui_fake().winlist;
       winlist_minimize(list, ui_fake_winlist_host());
       EXPECT_EQ(dockable, 1);
       EXPECT_TRUE(ui_fake().floating_panes.empty());
       EXPECT_EQ(ui_fake().windows[w.graph].show, UI_SHOW_MINIMIZED);
       EXPECT_EQ(ui_fake().windows[w.other].show, UI_SHOW_MINIMIZED);
       // The -1 shows that the minimize gave the Do-file Editor no show state, unlike the graph
       // and the other standalone window.
       EXPECT_EQ(ui_fake().windows[w.doedit].show, -1);
       winlist_restore(list, ui_fake_winlist_host());
       EXPECT_EQ(dockable, 0);
       EXPECT_EQ(ui_fake().floating_panes, std::vector<int>{60003});
       EXPECT_EQ(ui_fake().windows[w.graph].show, UI_SHOW_NORMAL);
       EXPECT_EQ(ui_fake().count("hide_command"), 0);
     }},
};

TEST_P(WinListLock, Case) {
  Windows w = make_windows();
  GetParam().run(w);
}

INSTANTIATE_TEST_SUITE_P(Cases, WinListLock, ::testing::ValuesIn(lock_cases),
                         [](const ::testing::TestParamInfo<LockCase> &i) {
                           // Googletest accepts only letters, digits and underscores in a
                           // parameter name, so the index stands in for the sentence in what.
                           return "case" + std::to_string(i.index);
                         });

}  // namespace
