// Output streams: the header split over writes, held directives, literal
// text, line-end normalisation, log sets and closing.
#include <fcntl.h>
#include <gtest/gtest.h>

#include "stream_fixture.h"

using StreamWrites = StreamTest;

TEST_F(StreamWrites, HeaderSplitOverTwoWritesSwitchesToQtagLines) {
  // Starting in as-is mode makes the mode check below meaningful: a new stream already obeys
  // directives, so only a recognised header can bring this one back to Qtag lines.
  qstream_set_mode(s, QM_ASIS);
  write("{qt");
  write("ag}\n");
  EXPECT_EQ(s->mode, QM_QTAG);
  // The header line is used up whole. It reaches neither the sink nor the text log, not even as an
  // empty line.
  EXPECT_TRUE(sink.calls.empty());
  EXPECT_EQ(text_logged(), "");
}

TEST_F(StreamWrites, BrokenHeaderShowsItsCharactersAsText) {
  write("{qt");
  write("zz\n");
  // The characters held from the first write come out ahead of those of the second, so nothing is
  // lost when the header fails to match.
  EXPECT_EQ(sink.lines(), (std::vector<std::string>{"{qtzz"}));
}

TEST_F(StreamWrites, TextAfterACompletedHeaderIsLaidOut) {
  qstream_set_mode(s, QM_ASIS);
  write("{qtag");
  write("}\nab{bf}c\n");
  EXPECT_EQ(sink.lines(), (std::vector<std::string>{"abc"}));
  // Columns count from 0 and a directive takes none: in "abc" the c after {bf} is column 2.
  EXPECT_TRUE(sink.finished()[0].attr_at(2) & QS_BOLD);
}

TEST_F(StreamWrites, HeldDirectiveTakesEffectInTheNextWrite) {
  write("abc{");
  write("res}x\n");
  ASSERT_EQ(sink.lines(), (std::vector<std::string>{"abcx"}));
  auto line = sink.finished()[0];
  // The brace held from the first write applies only from its own place in the line: "abc" in
  // columns 0 to 2 keeps class 2, and x in column 3 gets class 1 from {res}.
  EXPECT_EQ(line.attr_at(0) & QS_CLASS, 2);
  EXPECT_EQ(line.attr_at(3) & QS_CLASS, 1);
}

TEST_F(StreamWrites, UnclosedDirectiveBeforeALineEndShowsAsText) {
  write("a{res x\n");
  write("{bf\n");
  EXPECT_EQ(sink.lines(), (std::vector<std::string>{"a{res x", "{bf"}));
}

TEST_F(StreamWrites, AWriteWithSeveralLineEndsIsCutAtEach) {
  write("one\n{bf}two\n\tx\n");
  // The tab moves x to column 8, hence the eight blanks.
  EXPECT_EQ(sink.lines(), (std::vector<std::string>{"one", "two", "        x"}));
}

TEST_F(StreamWrites, LineEndsOfEveryKindGiveTheSameLines) {
  const char *variants[] = {"one\ntwo\n\nthree\n", "one\rtwo\r\rthree\r",
                            "one\r\ntwo\r\n\r\nthree\r\n"};
  std::string first;
  for (const char *v : variants) {
    qstream *t = qstream_new();
    TempLog log;
    ASSERT_FALSE(qstream_text_log(t, log.fd(), 1));
    unsigned char cr;
    qstream_reset_eol(&cr);
    qstream_write_lines(&cr, t, v, strlen(v));
    // The log is read directly below, without the fixture's flush, so the stream must be closed
    // first for its buffered lines to be in the file.
    qstream_close(t);
    if (first.empty()) first = log.bytes();
    EXPECT_EQ(log.bytes(), first) << v;
  }
  EXPECT_EQ(first, "one\r\ntwo\r\n\r\nthree\r\n");
}

TEST_F(StreamWrites, CarriageReturnAtTheEndOfOneWriteAndLineFeedAtTheNext) {
  unsigned char cr;
  qstream_reset_eol(&cr);
  qstream_write_lines(&cr, s, "a\r", 2);
  // The line feed belongs to the carriage return that ended the previous call. Only cr carries
  // that over; without it an empty line would appear between "a" and "b".
  qstream_write_lines(&cr, s, "\nb\r\n", 4);
  EXPECT_EQ(sink.lines(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(StreamWrites, WriteLinesLeavesTheCallersTextAlone) {
  char buf[] = "x{bf}y\r\nz\r";
  std::string copy = buf;
  unsigned char cr;
  qstream_reset_eol(&cr);
  qstream_write_lines(&cr, s, buf, strlen(buf));
  qstream_write_text_lines(&cr, s, buf, strlen(buf));
  EXPECT_EQ(copy, buf);
  // The first call obeys {bf} and the second shows it as text. The lone carriage return at the end
  // of buf finishes "z" at once, without waiting for a line feed.
  EXPECT_EQ(sink.lines(), (std::vector<std::string>{"xy", "z", "x{bf}y", "z"}));
}

TEST_F(StreamWrites, LiteralTextShowsBracesInQtagLinesAndPassesAsIsMode) {
  attach_qtag_log();
  write_text("a{b}c\n");
  EXPECT_EQ(sink.lines().back(), "a{b}c");
  // In Qtag lines a literal brace is logged as a directive that stands for it, {c -(} or {c )-},
  // while as-is lines below are logged with the bare braces.
  EXPECT_EQ(qtag_logged(), "a{c -(}b{c )-}c\r\n");
  qstream_set_mode(s, QM_ASIS);
  ftruncate(qtag_log.fd(), 0);
  write_text("a{b}c\n");
  EXPECT_EQ(sink.lines().back(), "a{b}c");
  EXPECT_EQ(qtag_logged(), "a{b}c\r\n");
}

TEST_F(StreamWrites, StyleDirectiveWrittenOnlyWhenTheClassChanges) {
  attach_qtag_log();
  qstream_set_class(s, 2);
  write("a");
  qstream_set_class(s, 1);
  qstream_set_class(s, 3);  // not a style class
  write("b\n");
  // A new stream is already in class 2, so setting it logs nothing; the change to 1 logs {res},
  // and 3 is ignored and leaves class 1 in force.
  EXPECT_EQ(qtag_logged(), "a{res}b\r\n");
}

TEST_F(StreamWrites, EnsureQtagLeavesAsIsMode) {
  qstream_set_mode(s, QM_ASIS);
  qstream_ensure_qtag(s);
  EXPECT_EQ(s->mode, QM_QTAG);
  // The serial is taken after the real switch, so an equal value later shows that the second call
  // did not count as a mode change.
  uint32_t serial = s->mode_serial;
  qstream_ensure_qtag(s);  // already in Qtag lines: nothing
  EXPECT_EQ(s->mode_serial, serial);
}

using LogSets = StreamTest;

TEST_F(LogSets, AtMostFiveFilesAndNoDuplicates) {
  TempLog logs[5];
  // These calls return true on failure. The argument after the descriptor is 1 to attach and 2 to
  // detach.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(qstream_text_log(s, logs[i].fd(), 1));
  EXPECT_TRUE(qstream_text_log(s, logs[4].fd(), 1));  // the fixture's log is the fifth
  EXPECT_EQ(s->text_logs.count, 5);
  EXPECT_FALSE(qstream_text_log(s, logs[0].fd(), 1));  // attached twice: one entry
  EXPECT_EQ(s->text_logs.count, 5);
  EXPECT_FALSE(qstream_text_log(s, logs[1].fd(), 2));
  EXPECT_TRUE(qstream_text_log(s, logs[1].fd(), 2));  // not attached any more
  EXPECT_EQ(s->text_logs.count, 4);
  // The fixture's log has slot 0 and logs[0] to logs[3] have slots 1 to 4. Detaching logs[1]
  // empties slot 2, and logs[2] moves into it.
  EXPECT_EQ(s->text_logs.fd[2], logs[2].fd());        // later entries move down
}

TEST_F(LogSets, AShortWriteDisablesOnlyThatFileAndIsNoted) {
  // Opening /dev/full succeeds, but each write to it fails for lack of space.
  int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  ASSERT_FALSE(qstream_text_log(s, full, 1));
  // This flag is global rather than part of the stream, so it is cleared before the test and again
  // at its end, lest it leak into other tests.
  qstream_log_lost = false;
  std::string expected;
  for (int i = 0; i < 200; ++i) {
    std::string line = "line " + std::to_string(i);
    write(line + "\n");
    expected += line + "\r\n";
  }
  // Reading the log flushes the stream, so the failing file has been tried by the time its state
  // is checked. The fixture's log must still hold all 200 lines.
  EXPECT_EQ(text_logged(), expected);
  EXPECT_EQ(s->text_logs.ok[0], 1);
  EXPECT_EQ(s->text_logs.ok[1], 0);
  EXPECT_TRUE(qstream_log_lost);
  EXPECT_TRUE(qstream_log_disabled(s, full));
  EXPECT_FALSE(qstream_log_disabled(s, text_log.fd()));
  bool lost = false;
  // The detach itself succeeds and returns false; the loss is told only through the last argument.
  EXPECT_FALSE(qstream_text_log(s, full, 2, &lost));
  EXPECT_TRUE(lost);
  EXPECT_FALSE(qstream_log_disabled(s, full));  // no longer attached
  close(full);
  qstream_log_lost = false;
}

// The last lines a file is sent count: those of the buffer on detach, and a
// Qtag log's state lines on attach, which disable it at once.
TEST_F(LogSets, ALossInTheLastOrTheFirstLinesIsTold) {
  int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  // Starting from true shows that the call sets the value itself when nothing was lost.
  bool lost = true;
  ASSERT_FALSE(qstream_text_log(s, full, 1, &lost));
  EXPECT_FALSE(lost);  // a text log gets nothing on attach
  write("buffered\n");
  // The line is still in the buffer here, so the detach has to write it out before it can tell
  // whether it was lost.
  ASSERT_FALSE(qstream_text_log(s, full, 2, &lost));
  EXPECT_TRUE(lost);
  ASSERT_FALSE(qstream_qtag_log(s, full, 1, &lost));
  EXPECT_TRUE(lost);
  EXPECT_TRUE(qstream_log_disabled(s, full));
  ASSERT_FALSE(qstream_qtag_log(s, full, 2, &lost));
  EXPECT_TRUE(lost);
  // A file that takes its lines is not lost.
  TempLog fine;
  ASSERT_FALSE(qstream_qtag_log(s, fine.fd(), 1, &lost));
  EXPECT_FALSE(lost);
  write("kept\n");
  ASSERT_FALSE(qstream_qtag_log(s, fine.fd(), 2, &lost));
  EXPECT_FALSE(lost);
  close(full);
  qstream_log_lost = false;
}

TEST_F(LogSets, QtagLogStartsWithTheStateOfTheStream) {
  qstream_set_mode(s, QM_PARA);
  s->par_indent1 = 4;
  s->par_indent2 = 8;
  // The directive gives the width relative to the line size: linesize + 10 is logged as the 10 in
  // {p 4 8 10}.
  s->par_width = s->linesize + 10;
  ASSERT_FALSE(qstream_qtag_log(s, qtag_log.fd(), 1));
  EXPECT_EQ(qtag_log.bytes(), "{qtag}\r\n{txt}{sf}{ul off}{p 4 8 10}\r\n");
}

TEST_F(LogSets, QtagLogStateFollowsStyleAndMode) {
  write("{res}{bf}{ul on}");
  ASSERT_FALSE(qstream_qtag_log(s, qtag_log.fd(), 1));
  // Unlike in paragraph mode, no line end follows the state, so the next text logged would
  // continue this line.
  EXPECT_EQ(qtag_log.bytes(), "{qtag}\r\n{res}{bf}{ul on}");
  ftruncate(qtag_log.fd(), 0);
  write("x\n");
  qstream_set_mode(s, QM_ASIS);
  ASSERT_FALSE(qstream_qtag_log(s, qtag_log.fd(), 2));  // a detached file gets it too
  // The buffered x line goes out before the state, which is the one at the time of the detach and
  // so ends in {asis}.
  EXPECT_EQ(qtag_log.bytes(), "x\r\n{qtag}\r\n{res}{bf}{ul on}{asis}\r\n");
}

TEST(StreamClose, SinkGetsShowThenClose) {
  RecordingSink sink;
  qstream *s = qstream_new();
  qstream_set_sink(s, RecordingSink::fn, &sink);
  qstream_write(s, "unfinished", 10);
  qstream_close(s);
  // Code 3 shows the unfinished text and 4 closes. No finished line, code 1, is made of text that
  // lacks a line end.
  EXPECT_EQ(sink.codes(), (std::vector<int>{3, 4}));
}

TEST(StreamClose, DetachedSinkStillGetsNotices) {
  RecordingSink sink;
  qstream *s = qstream_new();
  qstream_set_sink(s, RecordingSink::fn, &sink);
  qstream_detach_sink(s);
  qstream_write(s, "x\n", 2);
  EXPECT_EQ(qstream_notify(s, QSINK_FOLLOW), 0);
  qstream_attach_sink(s);
  qstream_write(s, "y\n", 2);
  qstream_close(s);
  // The x line leaves no call, while the notice, code 11, arrives although the sink is detached.
  // After attaching again, y comes as code 1, and closing adds 3 and 4.
  EXPECT_EQ(sink.codes(), (std::vector<int>{3, 11, 1, 3, 4}));
}
