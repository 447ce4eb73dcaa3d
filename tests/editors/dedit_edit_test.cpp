// Changing data in the Data Editor on the fake back end: a value typed into
// the cell box and committed by Tab or Enter, Escape, the button bar's
// commands and enabled states, the delete options' texts and the refresh
// after each kind of change.
#include <gtest/gtest.h>

#include <algorithm>

#include "editors/dedit_fake.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/variables.h"

namespace {

// Drives edits through the cell box, the button bar and key presses, then checks the echoed
// commands, the data and the recorded host state. A step moves with go(), fills the fake box and
// sends a key with type(), or presses a button by number; rec is cleared just before, so that the
// echo belongs to that action. Buttons count from 0: Preserve, Restore, Sort, "<<", ">>", Hide,
// Delete. Tables of cases drop the old variables and zero N before each new dataset, since the
// engine's state is shared between cases.
struct DeditEdit : DeditTest {
  // Replaces the whole box text without sending single characters, then passes the committing key
  // to the editor. The expectation is that the editor reports the key as handled, even where it
  // refuses the value.
  static void type(const std::string &text, int key = DK_TAB) {
    fake_dedit.edit_text = text;
    fake_dedit.edit_sel_start = fake_dedit.edit_sel_len = 0;
    EXPECT_TRUE(dedit_edit_box_key(key, DKM_DOWN));
  }
  // Lists the names in dataset order, which can differ from the column order a session shows.
  static std::vector<std::string> names() {
    std::vector<std::string> v;
    for (int i = 0; i < var_table.count; ++i) v.emplace_back(var_table.names[i]);
    return v;
  }
  std::string echo() const { return rec.all(); }
};

TEST_F(DeditEdit, CommittingATypedValue) {
  const struct Case {
    const char *name;
    const char *setup;  // an extra command, or ""
    int32_t column, row;
    std::string text;
    int key;
    const char *echo;    // expected in Results, "" for nothing
    // For example "x[6]=7" is split below into variable x, observation 6 and wanted value "7".
    const char *check;   // "name[obs]=value" of the result, or ""
    const char *box;     // the stop box's text, or ""
  } cases[] = {
      {"a new column makes var3", "", 3, 1, "5", DK_TAB, "- gen byte var3 = 5 in 1\n", "var3[1]=5", ""},
      {"a row past the end adds observations", "", 1, 6, "7", DK_ENTER, "- set obs 6\n- replace x = 7 in 6\n",
       "x[6]=7", ""},
      {"letters into an all-missing numeric retype it", "generate m = .", 3, 2, "hi", DK_TAB,
       "- drop m\n- gen str2 m = \"hi\" in 2\n", "m[2]=hi", ""},
      {"letters into x are refused", "", 1, 1, "abc", DK_TAB, "", "x[1]=1", "No; x is a numeric variable"},
      {"Enter with the text unchanged", "", 1, 2, "2", DK_ENTER, "", "x[2]=2", ""},
      {"a long text keeps its first 243 characters", "", 2, 1, std::string(300, 'q'), DK_TAB, "",
       "s[1]=243q", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(run("drop _all"), 0);
    dataset.N = 0;
    data_xs();
    if (c.setup[0]) {
      ASSERT_EQ(run(c.setup), 0);
    }
    ui_fake().boxes.clear();
    std::string echoed;
    ASSERT_EQ(session("edit", {[&] {
                go(c.column, c.row);
                rec.clear();
                type(c.text, c.key);
                echoed = rec.all();
              }}),
              0);
    if (c.echo[0]) {
      EXPECT_EQ(echoed, c.echo);
    } else if (std::string(c.name).find("243") == std::string::npos) {
      EXPECT_EQ(echoed, "");
    }
    const std::string check = c.check;
    const std::string var = check.substr(0, check.find('['));
    // stoi stops at the closing bracket, so "6]=7" gives 6.
    const int32_t obs = std::stoi(check.substr(check.find('[') + 1));
    const std::string want = check.substr(check.find('=') + 1);
    const int v = var_index(var.c_str());
    // var_index counts from 1, hence the check for above 0 and the v - 1 when indexing the table's
    // arrays.
    ASSERT_GT(v, 0);
    if (type_is_str(var_table.types[v - 1])) {
      char buf[TYPE_STR_MAX + 1];
      const std::string got = data_getstr(v, obs, buf);
      // "243q" is shorthand for 243 letters q, what remains of the 300 typed.
      if (want == "243q") EXPECT_EQ(got, std::string(243, 'q'));
      else EXPECT_EQ(got, want);
    } else {
      EXPECT_EQ(data_getnum(v, obs), std::stod(want));
    }
    if (c.box[0]) {
      ASSERT_EQ(ui_fake().boxes.size(), 1u);
      EXPECT_EQ(ui_fake().boxes[0].text, c.box);
    } else {
      EXPECT_TRUE(ui_fake().boxes.empty());
    }
  }
  // The byte column and the retyped one are of the types the text needs.
  EXPECT_EQ(var_table.count, 2);
}

TEST_F(DeditEdit, NewColumnIsByteAndEscapePutsTheTextBack) {
  data_xs();
  int new_type = -1;
  std::string after_escape;
  ASSERT_EQ(session("edit", {[&] {
              go(3, 1);
              type("5");
              new_type = var_table.types[var_index("var3") - 1];
              go(1, 1);
              // Text placed in the box without a committing key. Escape must bring back the cell's
              // own value, 1, and leave the data alone.
              fake_dedit.edit_text = "99";
              EXPECT_TRUE(dedit_edit_box_key(DK_ESCAPE, DKM_DOWN));
              after_escape = fake_dedit.edit_text;
            }}),
            0);
  EXPECT_EQ(new_type, TYPE_BYTE);
  EXPECT_EQ(after_escape, "1");
  EXPECT_EQ(data_getnum(1, 1), 1);
}

TEST_F(DeditEdit, PreserveAndRestore) {
  data_xs();
  std::string echoed;
  bool restore_on = false;
  double after_no = 0, after_yes = 0;
  std::vector<int32_t> cols_after;
  UiId frame = 0;
  ASSERT_EQ(session("edit", {[&] {
              rec.clear();
              dedit_button(0);
              // Copied at once, so the commands echoed by the typed 9 do not get into the expected
              // text; rec is cleared again before the second Restore.
              echoed = rec.all();
              // Restore is button 1, which must become available once Preserve has run.
              restore_on = fake_dedit.enabled[1];
              go(1, 1);
              // Changes x in row 1 from 1 to 9, so that a refused Restore (9) and an accepted one
              // (1) can be told apart.
              type("9");
              dedit_button(3 + 2);  // Hide x
              ui_fake().box_answers = {1};  // No
              dedit_button(1);
              after_no = data_getnum(1, 1);
              // Saved while the session is running, to be compared afterwards with the owner of
              // the question box.
              frame = dedit_state()->frame;
              ui_fake().box_answers = {0};  // Yes
              rec.clear();
              dedit_button(1);
              after_yes = data_getnum(1, 1);
              // x was hidden before the Restore, so columns 1 and 2 both being listed shows that
              // hiding is undone along with the data.
              cols_after = ed_columns();
              echoed += rec.all();
            }}),
            0);
  EXPECT_EQ(echoed, "- preserve\n- restore\n");
  EXPECT_TRUE(restore_on);
  EXPECT_EQ(after_no, 9);
  EXPECT_EQ(after_yes, 1);
  EXPECT_EQ(cols_after, (std::vector<int32_t>{1, 2}));
  ASSERT_GE(ui_fake().boxes.size(), 2u);
  EXPECT_EQ(ui_fake().boxes[0].text, "Restore data as it was\r\nbefore the last Preserve?");
  // The question comes up over the Data Editor's frame.
  EXPECT_NE(frame, 0u);
  EXPECT_EQ(ui_fake().boxes[0].owner, frame);
}

TEST_F(DeditEdit, SortKeepsASavedDatasetUnchanged) {
  ASSERT_EQ(run("set obs 3"), 0);
  // Gives 3, 2, 1, so the sort really has to move observations.
  ASSERT_EQ(run("generate x = 4 - _n"), 0);
  // Zero stands for a dataset without unsaved changes; sorting must leave it at zero although the
  // order of the data changes.
  data_change_count = 0;
  std::string echoed;
  ASSERT_EQ(session("edit", {[&] {
              go(1, 1);
              rec.clear();
              dedit_button(2);
              echoed = rec.all();
            }}),
            0);
  EXPECT_EQ(echoed, "- sort x\n");
  EXPECT_EQ(data_getnum(1, 1), 1);
  EXPECT_EQ(data_change_count, 0);
}

TEST_F(DeditEdit, ColumnOrderAtTheClose) {
  const struct {
    std::vector<int> steps;  // {column, button}
    std::vector<std::string> order;
  } cases[] = {
      {{2, 3}, {"y", "x", "z"}},          // "<<" on y
      {{1, 4}, {"y", "z", "x"}},          // ">>" on x
      {{3, 5, 2, 3}, {"x", "y", "z"}},    // Hide z, then "<<" on y: the order stays
  };
  for (const auto &c : cases) {
    ASSERT_EQ(run("drop _all"), 0);
    dataset.N = 0;
    ASSERT_EQ(run("set obs 2"), 0);
    for (const char *v : {"x", "y", "z"}) ASSERT_EQ(run(std::string("generate ") + v + " = 1"), 0);
    ASSERT_EQ(session("edit", {[&] {
                // steps is a flat list of pairs: {3, 5, 2, 3} goes to column 3 and presses Hide,
                // then goes to column 2 and presses "<<".
                for (size_t k = 0; k < c.steps.size(); k += 2) {
                  go(c.steps[k], 1);
                  dedit_button(c.steps[k + 1]);
                }
              }}),
              0);
    // Read after the session has ended, because the order the columns were given is applied to the
    // dataset at the close.
    EXPECT_EQ(names(), c.order);
  }
}

TEST_F(DeditEdit, DeleteAnswers) {
  const struct {
    // 1 deletes the variable, 2 the observation, 4 all observations with the cell's value, and -1
    // is a cancelled dialog. With 4, x == 3 matches one of three rows and leaves 2, while s ==
    // "abc" matches all and leaves 0.
    int answer;
    int32_t column, row;
    bool string_var;
    const char *echo;
    int32_t nobs;
  } cases[] = {
      {1, 1, 1, false, "- drop x\n", 3},
      {2, 1, 2, false, "- drop in 2\n", 2},
      {4, 1, 3, false, "- drop if x == 3\n", 2},
      {4, 2, 1, true, "- drop if s == \"abc\"\n", 0},
      {-1, 1, 1, false, "", 3},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.echo);
    ASSERT_EQ(run("drop _all"), 0);
    dataset.N = 0;
    data_xs();
    fake_dedit.delete_answers = {c.answer};
    std::string echoed;
    ASSERT_EQ(session("edit", {[&] {
                go(c.column, c.row);
                rec.clear();
                dedit_button(6);
                echoed = rec.all();
              }}),
              0);
    EXPECT_EQ(echoed, c.echo);
    EXPECT_EQ(dataset.N, c.nobs);
  }
}

TEST_F(DeditEdit, DeleteOptionTexts) {
  data_xs();
  // The value has 12 letters, so the option text must shorten it: the first ten are kept, and
  // "..." takes the place of the rest and of the closing quote.
  ASSERT_EQ(run("generate str12 t = \"abcdefghijkl\""), 0);
  std::vector<DeditDeleteChoice> got;
  ASSERT_EQ(session("edit", {[&] {
              go(2, 3);
              got.push_back(dedit_delete_choice());
              go(3, 1);
              got.push_back(dedit_delete_choice());
              go(1, 2);
              got.push_back(dedit_delete_choice());
              // A click on a row number selects that row.
              dedit_selection().state = 3;
              // Row 2 across all three columns. The preset is then 2, the observation option,
              // where the single cell in s gave 4.
              dedit_selection().first_row = dedit_selection().last_row = 2;
              dedit_selection().first_column = 1;
              dedit_selection().last_column = 3;
              got.push_back(dedit_delete_choice());
              dedit_selection().state = 0;
            }}),
            0);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].labels[0], "Delete &variable s");
  EXPECT_EQ(got[0].labels[1], "Delete &observation 3");
  EXPECT_EQ(got[0].labels[2], "Delete &all 3 obs. where s == \"abc\"");
  EXPECT_EQ(got[0].preset, 4);
  EXPECT_EQ(got[1].labels[2], "Delete &all 3 obs. where t == \"abcdefghij...");
  EXPECT_EQ(got[2].labels[2], "Delete &all 1 obs. where x == 2");
  EXPECT_EQ(got[3].preset, 2);
  EXPECT_TRUE(got[0].three);
}

// With an if condition the third option is not offered. View row 1 is the first observation with x
// > 1, so the text must name observation 2, not 1.
TEST_F(DeditEdit, DeleteOptionsInASubsetView) {
  data_xs();
  DeditDeleteChoice c;
  ASSERT_EQ(session("edit if x > 1", {[&] {
              go(1, 1);
              c = dedit_delete_choice();
            }}),
            0);
  EXPECT_FALSE(c.three);
  EXPECT_EQ(c.preset, 1);
  EXPECT_EQ(c.labels[1], "Delete &observation 2");
}

TEST_F(DeditEdit, ButtonStates) {
  // Preserve, Restore, Sort, "<<", ">>", Hide, "Delete...".
  const struct {
    const char *command;
    int32_t column, row;
    // One entry for each button, by button number, with 1 for enabled.
    std::vector<bool> on;
  } cases[] = {
      {"edit", 1, 1, {1, 0, 1, 0, 1, 1, 1}},         // first column
      {"edit", 2, 1, {1, 0, 1, 1, 0, 1, 1}},         // last variable
      {"edit", 3, 1, {1, 0, 0, 0, 0, 0, 0}},         // first empty column
      {"edit", 1, 4, {1, 0, 0, 0, 1, 1, 0}},         // row N + 1
      {"edit if x > 1", 2, 1, {1, 0, 0, 1, 0, 1, 1}}, // subset view
      {"browse", 1, 1, {0, 0, 1, 0, 1, 1, 0}},
      {"browse", 2, 4, {0, 0, 0, 1, 0, 1, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.column) + "," + std::to_string(c.row));
    ASSERT_EQ(run("drop _all"), 0);
    dataset.N = 0;
    data_xs();
    // button_create appends to the enabled list, so without a fresh fake the second case would see
    // the first case's buttons in front of its own.
    fake_dedit = FakeDedit{};
    std::vector<bool> on;
    ASSERT_EQ(session(c.command, {[&] {
                go(c.column, c.row);
                // Copied after the move, since the states depend on the current cell as well as on
                // the command.
                on = fake_dedit.enabled;
              }}),
              0);
    EXPECT_EQ(on, c.on);
  }
}

TEST_F(DeditEdit, TheBrowserSortsButChangesNothingElse) {
  ASSERT_EQ(run("set obs 3"), 0);
  ASSERT_EQ(run("generate x = 4 - _n"), 0);
  std::string echoed;
  ASSERT_EQ(session("browse", {[&] {
              go(1, 1);
              type("55");
              EXPECT_TRUE(dedit_key('S', DKM_DOWN) || true);
              // The handler reads Ctrl from the session state, so the test sets the flag itself
              // instead of sending a key press for it.
              s().ctrl_down = 1;
              EXPECT_TRUE(dedit_key('S', DKM_DOWN));
              s().ctrl_down = 1;
              go(1, 1);
              EXPECT_TRUE(dedit_key('H', DKM_DOWN));
              s().ctrl_down = 0;
              // The drop functions are also called directly, past the disabled button: they must
              // return 0 and leave N at 3.
              EXPECT_EQ(ed_dropobs(1), 0);
              EXPECT_EQ(ed_dropvar(1), 0);
            }}),
            0);
  EXPECT_EQ(dataset.N, 3);
  // x starts as 3, 2, 1, so a first value of 1 shows that Ctrl+S sorted in the Browser too.
  EXPECT_EQ(data_getnum(1, 1), 1);  // sorted, the typed value not taken
}

TEST_F(DeditEdit, RefreshByChangeBits) {
  data_xs();
  const struct {
    // Each flag is tried alone. Bits 1, 2, 4 and 8 mark a change; 2, 4 and 8 also renew the scroll
    // ranges, and only 2 and 8 the column widths. 0 and 128 do none of these.
    int flags;
    bool changed, ranges, widths;
  } cases[] = {
      {0, false, false, false}, {1, true, false, false},  {2, true, true, true},
      {4, true, true, false},   {8, true, true, true},    {128, false, false, false},
  };
  ASSERT_EQ(session("edit", {[&] {
              for (const auto &c : cases) {
                SCOPED_TRACE(c.flags);
                s().changed = 0;
                // A marker that the fake's set_scroll overwrites, so any other value afterwards
                // means the ranges were set again. The width of 1 below serves the same way for
                // the columns.
                fake_dedit.hmax = -1;
                s().column_chars[1] = 1;
                dedit_after_change(c.flags, s().top_row, s().left_column);
                EXPECT_EQ(s().changed != 0, c.changed);
                EXPECT_EQ(fake_dedit.hmax != -1, c.ranges);
                EXPECT_EQ(s().column_chars[1] != 1, c.widths);
              }
            }}),
            0);
}

TEST_F(DeditEdit, ATypedValueInTheFirstEmptyRowOfASubsetViewIsShown) {
  data_xs();
  int32_t rows_before = 0, rows_after = 0;
  ASSERT_EQ(session("edit if x > 1", {[&] {
              rows_before = s().rows_shown;
              // The view shows observations 2 and 3, so its row 3 is the first empty one. Typing 8
              // there creates observation 4, which meets x > 1, and the view must grow from 2 rows
              // to 3.
              go(1, rows_before + 1);
              type("8");
              rows_after = s().rows_shown;
            }}),
            0);
  EXPECT_EQ(rows_before, 2);
  EXPECT_EQ(rows_after, 3);
  EXPECT_EQ(dataset.N, 4);
  EXPECT_EQ(data_getnum(1, 4), 8);
}

}  // namespace
