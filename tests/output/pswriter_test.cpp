// The PostScript writer driven as the page layout drives it: the document
// structure and its page count, the escapes of text runs, underlines and
// box characters, the pages it makes itself when the layout does not
// paginate, and documents that a PostScript interpreter reads without error.
#include "engine/output/pswriter.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/session/filelayer.h"
#include "output/stream_fixture.h"

namespace {

// A PostScript job writing to a temporary file, whose bytes the tests read back and search. Data
// goes from lay_out, which turns directives into line bytes, through send to ps_text_writer
// together with a code that says what the line is. The order of codes matters: document start,
// then for each page a start, its lines and an end, then document end. Three tests also pass the
// result to a PostScript interpreter when there is one.
struct PsDocument {
  TempLog file;
  PsJob job;
  PsDocument() {
    job.fd = file.fd();
    job.font_size = 10;
    job.margin_left = job.margin_right = job.margin_top = job.margin_bottom = 36;
    // The first value runs from 0 to 210, so no two classes share a colour.
    for (int c = 0; c < 8; ++c) job.scheme[c] = {c * 30, 255, 0, 0, 0};
    // Measuring comes last, when font size and margins are filled in. Tests of unpaginated output
    // set job.lines to 0 after it.
    ps_job_measure(&job);
  }
  void send(const std::vector<unsigned char> *line, int code) {
    // Codes that carry no text, such as the document start, are sent with a null line.
    ps_text_writer(&job, line ? line->data() : nullptr, code);
  }
  // pages of n lines each, with a header line before each page.
  void paged(int pages, int n, const std::vector<std::vector<unsigned char>> &lines,
             const std::vector<unsigned char> &header) {
    send(nullptr, PS_DOC_START);
    for (int p = 0; p < pages; ++p) {
      send(&header, PS_PAGE_START);
      // The lines are used in turn, so a page may be longer than the list: two lines on a page of
      // five give 0, 1, 0, 1, 0.
      for (int i = 0; i < n; ++i) send(&lines[(size_t)i % lines.size()], PS_LINE);
      send(nullptr, PS_PAGE_END);
    }
    send(nullptr, PS_DOC_END);
  }
  std::string text() const { return file.bytes(); }
  // 0 when the interpreter read the document without error, -1 when there
  // is no interpreter.
  int interpret() const {
    if (std::system("command -v gs >/dev/null 2>&1") != 0) return -1;
    char path[] = "/tmp/nuvra_ps_XXXXXX";
    int fd = mkstemp(path);
    const std::string t = text();
    // 99 marks a failure to make or fill the temporary file, apart from the -1 of a missing
    // interpreter.
    if (fd < 0 || write(fd, t.data(), t.size()) != (ssize_t)t.size()) return 99;
    close(fd);
    // The nullpage device draws nothing, so only the reading of the program is tested. -dBATCH and
    // the empty standard input keep gs from waiting for commands.
    const std::string cmd = std::string("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=nullpage ") + path +
                            " >/dev/null 2>&1 </dev/null";
    const int rc = std::system(cmd.c_str());
    unlink(path);
    return rc;
  }
};

size_t count(const std::string &text, const std::string &what) {
  size_t n = 0;
  // The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
  // twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(PsWriter, ThreePagesAreNumberedAndCountedInTheTrailer) {
  PsDocument doc;
  const auto lines = lay_out("{txt}some text\n{res}a result\n");
  const auto header = lay_out("{txt}the header\n");
  // The failure flag is sticky, so it is cleared first; the check further down then speaks for
  // this document alone.
  file_write_reset();
  doc.paged(3, 5, lines, header[0]);
  const std::string t = doc.text();
  // rfind from position 0 can match only at the very start, so this tests a prefix. "(atend)"
  // defers the page count to the trailer, because it is not known yet.
  EXPECT_EQ(t.rfind("%!PS-Adobe-2.0\r\n%% This is a Nuvra generated postscript file\r\n%%Pages: (atend)\r\n", 0), 0u);
  for (const char *page : {"%%Page: Page 1\r\n", "%%Page: Page 2\r\n", "%%Page: Page 3\r\n"})
    EXPECT_EQ(count(t, page), 1u) << page;
  EXPECT_EQ(count(t, "%%Page: Page 4"), 0u);
  EXPECT_EQ(count(t, "stroke showpage\r\n"), 3u);
  EXPECT_NE(t.find("%%Trailer\r\n%%Pages: 3\r\n%%EOF\r\n"), std::string::npos);
  // "%%EOF" and its line end are 7 bytes, so nothing may follow them.
  EXPECT_EQ(t.size() - t.rfind("%%EOF\r\n"), 7u);
  EXPECT_NE(t.find("standard reg (some text) show  nextline\r\n"), std::string::npos);
  EXPECT_NE(t.find("results reg (a result) show  nextline\r\n"), std::string::npos);
  EXPECT_NE(t.find("/dash {\n\tcp\n\t/y0 exch def\n\t/x0 exch def\n\t/fsize 10 def\n\t/fwidth 0.600000 def\n\r\n"),
            std::string::npos);
  EXPECT_NE(t.find("/reg {/Courier-Latin1 findfont 10 scalefont setfont } def\r\n"), std::string::npos);
  EXPECT_FALSE(file_write_failed());
  const int gs = doc.interpret();
  // The skip comes after the text checks, so those have run even without an interpreter.
  if (gs < 0) GTEST_SKIP() << "no PostScript interpreter here";
  EXPECT_EQ(gs, 0);
}

TEST(PsWriter, TextRunsEscapeParenthesesBackslashesAndHighBytes) {
  PsDocument doc;
  doc.job.lines = 0;
  const auto lines = lay_out("{txt}a(b)c\\ \xe9\n");
  doc.send(nullptr, PS_DOC_START);
  doc.send(&lines[0], PS_LINE);
  doc.send(nullptr, PS_DOC_END);
  const std::string t = doc.text();
  // Parentheses and the backslash get a backslash, and the byte 0xe9 becomes octal: 3 * 64 + 5 * 8
  // + 1 = 233.
  EXPECT_NE(t.find("(a\\(b\\)c\\\\ \\351) show "), std::string::npos);
}

TEST(PsWriter, UnderlinesBoxesAndCommandNumbers) {
  PsDocument doc;
  doc.job.cmdnumber = 1;
  const auto lines = lay_out("{ul on}abc{ul off}\n{hline 40}\n{c TLC}{c |}{c BRC}\n");
  const auto number = lay_out("12\n");
  doc.send(nullptr, PS_DOC_START);
  doc.send(&number[0], PS_PAGE_START);
  // The command number is sent after the page start and before the lines it stands beside.
  doc.send(&number[0], PS_CMDNUMBER);
  for (const auto &l : lines) doc.send(&l, PS_LINE);
  doc.send(nullptr, PS_PAGE_END);
  doc.send(nullptr, PS_DOC_END);
  const std::string t = doc.text();
  // The text is shown first; then come one bs for each of its three characters to go back, and one
  // uldash each to draw under them.
  EXPECT_NE(t.find("(abc) show bs bs bs clear cp stroke moveto cp newpath moveto clear cp 10 .05 mul "
                   "setlinewidth moveto uldash uldash uldash clear cp stroke moveto clear cp newpath "
                   "moveto cp 0.500000 setlinewidth stroke moveto  nextline"),
            std::string::npos);
  std::string rule;
  for (int i = 0; i < 40; ++i) rule += "dash ";
  // Each dash brings its own blank and "nextline" has one before it, hence two blanks at the end
  // of the rule.
  EXPECT_NE(t.find("\r\n" + rule + " nextline\r\n"), std::string::npos);
  EXPECT_NE(t.find("tlc bar brc  nextline"), std::string::npos);
  // The first 12 is subtracted from the x position, moving left; the one in parentheses is the
  // text.
  EXPECT_NE(t.find("cp cp exch 12 sub exch moveto standard reg (12) show moveto\r\n"), std::string::npos);
}

TEST(PsWriter, AHeaderWithABackslashAndTheMarkBlockAreReadable) {
  PsDocument doc;
  doc.job.header = 1;
  doc.job.logo = 1;
  snprintf(doc.job.user_text, sizeof doc.job.user_text, "A (user)");
  const auto header = lay_out("{txt}C:\\data\\results.log   page 1\n");
  const auto lines = lay_out("{txt}text {err}error {com}input {it}italic {bf}bold\n");
  doc.paged(2, 20, lines, header[0]);
  const std::string t = doc.text();
  EXPECT_NE(t.find("reg (C:\\\\data\\\\results.log   page 1) show\r\n"), std::string::npos);
  // The mark block appears once, although the document has two pages.
  EXPECT_EQ(count(t, "nuvramark nextline nextline\r\n"), 1u);
  const int gs = doc.interpret();
  if (gs < 0) GTEST_SKIP() << "no PostScript interpreter here";
  EXPECT_EQ(gs, 0);
}

// Without the layout's pages the writer opens pages of 60 lines itself,
// each ended and counted, so that the document is complete PostScript.
TEST(PsWriter, UnpaginatedTextGetsPagesOfSixtyLines) {
  PsDocument doc;
  // Zero lines per page means that no layout paginates, and no page codes are sent below.
  doc.job.lines = 0;
  const auto lines = lay_out("{txt}line of an unpaginated document\n");
  doc.send(nullptr, PS_DOC_START);
  for (int i = 0; i < 70; ++i) doc.send(&lines[0], PS_LINE);
  doc.send(nullptr, PS_DOC_END);
  const std::string t = doc.text();
  EXPECT_EQ(count(t, "newpage"), 0u);
  EXPECT_EQ(count(t, "%%Page: Page 1\r\n"), 1u);
  // 70 lines fill one page of 60 and leave 10 for a second, which the document end must close and
  // count.
  EXPECT_EQ(count(t, "%%Page: Page 2\r\n"), 1u);
  EXPECT_EQ(count(t, "stroke showpage\r\n"), 2u);
  EXPECT_NE(t.find("%%Pages: 2\r\n"), std::string::npos);
  const int gs = doc.interpret();
  if (gs < 0) GTEST_SKIP() << "no PostScript interpreter here";
  EXPECT_EQ(gs, 0);
}

// The writer leaves its failed writes to the caller's sticky check.
TEST(PsWriter, AFailedWriteIsLeftInTheStickyFlag) {
  PsJob job;
  // Every write to /dev/full fails with a full-disk error, though opening it succeeds.
  job.fd = open("/dev/full", O_WRONLY);
  ASSERT_GE(job.fd, 0);
  file_write_reset();
  // The return value is 0 even though the write failed, so a caller has to ask file_write_failed.
  EXPECT_EQ(ps_text_writer(&job, nullptr, PS_DOC_START), 0);
  EXPECT_TRUE(file_write_failed());
  // The flag is cleared again so that the failure does not reach later tests.
  file_write_reset();
  close(job.fd);
}
