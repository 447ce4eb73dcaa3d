// The Results pane's sink off a terminal: plain lines, no partial lines,
// and --more-- answered with a space.
#include <gtest/gtest.h>

#include "engine/output/layout.h"
#include "engine/output/output.h"
#include "engine/output/pane.h"
#include "engine/session/settings.h"
#include "stream_fixture.h"

// Drives a pane through a real stream: tests write markup with write(), the stream lays it out and
// calls pane_stream_sink, and shown() reads back the bytes that reached the log file.
class PaneTest : public ::testing::Test {
 protected:
  TempLog file;
  OutputPane pane;
  qstream *s = nullptr;
  void SetUp() override {
    pane_init(&pane);
    pane.kind = 0;
    pane_attach(&pane, file.f);
    s = qstream_new();
    qstream_set_sink(s, pane_stream_sink, &pane);
  }
  // TearDown runs before the members are destroyed, so the pane and the log file that the sink
  // writes to still exist while the stream closes.
  void TearDown() override { qstream_close(s); }
  std::string shown() {
    // Without the flush, bytes still in the stdio buffer could be missing from what is read back.
    fflush(file.f);
    return file.bytes();
  }
  void write(const std::string &t) { qstream_write(s, t.data(), t.size()); }
};

TEST_F(PaneTest, FinishedLinesArePlainWithBoxCodesAsAscii) {
  EXPECT_EQ(pane.terminal, 0);
  // {res} writes nothing. The rest gives + for TLC, -- for hline 2, + for BRC and | for both {c |}
  // and LT, which makes a+--+||b.
  write("{res}a{c TLC}{hline 2}{c BRC}{c |}{c LT}b\n");
  write("plain\n");
  EXPECT_EQ(shown(), "a+--+||b\nplain\n");
  EXPECT_EQ(pane.newest, 2);
}

TEST_F(PaneTest, UTF8ShowsEveryLineDrawingCodeAsItsBoxCharacter) {
  pane.utf8 = 1;
  // The closing |-+ is typed text, not codes, and must stay ASCII even with utf8 on.
  write("{c TT}{c BT}{c LT}{c RT}{c BRC}{c BLC}{c TRC}{c TLC}{hline 1}{c |}{c +}|-+\n");
  EXPECT_EQ(shown(), "\u252c\u2534\u251c\u2524\u2518\u2514\u2510\u250c\u2500\u2502\u253c|-+\n");
}

// The one table of line-drawing characters: what a UTF-8 terminal shows,
// what plain text writes, and the sides of the cell the text panes draw
// lines to.
TEST(BoxChars, EveryLineDrawingCodeAndNoOther) {
  constexpr unsigned char L = BOX_LEFT, R = BOX_RIGHT, U = BOX_UP, D = BOX_DOWN;
  // Each row gives the byte that stands for a drawing character in a line, its Unicode value, its
  // plain form and a bit mask of the cell sides its strokes reach. Byte 5, for example, is a
  // corner joining left and up, so its sides are L | U.
  const struct {
    unsigned char ch;
    uint16_t unicode;
    unsigned char ascii, sides;
  } cases[] = {
      {1, 0x252c, '-', L | R | D}, {2, 0x2534, '-', L | R | U}, {3, 0x251c, '|', U | D | R},
      {4, 0x2524, '|', U | D | L}, {5, 0x2518, '+', L | U},     {6, 0x2514, '+', R | U},
      {7, 0x2510, '+', L | D},     {8, 0x250c, '+', R | D},     {'-', 0x2500, '-', L | R},
      {'|', 0x2502, '|', U | D},   {'+', 0x253c, '+', L | R | U | D},
  };
  int found = 0;
  // Trying every byte value checks both directions: an entry outside the table fails on listed,
  // and a missing one leaves found below 11.
  for (int ch = 0; ch < 256; ++ch) {
    const BoxChar *b = box_char((unsigned char)ch);
    if (!b) {
      // A byte with no entry is its own plain form.
      EXPECT_EQ(box_char_ascii((unsigned char)ch), ch);
      continue;
    }
    ++found;
    bool listed = false;
    for (const auto &c : cases)
      if (c.ch == ch) {
        listed = true;
        EXPECT_EQ(b->unicode, c.unicode) << ch;
        EXPECT_EQ(b->ascii, c.ascii) << ch;
        EXPECT_EQ(box_char_ascii(c.ch), c.ascii) << ch;
        EXPECT_EQ(b->sides, c.sides) << ch;
      }
    EXPECT_TRUE(listed) << ch;
  }
  EXPECT_EQ(found, 11);
}

TEST_F(PaneTest, PartialLinesPrintNothingUntilFinished) {
  write("abc");
  // The flushes come while the line is unfinished. A file cannot take text back, so printing at
  // each flush would leave abc in front of abcdef.
  qstream_flush(s);
  write("def");
  qstream_flush(s);
  EXPECT_EQ(shown(), "");
  write("\n");
  EXPECT_EQ(shown(), "abcdef\n");
}

TEST_F(PaneTest, MoreIsAnsweredWithASpace) {
  // Five lines at two to a page make the stream stop for --more-- on the way. The sink's space
  // lets it go on, and the prompt itself must not appear in the file.
  s->page_length = 2;
  for (int i = 0; i < 5; ++i) write("x\n");
  EXPECT_EQ(shown(), "x\nx\nx\nx\nx\n");
  const unsigned char *more = qstream_more_line();
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(pane_stream_sink(&pane, more, QSINK_MORE), ' ');
  // Five lines are two full pages and one line over, so the count stands at 1. The direct call to
  // the sink above does not go through the stream.
  EXPECT_EQ(s->lines_since_more, 1);
}

TEST_F(PaneTest, TerminalShowsLinesOfEveryWidthUpToTheLongestWhole) {
  // Widens the stream so that it does not wrap the 255-character line before the pane gets it.
  s->linesize = QLINE_MAX;
  pane.terminal = 1;  // the terminal's line writer, into the file
  for (int n : {1, 254, 255}) write(std::string((size_t)n, 'x') + "\n");
  // Without the terminal's control sequences, each line shows whole.
  const std::string out = shown();
  std::string plain;
  for (size_t i = 0; i < out.size(); ++i) {
    // Skips from the escape to its closing m or K, and the loop's own ++i then steps over that
    // letter. A sequence ending in another letter would swallow the text after it.
    if (out[i] == '\x1b') {
      while (i < out.size() && out[i] != 'm' && out[i] != 'K') ++i;
    } else if (out[i] != '\r') {
      plain += out[i];
    }
  }
  EXPECT_EQ(plain, "x\n" + std::string(254, 'x') + "\n" + std::string(255, 'x') + "\n");
}

TEST_F(PaneTest, OtherCodesAnswerZero) {
  EXPECT_EQ(pane_stream_sink(&pane, nullptr, QSINK_CLOSE), 0);
  EXPECT_EQ(pane_stream_sink(&pane, nullptr, QSINK_HELPEND), 0);
  EXPECT_EQ(pane_stream_sink(&pane, nullptr, QSINK_FOLLOW), 0);
  // QSINK_FOLLOW also answers 0, but leaves a lasting effect: it turns follow_end on.
  EXPECT_EQ(pane.follow_end, 1);
  EXPECT_EQ(shown(), "");
}

TEST(ResultsStream, MadeOnFirstUseAsARichStreamOnTheResultsPane) {
  qstream *saved = out_current;
  out_current = nullptr;
  qstream *s = out_stream();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s, out_results);
  EXPECT_EQ(s->sink, pane_stream_sink);
  EXPECT_EQ(s->rich, 1);
  // Puts the global back for later tests. If no stream was current before, the results stream
  // stays current instead of null.
  out_current = saved ? saved : s;
}

// ---- the line ring, size and schemes of a pane -------------------------

class PaneRingTest : public ::testing::Test {
 protected:
  OutputPane pane;
  RecordingSink made;  // lines made by a stream, replayed into the pane
  void SetUp() override {
    pane_init(&pane);
    pane.kind = 0;
    ASSERT_TRUE(pane_ring_make(&pane, 10000));
  }
  void TearDown() override { pane_release(&pane); }
  // A laid-out line of text.
  std::vector<unsigned char> line(const std::string &t) {
    // A throwaway stream does the layout, so the pane gets records in the real format. Clearing
    // the old calls makes at(0) this text's first finished line; if the text wrapped, the later
    // pieces would be dropped.
    qstream *s = qstream_new();
    made.calls.clear();
    qstream_set_sink(s, RecordingSink::fn, &made);
    qstream_write(s, (t + "\n").data(), t.size() + 1);
    qstream_close(s);
    return made.finished().at(0).record;
  }
  // The record is a temporary that dies when this call returns, so what stored() reads later must
  // be the pane's own copy.
  int deliver(const std::string &t, int code) { return pane_stream_sink(&pane, line(t).data(), code); }
  std::string stored(int32_t index) {
    const unsigned char *l = pane_line(&pane, index);
    // Gives an index with no stored line a value that tests can compare.
    if (!l) return "<null>";
    int len = 0;
    const unsigned char *text = qline_text(l, &len);
    return std::string(reinterpret_cast<const char *>(text), (size_t)len);
  }
};

TEST_F(PaneRingTest, PartialLinesLeaveOneLineInItsLastState) {
  deliver("first", QSINK_LINE);
  // All three partial lines and the final one share index 1, which goes a, ab, abc, abcd. So
  // newest, one past the last stored index, ends at 2 and not 5.
  for (const char *t : {"a", "ab", "abc"}) deliver(t, QSINK_PARTIAL);
  deliver("abcd", QSINK_LINE);
  EXPECT_EQ(pane.newest, 2);
  EXPECT_EQ(stored(0), "first");
  EXPECT_EQ(stored(1), "abcd");
  EXPECT_EQ(stored(2), "<null>");
  EXPECT_EQ(pane.last_was_final, 1);
}

TEST_F(PaneRingTest, TheMoreLineIsReplacedByTheNext) {
  deliver("one", QSINK_LINE);
  const unsigned char *more = qstream_more_line();
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(pane_stream_sink(&pane, more, QSINK_MORE), ' ');  // nowhere to ask: a page more
  EXPECT_EQ(stored(1), "--more--");
  // The prompt is stored as a line that is not final, which is why "two" takes over its index
  // instead of adding a third line.
  EXPECT_EQ(pane.last_was_final, 0);
  deliver("two", QSINK_LINE);
  EXPECT_EQ(stored(1), "two");
  EXPECT_EQ(pane.newest, 2);
  // A Viewer answers a space at once and stores nothing.
  pane.kind = 1;
  EXPECT_EQ(pane_stream_sink(&pane, more, QSINK_MORE), ' ');
  EXPECT_EQ(pane.newest, 2);
}

TEST_F(PaneRingTest, FollowingTheEndKeepsTheNewestLineInView) {
  pane.rows = 3;
  for (int i = 0; i < 10; ++i) deliver("x", QSINK_LINE);
  EXPECT_EQ(pane.top, 0);  // follow end off
  pane_stream_sink(&pane, nullptr, QSINK_FOLLOW);
  deliver("y", QSINK_LINE);
  EXPECT_EQ(pane.top, pane.newest - pane.rows);
  pane_select_all(&pane);
  EXPECT_EQ(pane.sel.active, 1);
  EXPECT_EQ(pane.sel.end_line, pane.newest);
  pane_clear_selection(&pane);
  EXPECT_EQ(pane.sel.active, 0);
  EXPECT_EQ(pane.sel.anchor_line, -1);
}

TEST(PaneSize, TheResultsPaneSetsPageAndLineSize) {
  qstream *saved = out_current;
  qstream *s = out_stream();
  ASSERT_NE(s, nullptr);
  // These settings are global, so they are saved here and put back at the end for the other tests.
  const int32_t old_page = pagesize, old_line = linesize, old_length = out_results->page_length;
  OutputPane pane = pane_template_results;
  ASSERT_EQ(pane.cell_height, 11);  // 10 pixels and the linegap of 1
  // Height comes first: 330 / 11 gives 30 rows, and 1000 / 10 gives 100 columns. The page size is
  // two less than the rows, 28.
  pane_on_size(&pane, 30 * 11, 100 * 10);
  EXPECT_EQ(pane.rows, 30);
  EXPECT_EQ(pane.columns, 100);
  EXPECT_EQ(pagesize, 28);
  EXPECT_EQ(linesize, 100);
  EXPECT_EQ(out_results->linesize, 100);
  // The stream pages by the window's rows too, also when it did not page
  // before (a window's stream starts without a page length).
  EXPECT_EQ(out_results->page_length, 28);
  pane_on_size(&pane, 19, 500);  // too small a height: ignored
  // A width of 500 would have given 50 columns, so 100 shows that the whole call was ignored, not
  // just its height.
  EXPECT_EQ(pane.columns, 100);
  pane_on_size(&pane, 30 * 11, 300 * 10);
  // 3000 / 10 is 300 columns, but the line size stops at 255.
  EXPECT_EQ(out_results->linesize, 255);
  // A Viewer changes no setting.
  OutputPane viewer = pane_template_viewer;
  pane_on_size(&viewer, 3 + 20 * 10, 10 + 50 * 10);
  EXPECT_EQ(viewer.rows, 20);
  // The width loses 10 pixels before the division: 510 gives 50 columns, not 51.
  EXPECT_EQ(viewer.columns, 50);
  EXPECT_EQ(linesize, 255);
  pagesize = old_page;
  linesize = old_line;
  qstream_set_linesize(out_results, old_line);
  out_results->page_length = old_length;
  out_current = saved ? saved : s;
}

TEST(PaneSchemes, TemplatesAndBuiltInColours) {
  pane_template_init();
  const OutputPane &r = pane_template_results;
  EXPECT_EQ(r.kind, 0);
  EXPECT_STREQ(r.group, "Results");
  EXPECT_EQ(r.timer_id, 5);
  EXPECT_EQ(r.scheme, 0);
  EXPECT_EQ(r.linegap, 1);
  EXPECT_EQ(r.follow_end, 1);
  // A packed colour holds red in the low byte, then green times 256 and blue times 65536. Red and
  // green at full give 65535, yellow.
  EXPECT_EQ(r.styles[1].packed, 255u + 255u * 256u);  // results yellow
  EXPECT_EQ(r.styles[4].packed, 255u);                // errors red
  EXPECT_EQ(r.styles[7].bold, 1);
  const OutputPane &v = pane_template_viewer;
  EXPECT_EQ(v.kind, 1);
  EXPECT_EQ(v.timer_id, 6);
  EXPECT_EQ(v.scheme, 1);
  EXPECT_EQ(v.linegap, 0);
  // The mask and the sum are both 0xffffff, so this expects plain white.
  EXPECT_EQ(v.styles[0].packed, 0xffffffu & (255u + 255u * 256u + 255u * 65536u));
  EXPECT_EQ(v.styles[6].packed, 255u * 65536u);  // links blue
  // The custom schemes start as the three built-in ones.
  EXPECT_EQ(memcmp(r.schemes[3], r.schemes[0], sizeof r.schemes[0]), 0);
  EXPECT_EQ(memcmp(r.schemes[5], r.schemes[2], sizeof r.schemes[0]), 0);
  PrintColours pc;
  print_scheme_defaults(&pc);
  // The scheme is chosen after the defaults are filled in and before it is applied, as
  // print_apply_scheme sets the styles from it.
  pc.scheme = 1;
  print_apply_scheme(&pc);
  EXPECT_STREQ(pc.group, "qtagprn");
  EXPECT_EQ(pc.styles[4].packed, 255u);
  EXPECT_EQ(pc.styles[4].bold, 1);
  EXPECT_EQ(pc.styles[6].packed, 255u * 65536u);
  EXPECT_EQ(pc.styles[6].underline, 1);
  EXPECT_EQ(pc.styles[0].packed, 0xffffffu);
}
