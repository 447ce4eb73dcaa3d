// The notes editor driven through its buttons on the fake back end.  The
// notes command is an ado-file; a small program of that name over char
// stands in for it here, so that the editor's own commands are what is
// checked.  The clock is fixed.
#include <gtest/gtest.h>

#include <ctime>
#include <deque>

#include "builtin_fixture.h"
#include "dialog/builtin/notesdlg.h"
#include "engine/core/chars.h"
#include "engine/session/cvalue.h"
#include "w/varwin.h"

namespace {

std::deque<std::string> typed;  // each text box takes the first ("<cancel>": Cancel)
std::vector<NotesTextForm> forms;

bool text_form(NotesTextForm *f) {
  // The form is recorded before the answer is looked at, so captions, limits and first texts can
  // be checked even for a cancelled box.
  forms.push_back(*f);
  if (typed.empty()) return false;
  const std::string t = typed.front();
  typed.pop_front();
  if (t == "<cancel>") return false;
  f->text = t;
  return true;
}

// 5 Mar 2024 09:08:07 local time.
time_t fixed_clock() {
  struct tm tm {};
  // Years count from 1900 and months from 0, so 124 and 2 mean March 2024.
  tm.tm_year = 124, tm.tm_mon = 2, tm.tm_mday = 5, tm.tm_hour = 9, tm.tm_min = 8, tm.tm_sec = 7;
  // A negative value leaves it to mktime to work out whether daylight saving applies.
  tm.tm_isdst = -1;
  return mktime(&tm);
}

// Adding raises note0 by 1 and stores the text under that number: with note0 at 3, "notes _dta:
// abc" writes note4. Dropping clears a single note and leaves note0 alone, so the numbers can have
// gaps that the editor has to skip.
const char *const stand_in =
    "program define notes\n"
    "  gettoken owner 0 : 0, parse(\" :\")\n"
    "  if \"`owner'\" == \"drop\" {\n"
    "    gettoken owner 0 : 0\n"
    "    gettoken inword 0 : 0\n"
    "    gettoken k : 0\n"
    "    char `owner'[note`k']\n"
    "    exit\n"
    "  }\n"
    "  gettoken colon 0 : 0, parse(\":\")\n"
    "  local n : char `owner'[note0]\n"
    "  if \"`n'\" == \"\" {\n"
    "    local n 0\n"
    "  }\n"
    "  local n = `n' + 1\n"
    "  char `owner'[note`n'] `0'\n"
    "  char `owner'[note0] `n'\n"
    "end\n";

class NotesDlg : public BuiltinTest {
 protected:
  time_t (*saved_clock)() = nullptr;
  void SetUp() override {
    BuiltinTest::SetUp();
    ASSERT_EQ(run(stand_in, true), 0);
    // The editor refuses to open without variables, so even the tests of dataset notes need this
    // one.
    ASSERT_EQ(exec("set obs 1"), 0);
    ASSERT_EQ(exec("generate price = 1"), 0);
    typed.clear();
    forms.clear();
    notes_text_form = text_form;
    saved_clock = cvalue_clock;
    cvalue_clock = fixed_clock;
    rec.clear();
  }
  void TearDown() override {
    notes_text_form = nullptr;
    cvalue_clock = saved_clock;
    BuiltinTest::TearDown();
  }
  // The count is passed apart from the texts, so that a test can state what note0 claims; it is
  // not checked against the number of texts.
  static void notes(const char *owner, std::initializer_list<const char *> texts, int count) {
    int k = 0;
    for (const char *t : texts) ASSERT_EQ(char_set(owner, ("note" + std::to_string(++k)).c_str(), t), 0);
    ASSERT_EQ(char_set(owner, "note0", std::to_string(count).c_str()), 0);
  }
  // The two panels and the arrows: "top|bottom|<|>" with "-" for off.
  static std::string shown() {
    const notes_dlg_state &s = notes_dlg();
    auto panel = [](const notes_panel &p) { return p.on ? p.title : std::string("-"); };
    return panel(s.top) + "|" + panel(s.bottom) + "|" + (s.prev_on ? "<" : "-") +
           (s.next_on ? ">" : "-");
  }
  int edit(std::function<void()> actions, bool variable = false) {
    // The plus sign turns each lambda into a plain function pointer. Without it the two branches
    // would have different types and the conditional would not compile.
    return modal(std::move(actions), notes_close,
                 variable ? +[] { return notes_dlg_run(1, 0); } : +[] { return notes_dlg_run(0, 0); });
  }
};

TEST_F(NotesDlg, PagesThroughTheNotes) {
  struct Case {
    std::vector<const char *> texts;
    int count;
    const char *first;
  };
  // An empty note is passed over, so a, "", c shows note1 and note3 with nothing further to page
  // to. Counts of 0 and 10000 show no notes at all, even though the texts exist.
  const Case cases[] = {
      {{"a", "b", "c"}, 3, "note1|note2|->"},
      {{"a", "", "c"}, 3, "note1|note3|--"},
      {{"a"}, 1, "note1|-|--"},
      {{"a", "b"}, 0, "-|-|--"},
      {{"a", "b"}, 10000, "-|-|--"},
  };
  // Characteristics stay from case to case: when the count is 1, note3 still holds "c" from the
  // case before, and it is note0 that keeps it out of sight.
  for (const Case &c : cases) {
    int k = 0;
    for (const char *t : c.texts)
      ASSERT_EQ(char_set("_dta", ("note" + std::to_string(++k)).c_str(), t), 0);
    ASSERT_EQ(char_set("_dta", "note0", std::to_string(c.count).c_str()), 0);
    EXPECT_EQ(edit([&] { EXPECT_EQ(shown(), c.first) << c.count; }), 0);
  }
  notes("_dta", {"a", "b", "c"}, 3);
  EXPECT_EQ(edit([&] {
              notes_next();
              // Paging moves by one note, not by a pair, so note2 goes from the lower panel to the
              // upper.
              EXPECT_EQ(shown(), "note2|note3|<-");
              notes_prev();
              EXPECT_EQ(shown(), "note1|note2|->");
            }),
            0);
}

TEST_F(NotesDlg, TitlesOfTheDatasetAndOfAVariable) {
  EXPECT_EQ(edit([] { EXPECT_EQ(notes_dlg().title, "Define Notes for Data"); }), 0);
  EXPECT_EQ(edit([] { EXPECT_EQ(notes_dlg().title, "Define Notes for variable 'price'"); }, true), 0);
  // The state can still be read after the editor has closed, and names the variable it was opened
  // for.
  EXPECT_EQ(notes_dlg().owner, "price");
}

TEST_F(NotesDlg, TheVariablesWindowOpensTheEditorOfItsVariable) {
  ASSERT_EQ(exec("generate weight = 2"), 0);
  // The Variables window has to learn of weight first; index 1 below is then the second variable,
  // after price.
  varwin_refresh();
  std::string title;
  then([&] {
    title = notes_dlg().title;
    notes_close();
  });
  varwin_notes({1}, false);
  EXPECT_EQ(title, "Define Notes for variable 'weight'");
  then([&] {
    title = notes_dlg().title;
    notes_close();
  });
  // With true the dataset's notes are opened, whatever variable is selected.
  varwin_notes({1}, true);
  EXPECT_EQ(title, "Define Notes for Data");
}

TEST_F(NotesDlg, AddRunsTheNotesCommandAndShowsTheNewNote) {
  notes("_dta", {"a", "b", "c"}, 3);
  typed = {"abc"};
  EXPECT_EQ(edit([] {
              notes_add();
              // The view moves to the end so that the new note shows in the lower panel.
              EXPECT_EQ(shown(), "note3|note4|<-");
            }),
            0);
  EXPECT_TRUE(contains(rec.all(), "notes _dta: abc\n")) << rec.all();
  EXPECT_STREQ(char_text("_dta", "note4"), "abc");
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0].caption, "Add Note");
  // The command "notes _dta: TEXT" fits a command line.
  EXPECT_EQ(forms[0].limit, line_capacity - 1 - (int)strlen("notes _dta: "));
}

TEST_F(NotesDlg, ModifyStampsTheTimeAndPrintsTheChange) {
  notes("_dta", {"a", "b"}, 2);
  // Modify with true works on the lower panel, note2, and with false on the upper, note1, so the
  // first text goes to note2.
  typed = {"checked TS by me", "done TS"};
  EXPECT_EQ(edit([] {
              notes_modify(true);
              notes_modify(false);
            }),
            0);
  // TS between blanks becomes the date and time, the day without a leading zero and the hour with
  // one. At the end of the text, as in note1, it stays as typed.
  EXPECT_STREQ(char_text("_dta", "note2"), "checked 5 Mar 2024 09:08:07 by me");
  EXPECT_STREQ(char_text("_dta", "note1"), "done TS");
  EXPECT_TRUE(contains(rec.all(),
                       "- note2 for '_dta' modified to \"checked 5 Mar 2024 09:08:07 by me\"\n"))
      << rec.all();
  ASSERT_EQ(forms.size(), 2u);
  EXPECT_EQ(forms[0].caption, "Modify Note");
  // The box opens with the present text of the note, ready to be edited.
  EXPECT_EQ(forms[0].text, "b");
}

TEST_F(NotesDlg, DropAsksFirst) {
  notes("_dta", {"a", "b", "c"}, 3);
  // The answers are button positions counted from 0, so the first question is declined and the
  // note must still be there.
  ui_fake().box_answers = {1, 0};  // No, then Yes
  EXPECT_EQ(edit([] {
              // Paging forward first puts note2 in the upper panel, which is the one that false
              // selects.
              notes_next();
              notes_drop(false);
              EXPECT_STREQ(char_text("_dta", "note2"), "b");
              notes_drop(false);
            }),
            0);
  EXPECT_EQ(box_texts(), (std::vector<std::string>{"Are you sure you wish to drop note2?",
                                                    "Are you sure you wish to drop note2?"}));
  EXPECT_TRUE(contains(rec.all(), "notes drop _dta in 2\n")) << rec.all();
  EXPECT_EQ(char_text("_dta", "note2"), nullptr);
}

TEST_F(NotesDlg, NoVariablesGive111) {
  ASSERT_EQ(exec("drop _all"), 0);
  EXPECT_EQ(exec("notes_dlg"), 111);
  EXPECT_FALSE(notes_dlg().open);
}

}  // namespace
