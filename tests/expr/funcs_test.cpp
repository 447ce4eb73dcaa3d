// Built-in functions compiled and evaluated: each argument taken from the
// right stack slot in written order, results left where the enclosing
// expression expects them, the missing-value rules, the counts and kinds
// the compiler refuses, and the weight reader of the summary commands.
#include <cmath>
#include <string>

#include "engine/expr/funcdispatch.h"
#include "engine/expr/functable.h"
#include "engine/expr/mathfuncs.h"
#include "engine/expr/random.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/macros.h"
#include "tests/expr/expr_fixture.h"
#include "w/console.h"

// Adds the decimal-comma switch to the state saved around each test, so that a test which fails
// while dp is 1 does not change number output in the next one.
class FuncsTest : public ExprTest {
 protected:
  void SetUp() override {
    ExprTest::SetUp();
    saved_dp = dp;
  }
  void TearDown() override {
    dp = saved_dp;
    ExprTest::TearDown();
  }
  unsigned char saved_dp = 0;
};

// Positions count from 1, negative ones from the end, and a missing length means the rest:
// substr("abcdef",-2,.) is "ef". A start of 0 or past the end gives an empty text. strpos finds an
// empty text at 1, except in an empty subject, where it is 0. itrim shortens inner runs of blanks
// and leaves the outer ones.
TEST_F(FuncsTest, StringFunctions) {
  // The third argument of plural() has three forms: "+es" is appended, "-ren" is removed from the
  // end, and anything else replaces the word. Without it an s is added. A count of 1 returns the
  // word as it is.
  check({
      {"substr(\"abcdef\",2,3)", "bcd"},
      {"substr(\"abcdef\",-2,.)", "ef"},
      {"length(substr(\"abc\",4,1))", "0"},
      {"substr(\"abc\",0,1)", ""},
      {"strpos(\"abc\",\"\")", "1"},
      {"strpos(\"\",\"\")", "0"},
      {"strpos(\"abcbc\",\"bc\")", "2"},
      {"indexnot(\"abc\",\"ab\")", "3"},
      {"word(\"a b c\",-1)", "c"},
      {"word(\"a b c\",1.5)", ""},
      {"wordcount(\"  a   b \")", "2"},
      {"\"[\" + itrim(\"  a   b  \") + \"]\"", "[  a b  ]"},
      {"subinstr(\"a.b.c\",\".\",\"\",1)", "ab.c"},
      {"subinstr(\"a.b.c\",\".\",\"\",.)", "abc"},
      {"subinword(\"the then the\",\"the\",\"a\",.)", "a then a"},
      {"plural(2,\"box\",\"+es\")", "boxes"},
      {"plural(1,\"box\",\"+es\")", "box"},
      {"plural(2,\"children\",\"-ren\")", "child"},
      {"plural(2,\"mouse\",\"mice\")", "mice"},
      {"plural(2,\"dog\")", "dogs"},
      {"proper(\"the 3rd\")", "The 3Rd"},
      {"upper(\"aBc\") + lower(\"aBc\")", "ABCabc"},
      {"\"[\" + trim(\"  a  \") + ltrim(\" b \") + rtrim(\" c \") + \"]\"", "[ab  c]"},
      {"reverse(\"abc\")", "cba"},
      {"real(\".a\")", ".a"},
      {"real(\" 1e3 \")", "1000"},
      {"real(\"x\")", "."},
      {"char(65.9)", "A"},
      {"char(0) + char(.)", ""},
      {"string(1/3)", ".3333333"},
      {"string(1/3,\"%5.2f\")", "0.33"},
      {"string(1,\"%bad\")", ""},
      {"strofreal(-2)", "-2"},
      {"fmtwidth(\"%10.2f\")", "10"},
      {"fmtwidth(\"bad\")", "."},
      {"inlist(\"b\",\"a\",\"b\")", "1"},
      {"inlist(\"c\",\"a\",\"b\")", "0"},
      {"inrange(\"b\",\"a\",\"c\")", "1"},
      {"inrange(\"d\",\"a\",\"c\")", "0"},
      {"inrange(\"\",\"\",\"\")", "0"},
      {"scls(\"x\") + \"|\" + string(cls(\"x\"))", "|."},
      {"strserset(1,1) + string(serset(1,1))", "."},
  });
}

TEST_F(FuncsTest, DecimalCommaOnlyThroughStrsubdp) {
  // string() must ignore the switch, because its text may be read back as a number; strsubdp()
  // alone turns the point into a comma here, and with dp at 0 it changes nothing.
  dp = 1;
  check({
      {"string(1.5)", "1.5"},
      {"strsubdp(string(1.5))", "1,5"},
  });
  dp = 0;
  EXPECT_EQ(value("strsubdp(\"1.5\")"), "1.5");
}

// Several texts of one call: the first argument lies on top, and the result
// must land in the slot of the deepest one, under the texts that came
// before the call.
TEST_F(FuncsTest, TextArgumentsInOrderAndResultsInPlace) {
  // Sums with a factor of 10 check two calls in one number. In the strpos row the text is
  // "xyzabc", where c is at 6, and the match adds 10 * 1, so 16. The nested subinstr turns "aaa"
  // into "baa" with a limit of 1 and then into "bcc" with no limit.
  check({
      {"\"<\" + subinstr(\"xax\",\"a\",\"bb\",1) + \">\"", "<xbbx>"},
      {"\"<\" + regexr(\"a-b-c\",\"-\",\"+\") + \">\"", "<a+b-c>"},
      {"\"<\" + plural(2,\"ox\",\"+en\") + substr(\"hello\",2,2) + \">\"", "<oxenel>"},
      {"\"<\" + word(\"one two\", 2) + string(3, \"%3.1f\") + \">\"", "<two3.0>"},
      {"strpos(\"xyz\" + \"abc\", \"c\") + 10*strmatch(\"abc\",\"a*\")", "16"},
      {"subinstr(subinstr(\"aaa\",\"a\",\"b\",1),\"a\",\"c\",.)", "bcc"},
      {"cond(strmatch(\"ab\",\"a?\"), upper(\"x\"), lower(\"Y\"))", "X"},
      {"inlist(\"b\" + \"c\", \"a\", \"bc\", \"d\") + 10*inrange(\"m\", \"a\" + \"b\", \"z\")", "11"},
      {"substr(\"abcdef\", 1 + 1, 4 - 1) + \"|\" + substr(\"xyz\", -1, 1)", "bcd|z"},
  });
}

// A pattern must cover the whole subject, so "a?" fails on "abc". A backslash takes the star
// literally: a\*c matches "a*c" and not "abc".
TEST_F(FuncsTest, Strmatch) {
  check({
      {"strmatch(\"abc\",\"a*\")", "1"},
      {"strmatch(\"abc\",\"?b?\")", "1"},
      {"strmatch(\"abc\",\"a?\")", "0"},
      {"strmatch(\"a*c\",\"a\\*c\")", "1"},
      {"strmatch(\"abc\",\"a\\*c\")", "0"},
      {"match(\"abc\",\"*c\")", "1"},
  });
  // Twenty stars each before an "a", then a "b": no way to match, and no
  // exponential search for one (an exponential matcher would not end within
  // the test run's time limit).
  std::string subject(244, 'a'), pattern;
  for (int i = 0; i < 20; i++) pattern += "*a";
  pattern += "b";
  EXPECT_EQ(value("strmatch(\"" + subject + "\",\"" + pattern + "\")"), "0");
}

// recode() returns the first listed value not below x, or the last one when x is above them: 5 in
// 1, 3, 7 gives 7. A list out of order gives missing. irecode() gives the number of listed values
// below x instead, so 9 in 1, 3, 5 gives 3. autocode(3,4,0,8) cuts 0 to 8 into four steps of 2 and
// returns the upper end of the step holding 3, which is 4.
TEST_F(FuncsTest, NumericFunctions) {
  // Missing arguments differ by function. max() and min() pass over them, clip() and inrange()
  // take a missing bound as no bound, int(), floor() and float() hand back the same code, while
  // abs(), sign() and dofd() reduce .a or .z to a plain missing. round(-2.5) is -2, since halves
  // go up. The row of by-functions packs one digit each: 11110 means that _by() is 0 and the other
  // four are 1.
  check({
      {"mod(-1,3)", "2"},
      {"mod(5,0)", "."},
      {"recode(5,1,3,7)", "7"},
      {"recode(0,1,3,7)", "1"},
      {"recode(2,3,1)", "."},
      {"recode(.b,1,2)", ".b"},
      {"irecode(2,1,3)", "1"},
      {"irecode(9,1,3,5)", "3"},
      {"max(.,2,.a)", "2"},
      {"min(.,.)", "."},
      {"min(3,1,2) + 10*max(3,1,2)", "31"},
      {"clip(5,.,3)", "3"},
      {"clip(5,4,3)", "."},
      {"inrange(.,1,2)", "0"},
      {"inrange(5,.,.)", "1"},
      {"inrange(2,1,3)", "1"},
      {"inlist(2,1,2,3)", "1"},
      {"inlist(.a,.a)", "1"},
      {"int(-2.7)", "-2"},
      {"trunc(2.7)", "2"},
      {"floor(-2.7)", "-3"},
      {"ceil(-2.7)", "-2"},
      {"int(.a)", ".a"},
      {"floor(.b)", ".b"},
      {"abs(.a)", "."},
      {"abs(-3)", "3"},
      {"sign(-0.5)", "-1"},
      {"sign(.z)", "."},
      {"round(-2.5)", "-2"},
      {"round(2.345,0.01)", "2.3500000000000001"},
      {"round(7,.)", "."},
      {"reldif(.,.)", "0"},
      {"reldif(3,1)", "1"},
      {"chop(2.0000001,1e-6)", "2"},
      {"chop(2.1,1e-6)", "2.1000000000000001"},
      {"comb(5,2)", "10"},
      {"comb(5,2.5)", "."},
      {"comb(.,2)", "."},
      {"autocode(3,4,0,8)", "4"},
      {"autocode(3,0,0,8)", "."},
      {"float(0.1) == 0.1", "0"},
      {"float(0.5)", "0.5"},
      {"float(.c)", ".c"},
      {"dofd(12)", "12"},
      {"dofd(.a)", "."},
      {"abs(log10(1000) - 3) < 1e-15", "1"},
      {"replay()", "1"},
      {"_by() + 10*_bylastcall() + 100*_byindex() + 1000*_byn1() + 10000*_byn2()", "11110"},
  });
  // From here the old rule applies, under which two equal missing values no longer have a
  // difference of 0. The base fixture puts the version back.
  version = 700;
  EXPECT_EQ(value("reldif(.,.)"), ".");
}

// replay() is 1 when the macro holds nothing, or nothing but blanks, before the first comma.
// Options alone therefore still count as a replay, and "x, detail" does not.
TEST_F(FuncsTest, ReplayReadsTheProgramsArguments) {
  struct {
    const char *args;
    const char *want;
  } cases[] = {{"", "1"}, {"   ", "1"}, {"  , detail", "1"}, {"x, detail", "0"}};
  for (const auto &c : cases) {
    ASSERT_EQ(macro_set("_0", c.args), 0);
    EXPECT_EQ(value("replay()"), c.want) << "'" << c.args << "'";
  }
  // Other tests call replay() and expect no arguments, so the macro must not outlive this one.
  macro_drop("_0");
}

// _result(k) reads slot k after truncation; "." outside 0..20, and a
// missing k comes back as it is.
TEST_F(FuncsTest, ResultReadsTheNumberedSlots) {
  // Clearing leaves the slots missing, which is why slot 1, never set here, reads as ".". Slots 0
  // and 20 are filled to test both ends of the range.
  ret_clear_slots();
  ret_result_slots[0] = 7;
  ret_result_slots[3] = 2.5;
  ret_result_slots[20] = -1;
  const struct {
    const char *text, *want;
  } cases[] = {{"_result(3)", "2.5"},  {"_result(3.9)", "2.5"}, {"_result(0)", "7"},
               {"_result(20)", "-1"},  {"_result(21)", "."},    {"_result(-1)", "."},
               {"_result(1)", "."},    {"_result(.b)", ".b"}};
  for (const auto &c : cases) EXPECT_EQ(value(c.text), c.want) << c.text;
  ret_clear_slots();
}

// Domain errors and overflow give missing, while underflow gives 0: exp(709.0001) is missing and
// exp(-709.0001) is 0. A negative base needs an integer power, so (-8)^(1/3) is missing and (-2)^3
// is -8. invlogit() and tanh() reach their limits at 800 although exp(800) would overflow.
TEST_F(FuncsTest, ElementaryFunctions) {
  // The rows with == compare exactly. 1.001^3 must equal the repeated product to the last bit, so
  // a small integer power may not take a route through logarithms.
  check({
      {"sqrt(-0.0001)", "."},
      {"ln(0)", "."},
      {"log(.a)", "."},
      {"exp(709.0001)", "."},
      {"exp(.a)", "."},
      {"0^-1", "."},
      {"(-8)^(1/3)", "."},
      {"10^400", "."},
      {"asin(1.0000001)", "."},
      {"acos(-1.5)", "."},
      {"sin(2e18)", "."},
      {"cos(.)", "."},
      {"atan(.)", "."},
      {"logit(0)", "."},
      {"exp(709) < .", "1"},
      {"0^0", "1"},
      {"2^64 == 18446744073709551616", "1"},
      {"1.001^3 == 1.001*1.001*1.001", "1"},
      {"asin(-1) == -_pi/2", "1"},
      {"acos(-1) == _pi", "1"},
      {"tan(_pi/2) > 1e16", "1"},
      {"invlogit(800)", "1"},
      {"atanh(0.5) == ln(3)/2", "1"},
      {"exp(-709.0001)", "0"},
      {"(-2)^3", "-8"},
      {"invlogit(-800)", "0"},
      {"tanh(-800)", "-1"},
      {"atan2(1,1) == _pi/4", "1"},
      {"atan2(.,1)", "."},
      {"sqrt(16) + exp(0) + ln(1)", "5"},
      {"cloglog(0.5) == ln(-ln(0.5))", "1"},
      {"invcloglog(.)", "."},
  });
}

// A wrong number of arguments gives 198 and a wrong kind 109, and an unknown name gives 133. Since
// expect_failure compares the printed text as well, rewording a message means changing this table.
TEST_F(FuncsTest, CountsAndKindsAreRefused) {
  struct {
    const char *text;
    int rc;
    const char *message;
  } cases[] = {
      {"max(1)", 198, "invalid syntax"},
      {"round(1,0.1,2)", 198, "invalid syntax"},
      {"abs(1,2)", 198, "1,2 invalid name"},  // one argument: the whole text
      {"substr(\"a\",1)", 198, "invalid syntax"},
      {"plural(1)", 198, "invalid syntax"},
      {"abs(\"a\")", 109, "type mismatch"},
      {"length(1)", 109, "type mismatch"},
      {"strpos(\"a\",1)", 109, "type mismatch"},
      {"upper(1)", 109, "type mismatch"},
      {"word(1,1)", 109, "type mismatch"},
      {"inlist(1,\"a\")", 109, "type mismatch"},
      {"string(\"a\")", 109, "type mismatch"},
      // Rows whose routines are not part of this library yet.
      {"gammap(1)", 198, "invalid syntax"},
      {"mdy(1,1)", 198, "invalid syntax"},
      {"abbrev(\"abc\",2)", 133, "Unknown function abbrev()"},
  };
  for (const auto &c : cases) expect_failure(c.text, c.rc, c.message);
}

// Every row the library computes is one the compiler lets through, and the
// other way round.
TEST_F(FuncsTest, RunnableRowsAgreeWithTheCompiler) {
  // Compares two separate lists, the compiler's eval_can_run and the library's fn_can_run. A
  // function added to one and forgotten in the other fails here under its name.
  for (const FuncEntry &r : func_table()) {
    if (r.id == 73) continue;  // group() is the evaluator's own
    EXPECT_EQ(eval_can_run(r.id), fn_can_run(r.id)) << r.name;
  }
  for (int op : {20, 98, 24, 28, 29, 58, 59, 64, 87, 89, 92, 93, 105, 176, 213, 245, 246, 247,
                 302, 323})
    EXPECT_TRUE(fn_can_run(op)) << op;
  for (int op : {15, 81, 99, 107, 174, 241}) EXPECT_TRUE(fn_can_run(op)) << op;
  EXPECT_FALSE(fn_can_run(183));
}

TEST_F(FuncsTest, GeneratorDrawsRightToLeft) {
  ASSERT_EQ(set_seed_text("123456789"), 0);
  // Arguments are evaluated last first. The first draw after seeding, 588342137, goes to the third
  // argument of cond() and the second, 2762611733, to the chosen one. Multiplying by 2^32 turns
  // the fraction back into the integer drawn, which allows an exact comparison.
  EXPECT_EQ(value("cond(1,uniform(),uniform())*4294967296 == 2762611733"), "1");
  ASSERT_EQ(set_seed_text("123456789"), 0);
  EXPECT_EQ(value("uniform()*4294967296"), "588342137");
  EXPECT_EQ(value("uniform()*4294967296"), "2762611733");
  rng_legacy_seed(1001);
  EXPECT_EQ(value("uniform0()*2147483648"), "69138069");
  // Under version 3.1 uniform() draws from the old generator, so the same seed gives the number
  // uniform0() gave above. That generator is scaled by 2^31, not 2^32.
  version = 310;
  rng_legacy_seed(1001);
  EXPECT_EQ(value("uniform()*2147483648"), "69138069");
}

TEST_F(FuncsTest, SetSeedTakesTheRestOfTheLine) {
  ASSERT_EQ(set_seed_text("123456789"), 0);
  char before[RNG_STATE_SIZE], after[RNG_STATE_SIZE];
  // Kept to show that a refused seed leaves the generator as it was, even though "5 6" starts with
  // a valid number.
  rng_state_string(before);
  tok_set("5 6");
  EXPECT_EQ(set_seed_cmd(), 198);
  EXPECT_STREQ(rng_state_string(after), before);
  tok_set(" 42");
  EXPECT_EQ(set_seed_cmd(), 0);
  EXPECT_STREQ(tok_rest(), "");
  // The state is compared after seven draws, so the text covers both how the seed is spread over
  // the state and how a draw advances it.
  for (int i = 0; i < 7; i++) rng_uniform();
  EXPECT_STREQ(rng_state_string(after), "X8424965b77892e2d756e7b4b7fe9181f1a4f");
}

TEST_F(FuncsTest, RegularExpressionsThroughTheEvaluator) {
  // The order of the rows matters: regexs() reads what the latest regexm() left behind, across
  // separate expressions. After "(a)*" on "aaa", group 1 is the last "a" and group 0 the whole
  // "aaa", which makes "aaaa". With "a|ab" the first alternative that fits wins, not the longest.
  check({
      {"regexm(\"aaa\",\"(a)*\")", "1"},
      {"regexs(1) + regexs(0)", "aaaa"},
      {"regexm(\"ab\",\"a|ab\")", "1"},
      {"regexs(0)", "a"},
      {"regexm(\"abc\",\"^b\")", "0"},
      {"regexm(\"abc\",\"c$\")", "1"},
      {"regexm(\"\",\"x*\")", "1"},
      {"regexr(\"abc\",\"^\",\"Z\")", "Zabc"},
  });
  out.clear();
  // The row before was a regexr(), and no match is left to read. regexs(0) then gives an empty
  // text and prints the message, but the expression around it is still evaluated to "[]".
  EXPECT_EQ(value("\"[\" + regexs(0) + \"]\""), "[]");
  EXPECT_EQ(out.all(),
            "a regular expression match function must be executed prior to retrieving a "
            "subexpression\nregexm required\n");
}

// With Break pending the matcher gives up at once: regexm() is 0 and the
// flag stays for the command to end with.
TEST_F(FuncsTest, BreakStopsTheMatcher) {
  // The 240 letters can be split into a and aa in a huge number of ways, none of which gets past
  // the c, so the search is long. A match does exist, since the group may repeat zero times before
  // the final b. The 0 below therefore comes from Break.
  std::string subject(240, 'a');
  subject += "cb";
  break_pending = 1;
  EXPECT_EQ(value("regexm(\"" + subject + "\",\"(a|aa)*b\")"), "0");
  EXPECT_NE(break_pending, 0);
  // The flag is global and stays set after the matcher has stopped, so it is cleared by hand
  // before a match is expected to succeed.
  break_pending = 0;
  EXPECT_EQ(value("regexm(\"aab\",\"(a|aa)*b\")"), "1");
}

// A regexr() result may keep 245 characters; a concatenation after it is
// cut to 244 without reaching past the slot.
TEST_F(FuncsTest, LongTextsStayInTheirSlots) {
  // 244 is the longest ordinary string. Replacing one a by bb gives 2 + 243 = 245 characters,
  // which regexr() may return; the concatenation then keeps 2 + 242 = 244. subinstr() would reach
  // 732 and plural() 245, and both stop at 244.
  std::string s(244, 'a');
  EXPECT_EQ(value("regexr(\"" + s + "\",\"a\",\"bb\")"), "bb" + std::string(243, 'a'));
  EXPECT_EQ(value("regexr(\"" + s + "\",\"a\",\"bb\") + \"xyz\""), "bb" + std::string(242, 'a'));
  EXPECT_EQ(value("length(subinstr(\"" + s + "\",\"a\",\"bbb\",.))"), "244");
  EXPECT_EQ(value("length(plural(2,\"" + s + "\"))"), "244");
}

using FuncsOnData = ExprDataTest;

// Arguments are compiled last first, so mod(x,3) pushes the literal 3 before x and leaves x on
// top. A function with a variable number of arguments carries the count as its operand: 87 3 for
// max(x,0,5).
TEST_F(FuncsOnData, ProgramWordsOfCalls) {
  ASSERT_EQ(add(TYPE_DOUBLE, "x"), 0);
  struct {
    const char *text;
    const char *words;
  } cases[] = {
      {"mod(x,3)", "21 1, 74 1, 90"},
      {"max(x,0,5)", "21 1, 21 2, 74 1, 87 3"},
      {"uniform()", "98"},
  };
  for (const auto &c : cases) {
    expr_reset_pools();
    ASSERT_EQ(compile(c.text), 0) << c.text;
    EXPECT_EQ(words(), c.words) << c.text;
  }
  // The generator is chosen when the text is compiled, not when it runs: the same uniform()
  // becomes 20 here and 98 above.
  version = 310;
  expr_reset_pools();
  ASSERT_EQ(compile("uniform()"), 0);
  EXPECT_EQ(words(), "20");
}

// A fractional fw weight gives 401 and a negative aw weight 402, each with a message, but the iw
// type accepts -3. A weight of zero or missing returns -1 without an error code, which callers
// must tell apart from 0.
TEST_F(FuncsTest, WeightValue) {
  struct {
    const char *weight;
    uint8_t type;
    int rc;
    const char *message;
  } cases[] = {
      {"2.5", WGT_FW, 401, "may not use noninteger frequency weights"},
      {"-3", WGT_AW, 402, "negative weights encountered"},
      {"-3", WGT_IW, 0, ""},
      {"0", WGT_FW, -1, ""},
      {".", WGT_AW, -1, ""},
      {"4", WGT_FW, 0, ""},
  };
  for (const auto &c : cases) {
    expr_reset_pools();
    tok_set(c.weight);
    weight_spec = {};
    // Compiled straight into the global weight_spec, the place weight_value() reads from; given
    // and type are set by hand because no command is parsed here.
    ASSERT_EQ(expr_compile(&weight_spec.exp, EXPR_REQ_NUM, false, false), 0);
    weight_spec.given = 1;
    weight_spec.type = c.type;
    out.clear();
    double v = 0;
    EXPECT_EQ(weight_value(&v, 1), c.rc) << c.weight;
    EXPECT_EQ(out.literal().find(c.message) != std::string::npos, true) << out.literal();
    // The value is compared just for the rows that succeed; the others are judged by their code
    // and message.
    if (c.rc == 0) {
      EXPECT_EQ(v, std::stod(c.weight));
    }
  }
  // With no weight given the function succeeds and yields 1, so callers can multiply by it without
  // a special case. Clearing the record also keeps the last weight from reaching a later test.
  weight_spec = {};
  double v = 0;
  EXPECT_EQ(weight_value(&v, 1), 0);
  EXPECT_EQ(v, 1);
}
