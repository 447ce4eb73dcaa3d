// Line pipeline: the loop-line scan, the rc report, the elapsed-time
// rounding and the line hash.
#include "engine/interp/pipeline.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/interp/frontend.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/settings.h"
#include "support/recorder.h"

namespace {

// The tests call single pipeline functions directly and compare the results with fixed values. The
// rc report is driven through the globals cmd_last_rc and rmsg, and its text is read back from an
// OutputRecorder, which is cleared between cases so that each check sees one report.
TEST(Pipeline, PrefixScanFindsLoopsAndKeepsThePosition) {
  const struct {
    const char *line;
    bool loop;
  } cases[] = {
      {"quietly foreach x in a b {", true},
      {"capture noisily while 1 {", true},
      {"cap n q forv i = 1/3 {", true},
      {"while 1 {", true},
      {"display 1", false},
      {"ca foreach x in a {", false},  // "ca" is no capture
      {"foreac x in a {", false},
      {"", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    tok_set(c.line);
    const char *rest = tok_rest();
    EXPECT_EQ(prefix_scan_loop(), c.loop);
    // The pointers are compared, not the texts: the scan must leave the tokenizer at the very
    // place where it stood.
    EXPECT_EQ(tok_rest(), rest);
    tok_set(c.line);
  }
}

TEST(Pipeline, ElapsedRoundsToHundredthsWithCarry) {
  const struct {
    int64_t ms;
    int secs, hund;
  } cases[] = {{1995, 2, 0}, {1994, 1, 99}, {0, 0, 0}, {4, 0, 0}, {5, 0, 1}, {999, 1, 0},
               {123456, 123, 46}};
  for (const auto &c : cases) {
    time_rec a{}, b{};
    a.ticks = 1000;
    b.ticks = 1000 + c.ms;
    int s = -1, h = -1;
    time_elapsed(&a, &b, &s, &h);
    EXPECT_EQ(s, c.secs) << c.ms;
    EXPECT_EQ(h, c.hund) << c.ms;
  }
}

TEST(Pipeline, HashOfTexts) {
  // The value is 97 * 31 + 98, from the codes of the two letters.
  EXPECT_EQ(txt_hash("ab"), 3105u);
  EXPECT_EQ(txt_hash(""), 0u);
  // Wraps in 32 bits and stays below the modulus.
  const std::string long_text(5000, '\xff');
  EXPECT_LT(txt_hash(long_text.c_str()), 1997333137u);
  EXPECT_NE(txt_hash("ab c"), txt_hash("abc "));
}

TEST(Pipeline, ReportShowsTheRcLinkAndBreak) {
  OutputRecorder rec;
  time_rec start{};
  start.ticks = -1;
  cmd_last_rc = 111;
  cmd_report_rc(&start);
  EXPECT_EQ(rec.all(), "{search r(111):r(111);}\n");
  rec.clear();
  cmd_last_rc = 1;
  cmd_report_rc(&start);
  EXPECT_NE(rec.all().find("{hline 2}Break{hline 2}\n{search r(1):r(1);}"), std::string::npos);
  rec.clear();
  cmd_last_rc = 0;
  cmd_report_rc(&start);
  EXPECT_EQ(rec.all(), "");
  // With rmsg on, even a line that ended with rc 0 gets a report; it is put back to 0 before the
  // check so that it stays off even if the check fails.
  rmsg = 1;
  cmd_report_rc(&start);
  rmsg = 0;
  EXPECT_EQ(rec.all().substr(0, 9), "r; t=0.00");
}

}  // namespace
