// The control services over the fake back end: text methods with their
// capacity and selection, list lookups and quoting, the state of the
// current control, positions and their scaling, the remembered dialog
// position, the error box, tooltips, the Tab walk and the default keys.
#include <cstring>
#include <string>
#include <vector>

#include "dialog/objects/dlgmember.h"
#include "dialog/runtime/dlgsvc.h"
#include "dialog_fixture.h"
#include "fake_dialog.h"
#include "engine/class/clsnamed.h"
#include "engine/core/cells.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "w/menubar.h"
#include "w/menutable.h"
#include "w/uifake.h"

namespace {

struct ServiceTest : DialogTest, FakeDialog {
  std::string line;

  void SetUp() override {
    DialogTest::SetUp();
    FakeDialog::build("d_edit", "e1");
    ASSERT_EQ(dlg_set_id(cck, "cwnd", hc), 0);
    ASSERT_EQ(cls_set_context(cck), 0);
    dlg_ignore_change = false;
    dlg_sent_commands.clear();
  }
  void TearDown() override {
    ui_fake_remove();
    DialogTest::TearDown();
  }
  // Makes text the parse string.
  void args(const char *text) {
    line = text;
    tok_set(line.c_str());
  }
  void value(const std::string &v) { ASSERT_EQ(dlg_set_str(cck, "value", v.c_str()), 0); }
  std::string value() const { return cls_member_string(cck, "value"); }
  cls_key array(cls_key owner, const char *name, std::initializer_list<const char *> items) {
    EXPECT_EQ(cls_setmember_array(owner, name), 0);
    cls_key a = cls_member_key(owner, name);
    (void)cls_deref(&a, nullptr, nullptr, nullptr);
    int32_t i = 0;
    for (const char *s : items) {
      if (s) {
        EXPECT_EQ(cls_array_set_string(a, i, s), 0);
      }
      ++i;
    }
    return a;
  }
};

using Method = int (*)(size_t);

TEST_F(ServiceTest, TextMethodsKeepToTheCapacityAndTheSelection) {
  struct Case {
    const char *what;
    Method method;
    std::string start;
    double is, ie;  // -2: the member is absent
    const char *arg;
    size_t capacity;
    std::string want;
    double want_is, want_ie;
  };
  const double NONE = -2;
  const std::string a510(510, 'a');
  const Case cases[] = {
      {"append to capacity", dlg_value_append, a510, NONE, NONE, "xyz", 512, a510 + "xy", NONE, NONE},
      {"append", dlg_value_append, "ab", NONE, NONE, "cd", 512, "abcd", NONE, NONE},
      {"prepend cuts the old value", dlg_value_prepend, "cdef", NONE, NONE, "ab", 5, "abcde", NONE, NONE},
      {"setvalue quoted", dlg_value_set, "old", NONE, NONE, "\"a b\"", 512, "a b", NONE, NONE},
      {"setvalue global", dlg_value_set, "old", NONE, NONE, "global G", 512, "from G", NONE, NONE},
      {"setvalue result", dlg_value_set, "old", NONE, NONE, "r(s)", 512, "a result", NONE, NONE},
      {"setvalue cut", dlg_value_set, "old", NONE, NONE, "\"abcdef\"", 4, "abcd", NONE, NONE},
      {"smartinsert after a", dlg_value_smartinsert, "a b", 1, 1, "x", 512, "a x b", 3, 3},
      {"smartinsert after blank", dlg_value_smartinsert, "a b", 2, 2, "x", 512, "a x b", 4, 4},
      {"smartinsert at start", dlg_value_smartinsert, "ab", 0, 0, "x", 512, "x ab", 2, 2},
      {"insert at 0", dlg_value_insert, "abc", 0, 0, "zz", 512, "zzabc", 2, 2},
      {"insert at end", dlg_value_insert, "abc", 3, 3, "zz", 512, "abczz", 5, 5},
      {"insert replaces", dlg_value_insert, "abcd", 1, 3, "X", 512, "aXd", 2, 4},
      {"insert empty", dlg_value_insert, "abc", 1, 2, "\"\"", 512, "abc", 1, 2},
      // Positions missing or outside the text go to its end; a reversed
      // selection is taken in order; the argument is cut to fit.
      {"insert no selection", dlg_value_insert, "abc", NONE, NONE, "z", 512, "abcz", 4, 4},
      {"insert negative", dlg_value_insert, "abc", -5, -1, "z", 512, "abcz", 4, 4},
      {"insert huge", dlg_value_insert, "abc", 1e12, 1e300, "z", 512, "abcz", 4, 4},
      {"insert missing value", dlg_value_insert, "abc", sys_missing, sys_missing, "z", 512, "abcz", 4, 4},
      {"insert missing start", dlg_value_insert, "abc", sys_missing, 1, "z", 512, "az", 2, 4},
      {"insert reversed", dlg_value_insert, "abc", 2, 1, "X", 512, "aXc", 2, 3},
      {"insert cut", dlg_value_insert, "abc", 0, 0, "wxyz", 5, "wxabc", 2, 2},
      {"smartinsert cut", dlg_value_smartinsert, "ab", 1, 1, "xyz", 4, "a xb", 3, 3},
  };
  ASSERT_EQ(macro_set("G", "from G"), 0);
  ASSERT_EQ(rret_setstr("s", "a result"), 0);
  for (const Case &c : cases) {
    value(c.start);
    for (const char *m : {"iStart", "iEnd"}) {
      const double x = !strcmp(m, "iStart") ? c.is : c.ie;
      if (x == NONE) {
        if (cls_member_key(cck, m)) {
          ASSERT_EQ(dlg_set_num(cck, m, sys_missing), 0);
        }
      } else {
        ASSERT_EQ(dlg_set_num(cck, m, x), 0);
      }
    }
    args(c.arg);
    dlg_ignore_change = false;
    ASSERT_EQ(c.method(c.capacity), 0) << c.what;
    EXPECT_EQ(value(), c.want) << c.what;
    // An empty argument changes nothing, not even the window.
    const bool changed = strcmp(c.arg, "\"\"") != 0;
    EXPECT_EQ(ui_fake().windows[hc].text == c.want, changed) << c.what;
    EXPECT_EQ(dlg_ignore_change, changed) << c.what;
    if (c.want_is != NONE) {
      EXPECT_EQ(dlg_get_num(cck, "iStart"), c.want_is) << c.what;
      EXPECT_EQ(dlg_get_num(cck, "iEnd"), c.want_ie) << c.what;
    }
  }
}

TEST_F(ServiceTest, TextMethodsNeedATextValue) {
  cls_key b, k;
  ASSERT_EQ(cls_setmember_object(dck, "b1", "d_button", &b), 0);
  ASSERT_EQ(cls_setmember_object(dck, "c1", "d_checkbox", &k), 0);
  for (Method m : {dlg_value_set, dlg_value_append, dlg_value_prepend, dlg_value_insert,
                   dlg_value_smartinsert}) {
    ASSERT_EQ(cls_set_context(b), 0);
    args("x");
    EXPECT_EQ(m(512), 111);
    ASSERT_EQ(cls_set_context(k), 0);
    args("x");
    EXPECT_EQ(m(512), 4010);
  }
}

TEST_F(ServiceTest, ListsMapContentsAndValues) {
  array(rck, "cl", {"A", "B"});
  array(rck, "vl", {"1", "2"});
  ASSERT_EQ(cls_setmember_string(cck, "contents", "cl"), 0);
  ASSERT_EQ(cls_setmember_string(cck, "values", "vl"), 0);
  ctrlinfo ctx;
  ctrlinfo_init(&ctx);
  ctx.cck = cck;
  ctx.rck = rck;
  std::string t = "B";
  dlg_list_value(&ctx, &t);
  EXPECT_EQ(t, "2");
  t = "C";
  dlg_list_value(&ctx, &t);
  EXPECT_EQ(t, "C");
  t = "2";
  EXPECT_EQ(dlg_list_index(&ctx, &t), 1);
  EXPECT_EQ(t, "B");
  t = "A";
  EXPECT_EQ(dlg_list_index(&ctx, &t), 0);
  t = "Z";
  EXPECT_EQ(dlg_list_index(&ctx, &t), -1);
  EXPECT_EQ(dlg_index_value(&ctx, 1, &t, false), 0);
  EXPECT_EQ(t, "2");
  EXPECT_EQ(dlg_index_value(&ctx, 1, &t, true), 0);
  EXPECT_EQ(t, "B");
  EXPECT_EQ(dlg_index_value(&ctx, 2, &t, false), 1);
  debug = 1;
  EXPECT_EQ(dlg_index_value(&ctx, -1, &t, false), 1);
  EXPECT_EQ(errors(), "index2value failed; index <0\n");
  ASSERT_EQ(cls_member_clear(cck, "values"), 0);
  EXPECT_EQ(dlg_index_value(&ctx, 0, &t, false), 0);
  EXPECT_EQ(t, "A");
  EXPECT_TRUE(dlg_longest_content(hc, &t));
  EXPECT_EQ(t, "A");
}

TEST_F(ServiceTest, QuotedListsForACommandLine) {
  struct Case {
    std::initializer_list<const char *> items;
    size_t size;
    int rc;
    const char *want;
  };
  const Case cases[] = {
      {{"price"}, 100, 0, "price"},
      {{"a(b)"}, 100, 0, "`\"a(b)\"'"},
      {{"price", "a\"b"}, 100, 0, "\"price\" `\"a\"b\"'"},
      {{"price", nullptr, "mpg"}, 100, 0, "\"price\" \"mpg\""},
      {{"price", "mpg"}, 14, 0, "\"price\" \"mpg\""},
      {{"price", "mpg"}, 13, 912, ""},
      {{}, 10, 0, ""},
  };
  int n = 0;
  for (const Case &c : cases) {
    const std::string name = "q" + std::to_string(n++);
    const cls_key a = array(rck, name.c_str(), c.items);
    char buf[100] = "junk";
    EXPECT_EQ(dlg_quote_list(a, buf, c.size), c.rc) << name;
    EXPECT_STREQ(buf, c.want) << name;
  }
}

TEST_F(ServiceTest, StateOfTheCurrentControl) {
  const std::tuple<int (*)(), const char *, double, const char *> cases[] = {
      {disable_curcontrol, "disabled", 1, "disable_curcontrol disabled not found\n"},
      {enable_curcontrol, "disabled", 0, "enable_curcontrol disabled not found\n"},
      {hide_curcontrol, "hidden", 1, "hide_curcontrol hidden not found\n"},
      {show_curcontrol, "hidden", 0, "show_curcontrol hidden not found\n"},
  };
  debug = 1;
  for (const auto &[fn, member, x, msg] : cases) {
    ASSERT_EQ(cls_set_context(cck), 0);
    ASSERT_EQ(dlg_set_num(cck, member, 1 - x), 0);
    EXPECT_EQ(fn(), 0) << member;
    EXPECT_EQ(dlg_get_num(cck, member), x) << member;
    ASSERT_EQ(cls_set_context(rck), 0);
    rec.clear();
    EXPECT_EQ(fn(), 111) << member;
    EXPECT_EQ(errors(), msg);
  }
}

TEST_F(ServiceTest, SetPositionMovesTheWindow) {
  struct Case {
    const char *arg;
    int rc;
    dlg_position want;
  };
  const Case cases[] = {
      {"10 20", 0, {10, 20, 3, 4}},
      {". 20", 0, {1, 20, 3, 4}},
      {"5 6 7 8", 0, {5, 6, 7, 8}},
      {"-5 +6 . 8", 0, {-5, 6, 3, 8}},
      {"1 2 3", 198, {1, 2, 3, 4}},
      {"1 2 3 4 5", 101, {1, 2, 3, 4}},
      {"1 x", 198, {1, 2, 3, 4}},
      {"1", 198, {1, 2, 3, 4}},
  };
  for (const Case &c : cases) {
    const dlg_position start = {1, 2, 3, 4};
    if (cls_member_key(cck, "pos")) {
      ASSERT_EQ(cls_set_blob(cls_member_key(cck, "pos"), &start, sizeof start), 0);
    } else {
      ASSERT_EQ(cls_setmember_blob(cck, "pos", &start, sizeof start), 0);
    }
    ui_fake().windows[hc].x = -1;
    args(c.arg);
    EXPECT_EQ(ctl_setposition(), c.rc) << c.arg;
    dlg_position got;
    memcpy(&got, dlg_get_ptr(cck, "pos"), sizeof got);
    EXPECT_EQ(got.x, c.want.x) << c.arg;
    EXPECT_EQ(got.y, c.want.y) << c.arg;
    EXPECT_EQ(got.cx, c.want.cx) << c.arg;
    EXPECT_EQ(got.cy, c.want.cy) << c.arg;
    const FakeWindow &w = ui_fake().windows[hc];
    if (c.rc == 0) {
      EXPECT_EQ(w.x, c.want.x);
      EXPECT_EQ(w.cy, c.want.cy);
    } else {
      EXPECT_EQ(w.x, -1) << c.arg;
    }
  }
  debug = 1;
  ASSERT_EQ(cls_set_context(rck), 0);
  args("1 2");
  EXPECT_EQ(ctl_setposition(), 111);
  EXPECT_EQ(errors(), "ctl_setposition pos key not found\n");
}

TEST_F(ServiceTest, ScalingFollowsTheScreen) {
  const std::tuple<int, double, UiRect> cases[] = {
      {120, 1.25, {12, 12, 125, 25}},
      {96, 1.0, {10, 10, 100, 20}},
      {72, 1.0, {10, 10, 100, 20}},
  };
  for (const auto &[dpi, factor, want] : cases) {
    ui_fake().dpi_x = ui_fake().dpi_y = dpi;
    EXPECT_EQ(dlg_dpi_scale_x(), factor);
    EXPECT_EQ(dlg_dpi_scale_y(), factor);
    const UiRect r = dlg_scale_rect({10, 10, 100, 20});
    EXPECT_EQ(r.x, want.x) << dpi;
    EXPECT_EQ(r.y, want.y) << dpi;
    EXPECT_EQ(r.cx, want.cx) << dpi;
    EXPECT_EQ(r.cy, want.cy) << dpi;
  }
  ui_fake().dpi_x = 120;
  dlg_move_scaled(hc, {10, 10, 100, 20});
  EXPECT_EQ(ui_fake().windows[hc].cx, 125);
}

TEST_F(ServiceTest, TheRememberedPositionAndTheFirstPage) {
  double x = -1, y = -1;
  EXPECT_EQ(dlg_get_position(rck, &x, &y), 111);
  ASSERT_EQ(dlg_set_position(rck, 30, 40), 0);
  ASSERT_EQ(dlg_set_position(rck, 31, 41), 0);
  EXPECT_EQ(dlg_get_position(rck, &x, &y), 0);
  EXPECT_EQ(x, 31);
  EXPECT_EQ(y, 41);
  EXPECT_EQ(dlg_first_page_label(rck), nullptr);
  ASSERT_EQ(dlg_set_first_page_label(rck, "Model"), 0);
  EXPECT_STREQ(dlg_first_page_label(rck), "Model");
}

TEST_F(ServiceTest, InvokeErrorShowsABoxExceptForTwoCodes) {
  EXPECT_EQ(dlg_invoke_error(601, "regress"), 601);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, 0);
  EXPECT_NE(boxes[0].second.find("Unable to invoke regress dialog"), std::string::npos);
  EXPECT_NE(boxes[0].second.find("(error 601)"), std::string::npos);
  EXPECT_EQ(dlg_invoke_error(1000, "regress"), 1000);
  EXPECT_EQ(dlg_invoke_error(301, "regress"), 301);
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ServiceTest, TooltipsAreTheWindowsOwn) {
  dlg_tooltip_create(hc, cck, "");
  EXPECT_EQ(ui_fake().count("window_set_tooltip"), 0);
  EXPECT_EQ(cls_member_key(cck, "_TOOLHWND"), CLS_NULL);
  ASSERT_EQ(cls_setmember_string(cck, "tooltip", "Pick one"), 0);
  dlg_tooltip_apply(hc, cck);
  EXPECT_EQ(ui_fake().windows[hc].tooltip, "Pick one");
  EXPECT_EQ(dlg_get_id(cck, "_TOOLHWND"), hc);
  dlg_tooltip_set(hc, cck, "Other");
  EXPECT_EQ(ui_fake().windows[hc].tooltip, "Other");
}

TEST_F(ServiceTest, TabWalksTheSiblingsThatTakeTheFocus) {
  UiFake &f = ui_fake();
  UiId w[5];
  for (UiId &id : w) id = f.add_window("control", hp);
  f.windows[w[1]].visible = false;
  f.windows[w[3]].enabled = false;
  f.windows[hc].tab_stop = false;
  const std::tuple<int, bool, int> cases[] = {{4, false, 0}, {0, false, 2}, {2, true, 0},
                                              {0, true, 4}};
  for (const auto &[from, shift, to] : cases) {
    f.focus = 0;
    EXPECT_TRUE(dlg_tab_next(w[from], 9, shift));
    EXPECT_EQ(f.focus, w[to]) << from << shift;
  }
  EXPECT_FALSE(dlg_tab_next(w[0], 13, false));
  f.windows[w[2]].visible = false;
  f.windows[w[4]].enabled = false;
  f.focus = w[0];
  EXPECT_TRUE(dlg_tab_next(w[0], 9, false));
  EXPECT_EQ(f.focus, w[0]);
  EXPECT_EQ(f.count("window_focus"), 4);
}

TEST_F(ServiceTest, EnterAndEscapePressTheDialogsButtons) {
  EXPECT_FALSE(dlg_key_default(cck, 0, 13, false));
  ASSERT_EQ(dlg_set_id(rck, "_dlg_hwnd", hr), 0);
  ASSERT_EQ(dlg_set_id(rck, "_dlg_btnok", 501), 0);
  ASSERT_EQ(dlg_set_id(rck, "_dlg_btncancel", 502), 0);
  EXPECT_TRUE(dlg_key_default(cck, 0, 13, false));
  EXPECT_FALSE(dlg_key_default(cck, 0, 13, true));  // no Submit button
  EXPECT_TRUE(dlg_key_default(CLS_NULL, hr, 27, false));
  EXPECT_FALSE(dlg_key_default(cck, 0, 9, false));
  ASSERT_EQ(dlg_sent_commands.size(), 2u);
  EXPECT_EQ(dlg_sent_commands[0].dialog, hr);
  EXPECT_EQ(dlg_sent_commands[0].id, 97);
  EXPECT_EQ(dlg_sent_commands[0].button, 501u);
  EXPECT_EQ(dlg_sent_commands[1].id, 98);
}

TEST_F(ServiceTest, FocusNotesAndLeaving) {
  dlg_note_focus(hc);
  EXPECT_EQ(dlg_get_id(dck, "_dlg_lastfocused"), hc);
  const UiId other = ui_fake().add_window("control", ui_fake().add_window("page"));
  EXPECT_TRUE(dlg_focus_leave(hc, other));
  EXPECT_FALSE(dlg_focus_leave(hc, hc));
  ASSERT_EQ(cls_set_context(cck), 0);
  EXPECT_EQ(ctl_setfocus(), 0);
  EXPECT_EQ(ui_fake().focus, hc);
  int cx, cy;
  EXPECT_TRUE(dlg_text_extent(hc, "Mm", &cx, &cy));
  EXPECT_EQ(cx, 12);
  dlg_set_wait_cursor(true);
  EXPECT_TRUE(ui_fake().wait_cursor);
  dlg_set_wait_cursor(false);
  EXPECT_FALSE(ui_fake().wait_cursor);
}

TEST_F(ServiceTest, EditMenuCopyAndPasteFollowTheSelectionAndTheClipboard) {
  menu_table_clear();
  menubar_build();
  const UiId edit = menu_by_tag("nvEdit");
  ASSERT_NE(edit, 0u);
  auto enabled = [&](int id) { return menu_find_id(edit, id) && menu_find_id(edit, id)->enabled; };
  ui_fake().clipboard = "";
  dlg_menu_copypaste(hc, edit);
  EXPECT_FALSE(enabled(146));
  EXPECT_FALSE(enabled(147));
  ui_fake().windows[hc].selection = true;
  ui_fake().clipboard = "x";
  dlg_menu_copypaste(hc, edit);
  EXPECT_TRUE(enabled(146));
  EXPECT_TRUE(enabled(147));
  // Another menu is left as it is.
  const UiId file = menu_by_tag("nvFile");
  ui_fake().windows[hc].selection = false;
  dlg_menu_copypaste(hc, file);
  EXPECT_TRUE(enabled(146));
  menu_table_clear();
}

}  // namespace
