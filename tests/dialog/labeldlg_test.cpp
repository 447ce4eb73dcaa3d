// The value-label editor driven through its actions on the fake back end:
// a fixture with the set yn {0 "No", 1 "Yes"}, the small dialogs answered by
// scripted users that press OK only when the editor's checks allow it.
#include <gtest/gtest.h>

#include <deque>

#include "builtin_fixture.h"
#include "dialog/builtin/builtincmd.h"
#include "dialog/builtin/labeldlg.h"
#include "engine/core/memory.h"
#include "engine/core/valuelabels.h"

namespace {

// What one small dialog's user types and presses.
struct Typed {
  std::string value, text;
  // False stands for Cancel; the value and text are then not looked at.
  bool ok = true;
};

// Each scripted dialog takes its answers from the front of its queue, and the editor can open a
// dialog more than once, so a test must queue answers for the whole run. An empty queue counts as
// Cancel, which keeps a test from looping.
std::deque<std::string> define_answers;
std::deque<Typed> value_answers;
std::deque<int> drop_answers;
// Copies of what the editor put into each dialog as it opened, taken before the scripted user
// changes anything.
std::vector<LabelValueForm> value_forms;
std::vector<LabelDropForm> drop_forms;
std::vector<bool> ok_states;  // whether OK was enabled at each press

bool define_form(std::string *name) {
  if (define_answers.empty()) return false;
  // The user keeps pressing OK while it is enabled; a refused name keeps
  // the dialog open, and the next answer is typed.
  while (!define_answers.empty()) {
    const std::string n = define_answers.front();
    define_answers.pop_front();
    if (n == "<cancel>") return false;
    // A name with a space is let through even if the check would disable OK, so that the refusal
    // in labeldlg_name_accept and its box are exercised. ok_states still records the plain result
    // of the check.
    const bool enabled = labeldlg_name_ok(n.c_str()) || n.find(' ') != std::string::npos;
    ok_states.push_back(labeldlg_name_ok(n.c_str()));
    // The order matters: accept may raise a box, so it must not be called for a name whose OK
    // would be disabled.
    if (enabled && labeldlg_name_accept(n.c_str())) {
      *name = n;
      return true;
    }
  }
  return false;
}

bool value_form(LabelValueForm *f) {
  value_forms.push_back(*f);
  while (!value_answers.empty()) {
    Typed t = value_answers.front();
    value_answers.pop_front();
    if (!t.ok) return false;
    if (f->modify) t.value = f->value;  // the value edit is disabled
    const bool enabled = labeldlg_value_ok(t.value.c_str(), t.text.c_str());
    ok_states.push_back(enabled);
    if (enabled && labeldlg_value_accept(t.value.c_str(), t.text.c_str())) {
      // The form is filled in just before success is returned, so a cancelled dialog leaves the
      // editor's values as they were.
      f->value = t.value;
      f->text = t.text;
      return true;
    }
  }
  return false;
}

// The result is the user's choice: 0 for Cancel, 1 for the label name, 2 for the selected value
// and 3 for all labels.
int drop_form(const LabelDropForm &f) {
  drop_forms.push_back(f);
  if (drop_answers.empty()) return 0;
  const int a = drop_answers.front();
  drop_answers.pop_front();
  return a;
}

class LabelDlg : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    ASSERT_EQ(exec("label define yn 0 \"No\" 1 \"Yes\""), 0);
    define_answers.clear();
    value_answers.clear();
    drop_answers.clear();
    value_forms.clear();
    drop_forms.clear();
    ok_states.clear();
    // The editor calls its small dialogs through these pointers. They outlive the test, so
    // TearDown sets them back to null.
    labeldlg_define_form = define_form;
    labeldlg_value_form = value_form;
    labeldlg_drop_form = drop_form;
    // Drops the output of the label define above, so that checks on rec see what the editor wrote.
    rec.clear();
  }
  void TearDown() override {
    labeldlg_define_form = nullptr;
    labeldlg_value_form = nullptr;
    labeldlg_drop_form = nullptr;
    BuiltinTest::TearDown();
  }
  // Opens the editor, runs the actions at its wait and closes it.
  int edit(std::function<void()> actions) {
    return modal(std::move(actions), labeldlg_close, [] { return labeldlg_open(0); });
  }
  // The position is looked up afresh at each use because adding and dropping sets changes the
  // list; -1 means that the name is not there.
  static int name_index(const std::string &name) {
    const auto &n = labeldlg().names;
    for (size_t i = 0; i < n.size(); ++i)
      if (n[i] == name) return (int)i;
    return -1;
  }
  static std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (const labeldlg_row &r : labeldlg().rows) out.push_back(r.value + "=" + r.text);
    return out;
  }
  static std::string label(const char *set, double x) {
    char buf[100] = "";
    // The marker tells a missing label from one whose text is empty.
    return vlab_lookup_name(set, x, buf, sizeof buf) ? buf : "<none>";
  }
};

TEST_F(LabelDlg, ListsNamesAndValuesAndTogglesTheSelection) {
  ASSERT_EQ(exec("label define miss .a \"gone\" 2 \"two\""), 0);
  // The checks run inside the editor's wait, since the selection and the button states belong to
  // an open editor.
  EXPECT_EQ(edit([&] {
              EXPECT_EQ(labeldlg().name_sel, -1);
              EXPECT_FALSE(labeldlg().drop_on || labeldlg().add_on || labeldlg().modify_on);
              labeldlg_click_name(name_index("yn"));
              EXPECT_EQ(rows(), (std::vector<std::string>{"0=No", "1=Yes"}));
              EXPECT_TRUE(labeldlg().drop_on && labeldlg().add_on);
              EXPECT_FALSE(labeldlg().modify_on);
              labeldlg_click_row(1);
              EXPECT_TRUE(labeldlg().modify_on);
              // A click on the selected row takes the selection away, and Modify goes off with it,
              // as it needs a row.
              labeldlg_click_row(1);
              EXPECT_FALSE(labeldlg().modify_on);
              EXPECT_EQ(labeldlg().row_sel, -1);
              // A click below the rows arrives as -1 and must leave the state valid.
              labeldlg_click_row(-1);
              EXPECT_FALSE(labeldlg().modify_on);
              labeldlg_click_name(name_index("miss"));
              // The missing value .a comes after the numbers, although it was defined first.
              EXPECT_EQ(rows(), (std::vector<std::string>{"2=two", ".a=gone"}));
              // A second click on the selected name clears the values.
              labeldlg_click_name(name_index("miss"));
              EXPECT_EQ(labeldlg().name_sel, -1);
              EXPECT_TRUE(rows().empty());
              EXPECT_FALSE(labeldlg().drop_on || labeldlg().add_on || labeldlg().modify_on);
            }),
            0);
  EXPECT_FALSE(labeldlg().open);
}

TEST_F(LabelDlg, DefineMakesTheSetEchoesAndGoesOnAdding) {
  // The names are tried in turn: yn exists, 1bad is invalid, "my lab" is refused with a box, and
  // sex is accepted. The values then give one label and a Cancel.
  define_answers = {"yn", "1bad", "my lab", "sex"};
  value_answers = {{"1", "Male"}, {"", "", false}};
  EXPECT_EQ(edit([] { labeldlg_define(); }), 0);
  // An existing or invalid name keeps OK disabled; a blank is refused on OK.
  EXPECT_EQ(ok_states[0], false);
  EXPECT_EQ(ok_states[1], false);
  EXPECT_EQ(box_texts(), (std::vector<std::string>{"Label names may not contain spaces!"}));
  EXPECT_EQ(label("sex", 1), "Male");
  EXPECT_TRUE(contains(rec.all(), "- label define sex 1 \"Male\"\n")) << rec.all();
  // The Add value dialog came again for more values of the new set.
  ASSERT_EQ(value_forms.size(), 2u);
  EXPECT_TRUE(value_forms[0].after_define);
  // The flag marks just the first value dialog after a definition. The second is an ordinary Add,
  // and cancelling it keeps the set with its one label.
  EXPECT_FALSE(value_forms[1].after_define);
  EXPECT_EQ(labeldlg().names.back(), "sex");
}

TEST_F(LabelDlg, DefineThenCancelLeavesNoSetAndNoEcho) {
  define_answers = {"sex"};
  value_answers = {{"", "", false}};
  EXPECT_EQ(edit([] { labeldlg_define(); }), 0);
  // Naming a set is not enough to make it. Without a first value no set stays behind, and no
  // command is echoed that would have made one.
  EXPECT_EQ(vlab_find("sex"), nullptr);
  EXPECT_FALSE(contains(rec.all(), "label define"));
}

TEST_F(LabelDlg, AddRefusesWhatCannotCarryALabel) {
  // The first answer closes the form and is refused by the editor, which opens a second form. That
  // form takes the other four answers: one is refused with a box, two leave OK disabled, and the
  // last cancels.
  value_answers = {{"1", "Oui"},   {"2", "a b"}, {"1.5", "half"},
                   {".", "dot"},   {"", "", false}};
  EXPECT_EQ(edit([&] {
              labeldlg_click_name(name_index("yn"));
              labeldlg_add_modify(false);
            }),
            0);
  EXPECT_EQ(box_texts(), (std::vector<std::string>{
                             "Value 1 already exists!\r\nChoose Modify to change an existing value",
                             "Values and text may not contain spaces!"}));
  // 1 reopened the dialog empty; 1.5 and . never enabled OK.
  EXPECT_EQ(value_forms.size(), 2u);
  EXPECT_EQ(value_forms[1].value, "");
  EXPECT_TRUE(contains(rec.all(), "may not label 1.5")) << rec.all();
  EXPECT_EQ(label("yn", 1), "Yes");
  EXPECT_FALSE(contains(rec.all(), "- label define"));
}

TEST_F(LabelDlg, AddThenModifyEchoTheirCommands) {
  // The first three fields of this script serve two calls: Add takes "low" and then a Cancel, and
  // Modify takes "Oui", whose empty value is replaced by the one in the form.
  value_answers = {{"-2147483647", "low"}, {"", "", false}, {"", "Oui"}};
  EXPECT_EQ(edit([&] {
              labeldlg_click_name(name_index("yn"));
              labeldlg_add_modify(false);
              EXPECT_EQ(rows().front(), "-2147483647=low");
              // Rows are sorted by value, so after the addition they are -2147483647, 0 and 1, and
              // the label for 1 has moved from row 1 to row 2.
              labeldlg_click_row(2);
              labeldlg_add_modify(true);
            }),
            0);
  EXPECT_TRUE(contains(rec.all(), "- label define yn -2147483647 \"low\", add\n")) << rec.all();
  EXPECT_TRUE(contains(rec.all(), "- label define yn 1 \"Oui\", modify\n")) << rec.all();
  EXPECT_EQ(label("yn", 1), "Oui");
  EXPECT_EQ(label("yn", 0), "No");
  // Two forms come from Add, which opens again after a success, and one from Modify, which does
  // not.
  ASSERT_EQ(value_forms.size(), 3u);
  EXPECT_TRUE(value_forms[2].modify);
  EXPECT_EQ(value_forms[2].value, "1");
  EXPECT_EQ(value_forms[2].text, "Yes");
}

TEST_F(LabelDlg, AModifyThatCannotBeStoredKeepsTheOldText) {
  // Room for the set without its entry, none for the long new text.
  mem_fail_hook = [](uint32_t size) { return size > 10000; };
  // The text is longer than the 10000 bytes the hook allows in one allocation, so storing it fails
  // while smaller requests still succeed.
  value_answers = {{"", std::string(20000, 'x')}};
  EXPECT_EQ(edit([&] {
              labeldlg_click_name(name_index("yn"));
              labeldlg_click_row(1);
              labeldlg_add_modify(true);
            }),
            0);
  // The hook is global and would make later allocations fail as well, so it is removed before
  // anything else runs.
  mem_fail_hook = nullptr;
  // Modify must be all or nothing: after the failure the entry has its old text, its neighbour is
  // untouched, and no command is echoed.
  EXPECT_EQ(label("yn", 1), "Yes");
  EXPECT_EQ(label("yn", 0), "No");
  EXPECT_EQ(box_texts(), (std::vector<std::string>{"Unable to add value/modify label for\r\n1"}));
  EXPECT_FALSE(contains(rec.all(), "- label define"));
}

TEST_F(LabelDlg, DropsAValueALabelOrEverything) {
  ASSERT_EQ(exec("label define sex 1 \"Male\""), 0);
  ASSERT_EQ(exec("label define other 5 \"five\""), 0);
  // Consumed in order by the three drops below: the selected value of sex, then the whole set yn,
  // then all sets, which takes other with it.
  drop_answers = {2, 1, 3};
  EXPECT_EQ(edit([&] {
              // The only value of sex: the set goes with it.
              labeldlg_click_name(name_index("sex"));
              labeldlg_click_row(0);
              labeldlg_drop();
              EXPECT_EQ(name_index("sex"), -1);
              labeldlg_click_name(name_index("yn"));
              labeldlg_drop();
              EXPECT_EQ(name_index("yn"), -1);
              labeldlg_click_name(name_index("other"));
              labeldlg_drop();
              EXPECT_TRUE(labeldlg().names.empty());
            }),
            0);
  EXPECT_EQ(vlab_find("sex"), nullptr);
  EXPECT_EQ(vlab_find("yn"), nullptr);
  EXPECT_EQ(vlab_find("other"), nullptr);
  // Dropping a value is echoed as a modify to an empty text, while whole sets use label drop.
  EXPECT_TRUE(contains(rec.all(), "- label define sex 1 \"\", modify\n- label drop yn\n"
                                  "- label drop _all\n"))
      << rec.all();
  ASSERT_EQ(drop_forms.size(), 3u);
  EXPECT_EQ(drop_forms[0].name_text, "Drop label name \"sex\"");
  EXPECT_EQ(drop_forms[0].value_text, "Drop value  1");
  EXPECT_TRUE(drop_forms[0].value_enabled);
  // No row was selected in yn, so the choice of a value is disabled in that form.
  EXPECT_FALSE(drop_forms[1].value_enabled);
}

TEST_F(LabelDlg, ASecondEditorShowsNothing) {
  // Starts at -1 so that the check after the editor closes also fails if the action did not run.
  int inner = -1;
  EXPECT_EQ(edit([&] {
              // The command is issued while the first editor waits. It must return 0 and leave
              // that editor open, because both would share the one state behind labeldlg().
              inner = exec("labeldefine_dlg");
              EXPECT_TRUE(labeldlg().open);
            }),
            0);
  EXPECT_EQ(inner, 0);
}

}  // namespace
