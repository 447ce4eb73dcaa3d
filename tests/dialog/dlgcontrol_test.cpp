// The control base class and the property classes over the fake back end:
// defaults applied by kind, setdefault, withvalue with and without a window,
// the colour parser, property creation and withvalue, the common create
// steps, and the dynamic lists of list controls.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dialog/controls/dlgcontrol.h"
#include "dialog/objects/dlglists.h"
#include "dialog/objects/dlgmember.h"
#include "dialog/objects/dlgprops.h"
#include "dialog/runtime/dlgmsg.h"
#include "dialog_fixture.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clspath.h"
#include "engine/core/cells.h"
#include "engine/core/chars.h"
#include "engine/core/objstore.h"
#include "engine/core/valuelabels.h"
#include "engine/estim/constraint.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/scalars.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matstore.h"
#include "fake_dialog.h"
#include "support/files.h"
#include "w/uifake.h"

namespace {

// Runs control and property handlers, then the builder of dynamic lists, against a fake dialog
// made of a resource (rck), a page (dck) and a control (cck). A handler test goes through call,
// which loads the tokenizer with the method's arguments, sets the object as class context, runs
// the handler and clears the context again. ListTest hands specs to cr_lists_new, which replaces
// the text in its buffers with the names of arrays on the resource, and items then reads those
// arrays back. The tokenizer line, class context, command buffer and debug flag are shared global
// state.
struct ControlTest : DialogTest, FakeDialog {
  std::string line;
  std::vector<char> cmdbuf;
  void SetUp() override {
    DialogTest::SetUp();
    // The fixture owns the command buffer and cmd_line only borrows it, so TearDown resets the
    // pointer before the vector is destroyed.
    cmdbuf.assign((size_t)line_bufsize, '\0');
    cmd_line = cmdbuf.data();
    FakeDialog::build("d_edit", "e1");
    ASSERT_EQ(dlg_set_str(rck, "_dlg_rsrcname", "t_dlg"), 0);
    ASSERT_EQ(dlg_set_str(dck, "_dlg_rsrcname", "t_dlg"), 0);
    // The version decides how style lists are stored; a later test lowers it to 800 to get the
    // other form.
    ASSERT_EQ(dlg_set_num(rck, "_dlg_version", 1000), 0);
  }
  void TearDown() override {
    ui_fake_remove();
    cmd_line = nullptr;
    DialogTest::TearDown();
  }
  // Runs handler on obj with text as the rest of the method call.
  int call(int (*handler)(), cls_key obj, const char *text) {
    // Kept in a member, not a local, so the text given to tok_set stays valid while the handler
    // reads it and after call returns.
    line = text;
    tok_set(line.c_str());
    EXPECT_EQ(cls_set_context(obj), 0);
    const int rc = handler();
    // Cleared even when the handler failed, so the next call does not start with this object as
    // its context.
    cls_clear_context();
    return rc;
  }
  // cls_deref works on k in place, so the caller gets the key as it stands after dereferencing.
  cls_key control(const char *cls, const char *name) {
    cls_key k;
    EXPECT_EQ(cls_setmember_object(dck, name, cls, &k), 0);
    (void)cls_deref(&k, nullptr, nullptr, nullptr);
    return k;
  }
  static std::string str(cls_key obj, const char *m) {
    const char *s = cls_member_string(obj, m);
    // A null pointer must not reach std::string, and the marker keeps an absent text apart from an
    // empty one.
    return s ? s : "<none>";
  }
  static std::vector<std::string> items(cls_key owner, const char *name) {
    std::vector<std::string> out;
    cls_key a = cls_member_key(owner, name);
    // A missing array gives the marker, an array without items an empty vector; the "column" case
    // below relies on that difference.
    if (!a) return {"<none>"};
    (void)cls_deref(&a, nullptr, nullptr, nullptr);
    // The bound is the last index, not a count, so the loop includes it.
    for (int32_t i = 0; i <= cls_array_lastindex(a); ++i) {
      const char *s = cls_array_text_at(a, i);
      out.emplace_back(s ? s : "");
    }
    return out;
  }
};

TEST_F(ControlTest, PostnewAppliesTheDefaultByKind) {
  // Each row names the class, its default, the nomemory flag and the prior value, then what
  // postnew must leave in value and defaultval.
  struct row {
    const char *cls, *def;
    double nomemory;
    const char *value;  // prior string value, null for numeric kinds
    double num;         // prior numeric value
    std::string want_value, want_default;
  };
  // For a checkbox with default 1, a missing value takes the default, a prior 0 is kept, and
  // nomemory 1 overrides that 0. A colour that does not parse, such as 300 0 0, becomes 255 0 0 in
  // both the value and the default.
  const row rows[] = {
      {"d_checkbox", "1", 0, nullptr, sys_missing, "1", "1"},
      {"d_checkbox", "1", 0, nullptr, 0, "0", "1"},
      {"d_checkbox", "1", 1, nullptr, 0, "1", "1"},
      {"d_edit", "", 0, "kept", 0, "kept", ""},
      {"d_edit", "abc", 1, "old", 0, "abc", "abc"},
      {"d_color", "300 0 0", 0, "", 0, "255 0 0", "255 0 0"},
      {"d_color", "1 2", 0, "", 0, "255 0 0", "255 0 0"},
      {"d_color", "", 0, "", 0, "255 0 0", "255 0 0"},
      {"d_color", "0 128 255", 0, "", 0, "0 128 255", "0 128 255"},
  };
  int i = 0;
  for (const row &r : rows) {
    // A new member name per row, c0, c1 and so on, so no row inherits the value of an earlier one.
    const std::string name = "c" + std::to_string(i++);
    const cls_key c = control(r.cls, name.c_str());
    ASSERT_EQ(dlg_set_str(c, "default", r.def), 0);
    ASSERT_EQ(dlg_set_num(c, "nomemory", r.nomemory), 0);
    // A null text marks a numeric class; setting the value as the wrong type would change what
    // postnew does with the default.
    if (r.value)
      ASSERT_EQ(dlg_set_str(c, "value", r.value), 0);
    else
      ASSERT_EQ(dlg_set_num(c, "value", r.num), 0);
    EXPECT_EQ(cls_run_member("postnew", c), 0);
    if (r.value) {
      EXPECT_EQ(str(c, "value"), r.want_value) << name;
      EXPECT_EQ(str(c, "defaultval"), r.want_default) << name;
    } else {
      // Goes through int so that 1.0 prints as "1" and can be compared with the text in the row.
      EXPECT_EQ(std::to_string((int)dlg_get_num(c, "value")), r.want_value) << name;
      EXPECT_EQ(std::to_string((int)dlg_get_num(c, "defaultval")), r.want_default) << name;
    }
  }
}

TEST_F(ControlTest, SetdefaultTakesItsArgumentByTheValueType) {
  const cls_key c = control("d_checkbox", "c1");
  // The checkbox holds a number, so the argument must be one: a bare 1 is taken and a quoted "1"
  // gives 198.
  EXPECT_EQ(call(control_setdefault, c, "1"), 0);
  EXPECT_EQ(dlg_get_num(c, "defaultval"), 1);
  // Only the default changes; the value stays missing, as it was on creation.
  EXPECT_TRUE(is_missing(dlg_get_num(c, "value")));
  EXPECT_EQ(call(control_setdefault, c, "\"1\""), 198);
  ASSERT_EQ(macro_set("G", "from global"), 0);
  // cck holds text, so the same handler takes a string here, and the form "global G" stands for
  // the macro's contents.
  EXPECT_EQ(call(control_setdefault, cck, "global G"), 0);
  EXPECT_EQ(str(cck, "defaultval"), "from global");
  EXPECT_EQ(call(control_setdefault, cck, "\"quoted text\""), 0);
  EXPECT_EQ(str(cck, "defaultval"), "quoted text");
  EXPECT_EQ(call(control_setoption, c, "x"), 111);
  ASSERT_EQ(dlg_set_str(c, "altvalue", ""), 0);
  // The text has an opening quote and no closing one, and is still stored without the quote.
  EXPECT_EQ(call(control_setoption, c, "\"opt"), 0);
  EXPECT_EQ(str(c, "altvalue"), "opt");
}

TEST_F(ControlTest, WithvalueRunsTheLineOnlyWithAWindow) {
  const cls_key c = control("d_checkbox", "c1");
  // q serves as a probe: the withvalue line writes to it, so its text shows whether the line ran
  // and with what value.
  cls_key q;
  ASSERT_EQ(cls_setmember_object(dck, "q", "d_string", &q), 0);
  (void)cls_deref(&q, nullptr, nullptr, nullptr);
  // A fraction separates cutting from rounding: the line must receive 2, not 3.
  ASSERT_EQ(dlg_set_num(c, "value", 2.7), 0);
  // Without a window nothing runs.
  EXPECT_EQ(call(control_withvalue, c, " main.q.setvalue @"), 0);
  EXPECT_EQ(str(q, "value"), "");
  // A stored window id is what lets withvalue run its line; the same call without it returned 0
  // and did nothing.
  ASSERT_EQ(dlg_set_id(c, "cwnd", hc), 0);
  EXPECT_EQ(call(control_withvalue, c, " main.q.setvalue @"), 0);
  EXPECT_EQ(str(q, "value"), "2");
  // Too large for a 32-bit integer, so the number put into the line is held at 2147483647.
  ASSERT_EQ(dlg_set_num(c, "value", 1e12), 0);
  EXPECT_EQ(call(control_withvalue, c, " main.q.setvalue @"), 0);
  EXPECT_EQ(str(q, "value"), "2147483647");
  // A missing value replaces @ with nothing, so "x@" arrives as "x".
  ASSERT_EQ(dlg_set_num(c, "value", sys_missing), 0);
  EXPECT_EQ(call(control_withvalue, c, " main.q.setvalue \"x@\""), 0);
  EXPECT_EQ(str(q, "value"), "x");
  // A line without any @ is an error, even though a window is present.
  EXPECT_EQ(call(control_withvalue, c, " main.q.setvalue"), 111);
}

TEST_F(ControlTest, ColoursAreThreeBytesWithSingleBlanks) {
  // The rows try double blanks, a trailing blank, too few or too many parts, a letter, and the
  // bounds of a byte: 255 passes and 256 fails.
  const struct {
    const char *text;
    bool ok;
  } rows[] = {{"1 2 3", true},        {"1  2 3", false},     {"1 2 3 4", false}, {"256 0 0", false},
              {"a 0 0", false},       {"255 255 255", true}, {"1 2", false},     {"", false},
              {"100 100 1009", true}, {"1 2 ", false}};
  for (const auto &r : rows) {
    int rgb[3];
    EXPECT_EQ(color_parse_rgb(r.text, rgb), r.ok) << r.text;
  }
  int rgb[3];
  // ASSERT, because rgb may not be set when parsing fails.
  ASSERT_TRUE(color_parse_rgb("10 20 30", rgb));
  EXPECT_EQ(rgb[2], 30);
}

TEST_F(ControlTest, PropertiesAreCreatedOnceWithTheirDialog) {
  // call takes a plain function pointer; a lambda without captures converts to one and can still
  // fix the class name.
  EXPECT_EQ(call([] { return prop_create("d_double"); }, rck, "sp"), 0);
  const cls_key sp = cls_find_key("t_dlg.sp");
  ASSERT_NE(sp, CLS_NULL);
  EXPECT_EQ(dlg_get_num(sp, "value"), 0);
  EXPECT_EQ(str(sp, "_parent"), "t_dlg");
  // The 5 marks the object, so finding it again after the second create shows that the property
  // was reused and not reset to 0.
  ASSERT_EQ(dlg_set_num(sp, "value", 5), 0);
  EXPECT_EQ(call([] { return prop_create("d_double"); }, rck, "sp"), 0);
  EXPECT_EQ(dlg_get_num(sp, "value"), 5);
  // The same name with another class is refused rather than replaced.
  EXPECT_EQ(call([] { return prop_create("d_string"); }, rck, "sp"), 4009);
  EXPECT_NE(errors().find("dialog error: sp already used by a different object type"),
            std::string::npos);
  EXPECT_EQ(call([] { return prop_create("d_string"); }, rck, ""), 198);

  // withvalue runs on the dialog named by _parent.
  cls_key q;
  ASSERT_EQ(cls_setmember_object(dck, "q", "d_string", &q), 0);
  (void)cls_deref(&q, nullptr, nullptr, nullptr);
  cls_handler dbl = dlg_method_table("d_double", "withvalue");
  cls_handler txt = dlg_method_table("d_string", "withvalue");
  // Both are called through the pointer below, so a null must stop the test here instead of
  // crashing it.
  ASSERT_TRUE(dbl && txt);
  // With debug on, the handler prints the line it is about to run, which shows the text after @
  // has become 5. The flag is global, and only EXPECTs stand before its reset, so a failure cannot
  // skip that.
  debug = 1;
  EXPECT_EQ(call(dbl, sp, " main.q.setvalue @"), 0);
  EXPECT_NE(rec.all().find("double_withvalue calling |gaction main.q.setvalue 5|"),
            std::string::npos);
  debug = 0;
  EXPECT_EQ(str(q, "value"), "5");
  // A missing number leaves nothing in place of @, even inside quotes, so "a@b" becomes "ab".
  ASSERT_EQ(dlg_set_num(sp, "value", sys_missing), 0);
  EXPECT_EQ(call(dbl, sp, " main.q.setvalue \"a@b\""), 0);
  EXPECT_EQ(str(q, "value"), "ab");
  EXPECT_EQ(call(txt, q, " main.q.setvalue"), 111);
  // The number's handler on a value that is text.
  EXPECT_EQ(call(dbl, q, " main.q.setvalue @"), 109);
}

TEST_F(ControlTest, TheCreateStepsMakeAWindowAtThePosition) {
  // The last number is out of proportion on purpose: the create step must replace it with the 20
  // given in the shape.
  const int32_t pos[4] = {10, 10, 100, 40000};
  ASSERT_EQ(cls_setmember_blob(cck, "pos", pos, sizeof pos), 0);
  ASSERT_EQ(dlg_set_str(cck, "label", "Name"), 0);
  ASSERT_EQ(dlg_set_str(cck, "tooltip", "tip"), 0);
  ASSERT_EQ(dlg_set_num(cck, "disabled", 1), 0);
  // A missing flag counts as off and is written back as 0, so the window is visible and the member
  // has a proper value afterwards.
  ASSERT_EQ(dlg_set_num(cck, "hidden", sys_missing), 0);
  const ctl_shape shape{UI_EDIT, 0, 20, true};
  const UiId w = ctl_create_common(hp, cck, 1001, shape);
  ASSERT_NE(w, 0u);
  EXPECT_EQ(dlg_get_id(cck, "cwnd"), w);
  const auto *p = static_cast<const int32_t *>(dlg_get_ptr(cck, "pos"));
  // Read from the object again, since the new height must be stored in pos and not just used for
  // the window.
  EXPECT_EQ(p[3], 20);
  UiFake &f = ui_fake();
  EXPECT_EQ(f.windows[w].parent, hp);
  // The window carries the control's key, which is the way back from a window to its object.
  EXPECT_EQ(f.windows[w].data, cck);
  EXPECT_FALSE(f.windows[w].enabled);
  EXPECT_TRUE(f.windows[w].visible);
  EXPECT_EQ(dlg_get_num(cck, "hidden"), 0);
  EXPECT_EQ(dlg_get_num(cck, "disabled"), 1);
  // Without pos nothing is made.
  const cls_key c = control("d_checkbox", "c9");
  EXPECT_EQ(ctl_create_common(hp, c, 1002, shape), 0u);
}

// ---- dynamic lists ------------------------------------------------------------------

struct ListTest : ControlTest {
  void matrix(const char *name, int r, int c) {
    // mat_create works under this global type, so it has to be set before the call.
    mat_cur_type = MAT_USER_TYPE;
    MatrixView v;
    double *el = mat_create(&v, name, 1, r, c);
    ASSERT_NE(el, nullptr);
    for (int i = 0; i < r * c; ++i) el[i] = i;
  }
  // cr_lists on a copy of the texts; the texts after it into c and v.
  int lists(const char *contents, const char *values, std::string *c = nullptr,
            std::string *v = nullptr) {
    // cr_lists_new writes array names over the spec, so it needs writable buffers of its full
    // sizes, never the literals themselves.
    char cb[DLG_LIST_CONTENTS_SIZE], vb[DLG_LIST_VALUES_SIZE];
    std::snprintf(cb, sizeof cb, "%s", contents);
    std::snprintf(vb, sizeof vb, "%s", values);
    const int rc = cr_lists_new(rck, cb, vb);
    // Copied out before the local buffers go, whatever the return code; after a failure the texts
    // need not be array names.
    if (c) *c = cb;
    if (v) *v = vb;
    return rc;
  }
  void style(const char *name, std::initializer_list<const char *> names,
             std::initializer_list<const char *> labels) {
    // Builds two parallel arrays, names under __STYLES and labels under __STYLES_LABEL, where
    // equal indexes belong to the same style.
    for (const char *top : {"__STYLES", "__STYLES_LABEL"}) {
      cls_key k = cls_find_key(top);
      // The top object is created only once, so several styles can be added one after the other in
      // the same test.
      if (!k) {
        ASSERT_EQ(cls_new_named(&k, top, "d_dialog", true), 0);
      }
      (void)cls_deref(&k, nullptr, nullptr, nullptr);
      ASSERT_EQ(cls_setmember_array(k, name), 0);
      cls_key a = cls_member_key(k, name);
      (void)cls_deref(&a, nullptr, nullptr, nullptr);
      int32_t i = 0;
      for (const char *s : !strcmp(top, "__STYLES") ? names : labels)
        ASSERT_EQ(cls_array_set_string(a, i++, s), 0);
    }
  }
};

TEST_F(ListTest, MatricesByShape) {
  matrix("A", 2, 3);
  matrix("b", 1, 4);
  matrix("S", 3, 3);
  // The three shapes split the keywords: 1x4 answers row and vector, 3x3 answers square, and 2x3
  // turns up only in the full list. No matrix has a single column, so "column" must give empty
  // arrays and still return 0.
  const struct {
    const char *spec;
    std::vector<std::string> contents, values;
  } rows[] = {
      {"matrix", {"A[2,3]", "b[1,4]", "S[3,3]"}, {"A", "b", "S"}},
      {"mat", {"A[2,3]", "b[1,4]", "S[3,3]"}, {"A", "b", "S"}},
      {"row", {"b[1,4]"}, {"b"}},
      {"vector", {"b[1,4]"}, {"b"}},
      {"column", {}, {}},
      {"square", {"S[3,3]"}, {"S"}},
  };
  for (const auto &r : rows) {
    std::string c, v;
    ASSERT_EQ(lists(r.spec, "", &c, &v), 0) << r.spec;
    auto got = items(rck, c.c_str());
    // Both sides are sorted because the order in which the matrices are listed is not part of the
    // check.
    std::sort(got.begin(), got.end());
    auto want = r.contents;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << r.spec;
    EXPECT_EQ(items(rck, v.c_str()).size(), r.values.size()) << r.spec;
    // rfind with position 0 tests for a prefix; the number after it is left open because it grows
    // with each call.
    EXPECT_EQ(c.rfind("_dclst_", 0), 0u) << c;
    EXPECT_EQ(v.rfind("_dvlst_", 0), 0u) << v;
  }
}

TEST_F(ListTest, NamesWordsAndTheirFailures) {
  ASSERT_EQ(scalar_setnum("sc1", 1), 0);
  std::string c, v;
  ASSERT_EQ(lists("scalar", "vals", &c, &v), 0);
  EXPECT_EQ(items(rck, c.c_str()), std::vector<std::string>{"sc1"});
  // The values text is an ordinary list name, so it comes back as given while the contents get an
  // array.
  EXPECT_EQ(v, "vals");
  ASSERT_NE(obj_create_copy1("yesno", VLAB_OBJTYPE, 0, "", 0), nullptr);
  ASSERT_EQ(lists("valuel", "", &c), 0);  // shorter than the keyword allows: a LIST name
  EXPECT_EQ(c, "valuel");
  ASSERT_EQ(lists("valuelab", "", &c), 0);
  EXPECT_EQ(items(rck, c.c_str()), std::vector<std::string>{"yesno"});
  // The text of 40 characters is cut to 33 plus three dots; with "1: " in front the item has 39.
  // The values array carries just the number.
  ASSERT_EQ(constraint_define_text(1, std::string(40, 'x').c_str()), 0);
  ASSERT_EQ(lists("constraint", "", &c, &v), 0);
  EXPECT_EQ(items(rck, c.c_str()), std::vector<std::string>{"1: " + std::string(33, 'x') + "..."});
  EXPECT_EQ(items(rck, v.c_str()), std::vector<std::string>{"1"});
  // Two blanks in a row give an empty item between a and b, since the text is split at each single
  // blank.
  ASSERT_EQ(char_set("_dta", "c", "a  b"), 0);
  ASSERT_EQ(lists("char _dta[c]", "", &c), 0);
  EXPECT_EQ(items(rck, c.c_str()), (std::vector<std::string>{"a", "", "b"}));
  ASSERT_EQ(eret_setstr("title", "one two"), 0);
  ASSERT_EQ(lists("ereturn title", "", &c), 0);
  EXPECT_EQ(items(rck, c.c_str()), (std::vector<std::string>{"one", "two"}));
  ASSERT_EQ(lists("e(title)", "", &c), 0);
  EXPECT_EQ(items(rck, c.c_str()), (std::vector<std::string>{"one", "two"}));
  // A stored number is no list: the call succeeds, but both texts stay as they were and no array
  // is named.
  ASSERT_EQ(eret_setnum("N", 5), 0);
  ASSERT_EQ(lists("ereturn N", "x", &c, &v), 0);
  EXPECT_EQ(c, "ereturn N");
  EXPECT_EQ(v, "x");
  // Nothing has been stored under r(x) in this test, and the request fails instead of giving an
  // empty list.
  EXPECT_EQ(lists("r(x)", ""), 133);
  // The keyword "list" is dropped and the name kept; a bare name such as L2 passes through
  // unchanged.
  ASSERT_EQ(lists("list L", "", &c), 0);
  EXPECT_EQ(c, "L");
  ASSERT_EQ(lists("L2", "", &c), 0);
  EXPECT_EQ(c, "L2");
  // Without the version member no storage form can be chosen, so even a plain scalar list fails.
  ASSERT_EQ(cls_member_clear(rck, "_dlg_version"), 0);
  debug = 1;
  EXPECT_EQ(lists("scalar", ""), 111);
  EXPECT_NE(errors().find("cr_lists did not get version key"), std::string::npos);
}

TEST_F(ListTest, NumberedNamesRunOut) {
  char name[37];
  cls_key a;
  // Numbers run from 0 to 299, so these 300 arrays use up the names and the next list has to fail
  // with 1001.
  for (int i = 0; i < 300; ++i) ASSERT_EQ(dlg_numbered_array(rck, "_dclst_", name, &a), 0);
  EXPECT_STREQ(name, "_dclst_299");
  EXPECT_EQ(lists("scalar", ""), 1001);
}

TEST_F(ListTest, StyleListsShareTheirArraysFromVersionNine) {
  // Putting the styles in the store beforehand lets the lists be built without any style files.
  style("color", {"red", "blue"}, {"Red", "Blue"});
  style("symbol", {"o", "x"}, {"Circle", "X"});
  std::string c, v;
  // From this version on, the array is named after the keyword. Labels go into the contents and
  // style names into the values, with Default paired with an empty value and Custom with "custom".
  ASSERT_EQ(lists("colors", "", &c, &v), 0);
  EXPECT_EQ(c, "_dc_colors");
  EXPECT_EQ(v, "_dv_colors");
  EXPECT_EQ(items(rck, "_dc_colors"),
            (std::vector<std::string>{"Default", "Custom", "Red", "Blue"}));
  EXPECT_EQ(items(rck, "_dv_colors"), (std::vector<std::string>{"", "custom", "red", "blue"}));
  // The second request must reuse the arrays: still 4 items, not 8 from filling them twice.
  ASSERT_EQ(lists("colors", "", &c, &v), 0);
  EXPECT_EQ(c, "_dc_colors");
  EXPECT_EQ(items(rck, "_dc_colors").size(), 4u);
  // A leading underscore leaves out Default, and the list gets an array of its own, so the shared
  // one keeps its 4 items.
  ASSERT_EQ(lists("_colors", "", &c), 0);
  EXPECT_EQ(items(rck, "_dc__colors"), (std::vector<std::string>{"Custom", "Red", "Blue"}));
  ASSERT_EQ(lists("symbols", "lst", &c, &v), 0);
  EXPECT_EQ(items(rck, c.c_str()), (std::vector<std::string>{"Default", "Circle", "X"}));
  EXPECT_EQ(v, "lst");
  // A list no file has is loaded empty; one that cannot be loaded (no ado
  // path to scan) has no arrays.
  ASSERT_EQ(lists("linewidths", "", &c), 0);
  EXPECT_EQ(items(rck, c.c_str()), std::vector<std::string>{"Default"});
  ASSERT_EQ(macro_set("S_ADO", ""), 0);
  EXPECT_EQ(lists("textsizes", ""), 4012);
  // The open graphs, split at every blank.
  cls_key g;
  ASSERT_EQ(cls_new_named(&g, "_Gr_Global", "d_dialog", true), 0);
  (void)cls_deref(&g, nullptr, nullptr, nullptr);
  ASSERT_EQ(cls_setmember_string(g, "graphlist", "Graph g2"), 0);
  ASSERT_EQ(lists("graphs", "keep", &c, &v), 0);
  EXPECT_EQ(c, "_dc_graphs");
  EXPECT_EQ(v, "keep");
  EXPECT_EQ(items(rck, "_dc_graphs"), (std::vector<std::string>{"Graph", "g2"}));
  // The older form takes a new numbered array on each call, hence _0 and then _1 for the same
  // keyword. That it starts at 0 shows the calls above used no numbered names.
  ASSERT_EQ(dlg_set_num(rck, "_dlg_version", 800), 0);
  ASSERT_EQ(lists("colors", "", &c, &v), 0);
  EXPECT_EQ(c, "_dclst_0");
  EXPECT_EQ(v, "_dvlst_0");
  ASSERT_EQ(lists("colors", "", &c, &v), 0);
  EXPECT_EQ(c, "_dclst_1");
}

// Every style keyword from an empty class store: the list is loaded from
// the style files along the ado path (schemes from their own extension),
// with nothing else having loaded it first.
TEST_F(ListTest, StyleListsLoadTheirFilesThemselves) {
  cls_key type;
  ASSERT_EQ(cls_new_classtype(&type, "null"), 0);
  // mkdtemp replaces the X characters in place, so this must be a writable array and not a pointer
  // to a literal.
  char tmpl[] = "/tmp/nv_dlgstyles_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  ASSERT_EQ(macro_set("S_ADO", dir.c_str()), 0);
  // Pairs each dialog keyword with the style whose files feed it. The names often differ, as with
  // textsizes and gsize, and tickposition and tickpos share one style; custom marks the lists that
  // offer a Custom entry.
  const struct {
    const char *keyword, *style, *ext;
    bool custom;
  } rows[] = {
      {"symbols", "symbol", ".style", false},
      {"symbolsizes", "symbolsize", ".style", false},
      {"linepatterns", "linepattern", ".style", false},
      {"linewidths", "linewidth", ".style", false},
      {"connecttypes", "connectstyle", ".style", false},
      {"textsizes", "gsize", ".style", false},
      {"justification", "horizontal", ".style", false},
      {"alignment", "vertical_text", ".style", false},
      {"margin", "margin", ".style", true},
      {"clockpos", "clockdir", ".style", false},
      {"tickposition", "tickposition", ".style", false},
      {"tickpos", "tickposition", ".style", false},
      {"yesno", "yesno", ".style", false},
      {"angles", "anglestyle", ".style", false},
      {"compass", "compass2dir", ".style", false},
      {"bygraph", "bygraphstyle", ".style", false},
      {"colors", "color", ".style", true},
      {"schemes", "scheme", ".scheme", false},
      {"intensity", "intensity", ".style", false},
  };
  // All files exist before the first list is asked for, so each keyword must pick its own among
  // similar names such as symbol-one and symbolsize-one.
  for (const auto &r : rows) {
    test_write_file(dir + "/" + r.style + "-one" + r.ext, "sequence 1\n");
    test_write_file(dir + "/" + r.style + "-two" + r.ext, "sequence 2\n");
  }
  // A style file does not count as a scheme, nor a scheme file as a style.
  test_write_file(dir + "/scheme-stray.style", "sequence 3\n");
  for (const auto &r : rows) {
    SCOPED_TRACE(r.keyword);
    std::string c, v;
    ASSERT_EQ(lists(r.keyword, "", &c, &v), 0);
    // The empty value belongs to Default. Together with the two files that makes 3 items, or 4
    // where Custom is offered.
    std::vector<std::string> want = {""};
    if (r.custom) want.push_back("custom");
    want.insert(want.end(), {"one", "two"});
    EXPECT_EQ(items(rck, v.c_str()), want);
    // The contents must be as long as the values, because an entry's label and value are matched
    // by index.
    EXPECT_EQ(items(rck, c.c_str()).size(), want.size());
    EXPECT_EQ(items(rck, c.c_str()).front(), "Default");
  }
  (void)std::system(("rm -rf " + dir).c_str());
}

TEST_F(ListTest, RefillEmptiesTheArraysAndKeepsTheSpecs) {
  ASSERT_EQ(char_set("_dta", "c", "a b c"), 0);
  // A spec longer than 65 characters is taken whole.
  const std::string spec = "char" + std::string(70, ' ') + "_dta[c]";
  // The spec is 81 characters long: 4 for the keyword, 70 blanks and 7 for the name.
  ASSERT_EQ(dlg_set_str(cck, "contents_spec", spec.c_str()), 0);
  ASSERT_EQ(dlg_set_str(cck, "values_spec", ""), 0);
  // Unlike cr_lists_new, the refill is told which array to fill, and a null name means there is no
  // values array.
  ASSERT_EQ(cr_lists_refill(rck, spec.c_str(), "", "mine", nullptr), 0);
  EXPECT_EQ(items(rck, "mine"), (std::vector<std::string>{"a", "b", "c"}));
  // One item after three: if the array were not emptied first, b and c would still follow z.
  ASSERT_EQ(char_set("_dta", "c", "z"), 0);
  ASSERT_EQ(cr_lists_refill(rck, spec.c_str(), "", "mine", nullptr), 0);
  EXPECT_EQ(items(rck, "mine"), std::vector<std::string>{"z"});
  // Compared with the text stored on the control, which has to survive both refills for a later
  // one to work.
  EXPECT_EQ(str(cck, "contents_spec"), spec);
  // The e() form keeps its spec too.
  ASSERT_EQ(eret_setstr("title", "p q"), 0);
  // Points at a literal, so the refill has to work on a copy of its own; writing to this text
  // would be undefined behaviour.
  const char *espec = "e(title)";
  ASSERT_EQ(cr_lists_refill(rck, espec, "", "mine", nullptr), 0);
  EXPECT_STREQ(espec, "e(title)");
  EXPECT_EQ(items(rck, "mine"), (std::vector<std::string>{"p", "q"}));
}

}  // namespace
