// error, assert, discard and the pieces of trace output that no do-file
// shows exactly: highlighted patterns, timing lines, and output redirected
// into a pane.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/expr/compile.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/paneredirect.h"
#include "engine/interp/trace.h"
#include "engine/output/pane.h"
#include "tests/interp/programs_fixture.h"

namespace {

class ErrCmds : public ProgramsTest {};

TEST_F(ErrCmds, ErrorPrintsTheMessageOfItsCode) {
  struct Case {
    const char *line;
    int rc;
    const char *message;
  };
  // Codes outside the accepted range, such as 999999 and -1, end as 100000. An empty message asks
  // nothing of the output, except for code 0, where the check in the loop demands silence.
  const Case cases[] = {
      {"error 0", 0, ""},
      {"error 111", 111, "invalid syntax"},
      {"error 950", 950, "insufficient memory"},
      {"error 999999", 100000, ""},
      {"error -1", 100000, ""},
      {"error 198", 198, "invalid syntax"},
  };
  for (const Case &c : cases) {
    OutputRecorder rec;
    EXPECT_EQ(exec(c.line), c.rc) << c.line;
    EXPECT_PRED2(contains, rec.literal(), c.message) << c.line;
    if (c.rc == 0) {
      EXPECT_EQ(rec.literal(), "") << c.line;
    }
  }
  // A missing value and 1e300 do not fit an int, so error_exit has to settle the range before it
  // converts; both give 100000.
  EXPECT_EQ(error_exit(sys_missing), 100000);
  EXPECT_EQ(error_exit(1e300), 100000);
}

TEST_F(ErrCmds, VersionNumbersAndErrors) {
  // The version is held as a whole number of hundredths: 8.1 becomes 810 and 8.12 becomes 812. A
  // third decimal, as in 8.123, is refused.
  EXPECT_EQ(exec("version 8.1"), 0);
  EXPECT_EQ(version, 810);
  EXPECT_EQ(exec("version 8.12"), 0);
  EXPECT_EQ(version, 812);
  EXPECT_EQ(exec("version 8.123"), 198);
  EXPECT_EQ(exec("version 123"), 198);
  OutputRecorder rec;
  // 10.12 is well formed but refused with code 9 instead of 198, and the version set before stays
  // in force.
  EXPECT_EQ(exec("version 10.12"), 9);
  EXPECT_PRED2(contains, rec.all(), "A free update");
  EXPECT_EQ(version, 812);
  // The prefix form sets version 7 for the one command after the colon.
  EXPECT_EQ(exec("version 7: nosuchcommand_xyz"), 199);
  EXPECT_EQ(version, 812);  // restored after a failing command
}

class Assert : public ProgramsDataTest {
 protected:
  void SetUp() override {
    // The base fixture has to be set up first, since the column and observations are added to its
    // dataset.
    ProgramsDataTest::SetUp();
    ASSERT_EQ(data_addcolumn(TYPE_DOUBLE), 0);
    snprintf(var_table.names[0], VAR_NAME_SIZE, "x");
    ASSERT_EQ(data_growobs(10), 0);
    dataset.N = 10;
    // Observations count from 1, and x becomes -1, 2, 3, 4, -5, 6 to 10. Two values are thus
    // negative, which gives the two contradictions of "x > 0".
    for (int i = 1; i <= 10; i++) data_putnum(1, i, (i == 1 || i == 5) ? -i : i);
    expr_visible_nvar = -1;
  }
};

TEST_F(Assert, CountsContradictionsOverTheData) {
  struct Case {
    const char *line;
    int rc;
    const char *output;
  };
  // The count line appears when more than one observation is tested, so "in 1" leaves it out. A
  // constant 0 is still counted against the ten observations. rc0 changes the return code but not
  // the text, and "x != 5" holds because the fifth value is -5.
  const Case cases[] = {
      {"assert x > 0", 9, "2 contradictions in 10 observations\nassertion is false\n"},
      {"assert x > 0, rc0", 0, "2 contradictions in 10 observations\nassertion is false\n"},
      {"assert x > 0 in 1", 9, "assertion is false\n"},
      {"assert x > 0 in 2/4", 0, ""},
      {"assert 0", 9, "10 contradictions in 10 observations\nassertion is false\n"},
      {"assert 1 == 1", 0, ""},
      {"assert x != 5", 0, ""},
  };
  for (const Case &c : cases) {
    OutputRecorder rec;
    EXPECT_EQ(exec(c.line), c.rc) << c.line;
    // The search link follows a non-zero return code, so the rc0 case ends without it although its
    // assertion is false.
    const std::string link = c.rc ? "{search r(9):r(9);}\n" : "";
    EXPECT_EQ(rec.all(), c.output + link) << c.line;
  }
}

TEST(AssertScan, OperandsAreNotReadAsOperations) {
  // Operation 28 carries one operand; an operand of 21 must not be taken
  // for the constant operation, whose skipped operand would hide the
  // variable operation 20 behind it.
  CompiledExpr rec;
  // Read properly this is 28 with operand 21, then 20 with operand 1, so a variable is read.
  const int16_t code[] = {28, 21, 20, 1};
  for (int i = 0; i < 4; ++i) rec.code[i] = code[i];
  // code_last is the index of the last cell in use, 3 for four cells, and not their number.
  rec.code_last = 3;
  EXPECT_TRUE(assert_reads_obs(rec));
  const int16_t constant[] = {21, 20, 21, 22};  // operands equal to variable operations
  for (int i = 0; i < 4; ++i) rec.code[i] = constant[i];
  EXPECT_FALSE(assert_reads_obs(rec));
}

TEST_F(ProgramsTest, TraceHighlightsWholeWordsOnly) {
  snprintf(tracehilite, sizeof tracehilite, "x");
  tracehilite_word = 1;
  trace = 1;
  struct Case {
    const char *line;
    const char *shown;
  };
  // The x inside xx and ax belongs to a longer word and stays plain; the x standing alone is
  // wrapped in the cmd directive.
  const Case cases[] = {
      {" gen x = 1", "- gen {cmd:x} = 1"},
      {" gen xx = 1", "- gen xx = 1"},
      {" gen y = ax", "- gen y = ax"},
  };
  for (const Case &c : cases) {
    OutputRecorder rec;
    trace_echo(c.line, false);
    EXPECT_EQ(rec.all(), std::string(c.shown) + "\n") << c.line;
  }
  // The pattern and its word flag are globals and would highlight the trace of later tests.
  tracehilite[0] = 0;
  tracehilite_word = 0;
}

TEST_F(ProgramsTest, TraceTimeEndsEachProgramWithItsTimes) {
  // The program is defined before tracing is switched on, so the recorder sees its run and not its
  // definition.
  ASSERT_EQ(run("program define ptime\ndisplay 1\nend\n", true), 0);
  trace = 1;
  tracetime = 1;
  OutputRecorder rec;
  EXPECT_EQ(exec("ptime"), 0) << rec.all();
  tracetime = 0;
  trace = 0;
  // Times differ from run to run, so the pattern fixes their form, two numbers with six decimals,
  // and the program's name.
  const std::regex timing(R"(\+\+\+TIME \d+\.\d{6} \d+\.\d{6} ptime)");
  EXPECT_TRUE(std::regex_search(rec.literal(), timing)) << rec.literal();
  // The end of a do-file is labelled READING.
  rec.clear();
  trace = 1;
  tracetime = 1;
  EXPECT_EQ(run("display 1\n"), 0);
  tracetime = 0;
  trace = 0;
  const std::regex reading(R"(\+\+\+TIME \d+\.\d{6} \d+\.\d{6} READING)");
  EXPECT_TRUE(std::regex_search(rec.literal(), reading)) << rec.literal();
  EXPECT_EQ(trace_label(nullptr, nullptr), "READING");
  EXPECT_EQ(trace_label("a", "b"), "a.b");
  // Microseconds carry into seconds: 999999 + 2 is one second and 1 microsecond, making 2.000001.
  // The subtraction below borrows in the same way.
  EXPECT_EQ(time_print(time_add({1, 999999}, {0, 2})), "2.000001");
  EXPECT_EQ(time_print(time_sub({2, 0}, {0, 1})), "1.999999");
}

TEST(PaneRedirect, OutputGoesToThePaneAtLevelZeroUntilClosed) {
  OutputPane pane;
  pane_init(&pane);
  FILE *f = tmpfile();
  ASSERT_NE(f, nullptr);
  pane_attach(&pane, f);
  out_threshold = 3;  // as under quietly
  // The stream is kept so that the close can be shown to bring back this very one.
  qstream *before = out_stream();
  // The redirect returns true when it is refused, hence the false expected here and the true for
  // the second try.
  ASSERT_FALSE(out_redirect_to_pane(&pane, 60));
  EXPECT_FALSE(out_is_results());
  EXPECT_TRUE(out_redirect_to_pane(&pane, 60));  // a second one is refused
  out_class = OUT_RESULT;
  out_text("into the pane");
  out_newline();
  out_redirect_close();
  // Closing must restore both the stream and the threshold of 3 that held before the redirect; the
  // pane's own level must not leak out.
  EXPECT_EQ(out_current, before);
  EXPECT_EQ(out_threshold, 3);
  EXPECT_TRUE(out_is_results());
  // The same FILE was written to, and C requires a repositioning before it is read.
  rewind(f);
  char buf[200] = "";
  // One byte is held back for the terminator written below.
  const size_t n = fread(buf, 1, sizeof buf - 1, f);
  buf[n] = 0;
  EXPECT_PRED2(contains, std::string(buf), "into the pane");
  // The pane wrote through this file, so it is closed after the redirect has ended and the text
  // has been read.
  fclose(f);
  out_threshold = 0;
}

}  // namespace
