// The Data Editor's dialogs and menus on the fake back end: Variable
// Properties' fields and their changes, the grid's menu states, the
// value-label submenus and their choices, the cell box's menu and the
// grid font dialog.
#include <gtest/gtest.h>

#include "dialog/builtin/labeldlg.h"
#include "editors/dedit_fake.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "w/fontdefaults.h"
#include "w/menubar.h"

namespace {

// Runs edit and browse sessions against a scripted host and checks what the dialogs and menus
// offer and what a choice does to the data. Steps handed to session() are queued, and the host's
// wait runs one per call, then asks the frame to close. The steps copy items, fields and echoes
// into locals, which are checked once the session has ended. The host's callbacks capture nothing,
// so scripted answers and recorded calls pass through namespace-level variables, which SetUp
// resets before each test.
DeditVarProps props_answer;
bool props_ok = true;
std::vector<DeditVarProps> props_shown;
int menu_answer = 0;
std::vector<std::vector<DeditMenuItem>> menus_shown;
int relayouts = 0;

struct DeditDialogs : DeditTest {
  // Lives in the fixture because dedit_set_host is given its address. The base TearDown sets the
  // host to null before this member is destroyed.
  DeditHost host;
  // Taken when the fixture is constructed, before a test can change the global font, so that
  // TearDown can put it back for the tests that follow.
  FontDesc saved_font = font_editor;
  void SetUp() override {
    // Must come first: the base SetUp installs the plain fake host, and the copy with the
    // overrides below then replaces it.
    DeditTest::SetUp();
    host = fake_dedit_host();
    host.varprops_dialog = [](UiId, DeditVarProps *p) {
      // p carries the fields in and the answer out, so the request is copied before it is
      // overwritten.
      props_shown.push_back(*p);
      DeditVarProps a = props_answer;
      // The enabled flags always come from the request, so a test scripts only the values.
      a.labels_enabled = p->labels_enabled;
      a.fields_enabled = p->fields_enabled;
      // With no list of its own the answer takes the offered one, so that its selected index
      // points into the same sets.
      if (a.sets.empty()) a.sets = p->sets;
      // An empty name stands for a dialog accepted as shown. The commas put all four copies under
      // the if, so a label, format or selection scripted without a name is replaced too.
      if (a.name.empty()) a.name = p->name, a.label = p->label, a.format = p->format, a.selected = p->selected;
      *p = a;
      return props_ok ? 1 : -1;
    };
    host.menu_popup = [](UiId, const std::vector<DeditMenuItem> &items) {
      menus_shown.push_back(items);
      return menu_answer;
    };
    host.relayout = [](UiId) { ++relayouts; };
    dedit_set_host(&host);
    props_answer = DeditVarProps{};
    props_ok = true;
    props_shown.clear();
    menu_answer = 0;
    menus_shown.clear();
    relayouts = 0;
  }
  void TearDown() override {
    font_editor = saved_font;
    DeditTest::TearDown();
  }
  // Adds two value-label sets to x and s. As lbl is defined last, it is listed before other, which
  // makes it entry 1 after "<None>"; several tests count on that index. A failed ASSERT here ends
  // only this helper, not the calling test.
  void data() {
    data_xs();
    // The store lists the newest set first.
    ASSERT_EQ(run("label define other 7 \"seven\""), 0);
    ASSERT_EQ(run("label define lbl 1 \"one\" 2 \"two\""), 0);
  }
  // Searches depth first, testing an item before its submenu, and returns the first match or null.
  // Matching by prefix lets a test leave out a shortcut or a variable's name at the end. The
  // pointer refers into the caller's vector, so that vector must outlive it and stay unchanged.
  static const DeditMenuItem *find(const std::vector<DeditMenuItem> &items, const std::string &prefix) {
    for (const DeditMenuItem &i : items) {
      if (i.text.rfind(prefix, 0) == 0) return &i;
      if (const DeditMenuItem *s = find(i.submenu, prefix)) return s;
    }
    return nullptr;
  }
};

TEST_F(DeditDialogs, VariablePropertiesFields) {
  data();
  ASSERT_EQ(run("label variable x \"the x\""), 0);
  ASSERT_EQ(run("label values x lbl"), 0);
  std::vector<DeditVarProps> got;
  // Fills got in the order edit x, edit s, browse x, browse s, which are the indexes 0 to 3
  // checked below.
  for (const char *command : {"edit", "browse"}) {
    ASSERT_EQ(session(command, {[&] {
                go(1, 1);
                got.push_back(dedit_varprops_fill());
                go(2, 1);
                got.push_back(dedit_varprops_fill());
              }}),
              0);
  }
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].name, "x");
  EXPECT_EQ(got[0].label, "the x");
  EXPECT_EQ(got[0].format, "%8.0g");
  EXPECT_EQ(got[0].sets, (std::vector<std::string>{"<None>", "lbl", "other"}));
  // selected is an index into sets with "<None>" at 0, so lbl is expected at 1.
  EXPECT_EQ(got[0].sets[(size_t)got[0].selected], "lbl");
  EXPECT_TRUE(got[0].labels_enabled && got[0].fields_enabled);
  EXPECT_FALSE(got[1].labels_enabled);  // a string variable
  EXPECT_FALSE(got[2].fields_enabled);  // the Browser only shows
  EXPECT_FALSE(got[3].fields_enabled || got[3].labels_enabled);
}

TEST_F(DeditDialogs, VariablePropertiesChanges) {
  const struct {
    const char *name;
    // An empty new_name makes the scripted dialog hand back the fields it was shown, which gives
    // the unchanged case.
    std::string new_name, format;
    int selected;  // -1: as shown
    const char *echo;
    const char *box;
    const char *final_name, *final_format, *final_set;
  } cases[] = {
      {"nothing changed", "", "", -1, "", "", "x", "%8.0g", ""},
      {"a set chosen", "x", "%8.0g", 1, "- label values x lbl\n", "", "x", "%8.0g", "lbl"},
      {"a new name", "y", "%8.0g", 0, "- rename x y\n", "", "y", "%8.0g", ""},
      {"a bad format", "x", "%bad", 0, "", "%bad is not a valid display format.", "x", "%8.0g", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case rebuilds its data, because an earlier one may have renamed x or assigned a set.
    // Labels need a drop of their own, and N is zeroed directly.
    ASSERT_EQ(run("drop _all"), 0);
    ASSERT_EQ(run("label drop _all"), 0);
    dataset.N = 0;
    data();
    props_answer = DeditVarProps{};
    props_answer.name = c.new_name;
    props_answer.format = c.format;
    // The 0 used for -1 has no effect: that case has an empty name, so the dialog hook puts the
    // shown selection in its place.
    props_answer.selected = c.selected < 0 ? 0 : c.selected;
    ui_fake().boxes.clear();
    std::string echoed;
    ASSERT_EQ(session("edit", {[&] {
                go(1, 1);
                // Drops what opening the session and moving to the cell may have written, so that
                // echoed holds the Properties command's output alone.
                rec.clear();
                dedit_frame_command(DCMD_PROPERTIES);
                echoed = rec.all();
              }}),
              0);
    EXPECT_EQ(echoed, c.echo);
    if (c.box[0]) {
      ASSERT_EQ(ui_fake().boxes.size(), 1u);
      EXPECT_EQ(ui_fake().boxes[0].text, c.box);
    } else {
      EXPECT_TRUE(ui_fake().boxes.empty());
    }
    // The table's arrays count from 0 while go() counts columns from 1, so x is entry 0 here.
    EXPECT_STREQ(var_table.names[0], c.final_name);
    EXPECT_STREQ(var_table.formats[0], c.final_format);
    EXPECT_STREQ(var_table.label_names[0], c.final_set);
  }
}

TEST_F(DeditDialogs, ADoubleClickOpensVariableProperties) {
  data();
  ASSERT_EQ(session("edit", {[&] {
              go(1, 1);
              // column_edge[1] is where the second column begins, so the click lands three pixels
              // inside s. The current cell was in x, so seeing "s" in the dialog shows that the
              // click moved it first.
              dedit_mouse_down(s().column_edge[1] + 3, s().data_top + 3, true);
              dedit_mouse_up();
            }}),
            0);
  ASSERT_EQ(props_shown.size(), 1u);
  EXPECT_EQ(props_shown[0].name, "s");
}

TEST_F(DeditDialogs, GridMenuStates) {
  data();
  const struct {
    const char *command;
    int32_t column, row;
    bool select_block;
    // The sort flag is also the expected state of Hide and Delete, which are compared with it
    // below.
    bool copy, paste, properties, sort, labels_editor;
  } cases[] = {
      {"edit", 1, 1, false, true, true, true, true, true},
      {"edit", 1, 1, true, true, false, false, false, true},   // a block over two columns
      {"edit", 3, 1, false, false, true, false, false, true},  // no variable (empty box)
      {"edit", 1, 4, false, false, true, false, false, true},  // row N + 1
      {"browse", 1, 1, false, true, false, true, false, false},
      {"edit if x > 1", 1, 1, false, true, false, true, true, true},
  };
  // Text on the clipboard means that a disabled Paste must come from the view or the selection.
  ui_fake().clipboard = "5";
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.column) + "," + std::to_string(c.row));
    std::vector<DeditMenuItem> items;
    ASSERT_EQ(session(c.command, {[&] {
                go(c.column, c.row);
                // The block is written straight into the selection instead of being dragged: row 1
                // of x and s. It is cleared again before the session closes, so the next case
                // starts without one.
                if (c.select_block) {
                  EditorSelection &sel = dedit_selection();
                  sel.state = 1;
                  sel.first_column = 1, sel.last_column = 2, sel.first_row = 1, sel.last_row = 1;
                }
                items = dedit_grid_menu_items();
                dedit_selection().state = 0;
              }}),
              0);
    EXPECT_EQ(find(items, "&Copy")->enabled, c.copy);
    EXPECT_EQ(find(items, "&Paste")->enabled, c.paste);
    EXPECT_EQ(find(items, "&Properties")->enabled, c.properties);
    EXPECT_EQ(find(items, "&Sort")->enabled, c.sort);
    EXPECT_EQ(find(items, "&Hide")->enabled, c.sort);
    EXPECT_EQ(find(items, "&Delete...")->enabled, c.sort);
    EXPECT_EQ(find(items, "Define/&Modify")->enabled, c.labels_editor);
  }
}

TEST_F(DeditDialogs, SelectValueSubmenu) {
  data();
  ASSERT_EQ(run("label values x lbl"), 0);
  std::vector<DeditMenuItem> items, big;
  std::string echo_pick, echo_checked;
  double x3 = 0;
  ASSERT_EQ(session("edit", {[&] {
              // Row 2 holds x = 2, which is why "two (2)" is the entry expected to be checked.
              go(1, 2);
              items = dedit_grid_menu_items();
              go(1, 3);
              rec.clear();
              // The submenu index is added to the base command, so the bare command picks entry 0,
              // "one (1)". Row 3 holds 3, a value lbl does not name, so the pick changes the cell
              // to 1.
              dedit_grid_menu_choose(DCMD_SELECT_VALUE, dedit_grid_menu_items());
              echo_pick = rec.all();
              x3 = data_getnum(1, 3);
              rec.clear();
              // The items are built anew so that entry 0 is now checked. Choosing it must write no
              // replace command.
              dedit_grid_menu_choose(DCMD_SELECT_VALUE, dedit_grid_menu_items());  // now the checked one
              echo_checked = rec.all();
            }}),
            0);
  const DeditMenuItem *m = find(items, "Select Value from Value Label");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->text, "Select Value from Value Label 'lbl'");
  EXPECT_TRUE(m->enabled);
  ASSERT_EQ(m->submenu.size(), 2u);
  EXPECT_EQ(m->submenu[0].text, "one (1)");
  EXPECT_FALSE(m->submenu[0].checked);
  EXPECT_EQ(m->submenu[1].text, "two (2)");
  EXPECT_TRUE(m->submenu[1].checked);
  EXPECT_EQ(echo_pick, "- replace x = 1 in 3\n");
  EXPECT_EQ(x3, 1);
  EXPECT_EQ(echo_checked, "");

  std::string define = "label define big";
  // Appends pairs such as 1 "v1" 2 "v2" up to 150, too many for the submenu, which then holds one
  // disabled line instead.
  for (int i = 1; i <= 150; ++i) define += " " + std::to_string(i) + " \"v" + std::to_string(i) + "\"";
  ASSERT_EQ(run(define), 0);
  ASSERT_EQ(run("label values x big"), 0);
  ASSERT_EQ(session("edit", {[&] {
              go(1, 1);
              big = dedit_grid_menu_items();
            }}),
            0);
  m = find(big, "Select Value");
  ASSERT_EQ(m->submenu.size(), 1u);
  EXPECT_EQ(m->submenu[0].text, "<Unable to display all the values>");
  EXPECT_FALSE(m->submenu[0].enabled);
}

TEST_F(DeditDialogs, AssignLabelSubmenuAndHidingLabels) {
  data();
  std::vector<DeditMenuItem> items;
  std::string echo_first, echo_again;
  uint8_t shown_before = 0, shown_after = 0;
  ASSERT_EQ(session("edit", {[&] {
              go(1, 1);
              items = dedit_grid_menu_items();
              rec.clear();
              // Entry 0 is "<None>", so adding 1 to the base command assigns lbl.
              dedit_grid_menu_choose(DCMD_ASSIGN_LABEL + 1, items);
              echo_first = rec.all();
              rec.clear();
              dedit_grid_menu_choose(DCMD_ASSIGN_LABEL + 1, dedit_grid_menu_items());
              echo_again = rec.all();
              // Only a difference between before and after is asserted, so the test does not
              // depend on the starting value.
              shown_before = s().show_labels;
              dedit_grid_menu_choose(DCMD_HIDE_LABELS, items);
              shown_after = s().show_labels;
            }}),
            0);
  const DeditMenuItem *m = find(items, "Assign Value Label to Variable");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->text, "Assign Value Label to Variable 'x'");
  ASSERT_EQ(m->submenu.size(), 3u);
  EXPECT_EQ(m->submenu[0].text, "<None>");
  // items was built before lbl was assigned, so "<None>" is still the checked entry.
  EXPECT_TRUE(m->submenu[0].checked);
  EXPECT_EQ(m->submenu[1].text, "lbl");
  EXPECT_EQ(echo_first, "- label values x lbl\n");
  EXPECT_EQ(echo_again, "- label values x lbl\n");  // also when unchanged
  EXPECT_STREQ(var_table.label_names[0], "lbl");
  EXPECT_NE(shown_before, shown_after);
}

TEST_F(DeditDialogs, TheGridMenuRunsTheChoice) {
  data();
  ASSERT_EQ(run("label values x lbl"), 0);
  // The popup hook returns this as the user's choice: entry 1 of the submenu, "two (2)".
  menu_answer = DCMD_SELECT_VALUE + 1;
  ASSERT_EQ(session("edit", {[&] {
              go(1, 1);
              dedit_grid_menu(s().column_edge[0] + 3, s().data_top + 3);
            }}),
            0);
  ASSERT_EQ(menus_shown.size(), 1u);
  // The cell held 1, so a 2 shows that the popup's return value was carried out and not just
  // recorded.
  EXPECT_EQ(data_getnum(1, 1), 2);
}

TEST_F(DeditDialogs, EditBoxMenu) {
  data();
  std::vector<DeditMenuItem> with, without, browse;
  ui_fake().clipboard = "x";
  ASSERT_EQ(session("edit", {[&] {
              with = dedit_edit_box_menu_items(true);
              without = dedit_edit_box_menu_items(false);
            }}),
            0);
  ASSERT_EQ(session("browse", {[&] { browse = dedit_edit_box_menu_items(true); }}), 0);
  ASSERT_EQ(with.size(), 9u);
  EXPECT_EQ(with[0].text, "Cu&t\tCtrl+X");
  // Entries 0, 1 and 3 follow the function's argument. Entry 2 is on in edit and off in browse
  // with the same clipboard text.
  for (int k : {0, 1, 3}) {
    EXPECT_TRUE(with[(size_t)k].enabled);
    EXPECT_FALSE(without[(size_t)k].enabled);
  }
  EXPECT_TRUE(with[2].enabled);
  EXPECT_FALSE(browse[2].enabled);
  EXPECT_EQ(with[8].command, DCMD_FONT);
}

TEST_F(DeditDialogs, TheShellsEditMenuWhileTheSessionRuns) {
  data();
  const struct {
    const char *command, *clip;
    // Paste is expected only in an edit session with clipboard text and no block; Copy is expected
    // in each of these cases.
    bool block, copy, paste;
  } cases[] = {
      {"edit", "5", false, true, true},
      {"edit", "", false, true, false},
      {"edit", "5", true, true, false},
      {"browse", "5", false, true, false},
  };
  for (const auto &c : cases) {
    ui_fake().clipboard = c.clip;
    bool copy = false, paste = false, hooked = false;
    ASSERT_EQ(session(c.command, {[&] {
                if (c.block) dedit_selection().state = 1;
                // Read inside the session, since the hook is null again once the session has
                // ended, as the last check asserts.
                hooked = menu_hooks.dataeditor_edit_states != nullptr;
                if (hooked) menu_hooks.dataeditor_edit_states(&copy, &paste);
                dedit_selection().state = 0;
              }}),
              0);
    EXPECT_TRUE(hooked);
    EXPECT_EQ(copy, c.copy);
    EXPECT_EQ(paste, c.paste);
  }
  EXPECT_EQ(menu_hooks.dataeditor_edit_states, nullptr);
}

TEST_F(DeditDialogs, GridFontOffersFixedPitchOnly) {
  data();
  FontDesc mono = font_editor;
  snprintf(mono.face, sizeof mono.face, "%s", "Liberation Mono");
  // One answer is queued and the first session's dialog uses it up, so the second session's dialog
  // is the cancelled one.
  ui_fake().font_answers = {mono};
  ASSERT_EQ(session("edit", {[&] { dedit_frame_command(DCMD_FONT); }}), 0);
  // The fake records the face, the height and the fixed-pitch flag.
  bool fixed_only = false;
  for (const std::string &c : ui_fake().calls)
    fixed_only = fixed_only || (c.rfind("font_dialog(", 0) == 0 && c.ends_with(",true)"));
  EXPECT_TRUE(fixed_only);
  EXPECT_STREQ(font_editor.face, "Liberation Mono");
  EXPECT_EQ(relayouts, 1);
  // Cancelled: nothing changes.
  ASSERT_EQ(session("edit", {[&] { dedit_frame_command(DCMD_FONT); }}), 0);
  // Still 1 from the first session: a cancelled dialog must not lay the window out again.
  EXPECT_EQ(relayouts, 1);
}

// "Define/Modify Value Labels..." runs the value-label editor owned by the
// editor's frame; the editor ends at once here, as if its Close were pressed.
UiId label_owner = 0;

TEST_F(DeditDialogs, LabelsItemOpensTheValueLabelEditorOverTheFrame) {
  data();
  // The callback captures nothing, so it reports the owner through the namespace-level
  // label_owner.
  static const LabelDlgView view{[](UiId owner) {
                                   label_owner = owner;
                                   labeldlg_close();
                                   return true;
                                 },
                                 nullptr, nullptr};
  // labeldlg_view is global, so the former view is put back after the session for the tests that
  // follow.
  const LabelDlgView *before = labeldlg_view;
  labeldlg_view = &view;
  label_owner = 0;
  ASSERT_EQ(session("edit", {[&] { dedit_frame_command(DCMD_LABELS); }}), 0);
  labeldlg_view = before;
  // 900 is the id the fake's frame_create returns, so the label editor was given the editor's
  // frame as its owner.
  EXPECT_EQ(label_owner, UiId(900));
}

}  // namespace
