// Member operations on dialog objects and value references: setting members
// that exist or not, making instance members, finding a path relative to
// the current control's dialog, and each reference form as a number and as
// text.
#include "dialog/objects/dlgmember.h"

#include <gtest/gtest.h>

#include <string>

#include "dialog_fixture.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clspath.h"
#include "engine/core/cells.h"
#include "engine/core/chars.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"

namespace {

// Tests attach members to a d_resource object named "o" and read them back by key, by path such as
// "o.y", or through value references. References are checked in two ways: dlg_value_of gives a
// number together with its text, while dlg_eval_default gives text only and is called through
// eval(). The r() results, macros and current class context that the references resolve against
// are global, so each test sets what it needs before its first lookup.
struct DlgMember : DialogTest {
  cls_key obj = CLS_NULL;
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_EQ(cls_new_named(&obj, "o", "d_resource", false), 0);
  }
  // dlg_eval_default over text made the parse string.
  static std::string eval(const char *text) {
    tok_fullstate saved;
    // tok_set replaces the current parse string, so the whole tokenizer state is saved first and
    // put back after the evaluation.
    tok_save_all(&saved);
    tok_set(text);
    char out[DLG_VALUE_SIZE];
    // The text goes in twice, as the parse string and as the argument.
    dlg_eval_default(text, out);
    tok_restore_all(&saved);
    return out;
  }
};

TEST_F(DlgMember, SetReplacesOrAdds) {
  ASSERT_EQ(dlg_set_num(obj, "x", 1), 0);
  ASSERT_EQ(dlg_set_num(obj, "x", 2), 0);
  EXPECT_EQ(cls_get_double(cls_member_key(obj, "x")), 2);
  EXPECT_EQ(cls_typeof(cls_member_key(obj, "x")), CLS_DOUBLE);
  ASSERT_EQ(dlg_set_str(obj, "s", "a"), 0);
  ASSERT_EQ(dlg_set_str(obj, "s", "longer text"), 0);
  EXPECT_STREQ(cls_member_string(obj, "s"), "longer text");
  rec.clear();
  // A member keeps its type: text for a numeric member is refused with 4005 and the old value 2
  // stays.
  EXPECT_EQ(dlg_set_str(obj, "x", "text"), 4005);
  EXPECT_NE(errors(), "");
  EXPECT_EQ(cls_get_double(cls_member_key(obj, "x")), 2);
}

TEST_F(DlgMember, MakeMember) {
  cls_key a, b;
  ASSERT_EQ(dlg_make_member(obj, "m", "d_resource", &a), 0);
  ASSERT_NE(a, CLS_NULL);
  EXPECT_TRUE(cls_isa(a, "d_resource"));
  ASSERT_EQ(dlg_make_member(obj, "m", "d_resource", &b), 0);
  // A second request for the same name and class returns the existing member and does not build
  // another.
  EXPECT_EQ(a, b);
  cls_key other;
  // The class has to exist, so that the refusal below is about the member's class and not about an
  // unknown class name.
  ASSERT_EQ(cls_new_classtype(&other, "d_other"), 0);
  rec.clear();
  EXPECT_EQ(dlg_make_member(obj, "m", "d_other", &b), 4015);
  EXPECT_NE(errors(), "");
  ASSERT_EQ(dlg_set_num(obj, "n", 1), 0);
  rec.clear();
  EXPECT_EQ(dlg_make_member(obj, "n", "d_resource", &b), 4018);
  EXPECT_NE(errors(), "");
}

TEST_F(DlgMember, FindKeyRelativeToTheDialog) {
  // A control of dialog "mydlg": paths resolve below the dialog first.
  cls_key ctl_class, ctl, dlg;
  ASSERT_EQ(cls_new_classtype(&ctl_class, "d_control"), 0);
  ASSERT_EQ(cls_new_named(&ctl, "c", "d_control", false), 0);
  // A control knows its dialog by name only. The lookup joins that name and the path, turning "v"
  // into "mydlg.v".
  ASSERT_EQ(dlg_set_str(ctl, "_dlg_rsrcname", "mydlg"), 0);
  ASSERT_EQ(cls_new_named(&dlg, "mydlg", "d_resource", false), 0);
  ASSERT_EQ(dlg_set_num(dlg, "v", 1), 0);
  // A second v at the top level, so the result shows which of the two places was searched first.
  ASSERT_EQ(cls_new_named(nullptr, "v", "d_resource", false), 0);
  ASSERT_EQ(dlg_set_num(obj, "w", 3), 0);

  EXPECT_EQ(dlg_find_key(""), CLS_NULL);
  EXPECT_EQ(dlg_find_key("v"), cls_find_key("v"));
  // The same path now resolves differently: without a context "v" was the top-level object, and
  // with the control as context it is the dialog's member.
  ASSERT_EQ(cls_set_context(cls_find_key("c")), 0);
  EXPECT_EQ(dlg_find_key("v"), cls_find_key("mydlg.v"));
  EXPECT_EQ(dlg_find_key("o.w"), cls_find_key("o.w"));  // from the top level
  EXPECT_EQ(dlg_find_key("nosuch"), CLS_NULL);
  // The context is global and would otherwise keep affecting later lookups.
  cls_clear_context();
}

TEST_F(DlgMember, NumericReferences) {
  ASSERT_EQ(rret_setnum("N", 12), 0);
  ASSERT_EQ(rret_setstr("s", "hi"), 0);
  ASSERT_EQ(macro_set("G", "3.5"), 0);
  ASSERT_EQ(macro_set("T", "abc"), 0);
  ASSERT_EQ(dlg_set_num(obj, "x", sys_missing), 0);
  ASSERT_EQ(dlg_set_num(obj, "y", 0.25), 0);
  // A string member counts as a number when its text reads as one, so "42" gives 42.
  ASSERT_EQ(dlg_set_str(obj, "z", "42"), 0);
  const struct {
    const char *ref;
    double x;  // sys_missing: none
    // Typed text comes back as written, so "+3" keeps its sign and "1e-3" its exponent. Numbers
    // stored as doubles are formatted, as in "0.25". Whenever there is no number the text is
    // empty.
    const char *text;
  } cases[] = {
      {"r(N)", 12, "12"},
      {"x(N)", sys_missing, ""},
      {"r(s)", sys_missing, ""},
      {"r(nosuch)", sys_missing, ""},
      {"global G", 3.5, "3.5"},
      {"global T", sys_missing, ""},
      {"global NOSUCH", sys_missing, ""},
      {"literal 4", 4, "4"},
      {"literal \"4\"", 4, "4"},
      {"17", 17, "17"},
      {"-5", -5, "-5"},
      {"literal -5", -5, "-5"},
      {"+3", 3, "+3"},
      {"1e-3", 0.001, "1e-3"},
      {"-", sys_missing, ""},
      {"abc", sys_missing, ""},
      {"class .o.x", sys_missing, ""},
      {"class o.y", 0.25, "0.25"},
      {"class .o.y", 0.25, "0.25"},
      {"class o.z", 42, "42"},
      {"class o.nosuch", sys_missing, ""},
      {"", sys_missing, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.ref);
    char out[DLG_VALUE_SIZE];
    const double x = dlg_value_of(c.ref, out, sizeof out);
    if (is_missing(c.x)) EXPECT_TRUE(is_missing(x));
    else EXPECT_EQ(x, c.x);
    EXPECT_STREQ(out, c.text);
  }
  EXPECT_EQ(dlg_result_value('c', "maxvar"), dlg_result_value('c', "maxvar"));
  EXPECT_TRUE(is_missing(dlg_result_value('c', "nosuchvalue")));
}

TEST_F(DlgMember, ReferencesAsText) {
  ASSERT_EQ(rret_setstr("s", "hi"), 0);
  ASSERT_EQ(rret_setnum("N", 12), 0);
  ASSERT_EQ(char_set("_dta", "note1", "a note"), 0);
  ASSERT_EQ(dlg_set_num(obj, "x", sys_missing), 0);
  ASSERT_EQ(dlg_set_num(obj, "y", 2.5), 0);
  ASSERT_EQ(dlg_set_str(obj, "z", "zed"), 0);
  // Longer than a value may be: the expansion is cut to its first 5399 characters and not refused.
  const std::string big(6000, 'g');
  ASSERT_EQ(macro_set("BIG", big.c_str()), 0);
  const struct {
    const char *spec;
    // An unset result, an undefined macro and a missing number all evaluate to empty text. Words
    // that match no reference form come back unchanged.
    std::string out;
  } cases[] = {
      {"r(s)", "hi"},
      {"r(N)", "12"},
      {"x(s)", ""},
      {"r(nosuch)", ""},
      {"global NOSUCH", ""},
      {"global BIG", big.substr(0, 5399)},
      {"char _dta[note1]", "a note"},
      {"class o.y", "2.5"},
      {"class o.x", ""},
      {"class o.z", "zed"},
      {"literal \"ab\"", "ab"},
      {"literal ab", "ab"},
      {"\"ab c", "ab c"},
      {"`\"ab\"'", "ab\"'"},
      {"plain words", "plain words"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.spec);
    EXPECT_EQ(eval(c.spec), c.out);
  }
}

}  // namespace
