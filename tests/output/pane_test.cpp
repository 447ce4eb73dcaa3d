// The Results pane's sink off a terminal: plain lines, no partial lines,
// and --more-- answered with a space.
#include <gtest/gtest.h>

#include "engine/output/output.h"
#include "engine/output/pane.h"
#include "stream_fixture.h"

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
  void TearDown() override { qstream_close(s); }
  std::string shown() {
    fflush(file.f);
    return file.bytes();
  }
  void write(const std::string &t) { qstream_write(s, t.data(), t.size()); }
};

TEST_F(PaneTest, FinishedLinesArePlainWithBoxCodesAsAscii) {
  EXPECT_EQ(pane.terminal, 0);
  write("{res}a{c TLC}{hline 2}{c BRC}{c |}{c LT}b\n");
  write("plain\n");
  EXPECT_EQ(shown(), "a+--+||b\nplain\n");
  EXPECT_EQ(pane.newest, 2);
}

TEST_F(PaneTest, PartialLinesPrintNothingUntilFinished) {
  write("abc");
  qstream_flush(s);
  write("def");
  qstream_flush(s);
  EXPECT_EQ(shown(), "");
  write("\n");
  EXPECT_EQ(shown(), "abcdef\n");
}

TEST_F(PaneTest, MoreIsAnsweredWithASpace) {
  s->page_length = 2;
  for (int i = 0; i < 5; ++i) write("x\n");
  EXPECT_EQ(shown(), "x\nx\nx\nx\nx\n");
  const unsigned char *more = qstream_more_line();
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(pane_stream_sink(&pane, more, QSINK_MORE), ' ');
  EXPECT_EQ(s->lines_since_more, 1);
}

TEST_F(PaneTest, TerminalShowsLinesOfEveryWidthUpToTheLongestWhole) {
  s->linesize = QLINE_MAX;
  pane.terminal = 1;  // the terminal's line writer, into the file
  for (int n : {1, 254, 255}) write(std::string((size_t)n, 'x') + "\n");
  // Without the terminal's control sequences, each line shows whole.
  const std::string out = shown();
  std::string plain;
  for (size_t i = 0; i < out.size(); ++i) {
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
  out_current = saved ? saved : s;
}
