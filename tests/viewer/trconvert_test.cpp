// The plain-text page sink and the window converter: command numbers in
// the margin, box characters as "-", "|" and "+", the header line only
// when asked for, and a Break before a window line leaving no output.
#include "viewer/trconvert.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/output/pane.h"
#include "engine/output/pswriter.h"
#include "engine/output/ringbuf.h"
#include "engine/session/filelayer.h"
#include "output/stream_fixture.h"
#include "session/session_dir.h"
#include "viewer/pglayout.h"
#include "viewer/printprefs.h"
#include "viewer/printsettings.h"
#include "w/console.h"

using TextConverter = SessionDir;

namespace {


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

// The custom colours in the settings store: a short list sets only its
// leading entries, and saving writes eight numbers without blanks or a
// trailing comma.
TEST_F(TextConverter, CustomColoursLoadShortListsAndSaveEightNumbers) {
  PsJob rec;
  tr_ps_default_schemes(&rec);
  ASSERT_FALSE(reg_write_setting("trtest", "cust1_red", "5,6"));
  ASSERT_FALSE(reg_write_setting("trtest", "cust2_bold", "0,0,0,0,0,0,0,3"));
  tr_colours_load(rec.schemes, "trtest");
  EXPECT_EQ(rec.schemes[2][0].red, 5);
  EXPECT_EQ(rec.schemes[2][1].red, 6);
  for (int c = 2; c < PANE_CLASSES; ++c) EXPECT_EQ(rec.schemes[2][c].red, 0) << c;
  EXPECT_EQ(rec.schemes[2][0].green, 255);
  EXPECT_EQ(rec.schemes[3][1].bold, 0);  // color's bold results turned off
  EXPECT_EQ(rec.schemes[3][7].bold, 1);

  PsJob fresh;
  tr_ps_default_schemes(&fresh);
  ASSERT_FALSE(tr_colours_save(fresh.schemes, "trsaved"));
  EXPECT_EQ(stored("trsaved", "cust1_red"), "255,0,0,0,0,0,0,0");
  EXPECT_EQ(stored("trsaved", "cust2_red"), "255,0,0,0,255,0,0,0");
  EXPECT_EQ(stored("trsaved", "cust2_blue"), "255,0,0,255,0,0,255,0");
  EXPECT_EQ(stored("trsaved", "cust1_bold"), "0,1,0,0,1,0,0,1");
  EXPECT_EQ(stored("trsaved", "cust1_ul"), "0,0,0,0,0,0,1,0");
  // custom1 starts as monochrome, custom2 as color.
  EXPECT_EQ(memcmp(fresh.schemes[2], fresh.schemes[0], sizeof fresh.schemes[0]), 0);
  EXPECT_EQ(memcmp(fresh.schemes[3], fresh.schemes[1], sizeof fresh.schemes[1]), 0);
}

// A write that fails (a full disk) makes the translation fail with 693:
// no file message, and the output is not put in place.
TEST_F(TextConverter, AFailedWriteGives693AndNoFileMessage) {
  write_file("src.qtag", "{txt}one\n{txt}two\n");
  for (int code : {1, 2, 3}) {
    OutputRecorder rec;
    std::string src = "src.qtag";
    const int in = file_open(src.data(), FO_READ);
    ASSERT_GE(in, 0);
    const int out = open("/dev/full", O_WRONLY);
    ASSERT_GE(out, 0);
    int rc;
    if (code == 3) {
      PsJob copy = *tr_ps_settings(3);
      rc = tr_file_to_ps(code, in, out, &copy, "src.qtag", "out.ps");
    } else {
      TextTrSettings copy = *tr_text_settings(code);
      rc = tr_file_to_text(code, in, out, &copy, "src.qtag", "out.txt");
    }
    (void)file_close(in);
    EXPECT_EQ(rc, 693) << code;
    EXPECT_EQ(rec.all().find("(file "), std::string::npos) << rec.all();
    file_write_reset();
  }
}

// A Break after the first piece of the input ends a file translation with
// 1 and leaves no output (for a print, no print file).
TEST_F(TextConverter, ABreakDuringAFileTranslationLeavesNoOutput) {
  std::string many;
  for (int i = 0; i < 300; ++i) many += "{txt}line " + std::to_string(i) + "\n";
  write_file("src.qtag", many);
  for (int code : {1, 3, 5, 7}) {
    OutputRecorder rec;
    std::string src = "src.qtag", dst = code == 1 ? "out.txt" : code == 7 ? "out.prn" : "out.ps";
    const int in = file_open(src.data(), FO_READ);
    const int out = file_open(dst.data(), FO_WRITE);
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    break_pending = 1;
    int rc;
    if (code == 1) {
      TextTrSettings copy = settings(6, true, true);
      rc = tr_file_to_text(code, in, out, &copy, "src.qtag", dst.c_str());
    } else if (code == 7) {
      PrintSettings copy = *tr_prn_settings(code);
      rc = tr_file_to_prn(code, in, out, &copy, "src.qtag", dst.c_str());
    } else {
      PsJob copy = *tr_ps_settings(code);
      copy.font_size = 10;
      rc = tr_file_to_ps(code, in, out, &copy, "src.qtag", dst.c_str());
    }
    break_pending = 0;
    (void)file_close(in);
    EXPECT_EQ(rc, 1) << code;
    EXPECT_NE(access(dst.c_str(), F_OK), 0) << code;
    EXPECT_EQ(rec.all(), "") << code;
  }
}

// Letter paper, margins of an inch and a font of 12 points: 65 characters
// and 54 lines a page.
TEST(PsGeometry, LetterWithInchMarginsAt12Points) {
  PsJob job;
  job.page_width = 8.5;
  job.page_height = 11;
  job.font_size = 12;
  job.margin_left = job.margin_right = job.margin_top = job.margin_bottom = 72;
  ps_job_measure(&job);
  EXPECT_EQ(job.columns, 65);
  EXPECT_EQ(job.lines, 54);
}

// A print file is drawn with the printer font saved for the print's section
// (chosen in Printer Preferences), and with the fixed face when none is.
TEST_F(TextConverter, APrintFileUsesThePrinterFontOfItsSection) {
  write_file("src.txt", "one line\n");
  const struct {
    const char *saved;  // null: no font record
    const char *embedded;
  } cases[] = {{nullptr, "LiberationMono"}, {"Liberation Serif", "LiberationSerif"}};
  int n = 0;
  for (const auto &c : cases) {
    const std::string section = "prnfont" + std::to_string(n++);
    FontDesc f;
    print_font_default(&f);
    EXPECT_FALSE(print_font_read(section.c_str(), &f));
    EXPECT_STREQ(f.face, "Liberation Mono");
    EXPECT_EQ(f.height, -11);
    if (c.saved) {
      std::snprintf(f.face, sizeof f.face, "%s", c.saved);
      f.height = -14;
      print_font_write(section.c_str(), f);
      FontDesc back;
      EXPECT_TRUE(print_font_read(section.c_str(), &back));
      EXPECT_STREQ(back.face, c.saved);
      EXPECT_EQ(back.height, -14);
    }
    OutputRecorder rec;
    std::string src = "src.txt", dst = "out" + std::to_string(n) + ".prn";
    const int in = file_open(src.data(), FO_READ);
    const int out = file_open(dst.data(), FO_WRITE);
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    PrintSettings copy = *tr_prn_settings(9);
    std::snprintf(copy.section, sizeof copy.section, "%s", section.c_str());
    EXPECT_EQ(tr_file_to_prn(9, in, out, &copy, "src.txt", dst.c_str()), 0);
    (void)file_close(in);
    const std::string pdf = read_file(dst.c_str());
    EXPECT_NE(pdf.find("+" + std::string(c.embedded)), std::string::npos) << section;
  }
}
