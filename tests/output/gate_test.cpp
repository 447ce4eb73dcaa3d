// The output gate: classes against the threshold, class styles, the poll of
// dropped output, and the printing shapes built on the gate.
#include <gtest/gtest.h>

#include "engine/output/output.h"
#include "stream_fixture.h"
#include "support/recorder.h"
#include "engine/session/settings.h"
#include "w/console.h"
#include "w/cwd.h"

// The gate writing into a test stream in place of the results stream.
class GateTest : public StreamTest {
 protected:
  // The stream that was current before the test, put back by TearDown.
  qstream *saved = nullptr;
  // The base SetUp runs first because it provides s. Class and threshold are globals that an
  // earlier test may have left changed, so each test starts from text class with nothing held
  // back.
  void SetUp() override {
    StreamTest::SetUp();
    saved = out_current;
    out_current = s;
    out_class = OUT_TEXT;
    out_threshold = 0;
  }
  // The current stream is put back before the base class tears down its own, so out_current is not
  // left on the test stream.
  void TearDown() override {
    out_current = saved;
    out_threshold = 0;
    out_class = OUT_TEXT;
    StreamTest::TearDown();
  }
};

// A write passes when its class is at least the threshold: at 3, classes 0 to 2 are dropped and 3
// and 4 show, and at 5 none of them does.
TEST(OutputGate, ShowsOnlyClassesAtOrAboveThreshold) {
  OutputRecorder rec;
  for (int threshold : {0, 2, 3, 5}) {
    for (int cls = 0; cls <= 4; ++cls) {
      rec.clear();
      out_threshold = (unsigned char)threshold;
      out_class = (unsigned char)cls;
      out_text("x");
      EXPECT_EQ(rec.writes.size(), cls >= threshold ? 1u : 0u)
          << "class " << cls << " threshold " << threshold;
    }
  }
  out_threshold = 0;
}

// Only the change of class puts a tag in the log: the "a" in the starting text class gets none,
// the "b" gets {res}. The runs are pairs of style and end column, so style 2 ends at column 1 and
// style 1 at column 2.
TEST_F(GateTest, ClassStyleIsWrittenWhenTheClassChanges) {
  attach_qtag_log();
  out_class = OUT_TEXT;
  out_text("a");
  out_class = OUT_RESULT;
  out_text("b");
  out_qtag("\n");
  EXPECT_EQ(qtag_logged(), "a{res}b\r\n");
  EXPECT_EQ(sink.finished().at(0).runs(), (std::vector<std::pair<int, int>>{{2, 1}, {1, 2}}));
}

TEST_F(GateTest, EachClassGetsItsStyle) {
  // Indexed by class; classes 1 and 2 share style 2. The mask in the check is needed because a
  // style also carries bits such as QS_BOLD.
  const int style_of[] = {1, 2, 2, 4, 5};
  for (int cls = 0; cls <= 4; ++cls) {
    out_class = (unsigned char)cls;
    out_text("x");
    EXPECT_EQ(s->style & QS_CLASS, style_of[cls]) << cls;
  }
}

static int pumps = 0;
static void count_pump() { ++pumps; }

// With the hook in place nothing resets the counter, so the pump runs on the fifth dropped write
// and on each one after it: one call after write 5, six after write 10.
TEST_F(GateTest, DroppedWritesPumpFromTheFifthOn) {
  out_threshold = 3;
  poll_counter = 0;
  pumps = 0;
  pump_set_hook(count_pump);
  for (int i = 1; i <= 10; ++i) {
    out_text("dropped");
    EXPECT_EQ(pumps, i < 5 ? 0 : i - 4) << "write " << i;
  }
  pump_set_hook(nullptr);
  // The real pump falls back to the poll, which resets the counter.
  poll_counter = 0;
  // The fifth drop reaches the real pump, which brings the counter back to 0, so the sixth counts
  // as 1 again.
  for (int i = 0; i < 5; ++i) out_text("dropped");
  EXPECT_EQ(poll_counter, 0);
  out_text("dropped");
  EXPECT_EQ(poll_counter, 1);
  EXPECT_TRUE(sink.calls.empty());
}

TEST_F(GateTest, ShownWritesDoNotCountTowardsThePoll) {
  poll_counter = 0;
  out_text("x");
  EXPECT_EQ(poll_counter, 0);
}

// out_error leaves the error class set, so plain text after it joins the same line in the same
// style; column 5 lies inside " more". Callers that go on in another class must set it themselves.
TEST_F(GateTest, ErrorClassStaysAfterOutError) {
  out_error("bad");
  EXPECT_EQ(out_class, OUT_ERROR);
  out_text(" more\n");
  EXPECT_EQ(sink.lines().at(0), "bad more");
  EXPECT_EQ(sink.finished()[0].attr_at(5) & QS_CLASS, 4);
}

// The stream is put in as-is mode first, so the check shows that out_error itself brings markup
// reading back.
TEST_F(GateTest, OutErrorReturnsToQtagLines) {
  qstream_set_mode(s, QM_ASIS);
  out_error("x\n");
  EXPECT_EQ(s->mode, QM_QTAG);
}

// Dashes go out one write each, while a run of blanks is a single write in mode 1. A count of zero
// or less writes nothing.
TEST_F(GateTest, RepeatedCharacters) {
  OutputRecorder rec;
  out_repeat_char('-', 600);
  EXPECT_EQ(rec.writes.size(), 600u);
  EXPECT_EQ(rec.all(), std::string(600, '-'));
  rec.clear();
  out_repeat_char('x', 0);
  out_repeat_char('x', -3);
  EXPECT_TRUE(rec.writes.empty());
  out_repeat_char(' ', 3);
  ASSERT_EQ(rec.writes.size(), 1u);
  EXPECT_EQ(rec.writes[0].mode, 1);
  EXPECT_EQ(rec.writes[0].text, "   ");
}

// A blank and a line end are written in mode 1, a letter in mode 0.
TEST_F(GateTest, CharactersAndBlanksKeepTheStyle) {
  OutputRecorder rec;
  out_char(' ');
  out_char('\n');
  out_char('a');
  ASSERT_EQ(rec.writes.size(), 3u);
  EXPECT_EQ(rec.writes[0].mode, 1);
  EXPECT_EQ(rec.writes[1].mode, 1);
  EXPECT_EQ(rec.writes[2].mode, 0);
}

// Form 1 sets the word between carets and shows its brace as it stands. Form 2 reads the word as
// markup, so {bf:w} comes out as a bold w in style 7.
TEST_F(GateTest, HighlightedWords) {
  out_hilite(1, "a{b");
  out_newline();
  out_hilite(2, "{bf:w}");
  out_newline();
  EXPECT_EQ(sink.lines(), (std::vector<std::string>{"^a{b^", "w"}));
  EXPECT_EQ(sink.finished()[1].attr_at(0), 7 | QS_BOLD);
}

// Two lines would fill a page of two, but these calls put the line count back to 0, so no prompt
// reaches the sink. The echoed line has style 5, and the class afterwards is text.
TEST_F(GateTest, NoMoreAndEchoClearTheLineCount) {
  s->page_length = 2;
  out_text_nomore("a\n");
  out_text_nomore("b\n");
  out_echo_input(". echo\n");
  EXPECT_EQ(s->lines_since_more, 0);
  EXPECT_EQ(out_class, OUT_TEXT);
  for (auto &c : sink.calls) EXPECT_NE(c.code, QSINK_MORE);
  EXPECT_EQ(sink.finished().at(2).attr_at(0) & QS_CLASS, 5);
  // No class reaches 5, and the echo returns 0 with the gate shut.
  out_threshold = 5;
  EXPECT_EQ(out_echo_input("x\n"), 0);
}

// A width of 0 asks for the default, 79 dashes here. The bar reads as "|" in the line's text, with
// QS_LINES marking it as a line-drawing character.
TEST_F(GateTest, DashLineAndVerticalBar) {
  out_dashline(0);
  out_vbar();
  out_newline();
  auto lines = sink.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(79, '-'));
  EXPECT_EQ(lines[1], "|");
  EXPECT_TRUE(sink.finished()[1].attr_at(0) & QS_LINES);
}

// Pieces are numbered from 1; number 0 or one past the last gives an empty text. A word longer
// than the width is split only when cut is set: 15 letters at width 10 give 10 and 5, otherwise
// the word stays whole. Blanks around a piece are dropped.
TEST(TextPiece, WrapsAtBlanks) {
  char out[64];
  struct Case {
    const char *text;
    int n, width;
    bool cut;
    const char *piece;
  } cases[] = {
      {"alpha beta gamma", 1, 10, false, "alpha beta"},
      {"alpha beta gamma", 2, 10, false, "gamma"},
      {"alpha beta gamma", 3, 10, false, ""},
      {"alpha beta gamma", 0, 10, false, ""},
      {"abcdefghijklmno", 1, 10, true, "abcdefghij"},
      {"abcdefghijklmno", 2, 10, true, "klmno"},
      {"abcdefghijklmno", 1, 10, false, "abcdefghijklmno"},
      {"abcdefghijklmno xy", 2, 10, false, "xy"},
      {"ab cdefghijkl", 1, 10, false, "ab"},
      {"  lead   gap", 1, 4, false, "lead"},
      {"  lead   gap", 2, 4, false, "gap"},
      {"", 1, 10, false, ""},
  };
  for (const Case &c : cases)
    EXPECT_STREQ(text_piece(out, sizeof out, c.n, c.width, c.text, c.cut), c.piece)
        << c.text << " piece " << c.n;
  // Four bytes hold three characters and the closing zero, whatever the width allows.
  char small[4];
  EXPECT_STREQ(text_piece(small, sizeof small, 1, 10, "abcdefgh", false), "abc");
}

// The append stops at 511 bytes: after 500 a's only 11 of the 100 b's fit, and a further append
// changes nothing. A null text shows the working directory, an empty one clears the bar.
TEST(StatusBar, AppendKeepsAtMost511Bytes) {
  out_status_text(std::string(500, 'a').c_str());
  out_status_append(std::string(100, 'b').c_str());
  std::string now = gui_status_text();
  EXPECT_EQ(now.size(), 511u);
  EXPECT_EQ(now, std::string(500, 'a') + std::string(11, 'b'));
  out_status_append("");
  EXPECT_EQ(std::string(gui_status_text()).size(), 511u);
  out_status_text(nullptr);
  std::string cwd;
  ASSERT_TRUE(get_cwd(&cwd));
  EXPECT_EQ(gui_status_text(), cwd);
  out_status_text("");
  EXPECT_STREQ(gui_status_text(), "");
}

// The echo is written in the text class, so threshold 3 hides it even while netdebug is on; with
// netdebug off there is no echo at all.
TEST(StatusBar, EchoedUnderNetdebugBelowQuietly) {
  OutputRecorder rec;
  netdebug = 1;
  out_status_text("receiving...");
  out_status_part("10%");
  out_status_end();
  out_threshold = 3;
  out_status_text("hidden");
  netdebug = 0;
  out_threshold = 0;
  out_status_text("not echoed");
  EXPECT_EQ(rec.all(), "receiving...\n10%\n");
  for (auto &w : rec.writes) EXPECT_EQ(w.cls, OUT_TEXT);
}

// A note is its pieces and a line end in the text class, whatever the
// caller's class, which comes back.
TEST(OutputGate, NoteWritesInTheTextClassAndKeepsTheCallersClass) {
  OutputRecorder rec;
  for (unsigned char cls : {OUT_RESULT, OUT_ERROR, OUT_TEXT}) {
    rec.clear();
    // Set afresh for each round, since the check at the end of the round is that the note gives
    // this class back.
    out_class = cls;
    out_note({"(label ", "x", " already defined)"});
    EXPECT_EQ(rec.all(), "(label x already defined)\n") << "class " << int(cls);
    for (const RecordedWrite &w : rec.writes) EXPECT_EQ(w.cls, OUT_TEXT) << "'" << w.text << "'";
    EXPECT_EQ(out_class, cls);
  }
  out_class = OUT_TEXT;
}
