// Time-series operators: operator texts and their canonical forms, the
// operator table, the set-up checks, operated values across gaps, panels
// and steps, and the display abbreviation of variable names.
#include "engine/interp/tsops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/chars.h"
#include "engine/core/variables.h"
#include "engine/expr/compile.h"
#include "engine/expr/eval.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/varabbrev.h"
#include "engine/interp/varlist.h"
#include "engine/session/settings.h"
#include "tests/core/data_fixture.h"
#include "tests/support/recorder.h"

namespace {

// "rc:text" of tsop_parse, the text being the canonical form.
std::string parsed(const std::string &text) {
  tsop op;
  OutputRecorder rec;
  // The recorder stands before the parse so that a refusal's message lands in it. A refused text
  // comes back as code and message, an accepted one as "0:" and the canonical form without the
  // closing dot.
  const int rc = tsop_parse(&op, text.c_str());
  if (rc) return std::to_string(rc) + ":" + rec.all();
  return std::string("0:") + tsop_text(&op, false);
}

// The canonical form works on net counts: leads are negative lags, so L-1 becomes F, and equal
// leads and lags cancel to no text at all. Seasonal spans come out in ascending order. Two lags of
// 2000000000 add up to 4000000000, which 32 bits would turn into -294967296, a lead; the sum has
// to be refused instead. The same lag followed by an equal lead passes, because the net is 0.
TEST(TsopParse, CanonicalTexts) {
  const struct {
    std::string text, out;
  } cases[] = {
      {"L", "0:L"},
      {"L-1", "0:F"},
      {"FL", "0:"},
      {"D.D", "0:D2"},
      {"L.L2", "0:L3"},
      {"l2d", "0:L2D"},
      {"S12S4", "0:S4S12"},
      {"F3", "0:F3"},
      {std::string(20, 'L'), "0:L20"},
      {"D20", "0:D20"},
      {"D21", "198:D21:  operator invalid:  D20 is maximum allowed difference\n"},
      {"D-1", "198:D-1:  operator invalid\n"},
      {"X", "198:X:  operator invalid\n"},
      {"L-", "198:L-:  operator invalid\n"},
      {"L2147483647", "198:L2147483647:  operator invalid\n"},
      {"SSSSSSSSS", "1000:SSSSSSSSS:  operator too long\n"},
      // Counts up to 2^31 must not wrap the net lag into a lead.
      {"L2000000000L2000000000", "198:L2000000000L2000000000:  operator invalid\n"},
      {"L2000000000F2000000000", "0:"},
  };
  for (const auto &c : cases) EXPECT_EQ(parsed(c.text), c.out) << c.text;
  // "L1.5" strips to L15; a real count comes only from digits.
  EXPECT_EQ(parsed("L1.5"), "0:L15") << "the dot is removed before the count is read";
}

// Canonical order is lag, differences, then seasonal spans ascending, and the limit counts
// characters of that form. L12345678, D2, S12 and S1234 take 9 + 2 + 3 + 5 = 19; with S12345 the
// total is 20 and the code 1000.
TEST(TsopParse, CanonicalLengthLimit) {
  // Nineteen characters pass, twenty are too long.
  EXPECT_EQ(parsed("S1234L12345678D2S12"), "0:L12345678D2S12S1234");
  EXPECT_EQ(parsed("L12345678D2S12S12345"), "1000:L12345678D2S12S12345:  operator too long\n");
  // In quiet mode the refusal comes back as 1 with no message, in place of 198 and its text. The
  // flag outlives this test, so it is cleared again; EXPECT_EQ carries on after a failure, where
  // an ASSERT would return with the flag still set.
  tsop_quiet = true;
  EXPECT_EQ(parsed("D21"), "1:");
  tsop_quiet = false;
}

// Differencing yields new values, so byte and int widen to float, and long goes to double because
// a float holds whole numbers exactly just up to 2^24. A lag copies existing values and keeps the
// variable's own type.
TEST(TsopParse, StorageTypes) {
  tsop d, l;
  ASSERT_EQ(tsop_parse(&d, "D"), 0);
  ASSERT_EQ(tsop_parse(&l, "L"), 0);
  EXPECT_EQ(tsop_storage_type(TYPE_BYTE, &d), TYPE_FLOAT);
  EXPECT_EQ(tsop_storage_type(TYPE_INT, &d), TYPE_FLOAT);
  EXPECT_EQ(tsop_storage_type(TYPE_LONG, &d), TYPE_DOUBLE);
  EXPECT_EQ(tsop_storage_type(TYPE_DOUBLE, &d), TYPE_DOUBLE);
  EXPECT_EQ(tsop_storage_type(TYPE_BYTE, &l), TYPE_BYTE);
}

// A dataset built through the variable table, with time-series settings.
struct TsData : DataArea {
  // The observation range and the parsed list are globals, so they start from defaults here;
  // otherwise a range or operator table left by an earlier test would decide which lags exist.
  void SetUp() override {
    DataArea::SetUp();
    obs_range = ObsRange{};
    parsed_varlist = ParsedVarlist{};
  }
  void TearDown() override {
    parsed_varlist = ParsedVarlist{};
    DataArea::TearDown();
  }
  // Adds numeric variables named in names, n observations.
  static void build(const std::vector<const char *> &names, int n) {
    // Variables are numbered from 1 in the order of names, and the tests rely on those numbers. A
    // failed ASSERT leaves this helper only, not the test that called it.
    for (const char *name : names) ASSERT_EQ(var_add(name, TYPE_DOUBLE), 0) << name;
    ASSERT_EQ(data_growobs(n), 0);
    dataset.N = n;
    obs_range.first = obs_range.group_first = 1;
    obs_range.last = obs_range.group_last = n;
  }
  // Element 0 of x goes to observation 1, since data_putnum counts variables and observations from
  // 1.
  static void column(int v, const std::vector<double> &x) {
    for (size_t i = 0; i < x.size(); ++i) data_putnum(v, (int)i + 1, x[i]);
  }
  // Records the sort order without moving any data, so the columns must already be in that order.
  // The list holds variable numbers and ends with a 0.
  static void sorted_by(std::initializer_list<int> keys) {
    int k = 0;
    for (int v : keys) var_table.sort_list[k++] = (int16_t)v;
    var_table.sort_list[k] = 0;
  }
  // The values of OPS at observations 1..N, "." for missing.
  static std::string values(const char *ops, int var) {
    tsop op;
    // An EXPECT is used because ASSERT macros cannot return from a function that yields a string.
    EXPECT_EQ(tsop_parse(&op, ops), 0);
    std::string out;
    for (int i = 1; i <= dataset.N; ++i) {
      const double x = ts_getnum(&op, var, i);
      if (!out.empty()) out += ' ';
      char buf[32];
      snprintf(buf, sizeof buf, "%g", x);
      out += is_missing(x) ? "." : buf;
    }
    return out;
  }
};

// Lags go by the value of t, not by position. At observation 3 t is 4, so L looks for t = 3 and
// finds none, although observation 2 stands right before it; L2 looks for t = 2 and gets 20.
TEST_F(TsData, GapsGiveMissingValues) {
  build({"t", "x"}, 3);
  column(1, {1, 2, 4});
  column(2, {10, 20, 40});
  ASSERT_EQ(char_set("_dta", "_TStvar", "t"), 0);
  sorted_by({1});
  ASSERT_EQ(ts_setup(), 0);
  EXPECT_EQ(values("L", 2), ". 10 .");
  EXPECT_EQ(values("D", 2), ". 10 .");
  EXPECT_EQ(values("F", 2), "20 . .");
  EXPECT_EQ(values("L2", 2), ". . 20");
  EXPECT_EQ(values("F2", 2), ". 40 .");
  EXPECT_EQ(values("", 2), "10 20 40");
}

// Observation 4 opens panel 2, so its lag is missing even though observation 3 holds a value. In
// panel 1 at t = 3, D2 is 3 - 2*2 + 1 = 0 while S2 is 3 - 1 = 2, which tells the two operators
// apart.
TEST_F(TsData, PanelsNeverMix) {
  build({"id", "t", "x"}, 5);
  column(1, {1, 1, 1, 2, 2});
  column(2, {1, 2, 3, 1, 2});
  column(3, {1, 2, 3, 4, 5});
  ASSERT_EQ(char_set("_dta", "_TStvar", "t"), 0);
  ASSERT_EQ(char_set("_dta", "_TSpanel", "id"), 0);
  sorted_by({1, 2});
  ASSERT_EQ(ts_setup(), 0);
  EXPECT_EQ(ts_panelvar, 1);
  EXPECT_EQ(values("L2", 3), ". . 1 . .");
  EXPECT_EQ(values("F", 3), "2 3 . 5 .");
  EXPECT_EQ(values("L", 3), ". 1 2 . 4");
  EXPECT_EQ(values("D2", 3), ". . 0 . .");
  EXPECT_EQ(values("S2", 3), ". . 2 . .");
  // Within the command's range only: a lag never reaches before it.
  obs_range.first = 2;
  // Observation 2 loses its lag because observation 1 is now outside the range. ts_setup is not
  // run again, so the range must be looked up when a value is fetched.
  EXPECT_EQ(values("L", 3), ". . 2 . 4");
}

// With a step of 7, L means t - 7, so these observations are neighbours with no gap. D2 at the
// last one is 8 - 2*6 + 5 = 1.
TEST_F(TsData, StepsAndLongLags) {
  build({"t", "x"}, 3);
  column(1, {0, 7, 14});
  column(2, {5, 6, 8});
  ASSERT_EQ(char_set("_dta", "_TStvar", "t"), 0);
  ASSERT_EQ(char_set("_dta", "_TSdelta", "7"), 0);
  sorted_by({1});
  ASSERT_EQ(ts_setup(), 0);
  EXPECT_EQ(values("L", 2), ". 5 6");
  EXPECT_EQ(values("D2", 2), ". . 1");
  EXPECT_EQ(values("L2000000000", 2), ". . .");
  EXPECT_EQ(values("F2000000000", 2), ". . .");
  // The answer 0 means that no such observation exists. In 32 bits, 3 - 3000000000 would wrap to
  // the positive number 1294967299.
  EXPECT_EQ(ts_lag_obs(3, INT64_C(3000000000)), 0);  // no 32-bit wrap of i - k
}

TEST_F(TsData, DifferencesOfEveryOrder) {
  // x = t^3: the third difference is 6 everywhere it exists, the fourth 0.
  const int n = 30;
  build({"t", "x"}, n);
  std::vector<double> t, x;
  for (int i = 1; i <= n; ++i) {
    t.push_back(i);
    x.push_back((double)i * i * i);
  }
  column(1, t);
  column(2, x);
  ASSERT_EQ(char_set("_dta", "_TStvar", "t"), 0);
  sorted_by({1});
  ASSERT_EQ(ts_setup(), 0);
  tsop op;
  ASSERT_EQ(tsop_parse(&op, "D3"), 0);
  // D3 needs the three observations before it, so 4 is the first with a value.
  EXPECT_TRUE(is_missing(ts_getnum(&op, 2, 3)));
  EXPECT_EQ(ts_getnum(&op, 2, 4), 6);
  // The maximum of 20 applies to one written D, not to the sum. With 25 differences the first
  // value is at observation 26; the terms are whole numbers far below 2^53, so the result is
  // exactly 0.
  ASSERT_EQ(tsop_parse(&op, "D20D5"), 0);  // 25 differences: one window
  EXPECT_EQ(ts_getnum(&op, 2, 26), 0);
  EXPECT_TRUE(is_missing(ts_getnum(&op, 2, 25)));
}

TEST_F(TsData, OperatedNamesInExpressions) {
  build({"t", "x"}, 3);
  column(1, {1, 2, 4});
  column(2, {10, 20, 40});
  OutputRecorder rec;
  CompiledExpr e;
  expr_reset_pools();
  // The missing time variable is reported while compiling, before any value is asked for.
  EXPECT_EQ(expr_compile_text(&e, "L.x", EXPR_REQ_ANY), 111);
  EXPECT_EQ(rec.all(), "time variable not set\n");
  ASSERT_EQ(char_set("_dta", "_TStvar", "t"), 0);
  sorted_by({1});
  expr_reset_pools();
  ASSERT_EQ(expr_compile_text(&e, "F.x + 1", EXPR_REQ_ANY), 0);
  EXPECT_EQ(eval_expr_double(&e, 1), 21);
  EXPECT_TRUE(is_missing(eval_expr_double(&e, 2)));  // the gap
  expr_reset_pools();
  ASSERT_EQ(expr_compile_text(&e, "FL.x", EXPR_REQ_ANY), 0);  // the operators cancel
  // At observation 3 both L.x and F.x are missing, so 40 shows that x itself is read.
  EXPECT_EQ(eval_expr_double(&e, 3), 40);
  rec.clear();
  expr_reset_pools();
  EXPECT_EQ(expr_compile_text(&e, "X.x", EXPR_REQ_ANY), 198);
  EXPECT_EQ(rec.all(), "X:  operator invalid\n");
}

// The steps build on one another: each sets or changes a characteristic or the sort order to bring
// up the next refusal. One recorder serves them all, hence the clear before each message that is
// compared.
TEST_F(TsData, SetupRefusals) {
  build({"t", "x"}, 2);
  column(1, {2, 1});
  OutputRecorder rec;
  EXPECT_EQ(ts_setup(), 111);
  EXPECT_EQ(rec.all(), "time variable not set\n");
  ASSERT_EQ(char_set("_dta", "_TStvar", "t"), 0);
  rec.clear();
  EXPECT_EQ(ts_setup(), 5);
  EXPECT_EQ(rec.all(), "not sorted\n");
  sorted_by({1});
  ASSERT_EQ(char_set("_dta", "_TSdelta", "abc"), 0);
  rec.clear();
  EXPECT_EQ(ts_setup(), 459);
  EXPECT_EQ(rec.all(), "characteristic _dta[_TSdelta] invalid\n");
  ASSERT_EQ(char_set("_dta", "_TSdelta", "-1"), 0);
  EXPECT_EQ(ts_setup(), 459);
  ASSERT_EQ(char_set("_dta", "_TSdelta", ""), 0);
  ASSERT_EQ(char_set("_dta", "_TSpanel", "x"), 0);
  EXPECT_EQ(ts_setup(), 5);  // sorted by t alone, not by x then t
  ASSERT_EQ(char_set("_dta", "_TStvar", "nosuch"), 0);
  rec.clear();
  EXPECT_EQ(ts_setup(), 111);
}

// Elements are counted from 0 and variables from 1. L2 and L.L have the same net lag, so elements
// 0 and 2 share one record, though they belong to different variables.
TEST_F(TsData, OperatorTableSharesRecords) {
  build({"x", "y"}, 1);
  parsed_varlist.vars = {1, 1, 2};
  parsed_varlist.count = 3;
  tsop a, b;
  ASSERT_EQ(tsop_parse(&a, "L2"), 0);
  ASSERT_EQ(tsop_parse(&b, "L.L"), 0);
  ASSERT_EQ(varlist_set_tsop(&a, 0), 0);
  ASSERT_EQ(varlist_set_tsop(&b, 2), 0);
  EXPECT_EQ(parsed_varlist.ntsops, 1);
  EXPECT_EQ(ts_opvar(0), ts_opvar(2));
  EXPECT_EQ(ts_opvar(1), nullptr);
  EXPECT_EQ(varlist_var(2), 2);
  EXPECT_STREQ(tsop_elemname(2), "L2.y");
  // Records are kept as indexes: a copy of the list reads the same.
  ParsedVarlist copy = parsed_varlist;
  parsed_varlist = ParsedVarlist{};
  parsed_varlist = copy;
  EXPECT_STREQ(tsop_elemname(0), "L2.x");
  // The 101st distinct record is refused.
  parsed_varlist.vars.assign(200, 1);
  parsed_varlist.count = 200;
  OutputRecorder rec;
  int rc = 0;
  // The copied table still holds L2, so lag 2 finds its record and lags 1 to 101 amount to 101
  // distinct ones. The loop stops at the first refusal to keep its code in rc.
  for (int k = 0; k < 101 && !rc; ++k) {
    tsop op;
    op.lag = k + 1;
    rc = varlist_set_tsop(&op, k);
  }
  EXPECT_EQ(rc, 1000);
  EXPECT_EQ(parsed_varlist.ntsops, TSOP_TABLE_MAX);
  EXPECT_EQ(rec.all(), "too many time-series operators\n");
}

TEST_F(TsData, OperatedNames) {
  build({"income", "inch"}, 1);
  tsop op;
  int v = 0;
  ASSERT_EQ(tsvar_parse(&op, &v, "L2D.income"), 0);
  EXPECT_EQ(v, 1);
  EXPECT_STREQ(tsop_text(&op, true), "L2D.");
  // op still holds L2D from the line before; a name without operators has to empty it.
  ASSERT_EQ(tsvar_parse(&op, &v, "inch"), 0);
  EXPECT_TRUE(tsop_empty(&op));
  OutputRecorder rec;
  EXPECT_EQ(tsvar_parse_quiet(&op, &v, "L.nosuch"), 111);
  EXPECT_EQ(tsvar_parse_quiet(&op, &v, "X.inch"), 198);
  // Twenty L's shrink to L20 and pass, but 240 are refused as written, before any shrinking could
  // help.
  EXPECT_EQ(tsvar_parse_quiet(&op, &v, (std::string(240, 'L') + ".inch").c_str()), 1000);
  EXPECT_EQ(rec.all(), "");
  EXPECT_EQ(tsvar_parse(&op, &v, "L.inc"), 111);
  EXPECT_EQ(rec.all(), "inc ambiguous abbreviation\n");
  char ops[TSOP_CANON_MAX + 1], name[33];
  // Splitting does not look the name up: no variable is called whatever, and the operators are
  // still made canonical.
  ASSERT_EQ(tsname_split(ops, name, "l.l.whatever"), 0);
  EXPECT_STREQ(ops, "L2");
  EXPECT_STREQ(name, "whatever");
}

// The width includes the ~ and, for operated names, the operator: in 12 characters L2. takes 3 and
// leaves 9 for inco~1991. The names made of a's differ in length alone, so a head and tail of one
// also fit the other, and the .. form is given instead.
TEST_F(TsData, DisplayAbbreviations) {
  build({"income1990", "income1991", "aaaaaaaaaa", "aaaaaaaaaaa"}, 1);
  EXPECT_STREQ(abbrev_name("income1991", 8), "inc~1991");
  EXPECT_STREQ(abbrev_name("income1991", 3), "inc~1");  // widths below 5 act as 5
  EXPECT_STREQ(abbrev_name("income1991", 40), "income1991");
  EXPECT_STREQ(abbrev_name("short", 8), "short");
  EXPECT_STREQ(abbrev_name("aaaaaaaaaa", 8), "aaaaaa..");  // every short form shared
  EXPECT_STREQ(tsname_abbrev("L2.income1991", 12), "L2.inco~1991");
  EXPECT_STREQ(tsname_abbrev("l.l.income1991", 12), "L2.inco~1991");
  EXPECT_STREQ(tsname_abbrev("income1991", 8), "inc~1991");
}

}  // namespace
