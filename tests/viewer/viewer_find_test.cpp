// The Viewer's find: next, previous, wrapping, case, line drawing, typing,
// the options kept as preferences, and the page read once in order.
#include "viewer/find.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/interp/macros.h"
#include "engine/output/pane.h"
#include "engine/session/mainloop.h"
#include "engine/session/prefs.h"
#include "session/session_dir.h"
#include "viewer/hlstore.h"
#include "viewer/links.h"
#include "viewer/viewerset.h"
#include "w/uifake.h"

namespace {

// Store line numbers in the order the find asked for them.
std::vector<int32_t> reads;
// Only ever turned false by counting_read(), so a test sets it to true before its scan.
bool reads_in_order = true;

const unsigned char *counting_read(hlstore *s, int32_t n, int32_t *len) {
  // A line right after the one read last is served without a seek.
  if (!reads.empty() && n == reads.back() + 1 && s->cache_no != n - 1) reads_in_order = false;
  reads.push_back(n);
  return hlstore_get_line(s, n, len);
}

class ViewerFindTest : public SessionDir {
 protected:
  // Set by page(). The Viewer set owns it and TearDown() clears it there, so a test does not free
  // it.
  Viewer *v = nullptr;
  void SetUp() override {
    SessionDir::SetUp();
    ui_fake_install(true);
    eng_batch_mode = 0;
    help_busy = false;
    viewer_set_clear();
    pane_template_init();
  }
  void TearDown() override {
    // One test swaps the reader; without this line the later tests would go through
    // counting_read() too.
    find_read_line = hlstore_get_line;
    viewer_set_clear();
    ui_fake_remove();
    SessionDir::TearDown();
  }
  void page(const std::string &qtag) {
    write_file("page.qtag", "{qtag}\n" + qtag);
    v = viewer_new();
    // Kind -2 takes a bare name as a file to view, where -1 would take it as a help topic.
    ASSERT_TRUE(viewer_goto(v, "page.qtag", -2));
    v = viewer_first();
    // Three rows are fewer than some pages have lines, so a match can lie out of view.
    v->pane.rows = 3;
    v->find.match = false;
  }
  void next() { viewer_find_phrase(v->find.phrase, FIND_NEXT, v->find.match_case, v); }
  void previous() { viewer_find_phrase(v->find.phrase, FIND_PREVIOUS, v->find.match_case, v); }
  // Where the match is: line:column-end, or "none".
  std::string match() const {
    // Lines and columns count from 0 and the end is the last column inside the match: "ab" at the
    // start of the second line is "1:0-1".
    if (!v->find.match) return "none";
    return std::to_string(v->find.line) + ":" + std::to_string(v->find.col) + "-" +
           std::to_string(v->find.end);
  }
  void phrase(const char *p) { snprintf(v->find.phrase, sizeof v->find.phrase, "%s", p); }
};

TEST_F(ViewerFindTest, NextSelectsEachOccurrenceThenWraps) {
  page("first line\nab xx ab\nlast\n");
  phrase("ab");
  next();
  EXPECT_EQ(match(), "1:0-1");
  EXPECT_EQ(v->pane.sel.active, 1);
  EXPECT_EQ(v->pane.sel.anchor_col, 0);
  EXPECT_EQ(v->pane.sel.end_col, 1);
  next();
  EXPECT_EQ(match(), "1:6-7");
  EXPECT_EQ(v->status, "");
  // Nothing follows column 6, so the search goes round to the top and meets 1:0 again, this time
  // with a message.
  next();
  EXPECT_EQ(match(), "1:0-1");
  EXPECT_EQ(v->status, "Reached bottom of document, continued from top");
}

TEST_F(ViewerFindTest, PreviousFromBelowFindsTheFirstLineWithoutWrapping) {
  page("needle here\nb\nc\nd\ne\n");
  phrase("needle");
  v->find.match = true;
  v->find.line = 3;
  v->find.col = 0;
  previous();
  EXPECT_EQ(match(), "0:0-5");
  EXPECT_EQ(v->status, "");
  // The match line is brought into view.
  EXPECT_EQ(v->pane.top, 0);
}

TEST_F(ViewerFindTest, CaseAndMissingPhrases) {
  page("use regress here\n");
  phrase("Regress");
  next();
  EXPECT_EQ(match(), "0:4-10");
  // Without the old match the second search starts afresh, and only the case option differs.
  v->find.match = false;
  v->find.match_case = true;
  ui_fake().calls.clear();
  next();
  EXPECT_EQ(match(), "none");
  EXPECT_EQ(v->status, "Phrase not found");
  EXPECT_EQ(v->pane.sel.active, 0);
  // The calls were cleared just before, so all ten beeps belong to the one failed search.
  EXPECT_EQ(ui_fake().count("beep"), 10);
}

TEST_F(ViewerFindTest, LineDrawingIsSearchedAsAscii) {
  page("{c TLC}{hline 3}{c TRC}\n{c |} a {c |}\n");
  // Two corners and a rule of three dashes make five characters, columns 0 to 4.
  phrase("+---+");
  next();
  EXPECT_EQ(match(), "0:0-4");
  phrase("| a |");
  next();
  EXPECT_EQ(match(), "1:0-4");
}

TEST_F(ViewerFindTest, TypingKeepsTheMatchWhileItStillMatches) {
  page("one\nregression and regress\n");
  findbar_phrase_typed(v, "re");
  EXPECT_EQ(match(), "1:0-1");
  // Typing searches from the current match, not past it; otherwise "regr" would jump to the second
  // word at column 15.
  findbar_phrase_typed(v, "regr");
  EXPECT_EQ(match(), "1:0-3");
  // No match: the first "regress" goes on with "ion" and the second ends the line, so neither has
  // the blank.
  findbar_phrase_typed(v, "regress ");
  EXPECT_EQ(match(), "none");
  findbar_phrase_typed(v, "");
  EXPECT_EQ(match(), "none");
}

TEST_F(ViewerFindTest, OptionsAreKeptAsPreferences) {
  page("x\n");
  findbar_set_highlight(v, false);
  findbar_set_match_case(v, true);
  // The default 9 is no value of the option, so an unwritten preference cannot pass for a kept
  // one.
  EXPECT_EQ(pref_read_int("set_w", "highlight", 9), 0);
  EXPECT_EQ(pref_read_int("set_w", "matchcase", 9), 1);
  Viewer *other = viewer_new();
  findbar_create(other);
  EXPECT_FALSE(other->find.highlight);
  EXPECT_TRUE(other->find.match_case);
  viewer_discard(other);
}

TEST_F(ViewerFindTest, AScanReadsEachLineOnceInOrder) {
  std::string text;
  for (int i = 1; i <= 50; ++i) text += "line " + std::to_string(i) + "\n";
  page(text + "the end\n");
  reads.clear();
  reads_in_order = true;
  // Swapped in after the page is loaded, so that only the find's own reads are counted.
  find_read_line = counting_read;
  phrase("the end");
  next();
  EXPECT_EQ(match(), "50:0-6");
  ASSERT_EQ(reads.size(), 51u);
  for (size_t i = 0; i < reads.size(); ++i) EXPECT_EQ(reads[i], (int32_t)i + 1);
  EXPECT_TRUE(reads_in_order);
}

}  // namespace
