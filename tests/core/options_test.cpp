// The option readers on options collected by the command-tail parse: which
// reader answers which typed option, what it reads, and the final check's
// message for the first option nobody accepted.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/settings.h"
#include "support/recorder.h"

namespace {

// Fixture for tests that parse an option tail, ask the readers for options by name, then let
// finish() report what was left over. One test can parse several lines because parse() resets the
// command state first.
class Options : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(achar_init(nullptr)); }
  void TearDown() override { achar_free(); }
  // Collects the options of text (which starts after the command word).
  void parse(const std::string &text) {
    // The member keeps the characters alive for the pointer given to tok_set; the argument may be
    // a temporary that ends with the call to parse().
    line = text;
    cmd_reset_state_noby();
    cmd_state.varlist_mode = 3;
    cmd_state.options_mode = 0;
    tok_set(line.c_str());
    // A failed ASSERT returns from parse() alone, so the calling test still runs on.
    ASSERT_EQ(cmd_parse(), 0);
  }
  std::string finish() {
    // The recorder must exist before opt_finish() runs to catch its message. Code and text are
    // joined, so "0:" means success with nothing printed.
    OutputRecorder rec;
    const int rc = opt_finish();
    return std::to_string(rc) + ":" + rec.all();
  }
  std::string line;
};

TEST_F(Options, SwitchAndItsNoForm) {
  // With minimum length 3 and default 1, "nodet" gives 0 and "det" gives 1, while "de" falls back
  // to the default. Keep "de" last: the finish() after the loop sees the last line parsed.
  const struct { const char *line; int expect; } cases[] = {
      {", nodetail", 0}, {", detail", 1}, {", det", 1}, {"", 1}, {", nodet", 0}, {", de", 1},
  };
  for (const auto &c : cases) {
    parse(c.line);
    EXPECT_EQ(opt_switch("detail", 3, 1), c.expect) << c.line;
  }
  // "de" is shorter than the minimum and stays unaccepted.
  EXPECT_EQ(finish(), "198:option de not allowed\n");
}

TEST_F(Options, ArgumentFormMustAgree) {
  parse(", level(90)");
  // The default 7 can't be confused with the 0 or 1 of an accepted switch.
  EXPECT_EQ(opt_switch("level", 3, 7), 7);
  EXPECT_EQ(finish(), "198:option level() incorrectly specified\n");
  parse(", detail detail");  // typed twice answers two questions
  EXPECT_EQ(opt_switch("detail", 3, 0), 1);
  EXPECT_EQ(opt_switch("detail", 3, 0), 1);
  // The two earlier calls used up both typed copies, so the third gets the default 0.
  EXPECT_EQ(opt_switch("detail", 3, 0), 0);
  EXPECT_EQ(finish(), "0:");
}

TEST_F(Options, Integers) {
  parse(", level(90)");
  EXPECT_EQ(opt_int("level", 1, 95), 90);
  EXPECT_EQ(finish(), "0:");
  // A fraction, a value above 2147483647, a missing value, nothing, and two numbers split by a
  // blank or a comma: the reader returns its default and leaves the option for finish() to report.
  const char *bad[] = {", level(90.5)", ", level(3000000000)", ", level(.)", ", level()",
                       ", level(1 2)", ", level(1,2)"};
  for (const char *b : bad) {
    parse(b);
    EXPECT_EQ(opt_int("level", 1, 95), 95) << b;
    EXPECT_EQ(finish(), "198:option level() incorrectly specified\n") << b;
  }
  parse(", level(-2147483648)");
  EXPECT_EQ(opt_int("level", 1, 95), INT32_MIN);
}

TEST_F(Options, Reals) {
  double v[3] = {};
  parse(", at(1.5, -2,.a)");
  // Blanks and commas both separate numbers, and the result is the count stored. The missing value
  // .a counts too, as a double above 8.9e307.
  EXPECT_EQ(opt_reals("at", 2, v, 3, true), 3);
  EXPECT_EQ(v[0], 1.5);
  EXPECT_EQ(v[1], -2);
  EXPECT_GT(v[2], 8.9e307);
  parse(", AT(1,2,3,4)");
  EXPECT_EQ(opt_reals("at", 2, v, 3, true), 0);  // exact case: not this option
  EXPECT_EQ(opt_reals("at", 2, v, 3, false), 0); // four numbers for three
  EXPECT_EQ(finish(), "198:option AT() incorrectly specified\n");
}

TEST_F(Options, Saving) {
  char file[TOK_FILENAME_MAX + 1];
  parse(", saving(a, replace)");
  // The result is 2 for a name with replace, 1 for a name alone and 0 when nothing is accepted.
  EXPECT_EQ(opt_saving(3, file, true), 2);
  EXPECT_STREQ(file, "a");
  parse(", saving(\"my file\")");
  EXPECT_EQ(opt_saving(3, file, true), 1);
  EXPECT_STREQ(file, "my file");
  // Unlike switch names, replace can't be shortened here.
  parse(", saving(a, rep)");
  EXPECT_EQ(opt_saving(3, file, true), 0);
  EXPECT_EQ(finish(), "198:option saving() incorrectly specified\n");
  parse(", using(a, replace)");  // using takes no replace
  EXPECT_EQ(opt_saving(2, file, false), 0);
}

TEST_F(Options, TextAndWords) {
  char dst[20];
  parse(", title(a  \"b c\"  d) x");
  // Words are rejoined with single blanks and plain quotes are dropped; the last argument caps the
  // number of words.
  EXPECT_STREQ(opt_string("title", 1, dst, sizeof dst, 10), "a b c d");
  EXPECT_EQ(opt_switch("x", 1, 0), 1);
  EXPECT_EQ(finish(), "0:");
  parse(", t(`\"q\"' (p))");
  EXPECT_STREQ(opt_string("t", 1, dst, sizeof dst, 10), "`\"q\"' (p)");
  EXPECT_STREQ(opt_text("t", 1, dst, sizeof dst), "");  // already accepted
  parse(", t(`\"q\"' (p))");
  EXPECT_STREQ(opt_text("t", 1, dst, sizeof dst), "`\"q\"' (p)");
  // Too long, too many words: empty and reported.
  parse(", t(aaaaaaaaaa bbbbbbbbb) u(a b c)");
  // 10 + 1 + 9 characters need 21 bytes with the terminating null, one more than dst holds. In the
  // next call, three words exceed the limit of 2.
  EXPECT_STREQ(opt_string("t", 1, dst, sizeof dst, 10), "");
  EXPECT_STREQ(opt_string("u", 1, dst, sizeof dst, 2), "");
  EXPECT_EQ(finish(), "198:option t() incorrectly specified\n");
  parse(", t(aaaaaaaaaa bbbbbbbb)");  // 19 characters fit in 20 bytes
  EXPECT_STREQ(opt_string("t", 1, dst, sizeof dst, 10), "aaaaaaaaaa bbbbbbbb");
}

TEST_F(Options, NoLineBufferLeft) {
  parse(", title(a)");
  // Taken after parse(), so that the shortage hits opt_text itself. Its null result differs from
  // the empty string for an option that is not there.
  char *hog = achar_alloc(achar_avail() - 10);
  ASSERT_NE(hog, nullptr);
  char dst[20];
  OutputRecorder rec;
  EXPECT_EQ(opt_text("title", 1, dst, sizeof dst), nullptr);
  EXPECT_EQ(rec.all(), "9701\n");
  achar_release(hog);
}

TEST_F(Options, Level) {
  level = 90;
  parse("");
  EXPECT_EQ(opt_level(1), 0);
  EXPECT_EQ(cmd_level, 90);
  parse(", level(99.5)");
  EXPECT_EQ(opt_level(1), 0);
  EXPECT_EQ(cmd_level, 99.5);
  parse(", level(5)");
  EXPECT_EQ(opt_level(1), 198);
  // level is a global that outlives the fixture, so later tests would otherwise start from 90.
  level = 95;
}

TEST_F(Options, FinishNamesTheTypedWord) {
  parse("");
  EXPECT_EQ(finish(), "0:");
  parse(", xyz");
  EXPECT_EQ(finish(), "198:option xyz not allowed\n");
  parse(", det(3)");
  EXPECT_EQ(opt_switch("detail", 3, 1), 1);
  EXPECT_EQ(finish(), "198:option det() incorrectly specified\n");
  parse(", detail");
  EXPECT_EQ(opt_switch("detail", 3, 1), 1);
  // Resetting withdraws the acceptance just made, so the same option is reported again.
  opt_reset();
  EXPECT_EQ(finish(), "198:option detail not allowed\n");
}

TEST_F(Options, CaseFolding) {
  // Case is ignored in the name and in the "no" prefix: NOEUC turns Euclidean from its default 1
  // to 0.
  parse(", l2SQUARED NOEUC");
  EXPECT_EQ(opt_switch_ci("L2squared", 2, 0), 1);
  EXPECT_EQ(opt_switch_ci("Euclidean", 3, 1), 0);
  EXPECT_EQ(finish(), "0:");
}

TEST_F(Options, Ranges) {
  OutputRecorder rec;
  EXPECT_EQ(chk_intrange("level", 50, 10, 99), 0);
  EXPECT_EQ(chk_intrange("level", 200, 10, 99), 198);
  EXPECT_EQ(chk_realrange("p", 0.5, 0, 1), 0);
  EXPECT_EQ(chk_realrange("p", 0.0 / 0.0, 0, 1), 0);  // unordered passes
  EXPECT_EQ(chk_realrange("p", 2, 0, 1), 198);
  // Comparing the whole output also shows that the passing calls print nothing. Real bounds are
  // printed with three decimals.
  EXPECT_EQ(rec.all(), "level must be between 10 and 99\np must be between 0.000 and 1.000\n");
}

}  // namespace
