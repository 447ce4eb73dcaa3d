// The variable-list parser over a small dataset: names, patterns, ranges,
// groups, operated elements, new-variable lists, the option expander, and
// tsrevar's refusals and reuse of its variables.
#include "engine/interp/varlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/chars.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varabbrev.h"
#include "engine/session/settings.h"
#include "tests/core/data_fixture.h"
#include "tests/support/command.h"
#include "tests/support/recorder.h"

namespace {

// The text is a member so that it outlives parse() and stays valid for whatever the tokenizer
// reads afterwards. The tests also look into parsed_varlist after parse() returns.
struct Varlist : DataArea {
  std::string line;
  std::vector<char> cmdline;
  // Modes set in cmd_state by one test must not reach the next, so the state is reset on both
  // sides. The type set last is the one that new variables get when the list names none, as
  // NewVariables checks.
  void SetUp() override {
    DataArea::SetUp();
    parsed_varlist = ParsedVarlist{};
    cmd_reset_state_noby();
    type = TYPE_FLOAT;
  }
  void TearDown() override {
    parsed_varlist = ParsedVarlist{};
    cmd_reset_state_noby();
    DataArea::TearDown();
  }
  // Variables a, b, c, income, inch and the string s, n observations.
  static void standard(int n = 3) {
    // The order fixes the variable numbers: a is 1, b 2, c 3, income 4, inch 5 and s 6. Ranges and
    // expected numbers in the tests depend on it.
    for (const char *name : {"a", "b", "c", "income", "inch"})
      ASSERT_EQ(var_add(name, TYPE_DOUBLE), 0);
    ASSERT_EQ(var_add("s", 5), 0);
    ASSERT_EQ(data_growobs(n), 0);
    dataset.N = n;
    obs_range.first = obs_range.group_first = 1;
    obs_range.last = obs_range.group_last = n;
  }
  // Parses text as a list; "rc:message" on failure, else the names (with
  // their operators) joined by blanks.
  std::string parse(const std::string &text) {
    line = text;
    tok_set(line.c_str());
    // A fresh recorder for each call keeps the messages of one parse apart from those of the last.
    OutputRecorder rec;
    const int rc = varlist_parse();
    if (rc) return std::to_string(rc) + ":" + rec.all();
    std::string out;
    for (int e = 0; e < parsed_varlist.count; ++e) {
      if (!out.empty()) out += ' ';
      // A negative entry stands for a skipped position and has no variable, so it must not reach
      // tsop_elemname.
      const int v = parsed_varlist.vars[(size_t)e];
      out += v < 0 ? std::string("_skip") : std::string(tsop_elemname(e));
    }
    return out;
  }
};

// Order and repeats are kept as written. Ranges follow the order of the dataset, which is why c-a
// fails. A * or ? pattern may match several names, but a ~ must settle on one: inco~ fits income
// alone, while inc~ fits inch too. The word if ends the list without an error.
TEST_F(Varlist, ExistingNames) {
  standard();
  const struct {
    const char *text, *out;
  } cases[] = {
      {"c a a", "c a a"},
      {"a-c", "a b c"},
      {"a-a", "a"},
      {"?", "a b c s"},
      {"inc*", "income inch"},
      {"i*e", "income"},
      {"inco~", "income"},
      {"_all", "a b c income inch s"},
      {"", "a b c income inch s"},
      {"c-a", "111:Variables out of order\n"},
      {"x*", "111:variable x* not found\n"},
      {"inc", "111:inc ambiguous abbreviation\n"},
      {"inc~", "111:inc~ ambiguous abbreviation\n"},
      {"a~*", "198:a~*:  may not combine ~ and *-or-? notation\n"},
      {"nosuch", "111:variable nosuch not found\n"},
      {"double", "101:double not allowed\n"},
      {"_skip", "101:_skip not allowed\n"},
      {"a if", "a"},
  };
  for (const auto &c : cases) EXPECT_EQ(parse(c.text), c.out) << c.text;
}

// The variable named (e) is put third, between b and d, so that the range a-d has to step over it
// as well as the implied lists and the * pattern.
TEST_F(Varlist, EstimationSampleNeverImplied) {
  for (const char *name : {"a", "b"}) ASSERT_EQ(var_add(name, TYPE_DOUBLE), 0);
  ASSERT_EQ(data_addcolumn(TYPE_BYTE), 0);
  // Index 2 is variable 3, as the table's arrays count from 0.
  snprintf(var_table.names[2], VAR_NAME_SIZE, "(e)");
  ASSERT_EQ(var_add("d", TYPE_DOUBLE), 0);
  EXPECT_EQ(parse(""), "a b d");
  EXPECT_EQ(parse("_all"), "a b d");
  EXPECT_EQ(parse("a-d"), "a b d");
  EXPECT_EQ(parse("*"), "a b d");
}

// Mode 1 demands a list, 3 refuses one, and 0 takes it or leaves it. Five groups are the most that
// pass.
TEST_F(Varlist, ModesAndGroups) {
  standard();
  cmd_state.varlist_mode = 1;
  EXPECT_EQ(parse(""), "100:varlist required\n");
  cmd_state.varlist_mode = 3;
  EXPECT_EQ(parse("a"), "101:varlist not allowed\n");
  cmd_state.varlist_mode = 0;
  EXPECT_EQ(parse("(a b) c (inch)"), "a b c inch");
  // The elements are a, b, c, inch at 0 to 3. Bounds 0, 2, 4 give the first group elements 0 and 1
  // and the second 2 and 3, so the c outside parentheses falls in the span of the group after it.
  EXPECT_EQ(parsed_varlist.ngroups, 2);
  EXPECT_EQ(parsed_varlist.bounds[0], 0);
  EXPECT_EQ(parsed_varlist.bounds[1], 2);
  EXPECT_EQ(parsed_varlist.bounds[2], 4);
  EXPECT_EQ(parse("(a (b))"), "101:( not allowed\n");
  EXPECT_EQ(parse("a)"), "101:) not allowed\n");
  EXPECT_EQ(parse("(a"), "198:invalid syntax\n");
  EXPECT_EQ(parse("(a)(b)(c)(a)(b)(c)"), "198:invalid syntax\n");
  EXPECT_EQ(parse("(a)(b)(c)(a)(b)"), "a b c a b");
}

// Operators need a time variable and a matching sort order, so a is filled with 1 to 5 and
// declared as both. A number list expands inside each variable: all lags of b come before those of
// c. An operator before parentheses is joined to those inside, making L and D.c into LD.c.
TEST_F(Varlist, OperatedElements) {
  standard(5);
  for (int i = 1; i <= 5; ++i) data_putnum(1, i, i);
  ASSERT_EQ(char_set("_dta", "_TStvar", "a"), 0);
  var_table.sort_list[0] = 1;
  var_table.sort_list[1] = 0;
  cmd_state.tsop_mode = 0;
  EXPECT_EQ(parse("L(1/3).b"), "L.b L2.b L3.b");
  EXPECT_EQ(parse("L(1/2).(b c)"), "L.b L2.b L.c L2.c");
  EXPECT_EQ(parse("L.(b D.c)"), "L.b LD.c");
  EXPECT_EQ(parse("LD.b"), "LD.b");
  // One record, although earlier lists in this test used several operators: the table starts over
  // with each parse.
  EXPECT_EQ(parsed_varlist.ntsops, 1);
  EXPECT_EQ(ts_opvar(0)->lag, 1);
  EXPECT_EQ(ts_opvar(0)->diffs, 1);
  EXPECT_EQ(parse("b L.inco~ c"), "b L.income c");
  EXPECT_EQ(parse("L.s"), "109:s:  may not use time-series operators on string variables\n");
  EXPECT_EQ(parse("D21.b"), "198:D21:  operator invalid:  D20 is maximum allowed difference\n");
  // The dotted parts are joined before they are judged, so the message shows them without dots.
  EXPECT_EQ(parse("S.S.S.S.S.S.S.S.S.b"), "1000:SSSSSSSSS:  operator too long\n");
  EXPECT_EQ(parse("L(1/3.b"), "198:invalid varlist\n");
  EXPECT_EQ(parse("L(x).b"), "198:L(x).\nnumlist in operator invalid\n");
  EXPECT_EQ(parse("L(1/200).b"), "198:L(1/200).\nnumlist in operator invalid\n");
  cmd_state.tsop_mode = 3;
  EXPECT_EQ(parse("L.b"), "101:time-series operators not allowed\n");
  cmd_state.tsop_mode = 0;
  ASSERT_EQ(char_set("_dta", "_TStvar", ""), 0);
  EXPECT_EQ(parse("L.b"), "111:time variable not set\n");
}

// With existing_vars at 0 the list creates its names. They stay in the dataset from one parse to
// the next, so later lists need new names, and the indexes into types run on: a, b, c are 0 to 2,
// d and e are 3 and 4. A type covers the next name or parenthesised group and no more.
TEST_F(Varlist, NewVariables) {
  cmd_state.existing_vars = 0;
  EXPECT_EQ(parse("double (a b) c"), "a b c");
  EXPECT_EQ(var_table.types[0], TYPE_DOUBLE);
  EXPECT_EQ(var_table.types[1], TYPE_DOUBLE);
  EXPECT_EQ(var_table.types[2], TYPE_FLOAT);
  EXPECT_EQ(parse("double d e"), "d e");
  EXPECT_EQ(var_table.types[3], TYPE_DOUBLE);
  EXPECT_EQ(var_table.types[4], TYPE_FLOAT);
  // The first name stays as written; the rest are built from the number, so the leading zero is
  // lost.
  EXPECT_EQ(parse("x01-x03"), "x01 x2 x3");
  EXPECT_EQ(parse("y1-y3:lbl"), "y1 y2 y3");
  EXPECT_STREQ(var_table.label_names[var_table.count - 1], "lbl");
  // count - 3 is y1 and count - 1 is y3: the label goes to the whole range, not just its last
  // name.
  EXPECT_STREQ(var_table.label_names[var_table.count - 3], "lbl");
  EXPECT_EQ(parse("f:yes"), "f");
  EXPECT_STREQ(var_table.label_names[var_table.count - 1], "yes");
  EXPECT_EQ(parse("str5 g:no"), "181:may not label strings\n");
  EXPECT_EQ(parse("x-y"), "198:invalid syntax\n");
  EXPECT_EQ(parse("z3-z1"), "198:invalid syntax\n");
  EXPECT_EQ(parse("_all"), "101:_all not allowed\n");
  EXPECT_EQ(parse("double (h double i)"), "101:double not allowed\n");
  EXPECT_EQ(parse("_skip"), "101:_skip not allowed\n");
  cmd_state.skip_allowed = 1;
  // _skip(2) takes two positions, and all three skips are entries in the list though they create
  // no variable.
  EXPECT_EQ(parse("_skip(2) k _skip"), "_skip _skip k _skip");
  EXPECT_EQ(parse("_skip(0)"), "198:invalid syntax\n");
}

// The expander reads up to the closing parenthesis and writes at most 4 numbers. _all stands for
// six variables here, so it fills the array, reports 4 and returns 103; the other refusals report
// 0.
TEST_F(Varlist, OptionExpander) {
  standard();
  const struct {
    const char *text;
    int rc, count;
    const char *msg;
  } cases[] = {
      {"a-c)", 0, 3, ""},
      {"a inc* )", 0, 3, ""},
      {"if)", 198, 0, "if is invalid variable name\n"},
      {"L.a)", 101, 0, "time-series operators not allowed\n"},
      {"double)", 101, 0, "double not allowed\n"},
      {"_all)", 103, 4, "too many variables specified\n"},
  };
  for (const auto &c : cases) {
    line = c.text;
    tok_set(line.c_str());
    OutputRecorder rec;
    int32_t out[4];
    // Starting at -1 shows whether the count is written on failure too.
    int n = -1;
    EXPECT_EQ(varlist_expand_option(out, &n, 4, ')'), c.rc) << c.text;
    EXPECT_EQ(n, c.count) << c.text;
    EXPECT_EQ(rec.all().substr(0, strlen(c.msg)), c.msg) << c.text;
  }
}

TEST_F(Varlist, OptionReaders) {
  standard();
  OutputRecorder rec;
  line = "x, at(1/3) v(a-c) w(a if)";
  tok_set(line.c_str());
  // The command word and the comma are read first, because cmd_parse_options takes over after the
  // comma.
  ASSERT_EQ(tok_next(tok_chars_std)[0], 'x');
  ASSERT_EQ(tok_next(tok_chars_std)[0], ',');
  opt_clear();
  ASSERT_EQ(cmd_parse_options(), 0);
  double at[5];
  EXPECT_EQ(opt_numlist("at", 2, at, 5, false), 3);
  EXPECT_EQ(at[2], 3);
  int32_t vars[10];
  EXPECT_EQ(opt_varlist("v", 1, vars, 10), 3);
  EXPECT_EQ(vars[2], 3);
  // A reader that meets a bad option returns 0, just as a count of nothing; the error code comes
  // from opt_finish, so that call must follow the readers.
  EXPECT_EQ(opt_varlist("w", 1, vars, 10), 0);
  EXPECT_EQ(opt_finish(), 198);
  EXPECT_EQ(rec.all(), "if is invalid variable name\noption w() incorrectly specified\n");

  line = "x, at(1 . 2)";
  tok_set(line.c_str());
  (void)tok_next(tok_chars_std);
  (void)tok_next(tok_chars_std);
  opt_clear();
  ASSERT_EQ(cmd_parse_options(), 0);
  // With the last argument false, the missing value in the middle spoils the whole list.
  EXPECT_EQ(opt_numlist("at", 2, at, 5, false), 0);
  rec.clear();
  EXPECT_EQ(opt_finish(), 198);
  EXPECT_EQ(rec.all(), "option at() incorrectly specified\n");
  // After the reset the same options can be read again. With true the missing value counts as an
  // element, so three are returned and at[1] is missing.
  opt_reset();
  EXPECT_EQ(opt_numlist("at", 2, at, 5, true), 3);
  EXPECT_TRUE(is_missing(at[1]));
  EXPECT_EQ(opt_finish(), 0);
}

TEST_F(Varlist, TildeFormsReadBack) {
  // Names sharing heads, tails and middles: every ~ form of every name
  // must name that variable alone.
  const char *names[] = {"income1990", "income1991", "income_total", "incomplete",
                         "averyveryverylongname", "averyveryverylongnamf", "a1b2c3d4e5",
                         "a1b2c3d4e6x", "xyzzy_a_longer_name", "xyzzy_b_longer_name"};
  for (const char *name : names) ASSERT_EQ(var_add(name, TYPE_DOUBLE), 0);
  OutputRecorder rec;
  // Widths start at 5 because smaller ones act as 5 and would break the length check below.
  for (int width : {5, 6, 8, 10, 12}) {
    for (int v = 1; v <= var_table.count; ++v) {
      const std::string form = abbrev_name(var_table.names[v - 1], width);
      EXPECT_LE(form.size(), (size_t)width) << form;
      // A .. form says that no ~ form was unique at this width, so there is nothing to look up.
      if (form.find("..") != std::string::npos) continue;
      EXPECT_EQ(varname_find(form.c_str()), v) << form << " width " << width;
    }
  }
}

// The command's two modes exclude each other, and that is reported without a time variable being
// set. The columns are then filled in ascending order of a to agree with the sort list written by
// hand.
TEST_F(Varlist, TsrevarCommand) {
  standard(3);
  cmdline.clear();
  OutputRecorder rec;
  EXPECT_EQ(run_command_line(cmdline, "tsrevar a, list substitute"), 198);
  EXPECT_EQ(run_command_line(cmdline, "tsrevar L.a"), 111);
  EXPECT_EQ(rec.all(), "invalid syntax\ntime variable not set\n");
  ASSERT_EQ(char_set("_dta", "_TStvar", "a"), 0);
  for (int i = 1; i <= 3; ++i) data_putnum(1, i, i);
  for (int i = 1; i <= 3; ++i) data_putnum(2, i, 10 * i);
  var_table.sort_list[0] = 1;
  var_table.sort_list[1] = 0;
  const int before = var_table.count;
  ASSERT_EQ(run_command_line(cmdline, "tsrevar L.b c"), 0);
  // Just L.b needs a new variable; c has no operator and is left as it is. The new one is last, so
  // its number equals the count.
  ASSERT_EQ(var_table.count, before + 1);
  const int made = var_table.count;
  EXPECT_TRUE(is_missing(data_getnum(made, 1)));
  EXPECT_EQ(data_getnum(made, 2), 10);
  EXPECT_EQ(data_getnum(made, 3), 20);
  // The new variable carries its operated name as a characteristic.
  EXPECT_STREQ(char_text(var_table.names[made - 1], "tsrevar"), "L.b");
  ASSERT_EQ(run_command_line(cmdline, "tsrevar L.b"), 0);
  EXPECT_EQ(var_table.count, made);  // found again, not made twice
  ASSERT_EQ(run_command_line(cmdline, "tsrevar D.b, list"), 0);
  EXPECT_EQ(var_table.count, made);
}

}  // namespace
