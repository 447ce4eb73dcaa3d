// The evaluator over a small dataset: program words of variable references,
// the missing-value rules, subscripts within by-groups, sum() and group()
// in observation order, strings, and names that resolve to variables.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/datamem.h"
#include "engine/core/objstore.h"
#include "engine/matrix/estimation.h"
#include "tests/expr/expr_fixture.h"

// Variable numbers follow the order of the add() calls: x is 1, y is 2 and s is 3. The expected
// program words and the data_put calls depend on that order, so a new variable belongs after
// these.
class EvalTest : public ExprDataTest {
 protected:
  void SetUp() override {
    ExprDataTest::SetUp();
    // A fatal assertion in the base set-up leaves just that function, so it has to be checked here
    // before data is stored in an area that may not exist.
    if (HasFatalFailure()) return;
    // x, y numeric, s a str5; x = 1, ., 2, 3 in observations 1-4.
    ASSERT_EQ(add(TYPE_DOUBLE, "x"), 0);
    ASSERT_EQ(add(TYPE_FLOAT, "y"), 0);
    ASSERT_EQ(add(5, "s"), 0);
    ASSERT_EQ(data_growobs(10), 0);
    dataset.N = 10;
    // From observation 3 on x is i - 1, so x[5] is 4. The missing value in observation 2 is what
    // the sum() and subscript tests lean on.
    const double xs[] = {1, sys_missing, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 1; i <= 10; i++) {
      data_putnum(1, i, xs[i - 1]);
      data_putnum(2, i, 10 * i);
      data_putstrz(3, i, i == 2 ? "" : "ab");
    }
  }
  void TearDown() override {
    // Tests replace the window hook and set est_kind, both global, so they are put back here where
    // a failed assertion cannot skip it.
    eval_window_source = saved_window;
    est_kind = 0;
    ExprDataTest::TearDown();
  }
  // Values over observations first..last in order, the record's window set
  // to them (the group being the whole data unless given).
  std::string series(const std::string &text, int first, int last, int gfirst = 0,
                     int glast = 0) {
    // Compiles once and then evaluates in ascending order, because sum() keeps its running total
    // in the record between calls. Passing 0 for gfirst or glast selects the first or last
    // observation of the data.
    expr_reset_pools();
    if (int rc = compile(text)) return "rc " + std::to_string(rc);
    std::string s;
    for (int i = first; i <= last; i++) {
      rec.obs_first = first;
      rec.obs_last = last;
      rec.grp_first = gfirst ? gfirst : 1;
      rec.grp_last = glast ? glast : dataset.N;
      eval_expr(&rec, i, nullptr);
      if (!s.empty()) s += " ";
      s += number(expr_result);
    }
    return s;
  }
  // Initialised when the fixture object is built, before SetUp or a test body can change the hook.
  eval_window_fn saved_window = eval_window_source;
};

// Programs are in postfix order with operands after their opcode. In x + 2*y, 74 1 pushes variable
// 1, 21 1 the first numeric literal and 74 2 variable 2; then 11 multiplies and 9 adds. In -x^2
// the negation, 54, comes after the power, 12. The arguments of missing() are pushed last first.
TEST_F(EvalTest, ProgramWordsOfVariables) {
  struct Case {
    const char *text, *words;
  } cases[] = {
      {"x + 2*y", "74 1, 21 1, 74 2, 11, 9"},
      {"\"a\"+s", "35 0, 37 3, 23"},
      {"(x > 1) & (y < 2)", "74 1, 21 1, 8, 74 2, 21 2, 7, 2"},
      {"-x^2", "74 1, 21 1, 12, 54"},
      {"x[_n-1]", "76, 21 1, 10, 75 1"},
      {"missing(x,\"\")", "35 0, 74 1, 209, 210, 211, 212"},
      {"s[2] == \"\"", "21 1, 36 3, 35 0, 38"},
  };
  for (const Case &c : cases) {
    // Literal numbering goes on from one compilation to the next, so without this reset the second
    // case would not start at 21 1 again.
    expr_reset_pools();
    ASSERT_EQ(compile(c.text), 0) << c.text;
    EXPECT_EQ(words(), c.words) << c.text;
  }
}

TEST_F(EvalTest, TheExpAndTheIfOfOneCommandShareAPoolEntry) {
  CompiledExpr exp, cond;
  // Registers both records so that expr_clear_sums can find them. They are locals, hence the call
  // with null pointers at the end, before they go out of scope.
  expr_set_cmd_records(&exp, &cond);
  expr_reset_sums();
  line = "x + 5 if y > 5";
  tok_set(line.c_str());
  ASSERT_EQ(expr_compile(&exp, EXPR_REQ_NUM, false, false), 0);
  // The first compilation stops at "if" without consuming it; taking the word here leaves the
  // tokenizer at the start of the condition.
  EXPECT_STREQ(tok_next(tok_chars_std), "if");
  ASSERT_EQ(expr_compile(&cond, EXPR_REQ_NUM, false, false), 0);
  // Both programs begin 74 n, 21 k, so code[3] is the pool number of the literal 5. Equal numbers
  // and a count of 1 show that it was stored once.
  EXPECT_EQ(exp.code[3], cond.code[3]);
  EXPECT_EQ(numeric_literal_count, 1);
  exp.sums[0] = cond.sums[4] = 7;
  expr_clear_sums();
  EXPECT_EQ(exp.sums[0] + cond.sums[4], 0);
  expr_set_cmd_records(nullptr, nullptr);
}

// A missing condition counts as true, so cond(.,1,2) is 1, unless a fourth argument is there to
// take it, as in cond(.,1,2,3) = 3. The literal 1e400 is read as missing, which sorts above
// numbers; negating it leaves it missing, so -1e400 < 0 is false.
TEST_F(EvalTest, MissingValueRules) {
  check({
      {"5/0", "."},           {"0/0", "."},          {"1 + .a", "."},      {". & 0", "0"},
      {". | 0", "1"},         {"!.", "0"},           {"cond(.,1,2)", "1"}, {"cond(.,1,2,3)", "3"},
      {"cond(0,\"a\",\"b\")", "b"},                  {"cond(1,\"a\",\"b\",\"c\")", "a"},
      {"cond(.,\"a\",\"b\",\"c\")", "c"},            {".a == .b", "0"},    {". < .a", "1"},
      {"missing(1,\"\",2)", "1"},                    {"missing(1,\"x\",2)", "0"},
      {"missing()", "0"},     {"1e400 > 5", "1"},    {"missing(1e400)", "1"},
      {"1e308*10", "."},      {"-1e400 < 0", "0"},   {"x[2] == .", "1"},   {"-.a", "."},
      {".a * 0", "."},        {"1e400 == .", "1"},
  });
  // Under the old rules the missing codes are one value: .a equals . and neither is less than the
  // other.
  modern_missing = 0;
  EXPECT_EQ(value(".a == .b"), "1");
  EXPECT_EQ(value(". < .a"), "0");
}

TEST_F(EvalTest, VersionPrefixRunsUnderTheOldMissingRules) {
  // version 7: display .a == .b, reached through the prefix without a command.
  line = ": ";
  tok_set(line.c_str());
  EXPECT_EQ(version_prefix(700, false), 0);
  // Both settings must be back at the values SetUp gave them once the prefix has returned.
  EXPECT_EQ(version, 1000);
  EXPECT_EQ(modern_missing, 1);
}

// Subscripts are truncated, so x[3.9] is x[3]. Anything outside 1 to _N gives missing, or an empty
// text for a string variable, and this includes 2^31 and 1e10, which do not fit a 32-bit integer.
TEST_F(EvalTest, VariablesAndSubscripts) {
  check({
      {"x[3]", "2"},        {"x[0]", "."},        {"x[11]", "."},       {"x[_N+1]", "."},
      {"x[3.9]", "2"},      {"x[-1]", "."},       {"x[.]", "."},        {"x[1e10]", "."},
      {"x[-1e10]", "."},    {"y[2]", "20"},       {"s + \"c\"", "abc"}, {"s[2] + \"c\"", "c"},
      {"s[99]", ""},        {"_N", "10"},         {"_n", "1"},          {"x", "1"},
      {"variable(x)", "1"}, {"x[2^31]", "."},
  });
  double five = 5;
  ASSERT_NE(obj_create_copy1("x", 15, 0, &five, sizeof five), nullptr);
  EXPECT_EQ(value("x"), "1") << "the variable comes before the scalar";
  EXPECT_EQ(value("scalar(x)"), "5");
}

TEST_F(EvalTest, AbbreviationsAndVisibility) {
  ASSERT_EQ(add(TYPE_BYTE, "y1"), 0);
  ASSERT_EQ(add(TYPE_BYTE, "y2"), 0);
  // y names the variable y exactly; "y " abbreviations start at y1.
  EXPECT_EQ(value("y[1]"), "10");
  expect_failure("yy", 111, "yy not found");
  // The name table counts from 0 while variables count from 1, so names[1] is variable 2. After
  // the renaming yz, y1 and y2 all begin with y and none is y itself.
  snprintf(var_table.names[1], VAR_NAME_SIZE, "%s", "yz");  // y is gone now
  expect_failure("y", 111, "y ambiguous abbreviation");
  EXPECT_EQ(value("yz[1]"), "10");
  varabbrev = 0;
  EXPECT_EQ(value("yz[1]"), "10");
  EXPECT_EQ(value("y2 == 0"), "1");
  EXPECT_EQ(value("ss"), "rc 111");
  // No tear-down restores this switch, so the test has to turn it back on.
  varabbrev = 1;
  EXPECT_EQ(value("s"), "ab");
  // A variable made after the command started is not visible to it.
  expr_visible_nvar = 3;
  expect_failure("y2", 111, "y2 not found");
}

TEST_F(EvalTest, PerObservationInOrder) {
  EXPECT_EQ(series("sum(x)", 1, 4), "1 1 3 6");
  EXPECT_EQ(series("sum(x)", 3, 4), "2 5");
  // Each sum() keeps its own total, and a missing value adds nothing: 1 + 2, again 3, then 3 + 6 =
  // 9.
  EXPECT_EQ(series("sum(x) + sum(2*x)", 1, 3), "3 3 9");
  // Ten observations do not divide by three, and the spare one goes to the first group: 4, 3 and
  // 3.
  EXPECT_EQ(series("group(3)", 1, 10), "1 1 1 1 2 2 2 3 3 3");
  EXPECT_EQ(series("group(0)", 1, 3), ". . .");
  EXPECT_EQ(series("group(2)", 4, 4), "1");
  EXPECT_EQ(series("_n", 1, 3), "1 2 3");
  // A by-group of observations 5-7: subscripts count from its first.
  EXPECT_EQ(series("x[1]", 5, 7, 5, 7), "4 4 4");
  EXPECT_EQ(series("_n", 5, 7, 5, 7), "1 2 3");
  EXPECT_EQ(series("_N", 5, 7, 5, 7), "3 3 3");
  EXPECT_EQ(series("x[_n-1]", 5, 7, 5, 7), ". 4 5");
  EXPECT_EQ(series("x[4]", 5, 7, 5, 7), ". . .");
}

TEST_F(EvalTest, EntryPointsTakeTheWindowFromTheCommand) {
  // Window and group are both observations 3 to 4, so _n starts at 1 in observation 3. The values
  // are 2 + 1 = 3 and then (2 + 3) + 2 = 7.
  eval_window_source = [] { return EvalWindow{3, 4, 3, 4}; };
  expr_reset_pools();
  ASSERT_EQ(compile("sum(x) + _n", EXPR_REQ_NUM), 0);
  EXPECT_EQ(number(eval_expr_double(&rec, 3)), "3");
  EXPECT_EQ(number(eval_expr_double(&rec, 4)), "7");
  expr_reset_pools();
  ASSERT_EQ(compile("s + s", EXPR_REQ_STR), 0);
  char buf[EVAL_STR_SIZE] = "unchanged";
  EXPECT_STREQ(eval_expr_string(&rec, 3, buf), "abab");
}

TEST_F(EvalTest, LongStringsAreCut) {
  std::string a(200, 'a'), b(200, 'b');
  std::string v = value("\"" + a + "\" + \"" + b + "\"");
  // A string holds 244 characters: the 200 letters a leave room for 44 of b, and a further
  // concatenation adds nothing.
  EXPECT_EQ(v, a + std::string(44, 'b'));
  EXPECT_EQ(value("(\"" + a + "\" + \"" + b + "\") + \"c\""), a + std::string(44, 'b'));
}

TEST_F(EvalTest, UnknownWordsAndMarkersAreSkipped) {
  expr_reset_pools();
  // Compiled first to put 1 and 2 into the literal pool as entries 1 and 2, which the hand-made
  // program refers to.
  ASSERT_EQ(compile("1 + 2", EXPR_REQ_NUM), 0);
  // 1 + 2 with a coefficient marker, a no-op and a stray word spliced in.
  int16_t words[] = {91, 7, 21, 1, 275, 400, 21, 2, 9};
  std::copy(std::begin(words), std::end(words), rec.code);
  // code_last is the index of the last word, not the count: nine words give 8.
  rec.code_last = 8;
  EXPECT_EQ(number(eval_expr_double(&rec, 1)), "3");
}

// e(sample) reads the hidden estimation-sample variable while estimation
// results exist, and is the constant 0 without them.
TEST_F(EvalTest, EstimationSampleReadsItsMarker) {
  // Added after x, y and s, the marker is variable 4, which is the operand expected in 74 4 below.
  ASSERT_EQ(add(TYPE_BYTE, "(e)"), 0);
  data_putnum(4, 1, 1);
  expr_reset_pools();
  ASSERT_EQ(compile("e(sample)"), 0);
  EXPECT_EQ(words(), "21 1");
  est_kind = 1;
  expr_reset_pools();
  ASSERT_EQ(compile("e(sample)"), 0);
  EXPECT_EQ(words(), "74 4");
  EXPECT_EQ(value("e(sample)"), "1");
}
