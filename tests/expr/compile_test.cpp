// The compiler: where the lexer ends an expression, precedence and the
// reading of literals, the kinds of operands, calls and special references,
// the limits of the record and the pools, and the errors with their codes.
#include <string>

#include "engine/core/objstore.h"
#include "engine/expr/functable.h"
#include "engine/interp/results.h"
#include "engine/output/output.h"
#include "tests/expr/expr_fixture.h"

using CompileTest = ExprTest;

// An expression ends where a second operand follows the first without an operator, or at a comma,
// a single = or a brace outside brackets. So "1 +2" is taken whole, while "1 2" leaves "2". The
// return code is not looked at, since only the place where the lexer stops counts here.
TEST_F(CompileTest, LexerEndsTheExpressionWhereTheCommandGoesOn) {
  struct Case {
    const char *line, *rest;
  } cases[] = {
      {"1 2", "2"},           {"1 + 2", ""},         {"1+ 2 x", "x"},  {"1 +2", ""},
      {"1+1, 2", ", 2"},      {"max(1, 2)", ""},     {"1 = 2", "= 2"}, {"1 == 2", ""},
      {"1 >= 2 if", "if"},    {"\"a b\" c", "c"},    {"1 {", "{"},     {"  1", ""},
      {"(1, 2) x", "x"},
  };
  for (const Case &c : cases) {
    compile(c.line, EXPR_REQ_ANY);
    EXPECT_EQ(rest, c.rest) << c.line;
  }
}

// Unbalanced brackets and quotes give 132, while a text that balances but lacks an operand gives
// 198.
TEST_F(CompileTest, LexerErrors) {
  struct Case {
    const char *line;
    int rc;
    const char *message;
  } cases[] = {
      {"(1 + 2", 132, "too few ')' or ']'"},
      {"1 + 2)", 132, "too many ')' or ']'"},
      {"1 + \"ab", 132, "too few quotes"},
      {"1 +", 198, "invalid syntax"},
      {"", 198, "invalid syntax"},
      {"x[1]]", 132, "too many ')' or ']'"},
  };
  for (const Case &c : cases) {
    expect_failure(c.line, c.rc, c.message);
    EXPECT_EQ(rest, c.line) << "a lexer failure leaves the tokenizer where it was";
  }
}

// With these flags a ] that nothing opened ends the expression and stays for the caller to read.
// In a plain compile the same bracket is an error, as "x[1]]" shows in LexerErrors.
TEST_F(CompileTest, BracketEndStopsBeforeAnUnopenedBracket) {
  line = "w] rest";
  tok_set(line.c_str());
  ASSERT_EQ(expr_compile(&rec, EXPR_REQ_ANY, true, true), 0);
  EXPECT_STREQ(tok_rest(), "] rest");
}

// Operators of one level group from the left: 2 ^ 3 ^ 2 is 8 ^ 2 = 64. But < binds tighter than
// <=, so 3 <= 2 < 1 is 3 <= 0, which is 0, where grouping from the left would give 1. In 1.8x+3
// the digits are hexadecimal and the exponent is a power of 2: 1.5 * 8 = 12. In the same way
// 1.0x+3ff is 2^1023, which is the missing value and prints as a dot.
TEST_F(CompileTest, PrecedenceAndLiterals) {
  check({
      {"2 - 3 - 4", "-5"},     {"2 ^ 3 ^ 2", "64"},  {"-2 ^ 2", "-4"},     {"3 <= 2 < 1", "0"},
      {"1 < 2 <= 0", "0"},     {"0 <= 1 < 0", "1"},  {"2*-3", "-6"},       {"1.8x+3", "12"},
      {"1e+2-1", "99"},        {"1e-5", "1.0000000000000001e-05"},      {"8/4/2", "1"},
      {"1+2*3", "7"},          {"(1+2)*3", "9"},     {"2^-1", "0.5"},      {"1d2", "100"},
      {"!0", "1"},             {"~3", "0"},          {"1 != 2", "1"},      {"1 ~= 1", "0"},
      {"-.5", "-0.5"},         {"1.0x+3ff", "."},    {".z", ".z"},         {"10-2-3", "5"},
      {"2*3-4*5", "-14"},      {"1|0&0", "1"},       {"((((1))))", "1"},   {"[1]+1", "2"},
  });
  // Under this version the minus binds before the power: (-2) ^ 2 is 4 instead of -4. With an odd
  // exponent both readings agree, hence -8.
  version = 400;
  EXPECT_EQ(value("-2 ^ 2"), "4");
  EXPECT_EQ(value("-2^3"), "-8");
}

// The pairs of brackets around a whole expression are stripped, those that
// only begin or end it are not; texts of literals do not count.
TEST_F(CompileTest, EnclosingBracketsAndTheirPartners) {
  // In "(1)+(2)" the first bracket closes before the end, so removing the outer characters would
  // leave "1)+(2". In "(\"a)\")" the inner ) is text and must not be taken as the partner of the
  // first bracket.
  check({
      {"(1)", "1"},           {"[(2)]", "2"},        {"((1)+(2))", "3"},    {"(1)+(2)", "3"},
      {"((1))*((2))", "2"},   {"(((1)+2)*3)", "9"},  {"(\"a)\")", "a)"},  {"((\")\"+\"(\"))", ")("},
      {"(`\"q)\"')", "q)"},   {"((1)", "rc 132"},    {"(1))", "rc 132"},   {"()", "rc 198"},
      {"(())", "rc 198"},     {"(\"a)", "rc 132"},
  });
  // Thousands of pairs are one pass over the text each time, not one per pair.
  const std::string deep = std::string(2000, '(') + "7" + std::string(2000, ')');
  EXPECT_EQ(value(deep), "7");
  EXPECT_EQ(value(deep + "+(" + deep + ")"), "14");
}

// The program is postfix: operands come before their operator. Word 21 loads a number by its pool
// entry, counted from 1, and 35 loads a string by its offset in the string pool. "a" takes two
// bytes with its terminator, so "b" starts at 2 and "ab" at 4.
TEST_F(CompileTest, ProgramWords) {
  EXPECT_EQ(value("(1 > 2) | 3"), "1");
  compile("(1 > 2) | 3");
  EXPECT_EQ(words(), "21 1, 21 2, 8, 21 3, 1");
  // Without the reset the next literals would be placed after, or matched with, those of the last
  // expression, and the expected operands would shift.
  expr_reset_pools();
  compile("\"a\" + \"b\" == \"ab\"");
  EXPECT_EQ(words(), "35 0, 35 2, 23, 35 4, 38");
  expr_reset_pools();
  compile("missing(1, \"\")");
  EXPECT_EQ(words(), "35 0, 21 1, 209, 210, 211, 212");
  expr_reset_pools();
  compile("cond(1, 2, 3) + sum(1) + sum(2)");
  // Arguments are compiled from last to first, so 3 becomes entry 1, 2 entry 2 and 1 entry 3. That
  // is why sum(1) loads entry 3 and sum(2) entry 2. The operand of 79 is the number of arguments,
  // and that of 22 numbers the sums of the expression.
  EXPECT_EQ(words(), "21 1, 21 2, 21 3, 79 3, 21 3, 22 1, 9, 21 2, 22 2, 9");
}

// The first expression makes 7 entry 1 and 8 entry 2. The failed compile in between must not
// disturb them, and "8 * 7" finds both again, so the count stays 2.
TEST_F(CompileTest, PoolsAreSharedByTheExpressionsOfOneCommand) {
  CompiledExpr first, second;
  line = "7 + 8";
  tok_set(line.c_str());
  ASSERT_EQ(expr_compile(&first, EXPR_REQ_NUM, false, false), 0);
  line = "8 + 7 + \"x\" == \"x\"";
  tok_set(line.c_str());
  ASSERT_EQ(expr_compile(&second, EXPR_REQ_ANY, false, false), 109);
  line = "8 * 7";
  tok_set(line.c_str());
  ASSERT_EQ(expr_compile(&second, EXPR_REQ_NUM, false, false), 0);
  EXPECT_EQ(numeric_literal_count, 2);
  // Each load takes two places in code, the opcode and then its operand, so the operands of the
  // two loads are at 1 and 3.
  EXPECT_EQ(second.code[1], 2);  // 8 is entry 2
  EXPECT_EQ(second.code[3], 1);
}

// Function names are matched with their case: Cond and ftail are unknown although cond and Ftail
// exist. A wrong number of arguments is a syntax error, 198, while a wrong kind of argument gives
// 109.
TEST_F(CompileTest, KindsAndCalls) {
  struct Case {
    const char *text;
    int rc;
    const char *message;
  } cases[] = {
      {"1 + \"a\"", 109, "type mismatch"},
      {"(\"a\" | \"b\")", 109, "type mismatch"},
      {"\"a\" < 1", 109, "type mismatch"},
      {"2 ^ \"a\"", 109, "type mismatch"},
      {"\"a\" ^ 2", 109, "type mismatch"},
      {"-\"a\"", 109, "type mismatch"},
      {"nosuch", 111, "nosuch not found"},
      {"Cond(1,2,3)", 133, "Unknown function Cond()"},
      {"ftail(1,2,3)", 133, "Unknown function ftail()"},
      {"cond(1)", 198, "invalid syntax"},
      {"cond(1,,2)", 198, "invalid syntax"},
      {"cond(1,2,\"a\")", 109, "type mismatch"},
      {"missing(missing(1))", 198, "missing() may not be nested within missing()"},
      {"sum(1)+sum(1)+sum(1)+sum(1)+sum(1)+sum(1)", 130, "Too many SUMs"},
      {"e(b)", 509, "matrix operators that return matrices not allowed in this context"},
      {"r(1bad)", 198, "1bad invalid name"},
      {"max(1)", 198, "invalid syntax"},
      {"round(1, 2, 3)", 198, "invalid syntax"},
      {"_n[1]", 198, "invalid syntax"},
      {"uniform(1)", 198, "invalid syntax"},
      {"I(3)", 133, "Unknown function I()"},
      {"invt(5, 0.05)", 133, "Unknown function invt()"},
      {"byteorder(1)", 198, "invalid syntax"},
      {"c(nosuch)", 133, "c(nosuch) undefined"},
      {"()", 198, "invalid syntax"},
      {"1(2)", 133, "Unknown function 1()"},
  };
  for (const Case &c : cases) {
    expect_failure(c.text, c.rc, c.message);
    EXPECT_EQ(rec.code_last, -1) << "a failed compile leaves no program: " << c.text;
  }
}

TEST_F(CompileTest, RequestedKinds) {
  EXPECT_EQ(compile("\"a\"", EXPR_REQ_NUM), 109);
  EXPECT_EQ(compile("1", EXPR_REQ_STR), 109);
  EXPECT_EQ(compile("\"a\"", EXPR_REQ_ANY), 0);
  EXPECT_EQ(rec.result_kind, EXPR_STRING);
  // A request that also admits matrices takes a plain number, and result_kind tells which kind
  // came out.
  EXPECT_EQ(compile("1", EXPR_REQ_NUMMAT), 0);
  EXPECT_EQ(rec.result_kind, EXPR_NUMERIC);
}

TEST_F(CompileTest, LimitsOfPoolsAndProgram) {
  std::string sum = "1";
  for (int i = 2; i <= 300; i++) sum += "+" + std::to_string(i);
  // 1 to 300 are 300 different literals and just fill the pool; their sum is 300 * 301 / 2 =
  // 45150. The next new number fails with 130.
  EXPECT_EQ(value(sum), "45150");
  expect_failure(sum + "+301", 130, "too many literals");

  std::string ones = "1";
  // The repeated 1 uses a single pool entry, so here the program length is what runs out: 800
  // loads of two words and 799 additions make 2399 words, which fit, and one more term makes 2402,
  // which do not.
  for (int i = 2; i <= 800; i++) ones += "+1";
  EXPECT_EQ(value(ones), "800");
  expect_failure(ones + "+1", 130, "expression too long");

  std::string many = "1";
  for (int i = 2; i <= 40000; i++) many += "+1";
  expect_failure(many, 130, "expression too long");

  std::string wrapped = "1";
  // Deep nesting of calls must end in an error code, not exhaust the stack of the process.
  for (int i = 0; i < 3000; i++) wrapped = "scalar(" + wrapped + ")";
  EXPECT_EQ(value(wrapped), "rc 130");

  std::string strings = "\"a\"";
  // Each left operand waits on the stack until the bracket to its right is done, so ten rounds
  // around the first "a" keep 11 strings there at once.
  for (int i = 0; i < 10; i++) strings = "\"a\"+(" + strings + ")";
  EXPECT_EQ(value(strings), "rc 130") << "more than 10 strings on the stack";

  std::string text(600, 'x');
  // Two texts of 600 characters are cut rather than refused: the result holds 244.
  EXPECT_EQ(value("\"" + text + "\"+\"" + text + "\""), std::string(244, 'x'));
}

TEST_F(CompileTest, StringLiterals) {
  EXPECT_EQ(value("\"a b\""), "a b");
  EXPECT_EQ(value("`\"a\"b\"'"), "a\"b");
  EXPECT_EQ(value("`\"x`\"y\"'z\"'"), "x`\"y\"'z");
  std::string long_text(300, 'q');
  EXPECT_EQ(value("\"" + long_text + "\""), std::string(244, 'q'))
      << "the literal keeps 245, the string slot 244";
  EXPECT_EQ(value("(\"B\" < \"a\")"), "1");
  // The byte e9 is 233 as unsigned char and lies above "a", 97; as a signed char it would be -23
  // and the comparison would turn round.
  std::string high = "\"\xe9\" > \"a\"";
  EXPECT_EQ(value(high), "1") << "strings compare as unsigned char";
}

// A lookup that finds nothing is not an error: the value is missing and a note goes to the output.
// Leaving out the name after the colon is a syntax error.
TEST_F(CompileTest, ValueLabelReferenceWithoutTheSet) {
  EXPECT_EQ(value("(\"x\":nosuch)"), ".");
  EXPECT_EQ(out.literal(), "(value label x not found)");
  EXPECT_EQ(out.writes.front().cls, OUT_TEXT);
  EXPECT_EQ(value("\"x\":"), "rc 198");
}

// Unknown results give missing or 0 instead of failing. For each integer type the largest value is
// 27 smaller in size than the lowest, as with 100 and -127, so the sum of the six limits is 3 *
// -27 = -81.
TEST_F(CompileTest, FoldedReferences) {
  check({
      {"_pi", "3.1415926535897931"},
      {"byteorder()", "2"},
      {"epsdouble() == 2^-52", "1"},
      {"maxdouble()", "8.9884656743115785e+307"},
      {"mindouble()", "-8.9884656743115785e+307"},
      {"maxfloat()", "1.7014117331926443e+38"},
      {"epsfloat()", "1.1920928955078125e-07"},
      {"maxlong() + minlong() + maxint() + minint() + maxbyte() + minbyte()",
       std::to_string(2147483620 - 2147483647 + 32740 - 32767 + 100 - 127)},
      {"r(nosuch)", "."},
      {"e(sample)", "0"},
      {"has_eprop(\"b\")", "0"},
      {"has_eprop(b)", "rc 198"},
      {"_caller()", "10"},
      {"_rc", "0"},
  });
}

// Stored results fold into constants when the expression is compiled: the
// numbers of the fast slots and of named objects, and strings cut to 243
// characters, from each of r(), e(), s() and the pending returns.
TEST_F(CompileTest, StoredResultsFold) {
  rret_clear();
  // Two numbers more than the fast slots hold, so the last ones must be found by the other route;
  // n21 is 21.5 and doubles to 43.
  for (int i = 0; i < RES_FAST_SLOTS + 2; i++)
    ASSERT_EQ(rret_setnum(("n" + std::to_string(i)).c_str(), i + 0.5), 0);
  const std::string long_text(300, 'x');
  ASSERT_EQ(rret_setstr("s", long_text.c_str()), 0);
  ASSERT_EQ(eret_setnum("en", 7), 0);
  ASSERT_EQ(eret_setstr("es", "est"), 0);
  ASSERT_EQ(sret_setstr("ss", long_text.c_str()), 0);
  ASSERT_EQ(retpend_setstr("ps", "pending"), 0);
  ASSERT_EQ(retpend_setnum("pn", 3), 0);
  check({
      {"r(n0)", "0.5"},      {"r(n21) * 2", "43"},     {"e(en) + 1", "8"},
      {"e(es) + \"!\"", "est!"}, {"return(ps)", "pending"}, {"return(pn) * return(pn)", "9"},
      {"s(nosuch)", "."},    {"r(s) == s(ss)", "1"},
  });
  EXPECT_EQ(value("r(s)"), std::string(243, 'x'));
  EXPECT_EQ(value("s(ss)"), std::string(243, 'x'));
  // The results were set by hand, so all four sets are emptied again to keep them from other
  // tests.
  rret_clear();
  eret_clear();
  sret_clear();
  retpend_clear();
}

TEST_F(CompileTest, ScalarsFoldAsConstants) {
  double two = 2;
  ASSERT_NE(obj_create_copy1("sc", 15, 0, &two, sizeof two), nullptr);
  // The size 4 counts the terminator of "abc"; the numeric scalar above has 0 in that place.
  ASSERT_NE(obj_create_copy1("st", 15, 4, "abc", 4), nullptr);
  EXPECT_EQ(value("sc*2"), "4");
  compile("sc*2");
  EXPECT_EQ(words(), "21 1, 21 1, 11") << "2 is one pool entry";
  EXPECT_EQ(value("st + \"d\""), "abcd");
  EXPECT_EQ(value("scalar(sc) + 1"), "3");
  obj_delete(obj_lookup("sc", 15));
  obj_delete(obj_lookup("st", 15));
}

// Besides the lookup by name, which respects case, this ties the table to the evaluator: a
// function that eval_can_run refuses must already fail in the compiler.
TEST_F(CompileTest, TheFunctionTable) {
  auto rows = func_table();
  EXPECT_EQ(rows.size(), 210u);
  const FuncEntry *f = func_find("Ftail");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->id, 258);
  EXPECT_EQ(f->nargs, 3);
  EXPECT_EQ(func_find("ftail"), nullptr);
  EXPECT_EQ(func_find("strtrim")->id, 34);
  EXPECT_EQ(func_find("strtrim")->result_kind, 1);
  // Names whose opcode the evaluator cannot run yet are unknown, not ".".
  for (const FuncEntry &r : rows) {
    if (eval_can_run(r.id)) continue;
    std::string args;
    // Builds as many arguments as the row asks for and of its kind, so neither a syntax error nor
    // a type mismatch can hide the expected 133.
    for (int i = 0; i < r.nargs; i++) args += i ? (r.arg_kind == 1 ? ",\"a\"" : ",1") : (r.arg_kind == 1 ? "\"a\"" : "1");
    std::string text = std::string(r.name) + "(" + args + ")";
    out.clear();
    EXPECT_EQ(value(text), "rc 133") << text;
  }
}

// The counts tell how many words to skip after an opcode; a wrong one would make an operand be
// read as the next opcode. An opcode outside the table, such as 400, counts as having none.
TEST_F(CompileTest, OperandTable) {
  for (int op : {21, 22, 28, 35, 36, 37, 74, 75, 78, 79, 87, 88, 89, 91, 110, 112, 136, 137, 143,
                 144, 145, 180, 181, 204})
    EXPECT_EQ(expr_operand_count(op), 1) << op;
  EXPECT_EQ(expr_operand_count(109), 2);
  EXPECT_EQ(expr_operand_count(9), 0);
  EXPECT_EQ(expr_operand_count(400), 0);
}
