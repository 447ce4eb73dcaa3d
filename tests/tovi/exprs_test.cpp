// The statement and expression compiler: source lines and the words they
// compile to (the body of the unit, between the entry jump and the end of
// the statement), the type rules, statements, function and structure
// definitions, and the messages of refused code.
#include <algorithm>
#include <cstring>

#include "assembler.h"
#include "compiler_fixture.h"
#include "engine/core/cells.h"
#include "tovi/compiler/vm/builtins.h"

namespace {

using Words = std::vector<int32_t>;

// Opcodes the expected word lists need besides those that come with the includes. The tests
// compare raw words, so these numbers must stay equal to what the compiler emits.
enum More : int32_t {
  IF_FALSE = 10, AND = 13, EQ = 14, LT = 18, MUL = 21, POW = 23, SUB = 36, ROW_JOIN = 58,
  NEG = 71, TRANSPOSE = 72, INDEX2 = 91, INDEX1 = 93, STRUCT_DEF = 139,
};


// Compiles one statement at a time into the unit <istmt1> and looks at the result: body() gives
// its words, literal() a constant from its pool, and fails() checks a refusal together with what
// it leaves behind.
struct ExprTest : CompilerTest {
  void SetUp() override {
    CompilerTest::SetUp();
    tovi_parts = tovi_parts_default;
  }
  // The body of the statement compiled from text: words 4 up to the end
  // of the statement (opcode 30 before the prologue).
  Words body(const std::string &text) {
    // Cleared so that the errors printed on a failure belong to this text and not to an earlier
    // one.
    rec->clear();
    EXPECT_EQ(compile(text), 0) << text << "\n" << errors();
    const Words w = code_of("<istmt1>");
    // Words 0 and 1 are versions and 2 and 3 the entry jump, whose target w[3] is the prologue.
    // The word before the prologue is opcode 30, dropped by the - 1. For "0" the body is words 4
    // to 6, opcode 30 is word 7 and w[3] is 8.
    if (w.size() < 5) return {};
    return Words(w.begin() + 4, w.begin() + w[3] - 1);
  }
  // Literal words hold pool positions: the double at a reference.
  double literal(const std::string &text, size_t ref_at) {
    (void)body(text);
    // ref_at counts from the start of the body, so 4 is added. For "2.5" the body is PUSH_REAL and
    // its reference, so ref_at is 1 and w[5] holds the position of the double in the unit. The
    // double covers two words and is copied out, as an array of 32-bit words need not be aligned
    // for it.
    const Words w = code_of("<istmt1>");
    double x;
    std::memcpy(&x, &w[(size_t)w[4 + ref_at]], 8);
    return x;
  }
  // A refusal must return 1, contain the message, leave no temporaries and leave no unit behind.
  // The last two matter to later compilations in the same test, which start from the same state.
  void fails(const std::string &text, const std::string &message) {
    rec->clear();
    EXPECT_EQ(compile(text), 1) << text;
    std::string all = rec->all();
    // A paragraph's pieces render on one line.
    std::string flat;
    for (char c : all) flat += c == '\n' ? ' ' : c;
    EXPECT_NE(flat.find(message), std::string::npos) << text << "\nwanted: " << message << "\ngot: " << all;
    EXPECT_EQ(temporaries(), 0) << text;
    EXPECT_EQ(tovi_find_function("<istmt1>", nullptr), nullptr);
  }
};

TEST_F(ExprTest, PrecedenceAndForms) {
  struct C {
    const char *src;
    Words code;
  };
  // Taken from the built-in table, so the case for sqrt(4) holds even if the opcode is renumbered.
  const int32_t sqrt_op = tovi_builtins[tovi_builtin_lookup("sqrt")].opcode;
  // Subtraction binds tighter than addition: a + b - c computes b - c first. Powers group to the
  // left, so 2^3^2 is 8^2 = 64, and -2^2 negates the 4. An assignment takes the whole list after
  // it, and an omitted subscript is pushed as missing. 0 and 1 have opcodes of their own and need
  // no pool entry. A plain expression ends in DISPLAY and POP; assignments, (void) and bare
  // increments end in POP alone.
  const std::vector<C> cases = {
      {"a - b + c", {PUSH_LOCAL, 0, PUSH_LOCAL, 1, SUB, PUSH_LOCAL, 2, ADD, DISPLAY, POP}},
      {"a + b - c", {PUSH_LOCAL, 0, PUSH_LOCAL, 1, PUSH_LOCAL, 2, SUB, ADD, DISPLAY, POP}},
      {"x'y", {PUSH_LOCAL, 0, TRANSPOSE, PUSH_LOCAL, 1, MUL, DISPLAY, POP}},
      {"f(1,2)", {PUSH_ONE, PUSH_REAL, 0, CALL_LOCAL, 0, 2, DISPLAY, POP}},
      {"(1,2)", {PUSH_ONE, PUSH_REAL, 0, ROW_JOIN, DISPLAY, POP}},
      {"x = 1,2", {PUSH_ONE, PUSH_REAL, 0, ROW_JOIN, STORE, 0, POP}},
      {"x[,1]", {PUSH_LOCAL, 0, PUSH_MISSING, PUSH_ONE, INDEX2, DISPLAY, POP}},
      {"x[1,]", {PUSH_LOCAL, 0, PUSH_ONE, PUSH_MISSING, INDEX2, DISPLAY, POP}},
      {"x[1]", {PUSH_LOCAL, 0, PUSH_ONE, INDEX1, DISPLAY, POP}},
      {"0", {PUSH_ZERO, DISPLAY, POP}},
      {".", {PUSH_MISSING, DISPLAY, POP}},
      {"2i", {PUSH_IMAGINARY, 0, DISPLAY, POP}},
      {"-2^2", {PUSH_REAL, 0, PUSH_REAL, 0, POW, NEG, DISPLAY, POP}},
      {"2^3^2", {PUSH_REAL, 0, PUSH_REAL, 0, POW, PUSH_REAL, 0, POW, DISPLAY, POP}},
      {"-x", {PUSH_LOCAL, 0, NEG, DISPLAY, POP}},
      {"x = y = 5", {PUSH_REAL, 0, STORE, 0, STORE, 1, POP}},
      {"(void) f()", {CALL_LOCAL, 0, 0, POP}},
      {"(void)(void) f()", {CALL_LOCAL, 0, 0, POP}},
      {"x++", {PUSH_LOCAL, 0, INC_LOCAL, 0, POP}},
      {"y = x++", {PUSH_LOCAL, 0, STORE, 1, INC_LOCAL, 0, POP}},
      {"++x", {INC_LOCAL, 0, PUSH_LOCAL, 0, POP}},
      {"1+2", {PUSH_ONE, PUSH_REAL, 0, ADD, DISPLAY, POP}},
      {"f()", {CALL_LOCAL, 0, 0, DISPLAY, POP}},
      {"sqrt(4)", {PUSH_REAL, 0, CALL_BUILTIN, sqrt_op, 1, DISPLAY, POP}},
      {"&f()", {PUSH_FUNCTION, 0, 0, 0, 1, 'f', DISPLAY, POP}},
      {"NULL", {PUSH_NULL, DISPLAY, POP}},
      {"a # -b", {PUSH_LOCAL, 0, PUSH_LOCAL, 1, NEG, 86, DISPLAY, POP}},
      {"a # *p", {PUSH_LOCAL, 0, PUSH_LOCAL, 1, DEREF, 86, DISPLAY, POP}},
  };
  for (const C &c : cases) {
    Words got = body(c.src);
    if (c.code.empty()) continue;
    // Literal references hold pool positions: compare them as 0.
    for (size_t i = 0; i + 1 < got.size(); ++i) {
      // A reference is blanked when both lists have the same literal push at the same place; the
      // extra ++i steps over it so that it is not taken for an opcode. Where the lists differ
      // nothing is blanked and the comparison reports it.
      if (c.code.size() > i + 1 && (got[i] == PUSH_REAL || got[i] == PUSH_IMAGINARY) && c.code[i] == got[i]) got[++i] = 0;
    }
    EXPECT_EQ(got, c.code) << c.src;
  }
  // The minus of an exponent is folded into the literal: the body is two pushes with their
  // references, and the second, at index 3, is already -1. Negating .a likewise leaves a literal,
  // the plain system missing value.
  EXPECT_EQ(literal("2^-1", 3), -1.0);
  EXPECT_EQ(literal("-.a", 1), sys_missing);
  EXPECT_EQ(literal("2.5", 1), 2.5);
  EXPECT_EQ(literal("2i", 1), 2.0);
}

TEST_F(ExprTest, ConditionalGroupsToTheLeft) {
  // (a ? b : c) ? d : e: the first test is of a.
  const Words w = body("a ? b : c ? d : e");
  ASSERT_GE(w.size(), 4u);
  // Local 0 is a, tested at once. Had the grouping gone to the right, d would be tested only on
  // the way through c, so the order of the jumps matters to the result.
  EXPECT_EQ((Words{w[0], w[1], w[2]}), (Words{PUSH_LOCAL, 0, JUMP_ZERO}));
  // Every jump lands inside the unit, on an instruction.
  const Words all = code_of("<istmt1>");
  // Marks the word at which each instruction begins, walking by instruction length from word 2,
  // after the versions. The extra element keeps a target just past the last word a valid index.
  std::vector<bool> starts(all.size() + 1, false);
  for (int32_t pc = 2; pc < (int32_t)all.size();) {
    starts[(size_t)pc] = true;
    const int32_t len = vm_instr_length(all.data(), pc, (int32_t)all.size());
    // A length of 0 would keep the walk on the same word for ever, so the test stops here.
    ASSERT_GT(len, 0) << pc;
    pc += len;
  }
  // Walks the entry jump and the body up to the prologue. Jump operands are positions in the whole
  // unit, so they index the marks directly.
  for (int32_t pc = 2; pc < all[3];) {
    if (all[(size_t)pc] == JUMP || all[(size_t)pc] == JUMP_ZERO) {
      EXPECT_TRUE(starts[(size_t)all[(size_t)pc + 1]]) << pc;
    }
    pc += vm_instr_length(all.data(), pc, (int32_t)all.size());
  }
}

TEST_F(ExprTest, Increments) {
  // Postponed increments are held back until the statement's value has been used, and the room for
  // them is limited: nine in one expression are refused.
  fails("x++ + x++ + x++ + x++ + x++ + x++ + x++ + x++ + x++", "too many postponed ++ or --");
  // A subscripted element cannot be incremented, whereas a structure member can, as s.a++ in the
  // Structures test shows.
  fails("x[1]++", "invalid use of ++ or --");
}

TEST_F(ExprTest, ExpressionErrors) {
  // Each message is a fragment looked for in the output. The cases with parentheses before the
  // minus check that a result type is carried on: 1 / 2i counts as complex and 2 :/ 3 as real in
  // the outer message.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1 + 2)", "too many ')'"},
      {"(1 + 2]", "] found where ) expected"},
      {"()", "nothing found where subexp expected"},
      {"1 2", "invalid expression"},
      {"x[1,2,3]", "invalid [ ] list subscript"},
      {"sqrt(1,2)", "wrong number of arguments for sqrt()"},
      {"&sqrt()", "sqrt() built-in, may not evaluate address"},
      {"f(@x)", "invalid &fcn()"},
      {"1 + double", "'double' found where almost anything else expected"},
      {"break", "misplaced break or continue"},
      {"for (;;) x", "nothing found where subexp expected"},
      {"version 8", "version number invalid"},
      {"version 10.1", "version number invalid"},
      {"goto L", "L undefined tag"},
      {"pragma unused nosuch", "nosuch not found"},
      {"pragma foo x", "invalid pragma"},
      {"\"a\" - \"b\"", "type mismatch: string - string not allowed"},
      {"-\"a\"", "type mismatch: - (negation): string found where numeric expected"},
      {"(1 / 2i) - \"a\"", "type mismatch: complex - string not allowed"},
      {"(2 :/ 3) - \"a\"", "type mismatch: real - string not allowed"},
      {"\"a\" ? 1 : 2", "type mismatch: string ? ... : ... not allowed"},
      {"2i ? 1 : 2", "type mismatch: complex ? ... : ... not allowed"},
      {"1 ? 2", "? :  matching ':' not found"},
  };
  for (const auto &[src, message] : cases) fails(src, message);
  std::string many;
  // 250 times "1+" is 500 tokens and the last 1 makes 501, over the limit of 499.
  for (int i = 0; i < 250; ++i) many += "1+";
  fails(many + "1", "too many tokens");
}

TEST_F(ExprTest, TypesThatPass) {
  // body() fails the test if the text does not compile, so its words can be ignored here.
  for (const char *src : {"\"a\" + \"b\"", "\"a\" * 3", "x == \"a\"", "NULL ? 1 : 2", "2 :/ 3"}) (void)body(src);
}

TEST_F(ExprTest, LinesContinue) {
  // The open parenthesis makes the compiler read on from the script lines, and the whole is 1 + (2
  // + 3). One push of 1, two literals of two words each, two ADDs, DISPLAY and POP make nine
  // words.
  script_lines = {"2", "+ 3)"};
  const Words w = body("1 + (");
  EXPECT_EQ(w.size(), 9u);
  EXPECT_EQ(w[w.size() - 2], DISPLAY);
}

TEST_F(ExprTest, DeepParentheses) {
  // Parentheses count as tokens: 498 + 1 + 498 = 997 is refused, while 240 + 1 + 240 = 481 fits
  // and compiles to the same words as a bare 1.
  std::string src(498, '(');
  src += "1";
  src += std::string(498, ')');
  EXPECT_EQ(compile(src), 1);  // more than 499 tokens
  src = std::string(240, '(') + "1" + std::string(240, ')');
  EXPECT_EQ(body(src), (Words{PUSH_ONE, DISPLAY, POP}));
}

TEST_F(ExprTest, StatementsAndRest) {
  // One call compiles one statement. The rest of the line is handed back by tovi_lex_rewind() with
  // its leading blank gone.
  start("x = 1; y = 2");
  ASSERT_EQ(tovi_compile(), 0);
  EXPECT_STREQ(tovi_lex_rewind(), "y = 2");
  // The operand is the version times 100: 9 becomes 900 and 10.0 becomes 1000.
  EXPECT_EQ(body("version 9"), (Words{VERSION, 900}));
  EXPECT_EQ(body("version 10.0"), (Words{VERSION, 1000}));
  // A line number other than 0 puts LINE and the number before the statement. It is set back to 0
  // afterwards, as two extra words would shift every jump target expected below.
  tovilnum = 1;
  EXPECT_EQ(body("x = 1"), (Words{LINE, 1, PUSH_ONE, STORE, 0, POP}));
  tovilnum = 0;
  // while: TOP: condition, 28 to EXIT; body; 1 to TOP; EXIT.
  EXPECT_EQ(body("while (x) y = 1"), (Words{PUSH_LOCAL, 0, JUMP_ZERO, 14, PUSH_ONE, STORE, 1, POP, JUMP, 4}));
  // if without else: condition, 28 to ELSE; statement; ELSE.
  EXPECT_EQ(body("if (x) y = 1"), (Words{PUSH_LOCAL, 0, JUMP_ZERO, 12, PUSH_ONE, STORE, 1, POP}));
  // Jump targets count from the start of the unit and the body begins at word 4. The else part
  // starts at 4 + 10 = 14, and the jump at the end of the first branch goes to 18, just past the
  // last POP.
  EXPECT_EQ(body("if (x) y = 1; else y = 0"), (Words{PUSH_LOCAL, 0, JUMP_ZERO, 14, PUSH_ONE, STORE, 1, POP, JUMP, 18,
                                                    PUSH_ZERO, STORE, 1, POP}));
  // for: init, 2; TOP: cond, 28 EXIT; 1 BODY; STEP: step, 2; 1 TOP; BODY: body; 1 STEP; EXIT.
  Words loop = body("for (i = 1; i < 3; i++) x = i");
  // The size is asserted first because the next line writes into the list.
  ASSERT_EQ(loop.size(), 27u);
  loop[7] = 0;  // the literal 3's pool position
  // The step is compiled where it stands in the source, ahead of the body. The condition therefore
  // jumps over it to 24, the body ends with a jump back to 17, and the step goes on to the
  // condition at 8.
  EXPECT_EQ(loop, (Words{PUSH_ONE, STORE, 0, POP,            // 4: init
                         PUSH_LOCAL, 0, PUSH_REAL, 0, LT,    // 8: TOP
                         JUMP_ZERO, 31, JUMP, 24,            // 13
                         PUSH_LOCAL, 0, INC_LOCAL, 0, POP,   // 17: STEP
                         JUMP, 8,                            // 22
                         PUSH_LOCAL, 0, STORE, 1, POP,       // 24: BODY
                         JUMP, 17}));                        // 29; EXIT 31
  // do: TOP: body; NEXT: condition, 28 EXIT; 1 TOP; EXIT.
  script_lines = {"while (x)"};
  // The position in the script lines goes back to the start whenever the lines are replaced, or
  // the compiler would not read the new first line.
  script_next = 0;
  EXPECT_EQ(body("do x = 0"), (Words{PUSH_ZERO, STORE, 0, POP, PUSH_LOCAL, 0, JUMP_ZERO, 14, JUMP, 4}));
  // A label and a goto back to it.
  script_lines = {"goto L", "}"};
  script_next = 0;
  // The label emits no words of its own; goto becomes a jump to the word where the labelled
  // statement starts, here 4.
  EXPECT_EQ(body("{ L: x = 1"), (Words{PUSH_ONE, STORE, 0, POP, JUMP, 4}));
  fails("L: L: x", "L:  tag multiply defined");
  fails("abcdefgh: x", "abcdefgh:  tag name too long");
}

TEST_F(ExprTest, FunctionDefinitions) {
  ASSERT_EQ(define({"real scalar f(a, | b)", "{", "return(a)", "}"}), 0) << errors();
  const Words w = code_of("f");
  // 0-1 versions, 2-3 entry jump; 4: 1 to 8 (skip); E = 6: 1 to R; body; 42; R: checks, 3.
  ASSERT_GE(w.size(), 20u);
  // The jump at 4 steps over the common exit at 6, which leads to the checks at r. The return
  // statement pushes its value and jumps to 6, so returned values reach the checks of the declared
  // type.
  EXPECT_EQ((Words{w[4], w[5], w[6]}), (Words{JUMP, 8, JUMP}));
  const int32_t r = w[7];
  EXPECT_EQ((Words{w[8], w[9], w[10], w[11]}), (Words{PUSH_LOCAL, 0, JUMP, 6}));
  // Running off the end pushes an empty value and falls into the same checks, so a function
  // declared real scalar cannot leave without a scalar. The checks follow from the declaration.
  EXPECT_EQ((Words{w[(size_t)r - 1], w[(size_t)r], w[(size_t)r + 1], w[(size_t)r + 2], w[(size_t)r + 3]}),
            (Words{PUSH_EMPTY, CHECK_SCALAR, CHECK_REAL, RETURN, RETURN_VOID}));
  // The prologue comes after the four words of the exit and first checks the argument count: a is
  // required and b, after the bar, may be left out, hence 1 to 2.
  const Words prologue(w.begin() + r + 4, w.begin() + r + 7);
  EXPECT_EQ(prologue, (Words{ARGC_RANGE, 1, 2}));
  EXPECT_NE(texts().find("note: argument b unused"), std::string::npos);
  tovi_value *f = tovi_find_function("f", nullptr);
  EXPECT_EQ(f->cols, 1);
  EXPECT_EQ(f->eltype, 1);
  // A name in use, whether by a function or a built-in, cannot be defined again. The refused
  // definitions of g below leave that name free, so it can be tried repeatedly until one succeeds.
  EXPECT_EQ(define({"function f()", "{", "}"}), 1);
  EXPECT_NE(errors().find("f() already exists"), std::string::npos);
  EXPECT_EQ(define({"real scalar sqrt(x)", "{", "}"}), 1);
  EXPECT_NE(errors().find("sqrt() is built-in"), std::string::npos);
  EXPECT_EQ(define({"function g(a, a)", "{", "}"}), 1);
  EXPECT_NE(errors().find("symbol a multiply defined"), std::string::npos);
  EXPECT_EQ(define({"function g(x)", "{", "return x", "}"}), 1);
  EXPECT_NE(errors().find("'x' found where nothing expected"), std::string::npos);
  // An undeclared x may hold anything at run time, so y = x compiles; the constant 2i is known to
  // be complex and is refused below. From here on g exists and the tests go on with h.
  EXPECT_EQ(define({"function g(x)", "{", "real scalar y", "y = x", "return", "}"}), 0) << errors();
  EXPECT_EQ(define({"function h(x)", "{", "real scalar y", "y = 2i", "}"}), 1);
  EXPECT_NE(rec->all().find("real\n=\ncomplex\n"), std::string::npos) << rec->all();
  // A complex variable accepts a real value, but a transmorphic one does not accept a structure.
  EXPECT_EQ(define({"function h(complex scalar z, struct S scalar s, transmorphic t)", "{", "z = 1", "t = s", "}"}), 1);
  EXPECT_NE(rec->all().find("transmorphic\n=\nstruct S\n"), std::string::npos) << rec->all();
  // Dividing by a numeric keeps the type numeric, neither real nor complex, and the message for
  // the minus shows it.
  EXPECT_EQ(define({"function h(numeric x)", "{", "x = (1 / x) - \"a\"", "}"}), 1);
  EXPECT_NE(rec->all().find("numeric\n-\nstring\n"), std::string::npos) << rec->all();
  EXPECT_EQ(temporaries(), 0);
}

TEST_F(ExprTest, Structures) {
  // T comes first because S has a member of that type.
  ASSERT_EQ(define({"struct T {", "real scalar z", "}"}), 0) << errors();
  ASSERT_EQ(define({"struct S {", "real scalar a", "pointer(real scalar) scalar p", "struct T scalar t", "}"}), 0)
      << errors();
  // After the two versions and the opcode comes the member count, then three words per member: a
  // 0, the position of its type chain and the position of its name. The chains start at 13, the
  // names follow them, and RETURN closes the unit.
  const Words w = code_of("S");
  tovi_value *s = tovi_find_function("S", nullptr);
  EXPECT_EQ(s->cols, -1);
  EXPECT_EQ(s->eltype, 1);
  // Header, three member slots, the chains, the names, 3.
  Words want = {1000, 1000, STRUCT_DEF, 3, 0, 13, 0, 0, 19, 0, 0, 31, 0};
  want.insert(want.end(), {1, 1, 1, 0, -1, -1});                          // 13: a
  // The last word of a chain entry links to the next, -1 meaning none. The pointer's entry at 19
  // links to 25, where the type it points to is described.
  want.insert(want.end(), {1, 5, 1, 0, -1, 25, 1, 1, 1, 0, -1, -1});      // 19: p, link, target
  want.insert(want.end(), {1, 6, 1, 0, 0, -1});                           // 31: t (name filled below)
  // Name positions are known once the chains are laid out. The chains end at 36, two words come
  // before each text, and so the texts lie at 39, 42, 45 and 48.
  want[6] = 39;
  want.insert(want.end(), {2, 2});
  Words a = text_words("a");
  want.insert(want.end(), a.begin() + 1, a.end());
  want[9] = 42;
  want.insert(want.end(), {2, 2});
  Words p = text_words("p");
  want.insert(want.end(), p.begin() + 1, p.end());
  want[12] = 45;
  want.insert(want.end(), {2, 2});
  Words t = text_words("t");
  want.insert(want.end(), t.begin() + 1, t.end());
  // The entry for t refers to its structure by the name T, at 48, and holds no position of T's own
  // code.
  want[35] = 48;
  want.insert(want.end(), {2, 2});
  Words tt = text_words("T");
  want.insert(want.end(), tt.begin() + 1, tt.end());
  want.push_back(RETURN);
  EXPECT_EQ(w, want);
  // Members in code.
  ASSERT_EQ(define({"function f()", "{", "struct S scalar s", "s.a++", "s.t.z = 1", "}"}), 0) << errors();
  const Words f = code_of("f");
  // s is local 0 and a its member 0. The sequence is searched for anywhere in f, so the code
  // around it may change without breaking the test.
  const Words inc = {PUSH_LOCAL, 0, MEMBER, 0, POSTINC_TOP};
  EXPECT_NE(std::search(f.begin(), f.end(), inc.begin(), inc.end()), f.end());
  EXPECT_EQ(define({"function g()", "{", "struct S scalar s", "s.zz", "}"}), 1);
  EXPECT_NE(errors().find("zz not found -- struct S contains no such member"), std::string::npos);
  EXPECT_EQ(define({"function g()", "{", "struct U scalar s", "s.m", "}"}), 1);
  EXPECT_NE(errors().find("struct U undefined"), std::string::npos);
  // This relies on the f defined above: the name exists but belongs to an ordinary function.
  EXPECT_EQ(define({"function g()", "{", "struct f scalar s", "s.m", "}"}), 1);
  EXPECT_NE(errors().find("function f() is not a struct"), std::string::npos);
  EXPECT_EQ(define({"struct V {", "a", "}"}), 1);
  EXPECT_NE(errors().find("type declaration required"), std::string::npos);
  // The clash is found across declarations, not just within one list.
  EXPECT_EQ(define({"struct V {", "real a, b", "real a", "}"}), 1);
  EXPECT_NE(errors().find("symbol a multiply defined"), std::string::npos);
  std::vector<std::string> many = {"struct W {"};
  for (int i = 0; i < 201; ++i) many.push_back("real m" + std::to_string(i));
  many.push_back("}");
  EXPECT_EQ(define(many), 1);
  EXPECT_NE(errors().find("no room to add more symbols"), std::string::npos);
  // (pointer) makes a pointer of a structure; of a real it is refused.
  EXPECT_EQ(define({"function g()", "{", "struct S scalar s", "pointer(struct S scalar) scalar p", "p = (pointer) s",
                    "p->a = 1", "}"}),
            0)
      << errors();
  // Named g2 because the definition just above succeeded: another g() would be refused for its
  // name before the cast was tested.
  EXPECT_EQ(define({"function g2()", "{", "real scalar x", "(pointer) x", "}"}), 1);
  EXPECT_NE(rec->all().find("(pointer):\nreal\n found where\npointer or struct expected"), std::string::npos)
      << rec->all();
  EXPECT_EQ(temporaries(), 0);
}

}  // namespace
