// Control statements and position values: the kind code of each keyword,
// what the options store in each record, spinner limits read as value
// references, positions with ".", "@", relative values and DEFINE names,
// and the previous position carried from one file to the next.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "dialog_fixture.h"
#include "engine/interp/macros.h"

namespace {

// Tests feed dialog source to the reader and compare the parsed records in res with literal
// values. Short cases go through one(), which writes a single statement into a page and returns
// its record; larger ones read a fixture file and index its controls from 0. Each call of one()
// frees the resource that the call before it filled, so a returned record must be checked before
// the next call. The position tests also rely on reader state that outlives dlg_free_resource, so
// the order of their reads matters.
struct DlgCtrl : DialogTest {
  // Reads t.dlg with one DIALOG page holding the line; the record.
  template <class R>
  R *one(const std::string &line) {
    write_body("DIALOG main\nBEGIN\n" + line + "\nEND\n");
    // one() runs many times within a test, so what the last read left in res is released before
    // res is filled again. Records handed out earlier must not be used after this.
    dlg_free_resource(res.get());
    // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
    // returning void. After a failed read the count check below decides what is returned.
    EXPECT_EQ(read("t"), 0) << line;
    // Guards the index 0, 0 access. A null result means the line did not yield exactly one
    // control, so callers assert on the pointer before they use it.
    if (res->npages != 1 || res->pages[0]->ncontrols != 1) return nullptr;
    return control<R>(0, 0);
  }
  static void expect_pos(const dlg_position &p, int32_t x, int32_t y, int32_t cx, int32_t cy) {
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.cx, cx);
    EXPECT_EQ(p.cy, cy);
  }
};

TEST_F(DlgCtrl, KindCodes) {
  ASSERT_EQ(read("controls"), 0);
  // One code per control, in file order. Codes 10 and 12 appear twice because those statements
  // share a record type and differ in their fields: entries 11 and 12 have varname 0 and 1,
  // entries 14 and 15 have button widths 75 and 60.
  const int32_t kinds[] = {1, 2, 3, 18, 4, 5, 14, 6, 7, 8, 9, 10, 10, 11, 12, 12, 13};
  // Fatal, since the loop below indexes the controls by the size of this table.
  ASSERT_EQ(res->pages[0]->ncontrols, (int32_t)std::size(kinds));
  for (size_t i = 0; i < std::size(kinds); ++i)
    EXPECT_EQ(res->pages[0]->controls[i]->kind, kinds[i]) << i;
  EXPECT_EQ(control<dlg_ctl_text>(0, 2)->align, 2);
  EXPECT_STREQ(control<dlg_ctl_textbox>(0, 3)->label, "A long text");
  EXPECT_EQ(control<dlg_ctl_textbox>(0, 3)->align, 1);
  EXPECT_EQ(control<dlg_ctl_varlist>(0, 11)->varname, 0);
  EXPECT_EQ(control<dlg_ctl_varlist>(0, 11)->allowcat, 1);
  EXPECT_EQ(control<dlg_ctl_varlist>(0, 12)->varname, 1);
  EXPECT_EQ(control<dlg_ctl_browse>(0, 14)->buttonwidth, 75);
  EXPECT_EQ(control<dlg_ctl_browse>(0, 14)->save, 1);
  EXPECT_EQ(control<dlg_ctl_browse>(0, 15)->buttonwidth, 60);
  EXPECT_EQ(control<dlg_ctl_exp>(0, 16)->buttonwidth, 75);
  EXPECT_STREQ(control<dlg_ctl_combobox>(0, 9)->contents, "l1");
  EXPECT_EQ(control<dlg_ctl_combobox>(0, 9)->dropdownlist, 1);
}

TEST_F(DlgCtrl, CheckboxMemoryAndActions) {
  const struct {
    const char *opts;
    // Giving memory and giving neither option both store 0, so the record does not tell them
    // apart.
    unsigned char nomemory;
  } cases[] = {{", label(Use) nomemory", 1}, {", label(Use) memory", 0}, {", label(Use)", 0}};
  for (const auto &c : cases) {
    auto *r = one<dlg_ctl_checkbox>(std::string("CHECKBOX c1 10 10 100 .") + c.opts);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->nomemory, c.nomemory) << c.opts;
    EXPECT_STREQ(r->label, "Use");
    EXPECT_EQ(r->groupbox, 0);
  }
  auto *r = one<dlg_ctl_checkbox>(
      "CHECKBOX c1 10 10 100 ., groupbox clickon(script on) onclickoff(script off) "
      "default(1) option(robust) tooltip(Robust errors) error(Robust)");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->groupbox, 1);
  EXPECT_STREQ(r->onclickon, "script on");
  EXPECT_STREQ(r->onclickoff, "script off");
  EXPECT_STREQ(r->default_, "1");
  EXPECT_STREQ(r->option, "robust");
  EXPECT_STREQ(r->tooltip, "Robust errors");
  EXPECT_STREQ(r->error, "Robust");
}

TEST_F(DlgCtrl, RadioPlace) {
  const struct {
    const char *opts;
    // With no option the place is 2, the same as for middle.
    int32_t loc;
  } cases[] = {{", first", 1}, {", last", 3}, {"", 2}, {", middle", 2}};
  for (const auto &c : cases) {
    auto *r = one<dlg_ctl_radio>(std::string("RADIO r1 10 10 100 .") + c.opts);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->loc, c.loc) << c.opts;
  }
}

TEST_F(DlgCtrl, ButtonPush) {
  auto *r = one<dlg_ctl_button>("BUTTON b1 10 10 80 ., push(script b)");
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->onpush, "script b");
  // The push spelling above fills the same field as onpush. Here onpush98 comes later in the line,
  // yet onpush keeps script a.
  r = one<dlg_ctl_button>("BUTTON b1 10 10 80 ., onpush(script a) onpush98(script c)");
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->onpush, "script a");
}

TEST_F(DlgCtrl, ListboxAndEdit) {
  const struct {
    const char *opts;
    // Without either option the field holds 11, which keeps an unstated choice distinct from an
    // explicit 0 or 1.
    unsigned char multiselect;
  } cases[] = {{"", 11}, {", multiselect", 1}, {", nomultiselect", 0}};
  for (const auto &c : cases) {
    auto *r = one<dlg_ctl_listbox>(std::string("LISTBOX l1 10 10 100 200") + c.opts);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->multiselect, c.multiselect) << c.opts;
  }
  auto *l = one<dlg_ctl_listbox>(
      "LISTBOX l1 10 10 100 200, contents(items) values(vals) onselchangelist(acts)");
  ASSERT_NE(l, nullptr);
  EXPECT_STREQ(l->contents, "items");
  EXPECT_STREQ(l->values, "vals");
  EXPECT_STREQ(l->onselchangelist, "acts");

  auto *e = one<dlg_ctl_edit>("EDIT e 10 10 100 .");
  ASSERT_NE(e, nullptr);
  // An EDIT without max() is marked by -1 in the record.
  EXPECT_EQ(e->max, -1);
  e = one<dlg_ctl_edit>("EDIT e 10 10 100 ., max(12) numonly password onreturnkey(script r)");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->max, 12);
  EXPECT_EQ(e->numonly, 1);
  EXPECT_EQ(e->password, 1);
  EXPECT_STREQ(e->onreturnkey, "script r");
}

TEST_F(DlgCtrl, ComboboxStyle) {
  auto *c = one<dlg_ctl_combobox>("COMBOBOX c 10 10 100 ., dropdown append");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->dropdown, 1);
  EXPECT_EQ(c->append, 1);
  EXPECT_EQ(c->dropdownlist, 0);
  c = one<dlg_ctl_combobox>("COMBOBOX c 10 10 100 ., regular");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->dropdown, 0);
}

// Spinner limits: value references, the fallbacks, a max below min raised
// to it, and numbers beyond 32 bits held at the limits.
TEST_F(DlgCtrl, SpinnerLimits) {
  // The macros must exist before the cases run: a global reference is resolved while the statement
  // is read, so the record already holds the number.
  ASSERT_EQ(macro_set("M", "7"), 0);
  ASSERT_EQ(macro_set("BIG", "1e12"), 0);
  ASSERT_EQ(macro_set("NEG", "-1e12"), 0);
  // Conversion to an integer drops the fraction towards zero, so -2.9 becomes -2 and not -3.
  ASSERT_EQ(macro_set("FRAC", "-2.9"), 0);
  const struct {
    const char *opts;
    // An undefined macro falls back to 0 for min, and text that is no number falls back to 100 for
    // max, the same values as when the option is left out.
    int32_t min, max;
    // Without default() the text is built from the final min, after any clamping: min(-2.5e1)
    // gives "literal -25". A stated default is kept as written.
    const char *dflt;
  } cases[] = {
      {", min(5) max(2)", 5, 5, "literal 5"},
      {"", 0, 100, "literal 0"},
      {", min(global M)", 7, 100, "literal 7"},
      {", min(global UNDEFINED) max(global M)", 0, 7, "literal 0"},
      {", max(global BIG)", 0, INT32_MAX, "literal 0"},
      {", min(global NEG)", INT32_MIN, 100, "literal -2147483648"},
      {", min(global FRAC) default(literal 3)", -2, 100, "literal 3"},
      {", min(literal 3) max(abc)", 3, 100, "literal 3"},
      {", min(-5) max(-1)", -5, -1, "literal -5"},
      {", min(-2.5e1) max(+10)", -25, 10, "literal -25"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.opts);
    auto *s = one<dlg_ctl_spinner>(std::string("SPINNER s1 10 10 50 .") + c.opts);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->min, c.min);
    EXPECT_EQ(s->max, c.max);
    EXPECT_STREQ(s->default_, c.dflt);
  }
}

// ---- positions --------------------------------------------------------------------------

TEST_F(DlgCtrl, PositionValues) {
  ASSERT_EQ(read("positions"), 0);
  expect_pos(res->position, 5, 6, 7, 8);
  const struct {
    // Each row is the base for the next one. For t2, "@" keeps x at 10 and a signed y gives 10 +
    // 20 = 30; for t4, -5 turns x from 10 into 5. A "." is stored as 40000.
    int32_t x, y, cx, cy;
  } want[] = {
      {10, 10, 100, 40000},  // t1
      {10, 30, 100, 40000},  // t2 @ +20 @ @
      {10, 30, 100, 40010},  // t3: +10 after "." is relative to 40000
      {5, 30, 100, 40010},   // t4 -5
      {10, 10, 150, 20},     // t5 with w 150
      {10, 10, 40000, 20},   // t6: DEFINE values "@" and "."
      {10, 10, 40010, 20},   // t7: DEFINE u +10 is relative
  };
  ASSERT_EQ(res->pages[0]->ncontrols, (int32_t)std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    const auto &w = want[i];
    expect_pos(control<dlg_ctl_text>(0, (int)i)->pos, w.x, w.y, w.cx, w.cy);
  }
  // The next file builds on the last position of this one.
  dlg_free_resource(res.get());
  // Must follow the read of positions within the same test: the expected values are those of t7,
  // which survived the release of its resource.
  ASSERT_EQ(read("positions2"), 0);
  expect_pos(res->position, 10, 10, 40010, 20);
}

TEST_F(DlgCtrl, PreviousPositionStartsAtZero) {
  // The same file as above, but with no read before it in this test. A position left over from an
  // earlier test would show up here.
  ASSERT_EQ(read("positions2"), 0);
  expect_pos(res->position, 0, 0, 0, 0);
}

TEST_F(DlgCtrl, DefineValues) {
  ASSERT_EQ(read("define"), 0);
  ASSERT_EQ(res->pages[0]->ncontrols, 5);
  expect_pos(control<dlg_ctl_text>(0, 1)->pos, 1, 2, 120, 40);
  expect_pos(control<dlg_ctl_text>(0, 2)->pos, 120, 120, 120, 120);
  expect_pos(control<dlg_ctl_text>(0, 3)->pos, 0, 0, 0, 40);
  expect_pos(control<dlg_ctl_text>(0, 4)->pos, 10, 10, 10, 50);
}

TEST_F(DlgCtrl, RelativeValuesAtTheEdgeOfTheRange) {
  // Signed values add to the previous control: x is 0 + 2147483647, and y is -1 - 2147483647 =
  // -2147483648. Both sums land exactly on the 32-bit limits.
  write_body("DIALOG main\nBEGIN\nTEXT t 0 -1 1 1\nTEXT u +2147483647 -2147483647 1 1\nEND\n");
  ASSERT_EQ(read("t"), 0);
  expect_pos(control<dlg_ctl_text>(0, 1)->pos, INT32_MAX, INT32_MIN, 1, 1);
}

}  // namespace
