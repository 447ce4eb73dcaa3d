// The Review and Variables windows' rows without any window: Review numbers,
// return codes filled in at the next line, pushed commands after the command
// that pushed them, the 1 % drop of a full list and the maximum's shrink,
// the actions on selected rows; the Variables refresh touching only changed
// rows, its rebuild below half, the marker never listed, the click target
// and the keys and menu of the list.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <string>
#include <vector>

#include "dialog/builtin/notesdlg.h"
#include "engine/core/datamem.h"
#include "engine/session/settings.h"
#include "session/session_dir.h"
#include "w/bootstrap.h"
#include "w/cmdwin.h"
#include "w/keyq_text.h"
#include "w/consolewins.h"
#include "w/keyqueue.h"
#include "w/menudispatch.h"
#include "w/review.h"
#include "w/uifake.h"
#include "w/varwin.h"

namespace {

std::string control;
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

// Every observer call as a word, in order.
std::vector<std::string> seen;
const ReviewObserver REVIEW_SEEN = {
    .insert_begin = [](int32_t r) { seen.push_back("insert " + std::to_string(r)); },
    .insert_end = nullptr,
    .remove_begin = [](int32_t a, int32_t b) {
      seen.push_back("remove " + std::to_string(a) + "-" + std::to_string(b));
    },
    .remove_end = nullptr,
    .changed = nullptr,
    .reset_begin = nullptr,
    .reset_end = nullptr,
};

class Lists : public SessionDir {
 protected:
  void SetUp() override {
    SessionDir::SetUp();
    ui_fake_install(true);
    ASSERT_FALSE(keyq_alloc(nullptr));
    keyq.raw_wait = keyq.waiting = false;
    control.clear();
    cmdwin_register(&stand_in);
    saved_reventries = reventries;
    reventries = 5000;
    review_reset_all();
    review_set_observer(&REVIEW_SEEN);
    seen.clear();
  }
  void TearDown() override {
    review_set_observer(nullptr);
    review_reset_all();
    reventries = saved_reventries;
    cmdwin_register(nullptr);
    keyq_reset();
    ui_fake_remove();
    SessionDir::TearDown();
  }
  int32_t saved_reventries = 5000;

  // A typed command run with return code rc, as the line reader sees it.
  static void typed(const char *command, int rc) {
    review_add_command(command, true);
    review_set_rc(rc);
  }
  static std::vector<std::string> column(int c) {
    std::vector<std::string> out;
    for (const ReviewRow &r : review_rows())
      out.push_back(c == 0 ? std::to_string(r.number) : c == 1 ? r.command : r.rc);
    return out;
  }
};

using S = std::vector<std::string>;

TEST_F(Lists, ReviewNumbersReturnCodesAndPushedRows) {
  review_list_created(0);
  review_add_command("regress y", true);
  // The code comes when the next line is read.
  EXPECT_EQ(column(2), S{""});
  review_set_rc(198);
  EXPECT_EQ(column(2), S{"198"});
  EXPECT_EQ(review_row_colour(0), REVIEW_RED);
  typed("display 1", 0);
  EXPECT_EQ(review_row_colour(1), REVIEW_BLACK);
  // Two pushes during a do-file follow its row once the next line is read.
  review_add_command("do x.do", true);
  review_add_command("describe", false);
  review_add_command("list", false);
  EXPECT_EQ(review_rows().size(), 3u);
  review_set_rc(0);
  EXPECT_EQ(column(1), (S{"regress y", "display 1", "do x.do", "describe", "list"}));
  EXPECT_EQ(column(0), (S{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(column(2), (S{"198", "", "", "-", "-"}));
  EXPECT_EQ(review_row_colour(3), REVIEW_BLACK);
  // C&lear All starts the numbers again.
  review_clear_all();
  typed("summarize", 0);
  EXPECT_EQ(column(0), S{"1"});
}

TEST_F(Lists, ReviewCommandsBeforeTheListExistGoInInOrder) {
  review_add_command("a", true);
  review_set_rc(111);
  review_add_command("b", true);
  EXPECT_TRUE(review_rows().empty());
  review_list_created(7);
  EXPECT_EQ(column(1), (S{"a", "b"}));
  EXPECT_EQ(column(2), (S{"111", "7"}));
  // Sorting at creation colours every row again.
  EXPECT_EQ(review_row_colour(1), REVIEW_RED);
  typed("bad", 3);
  review_add_command("next", true);
  EXPECT_EQ(review_row_colour(2), REVIEW_RED);
}

TEST_F(Lists, ASilentLineThatFailsMarksNoRow) {
  // Before the list exists and after: a menu's silent command runs between
  // two typed ones and fails; each row keeps its own command's code.
  for (const bool list_first : {false, true}) {
    review_reset_all();
    if (list_first) review_list_created(0);
    typed("display \"ok\"", 0);
    review_set_rc(199);  // the silent line: read, run, no row
    review_add_command("display 1 +", true);
    review_set_rc(198);
    review_set_rc(111);  // another silent line
    if (!list_first) review_list_created(0);
    EXPECT_EQ(column(1), (S{"display \"ok\"", "display 1 +"})) << list_first;
    EXPECT_EQ(column(2), (S{"", "198"})) << list_first;
  }
  // A row deleted while its command ran takes no other row's code.
  review_clear_all();
  typed("a", 0);
  review_add_command("b", true);
  review_delete_rows({1});
  review_set_rc(5);
  EXPECT_EQ(column(2), S{""});
}

TEST_F(Lists, AFullReviewListDropsItsOldestOnePercentFirst) {
  review_list_created(0);
  for (int i = 0; i < 5000; ++i) review_add_command(("c" + std::to_string(i)).c_str(), true);
  ASSERT_EQ(review_rows().size(), 5000u);
  seen.clear();
  review_add_command("next", true);
  EXPECT_EQ(seen, (S{"remove 0-49", "insert 4950"}));
  EXPECT_EQ(review_rows().size(), 4951u);
  EXPECT_EQ(review_rows().front().command, "c50");
  // A maximum of 10 over 20 rows leaves 9.
  review_reset_all();
  review_list_created(0);
  for (int i = 0; i < 20; ++i) typed("x", 0);
  review_set_max_entries(10);
  EXPECT_EQ(review_rows().size(), 9u);
  EXPECT_EQ(review_rows().front().number, 12);
}

TEST_F(Lists, ReviewSelectedRowsGoToTheCommandWindowAndTheQueue) {
  review_list_created(0);
  for (const char *c : {"use auto", "summarize price", "describe"}) typed(c, 0);
  review_click({1});
  EXPECT_EQ(control, "summarize price");
  review_click({0, 2});
  EXPECT_EQ(control, "");
  // Space: one line each in list order, each with a blank.
  review_space({2, 0, 1});
  EXPECT_EQ(control, "use auto \nsummarize price \ndescribe ");
  ASSERT_TRUE(cmdwin_enter());
  EXPECT_EQ(queued(), "use auto \nsummarize price \ndescribe\r");
  keyq_reset();
  review_run({2, 0});
  EXPECT_EQ(queued(), "use auto\rdescribe\r");
  EXPECT_EQ(control, "");
  EXPECT_EQ(review_selected_text({1, 0}), "use auto\r\nsummarize price\r\n");
  // The menu: selection items need a row, the list items rows.
  EXPECT_FALSE(review_menu_enabled(REVIEW_COPY, 0));
  EXPECT_TRUE(review_menu_enabled(REVIEW_SAVE_ALL, 0));
  review_clear_all();
  EXPECT_FALSE(review_menu_enabled(REVIEW_SAVE_ALL, 0));
  EXPECT_TRUE(review_menu_enabled(REVIEW_FONT, 0));
}

TEST_F(Lists, ReviewSaveReplacesTheFileWholeAndAFailedWriteKeepsIt) {
  review_list_created(0);
  typed("display 1", 0);
  typed("display 2", 9);
  write_file("r.do", "old text that is longer than the new\r\n");
  ASSERT_EQ(review_save(path("r.do").c_str(), {}, true), 0);
  EXPECT_EQ(read_file("r.do"), "display 1\r\ndisplay 2\r\n");
  ASSERT_EQ(review_save(path("r.do").c_str(), {1}, false), 0);
  EXPECT_EQ(read_file("r.do"), "display 2\r\n");
  // A write cut short (a file-size limit below the text): the old file
  // stays whole and a box names the path.
  write_file("r.do", "kept\r\n");
  struct rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  small.rlim_cur = 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int rc = review_save(path("r.do").c_str(), {}, true);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  EXPECT_NE(rc, 0);
  EXPECT_EQ(read_file("r.do"), "kept\r\n");
  ASSERT_FALSE(ui_fake().boxes.empty());
  EXPECT_EQ(ui_fake().boxes.back().text,
            "Could not save contents of Review window to: \r\n" + path("r.do"));
}

TEST_F(Lists, ReviewSortsByAColumnAndNewRowsSortByNumberAgain) {
  review_list_created(0);
  typed("b", 0);
  typed("a", 0);
  review_header_click(1);
  EXPECT_EQ(column(1), (S{"a", "b"}));
  review_header_click(1);
  EXPECT_EQ(column(1), (S{"b", "a"}));
  review_header_click(1);
  typed("c", 0);
  EXPECT_EQ(column(0), (S{"1", "2", "3"}));
  EXPECT_EQ(review_sort_column(), 0);
}

// ---- Variables ------------------------------------------------------------------

std::vector<VarRow> dataset;
int32_t marker_at = 0;
const VarSource TEST_SOURCE = {
    .count = [] { return (int32_t)dataset.size(); },
    .marker = [] { return marker_at; },
    .row = [](int32_t v, VarRow *out) { *out = dataset[(size_t)v - 1]; },
};

const VarObserver VAR_SEEN = {
    .clear_begin = [] { seen.push_back("clear"); },
    .clear_end = nullptr,
    .insert_begin = [](int32_t a, int32_t b) {
      seen.push_back("insert " + std::to_string(a) + "-" + std::to_string(b));
    },
    .insert_end = nullptr,
    .changed = [](int32_t r) { seen.push_back("change " + std::to_string(r)); },
    .remove_begin = [](int32_t a, int32_t b) {
      seen.push_back("remove " + std::to_string(a) + "-" + std::to_string(b));
    },
    .remove_end = nullptr,
    .busy = nullptr,
};

void make_vars(int n) {
  dataset.clear();
  for (int i = 0; i < n; ++i)
    dataset.push_back({"v" + std::to_string(i + 1), "label " + std::to_string(i + 1), "float", "%9.0g"});
}

std::string names() {
  std::string s;
  for (const VarRow &r : varwin_rows()) s += r.name + " ";
  return s;
}

// A dialog's variable field standing for the click target.
std::string field;
const VarTextOps FIELD_OPS = {
    .get = [](UiId w) { return w == 77 ? field : control; },
    .set = [](UiId w, const char *t) { (w == 77 ? field : control) = t; },
    .focus = nullptr,
};

class Vars : public Lists {
 protected:
  void SetUp() override {
    Lists::SetUp();
    varwin_set_source(&TEST_SOURCE);
    varwin_set_text_ops(&FIELD_OPS);
    varwin_reset();
    varwin_set_observer(&VAR_SEEN);
    marker_at = 0;
    make_vars(10);
    varwin_refresh();
    seen.clear();
    console_windows.command_edit = 5;
    varwin_default_click_target();
    field.clear();
  }
  void TearDown() override {
    varwin_set_observer(nullptr);
    varwin_reset();
    varwin_set_source(nullptr);
    varwin_set_text_ops(nullptr);
    console_windows = ConsoleWindows{};
    Lists::TearDown();
  }
};

TEST_F(Vars, ShrinkingBelowHalfRebuildsElseOnlyChangedRowsAndTheSurplus) {
  struct Case {
    int to;
    S want;
  };
  const Case cases[] = {
      {4, {"clear", "insert 0-3"}},
      {5, {"remove 5-9"}},
      {6, {"remove 6-9"}},
  };
  for (const Case &c : cases) {
    make_vars(10);
    varwin_refresh();
    seen.clear();
    make_vars(c.to);
    varwin_refresh();
    EXPECT_EQ(seen, c.want) << "10 to " << c.to;
    EXPECT_EQ(varwin_rows().size(), (size_t)c.to);
  }
}

TEST_F(Vars, OneChangedVariableTouchesOneRowAndNoChangeNothing) {
  dataset[3].name = "renamed";
  varwin_refresh();
  EXPECT_EQ(seen, S{"change 3"});
  seen.clear();
  varwin_refresh();
  EXPECT_TRUE(seen.empty());
  dataset[7].format = "%8.2f";
  dataset.push_back({"new", "", "str5", "%9s"});
  varwin_refresh();
  EXPECT_EQ(seen, (S{"change 7", "insert 10-10"}));
}

TEST_F(Vars, TheMarkerIsNeverListedWhereverItSits) {
  for (int at : {1, 5, 11}) {
    make_vars(10);
    dataset.insert(dataset.begin() + at - 1, {"(e)", "", "byte", "%8.0g"});
    marker_at = at;
    varwin_refresh();
    EXPECT_EQ(varwin_rows().size(), 10u) << at;
    EXPECT_EQ(names(), "v1 v2 v3 v4 v5 v6 v7 v8 v9 v10 ") << at;
  }
}

TEST_F(Vars, ClicksAndKeysGoToTheClickTargetAndTheCommandWindow) {
  varwin_set_text_ops(nullptr);
  // Without text operations the Command window's own stand for its text.
  static const VarTextOps CMD_OPS = {
      .get = [](UiId) { return cmdwin_text(); },
      .set = [](UiId, const char *t) { cmdwin_set_text(t); },
      .focus = nullptr,
  };
  varwin_set_text_ops(&CMD_OPS);
  control = "summarize";
  varwin_click({2}, 2);
  EXPECT_EQ(control, "summarize v3");
  varwin_click({2, 4}, 4);
  EXPECT_EQ(control, "summarize v3");
  varwin_space({4, 1});
  EXPECT_EQ(control, "summarize v3 v2 v5");
  control = "summarize";
  varwin_char("x");
  EXPECT_EQ(control, "summarize x");
  varwin_enter();
  EXPECT_EQ(queued(), "summarize x\r");
  EXPECT_EQ(control, "");
  // A dialog's field owns the target: the name goes there.
  varwin_set_text_ops(&FIELD_OPS);
  VarClickTarget t{};
  varwin_clear_click_target(&t);
  snprintf(t.title, sizeof t.title, "%s", "Variables:");
  t.window = 77;
  VarClickTarget saved;
  varwin_get_click_target(&saved);
  varwin_set_click_target(&t);
  field = "price";
  varwin_click({0}, 0);
  EXPECT_EQ(field, "price v1");
  EXPECT_EQ(control, "");
  varwin_set_click_target(&saved);
  EXPECT_STREQ(saved.title, "Command Window");
}

TEST_F(Vars, DropAsksAndSubmitsOnlyAfterYes) {
  ui_fake().box_answers = {0};
  varwin_drop({3});
  ASSERT_EQ(ui_fake().boxes.size(), 1u);
  EXPECT_EQ(ui_fake().boxes[0].text, "Are you sure you want to drop variable 'v4'?");
  EXPECT_EQ(queued(), "drop v4\r");
  keyq_reset();
  ui_fake().box_answers = {1};
  varwin_drop({0, 1, 2});
  EXPECT_EQ(ui_fake().boxes.back().text, "Are you sure you want to drop 3 variables?");
  EXPECT_EQ(queued(), "");
  ui_fake().box_answers = {0};
  varwin_drop({2, 0, 1});
  EXPECT_EQ(queued(), "drop v1 v2 v3 \r");
}

// Rename, label and format open their dialogs with the one selected row's
// name (and label) as the argument; with more rows nothing opens.  The
// console window's notes item runs the editor for the row's variable, or
// the dataset's past the rows, and then wakes the line reader with Enter.
std::vector<std::string> dialogs;
UiId notes_owner = 0;
std::string notes_title;
const NotesDlgView NOTES_SEEN = {
    .create = [](UiId owner, const char *title) {
      notes_owner = owner;
      notes_title = title;
      return false;
    },
    .refresh = nullptr,
    .destroy = nullptr,
};

TEST_F(Vars, DialogsOfTheSelectedRowAndTheConsoleNotesItem) {
  dialogs.clear();
  dispatch_hooks.dlg_open = [](const char *dlg, const char *name, const char *message) {
    dialogs.push_back(std::string(dlg) + "|" + name + "|" + message);
    return 0;
  };
  varwin_dialog(VARWIN_RENAME, {1});
  varwin_dialog(VARWIN_RELABEL, {1});
  varwin_dialog(VARWIN_FORMAT, {1});
  varwin_dialog(VARWIN_RENAME, {1, 2});
  varwin_dialog(VARWIN_FORMAT, {});
  dispatch_hooks.dlg_open = nullptr;
  EXPECT_EQ(dialogs, (std::vector<std::string>{"variable_rename||v2",
                                               "variable_relabel||v2 `\"label 2\"'",
                                               "format_chooser||v2"}));

  static char names[3][VAR_NAME_SIZE] = {"x", "y", "z"};
  const int32_t count = var_table.count;
  auto *const saved = var_table.names;
  var_table.count = 3;
  var_table.names = names;
  const NotesDlgView *const view = notes_dlg_view;
  notes_dlg_view = &NOTES_SEEN;
  keyq_reset();
  EXPECT_EQ(varwin_console_notes(1, 42), 0);
  EXPECT_EQ(notes_title, "Define Notes for variable 'y'");
  EXPECT_EQ(notes_owner, 42u);
  EXPECT_EQ(queued(), "\r");
  keyq_reset();
  EXPECT_EQ(varwin_console_notes(-1, 42), 0);
  EXPECT_EQ(notes_title, "Define Notes for Data");
  EXPECT_EQ(queued(), "\r");
  keyq_reset();
  notes_dlg_view = view;
  var_table.names = saved;
  var_table.count = count;
}

TEST_F(Vars, MenuTextsAndStatesFollowTheSelection) {
  EXPECT_EQ(varwin_menu_text(VARWIN_RENAME, {1}), "Rename 'v2'...");
  EXPECT_EQ(varwin_menu_text(VARWIN_RELABEL, {1}), "Edit Variable Label for 'v2'...");
  EXPECT_EQ(varwin_menu_text(VARWIN_FORMAT, {1, 2}), "Format Selected Variable...");
  EXPECT_EQ(varwin_menu_text(VARWIN_DROP, {1}), "Drop 'v2'");
  EXPECT_EQ(varwin_menu_text(VARWIN_DROP, {}), "Drop Selected Variables");
  EXPECT_FALSE(varwin_menu_enabled(VARWIN_DROP, {}));
  EXPECT_TRUE(varwin_menu_enabled(VARWIN_DROP, {1, 2}));
  EXPECT_FALSE(varwin_menu_enabled(VARWIN_RENAME, {1, 2}));
  EXPECT_TRUE(varwin_menu_enabled(VARWIN_NOTES_DATA, {}));
  make_vars(0);
  varwin_refresh();
  EXPECT_FALSE(varwin_menu_enabled(VARWIN_NOTES_DATA, {}));
}

}  // namespace
