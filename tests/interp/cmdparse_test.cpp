// The standard command-tail parse on 10 observations of one variable x:
// ranges, weights, options, the requirement checks and the messages of
// each refusal, and the compiled if, =exp and weight expressions.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/expr/eval.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/sources.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/settings.h"
#include "support/recorder.h"
#include "tests/core/data_fixture.h"

namespace {

// Runs command tails through the parser and compares the return code and message, then the globals
// it fills: the range, the weight or expression, the options and the using name. Each test first
// sets modes in cmd_state, where 0 generally allows a clause, 1 requires it and 3 forbids it. Most
// modes stay set from one parse to the next, so later cases in a test build on earlier settings.
// In the data x equals the observation number, which lets the expected results be read straight
// from the conditions.
class CmdParse : public DataArea {
 protected:
  void SetUp() override {
    DataArea::SetUp();
    ASSERT_EQ(add(TYPE_DOUBLE, "x"), 0);
    ASSERT_EQ(data_growobs(10), 0);
    dataset.N = 10;
    for (int i = 1; i <= 10; i++) data_putnum(1, i, i);
    cmd_reset_state_noby();
    // With the variable list forbidden, a stray word is reported as such unless a test turns the
    // list on.
    cmd_state.varlist_mode = 3;
  }
  void TearDown() override {
    // Version, command state and window source are globals that tests or parses may change, so
    // they are put back before the base fixture takes the data down.
    version = 1000;
    cmd_reset_state_noby();
    eval_window_source = saved_window;
    DataArea::TearDown();
  }
  // Parses text under the modes set; "rc:message".
  std::string parse(const std::string &text) {
    // Kept in a member so that the pointer given to the tokenizer stays valid after the return,
    // when some tests go on reading tokens.
    line = text;
    tok_set(line.c_str());
    // A new recorder for each call keeps messages of earlier parses out of the result. A silent
    // success reads "0:".
    OutputRecorder rec;
    const int rc = cmd_parse();
    return std::to_string(rc) + ":" + rec.all();
  }
  std::string range() {
    return std::to_string(obs_range.first) + "-" + std::to_string(obs_range.last);
  }
  // Initialised when the fixture is constructed, thus before SetUp can change the source.
  eval_window_fn saved_window = eval_window_source;
  std::string line;
};

TEST_F(CmdParse, InRanges) {
  // Negative numbers count back from the last observation: -1 is 10 and -2 is 9, while -11 would
  // fall before the first and is invalid. A null range marks a refusal, after which the range is
  // not looked at.
  const struct { const char *line; const char *out; const char *range; } cases[] = {
      {"in 5", "0:", "5-5"},
      {"in -1", "0:", "10-10"},
      {"in f/l", "0:", "1-10"},
      {"in F/L", "0:", "1-10"},
      {"in 2/-2", "0:", "2-9"},
      {"in 0", "198:'0' invalid obs no\n", nullptr},
      {"in x", "198:'x' invalid obs no\n", nullptr},
      {"in -11", "198:'-11' invalid obs no\n", nullptr},
      {"in 99999999999", "198:'99999999999' invalid obs no\n", nullptr},
      {"in 3/2", "198:Obs. nos. out of range\n", nullptr},
      {"in 1/11", "198:Obs. nos. out of range\n", nullptr},
      {"in 1 in 2", "198:invalid syntax\n", nullptr},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(parse(c.line), c.out) << c.line;
    if (c.range) {
      EXPECT_EQ(range(), c.range) << c.line;
      EXPECT_EQ(obs_range.in_given, 1);
    }
  }
  EXPECT_EQ(parse(""), "0:");
  EXPECT_EQ(range(), "1-10");
  // The range is the same as for "in f/l"; only in_given tells that the user typed none.
  EXPECT_EQ(obs_range.in_given, 0);
}

TEST_F(CmdParse, OpenEndedRange) {
  cmd_state.in_mode = 2;
  EXPECT_EQ(parse("in 1/l"), "0:");
  // In this mode the letter l stands for the largest 32-bit integer less one, not for the 10
  // observations present.
  EXPECT_EQ(obs_range.last, 2147483646);
  EXPECT_EQ(cmd_state.in_mode, 0);  // holds for one parse
  cmd_state.in_mode = 2;
  // An end beyond the data is accepted here, where the ordinary mode refuses even 1/11.
  EXPECT_EQ(parse("in 1/20"), "0:");
  EXPECT_EQ(range(), "1-20");
  cmd_state.in_mode = 2;
  EXPECT_EQ(parse(""), "0:");
  EXPECT_EQ(obs_range.last, 2147483646);
}

TEST_F(CmdParse, Weights) {
  cmd_state.weight_mode = 0;
  // A type of -1 marks a refusal, whose weight type is not checked. A bare w gives WGT_NONE: a
  // weight is present but its kind is left open, to be settled by weight_assume.
  const struct { const char *line; const char *out; int type; } cases[] = {
      {"[]", "0:", 0},
      {"[w=x]", "0:", WGT_NONE},
      {"[we=x]", "0:", WGT_NONE},
      {"[freq=x]", "0:", WGT_FW},
      {"[cell=x]", "0:", WGT_AW},
      {"[aw=x]", "0:", WGT_AW},
      {"[fweight = x]", "0:", WGT_FW},
      {"[pw=x]", "101:pweight not allowed\n", -1},
      {"[iw=x]", "101:iweight not allowed\n", -1},
      {"[zz=1]", "198:zz unknown weight type\n", -1},
      {"[w=1][w=1]", "198:too many weights\n", -1},
      {"[w 1]", "198:invalid syntax\n", -1},
      {"[w=1", "198:invalid syntax\n", -1},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(parse(c.line), c.out) << c.line;
    if (c.type >= 0) { EXPECT_EQ(weight_spec.type, c.type) << c.line; }
  }
  EXPECT_EQ(parse("[]"), "0:");
  // Empty brackets are accepted but count as no weight, which is why they also pass when weights
  // are forbidden.
  EXPECT_EQ(weight_spec.given, 0);
  // The list of permitted types narrows what the mode allows, so fweight is now refused although
  // it passed above.
  cmd_state.weight_types = WGT_AW;
  EXPECT_EQ(parse("[fw=x]"), "101:fweight not allowed\n");
  cmd_state.weight_mode = 3;
  EXPECT_EQ(parse("[]"), "0:");
  EXPECT_EQ(parse("[w=x]"), "101:weights not allowed\n");
}

TEST_F(CmdParse, OldStyleWeight) {
  cmd_state.weight_mode = 0;
  EXPECT_EQ(parse("= x"), "198:invalid syntax\n");
  // A bare =exp counts as a weight only under an old version setting, and then with a note. Under
  // the version in force before this line it is a syntax error.
  version = 200;
  EXPECT_EQ(parse("= x"), "0:(please avoid =exp old-style weight syntax)\n");
  EXPECT_EQ(weight_spec.old_style, 1);
  EXPECT_EQ(weight_spec.given, 1);
  // The bracket already supplied a weight, so the old form would be a second one.
  EXPECT_EQ(parse("[w=x] = x"), "198:invalid syntax\n");
}

TEST_F(CmdParse, Expression) {
  EXPECT_EQ(parse("= 1"), "101:=exp not allowed\n");
  cmd_state.exp_mode = 0;
  EXPECT_EQ(parse("= 1 + 2"), "0:");
  EXPECT_EQ(weight_spec.given, 1);
  // An =exp and an old-style weight both set given in weight_spec; old_style tells them apart.
  EXPECT_EQ(weight_spec.old_style, 0);
  EXPECT_EQ(parse("= 1 = 2"), "198:invalid syntax\n");
  cmd_state.exp_mode = 1;
  EXPECT_EQ(parse(""), "100:=exp required\n");
}

TEST_F(CmdParse, Options) {
  EXPECT_EQ(parse(", a"), "101:options not allowed\n");
  cmd_state.options_mode = 0;
  // Parentheses nest, and the one inside quotes does not count, so a(...) is a single option and d
  // the second.
  EXPECT_EQ(parse(", a(b (c) \")\") d"), "0:");
  EXPECT_EQ(opt_table.count, 2);
  EXPECT_EQ(opt_switch("d", 1, 0), 1);
  EXPECT_EQ(parse(", a(\"x"), "198:unmatched quote\n");
  EXPECT_EQ(parse(", a(b"), "100:) required\n");
  // Compound quotes hide the opening parenthesis, which would otherwise leave the option unclosed.
  EXPECT_EQ(parse(", a(`\"(\"')"), "0:");
  // Options on both sides of a second comma, and in 5 between.
  EXPECT_EQ(parse(", a , in 5, b"), "0:");
  EXPECT_EQ(opt_table.count, 2);
  EXPECT_EQ(range(), "5-5");
  std::string many = ",";
  // Seventy options fit in the table; the extra x below is the 71st and gives 1003.
  for (int i = 0; i < 70; ++i) many += " o" + std::to_string(i);
  EXPECT_EQ(parse(many), "0:");
  EXPECT_EQ(opt_table.count, 70);
  EXPECT_EQ(parse(many + " x"), "1003:too many options\n");
}

TEST_F(CmdParse, Using) {
  EXPECT_EQ(parse("using f"), "101:using not allowed\n");
  cmd_state.using_mode = 0;
  EXPECT_EQ(parse("using \"my file.dta\""), "0:");
  // The quotes are removed, and the space inside them does not end the name.
  EXPECT_STREQ(cmd_using, "my file.dta");
  EXPECT_EQ(parse("using"), "198:invalid file specification\n");
  EXPECT_EQ(parse("using , x"), "198:invalid file specification\n");
  EXPECT_EQ(parse("using " + std::string(499, 'a')), "198:invalid file specification\n");
  cmd_state.using_mode = 1;
  EXPECT_EQ(parse(""), "100:using required\n");
  // Mode 2 supplies *.* when no using is given, and the parse then leaves the mode at 1.
  cmd_state.using_mode = 2;
  cmd_state.options_mode = 0;
  EXPECT_EQ(parse("using , x"), "0:");
  EXPECT_STREQ(cmd_using, "*.*");
  EXPECT_EQ(cmd_state.using_mode, 1);
}

TEST_F(CmdParse, RequirementsAndRefusals) {
  cmd_state.in_mode = 1;
  EXPECT_EQ(parse(""), "100:in range required\n");
  cmd_state.in_mode = 3;
  EXPECT_EQ(parse("in 1"), "101:in range not allowed\n");
  cmd_state.in_mode = 0;
  // Any one of a variable list, an in range or an if satisfies this requirement, as the two parses
  // after the refusal show.
  cmd_state.need_varlist_or_range = 1;
  EXPECT_EQ(parse(""), "100:varlist or in range required\n");
  EXPECT_EQ(parse("in 2"), "0:");
  EXPECT_EQ(parse("if x"), "0:");
  cmd_state.if_mode = 3;
  EXPECT_EQ(parse("if x"), "101:if not allowed\n");
  cmd_state.if_mode = 0;
  EXPECT_EQ(parse("if x if y"), "198:invalid syntax\n");
  cmd_state.by_pass = 1;
  EXPECT_EQ(parse(""), "190:request may not be combined with by\n");
  // With this mode the by prefix itself is accepted, but an in range beside it is still refused.
  cmd_state.by_mode = 0;
  EXPECT_EQ(parse("in 1"), "190:'in' may not be combined with 'by'\n");
}

TEST_F(CmdParse, LeftoverWord) {
  EXPECT_EQ(parse("in 2 foo bar"), "198:invalid 'foo' \n");
  // Free text stops the parse at the first word it cannot place, and leaves that word in tok_buf
  // for the command to read. A second if is then left over in the same way instead of being an
  // error.
  cmd_state.free_text = 1;
  EXPECT_EQ(parse("in 2 %9.2f x"), "0:");
  EXPECT_STREQ(tok_buf, "%");
  EXPECT_EQ(parse("if x if y"), "0:");
  EXPECT_STREQ(tok_buf, "if");
}

TEST_F(CmdParse, Varlist) {
  cmd_state.varlist_mode = 3;
  EXPECT_EQ(parse("x"), "101:varlist not allowed\n");
  cmd_state.varlist_mode = 1;
  // Options are forbidden here too, but the missing variable list is reported, so that check comes
  // first.
  EXPECT_EQ(parse(", a"), "100:varlist required\n");
  cmd_state.varlist_mode = 0;
  EXPECT_EQ(parse("x"), "0:");
  EXPECT_EQ(parse("nosuch"), "111:variable nosuch not found\n");
}

// Observations 1 to 10 that satisfy the command's if.
std::string touse_list() {
  std::string s;
  // cmd_touse is asked about all ten observations, whatever range was parsed.
  for (int32_t i = 1; i <= 10; i++)
    if (cmd_touse(i)) s += std::to_string(i) + " ";
  return s;
}

TEST_F(CmdParse, IfIsCompiledAndEvaluated) {
  EXPECT_EQ(parse(""), "0:");
  EXPECT_EQ(touse_list(), "1 2 3 4 5 6 7 8 9 10 ");
  EXPECT_EQ(parse("if x > 7"), "0:");
  EXPECT_EQ(touse_list(), "8 9 10 ");
  EXPECT_EQ(parse("in 2/9 if x == 2 | x >= 9"), "0:");
  // Observation 10 passes although the range ends at 9: cmd_touse judges the if alone, so a
  // command must also keep its loop within obs_range.
  EXPECT_EQ(touse_list(), "2 9 10 ");
  EXPECT_EQ(range(), "2-9");
  // A missing value is true; a condition that names no variable still works.
  EXPECT_EQ(parse("if ."), "0:");
  EXPECT_EQ(touse_list(), "1 2 3 4 5 6 7 8 9 10 ");
  EXPECT_EQ(parse("if \"a\""), "109:type mismatch\n");
  EXPECT_EQ(parse("if nosuch"), "111:nosuch not found\n");
  // Variables the command added itself stay invisible to its expressions,
  // except to the condition of an open-ended range.
  cmd_state.nvars_visible = 0;
  EXPECT_EQ(parse("if x"), "111:x not found\n");
  cmd_state.nvars_visible = 0;
  cmd_state.in_mode = 2;
  EXPECT_EQ(parse("if x > 9"), "0:");
  EXPECT_EQ(touse_list(), "10 ");
  // Validate only: read and checked, nothing compiled, every observation in.
  cmd_state.if_mode = 4;
  EXPECT_EQ(parse("if x > 9"), "0:");
  EXPECT_EQ(obs_range.if_given, 1);
  EXPECT_EQ(touse_list(), "1 2 3 4 5 6 7 8 9 10 ");
  // A null expression stands for no condition and lets the observation through.
  EXPECT_TRUE(cmd_touse_expr(nullptr, 1));
}

TEST_F(CmdParse, ExpAndWeightsAreCompiled) {
  cmd_state.exp_mode = 0;
  EXPECT_EQ(parse("= x*2 in 3"), "0:");
  // The expression is evaluated for the observation given: x is 3 there, so x*2 is 6.
  EXPECT_EQ(eval_expr_double(&weight_spec.exp, 3), 6);
  EXPECT_EQ(parse("= \"a\" + \"b\""), "109:type mismatch\n");
  // String results are refused until this kind is set; the same text then compiles and result_kind
  // reports a string.
  cmd_state.exp_kind = 3;
  EXPECT_EQ(parse("= \"a\" + \"b\""), "0:");
  EXPECT_EQ(weight_spec.exp.result_kind, EXPR_STRING);
  char buf[EVAL_STR_SIZE];
  EXPECT_STREQ(eval_expr_string(&weight_spec.exp, 1, buf), "ab");
  EXPECT_EQ(parse("= 1 +"), "198:invalid syntax\n");
  cmd_state.exp_mode = 3;
  cmd_state.weight_mode = 0;
  EXPECT_EQ(parse("[fw = x+1] if x < 3"), "0:");
  // A weight expression is stored in the same place as an =exp. For observation 2 it gives 2 + 1 =
  // 3.
  EXPECT_EQ(eval_expr_double(&weight_spec.exp, 2), 3);
  EXPECT_EQ(touse_list(), "1 2 ");
  EXPECT_EQ(parse("[fw = \"a\"]"), "109:type mismatch\n");
  // The bracket arrives while the parenthesis is still open, so the mismatch is reported instead
  // of a missing parenthesis.
  EXPECT_EQ(parse("[fw = (x]"), "132:too many ')' or ']'\n");
}

TEST_F(CmdParse, IfIn) {
  cmd_state.options_mode = 0;
  // The tokenizer is set by hand because the parse helper would run the full cmd_parse, not this
  // shorter form.
  line = "in 3/4 , detail";
  tok_set(line.c_str());
  EXPECT_EQ(cmd_parse_ifin(), 0);
  EXPECT_EQ(range(), "3-4");
  EXPECT_EQ(opt_switch("detail", 3, 0), 1);
  line = "x";
  tok_set(line.c_str());
  OutputRecorder rec;
  EXPECT_EQ(cmd_parse_ifin(), 198);
  EXPECT_EQ(rec.all(), "invalid 'x' \n");
}

TEST_F(CmdParse, ClauseWordsAndClear) {
  for (const char *w : {"with", "using", "if", "in", "%", "=", ","}) EXPECT_TRUE(is_clause_word(w));
  // An opening bracket glued to its weight word starts a clause without being a clause word. The
  // empty string, meaning the end of the line, counts as a start as well.
  EXPECT_FALSE(is_clause_word("[w"));
  EXPECT_TRUE(is_clause_start("[w"));
  EXPECT_TRUE(is_clause_start(""));
  EXPECT_FALSE(is_clause_start("iff"));
  // The word counts only as an option of its own after the first comma. Inside parentheses, after
  // a second comma, with no comma at all or behind an unmatched parenthesis it is not found.
  const struct { const char *line; bool clear; } cases[] = {
      {"x, clear", true},        {"x , nolabel clear", true}, {"x(clear), y", false},
      {"x, a(clear)", false},    {"x, a, clear", false},      {"clear", false},
      {"x) , clear", false},     {"[w=a], clear", true},
  };
  for (const auto &c : cases) {
    tok_set(c.line);
    EXPECT_EQ(cmd_options_have_clear(), c.clear) << c.line;
  }
}

TEST_F(CmdParse, ImplicitEquals) {
  tok_set("7");
  cmd_implicit_equals();
  // The sign is put in front of the text, so the tokenizer returns it first and the number
  // afterwards.
  EXPECT_STREQ(tok_next(tok_chars_std), "=");
  EXPECT_STREQ(tok_next(tok_chars_std), "7");
  for (const char *t : {"", ", clear", "= 3"}) {
    tok_set(t);
    cmd_implicit_equals();
    // An empty tail, a list of options and a text that already has its sign must all be left as
    // they were.
    EXPECT_EQ(tok_rest(), t + 0) << t;
  }
}

TEST_F(CmdParse, WeightAssume) {
  cmd_state.weight_mode = 0;
  EXPECT_EQ(parse("[w=x]"), "0:");
  OutputRecorder rec;
  // The open type left by [w=x] is replaced by the one assumed, with a note to the user. Zero
  // means there is no conflict.
  EXPECT_EQ(weight_assume(WGT_AW), 0);
  EXPECT_EQ(rec.all(), "(analytic weights assumed)\n");
  EXPECT_EQ(weight_spec.type, WGT_AW);
  // A conflicting type already set is returned and not overwritten.
  EXPECT_EQ(weight_assume(WGT_FW), WGT_AW);  // the type is set now
  rec.clear();
  EXPECT_EQ(parse("[fw=x]"), "0:");
  EXPECT_EQ(weight_assume(WGT_AW), WGT_FW);
  EXPECT_EQ(parse(""), "0:");
  EXPECT_EQ(weight_assume(WGT_AW), 0);  // no weight: no note
  EXPECT_EQ(rec.all(), "");
  // Inside a program the type is applied without a note.
  EXPECT_EQ(parse("[w=x]"), "0:");
  prog_running = 1;
  EXPECT_EQ(weight_assume(WGT_AW), 0);
  // Cleared before the remaining checks because it is a global that would affect later code.
  prog_running = 0;
  EXPECT_EQ(weight_spec.type, WGT_AW);
  EXPECT_EQ(rec.all(), "");
  // Eight bytes hold exactly the seven letters of iweight and the terminator.
  char w[8];
  EXPECT_STREQ(weight_type_word(w, WGT_IW), "iweight");
  EXPECT_STREQ(weight_type_word(w, 3), "pweight");
}

}  // namespace
