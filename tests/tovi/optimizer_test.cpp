// The optimizer: the fused and removed instructions of small statements,
// the endless-goto guard, jump targets that stay on instructions over a
// corpus of control flow, the refused deletion of a target, and the same
// results from optimised and plain code run on the machine.
#include <algorithm>
#include <cstring>

#include "assembler.h"
#include "compiler_fixture.h"
#include "tovi/compiler/compiler/optimizer.h"
#include "tovi/compiler/vm/vm.h"

namespace {

using Words = std::vector<int32_t>;

// The match may begin at any word, operands included, because the search knows nothing of
// instruction boundaries.
bool contains(const Words &w, const Words &part) {
  return std::search(w.begin(), w.end(), part.begin(), part.end()) != w.end();
}

// Shared setup for the tests: code() compiles a statement and hands back its words, run() also
// executes it, and targets_on_instructions() walks the words of either.
struct OptimizerTest : CompilerTest {
  void SetUp() override {
    CompilerTest::SetUp();
    // Both are globals that tests change: one test replaces the optimize hook and others switch
    // tovioptimize off, so each test starts from known settings.
    tovi_parts = tovi_parts_default;
    tovioptimize = 1;
    ASSERT_FALSE(tovi_stack_alloc());
  }
  // The value stack is emptied down to its base before the base fixture tears down.
  void TearDown() override {
    while (vm_top > tovi_stack) vm_drop();
    CompilerTest::TearDown();
  }
  Words code(const std::string &text) {
    rec->clear();
    EXPECT_EQ(compile(text), 0) << text << "\n" << errors();
    return code_of("<istmt1>");
  }
  // Every jump of the unit lands on an instruction.
  static void targets_on_instructions(const Words &w, const std::string &what) {
    // The extra entry lets a target equal to w.size() be looked up; it stays false, so a jump to
    // the end of the unit fails.
    std::vector<bool> starts(w.size() + 1, false);
    std::vector<int32_t> jumps;
    // Instructions begin at word 2, which is why the counts in the tests also start at w.begin() +
    // 2.
    int32_t pc = 2;
    while (pc < (int32_t)w.size()) {
      const int32_t op = w[(size_t)pc];
      // The pools hold data, not instructions. Leaving before the mark means a jump to a pool
      // fails as well.
      if (op == OP_REAL_POOL || op == OP_STRING_POOL) break;
      starts[(size_t)pc] = true;
      const int32_t len = vm_instr_length(w.data(), pc, (int32_t)w.size());
      // A length of zero would keep the walk on the same word forever.
      ASSERT_GT(len, 0) << what << " at " << pc;
      // The targets are only collected here, since a forward jump names a word that the walk has
      // not marked yet.
      if (op == JUMP || op == JUMP_FALSE || op == JUMP_ZERO) jumps.push_back(w[(size_t)pc + 1]);
      pc += len;
    }
    for (int32_t t : jumps) EXPECT_TRUE(t >= 2 && t < (int32_t)starts.size() && starts[(size_t)t]) << what << " -> " << t;
  }
  // Runs the statements of a line one after another; the real value of
  // the global s after them.
  double run(const std::string &text) {
    // Each pass compiles and executes one statement, then goes on with the text the lexer gives
    // back. Values pass from one statement to the next in globals.
    std::string rest = text;
    for (;;) {
      line = rest;
      tovi_lex_start(line.c_str());
      EXPECT_EQ(tovi_compile(), 0) << text << ": " << errors();
      rest = tovi_lex_rewind();
      tovi_value *f = tovi_find_function("<istmt1>", nullptr);
      // No expected result in the corpus is -1, so a missing function also shows up as a wrong
      // value.
      if (!f) return -1;
      vm_status = vm_first_error = 0;
      vm_depth = -1;
      vm_scope = 1;
      vm_version = vm_caller_version = 1000;
      // The check runs whatever tovioptimize is, so plain code has its jumps checked too.
      targets_on_instructions(code_of("<istmt1>"), text);
      tovi_execute(f, 0);
      EXPECT_EQ(vm_status, 0) << text;
      while (vm_top > tovi_stack) vm_drop();
      while (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      if (rest.empty()) break;
    }
    tovi_value *s = tovi_find_global("s");
    return s ? tovi_reals(s)[0] : -1;
  }
};

TEST_F(OptimizerTest, FusedAndRemovedInstructions) {
  Words w = code("x = 1");
  EXPECT_TRUE(contains(w, {PUSH_ONE, STORE_POP, 0}));
  // Every word is compared, so an operand equal to POP would be counted as well.
  EXPECT_EQ(std::count(w.begin() + 2, w.end(), POP), 0);
  w = code("x++");
  EXPECT_TRUE(contains(w, {INC_LOCAL, 0, RETURN_VOID}));
  EXPECT_FALSE(contains(w, {PUSH_LOCAL, 0}));
  w = code("if (x < 1) y = 1");
  // JUMP_FALSE directly after the comparison is the fused form. The corpus test below expects
  // JUMP_ZERO where another path also reaches the branch.
  EXPECT_TRUE(contains(w, {18, JUMP_FALSE}));
  // The same with line numbers is the code as compiled.
  tovilnum = 1;
  // tovilnum stays 1 for both compilations and only tovioptimize differs, so equal words mean the
  // optimizer changed nothing.
  const Words numbered = code("if (x < 1) y = 1");
  tovioptimize = 0;
  EXPECT_EQ(code("if (x < 1) y = 1"), numbered);
}

TEST_F(OptimizerTest, MemberPushes) {
  ASSERT_EQ(define({"struct T {", "real scalar b", "}"}), 0) << errors();
  ASSERT_EQ(define({"struct S {", "real scalar a", "struct T scalar t", "}"}), 0) << errors();
  ASSERT_EQ(define({"function f()", "{", "struct S scalar s", "s.a", "s.t.b", "}"}), 0) << errors();
  const Words w = code_of("f");
  EXPECT_TRUE(contains(w, {PUSH_MEMBER, 0, 0}));
  // The path s.t.b reads as local 0, member 1 of S, then member 0 of T.
  EXPECT_TRUE(contains(w, {PUSH_MEMBER2, 0, 1, 0}));
  EXPECT_EQ(std::count(w.begin() + 2, w.end(), MEMBER), 0);
}

// The label's only statement jumps to itself, so following the chain of jumps never arrives
// anywhere. The definition must fail and leave neither a function nor temporaries.
TEST_F(OptimizerTest, EndlessGoto) {
  EXPECT_EQ(define({"function f()", "{", "L: goto L", "}"}), 1);
  EXPECT_EQ(errors(),
            "optimizer:  too many recursive goto's\n"
            "            (program probably contains endless loop)\n");
  EXPECT_EQ(tovi_find_function("f", nullptr), nullptr);
  EXPECT_EQ(temporaries(), 0);
}

TEST_F(OptimizerTest, DeletingATargetIsRefusedUnlessForced) {
  // The hook runs in the middle of a compilation, while tovi_code holds the unit, and ends with
  // the ordinary tovi_optimize() so that the statement still compiles.
  tovi_parts.optimize = [] {
    // The entry jump's target is the prologue.
    const int32_t t = tovi_code.words[3];
    const int32_t length = tovi_code.length;
    EXPECT_TRUE(tovi_code_is_target(t));
    EXPECT_FALSE(tovi_code_delete(t, t + 1, false));
    EXPECT_EQ(tovi_code.length, length);
    // Here the target lies inside the range instead of at its start, and the deletion must still
    // be refused.
    EXPECT_FALSE(tovi_code_delete(t - 1, t + 2, false));
    tovi_optimize();
  };
  (void)code("while (x) x = x - 1");
}

TEST_F(OptimizerTest, ControlFlowCorpusKeepsJumpsOnInstructions) {
  const std::vector<std::string> corpus = {
      "for (i = 1; i <= 10; i++) s = s + i",
      "for (i = 1; i <= 10; i++) { if (i == 5) continue; if (i == 8) break; s = s + i; }",
      "while (i < 5) { i++; s = s + i * i; }",
      "do { s = s + i; i = i - 3; } while (i > 0)",
      "for (i = 1; i <= 3; i++) { for (j = 1; j <= 3; j++) { if (j == 2) continue; s = s + i * j; } }",
      "while (1) { i++; if (i > 4) break; s = s + (i > 2 ? 10 : 1); }",
      "if (p ? 1 : y < 2) s = 1",
      "for (i = 1; i <= 4; i++) { if (i == 2) s = s + 100; else if (i == 3) s = s + 10; else s = s + 1; }",
      "{ a: s++; if (s < 3) goto a; }",
      "x = a ? (b ? 1 : 2) : (c ? 3 : 4)",
  };
  // These programs are compiled but not executed, so their variables need no values.
  for (const std::string &program : corpus) {
    script_lines = {};
    targets_on_instructions(code(program), program);
  }
  // The branch that a jump reaches is not fused with the comparison before
  // it: from the 1 branch the flag would be stale.
  const Words w = code("if (p ? 1 : y < 2) s = 1");
  EXPECT_TRUE(contains(w, {18, JUMP_ZERO}));
}

TEST_F(OptimizerTest, OptimisedCodeGivesTheSameResults) {
  // In the second row i goes 3, 2, 1, 0 and the continue skips s++ until i is 0, so s ends at 1.
  // In the nested row two outer passes of three inner ones give 6.
  const std::vector<std::pair<std::string, double>> corpus = {
      {"s = 0; i = 3; while (i) { i--; s++; }", 3},
      {"s = 0; i = 4; while (i) { i--; if (i) continue; s++; }", 1},
      {"s = 0; i = 5; do { s++; i--; } while (i)", 5},
      {"s = 0; i = 3; while (1) { if (i) { i--; s++; continue; } break; }", 3},
      {"s = 0; i = 2; while (i) { i--; j = 3; while (j) { j--; s++; } }", 6},
      {"i = 0; s = (i ? 5 : 7)", 7},
      {"i = 1; s = i ? (i ? 5 : 6) : 7", 5},
      {"s = 0; i = 3; for (; i; i--) s++", 3},
      {"s = 0; i = 3; for (; i; i--) { if (i) { s++; continue; } s--; }", 3},
      {"s = 0; x = 2; y = x++; s = y", 2},
      {"s = 0; x = 2; s = ++x", 3},
  };
  for (const auto &[program, want] : corpus) {
    tovioptimize = 1;
    EXPECT_EQ(run(program), want) << "optimised: " << program;
    // Both runs read the same global s, so a value left by the first must not pass for the result
    // of the second.
    tovi_clear();
    tovioptimize = 0;
    EXPECT_EQ(run(program), want) << "plain: " << program;
    tovi_clear();
  }
}

// The function is only compiled; the point is the backward jump to top, whose target comes before
// the jump itself.
TEST_F(OptimizerTest, GotoInsideAFunction) {
  ASSERT_EQ(define({"real scalar f(real scalar n)", "{", "real scalar k, t", "k = 0", "t = 0", "top: k++",
                    "t = t + k", "if (k < n) goto top", "return(t)", "}"}),
            0)
      << errors();
  targets_on_instructions(code_of("f"), "f");
}

}  // namespace
