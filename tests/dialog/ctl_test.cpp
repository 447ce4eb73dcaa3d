// The controls of the first set on the fake back end, over the fixture
// dialog controls/ctl.dlg: what typing, clicks, choices and keys do to each
// control's value and actions, their methods, the browse control's file
// dialog, and the fields that never hold more than their control keeps.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "dialog/controls/dlgcontrol.h"
#include "dialog/controls/dlgctls.h"
#include "dialog/controls/expbuilder.h"
#include "dlgwindow_fixture.h"
#include "engine/core/cells.h"
#include "w/bootstrap.h"
#include "w/cwd.h"
#include "w/uifakectl.h"
#include "w/keyqueue.h"
#include "w/varwin.h"

namespace {

struct CtlTest : WindowTest {
  cls_key dk = CLS_NULL, main = CLS_NULL;
  std::string cwd_before;
  std::string open_log;  // what the creation of the controls ran

  void SetUp() override {
    WindowTest::SetUp();
    const char *src = std::getenv("NUVRA_TEST_SRC");
    const std::string dir = std::string(src ? src : ".") + "/tests/dialog/controls";
    ASSERT_EQ(macro_set("S_ADO", (dir + ";.").c_str()), 0);
    ui_fake_ctl_notify = [](UiId w, int code) { (void)dlg_page_command(w, code); };
    browse_forget_path();
    ASSERT_TRUE(get_cwd(&cwd_before));
    dk = open(dialog_name());
    ASSERT_TRUE(dk);
    main = member(dk, "main");
    open_log = log();
    clear_log();
  }
  virtual const char *dialog_name() const { return "ctl"; }
  void TearDown() override {
    std::string now;
    EXPECT_TRUE(get_cwd(&now));
    EXPECT_EQ(now, cwd_before);  // no case moves the engine's folder
    ui_fake_ctl_notify = nullptr;
    WindowTest::TearDown();
  }

  cls_key ctl(const char *name) const { return member(main, name); }
  UiId w1(const char *name) const { return dlg_get_id(ctl(name), "cwnd"); }
  UiId w2(const char *name) const { return dlg_get_id(ctl(name), "cwnd2"); }
  std::string value(const char *name) const {
    const char *s = cls_member_string(ctl(name), "value");
    return s ? s : "";
  }
  double num(const char *name, const char *m = "value") const { return dlg_get_num(ctl(name), m); }
  std::string text(UiId w) const { return win(w).text; }
  std::string log() const { return value("log"); }
  void clear_log() { ASSERT_EQ(dlg_set_str(ctl("log"), "value", ""), 0); }
  int call(const char *name, const std::string &line) { return run(ctl(name), line.c_str()); }
  FakeControl &fc(UiId w) { return ui_fake_controls()[w]; }

  // The user types into a field: each character goes through the field's
  // procedure; one that goes in tells the page.
  void type(UiId field, const std::string &chars) {
    for (char c : chars) {
      if (dlg_control_event(field, DLG_EV_CHAR, (unsigned char)c, false, 0)) continue;
      if (ui_fake_type_char(field, c)) changed(field);
    }
  }
  void paste(UiId field, const std::string &t) {
    ui_fake_paste(field, t);
    changed(field);
  }
  void changed(UiId field) {
    const UiId combo = fc(field).combo;
    (void)dlg_page_command(combo ? combo : field, combo ? DLG_CBN_EDITCHANGE : DLG_EN_CHANGE);
  }
  void click(UiId w) { (void)dlg_page_command(w, DLG_BN_CLICKED); }
  void choose(UiId list, int index) {
    ui_fake_list_click(list, index);
    (void)dlg_page_command(list, DLG_LBN_SELCHANGE);
  }
  bool key(UiId w, int k, bool shift = false) {
    if (dlg_control_event(w, DLG_EV_KEY_DOWN, k, shift, 0)) return true;
    return dlg_control_event(w, DLG_EV_CHAR, k, shift, 0);
  }
  std::string errors_now() { return errors(); }
};

// ---- edit ------------------------------------------------------------------------------

TEST_F(CtlTest, EditKeepsItsMaxAndRunsItsActions) {
  // max(5) cuts the longer default at creation, in the field and in value.
  EXPECT_EQ(value("e5"), "abcde");
  EXPECT_EQ(text(w1("e5")), "abcde");
  EXPECT_EQ(fc(w1("e5")).limit, 5);
  EXPECT_EQ(fc(w1("e0")).limit, 512);
  type(w1("e5"), "xy");
  EXPECT_EQ(text(w1("e5")), "abcde");  // typing stops at five
  struct Case {
    const char *control;
    std::string line, want, log;
  } cases[] = {
      {"e5", "setvalue \"123456789\"", "12345", "e5ch_"},
      {"e5", "append \"zz\"", "12345", ""},  // append keeps to max too
      {"e0", "setvalue global Q600", std::string(512, 'q'), "e0ch_"},
      {"e0", "append \"zz\"", "abczz", ""},
      {"e0", "prepend \"zz\"", "zzabc", ""},
      {"e0", "insert \"zz\"", "abczz", ""},
      {"e0", "smartinsert \"zz\"", "abc zz", ""},
  };
  ASSERT_EQ(macro_set("Q600", std::string(600, 'q').c_str()), 0);
  for (const Case &c : cases) {
    if (strcmp(c.control, "e5")) {
      ASSERT_EQ(call("e0", "setvalue \"abc\""), 0);
      ASSERT_EQ(dlg_set_num(ctl("e0"), "iStart", 3), 0);
      ASSERT_EQ(dlg_set_num(ctl("e0"), "iEnd", 3), 0);
    }
    clear_log();
    EXPECT_EQ(call(c.control, c.line), 0) << c.line;
    EXPECT_EQ(value(c.control), c.want) << c.line;
    EXPECT_EQ(text(w1(c.control)), c.want) << c.line;
    EXPECT_EQ(log(), c.log) << c.line;  // setvalue runs onchange once, the others never
  }
  // Typing runs onchange at every change, and value is the whole text.
  ASSERT_EQ(call("e0", "setvalue \"\""), 0);
  clear_log();
  type(w1("e0"), "ab");
  EXPECT_EQ(value("e0"), "ab");
  EXPECT_EQ(log(), "e0ch_e0ch_");
  // setlabel changes label and nothing shown.
  EXPECT_EQ(call("e0", "setlabel \"New\""), 0);
  EXPECT_EQ(cls_member_string(ctl("e0"), "label"), std::string("New"));
  EXPECT_EQ(text(w1("e0")), "ab");
  ASSERT_EQ(cls_member_clear(ctl("e0"), "label"), 0);
  debug = 1;
  EXPECT_EQ(call("e0", "setlabel \"x\""), 111);
  EXPECT_NE(errors().find("edit_setlabel label not found\n"), std::string::npos);
}

TEST_F(CtlTest, EditInsertReplacesTheSelectionKeptAtFocusLoss) {
  ASSERT_EQ(call("e0", "setvalue \"abcdef\""), 0);
  ui_fake_select(w1("e0"), 1, 4);
  (void)dlg_control_event(w1("e0"), DLG_EV_FOCUS_OUT, 0, false, 0);
  EXPECT_EQ(num("e0", "iStart"), 1);
  EXPECT_EQ(num("e0", "iEnd"), 4);
  ASSERT_EQ(call("e0", "insert \"XY\""), 0);
  EXPECT_EQ(value("e0"), "aXYef");
}

TEST_F(CtlTest, NumbersOnlyPasswordAndKeys) {
  const UiId n = w1("num");
  type(n, "a");
  EXPECT_EQ(ui_fake().count("beep"), 1);
  EXPECT_EQ(text(n), "");
  type(n, "-1.5");
  EXPECT_EQ(value("num"), "-1.5");
  type(n, "\b");
  EXPECT_EQ(value("num"), "-1.");
  EXPECT_EQ(ui_fake().count("beep"), 1);
  EXPECT_TRUE(fc(w1("pw")).password);
  EXPECT_FALSE(fc(w1("e0")).password);
  // A left click runs onclick every time; Enter runs onreturnkey and is
  // taken by it; in a field without one Enter presses OK.
  (void)dlg_control_event(w1("e5"), DLG_EV_MOUSE_DOWN, 0, false, 0);
  (void)dlg_control_event(w1("e5"), DLG_EV_MOUSE_DOWN, 0, false, 0);
  EXPECT_EQ(log(), "e5cl_e5cl_");
  clear_log();
  EXPECT_TRUE(key(w1("e5"), DLG_KEY_RETURN));
  EXPECT_EQ(log(), "e5rk_");
  EXPECT_TRUE(window(dk));
  EXPECT_TRUE(key(w1("e0"), DLG_KEY_RETURN));
  EXPECT_FALSE(window(object("ctl_dlg")));  // OK closed the dialog
}

TEST_F(CtlTest, APasteIsTakenToTheFieldsCapacityAndValueIsTheWholeField) {
  struct Case {
    const char *control;
    bool second;
    size_t cap;
  } cases[] = {{"e0", false, 512}, {"br", true, 499}, {"x1", true, 2064}};
  for (const Case &c : cases) {
    const UiId f = c.second ? w2(c.control) : w1(c.control);
    paste(f, std::string(c.cap == 2064 ? 2100 : 600, 'p'));
    EXPECT_EQ(text(f).size(), c.cap) << c.control;
    EXPECT_EQ(value(c.control), text(f)) << c.control;
  }
}

TEST_F(CtlTest, AnExpressionFieldTakesClickedNames) {
  // The edit-with-button form of an expression holds 2,064 characters and
  // is the Variables window's click target while it has the focus.
  EXPECT_EQ(fc(w2("x1")).limit, 2064);
  (void)dlg_control_event(w2("x1"), DLG_EV_FOCUS_IN, 0, false, 0);
  const VarClickTarget t = ui_fake().click_target;
  EXPECT_STREQ(t.title, "Exp");
  EXPECT_EQ(t.window, w2("x1"));
  t.insert(" price", t.window);
  EXPECT_EQ(value("x1"), " price");
  ASSERT_EQ(macro_set("Q2100", std::string(2100, 'q').c_str()), 0);
  EXPECT_EQ(call("x1", "setvalue global Q2100"), 0);
  EXPECT_EQ(value("x1").size(), 2064u);
}

// ---- the edit-with-button form -------------------------------------------------------------

TEST_F(CtlTest, BrowseFieldAndButtonShareTheRectangle) {
  const FakeWindow &field = win(w2("br")), &button = win(w1("br"));
  EXPECT_EQ(field.x, 10);
  EXPECT_EQ(field.cx, 200 - 40 - 1);
  EXPECT_EQ(button.x, 170);
  EXPECT_EQ(button.cx, 40);
  EXPECT_EQ(button.text, "Browse");
  EXPECT_EQ(field.cy, button.cy);
  EXPECT_EQ(call("br", "setposition 10 10 260 ."), 0);
  EXPECT_EQ(win(w2("br")).cx, 260 - 40 - 1);
  EXPECT_EQ(win(w1("br")).x, 230);
  EXPECT_EQ(win(w1("br")).cy, 20);
  EXPECT_EQ(call("br", "setlabel \"Pick\""), 0);
  EXPECT_EQ(win(w1("br")).text, "Pick");
  EXPECT_EQ(cls_member_string(ctl("br"), "label"), std::string("Pick"));
  // Value methods keep 499 characters and run no onchange.
  clear_log();
  ASSERT_EQ(macro_set("B600", std::string(600, 'b').c_str()), 0);
  EXPECT_EQ(call("br", "setvalue global B600"), 0);
  EXPECT_EQ(value("br").size(), 499u);
  EXPECT_EQ(text(w2("br")).size(), 499u);
  EXPECT_EQ(call("br", "append \"x\""), 0);
  EXPECT_EQ(value("br").size(), 499u);
  EXPECT_EQ(log(), "");
  // Without a window.
  ASSERT_EQ(cls_member_clear(ctl("br"), "cwnd"), 0);
  debug = 1;
  EXPECT_EQ(call("br", "setlabel \"Q\""), 111);
  EXPECT_NE(errors().find("editbutton_setlabel cwnd not found\n"), std::string::npos);
}

// ---- button and check box ------------------------------------------------------------------

TEST_F(CtlTest, ButtonPushesAndCheckBoxAlternates) {
  click(w1("b1"));
  EXPECT_EQ(log(), "push_");
  EXPECT_EQ(call("b1", "setlabel \"Go\""), 0);
  EXPECT_EQ(text(w1("b1")), "Go");
  // The box had no value: unchecked, 0, onclickoff ran once at creation
  // (its log entry went with the clear above).
  EXPECT_EQ(num("c1"), 0);
  EXPECT_EQ(fc(w1("c1")).check, 0);
  clear_log();
  for (int i = 0; i < 4; ++i) click(w1("c1"));
  EXPECT_EQ(log(), "on_off_on_off_");
  EXPECT_EQ(num("c1"), 0);
  EXPECT_EQ(fc(w1("c1")).check, 0);
  click(w1("c1"));
  EXPECT_EQ(num("c1"), 1);
  EXPECT_EQ(fc(w1("c1")).check, 1);
}

TEST_F(CtlTest, CheckBoxCreationLogAndTheNestedLoop) {
  // The creation ran onclickoff once (the log field stood before it).
  press(dk, DLG_ID_CANCEL);
  ASSERT_EQ(load("ctl", "ctl_dlg", true), 0);
  const cls_key d = object("ctl_dlg");
  ASSERT_EQ(dlg_set_str(member(member(d, "main"), "log"), "value", ""), 0);
  // seton before the window exists sets value only.
  EXPECT_EQ(run(member(member(d, "main"), "c1"), "seton"), 0);
  EXPECT_EQ(dlg_get_num(member(member(d, "main"), "c1"), "value"), 1);
  EXPECT_EQ(cls_member_string(member(member(d, "main"), "log"), "value"), std::string(""));
  ASSERT_EQ(dlg_show("ctl_dlg", false, 0, false), 0);
  dk = object("ctl_dlg");
  main = member(dk, "main");
  // The action ran at creation.
  EXPECT_NE(log().find("on_"), std::string::npos);
  EXPECT_EQ(fc(w1("c1")).check, 1);
  // An onclickon that checks the box again: the nested run once, the
  // third level refused.
  debug = 1;
  click(w1("cloop"));
  EXPECT_EQ(num("cloop"), 1);
  EXPECT_NE(errors().find("possible endless loop prevented in chk_msg_clickon"), std::string::npos);
  EXPECT_EQ(num("cloop", "msgcount"), 0);
}

TEST_F(CtlTest, GroupBoxFormAsTheFirstControl) {
  const cls_key gb = member(dk, "gb");
  const UiId page = dlg_get_id(gb, "_dlg_dwnd");
  const auto kids = children(page, "control");
  ASSERT_EQ(kids.size(), 3u);
  EXPECT_EQ(win(kids[0]).control_kind, UI_DLG_HIDDEN);
  EXPECT_FALSE(win(kids[0]).visible);
  EXPECT_EQ(win(kids[0]).cx, 0);
  EXPECT_EQ(win(kids[1]).control_kind, UI_DLG_GROUPBOX);
  EXPECT_EQ(win(kids[1]).ctrlid, 555);
  const cls_key cg = member(gb, "cg");
  EXPECT_EQ(dlg_get_id(cg, "cwnd2"), kids[1]);
  EXPECT_EQ(dlg_get_id(cg, "cwnd"), kids[2]);
  EXPECT_EQ(win(kids[2]).x, 20);
  EXPECT_EQ(win(kids[2]).y, 7);
  EXPECT_EQ(win(kids[2]).cx, 6 * 7 + 22);
  EXPECT_EQ(win(kids[2]).ctrlid, 100);
  // hide hides the frame with the box.
  EXPECT_EQ(run(cg, "hide"), 0);
  EXPECT_FALSE(win(kids[1]).visible);
  EXPECT_FALSE(win(kids[2]).visible);
}

// ---- browse ----------------------------------------------------------------------------------

TEST_F(CtlTest, BrowseFileDialogs) {
  UiFake &f = ui_fake();
  // br: empty filter, no multiselect; brm: two pairs, save, multiselect, defext.
  f.file_answers.push_back({"/d/a.do", 0});
  click(w1("br"));
  ASSERT_EQ(f.file_requests.size(), 1u);
  const UiFileDialogRequest &r0 = f.file_requests[0];
  ASSERT_EQ(r0.filters.size(), 5u);
  EXPECT_EQ(r0.filters[0].first, "All Files (*.*)");
  EXPECT_EQ(r0.filters[1].first, "Nuvra Data (*.dta)");
  EXPECT_EQ(r0.filters[2].first, "Nuvra Do-File (*.do)");
  EXPECT_EQ(r0.filters[3].first, "Nuvra Ado-File (*.ado)");
  EXPECT_EQ(r0.filters[4], (std::pair<std::string, std::string>{"Text Files (*.txt)", "*.txt"}));
  EXPECT_EQ(r0.kind, UI_FILE_OPEN);
  EXPECT_FALSE(r0.multiple);
  EXPECT_EQ(r0.default_ext, "");  // the member is there, empty
  EXPECT_EQ(value("br"), "/d/a.do");
  EXPECT_EQ(text(w2("br")), "/d/a.do");
  EXPECT_EQ(log(), "brch_");
  EXPECT_EQ(browse_remembered_path(), "/d");
  // The next dialog starts in the last chosen folder.
  f.file_answers.push_back({"/d/a.do", 0, {"/d/b.do"}});
  click(w1("brm"));
  const UiFileDialogRequest &r1 = f.file_requests[1];
  EXPECT_EQ(r1.folder, "/d");
  EXPECT_EQ(r1.kind, UI_FILE_SAVE);
  EXPECT_TRUE(r1.multiple);
  EXPECT_EQ(r1.title, "Choose");
  EXPECT_EQ(r1.default_ext, "do");
  ASSERT_EQ(r1.filters.size(), 2u);
  EXPECT_EQ(r1.filters[1], (std::pair<std::string, std::string>{"B", "*.b"}));
  EXPECT_EQ(value("brm"), "\"/d/a.do\" \"/d/b.do\"");
  f.file_answers.push_back({"/e/a.do", 0});
  click(w1("brm"));
  EXPECT_EQ(value("brm"), "\"/e/a.do\"");
  EXPECT_EQ(browse_remembered_path(), "/e");
  // Cancel changes neither value, the field nor the folder.
  click(w1("brm"));
  EXPECT_EQ(f.file_requests.size(), 4u);
  EXPECT_EQ(value("brm"), "\"/e/a.do\"");
  EXPECT_EQ(text(w2("brm")), "\"/e/a.do\"");
  EXPECT_EQ(browse_remembered_path(), "/e");
  // Without a defext member the default extension is ".txt".
  cls_key bare;
  ASSERT_EQ(cls_setmember_object(main, "bare", "d_browse", &bare), 0);
  (void)cls_deref(&bare, nullptr, nullptr, nullptr);
  ctrlinfo ci;
  ctrlinfo_init(&ci);
  ci.cck = bare;
  browse_filedialog(&ci);
  EXPECT_EQ(f.file_requests.back().default_ext, ".txt");
}

TEST_F(CtlTest, ABrowseChoiceThatDoesNotFitChangesNothing) {
  UiFake &f = ui_fake();
  f.file_answers.push_back({"/d/a.do", 0});
  click(w1("brm"));
  const std::string before = value("brm");
  // 101 names; a choice longer than the field; a 700-character folder.
  FakeFileAnswer many{"/d/0", 0};
  for (int i = 1; i <= 100; ++i) many.more.push_back("/d/" + std::to_string(i));
  const std::string deep = "/" + std::string(699, 'f');
  const FakeFileAnswer answers[] = {many, {"/d/" + std::string(500, 'n'), 0}, {deep + "/a.do", 0}};
  for (const FakeFileAnswer &a : answers) {
    f.file_answers.push_back(a);
    const size_t boxes_before = boxes.size();
    click(w1("brm"));
    ASSERT_EQ(boxes.size(), boxes_before + 1);
    EXPECT_EQ(boxes.back().second, "The files chosen do not fit in this field.");
    EXPECT_EQ(value("brm"), before);
    EXPECT_EQ(text(w2("brm")), before);
    EXPECT_EQ(browse_remembered_path(), "/d");
  }
}

// ---- combo box -------------------------------------------------------------------------------

TEST_F(CtlTest, CreationRunsEachActionOnce) {
  // Check boxes their click-off action, combo boxes and single lists their
  // selection action (a drop-down list of actions the first item's).
  EXPECT_EQ(open_log, "off_cdl_creg_cdd_a1_l1_b1_cgoff_");
}

TEST_F(CtlTest, ComboBoxForms) {
  // A drop-down list whose value is in no list shows the first item and
  // takes its value; creating it ran the selection action.
  EXPECT_EQ(value("cdl"), "v1");
  EXPECT_EQ(text(w1("cdl")), "one");
  EXPECT_EQ(fc(w1("cdl")).current, 0);
  EXPECT_EQ(w2("cdl"), 0u);
  EXPECT_EQ(value("cdd"), "v2");
  clear_log();
  // A regular combo keeps typed text as value and runs nothing; a drop-down
  // one runs onselchange at each change.
  type(w2("creg"), "xy");
  EXPECT_EQ(value("creg"), "xy");
  EXPECT_EQ(log(), "");
  ASSERT_EQ(call("cdd", "setvalue \"\""), 0);
  clear_log();
  type(w2("cdd"), "ab");
  EXPECT_EQ(value("cdd"), "ab");
  EXPECT_EQ(log(), "cdd_cdd_");
  // A typed item text becomes its value.
  ASSERT_EQ(call("creg", "setvalue \"\""), 0);
  type(w2("creg"), "two");
  EXPECT_EQ(value("creg"), "v2");
  // A choice: value and the action.
  clear_log();
  ui_fake_list_click(w1("cdl"), 2);
  (void)dlg_page_command(w1("cdl"), DLG_CBN_SELCHANGE);
  EXPECT_EQ(value("cdl"), "v3");
  EXPECT_EQ(log(), "cdl_");
  // setvalue of a value selects its item and runs the action.
  clear_log();
  EXPECT_EQ(call("cdl", "setvalue \"v5\""), 0);
  EXPECT_EQ(fc(w1("cdl")).current, 4);
  EXPECT_EQ(value("cdl"), "v5");
  EXPECT_EQ(log(), "cdl_");
}

TEST_F(CtlTest, ComboBoxActionListsAndAppendMode) {
  // onselchangelist of three actions: the fifth item runs the third.
  struct Case {
    int item;
    std::string log;
  } cases[] = {{4, "a3_"}, {0, "a1_"}, {1, "a2_"}, {5, "a3_"}};
  for (const Case &c : cases) {
    clear_log();
    ui_fake_list_click(w1("clist"), c.item);
    (void)dlg_page_command(w1("clist"), DLG_CBN_SELCHANGE);
    EXPECT_EQ(log(), c.log) << c.item;
  }
  // No selection runs nothing.
  ASSERT_TRUE(ui_fake_control_ops()->list_set_current(w1("clist"), -1));
  clear_log();
  EXPECT_EQ(call("clist", "forceselchange"), 0);
  EXPECT_EQ(log(), "");
  // Append mode: two choices join; a choice equal to the whole text leaves
  // it; setvalue replaces the text.
  const UiId capp = w1("capp");
  auto pick = [&](int i) {
    ui_fake_list_click(capp, i);
    (void)dlg_page_command(capp, DLG_CBN_SELCHANGE);
  };
  EXPECT_EQ(text(w2("capp")), "");
  pick(0);
  EXPECT_EQ(text(w2("capp")), "v1");
  pick(1);
  EXPECT_EQ(text(w2("capp")), "v1 v2");
  EXPECT_EQ(value("capp"), "v1 v2");
  ASSERT_EQ(call("capp", "setvalue \"v1\""), 0);
  EXPECT_EQ(text(w2("capp")), "one");  // a value shows as its item
  EXPECT_EQ(value("capp"), "v1");
  ASSERT_EQ(call("capp", "setvalue \"zz\""), 0);
  EXPECT_EQ(text(w2("capp")), "zz");
  ASSERT_EQ(call("capp", "setvalue \"\""), 0);
  pick(2);
  pick(2);
  EXPECT_EQ(text(w2("capp")), "v3");
  EXPECT_EQ(value("capp"), "v3");
  // A combined text beyond 2,064 characters is refused with a beep.
  ASSERT_EQ(macro_set("C2063", std::string(2063, 'c').c_str()), 0);
  ASSERT_EQ(macro_set("D2065", std::string(2065, 'd').c_str()), 0);
  ASSERT_EQ(call("capp", "setvalue global C2063"), 0);
  const int beeps = ui_fake().count("beep");
  pick(0);
  EXPECT_EQ(ui_fake().count("beep"), beeps + 1);
  EXPECT_EQ(text(w2("capp")), std::string(2063, 'c'));
  EXPECT_EQ(value("capp"), std::string(2063, 'c'));
  // So is a longer setvalue or append: field and value unchanged.
  EXPECT_EQ(call("capp", "setvalue global D2065"), 0);
  EXPECT_EQ(call("capp", "append \"xy\""), 0);
  EXPECT_EQ(value("capp"), std::string(2063, 'c'));
  EXPECT_EQ(text(w2("capp")), std::string(2063, 'c'));
  EXPECT_EQ(ui_fake().count("beep"), beeps + 3);
}

TEST_F(CtlTest, ComboBoxItemsMethods) {
  // delitem of a text that begins no item; of one that begins items 0 and 2.
  debug = 1;
  EXPECT_EQ(call("creg", "delitem \"x\""), 111);
  EXPECT_NE(errors().find("combobox_delitem combobox empty\n"), std::string::npos);
  EXPECT_EQ(call("creg", "additem \"onex\""), 0);
  EXPECT_EQ(call("creg", "delitem \"T\""), 0);  // two, three: item 1 goes first
  std::vector<std::string> items = fc(w1("creg")).items;
  EXPECT_EQ(items, (std::vector<std::string>{"one", "three", "four", "five", "six", "onex"}));
  EXPECT_EQ(call("creg", "delitem \"ONE\""), 0);  // items 0 and 5: item 5 goes
  items = fc(w1("creg")).items;
  EXPECT_EQ(items, (std::vector<std::string>{"one", "three", "four", "five", "six"}));
  // append on a drop-down list does nothing.
  const std::string before = value("cdl");
  EXPECT_EQ(call("cdl", "append \"zz\""), 0);
  EXPECT_EQ(value("cdl"), before);
  // append on a regular one.
  ASSERT_EQ(call("creg", "setvalue \"a\""), 0);
  EXPECT_EQ(call("creg", "append \"b\""), 0);
  EXPECT_EQ(value("creg"), "ab");
  EXPECT_EQ(text(w2("creg")), "ab");
  // clearlist empties the list and value; repopulate refills from the spec.
  EXPECT_EQ(call("creg", "clearlist"), 0);
  EXPECT_TRUE(fc(w1("creg")).items.empty());
  EXPECT_EQ(value("creg"), "");
  EXPECT_EQ(call("creg", "repopulate"), 0);
  EXPECT_EQ(fc(w1("creg")).items.size(), 6u);
  EXPECT_EQ(fc(w1("creg")).items[5], "six");
}

// ---- list box -------------------------------------------------------------------------------

TEST_F(CtlTest, ListBoxSelections) {
  // A value naming no item selects item 0 at creation and runs onselchange.
  EXPECT_EQ(fc(w1("l1")).current, 0);
  EXPECT_EQ(value("l1"), "s1");
  // values shorter than contents: later items take their text.
  struct Case {
    const char *list;
    std::vector<int> clicks;
    std::string value, log;
  } cases[] = {
      {"l1", {1}, "s2", "l1_"},
      {"l1", {3}, "four", "l1_"},
      {"lm", {1, 3}, "v2 v4", ""},
      {"lsel", {5}, "six", "b2_"},
      {"lsel", {0}, "one", "b1_"},
  };
  for (const Case &c : cases) {
    for (int i : c.clicks) {
      clear_log();
      choose(w1(c.list), i);
    }
    EXPECT_EQ(value(c.list), c.value) << c.list;
    EXPECT_EQ(log(), c.log) << c.list;
  }
  // A double click runs ondblclick.
  clear_log();
  (void)dlg_page_command(w1("l1"), DLG_LBN_DBLCLK);
  EXPECT_EQ(log(), "dbl_");
  // An empty action list: onselchange runs.
  ASSERT_EQ(cls_setmember_array(dk, "noacts"), 0);
  ASSERT_EQ(dlg_set_str(ctl("lsel"), "onselchangelist", "noacts"), 0);
  ASSERT_EQ(dlg_set_str(ctl("lsel"), "onselchange", "gaction main.log.append none_"), 0);
  clear_log();
  choose(w1("lsel"), 2);
  EXPECT_EQ(log(), "none_");
  // setvalue selects by value.
  EXPECT_EQ(call("l1", "setvalue \"s2\""), 0);
  EXPECT_EQ(fc(w1("l1")).current, 1);
  EXPECT_EQ(value("l1"), "s2");
}

TEST_F(CtlTest, ListBoxItemsMethods) {
  const UiId le = w1("lempty");
  EXPECT_EQ(fc(le).current, -1);
  clear_log();
  // additem into an empty list selects it and runs the event; the value
  // of an added item is its own text.
  EXPECT_EQ(call("lempty", "additem \"alpha\""), 0);
  EXPECT_EQ(fc(le).current, 0);
  EXPECT_EQ(value("lempty"), "alpha");
  EXPECT_EQ(log(), "le_");
  EXPECT_EQ(call("lempty", "additem \"beta\""), 0);
  EXPECT_EQ(log(), "le_");
  // delitem of a missing text: 0, list unchanged.
  EXPECT_EQ(call("lempty", "delitem \"gamma\""), 0);
  EXPECT_EQ(fc(le).items.size(), 2u);
  EXPECT_EQ(call("lempty", "delitem \"ALPHA\""), 0);
  EXPECT_EQ(fc(le).items, std::vector<std::string>{"beta"});
  // clearlist leaves value.
  EXPECT_EQ(call("lempty", "clearlist"), 0);
  EXPECT_TRUE(fc(le).items.empty());
  EXPECT_EQ(value("lempty"), "alpha");
  EXPECT_EQ(call("l1", "repopulate"), 0);
  EXPECT_EQ(fc(w1("l1")).items.size(), 6u);
}

TEST_F(CtlTest, AMultipleSelectionValueIsBuiltWhole) {
  // Values of 3,000 characters each: the joined value is never cut.
  const cls_key vals = member(dk, "vals");
  for (int i = 0; i < 6; ++i)
    ASSERT_EQ(cls_array_set_string(vals, i, std::string(3000, (char)('a' + i)).c_str()), 0);
  for (int i : {0, 2, 5}) choose(w1("lm"), i);
  const std::string want =
      std::string(3000, 'a') + " " + std::string(3000, 'c') + " " + std::string(3000, 'f');
  EXPECT_EQ(value("lm"), want);
  // And setvalue compares the whole text: 3,000 a's select item 0 only
  // when it is the whole value.
  ASSERT_EQ(macro_set("S5000", (std::string(5000, 's')).c_str()), 0);
  EXPECT_EQ(call("l1", "setvalue global S5000"), 0);
  EXPECT_EQ(fc(w1("l1")).current, 0);
}

// ---- frame and group box --------------------------------------------------------------------

TEST_F(CtlTest, FrameAndGroupBoxMoveAndTitle) {
  ui_fake().dpi_x = 192;
  ui_fake().dpi_y = 144;
  EXPECT_EQ(call("f1", "setposition 20 30 100 50"), 0);
  EXPECT_EQ(win(w1("f1")).x, 40);
  EXPECT_EQ(win(w1("f1")).y, 45);
  EXPECT_EQ(win(w1("f1")).cx, 200);
  EXPECT_EQ(win(w1("f1")).cy, 75);
  EXPECT_EQ(call("g1", "setposition 10 10 . ."), 0);
  EXPECT_EQ(win(w1("g1")).x, 20);
  EXPECT_EQ(win(w1("g1")).cx, 420);
  EXPECT_EQ(text(w1("g1")), "Group");
  EXPECT_EQ(call("g1", "setlabel \"Others\""), 0);
  EXPECT_EQ(text(w1("g1")), "Others");
  debug = 1;
  for (const char *c : {"f1", "g1"}) {
    ASSERT_EQ(cls_member_clear(ctl(c), "pos"), 0);
    EXPECT_EQ(call(c, "setposition 1 1"), 111);
  }
  EXPECT_NE(errors().find("frame_setposition pos key not found\n"), std::string::npos);
  EXPECT_NE(errors().find("groupbox_setposition pos key not found\n"), std::string::npos);
}

TEST_F(CtlTest, TabWalksThePageSkippingHiddenAndDisabledControls) {
  ASSERT_EQ(call("e0", "hide"), 0);
  ASSERT_EQ(call("num", "disable"), 0);
  EXPECT_TRUE(key(w1("e5"), DLG_KEY_TAB));
  EXPECT_EQ(ui_fake().focus, w1("pw"));
  EXPECT_TRUE(key(w1("pw"), DLG_KEY_TAB, true));
  EXPECT_EQ(ui_fake().focus, w1("e5"));
}

// ---- the second set: radio groups, spinners, texts -------------------------------------

struct Ctl2Test : CtlTest {
  const char *dialog_name() const override { return "ctl2"; }
};

TEST_F(Ctl2Test, RadioGroups) {
  // Three radios none at 1: the first checked; CheckRadioButton ran every
  // radio's action at creation.
  EXPECT_EQ(open_log, "r1on_r2off_r3off_");
  // The second and third at 1 before the window is made: the third wins.
  press(dk, DLG_ID_CANCEL);
  ASSERT_EQ(load("ctl2", "ctl2_dlg", true), 0);
  for (const char *q : {"q2", "q3"})
    ASSERT_EQ(dlg_set_num(member(member(object("ctl2_dlg"), "main"), q), "value", 1), 0);
  ASSERT_EQ(dlg_show("ctl2_dlg", false, 0, false), 0);
  dk = object("ctl2_dlg");
  main = member(dk, "main");
  clear_log();
  const double want[][3] = {{1, 0, 0}, {0, 0, 1}};
  const char *names[][3] = {{"r1", "r2", "r3"}, {"q1", "q2", "q3"}};
  for (int g = 0; g < 2; ++g)
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(num(names[g][i]), want[g][i]) << names[g][i];
      EXPECT_EQ(fc(w1(names[g][i])).check, (int)want[g][i]) << names[g][i];
    }
  // Clicking the checked radio runs its onclickon and the others'
  // onclickoff again.
  click(w1("r1"));
  EXPECT_EQ(log(), "r1on_r2off_r3off_");
  clear_log();
  EXPECT_EQ(call("r2", "seton"), 0);
  EXPECT_EQ(log(), "r1off_r2on_r3off_");
  EXPECT_EQ(num("r1"), 0);
  EXPECT_EQ(num("r2"), 1);
  EXPECT_EQ(fc(w1("r2")).check, 1);
  EXPECT_EQ(fc(w1("r1")).check, 0);
  // Up and Down move the focus without checking and stop at a non-radio;
  // a blank clicks.
  ui_fake().focus = w1("r2");
  EXPECT_TRUE(key(w1("r2"), DLG_KEY_DOWN));
  EXPECT_EQ(ui_fake().focus, w1("r3"));
  EXPECT_EQ(num("r3"), 0);
  EXPECT_TRUE(key(w1("r1"), DLG_KEY_UP));  // the log field is no radio
  EXPECT_EQ(ui_fake().focus, w1("r3"));
  clear_log();
  EXPECT_TRUE(key(w1("r3"), ' '));
  EXPECT_EQ(num("r3"), 1);
  EXPECT_EQ(num("r2"), 0);
  EXPECT_EQ(log(), "r1off_r2off_r3on_");
  // setlabel: the text's width + 20.
  EXPECT_EQ(call("r1", "setlabel \"Longer\""), 0);
  EXPECT_EQ(win(w1("r1")).cx, 6 * 6 + 20);
  EXPECT_EQ(text(w1("r1")), "Longer");
  ASSERT_EQ(cls_member_clear(ctl("r1"), "value"), 0);
  debug = 1;
  EXPECT_EQ(call("r1", "seton"), 111);
  EXPECT_NE(errors().find("rad_seton value not found\n"), std::string::npos);
}

TEST_F(Ctl2Test, AFailedPageLeavesNoRadioGroupOpen) {
  // A first radio inside an open group fails its page ...
  EXPECT_EQ(dlg_open("badradio", "", false, nullptr, 0, false), 0);
  EXPECT_FALSE(window(object("badradio_dlg")));
  // ... and the next dialog's first radios stand.
  press(dk, DLG_ID_CANCEL);
  const cls_key again = open("ctl2");
  ASSERT_TRUE(window(again));
  EXPECT_EQ(dlg_get_num(member(member(again, "main"), "r1"), "value"), 1);
}

struct RadioDefaultTest : CtlTest {
  const char *dialog_name() const override { return "raddef"; }
};

TEST_F(RadioDefaultTest, AFileDefaultChecksItsRadioUnlessTheDialogRemembersAnother) {
  auto checked = [&](const char *const group[3]) {
    std::string on;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(num(group[i]), fc(w1(group[i])).check) << group[i];
      if (num(group[i]) == 1) on += group[i];
    }
    return on;
  };
  const char *const kept[3] = {"a", "b", "c"}, *const forgets[3] = {"x", "y", "z"};
  // First opening: the default's radio is checked and at its default.
  EXPECT_EQ(checked(kept), "b");
  EXPECT_EQ(checked(forgets), "y");
  EXPECT_EQ(num("b", "defaultval"), 1);
  EXPECT_EQ(num("a", "defaultval"), sys_missing);
  // The user's choice, kept by OK, then the dialog opened again.
  click(w1("c"));
  click(w1("z"));
  EXPECT_EQ(checked(kept), "c");
  EXPECT_EQ(checked(forgets), "z");
  press(dk, DLG_ID_OK);
  ASSERT_FALSE(window(dk));
  dk = open("raddef");
  ASSERT_TRUE(window(dk));
  main = member(dk, "main");
  // The remembered choice stands; the group without memory starts again
  // at its default.
  EXPECT_EQ(checked(kept), "c");
  EXPECT_EQ(checked(forgets), "y");
  EXPECT_EQ(num("b", "defaultval"), 1);
}

TEST_F(Ctl2Test, Spinners) {
  // Value missing and min 5: shows 5.
  EXPECT_EQ(text(w1("s1")), "5");
  EXPECT_EQ(fc(w1("s1")).align, 2);
  const FakeControl &arrows = fc(w2("s1"));
  EXPECT_EQ(arrows.buddy, w1("s1"));
  EXPECT_EQ(arrows.low, 5);
  EXPECT_EQ(arrows.high, 100);
  // A bound beyond the 32-bit range goes to the arrows saturated; the
  // members keep the numbers.
  EXPECT_EQ(fc(w2("s2")).high, INT32_MAX);
  EXPECT_EQ(call("s2", "setrange 0 1e12"), 0);
  EXPECT_EQ(num("s2", "max"), 1e12);
  EXPECT_EQ(fc(w2("s2")).high, INT32_MAX);
  EXPECT_EQ(fc(w2("s2")).low, 0);
  // Typing: "12a" puts back the value's text and runs onchange twice;
  // "500" with max 100 stores 100 and keeps showing 500.
  ASSERT_EQ(call("s1", "setvalue 7"), 0);
  EXPECT_EQ(num("s1"), 7);
  EXPECT_EQ(text(w1("s1")), "7");
  clear_log();
  ui_fake_select(w1("s1"), 0, 1);
  type(w1("s1"), "12a");
  EXPECT_EQ(num("s1"), 12);
  EXPECT_EQ(text(w1("s1")), "12");
  EXPECT_EQ(log(), "s1_s1_s1_s1_");  // 1, 12, then 12a refused and put back
  ui_fake_select(w1("s1"), 0, 2);
  type(w1("s1"), "500");
  EXPECT_EQ(num("s1"), 100);
  EXPECT_EQ(text(w1("s1")), "500");
  struct Case {
    const char *line;
    int rc;
    double value;
  } cases[] = {{"setvalue 198", 198, 100}, {"setvalue abc", 109, 100}, {"setvalue global G", 0, 42}};
  ASSERT_EQ(macro_set("G", "42"), 0);
  for (const Case &c : cases) {
    EXPECT_EQ(call("s1", c.line), c.rc) << c.line;
    EXPECT_EQ(num("s1"), c.value) << c.line;
  }
  EXPECT_EQ(call("s1", "setdefault \"5\""), 109);
  EXPECT_NE(errors().find("Quoted string not allowed\n"), std::string::npos);
  // setrange: 10 5 gives 10, 10; ". 20" keeps min; a value outside becomes
  // the new minimum.
  EXPECT_EQ(call("s1", "setrange 10 5"), 0);
  EXPECT_EQ(num("s1", "min"), 10);
  EXPECT_EQ(num("s1", "max"), 10);
  EXPECT_EQ(num("s1"), 10);
  EXPECT_EQ(text(w1("s1")), "10");
  EXPECT_EQ(call("s1", "setrange . 20"), 0);
  EXPECT_EQ(num("s1", "min"), 10);
  EXPECT_EQ(num("s1", "max"), 20);
  EXPECT_EQ(fc(w2("s1")).high, 20);
  // Negative numbers are read whole as bounds and as values.
  EXPECT_EQ(call("s1", "setrange -10 -2"), 0);
  EXPECT_EQ(num("s1", "min"), -10);
  EXPECT_EQ(num("s1", "max"), -2);
  EXPECT_EQ(fc(w2("s1")).low, -10);
  EXPECT_EQ(call("s1", "setvalue -3"), 0);
  EXPECT_EQ(num("s1"), -3);
  EXPECT_EQ(text(w1("s1")), "-3");
  EXPECT_EQ(call("s1", "setvalue -11"), 198);
  EXPECT_EQ(call("s1", "setdefault -4"), 0);
  EXPECT_EQ(num("s1", "defaultval"), -4);
  cls_key bare;
  ASSERT_EQ(cls_setmember_object(main, "bare", "d_spinner", &bare), 0);
  (void)cls_deref(&bare, nullptr, nullptr, nullptr);
  debug = 1;
  EXPECT_EQ(run(bare, "setvalue 7"), 111);
  EXPECT_NE(errors().find("spinner_setvalue min not found\n"), std::string::npos);
}

TEST_F(Ctl2Test, TextsAndTheTextBox) {
  // A TEXT is 15 high and 3 below its pos, also after setposition.
  EXPECT_EQ(win(w1("t1")).y, 63);
  EXPECT_EQ(win(w1("t1")).cy, 15);
  EXPECT_EQ(fc(w1("t1")).align, 1);
  EXPECT_EQ(fc(w1("t2")).align, 2);
  EXPECT_EQ(call("t1", "setposition 20 40 80 50"), 0);
  EXPECT_EQ(win(w1("t1")).y, 43);
  EXPECT_EQ(win(w1("t1")).cy, 15);
  EXPECT_EQ(win(w1("t1")).cx, 80);
  // The text box fills its rectangle, 30 high by default.
  EXPECT_EQ(win(w1("tb")).control_kind, UI_DLG_TEXTBOX);
  EXPECT_EQ(win(w1("tb")).y, 100);
  EXPECT_EQ(win(w1("tb")).cy, 30);
  EXPECT_EQ(call("tb", "setlabel \"Other\""), 0);
  EXPECT_EQ(text(w1("tb")), "Other");
}

TEST_F(Ctl2Test, ColourSwatch) {
  EXPECT_EQ(value("col"), "255 0 0");
  EXPECT_EQ(fc(w1("col")).swatch, 0xFF0000);
  struct Case {
    const char *line, *want;
    int32_t swatch;
  } cases[] = {{"setvalue 0 128 255", "0 128 255", 0x0080FF},
               {"setvalue \"0 128 255\"", "0 128 255", 0x0080FF},
               {"setvalue \"255 255 255\"", "255 255 255", 0xFFFFFF},
               {"setvalue 300 0 0", "300 0 0", -1}};
  for (const Case &c : cases) {
    EXPECT_EQ(call("col", c.line), 0) << c.line;
    EXPECT_EQ(value("col"), c.want) << c.line;
    EXPECT_EQ(fc(w1("col")).swatch, c.swatch) << c.line;
  }
  // A colour that does not parse: a click opens no dialog.
  UiFake &f = ui_fake();
  clear_log();
  click(w1("col"));
  EXPECT_EQ(f.count("color_dialog"), 0);
  // Cancel changes nothing and runs nothing; a choice stores it and runs
  // onchange once.
  ASSERT_EQ(call("col", "setvalue 1 2 3"), 0);
  f.color_answers = {-1, 0x102030};
  click(w1("col"));
  EXPECT_EQ(value("col"), "1 2 3");
  EXPECT_EQ(log(), "");
  click(w1("col"));
  EXPECT_EQ(f.count("color_dialog"), 2);
  EXPECT_EQ(value("col"), "16 32 48");
  EXPECT_EQ(fc(w1("col")).swatch, 0x102030);
  EXPECT_EQ(log(), "col_");
  int rgb[3];
  EXPECT_FALSE(color_parse_rgb("1  2 3", rgb));
}

TEST_F(Ctl2Test, VariableFields) {
  const UiId field = w1("vl"), frame = w2("vl");
  const auto *p = static_cast<const int32_t *>(dlg_get_ptr(ctl("vl"), "pos"));
  EXPECT_EQ(p[2], 210);
  EXPECT_EQ(p[3], 20);
  EXPECT_EQ(win(frame).cx, 210);
  EXPECT_EQ(win(frame).cy, 20);
  EXPECT_EQ(win(field).x, 13);
  EXPECT_EQ(win(field).y, 143);
  EXPECT_EQ(win(field).cx, 210 - 17 - 7);
  EXPECT_EQ(win(field).cy, 14);
  // The focus makes the field the click target, its label the title; a
  // clicked name arrives at the caret.
  ASSERT_EQ(dlg_set_str(ctl("vl"), "onchange", "gaction main.log.append vl_"), 0);
  (void)dlg_control_event(field, DLG_EV_FOCUS_IN, 0, false, 0);
  VarClickTarget t = ui_fake().click_target;
  EXPECT_STREQ(t.title, "Vars");
  ASSERT_TRUE(t.insert);
  clear_log();
  t.insert(" price", t.window);
  EXPECT_EQ(text(field), " price");
  EXPECT_EQ(value("vl"), " price");
  EXPECT_EQ(log(), "vl_");
  // A VARNAME field takes the name alone, replacing its text.
  ASSERT_EQ(call("vn", "setvalue \"old\""), 0);
  (void)dlg_control_event(w1("vn"), DLG_EV_FOCUS_IN, 0, false, 0);
  t = ui_fake().click_target;
  t.insert(" mpg", t.window);
  EXPECT_EQ(value("vn"), "mpg");
  // setvalue changes value and text without onchange; typing runs it.
  clear_log();
  EXPECT_EQ(call("vl", "setvalue \"a b\""), 0);
  EXPECT_EQ(text(field), "a b");
  EXPECT_EQ(log(), "");
  type(field, "c");
  EXPECT_EQ(value("vl"), "a bc");
  EXPECT_EQ(log(), "vl_");
  // setlabel changes only the title the next focus gives.
  EXPECT_EQ(call("vl", "setlabel \"Others\""), 0);
  (void)dlg_control_event(field, DLG_EV_FOCUS_IN, 0, false, 0);
  EXPECT_STREQ(ui_fake().click_target.title, "Others");
  // Down with no variables beeps.
  const int beeps = ui_fake().count("beep");
  (void)dlg_control_event(field, DLG_EV_KEY_DOWN, DLG_KEY_DOWN, false, 0);
  EXPECT_EQ(ui_fake().count("beep"), beeps + 1);
  // The field holds 512 characters: a paste is cut there, a name that would
  // pass them is refused with a beep.
  paste(field, std::string(600, 'v'));
  EXPECT_EQ(value("vl").size(), 512u);
  t = ui_fake().click_target;
  ASSERT_EQ(call("vl", "setvalue global N510"), 0);
  ASSERT_EQ(macro_set("N510", std::string(510, 'n').c_str()), 0);
  ASSERT_EQ(call("vl", "setvalue global N510"), 0);
  t.insert(" price", t.window);
  EXPECT_EQ(value("vl"), std::string(510, 'n'));
  EXPECT_EQ(ui_fake().count("beep"), beeps + 2);
}

TEST_F(Ctl2Test, CustomColoursSurviveFromOneColourDialogToTheNext) {
  UiFake &f = ui_fake();
  ASSERT_EQ(call("col", "setvalue 1 2 3"), 0);
  // The user adds a custom colour and cancels; the next dialog, of this
  // dialog and of another one, starts with it.
  f.custom_color_edits = {{3, 0x112233}};
  f.color_answers = {-1};
  click(w1("col"));
  EXPECT_EQ(color_custom_colors()[3], 0x112233u);
  f.color_answers = {0x445566};
  f.custom_color_edits = {{4, 0x445566}};
  click(w1("col"));
  ASSERT_EQ(f.custom_colors_seen.size(), 2u);
  EXPECT_EQ(f.custom_colors_seen[1][3], 0x112233u);
  dlg_window_close(window(dk));
  dk = open("ctl2");
  ASSERT_TRUE(dk);
  main = member(dk, "main");
  f.color_answers = {-1};
  click(w1("col"));
  ASSERT_EQ(f.custom_colors_seen.size(), 3u);
  EXPECT_EQ(f.custom_colors_seen[2][3], 0x112233u);
  EXPECT_EQ(f.custom_colors_seen[2][4], 0x445566u);
}

namespace vars {
int32_t count = 0;
void row(int32_t v, VarRow *out) { out->name = "v" + std::to_string(v); }
const VarSource SOURCE = {[] { return count; }, [] { return 0; }, row};
}  // namespace vars

TEST_F(Ctl2Test, TheVariableDropDownOpensFromAField) {
  UiFake &f = ui_fake();
  varwin_set_source(&vars::SOURCE);
  keyq.waiting = true;  // the engine waits for a line: the list may open
  struct Case {
    const char *control;
    int key, nvars;
    bool opens;
    const char *call;
  } cases[] = {
      {"vl", DLG_KEY_DOWN, 3, true, "vardrop_open(%u,0)"},
      {"vl", DLG_KEY_F4, 3, true, "vardrop_open(%u,0)"},
      {"vn", DLG_KEY_DOWN, 3, true, "vardrop_open(%u,1)"},
      {"vl", DLG_KEY_DOWN, 0, false, "vardrop_open(%u,0)"},  // none: a beep
  };
  for (const Case &c : cases) {
    vars::count = c.nvars;
    const int beeps = f.count("beep");
    const size_t calls = f.calls.size();
    EXPECT_EQ(dlg_control_event(w1(c.control), DLG_EV_KEY_DOWN, c.key, false, 0), c.opens) << c.control;
    char want[64];
    std::snprintf(want, sizeof want, c.call, w1(c.control));
    EXPECT_NE(std::find(f.calls.begin() + (long)calls, f.calls.end(), want), f.calls.end()) << want;
    EXPECT_EQ(f.count("beep"), beeps + (c.opens ? 0 : 1)) << c.control;
  }
  // A name chosen goes at the caret of a VARLIST, in place of a VARNAME's
  // text; one that would pass the field's capacity is refused with a beep.
  ASSERT_EQ(call("vl", "setvalue \"a\""), 0);
  ASSERT_EQ(call("vn", "setvalue \"old\""), 0);
  vl_take_name(w1("vl"), " v2");
  vl_take_name(w1("vn"), " v3");
  EXPECT_EQ(value("vl"), "a v2");
  EXPECT_EQ(value("vn"), "v3");
  ASSERT_EQ(macro_set("N510", std::string(510, 'n').c_str()), 0);
  ASSERT_EQ(call("vl", "setvalue global N510"), 0);
  const int beeps = f.count("beep");
  vl_take_name(w1("vl"), " v2");
  EXPECT_EQ(value("vl"), std::string(510, 'n'));
  EXPECT_EQ(f.count("beep"), beeps + 1);
  keyq.waiting = false;
  varwin_set_source(nullptr);
}

// ---- the expression builder ---------------------------------------------------------------

struct ExpBuilderTest : CtlTest {
  void SetUp() override {
    CtlTest::SetUp();
    console_windows.main = ui_fake().main;
    ASSERT_EQ(dlg_set_str(ctl("x1"), "onchange", "gaction main.log.append x1_"), 0);
  }
  void TearDown() override {
    console_windows.main = 0;
    CtlTest::TearDown();
  }
  static const exp_builder &b() { return *expdlg_open_builder(); }
  static UiId field() { return b().exp_field; }
  // The builder's button of a caption, 0 when there is none.
  static UiId pad(const std::string &caption) {
    for (const auto &[id, w] : ui_fake().windows)
      if (!w.destroyed && w.parent == b().builder_window && w.control_kind == UI_DLG_BUTTON &&
          w.text == caption)
        return id;
    return 0;
  }
  static void press(const std::string &caption) { (void)dlg_page_command(pad(caption), DLG_BN_CLICKED); }
  static void choose_category(const char *name) {
    const UiId list = b().category_list;
    const auto &items = ui_fake_controls()[list].items;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == name) ui_fake_list_click(list, (int)i);
    (void)dlg_page_command(list, DLG_LBN_SELCHANGE);
  }
  // A double-click on the item of syntax in its category.
  static void dblclick(const char *category, const char *syntax) {
    choose_category(category);
    const int c = expdlg_find_category(category);
    int e = 0;
    while (strcmp(exp_function_table[c + 1 + e].syntax, syntax)) ++e;
    ui_fake_list_click(b().item_list, e);
    (void)dlg_page_command(b().item_list, DLG_LBN_SELCHANGE);
    (void)dlg_page_command(b().item_list, DLG_LBN_DBLCLK);
  }
  static std::pair<int, int> selection(UiId w) {
    int s = 0, e = 0;
    ui_fake_control_ops()->edit_selection(w, &s, &e);
    return {s, e};
  }
  // Clicks the control's button with what the user does while the builder
  // waits, one turn of the wait each; the last turn should end it.
  bool run_builder(std::vector<std::function<void()>> turns) {
    for (auto &t : turns) ui_fake().turns.push_back(std::move(t));
    click(w1("x1"));
    return expdlg_open_builder() == nullptr;
  }
};

TEST_F(ExpBuilderTest, TheFunctionTable) {
  struct Category {
    const char *label;
    int items;
  } want[] = {{"Mathematical", 35}, {"Probability", 50}, {"Random numbers", 2},
              {"String", 27},       {"Programming", 38}, {"Dates and times", 62},
              {"Time spans", 2},    {"Matrix", 11},      {"Operators", 12}};
  int row = 0, k = 0;
  for (; exp_function_table[row].label[0]; ++row) {
    if (exp_function_table[row].syntax[0]) continue;
    ASSERT_LT(k, 9);
    EXPECT_STREQ(exp_function_table[row].label, want[k].label);
    EXPECT_EQ(expdlg_find_category(want[k].label), row);
    int n = 0;
    while (exp_function_table[row + 1 + n].syntax[0]) ++n;
    EXPECT_EQ(n, want[k].items) << want[k].label;
    ++k;
  }
  EXPECT_EQ(k, 9);
  EXPECT_EQ(row, (int)EXP_TABLE_ROWS);
  EXPECT_EQ(expdlg_find_category("Nothing"), -1);
  EXPECT_EQ(expdlg_find_category("abs()"), -1);  // items are no categories
  struct Row {
    const char *label, *syntax, *description;
  } rows[] = {
      {"abs()", "abs(x)", "Returns the absolute value of x."},
      {"Ftail()", " Ftail(n1,n2,f)", nullptr},
      {"uniform()", "uniform()", "Uniformly distributed pseudorandom numbers on the interval [0,1)."},
      {"invnormal(uniform())", "invnormal(uniform())",
       "Normally distributed random numbers with mean zero and standard deviation one."},
      {"round()", "round(x,y)", "x rounded to units of y."},
      {"string()", "string(n,\"\\%fmt\")", nullptr},
      {">=", ">=", "Greater than or equal"},
  };
  for (const Row &r : rows) {
    int i = 0;
    while (exp_function_table[i].label[0] && strcmp(exp_function_table[i].syntax, r.syntax)) ++i;
    ASSERT_TRUE(exp_function_table[i].label[0]) << r.syntax;
    EXPECT_STREQ(exp_function_table[i].label, r.label);
    if (r.description) {
      EXPECT_STREQ(exp_function_table[i].description, r.description);
    }
    EXPECT_TRUE(exp_function_table[i].description[0]) << r.syntax;
  }
  const char *ops[] = {"Greater than", "Less than", "Greater than or equal", "Less than or equal",
                       "Equal", "Not equal", "And", "Or", "Not", "Open parenthesis",
                       "Close parenthesis", "Assignment"};
  const int o = expdlg_find_category("Operators");
  for (int i = 0; i < 12; ++i) {
    EXPECT_STREQ(exp_function_table[o + 1 + i].description, ops[i]);
    EXPECT_STREQ(exp_function_table[o + 1 + i].label, exp_function_table[o + 1 + i].syntax);
  }
}

TEST_F(ExpBuilderTest, ItemInsertionRules) {
  struct Case {
    const char *syntax;
    int p;
    const char *text;
    int s, e;
  } cases[] = {
      {"abs(x)", 0, " abs(x) ", 5, 6},
      {"abs(x)", 3, " abs(x) ", 8, 9},
      {"uniform()", 0, " uniform() ", 11, 11},
      {"invnormal(uniform())", 0, " invnormal(uniform()) ", 22, 22},
      {"string(n,\"\\%fmt\")", 0, " string(n,\"\\%fmt\") ", 8, 9},
      {"Clock(s1,s2[,Y])", 0, " Clock(s1,s2[,Y]) ", 7, 9},
      {">=", 0, " >= ", 4, 4},
      {"(", 2, " ( ", 5, 5},
      {"max(x1,x2,...,xn)", 0, " max(x1,x2,...,xn) ", 5, 7},
  };
  for (const Case &c : cases) {
    const exp_insertion in = expdlg_item_insertion(c.syntax, c.p);
    EXPECT_EQ(in.text, c.text) << c.syntax;
    EXPECT_EQ(in.sel_start, c.s) << c.syntax;
    EXPECT_EQ(in.sel_end, c.e) << c.syntax;
  }
}

TEST_F(ExpBuilderTest, PlacementOverTheMainWindow) {
  struct Case {
    UiRect main;
    int32_t x, y;
  } cases[] = {
      {{0, 0, 1000, 700}, 330, 231},
      {{100, 50, 1280, 1024}, 740, 562},
      {{20, 20, 393, 700}, 20, 20},   // a zero divisor: the main window's corner
      {{20, 20, 392, 700}, 20, 20},
      {{20, 20, 1000, 267}, 20, 20},
      {{5, 7, 100, 100}, 5, 7},       // so narrow that W / mx is 0
      {{0, 0, 800, 600}, 264, 198},
  };
  for (const Case &c : cases) {
    int32_t x = -1, y = -1;
    expdlg_place(c.main, &x, &y);
    EXPECT_EQ(x, c.x) << c.main.cx << " x " << c.main.cy;
    EXPECT_EQ(y, c.y) << c.main.cx << " x " << c.main.cy;
  }
}

TEST_F(ExpBuilderTest, ContentsLayoutAndTheMainWindow) {
  UiFake &f = ui_fake();
  bool checked = false;
  EXPECT_TRUE(run_builder({[&] {
    checked = true;
    const FakeWindow &w = win(b().builder_window);
    EXPECT_EQ(w.text, "Expression builder");
    EXPECT_EQ(w.parent, window(dk));  // owned by the dialog
    EXPECT_EQ(w.x, 264);
    EXPECT_EQ(w.y, 198);
    EXPECT_EQ(w.cx, 400);
    EXPECT_EQ(w.cy, 312);
    EXPECT_FALSE(win(f.main).enabled);  // the main window waits
    EXPECT_TRUE(win(window(dk)).enabled);
    struct Geo {
      const char *caption;
      int id, x, y, cx, cy;
    } geo[] = {{"0", 10041, 268, 177, 45, 24}, {".", 10045, 316, 177, 21, 24},
               {"!", 10057, 316, 204, 21, 24}, {"7", 10001, 268, 96, 21, 24},
               {"3", 10033, 316, 150, 21, 24}, {"&&", 10053, 292, 204, 21, 24},
               {"( )", 10066, 342, 206, 21, 22}, {"!=", 10070, 365, 206, 21, 22},
               {"/", 10026, 342, 96, 21, 20}, {"<=", 10062, 365, 184, 21, 20},
               {"OK", 10019, 306, 14, 80, 20}, {"Cancel", 10020, 306, 44, 80, 20}};
    for (const Geo &g : geo) {
      const FakeWindow &p = win(pad(g.caption));
      EXPECT_EQ(p.ctrlid, g.id) << g.caption;
      EXPECT_EQ(p.x, g.x) << g.caption;
      EXPECT_EQ(p.y, g.y) << g.caption;
      EXPECT_EQ(p.cx, g.cx) << g.caption;
      EXPECT_EQ(p.cy, g.cy) << g.caption;
    }
    int pads = 0;
    for (const auto &[id, x] : f.windows)
      if (!x.destroyed && x.parent == b().builder_window && x.control_kind == UI_DLG_BUTTON) ++pads;
    EXPECT_EQ(pads, 14 + 12 + 2);
    EXPECT_EQ(win(field()).ctrlid, EXPDLG_ID_FIELD);
    EXPECT_EQ(win(field()).cx, 286);
    EXPECT_EQ(win(b().item_list).x, 128);
    EXPECT_EQ(win(b().description_field).y, 239);
    // The first category and its first item are shown.
    EXPECT_EQ(ui_fake_controls()[b().category_list].items.size(), 9u);
    EXPECT_EQ(win(b().category_label).text, "Category:  Mathematical");
    EXPECT_EQ(ui_fake_controls()[b().item_list].items.size(), 35u);
    EXPECT_EQ(win(b().description_field).text, "abs(x):  Returns the absolute value of x.");
    EXPECT_EQ(f.focus, field());
    choose_category("Probability");
    EXPECT_EQ(win(b().category_label).text, "Category:  Probability");
    EXPECT_EQ(ui_fake_controls()[b().item_list].items.size(), 50u);
    EXPECT_EQ(ui_fake_controls()[b().item_list].items[13], "Ftail()");
    EXPECT_EQ(win(b().description_field).text.rfind("betaden(a,b,x):  ", 0), 0u);
    EXPECT_GT(win(b().description_field).text.size(), strlen("betaden(a,b,x):  "));
    press("Cancel");
  }}));
  EXPECT_TRUE(checked);
  EXPECT_TRUE(win(f.main).enabled);
}

TEST_F(ExpBuilderTest, PadsAndListsEditTheExpression) {
  struct Case {
    const char *category, *what;  // a category: an item's syntax, else a pad's caption
    std::string start;
    int s, e;
    std::string want;
    int ws, we;
  } cases[] = {
      {"Mathematical", "abs(x)", "", 0, 0, " abs(x) ", 5, 6},
      {"Random numbers", "uniform()", "", 0, 0, " uniform() ", 11, 11},
      {"Random numbers", "invnormal(uniform())", "", 0, 0, " invnormal(uniform()) ", 22, 22},
      {"String", "string(n,\"\\%fmt\")", "", 0, 0, " string(n,\"\\%fmt\") ", 8, 9},
      {"Dates and times", "Clock(s1,s2[,Y])", "", 0, 0, " Clock(s1,s2[,Y]) ", 7, 9},
      {"Operators", ">=", "", 0, 0, " >= ", 4, 4},
      {"Mathematical", "abs(x)", "a+b", 1, 2, "a abs(x) b", 6, 7},
      {nullptr, "&&", "", 0, 0, "&", 1, 1},
      {nullptr, "( )", "", 0, 0, "( )", 1, 2},
      {nullptr, "( )", "x", 1, 1, "x( )", 2, 3},
      {nullptr, "7", "a+b", 1, 2, "a7b", 2, 2},
      {nullptr, "==", "ab", 0, 2, "==", 2, 2},
      {nullptr, "0", "", 0, 0, "0", 1, 1},
  };
  EXPECT_TRUE(run_builder({[&] {
    for (const Case &c : cases) {
      ui_fake_control_ops()->set_text(field(), c.start.c_str());
      ui_fake_select(field(), c.s, c.e);
      if (c.category) dblclick(c.category, c.what);
      else press(c.what);
      EXPECT_EQ(win(field()).text, c.want) << c.what;
      EXPECT_EQ(selection(field()), std::make_pair(c.ws, c.we)) << c.what;
      EXPECT_EQ(ui_fake().focus, field()) << c.what;
    }
    press("Cancel");
  }}));
}

TEST_F(ExpBuilderTest, OkCancelAndTheCloseBox) {
  ASSERT_EQ(call("x1", "setvalue \"old\""), 0);
  struct Case {
    const char *name;
    std::function<void()> end;
    const char *value;
  } cases[] = {
      {"OK", [] { press("OK"); }, "price > 5"},
      {"Cancel", [] { press("Cancel"); }, "old"},
      {"close box", [] { dlg_window_close_box(b().builder_window); }, "old"},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(call("x1", "setvalue \"old\""), 0);
    clear_log();
    EXPECT_TRUE(run_builder({[&] {
      EXPECT_EQ(win(field()).text, "old");  // the builder starts from the field
      ui_fake_control_ops()->set_text(field(), "price > 5");
      c.end();
    }})) << c.name;
    EXPECT_EQ(text(w2("x1")), c.value) << c.name;
    EXPECT_EQ(value("x1"), c.value) << c.name;
    EXPECT_EQ(log(), "x1_") << c.name;  // onchange runs once whichever way it ended
    EXPECT_TRUE(win(ui_fake().main).enabled) << c.name;
  }
}

TEST_F(ExpBuilderTest, OneBuilderAtATimeAndTheClickTarget) {
  clear_log();
  const exp_builder *first = nullptr;
  EXPECT_TRUE(run_builder({
      [&] {
        first = expdlg_open_builder();
        click(w1("x1"));  // the dialog stays enabled: a second click
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().second, "Only one expression builder may be open at a time.");
        EXPECT_EQ(expdlg_open_builder(), first);
        EXPECT_EQ(log(), "");
        // The builder's field takes the names the Variables window gives.
        (void)dlg_control_event(field(), DLG_EV_FOCUS_IN, 0, false, 0);
        const VarClickTarget t = ui_fake().click_target;
        EXPECT_STREQ(t.title, "Expression builder");
        EXPECT_EQ(t.window, field());
        ui_fake_control_ops()->set_text(field(), "x +");
        t.insert(" price", t.window);
        EXPECT_EQ(win(field()).text, "x + price");
      },
      [] { press("OK"); },
  }));
  EXPECT_EQ(value("x1"), "x + price");
  EXPECT_EQ(log(), "x1_");
  // The control's own field without a label is the builder's target too.
  ASSERT_EQ(cls_member_clear(ctl("x1"), "label"), 0);
  (void)dlg_control_event(w2("x1"), DLG_EV_FOCUS_IN, 0, false, 0);
  EXPECT_STREQ(ui_fake().click_target.title, "Expression builder");
  EXPECT_EQ(ui_fake().click_target.window, w2("x1"));
}

TEST_F(ExpBuilderTest, TheFieldHoldsAndCopiesTheWholeCapacity) {
  // A long expression opens whole and comes back whole, value equal to the
  // shown text; what would pass the capacity is refused with a beep.
  const std::string longest(2064, 'q');
  ASSERT_EQ(macro_set("Q2100", std::string(2100, 'q').c_str()), 0);
  ASSERT_EQ(call("x1", "setvalue global Q2100"), 0);
  ASSERT_EQ(value("x1"), longest);
  const int beeps = ui_fake().count("beep");
  EXPECT_TRUE(run_builder({[&] {
    EXPECT_EQ(win(field()).text, longest);
    EXPECT_EQ(ui_fake_controls()[field()].limit, 2064);
    press("7");
    EXPECT_EQ(ui_fake().count("beep"), beeps + 1);
    EXPECT_EQ(win(field()).text, longest);
    ui_fake_control_ops()->set_text(field(), "");
    ui_fake_paste(field(), std::string(2100, 'z'));
    press("OK");
  }}));
  EXPECT_EQ(value("x1"), std::string(2064, 'z'));
  EXPECT_EQ(text(w2("x1")), value("x1"));
}

TEST_F(ExpBuilderTest, ABuilderThatCannotBeMadeLeavesNothingBehind) {
  UiFake &f = ui_fake();
  clear_log();
  ui_fake_ctl_refusals = 5;
  click(w1("x1"));
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().second, "Unable to create expression builder dialog");
  EXPECT_EQ(expdlg_open_builder(), nullptr);
  EXPECT_TRUE(win(f.main).enabled);
  EXPECT_EQ(log(), "");  // no builder was shown: no change event
  for (const auto &[id, w] : f.windows)
    if (w.text == "Expression builder") {
      EXPECT_TRUE(w.destroyed);
    }
  // The next click builds one.
  bool opened = false;
  EXPECT_TRUE(run_builder({[&] {
    opened = true;
    press("Cancel");
  }}));
  EXPECT_TRUE(opened);
}

TEST_F(ExpBuilderTest, TheDialogClosingEndsTheBuilder) {
  // The dialog stays enabled while the builder runs: closing it ends the
  // builder, and no action runs on the control that went with it.
  clear_log();
  EXPECT_TRUE(run_builder({[&] { dlg_window_close_box(window(dk)); }}));
  EXPECT_FALSE(alive(window(dk)));
  EXPECT_TRUE(win(ui_fake().main).enabled);
}

}  // namespace
