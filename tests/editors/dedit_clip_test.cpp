// The Data Editor's clipboard on the fake back end: blocks copied as
// tab-separated text (names, missing values, labels, cells past the data,
// sizes past 2^31 refused), the box's text copied without a block, and
// pastes of a single value, of a block, and their refusals and errors.
#include <gtest/gtest.h>

#include "editors/dedit_fake.h"
#include "editors/deditclip.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/datacmd/insheet.h"
#include "w/prefsdlg.h"

namespace {

// Each test prepares data and a fake clipboard, acts inside session(), which runs the given steps
// while the editor is open, and checks the clipboard, the boxes and the data afterwards. Whether a
// copy takes cells or the text of the edit box depends on the shared selection, so steps that
// select a block set its state back to 0 before the session ends. Columns and rows count from 1.
struct DeditClip : DeditTest {
  // Both preferences are globals that the tests change, so their values are taken at construction
  // and put back in TearDown.
  bool saved_names = dataedit_copy_names, saved_labels = dataedit_copy_labels;
  void TearDown() override {
    dataedit_copy_names = saved_names;
    dataedit_copy_labels = saved_labels;
    DeditTest::TearDown();
  }
  static void select(int32_t c0, int32_t r0, int32_t c1, int32_t r1) {
    EditorSelection &sel = dedit_selection();
    // State 1 marks a block as selected. Both corners belong to it, so select(1, 1, 2, 2) covers
    // four cells.
    sel.state = 1;
    sel.first_column = c0, sel.first_row = r0, sel.last_column = c1, sel.last_row = r1;
  }
  // Copies the block in an editing session; the clipboard's text.
  std::string copied(int32_t c0, int32_t r0, int32_t c1, int32_t r1) {
    // Emptied first, so that a copy that fails gives an empty string and not the text of an
    // earlier call.
    ui_fake().clipboard.clear();
    EXPECT_EQ(session("edit", {[&] {
                select(c0, r0, c1, r1);
                dedit_copy();
                dedit_selection().state = 0;
              }}),
              0);
    return ui_fake().clipboard;
  }
};

TEST_F(DeditClip, CopiedBlocks) {
  data_xs();
  ASSERT_EQ(run("replace x = . in 2"), 0);
  ASSERT_EQ(run("replace x = .a in 3"), 0);
  dataedit_copy_names = true;
  // With names on, a header line comes first. The plain missing value in row 2 is copied as an
  // empty cell, which leaves just its tab.
  EXPECT_EQ(copied(1, 1, 2, 2), "x\ts\r\n1\tabc\r\n\tabc\r\n");
  dataedit_copy_names = false;
  // An extended missing value keeps its code, unlike the plain one above.
  EXPECT_EQ(copied(1, 3, 1, 3), ".a\r\n");
  // Past the last variable and the last observation: empty, tabs kept.
  EXPECT_EQ(copied(2, 3, 4, 4), "abc\t\t\r\n\t\t\r\n");
}

TEST_F(DeditClip, ValueLabelsByPreference) {
  ASSERT_EQ(run("set obs 2"), 0);
  ASSERT_EQ(run("generate x = _n"), 0);
  // Only the value 1 gets a label, so the copy below has to fall back to the number for 2.
  ASSERT_EQ(run("label define lbl 1 \"one\""), 0);
  ASSERT_EQ(run("label values x lbl"), 0);
  dataedit_copy_labels = true;
  EXPECT_EQ(copied(1, 1, 1, 2), "one\r\n2\r\n");
  dataedit_copy_labels = false;
  EXPECT_EQ(copied(1, 1, 1, 2), "1\r\n2\r\n");
}

TEST_F(DeditClip, BlocksPast2GBAreCountedAndRefused) {
  data_xs();
  int64_t size = 0;
  // A marker that shows whether the refused copy touched the clipboard. The helper copied() would
  // erase it, so the session is written out here.
  ui_fake().clipboard = "before";
  ASSERT_EQ(session("edit", {[&] {
              // A header click selects every row: 100 columns of 2^31 - 2 rows.
              size = dedit_copy_size(1, 1, 100, INT32_MAX - 1);
              select(1, 1, 100, INT32_MAX - 1);
              dedit_copy();
              dedit_selection().state = 0;
            }}),
            0);
  // Even with empty cells a row takes 99 tabs and a line end of two bytes, 101 in all. Times 2^31
  // - 2 rows that is more than 100 * (2^31 - 1), so the count has to be made in 64 bits.
  EXPECT_GT(size, (int64_t)INT32_MAX * 100);
  EXPECT_EQ(ui_fake().clipboard, "before");
  ASSERT_EQ(ui_fake().boxes.size(), 1u);
  EXPECT_EQ(ui_fake().boxes[0].text,
            "The Window clipboard will not accept\r\nthe amount of data you are trying to paste");
}

TEST_F(DeditClip, AClipboardThatRefusesTheBlockSaysSo) {
  data_xs();
  ui_fake().clipboard_refuses = true;
  (void)copied(1, 1, 1, 1);
  ASSERT_EQ(ui_fake().boxes.size(), 1u);
  // The first 36 characters are the first line of the message, up to its line break.
  EXPECT_EQ(ui_fake().boxes[0].text.substr(0, 36), "The Window clipboard will not accept");
}

TEST_F(DeditClip, CopyWithoutABlockTakesTheBox) {
  data_xs();
  std::string whole, part;
  int start = -1, len = -1;
  ASSERT_EQ(session("edit", {[&] {
              go(2, 1);
              // The cursor stands after the a with nothing selected, so the copy takes the whole
              // text, and the checks below make sure the cursor has not moved.
              fake_dedit.edit_sel_start = 1, fake_dedit.edit_sel_len = 0;
              dedit_copy();
              whole = ui_fake().clipboard;
              start = fake_dedit.edit_sel_start, len = fake_dedit.edit_sel_len;
              // Positions in the box count from 0, so two characters from position 1 are "bc".
              fake_dedit.edit_sel_start = 1, fake_dedit.edit_sel_len = 2;
              dedit_copy();
              part = ui_fake().clipboard;
            }}),
            0);
  EXPECT_EQ(whole, "abc");
  EXPECT_EQ(start, 1);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(part, "bc");
}

TEST_F(DeditClip, Pastes) {
  const struct {
    const char *name, *command, *clip;
    int32_t column, row;
    bool block;  // a block selected
    const char *box_text;  // the cell box after the paste, or null
    const char *output;    // expected in Results, "" for nothing
    const char *stop;      // the box shown, "" for none
    double x1, x2;         // x in observations 1 and 2 afterwards
    int32_t nobs;
    // False for the single value too: it goes only into the edit box, and the data are not yet
    // touched.
    bool changed;          // the session's change mark afterwards
  } cases[] = {
      {"one value goes into the box", "edit", "12.5", 1, 1, false, "12.5", "", "", 1, 2, 3, false},
      {"a block pastes from the current cell", "edit", "7\t8\r\n9\t10\r\n", 1, 1, false, nullptr,
       "(2 vars, 2 obs pasted into editor)", "", 7, 9, 3, true},
      {"a block past the end adds observations", "edit", "7\n8\n", 1, 3, false, nullptr,
       "(1 var, 2 obs pasted into editor)", "", 1, 2, 4, true},
      {"not into a selection", "edit", "7\t8\r\n", 1, 1, true, nullptr, "",
       "You cannot paste into a selection.\r\nPlease click on the top left cell of\r\n"
       "the area to which you wish to paste",
       1, 2, 3, false},
      {"the Browser pastes nothing", "browse", "7\t8\r\n", 1, 1, false, nullptr, "", "", 1, 2, 3, false},
      {"an unclosed quote", "edit", "7\t8\n\"9\t10\n", 1, 1, false, nullptr, "error in line 2 of clipboard data",
       "", 1, 2, 3, false},
      {"strings into numbers", "edit", "a\tb\nc\td\n", 1, 1, false, nullptr, "(2 vars, 2 obs pasted into editor)",
       "You attempted to paste one or more string\r\nvalues into numeric variables.  The contents\r\n"
       "of these cells, if any, are unchanged.",
       1, 2, 3, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(run("drop _all"), 0);
    // An earlier case may have left 4 observations, so the count is set to 0 before data_xs builds
    // the data again.
    dataset.N = 0;
    data_xs();
    ui_fake().boxes.clear();
    ui_fake().clipboard = c.clip;
    std::string box, out;
    bool changed = false;
    ASSERT_EQ(session(c.command, {[&] {
                go(c.column, c.row);
                // Comes after go(), so that the move to the cell is made without a block.
                if (c.block) select(1, 1, 2, 2);
                // Selects all of the box's text, so a single pasted value replaces what is there
                // instead of being inserted into it.
                fake_dedit.edit_sel_start = 0;
                fake_dedit.edit_sel_len = (int)fake_dedit.edit_text.size();
                // Cleared after the moves, so out holds only what the paste itself prints.
                rec.clear();
                dedit_paste();
                out = rec.all();
                // Read while the session is still open, as are the output and the change mark.
                box = fake_dedit.edit_text;
                changed = s().changed != 0;
                dedit_selection().state = 0;
              }}),
              0);
    if (c.box_text) {
      EXPECT_EQ(box, c.box_text);
    }
    if (c.output[0]) {
      EXPECT_NE(out.find(c.output), std::string::npos) << out;
    } else {
      EXPECT_EQ(out, "");
    }
    if (c.stop[0]) {
      ASSERT_EQ(ui_fake().boxes.size(), 1u);
      EXPECT_EQ(ui_fake().boxes[0].text, c.stop);
    } else {
      EXPECT_TRUE(ui_fake().boxes.empty());
    }
    EXPECT_EQ(dataset.N, c.nobs);
    EXPECT_EQ(data_getnum(1, 1), c.x1);
    EXPECT_EQ(data_getnum(1, 2), c.x2);
    EXPECT_EQ(changed, c.changed);
  }
}

TEST_F(DeditClip, ANamesLineNamesTheColumns) {
  ASSERT_EQ(run("set obs 1"), 0);
  ASSERT_EQ(run("generate x = 1"), 0);
  // The first line has no numbers, so it is taken as names, and Weight is stored in lower case.
  // The paste starts on x, which becomes weight, and age is added as a second variable.
  ui_fake().clipboard = "Weight\tage\r\n70\t31\r\n";
  ASSERT_EQ(session("edit", {[&] {
              go(1, 1);
              dedit_paste();
            }}),
            0);
  ASSERT_EQ(var_table.count, 2);
  EXPECT_STREQ(var_table.names[0], "weight");
  EXPECT_STREQ(var_table.names[1], "age");
  EXPECT_EQ(data_getnum(1, 1), 70);
  EXPECT_EQ(data_getnum(2, 1), 31);
}

TEST_F(DeditClip, MoreColumnsThanMaxvarAreRefused) {
  data_xs();
  std::string line = "1";
  for (int k = 1; k < maxvar; ++k) line += "\t1";
  ui_fake().clipboard = line + "\n" + line + "\n";
  int rc = -1;
  ASSERT_EQ(session("edit", {[&] {
              go(1, 1);
              // Called directly instead of through dedit_paste(), because the test needs its
              // return code.
              rc = insheet_paste_into_editor(1, 1, 1, 1);
            }}),
            0);
  EXPECT_EQ(rc, 103);
  // The refusal comes before anything is stored: no variable was added and the first cell still
  // holds 1.
  EXPECT_EQ(var_table.count, 2);
  EXPECT_EQ(data_getnum(1, 1), 1);
}

TEST_F(DeditClip, SingleValues) {
  // A text is single when no tab or line end stands outside quotes, and a quoted text has to close
  // at its very end. In the last case the tab is byte 247, just past the part that is examined.
  const struct {
    std::string text;
    bool single;
  } cases[] = {
      {"12.5", true},
      {"a b c", true},
      {"1\t2", false},
      {"1\r", false},
      {"1\n2", false},
      {"  \"a\tb\"", true},      // the quote closes at the end
      {"\"a\"\tb", false},       // ... and not at the end
      {"\"a\tb", false},         // never closed
      {std::string(246, 'a') + "\t", true},  // only the first 246 bytes count
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(insheet_text_is_single(c.text.data(), c.text.size()), c.single);
  }
  // Installs the fake again so that the next check starts with a clipboard without text.
  ui_fake_install(true);
  EXPECT_FALSE(insheet_clip_is_single());  // no text
  ui_fake().clipboard = "5";
  EXPECT_TRUE(insheet_clip_is_single());
}

TEST_F(DeditClip, TheReadersViewOfTheClipboard) {
  // The explicit length, 6 + 1 + 2 = 9, carries the zero byte and the text behind it into the
  // string; without it the literal would end at the zero.
  ui_fake().clipboard = std::string("abcdef\0gh", 9);
  ASSERT_TRUE(dedit_clip_open(0));
  char buf[8];
  EXPECT_EQ(dedit_clip_read(buf, 4), 4);
  // The string is built with a length because the read fills just the 4 bytes asked for.
  EXPECT_EQ(std::string(buf, 4), "abcd");
  // The second argument works as in lseek: 0 counts from the start, 1 from the current position
  // and 2 from the end. One back from 4 gives 3.
  EXPECT_EQ(dedit_clip_seek(-1, 1), 3);
  EXPECT_EQ(dedit_clip_seek(10, 0), 3);  // beyond the text: kept
  EXPECT_EQ(dedit_clip_seek(0, 2), 6);   // the text ends at its zero byte
  // At the end of the text a read gives 0 bytes, so the gh behind the zero byte is never
  // delivered.
  EXPECT_EQ(dedit_clip_read(buf, 4), 0);
  dedit_clip_close();
  ui_fake().clipboard.clear();
  // An empty clipboard already fails at opening, so a reader does not get as far as an empty read.
  EXPECT_FALSE(dedit_clip_open(0));
}

}  // namespace
