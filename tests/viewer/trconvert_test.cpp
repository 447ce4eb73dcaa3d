// The plain-text page sink and the window converter: command numbers in
// the margin, box characters as "-", "|" and "+", the header line only
// when asked for, and a Break before a window line leaving no output.
#include "viewer/trconvert.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "engine/output/pane.h"
#include "engine/output/ringbuf.h"
#include "engine/session/filelayer.h"
#include "output/stream_fixture.h"
#include "session/session_dir.h"
#include "viewer/pglayout.h"
#include "w/console.h"

using TextConverter = SessionDir;

namespace {

std::vector<std::vector<unsigned char>> lay_out(const std::string &qtag) {
  RecordingSink sink;
  qstream *s = qstream_new();
  qstream_set_sink(s, RecordingSink::fn, &sink);
  qstream_write(s, qtag.data(), qtag.size());
  qstream_close(s);
  std::vector<std::vector<unsigned char>> v;
  for (const SinkCall &c : sink.finished()) v.push_back(c.record);
  return v;
}

TextTrSettings settings(int lmargin, bool cmdnumber, bool header) {
  TextTrSettings rec{};
  rec.lmargin = lmargin;
  rec.linesize = 79;
  rec.pagelines = 60;
  rec.cmdnumber = cmdnumber;
  rec.header = header;
  return rec;
}

}  // namespace

TEST(TextPageSink, NumbersMarginsAndBoxes) {
  const auto number = lay_out("{txt}12\n");
  const auto command = lay_out("{txt}. display 1\n");
  const auto box = lay_out("{c TLC}{hline 2}{c TT}{c TRC}\n{c |}a{c BLC}{c BRC}{c BT}\n");
  const struct {
    int lmargin;
    bool cmdnumber;
    std::string expected;
  } cases[] = {
      {2, true, "12 . display 1\r\n"},
      {3, true, " 12 . display 1\r\n"},
      {6, true, "    12 . display 1\r\n"},
      {6, false, "      . display 1\r\n"},
      {0, true, "12 . display 1\r\n"},
  };
  for (const auto &c : cases) {
    TempLog out;
    TextTrSettings rec = settings(c.lmargin, c.cmdnumber, false);
    rec.fd = out.fd();
    file_write_reset();
    EXPECT_EQ(text_page_sink(&rec, nullptr, PGL_OPEN), 0);
    EXPECT_EQ(text_page_sink(&rec, number[0].data(), PGL_CMDNUMBER), 0);
    EXPECT_EQ(text_page_sink(&rec, command[0].data(), PGL_LINE), 0);
    EXPECT_EQ(out.bytes(), c.expected) << c.lmargin;
  }
  TempLog out;
  TextTrSettings rec = settings(1, true, false);
  rec.fd = out.fd();
  for (const auto &l : box) (void)text_page_sink(&rec, l.data(), PGL_LINE);
  EXPECT_EQ(out.bytes(), " +---+\r\n |a++-\r\n");
}

TEST(TextPageSink, TheHeaderLineIsWrittenOnlyWhenAskedFor) {
  const auto header = lay_out("{txt}Page 1\n");
  for (bool on : {false, true}) {
    TempLog out;
    TextTrSettings rec = settings(2, true, on);
    rec.fd = out.fd();
    (void)text_page_sink(&rec, header[0].data(), PGL_PAGE_START);
    for (int r : {PGL_DOC_START, PGL_PAGE_END, PGL_DOC_END, PGL_CLOSE}) (void)text_page_sink(&rec, nullptr, r);
    EXPECT_EQ(out.bytes(), on ? "  Page 1\r\n" : "") << on;
  }
}

namespace {

// A pane whose line store holds the lines of the Qtag text.
struct RingPane {
  OutputPane pane{};
  RingPane(const std::string &qtag) {
    pane.ring = ringbuf_new(20000, nullptr);
    for (const auto &l : lay_out(qtag)) (void)ringbuf_add(pane.ring, l.data(), (int32_t)l.size());
  }
  ~RingPane() { ringbuf_free(pane.ring); }
};

}  // namespace

TEST_F(TextConverter, AWindowIsWrittenFromTheOldestLineToTheNewest) {
  RingPane p("{txt}first\n{res}second\n{txt}third\n");
  OutputRecorder rec;
  std::string name = "w.txt";
  const int out = file_open(name.data(), FO_WRITE);
  ASSERT_GE(out, 0);
  TextTrSettings copy = settings(0, false, false);
  EXPECT_EQ(tr_window_to_text(&p.pane, out, &copy, "w.txt"), 0);
  EXPECT_EQ(read_file("w.txt"), "first\r\nsecond\r\nthird\r\n");
  EXPECT_EQ(rec.all(), "(file w.txt written in .txt format)\n");
}

TEST_F(TextConverter, ABreakBeforeAWindowLineLeavesNoOutput) {
  RingPane p("{txt}first\n{txt}second\n");
  OutputRecorder rec;
  std::string name = "w.txt";
  const int out = file_open(name.data(), FO_WRITE);
  ASSERT_GE(out, 0);
  TextTrSettings copy = settings(6, true, true);
  break_pending = 1;
  const int rc = tr_window_to_text(&p.pane, out, &copy, "w.txt");
  break_pending = 0;
  EXPECT_EQ(rc, 1);
  EXPECT_NE(access("w.txt", F_OK), 0);
  EXPECT_EQ(rec.all(), "");
}
