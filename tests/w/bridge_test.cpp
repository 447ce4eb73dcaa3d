// The bridge: nothing reached without a main window, and with the fake's
// frame the refresh mark, titles, pane choice, graph frames and Do-file
// Editor placement.
#include "w/bridge.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/core/datamem.h"
#include "engine/core/tmpfiles.h"
#include "engine/session/settings.h"
#include "session/session_dir.h"
#include "w/bootstrap.h"
#include "w/fontprefs.h"
#include "w/msgbox.h"
#include "w/uifake.h"
#include "w/winpos.h"

namespace {

// Drives the gui_ bridge functions against the fake back end and reads the outcome from its call
// log, its window records and the shared winpos table. The fixture does not install the fake,
// because a test must first choose whether a main window exists. It does save and restore
// floatwindows, which some tests change. The FakeBackend tests further down use no fixture and
// exercise the fake's message boxes and controls directly, so they install and remove it
// themselves.
class Bridge : public SessionDir {
 protected:
  void SetUp() override {
    SessionDir::SetUp();
    runtime_env.emplace("XDG_RUNTIME_DIR", dir);
    saved_float = floatwindows;
  }
  void TearDown() override {
    floatwindows = saved_float;
    // Done here and not at the end of a test, because a failed ASSERT returns from the test body
    // early and would leave the fake installed.
    ui_fake_remove();
    runtime_env.reset();
    SessionDir::TearDown();
  }
  std::optional<ScopedEnv> runtime_env;
  unsigned char saved_float = 0;
};

TEST_F(Bridge, EveryCallWithoutAMainWindowAnswersNoneAndReachesNothing) {
  ui_fake_install(false);
  data_change_count = 5;
  FontDesc f{};
  VarClickTarget t{};
  // Nonzero on entry, so the zero sum checked below shows that the placement call wrote its
  // outputs. Left untouched, they would add up to 36.
  int x = 9, y = 9, cx = 9, cy = 9;
  char title[32] = "";
  gui_set_title("t");
  gui_set_document_title("auto.dta");
  gui_maximize_results_child();
  gui_restore_persistent_viewers();
  EXPECT_EQ(gui_viewer_pane_create(1, 2, 3, 4), 0u);
  EXPECT_EQ(gui_first_docked_viewer(), 0u);
  EXPECT_EQ(gui_next_docked_viewer(1), 0u);
  gui_close_docked_viewer(1);
  EXPECT_FALSE(gui_viewer_docked_visible(1));
  gui_docked_viewer_placement(&x, &y, &cx, &cy, 1);
  EXPECT_EQ(x + y + cx + cy, 0);
  gui_set_docked_viewer_title(1, "v");
  gui_close_pane_of_window(1);
  gui_show_pane(1, true);
  gui_focus_command();
  gui_activate_command();
  gui_cycle_pane_focus(true);
  EXPECT_EQ(gui_focused_pane_window(), 0u);
  gui_refresh_window_list();
  gui_editor_lock(1, true);
  EXPECT_EQ(gui_modal_begin_end(1, true, 0), 0);
  gui_dialog_modal_set(1, true);
  gui_set_docking_guides(true);
  gui_set_pinnable(true);
  gui_lock_splitters(true);
  gui_set_float_windows(true);
  gui_set_float_results(true);
  gui_invalidate_results();
  gui_close_all_graphs();
  gui_fill_print_menu(1);
  EXPECT_EQ(gui_prefs_load_set("a"), 1);
  EXPECT_EQ(gui_prefs_save_set("a"), 1);
  gui_set_bar_state(3, false);
  EXPECT_EQ(gui_translate_accel(1, 'A', 0), 0);
  gui_review_add("display 1", 1);
  gui_review_set_max(10);
  gui_review_set_rc();
  gui_review_reset_columns();
  EXPECT_FALSE(gui_review_font(&f));
  gui_vars_refresh();
  EXPECT_FALSE(gui_vars_font(&f));
  gui_clear_varclick_target(&t);
  gui_set_varclick_target(&t);
  gui_get_varclick_target(&t);
  EXPECT_EQ(t.window, 0u);
  gui_varclick_send("price");
  gui_vars_reset_columns();
  EXPECT_EQ(gui_graph_open(true, nullptr, nullptr, "Graph", title, sizeof title), 0u);
  EXPECT_EQ(gui_graph_frame_of(1), 0u);
  EXPECT_EQ(gui_graph_next_view(1, false), 0u);
  gui_graph_close_view(1);
  gui_graph_print(nullptr);
  EXPECT_EQ(gui_doedit_open("a.do"), 0u);
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(ui_fake().calls.empty()) << ui_fake().calls.front();
}

TEST_F(Bridge, VariablesRefreshOnlyAfterADataChange) {
  ui_fake_install(true);
  data_change_count = 17;
  // The first call takes 17 as a new count and refreshes. The second finds the same 17 and does
  // nothing, which leaves the total at 1.
  gui_vars_refresh();
  gui_vars_refresh();
  EXPECT_EQ(ui_fake().vars_refreshes, 1);
  ++data_change_count;
  gui_vars_refresh();
  EXPECT_EQ(ui_fake().vars_refreshes, 2);
  // The flag forces a refresh although the count is still 18, and the refresh clears it. If it
  // stayed set, later calls would refresh again without a change.
  data_refresh_requested = true;
  gui_vars_refresh();
  EXPECT_EQ(ui_fake().vars_refreshes, 3);
  EXPECT_FALSE(data_refresh_requested);
  // A change of the variables with the counter where it was.
  dataset.vars_changed = true;
  gui_vars_refresh();
  EXPECT_EQ(ui_fake().vars_refreshes, 4);
  EXPECT_FALSE(dataset.vars_changed);
  gui_vars_refresh();
  EXPECT_EQ(ui_fake().vars_refreshes, 4);
}

TEST_F(Bridge, DocumentTitleAndPanes) {
  ui_fake_install(true);
  // The document title is built on this base, and the bootstrap does not run in this test, so the
  // base has to be filled in by hand. A null document name later brings the title back to the base
  // alone.
  std::snprintf(gui_base_title, sizeof gui_base_title, "%s", GUI_PRODUCT_TITLE);
  gui_set_document_title("auto.dta");
  EXPECT_EQ(ui_fake().title, "Nuvra/Core 10.0 - auto.dta");
  EXPECT_EQ(ui_fake().document_name, "auto.dta");
  gui_set_document_title(nullptr);
  EXPECT_EQ(ui_fake().title, "Nuvra/Core 10.0");
  EXPECT_EQ(ui_fake().document_name, "");

  UiFake &f = ui_fake();
  // The pane id of a viewer is assigned when it is created, so its row in the table has a null
  // call and the expected text is put together in the loop from viewer_panes.
  UiId viewer = gui_viewer_pane_create(0, 0, 100, 100);
  struct Case {
    UiId window;
    bool show;
    const char *call;
  } cases[] = {
      {f.panes[2], true, "show_pane(60003,true)"},
      {f.panes[1], false, "show_pane(60002,false)"},
      {f.panes[0], true, "show_pane(60001,true)"},
      {viewer, true, nullptr},
  };
  for (const Case &c : cases) {
    // Emptied before every case, so that a size of 1 means this call reached the back end exactly
    // once.
    f.calls.clear();
    gui_show_pane(c.window, c.show);
    ASSERT_EQ(f.calls.size(), 1u);
    std::string want = c.call ? c.call : "show_pane(" + std::to_string(f.viewer_panes[viewer]) + ",true)";
    EXPECT_EQ(f.calls[0], want);
  }
  f.calls.clear();
  gui_show_pane(f.main, true);  // no pane holds the main window
  EXPECT_TRUE(f.calls.empty());
}

TEST_F(Bridge, GraphFramesOwnershipPlacementAndClosing) {
  // Fills the placement table first, since a new graph frame takes its size from there, such as
  // the width of 500 checked below.
  winpos_defaults(WinMetrics{1024, 768, 6, true, 600, 400, 600, 20});
  for (bool owned : {true, false}) {
    ui_fake_install(true);
    // With floatwindows on, the frame is owned and has the main window as its parent. With it off,
    // the frame is not owned and its parent is 0.
    floatwindows = owned;
    UiId frame = gui_graph_open(true, nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(frame, 0u);
    EXPECT_EQ(ui_fake().windows[frame].owned, owned);
    EXPECT_EQ(ui_fake().windows[frame].parent, owned ? ui_fake().main : 0u);
    EXPECT_EQ(ui_fake().windows[frame].show, (int)UI_SHOW_NORMAL);
  }
  // A new frame at the context's position with kind 4's size, recorded.
  ui_fake_install(true);
  const int16_t pos[2] = {40, 50};
  char title[32] = "";
  // Just an address to pass as the context. There is no GraphContext behind it, so nothing this
  // test reaches may read through the pointer.
  int ctx = 0;
  // With false as the first argument the result is a view, and its frame has to be looked up. With
  // true, as in the loop above, the frame itself comes back.
  UiId view = gui_graph_open(false, (GraphContext *)&ctx, pos, "Graph", title, sizeof title);
  ASSERT_NE(view, 0u);
  EXPECT_STREQ(title, "Graph - Graph");
  UiId frame = gui_graph_frame_of(view);
  ASSERT_NE(frame, 0u);
  const FakeWindow &fw = ui_fake().windows[frame];
  EXPECT_EQ(fw.x, 40);
  EXPECT_EQ(fw.cx, 500);
  EXPECT_EQ(winpos.entry[WIN_GPHBRO].x, 40);
  EXPECT_EQ(winpos.entry[WIN_GPH].y, 50);
  // A second graph in the same frame; closing it keeps the frame.
  UiId view2 = gui_graph_open(false, (GraphContext *)&ctx, nullptr, "G2", title, sizeof title);
  EXPECT_EQ(gui_graph_frame_of(view2), frame);
  // Passing false starts the walk at the newest view and true continues it, so the sequence is
  // view2, view, then 0 at the end.
  EXPECT_EQ(gui_graph_next_view(frame, false), view2);
  EXPECT_EQ(gui_graph_next_view(frame, true), view);
  EXPECT_EQ(gui_graph_next_view(frame, true), 0u);
  gui_graph_close_view(view2);
  EXPECT_FALSE(ui_fake().windows[frame].destroyed);
  // The last one: the frame's placement is recorded, then it goes.
  ui_fake().windows[frame].x = 70;
  // Moves and widens the frame behind the bridge's back. The values recorded on closing must then
  // be 70 and 640, not the 40 and 500 it opened with.
  ui_fake().windows[frame].cx = 640;
  gui_graph_close_view(view);
  EXPECT_EQ(winpos.entry[WIN_GPHBRO].x, 70);
  EXPECT_EQ(winpos.entry[WIN_GPHBRO].cx, 640);
  EXPECT_EQ(winpos.entry[WIN_GPH].x, 70);
  // The fake keeps the record of a destroyed window and marks it, so it can still be examined
  // here.
  EXPECT_TRUE(ui_fake().windows[frame].destroyed);
  EXPECT_EQ(ui_fake().count("frame_destroy"), 1);
}

TEST_F(Bridge, DoFileEditorOpensAtItsPlacement) {
  ui_fake_install(true);
  // Four different numbers, so that a mix-up between position and size would show in the checks.
  winpos_set(WIN_DOE, 0, 15, 25, 640, 400);
  UiId frame = gui_doedit_open("analysis.do");
  ASSERT_NE(frame, 0u);
  const FakeWindow &w = ui_fake().windows[frame];
  EXPECT_EQ(w.x, 15);
  EXPECT_EQ(w.y, 25);
  EXPECT_EQ(w.cx, 640);
  EXPECT_EQ(w.cy, 400);
  EXPECT_EQ(w.show, (int)UI_SHOW_NORMAL);
  EXPECT_EQ(w.text, "analysis.do");
}

TEST_F(Bridge, UniqueTitleTakesTheLowestFreeNumberWithinItsBuffer) {
  // Two other instances hold slots 1 and 2.
  std::string slots = dir + "/nuvra";
  ASSERT_EQ(mkdir(slots.c_str(), 0700), 0);
  char buf[64];
  int held[2];
  for (int n = 1; n <= 2; ++n) {
    held[n - 1] = open((slots + "/title-" + std::to_string(n)).c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held[n - 1], 0);
    // LOCK_NB makes a slot that is already taken fail the assertion at once, where a plain lock
    // would wait and hang the test.
    ASSERT_EQ(flock(held[n - 1], LOCK_EX | LOCK_NB), 0);
  }
  gui_unique_title(buf, sizeof buf, GUI_PRODUCT_TITLE);
  EXPECT_STREQ(buf, "3 - Nuvra/Core 10.0");
  struct stat st;
  ASSERT_EQ(stat((slots + "/title-3").c_str(), &st), 0);
  // The slot file is created by the call itself, readable and writable by its owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Closing the descriptor drops its lock and frees slot 1. The next title takes that number, and
  // number 1 is shown without a prefix.
  close(held[0]);
  gui_unique_title(buf, sizeof buf, GUI_PRODUCT_TITLE);
  EXPECT_STREQ(buf, "Nuvra/Core 10.0");
  // Puts a valid descriptor back for the closing loop, which would otherwise close the old number
  // a second time. No lock is taken on it.
  held[0] = open((slots + "/title-1").c_str(), O_RDWR);
  // A base that fills the buffer comes out cut and terminated.
  char small[8];
  // Leaves no terminator in the buffer, so the one found afterwards was written by the call. Eight
  // bytes hold the seven characters "Nuvra/C" and the final null.
  std::memset(small, 'z', sizeof small);
  gui_unique_title(small, sizeof small, GUI_PRODUCT_TITLE);
  EXPECT_STREQ(small, "Nuvra/C");
  for (int fd : held) close(fd);
}

}  // namespace

namespace {

TEST(FakeBackend, BoxesAnsweredFromTheScriptAndRecorded) {
  ui_fake_install(false);
  // A single scripted answer: the first question uses it up, and the second falls back to 1. The
  // stop and note boxes that follow return 1 and 0 with the script empty.
  ui_fake().box_answers = {0};
  EXPECT_EQ(stopbox(3, "Replace the file?", "It exists."), 0);  // the script's Yes
  EXPECT_EQ(stopbox(3, "Again?"), 1);                          // no answer left: No
  EXPECT_EQ(stopbox(0, "stop"), 1);
  EXPECT_EQ(stopbox(1, "note"), 0);
  ASSERT_EQ(ui_fake().boxes.size(), 4u);
  EXPECT_EQ(ui_fake().boxes[0].kind, 3);
  EXPECT_EQ(ui_fake().boxes[0].caption, "Nuvra");
  // The two text arguments are joined by a carriage return and line feed into one message.
  EXPECT_EQ(ui_fake().boxes[0].text, "Replace the file?\r\nIt exists.");
  EXPECT_EQ(ui_fake().boxes[2].kind, 0);
  ui_fake_remove();
}

TEST(FakeBackend, ControlsKeepTheirState) {
  ui_fake_install(true);
  UiId id = ui().control_create(0, UI_CHECKBOX, UiRect{1, 2, 30, 12}, "Verbose");
  ui().control_set_value(id, 1);
  ui().control_set_enabled(id, false);
  ui().control_set_visible(id, false);
  ui().control_set_text(id, "Quiet");
  // Read after all the changes. The value set at the start must survive the control being
  // disabled, hidden and given a new text.
  const FakeWindow &w = ui_fake().windows[id];
  EXPECT_EQ(w.control_kind, (int)UI_CHECKBOX);
  EXPECT_EQ(w.text, "Quiet");
  EXPECT_EQ(w.value, 1);
  EXPECT_FALSE(w.enabled);
  EXPECT_FALSE(w.visible);
  EXPECT_EQ(w.cx, 30);
  ui_fake_remove();
}

}  // namespace
