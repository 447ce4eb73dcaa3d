// The Data Editor's session on the fake back end: what the main windows are
// told at the start and the end, the back end's permissions, auto-preserve,
// closing with and without the exit dialog, the column order applied at the
// end, the frame's placement, the subset view and the refusals before any
// window opens.
#include <gtest/gtest.h>

#include <algorithm>

#include "editors/dataedit.h"
#include "editors/dedit_fake.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/interp/cmdstate.h"
#include "w/pump.h"
#include "w/winpos.h"
#include "w/winprefs.h"

namespace {

// Runs edit and browse as whole commands and compares the dataset, the windows and the logs
// before, during and after them. The steps handed to session run in order while the editor is
// open, after which the session closes by itself. The editor's state is gone once session returns,
// so steps copy what they need into local variables that the test checks later. Cases in a table
// share one dataset, so a test resets whatever an earlier case may have changed.
struct DeditSession : DeditTest {
  void clear_data() {
    ASSERT_EQ(run("drop _all"), 0);
    // Set by hand so that a following setup without set obs really starts with no observations.
    dataset.N = 0;
  }
  void data10() {
    ASSERT_EQ(run("set obs 10"), 0);
    ASSERT_EQ(run("generate x = _n"), 0);
    ASSERT_EQ(run("generate y = 2 * _n"), 0);
  }
  static bool called(const std::string &c) {
    return std::find(ui_fake().calls.begin(), ui_fake().calls.end(), c) != ui_fake().calls.end();
  }
  std::vector<std::string> names() const {
    std::vector<std::string> v;
    for (int i = 0; i < var_table.count; ++i) v.emplace_back(var_table.names[i]);
    return v;
  }
};

TEST_F(DeditSession, StartAndEndAsTheMainWindowsSeeThem) {
  // ED_ECHO is granted only when the editor opens on data with both observations and variables;
  // either one alone loses it. The browser gets sorting and nothing else.
  struct Case {
    const char *setup;  // commands before the session
    const char *command;
    int permissions;
    int other_button;  // the toolbar button of the other mode
  } cases[] = {
      {"set obs 2;generate x = 1", "edit", ED_ECHO | ED_EDIT | ED_DROP | ED_SORT, 8},
      {"generate x = 1", "edit", ED_EDIT | ED_DROP | ED_SORT, 8},
      {"set obs 3", "edit", ED_EDIT | ED_DROP | ED_SORT, 8},
      {"set obs 2;generate x = 1", "browse", ED_SORT, 7},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.setup) + " / " + c.command);
    clear_data();
    std::string setup = c.setup;
    // Runs the commands between semicolons one by one. In "set obs 2;generate x = 1" the semicolon
    // is at 9, so the first piece is substr(0, 9) and the next starts at 10. With no further
    // semicolon, npos serves both as the length, taking the rest, and as the value that ends the
    // loop.
    for (size_t at = 0; at != std::string::npos;) {
      const size_t semi = setup.find(';', at);
      ASSERT_EQ(run(setup.substr(at, semi == std::string::npos ? semi : semi - at)), 0);
      at = semi == std::string::npos ? semi : semi + 1;
    }
    ui_fake().calls.clear();
    fake_dedit = FakeDedit{};
    const int level = modal_loop_level;
    int level_during = -1, permissions = -1;
    bool open_during = false;
    std::vector<std::string> during;
    ASSERT_EQ(session(c.command, {[&] {
                level_during = modal_loop_level;
                permissions = s().permissions;
                open_during = dataedit_is_open();
                during = ui_fake().calls;
              }}),
              0);
    EXPECT_EQ(level_during, 1);
    EXPECT_EQ(modal_loop_level, level);
    EXPECT_EQ(permissions, c.permissions);
    EXPECT_TRUE(open_during);
    EXPECT_FALSE(dataedit_is_open());
    EXPECT_EQ(dedit_state(), nullptr);
    // The log only grows during a session, so the entries beyond the copy taken in the step are
    // those made while closing. This split is what tells a call at the start from one at the end.
    const std::vector<std::string> after(ui_fake().calls.begin() + (long)during.size(), ui_fake().calls.end());
    // Each button must be switched off while the session runs and on again afterwards. The last
    // one depends on the mode, since the editor blocks the browser's button and the other way
    // round.
    for (int b : {10, 3, 0, 1, 5, c.other_button}) {
      const std::string i = std::to_string(b);
      EXPECT_NE(std::find(during.begin(), during.end(), "set_bar_state(" + i + ",false)"), during.end()) << b;
      EXPECT_NE(std::find(after.begin(), after.end(), "set_bar_state(" + i + ",true)"), after.end()) << b;
    }
    EXPECT_NE(std::find(during.begin(), during.end(), "show_pane(60001,false)"), during.end());
    EXPECT_NE(std::find(after.begin(), after.end(), "show_pane(60001,true)"), after.end());
    EXPECT_NE(std::find(during.begin(), during.end(), "editor_lock(900,true)"), during.end());
    EXPECT_NE(std::find(after.begin(), after.end(), "editor_lock(900,false)"), after.end());
    EXPECT_NE(std::find(during.begin(), during.end(), "refresh_window_list()"), during.end());
    EXPECT_EQ(fake_dedit.title, std::string(c.command) == "edit" ? "Data Editor" : "Data Browser");
    EXPECT_EQ(fake_dedit.buttons,
              (std::vector<std::string>{"Preserve", "Restore", "Sort", "<<", ">>", "Hide", "Delete..."}));
    EXPECT_FALSE(fake_dedit.frame_alive);
  }
}

TEST_F(DeditSession, AutoPreserveOnlyInTheEditorWithObservations) {
  // The setting is on in each case, yet the browser, which cannot change data, and an editor
  // without observations make no preserve.
  const struct {
    const char *setup, *command;
    bool preserve;
  } cases[] = {{"set obs 2", "edit", true}, {"set obs 2", "browse", false}, {"", "edit", false}};
  dataedit_preserve = true;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.command);
    clear_data();
    if (c.setup[0]) {
      ASSERT_EQ(run(c.setup), 0);
    }
    // Clears the output of the setup, so that a preserve found below was issued by the session.
    rec.clear();
    ASSERT_EQ(session(c.command), 0);
    EXPECT_EQ(rec.all().find("- preserve") != std::string::npos, c.preserve) << rec.all();
  }
}

TEST_F(DeditSession, RepeatedVariablesShowOnce) {
  data10();
  ASSERT_EQ(run("generate z = 0"), 0);
  std::vector<int32_t> cols;
  ASSERT_EQ(session("edit y x y x", {[&] { cols = ed_columns(); }}), 0);
  // The numbers are positions in the dataset, in the order of first mention: y is variable 2 and x
  // is variable 1.
  EXPECT_EQ(cols, (std::vector<int32_t>{2, 1}));
  // z was not listed: the dataset keeps its order.
  EXPECT_EQ(names(), (std::vector<std::string>{"x", "y", "z"}));
}

TEST_F(DeditSession, AListOfEveryVariableOrdersTheDatasetAtTheEnd) {
  data10();
  ASSERT_EQ(session("edit y x"), 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"y", "x"}));
  // Variable 1 is now y, and y[3] = 2 * 3 = 6, so the values moved along with the names.
  EXPECT_EQ(data_getnum(1, 3), 6);
}

TEST_F(DeditSession, ClosingAsksOnlyAfterAPreserveAndAChange) {
  data10();
  // The dialog needs both a preserve to go back to and a change since then. Without a preserve the
  // edit simply stays, and x[1] is 99 with no question asked.
  const struct {
    const char *name;
    bool preserve, change;
    std::vector<int> answers;
    int dialogs;
    double x1;  // x[1] after the session
  } cases[] = {
      {"no preserve", false, true, {}, 0, 99},
      {"preserve, no change", true, false, {}, 0, 1},
      {"accept", true, true, {DEXIT_ACCEPT}, 1, 99},
      {"discard", true, true, {DEXIT_DISCARD}, 1, 1},
      {"don't exit, then discard", true, true, {DEXIT_STAY, DEXIT_DISCARD}, 2, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have left 99 in x[1]; the change step gives "1" as the old text, and the
    // expected results count on it too.
    data_putnum(1, 1, 1);
    fake_dedit = FakeDedit{};
    // The answers are queued after the fake is replaced, since a new fake starts without them.
    // Each exit dialog takes the next one.
    fake_dedit.exit_answers.assign(c.answers.begin(), c.answers.end());
    bool alive_after_stay = true;
    std::vector<std::function<void()>> steps;
    // Button 0 is Preserve, the first in the frame's row of buttons.
    if (c.preserve) steps.push_back([] { dedit_button(0); });
    if (c.change) steps.push_back([] { EXPECT_NE(ed_setcell(1, 1, "1", "99"), 0); });
    // The first close request uses up the answer to stay, so it must return false and leave frame
    // and state alive. The session's own closing then meets the second answer, which makes two
    // dialogs.
    if (c.answers.size() == 2)
      steps.push_back([&] {
        EXPECT_FALSE(dedit_close_request());
        alive_after_stay = fake_dedit.frame_alive && dedit_state() != nullptr;
      });
    ASSERT_EQ(session("edit", steps), 0);
    EXPECT_EQ(fake_dedit.exit_dialogs, c.dialogs);
    EXPECT_TRUE(alive_after_stay);
    EXPECT_EQ(data_getnum(1, 1), c.x1);
    EXPECT_EQ(names(), (std::vector<std::string>{"x", "y"}));
  }
}

TEST_F(DeditSession, DiscardGivesTheViewAndColumnsOfThePreserveBack) {
  data10();
  std::vector<int32_t> cols;
  int32_t top = 0, left = 0;
  fake_dedit.exit_answers = {DEXIT_DISCARD};
  ASSERT_EQ(session("edit",
                    {[] {
                       // The corner is moved before the preserve, so 4 is the value that the
                       // discard has to bring back after the next step has set 1.
                       s().top_row = 4;
                       s().prev_top_row = 4;
                       dedit_button(0);
                     },
                     [] {
                       s().top_row = 1;
                       // Column 3 and observation 12 both lie outside the 2 by 10 data, so the
                       // discard has to undo growth in both directions and not just a changed
                       // value.
                       EXPECT_NE(ed_setcell(3, 12, "", "5"), 0);
                     },
                     [&] {
                       // The columns and the corner are read in the same step, after the close was
                       // granted, because the state still exists here but not after session
                       // returns.
                       EXPECT_TRUE(dedit_close_request());
                       cols = ed_columns();
                       top = s().top_row;
                       left = s().left_column;
                     }}),
            0);
  EXPECT_EQ(cols, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(top, 4);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(var_table.count, 2);
  EXPECT_EQ(dataset.N, 10);
}

TEST_F(DeditSession, PlacementOnTheWorkArea) {
  // A frame reaching past the work area is cut, not moved: from -50 with width 500 the right edge
  // stays at 450, so the width becomes 450; from 200 only 1280 - 200 = 1080 fit. The first
  // rectangle is replaced altogether, by a frame at 25, 25 with half the work area's width and
  // height.
  const struct {
    UiRect stored, work, placed;
  } cases[] = {
      {{100, 100, 100, 100}, {0, 0, 1280, 1024}, {25, 25, 640, 512}},
      {{-50, 10, 500, 400}, {0, 0, 1280, 1024}, {0, 10, 450, 400}},
      {{200, 100, 2000, 500}, {0, 0, 1280, 1024}, {200, 100, 1080, 500}},
      {{100, 700, 600, 400}, {0, 0, 1280, 1024}, {100, 700, 600, 324}},
      {{10, 10, 800, 600}, {0, 0, 1280, 1024}, {10, 10, 800, 600}},
  };
  for (const auto &c : cases) {
    const UiRect r = dedit_clamp_placement(c.stored, c.work);
    EXPECT_EQ(r.x, c.placed.x);
    EXPECT_EQ(r.y, c.placed.y);
    EXPECT_EQ(r.cx, c.placed.cx);
    EXPECT_EQ(r.cy, c.placed.cy);
  }
  // A session opens there and leaves the record with the shown flag off.
  winpos_set(WIN_EDT, 1, 100, 100, 100, 100);
  // Starts at -1, which is neither flag value, so the check fails if the step did not run.
  int16_t shown_during = -1;
  ASSERT_EQ(session("edit", {[&] {
              int16_t x, y, cx, cy;
              winpos_get(WIN_EDT, &shown_during, &x, &y, &cx, &cy);
            }}),
            0);
  EXPECT_EQ(shown_during, 1);
  EXPECT_EQ(fake_dedit.frame_rect.x, 25);
  EXPECT_EQ(fake_dedit.frame_rect.cx, 640);
  int16_t shown, x, y, cx, cy;
  winpos_get(WIN_EDT, &shown, &x, &y, &cx, &cy);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(x, 25);
  EXPECT_EQ(y, 25);
  EXPECT_EQ(cx, 640);
  EXPECT_EQ(cy, 512);
}

// Two grid rows stand for observations 2 and 7. Rows below the subset map to observations that do
// not exist yet, counted from the end of the data and not of the subset: row 3 is 10 + 1 = 11 and
// row 4 is 12.
TEST_F(DeditSession, SubsetViewShowsTheChosenObservations) {
  data10();
  int32_t rows = 0, obs[4] = {};
  int count_during = 0;
  std::vector<std::string> row_numbers;
  ASSERT_EQ(session("edit if inlist(_n, 2, 7)",
                    {[&] {
                      rows = s().rows_shown;
                      for (int r = 1; r <= 4; ++r) obs[r - 1] = dedit_row_to_obs(r);
                      count_during = var_table.count;
                      EXPECT_TRUE(dedit_is_subset());
                      RecordingPainter p;
                      dedit_paint_grid(p);
                      for (int r = 1; r <= 3; ++r) {
                        const PaintedText *t = p.text_at(r * s().row_pitch + s().header_text_y, 0, s().column_edge[0]);
                        // The third row has no observation, so no number is painted and the lookup
                        // yields null; an empty text takes its place in the list.
                        row_numbers.push_back(t ? t->text : "");
                      }
                    }}),
            0);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(obs[0], 2);
  EXPECT_EQ(obs[1], 7);
  EXPECT_EQ(obs[2], 11);
  EXPECT_EQ(obs[3], 12);
  // While the subset view is open the table holds two variables besides x and y. They must be gone
  // again when the session ends, which the checks of the names and the visible count confirm.
  EXPECT_EQ(count_during, 4);
  EXPECT_EQ(row_numbers, (std::vector<std::string>{" 2", " 7", ""}));
  EXPECT_EQ(names(), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(cmd_state.nvars_visible, 2);
}

TEST_F(DeditSession, SubsetViewFollowsANewObservation) {
  data10();
  int32_t rows = 0, third = 0;
  ASSERT_EQ(session("edit in 3/4", {[&] {
              // Row 3 is the first below the two chosen ones and maps to observation 11, so this
              // write appends to the data.
              EXPECT_NE(ed_setcell(1, dedit_row_to_obs(3), "", "42"), 0);
              dedit_subset_relocate();
              dedit_subset_rebuild();
              rows = s().rows_shown;
              third = dedit_row_to_obs(3);
            }}),
            0);
  // Row 3 gave 11 before the write too, as the first free observation, so it is the count of 3
  // that shows the new observation joined the view.
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(third, 11);
  EXPECT_EQ(dataset.N, 11);
  EXPECT_EQ(data_getnum(1, 11), 42);
  EXPECT_EQ(var_table.count, 2);
}

TEST_F(DeditSession, RefusalsBeforeAnyWindow) {
  data10();
  // The code 2000 stands for no observations, 111 for a variable not found and 198 for invalid
  // syntax. A range that covers all 10 observations is accepted but opens the plain view, not a
  // subset. The case that drops the data comes last because the others need it.
  const struct {
    const char *setup, *command;
    int rc;
  } cases[] = {
      {"", "edit if x > 100", 2000},
      {"", "browse nosuch", 111},
      {"", "edit, bogus", 198},
      {"", "browse in 1/10", 0},
      {"drop in 1/10", "edit if 1", 2000},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.command);
    if (c.setup[0]) {
      ASSERT_EQ(run(c.setup), 0);
    }
    fake_dedit = FakeDedit{};
    const int k = var_table.count;
    // The step does not run when the command is refused. These values are the opposite of what an
    // opened session must report, so a step that was skipped cannot pass for one that ran.
    bool subset = true;
    int count_during = -1;
    EXPECT_EQ(session(c.command, {[&] {
                subset = dedit_is_subset();
                count_during = var_table.count;
              }}),
              c.rc);
    // Holds for refusals as well: a command that fails may not leave extra variables behind.
    EXPECT_EQ(var_table.count, k);
    if (c.rc) {
      EXPECT_TRUE(fake_dedit.calls.empty());
      EXPECT_EQ(modal_loop_level, 0);
    } else {
      EXPECT_FALSE(subset);
      EXPECT_EQ(count_during, k);
    }
  }
}

}  // namespace
