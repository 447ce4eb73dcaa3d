// Laid-out lines: wrapping at the line width, the packed record, the
// --more-- prompt and partial lines.
#include <gtest/gtest.h>

#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "stream_fixture.h"
#include "w/console.h"

using LayoutTest = StreamTest;

// The mark "> " takes two of the 40 columns on a continuation line, so 100 characters split into
// 40, 38 and 22.
TEST_F(LayoutTest, LongTextWrapsWithContinuationMarks) {
  s->linesize = 40;
  write(std::string(100, 'x') + "\n");
  EXPECT_EQ(text_logged(), std::string(40, 'x') + "\r\n> " + std::string(38, 'x') + "\r\n> " +
                               std::string(22, 'x') + "\r\n");
  ASSERT_EQ(sink.lines().size(), 3u);
}

// An empty line still has one run, style 2 ending at column 0, and a text of just the closing
// zero. Its record comes to 10 + 3 + 1 + 4 + 1 = 19 bytes.
TEST_F(LayoutTest, EmptyLineRecord) {
  write("\n");
  auto lines = sink.finished();
  ASSERT_EQ(lines.size(), 1u);
  const auto &r = lines[0].record;
  EXPECT_EQ(r[9], 1);
  EXPECT_EQ(lines[0].runs(), (std::vector<std::pair<int, int>>{{2, 0}}));
  int len = -1;
  const unsigned char *t = qline_text(r.data(), &len);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t + 1, r.data() + r.size());  // the text is the record's last byte
  EXPECT_EQ(qline_size(r.data()), 10 + 3 + 1 + 4 + 1);
  EXPECT_EQ(text_logged(), "\r\n");
}

// The first two bytes give the record's whole size, low byte first. Each run holds a style and the
// column where it ends: "ab" is style 1 up to 2, "cd" style 2 up to 4.
TEST_F(LayoutTest, RecordFieldsAreLittleEndianAndConsistent) {
  write("{res}ab{txt}cd\n");
  const auto r = sink.finished().at(0).record;
  EXPECT_EQ(r[0] | (r[1] << 8), (int)r.size());
  EXPECT_EQ(sink.finished()[0].runs(), (std::vector<std::pair<int, int>>{{1, 2}, {2, 4}}));
  EXPECT_EQ(sink.finished()[0].text(), "abcd");
}

// Widths are brought into the range 40 to 255, not refused.
TEST_F(LayoutTest, LineWidthIsClamped) {
  qstream_set_linesize(s, 30);
  EXPECT_EQ(s->linesize, 40);
  qstream_set_linesize(s, 300);
  EXPECT_EQ(s->linesize, 255);
  qstream_set_linesize(s, 100);
  EXPECT_EQ(s->linesize, 100);
}

// A page of three lines with paging on. A quit key leaves break_pending set, and it is a global,
// so it is cleared both before and after each test.
class MoreTest : public StreamTest {
 protected:
  void SetUp() override {
    StreamTest::SetUp();
    s->page_length = 3;
    s->more_on = 1;
    break_pending = 0;
  }
  void TearDown() override {
    break_pending = 0;
    StreamTest::TearDown();
  }
  // Writes n lines; the indexes (from 1) of the lines after which a prompt came.
  std::vector<int> prompts_after(int n) {
    // Only the sink calls added by the current write are searched, so a prompt is counted for the
    // line that caused it.
    std::vector<int> at;
    for (int i = 1; i <= n; ++i) {
      size_t before = sink.calls.size();
      write("line\n");
      for (size_t k = before; k < sink.calls.size(); ++k)
        if (sink.calls[k].code == QSINK_MORE) at.push_back(i);
    }
    return at;
  }
};

// Calls 0 to 2 are the three lines and call 3 the prompt. Its one link covers columns 0 to 8, the
// end not included, which is the whole of "--more--". The dashes carry QS_LINES and the letters do
// not, as column 3 shows.
TEST_F(MoreTest, ThirdLinePromptsWithTheMoreLine) {
  prompts_after(3);
  ASSERT_EQ(sink.calls.size(), 4u);
  const SinkCall &more = sink.calls[3];
  EXPECT_EQ(more.code, QSINK_MORE);
  EXPECT_EQ(more.text(), "--more--");
  auto links = more.links();
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].kind, 8);
  EXPECT_EQ(links[0].start, 0);
  EXPECT_EQ(links[0].end, 8);
  EXPECT_TRUE(more.attr_at(0) & QS_LINES);
  EXPECT_FALSE(more.attr_at(3) & QS_LINES);
}

// After a single-line key the next line prompts again, so seven lines prompt from the third on;
// after a page key three more lines pass first, giving 3 and 6.
TEST_F(MoreTest, KeysDecideWhenTheNextPromptComes) {
  struct Case {
    int key;
    std::vector<int> prompts;
  } cases[] = {
      {13, {3, 4, 5, 6, 7}},  // Enter: one more line each time
      {10, {3, 4, 5, 6, 7}},
      {'l', {3, 4, 5, 6, 7}},
      {' ', {3, 6}},          // space: a full page
      {'b', {3, 6}},
  };
  for (const Case &c : cases) {
    sink.calls.clear();
    // The previous case leaves its own count behind, which would move the first prompt of this
    // one.
    s->lines_since_more = 0;
    // Ten copies are more than the five prompts a case can raise.
    sink.keys.assign(10, c.key);
    EXPECT_EQ(prompts_after(7), c.prompts) << "key " << c.key;
  }
}

// Code 3 is Ctrl-C; it is reported as 'q' too, so callers have one answer to test for. Both keys
// also clear the line count.
TEST_F(MoreTest, QuitAndCtrlCRequestBreak) {
  for (int key : {(int)'q', 3}) {
    break_pending = 0;
    sink.keys = {key};
    EXPECT_EQ(qstream_more(s), 'q');
    EXPECT_EQ(break_pending, 1);
    EXPECT_EQ(s->lines_since_more, 0);
  }
}

// Paging off silences the prompt during writes; without a sink the prompt itself returns 0 at
// once, as there is nobody to ask.
TEST_F(MoreTest, NoPromptWithPagingOffOrWithoutSink) {
  s->more_on = 0;
  EXPECT_TRUE(prompts_after(7).empty());
  s->more_on = 1;
  s->sink = nullptr;
  EXPECT_EQ(qstream_more(s), 0);
}

// more_set works on out_current, hence the swap. The value 1 turns paging off, while 5 and 0 turn
// it on.
TEST_F(MoreTest, MoreSetSwitchesThePagingOfTheCurrentStream) {
  qstream *saved = out_current;
  out_current = s;
  more_set(1);
  EXPECT_EQ(s->more_on, 0);
  EXPECT_EQ(more, 1);
  more_set(5);
  EXPECT_EQ(s->more_on, 1);
  // Changed by hand, so that a second more_set(5) would show if it did any work.
  s->more_on = 0;
  more_set(5);  // unchanged value: nothing happens
  EXPECT_EQ(s->more_on, 0);
  more_set(0);
  EXPECT_EQ(s->more_on, 1);
  out_current = saved;
}

// Each flush sends the partial line (2) and then the show notice (3). The second one sends the
// line from its start, "abcde", not just the new part, and the line count moves only when the line
// ends.
TEST_F(MoreTest, PartialLineFlushedTwiceCountsNoLine) {
  write("abc");
  qstream_flush(s);
  write("de");
  qstream_flush(s);
  EXPECT_EQ(sink.codes(), (std::vector<int>{2, 3, 2, 3}));
  EXPECT_EQ(sink.calls[0].text(), "abc");
  EXPECT_EQ(sink.calls[2].text(), "abcde");
  EXPECT_EQ(s->lines_since_more, 0);
  write("\n");
  EXPECT_EQ(sink.lines(), (std::vector<std::string>{"abcde"}));
  EXPECT_EQ(s->lines_since_more, 1);
}

// With nothing pending there is no partial line to send, so the sink gets code 3 alone.
TEST_F(MoreTest, FlushOfAFreshLineSendsOnlyTheShowNotice) {
  qstream_flush(s);
  EXPECT_EQ(sink.codes(), (std::vector<int>{3}));
}

// The record is taken from one stream and put into another whose only output is a text log, which
// shows that the box codes are turned into "+" and "-" on replay.
TEST_F(LayoutTest, ReplayedLineLogsBoxCodesAsAscii) {
  write("{c TLC}{hline 2}{c TRC}\n");
  auto rec = sink.finished().at(0).record;
  TempLog other;
  qstream *t = qstream_new();
  ASSERT_FALSE(qstream_text_log(t, other.fd(), 1));
  EXPECT_EQ(qstream_put_line(t, rec.data(), true), 0);
  qstream_close(t);
  EXPECT_EQ(other.bytes(), "+--+\r\n");
}

// Marker names are cut to 32 characters, so the 40 m's are found as 32. {newpage} travels as a
// marker named "\f", and an empty name is never a match here.
TEST_F(LayoutTest, MarkersAndNewpageTravelWithTheLine) {
  write("{marker a:b}{marker " + std::string(40, 'm') + "}{newpage}x\n");
  const auto r = sink.finished().at(0).record;
  const unsigned char *m = qline_markers(r.data());
  EXPECT_TRUE(markers_have(m, "a:b"));
  EXPECT_TRUE(markers_have(m, std::string(32, 'm').c_str()));
  EXPECT_TRUE(markers_have(m, "\f"));
  EXPECT_FALSE(markers_have(m, ""));
  EXPECT_EQ(sink.lines()[0], "x");
}

// Two names of 32 characters fit in one line's record. The third does not, so its tag is shown as
// written instead of being lost.
TEST_F(LayoutTest, MarkersThatDoNotFitShowAsText) {
  std::string t;
  for (int i = 0; i < 3; ++i) t += "{marker " + std::string(32, 'a' + i) + "}";
  write(t + "\n");
  EXPECT_EQ(sink.lines()[0], "{marker " + std::string(32, 'c') + "}");
}
