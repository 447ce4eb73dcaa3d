// Number lists: the real and integer parsers (ranges, steps, continuations,
// flags and their codes), the text form written into a macro, constraint
// lists, and the numlist command's options and messages.
#include "engine/interp/numlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/macexpand.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/settings.h"
#include "tests/interp/line_fixture.h"
#include "tests/support/recorder.h"

namespace {

struct Numlist : LineTablesTest {

  // The list as the numlist text form (into the local `l'), or "rc N".
  static std::string formatted(const char *text, int flags = 0, int min_count = 1,
                               int max_count = 1600, double min = 0, double max = 0) {
    // A failing code is returned as text, so one table can list results and errors in the same
    // column.
    const int rc = numlist_format(text, "_l", min_count, max_count, flags, min, max);
    if (rc) return "rc " + std::to_string(rc);
    // An empty list leaves no macro behind, since empty text deletes, so a null pointer here
    // stands for the empty result.
    const char *p = macro_find("_l");
    return p ? p : "";
  }
};

TEST_F(Numlist, ListsAndTheirCodes) {
  // The continuations "to" and ":" take their step from the two numbers before them: 2 4 to 10
  // goes on by 2. That is why "4 to 10", with one number, and "2 2 to 10", with step zero, give
  // 121. Order is checked over the whole list, so "1/3 2" fails as ascending only at its last
  // element.
  constexpr int A = NUMLIST_ASCENDING, D = NUMLIST_DESCENDING, M = NUMLIST_MISSING,
                I = NUMLIST_INTEGER, S = NUMLIST_SORT;
  const struct {
    const char *text;
    int flags;
    const char *out;
  } cases[] = {
      {"1/5", 0, "1 2 3 4 5"},
      {"5/1", 0, "5 4 3 2 1"},
      {"0(.1)1", 0, "0 .1 .2 .3 .4 .5 .6 .7 .8 .9 1"},
      {".1(.1).5", 0, ".1 .2 .3 .4 .5"},
      {"1[2]7", 0, "1 3 5 7"},
      {"10(-3)1", 0, "10 7 4 1"},
      {"10(3)1", 0, "10 7 4 1"},  // the step's sign points from a to b
      {"2 4 to 10", 0, "2 4 6 8 10"},
      {"10 8:2", 0, "10 8 6 4 2"},
      {"1, 2,3", 0, "1 2 3"},
      {"-1.5e1 +2", 0, "-15 2"},
      {"3 1 2", S, "1 2 3"},
      {"1 . 3", M, "1 . 3"},
      {".a .z", M, ".a .z"},
      {"4 to 10", 0, "rc 121"},
      {"2 2 to 10", 0, "rc 121"},
      {"2 4 to 1", 0, "rc 121"},  // the step points away from b
      {"1 x", 0, "rc 121"},
      {"1/", 0, "rc 121"},
      {"1(0)3", 0, "rc 121"},
      {"1(1 3", 0, "rc 121"},
      {"./3", M, "rc 121"},
      {"5/1", A, "rc 124"},
      {"1/3 2", A, "rc 124"},
      {"1 2 3", D, "rc 124"},
      {"3 2 1", D, "3 2 1"},
      {"1 2", A | D, "1 2"},  // ascending wins
      {"1.5", I, "rc 126"},
      {"1(.5)2", I, "rc 126"},
      {"1 . 3", 0, "rc 127"},
  };
  for (const auto &c : cases) EXPECT_EQ(formatted(c.text, c.flags), c.out) << c.text;
}

// The count limits are inclusive. The bounds are too, unless the strict flag is given: 2 passes a
// minimum of 2 with NUMLIST_MIN and fails with NUMLIST_MIN_STRICT. A bound is looked at only when
// its flag is set, so the zeros passed elsewhere have no effect.
TEST_F(Numlist, CountsAndBounds) {
  EXPECT_EQ(formatted("1 2", 0, 3), "rc 122");
  EXPECT_EQ(formatted("1/4", 0, 1, 3), "rc 123");
  EXPECT_EQ(formatted("", 0, 0), "");
  EXPECT_EQ(formatted("1 2", NUMLIST_MIN, 1, 10, 2), "rc 125");
  EXPECT_EQ(formatted("2 3", NUMLIST_MIN, 1, 10, 2), "2 3");
  EXPECT_EQ(formatted("2 3", NUMLIST_MIN_STRICT, 1, 10, 2), "rc 125");
  EXPECT_EQ(formatted("1/5", NUMLIST_MAX, 1, 10, 0, 4), "rc 125");
  EXPECT_EQ(formatted("1/4", NUMLIST_MAX_STRICT, 1, 10, 0, 4), "rc 125");
}

TEST_F(Numlist, TerminatorsAndTheTokenizerPosition) {
  const std::string outer = "outer words";
  // Starts a parse that is still under way when the list is parsed, to show that numlist_parse
  // puts the tokenizer back where it was.
  tok_set(outer.c_str());
  EXPECT_STREQ(tok_next(tok_chars_std), "outer");
  double v[10];
  // Returns the number of elements, and the last argument names the characters that end the list:
  // reading stops at ")" and "rest" is not taken as an element.
  EXPECT_EQ(numlist_parse("1/3) rest", v, 1, 10, 0, 0, 0, ")"), 3);
  EXPECT_EQ(v[2], 3);
  EXPECT_STREQ(tok_next(tok_chars_std), "words");  // the caller's parse goes on
}

// The result is the count when it succeeds and the negated code when it fails, so one return value
// carries both. Fractions, missing values and numbers beyond 32 bits are not recognised as
// elements and give -121.
TEST_F(Numlist, IntegerTwin) {
  int32_t v[8];
  EXPECT_EQ(numlist_parse_int("1/3 7", v, 1, 8, 0, 0, 0, ""), 4);
  EXPECT_EQ(v[3], 7);
  EXPECT_EQ(numlist_parse_int("1.5", v, 1, 8, 0, 0, 0, ""), -121);
  EXPECT_EQ(numlist_parse_int("3000000000", v, 1, 8, 0, 0, 0, ""), -121);
  EXPECT_EQ(numlist_parse_int("1 .", v, 1, 8, 0, 0, 0, ""), -121);
  // Steps run in 64 bits and stop past b, even at the ends of the range.
  EXPECT_EQ(numlist_parse_int("2147483646(5)2147483647", v, 1, 8, 0, 0, 0, ""), 1);
  // Both ends lie near the lower limit of the type, and the step of 1 must still reach the second
  // one.
  EXPECT_EQ(numlist_parse_int("-2147483647/-2147483646", v, 1, 8, 0, 0, 0, ""), 2);
  EXPECT_EQ(v[1], -2147483646);
  EXPECT_EQ(numlist_parse_int("5", v, 1, 8, NUMLIST_MAX, 0, 4, ""), -125);
  // Nine elements do not fit the eight allowed, so the range is refused with -123.
  EXPECT_EQ(numlist_parse_int("1/9", v, 1, 8, 0, 0, 0, ""), -123);
}

// Here a hyphen forms the range, the count comes back through n, and the numbers run from 1 to
// 2000.
TEST_F(Numlist, ConstraintLists) {
  int32_t v[2000];
  int n = 0;
  OutputRecorder rec;
  ASSERT_EQ(intlist_parse("1-3 7", &n, v), 0);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[2], 3);
  EXPECT_EQ(v[3], 7);
  ASSERT_EQ(intlist_parse("4 2000", &n, v), 0);
  EXPECT_EQ(n, 2);
  // The longest list allowed fills v exactly; adding one more number, as "1-2000 5" does below, is
  // refused.
  ASSERT_EQ(intlist_parse("1-2000", &n, v), 0);
  EXPECT_EQ(n, 2000);
  rec.clear();
  // Faults in a list with a range give 198, whether the range starts too low, runs backwards or is
  // followed by a word. A single number outside the limits gives 125 instead.
  for (const char *bad : {"0-2", "2001-2002", "3-1", "1-2 x", "1-2000 5", "99999999999-2"})
    EXPECT_EQ(intlist_parse(bad, &n, v), 198) << bad;
  EXPECT_EQ(intlist_parse("0", &n, v), 125);
  EXPECT_EQ(intlist_parse("2001", &n, v), 125);
  EXPECT_NE(rec.all().find("invalid syntax"), std::string::npos);
}

// The command turns each parser code into its own message, while faults in the options themselves
// give 198.
TEST_F(Numlist, CommandMessages) {
  OutputRecorder rec;
  const struct {
    const char *line;
    int rc;
    const char *msg;
  } cases[] = {
      {"numlist \"1 2\", min(3)", 122, "invalid numlist has too few elements\n"},
      {"numlist \"1/4\", max(3)", 123, "invalid numlist has too many elements\n"},
      {"numlist \"5/1\", ascending", 124, "invalid numlist has elements out of order\n"},
      {"numlist \"1/3 2\", asc", 124, "invalid numlist has elements out of order\n"},
      {"numlist \"1 2\", range(>=2)", 125,
       "invalid numlist has elements outside of allowed range\n"},
      {"numlist \"1.5\", integer", 126, "invalid numlist has noninteger elements\n"},
      {"numlist \"1 . 3\"", 127, "invalid numlist has missing values\n"},
      {"numlist \"4 to 10\"", 121, "invalid numlist\n"},
      {"numlist \"1 2\", range(>=1 >=0)", 198, "invalid syntax\n"},
      {"numlist \"1 2\", range(=1)", 198, "invalid syntax\n"},
      {"numlist \"1 2\", range(<.)", 198, "invalid syntax\n"},
      {"numlist \"1 2\", max(2000)", 198, "max must be between 1 and 1600\n"},
      {"numlist \"1 2\", foo", 198, "option foo not allowed\n"},
      {"numlist \"1 2", 198, "invalid syntax\n"},
      {"numlist 1/3 2", 101, "varlist not allowed\n"},  // an unquoted list is one word
  };
  for (const auto &c : cases) {
    // Cleared before each run, so the comparison covers the whole output of that one command and
    // would catch a second message.
    rec.clear();
    EXPECT_EQ(run(c.line), c.rc) << c.line;
    EXPECT_EQ(rec.all(), c.msg) << c.line;
  }
  rec.clear();
  // Missing values are refused by default, as the 127 row shows, and this option admits them. The
  // recorder is not cleared between these three runs, so the last check covers them all.
  EXPECT_EQ(run("numlist \"1 . 3\", missingokay"), 0);
  EXPECT_EQ(run("numlist \"1 2\", range(>0 <3)"), 0);
  // Compound quotes around the list are accepted like plain ones.
  EXPECT_EQ(run("numlist `\"1/3\"', sort"), 0);
  EXPECT_EQ(rec.all(), "");
}

}  // namespace
