// Tests of display and format run as command lines: the text form of the
// display macro function, styles and markup modes, repeat counts that
// saturate and stop at a Break, an interrupt during a regular-expression
// match, the refusal under by, and format's checks and listing over a small
// dataset.
#include "engine/interp/display.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/expr/compile.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/prefix.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/version.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "tests/support/command.h"
#include "tests/support/recorder.h"
#include "w/console.h"
#include "w/pump.h"

namespace {

struct DisplayTest : ::testing::Test {
  std::vector<char> line;
  std::vector<char> text;
  OutputRecorder rec;

  void SetUp() override {
    obj_delete_all();
    mem_defaults();
    ASSERT_EQ(mem_init(), 0);
    ASSERT_FALSE(achar_init(nullptr));
    version = 1000;
    modern_missing = 1;
    executing = 1;
    line.assign((size_t)line_bufsize, '\0');
    text.assign((size_t)line_bufsize, '\0');
  }
  void TearDown() override {
    by_state = ByState{};
    break_pending = 0;
    achar_free();
    obj_delete_all();
    mem_free_data();
    mem_free_tables();
    dataset = {};
    mem_defaults();
  }
  int run(const std::string &cmd) { return run_command_line(line, cmd); }
  // The text form of the directives, or "rc N".
  std::string fill(const std::string &directives) {
    memcpy(line.data(), directives.c_str(), directives.size() + 1);
    tok_set(line.data());
    int rc = display_cmd(text.data());
    return rc ? "rc " + std::to_string(rc) : std::string(text.data());
  }
  static void add(int type, const char *name, const char *format) {
    ASSERT_EQ(data_addcolumn(type), 0);
    snprintf(var_table.names[var_table.count - 1], VAR_NAME_SIZE, "%s", name);
    snprintf(var_table.formats[var_table.count - 1], VAR_FORMAT_SIZE, "%s", format);
  }
};

TEST_F(DisplayTest, TextFormOfTheMacroFunction) {
  struct Case {
    const char *directives, *want;
  } cases[] = {
      {"%5.1f 3.14159", "  3.1"},
      {"%9.2f 2 2", "     2.002"},
      {"_dup(3) \"ab\"", "ababab"},
      {"_dup(2) _char(65)", "AA"},
      {"\"x\" , \"y\"", "x y"},
      {"\"x\" ,, \"y\"", "xy"},
      {"%~6s \"ab\"", "  ab  "},
      {"%-4s \"ab\" \"|\"", "ab  |"},
      {"%4s \"ab\"", "  ab"},
      {"%4s 7", "7"},  // a number under a string format takes the default
      {"_skip(3) \"x\" _skip(-2) \"y\"", "   xy"},
      {"_dup(0) \"gone\" \"kept\"", "kept"},
      {"`\"a \"q\" b\"'", "a \"q\" b"},
      {"\"open", "open"},
      {"= 1 + 1", "2"},
      {"_newline", "rc 111"},  // printing-only words are expressions here
      {"as error \"x\"", "rc 111"},
      {"_char(0)", "rc 198"},
      {"_column", "rc 198"},
      {"_dup(-1) \"x\"", "rc 198"},
      {"_skip(401)", "rc 198"},
      {"%9.9f 1", "rc 120"},
  };
  for (const Case &c : cases) EXPECT_EQ(fill(c.directives), c.want) << c.directives;
  version = 600;
  EXPECT_EQ(fill("\"a\" _col(5) \"b\""), "a   b");
  version = 1000;
  EXPECT_EQ(fill("\"a\" _col(5) \"b\""), "a{col 5}b");
}

TEST_F(DisplayTest, StylesAndMarkupModes) {
  EXPECT_EQ(run("display as error \"oops\" as text \"t\""), 0);
  ASSERT_GE(rec.writes.size(), 2u);
  EXPECT_EQ(rec.writes[0].text, "oops");
  EXPECT_EQ(rec.writes[0].cls, OUT_ERROR);
  EXPECT_EQ(rec.writes[0].mode, 1);
  rec.clear();
  // Below version 7 texts are plain: braces are shown as they are.
  version = 600;
  EXPECT_EQ(run("display \"{hi}\""), 0);
  EXPECT_EQ(rec.literal(), "{hi}");
  version = 1000;
  rec.clear();
  EXPECT_EQ(run("display _asis \"{hi}\""), 0);
  EXPECT_EQ(rec.literal(), "{hi}");
  EXPECT_EQ(run("display as bogus \"x\""), 198);
  EXPECT_EQ(run("display in"), 198);
}

TEST_F(DisplayTest, RepeatCountsSaturateAndFillTheTextToItsCapacity) {
  // 400^8 repeats overflow 64 bits; the count saturates and the text form
  // stops once the text is full.
  const std::string dups = "_dup(400) _dup(400) _dup(400) _dup(400) ";
  std::string got = fill(dups + dups + "\"ab\"");
  ASSERT_EQ(got.compare(0, 4, "abab"), 0);
  EXPECT_LT(got.size(), (size_t)line_capacity);
  EXPECT_GE(got.size(), (size_t)line_capacity - 2);
  // Blanks fill up to one character short of the capacity.
  got = fill(dups + dups + "_skip(3)");
  EXPECT_EQ(got.size(), (size_t)line_capacity - 1);
}

TEST_F(DisplayTest, ABreakStopsALongRepeat) {
  break_pending = 1;
  int rc = run("display _dup(400) _dup(400) _dup(400) _dup(400) \"x\"");
  EXPECT_EQ(rc, 1);
  EXPECT_LT(rec.writes.size(), 5u);
  break_pending = 0;
}

// SIGINT arriving while the matcher backtracks through (a|aa)* over 240
// a's, which would take ages, stops the match; the command ends with 1,
// whether or not it prints, and capture keeps the 1 as its result.
TEST_F(DisplayTest, InterruptDuringARegexMatchEndsTheCommandWith1) {
  const std::string args = "(\"" + std::string(240, 'a') + "cb\",\"(a|aa)*b\")";
  struct Case {
    const char *command;
    int rc, captured;
  } cases[] = {
      {"display regexm", 1, -1},
      {"local m = regexm", 1, -1},
      {"scalar m = regexm", 1, -1},
      {"capture local m = regexm", 0, 1},
  };
  struct sigaction on_int {}, old {};
  on_int.sa_handler = break_signal_handler;
  sigemptyset(&on_int.sa_mask);
  on_int.sa_flags = SA_RESTART;
  ASSERT_EQ(sigaction(SIGINT, &on_int, &old), 0);
  for (const Case &c : cases) {
    break_pending = 0;
    capture_rc = -1;
    std::thread raiser([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      kill(getpid(), SIGINT);
    });
    int rc = run(c.command + args);
    raiser.join();
    EXPECT_EQ(rc, c.rc) << c.command;
    EXPECT_EQ(capture_rc, c.captured) << c.command;
  }
  sigaction(SIGINT, &old, nullptr);
  break_pending = 0;
  EXPECT_EQ(run("local m = regexm(\"aab\",\"(a|aa)*b\")"), 0);
}

TEST_F(DisplayTest, RefusedUnderBy) {
  by_state.pass = 1;
  EXPECT_EQ(run("display 1"), 190);
}

TEST_F(DisplayTest, FormatAssignsAndChecksKinds) {
  add(TYPE_DOUBLE, "price", "%9.0g");
  add(5, "name", "%9s");
  add(TYPE_FLOAT, "weight", "%9.0g");
  EXPECT_EQ(run("format price weight %9.2f"), 0);
  EXPECT_STREQ(var_table.formats[0], "%9.2f");
  EXPECT_STREQ(var_table.formats[2], "%9.2f");
  EXPECT_EQ(run("format %-12s name"), 0);
  EXPECT_STREQ(var_table.formats[1], "%-12s");
  struct Case {
    const char *cmd;
    int rc;
    const char *message;
  } cases[] = {
      {"format %9.2f name", 120, "string %fmt required for string variables"},
      {"format %10s price", 120, "numeric %fmt required for numeric variables"},
      {"format price name %9.2f", 109, "varlist must contain all numeric or all string variables"},
      {"format %9.9f price", 120, "invalid %format"},
      {"format price %bad", 120, "invalid %format"},
  };
  for (const Case &c : cases) {
    rec.clear();
    EXPECT_EQ(run(c.cmd), c.rc) << c.cmd;
    EXPECT_NE(rec.literal().find(c.message), std::string::npos) << c.cmd << ": " << rec.literal();
  }
  EXPECT_STREQ(var_table.formats[0], "%9.2f") << "a refused format changes nothing";
}

TEST_F(DisplayTest, FormatListsLongFormatsOrTheNamedVariables) {
  add(TYPE_DOUBLE, "price", "%9.2f");
  add(TYPE_DOUBLE, "a_rather_long_variable", "%tdDD_Mon_CCYY");
  EXPECT_EQ(run("format price"), 0);
  const std::string rule = "  {hline 29}";
  EXPECT_EQ(rec.all(), "\n  variable name  display format\n" + rule + "\n  price          %9.2f\n" +
                           rule + "\n");
  rec.clear();
  // Without a list only formats longer than 11 characters are listed.
  EXPECT_EQ(run("format"), 0);
  EXPECT_NE(rec.all().find("a_rather_long_variable  %tdDD_Mon_CCYY"), std::string::npos) << rec.all();
  EXPECT_EQ(rec.all().find("price"), std::string::npos);
}

}  // namespace
