// Run support of the tovi command: the integer conversion, path dots, the
// file-handle table, the numeric libraries' error hook, TOVILIB, the
// operand-reusing ending, the dataset-name lookups, and statements run
// through the interpreter: clean-up after failures, no stack, registers
// kept across a nested run.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "core/data_fixture.h"
#include "engine/interp/tsops.h"
#include "engine/session/settings.h"
#include "interp/programs_fixture.h"
#include "support/recorder.h"
#include "support/scoped_env.h"
#include "tovi/compiler/compiler/compile.h"
#include "tovi/compiler/frontend/runner.h"
#include "tovi/compiler/frontend/runsupport.h"
#include "tovi/compiler/vm/datanames.h"
#include "tovi/compiler/vm/opsupport.h"
#include "tovi/compiler/vm/vm.h"
#include "builtin_fixture.h"
#include "compiler_fixture.h"
#include "tovi_fixture.h"
#include "w/console.h"
#include "w/pump.h"

namespace {

TEST(RunSupport, RealToIntRoundsHalvesUpAndRefusesWhatDoesNotFit) {
  const struct {
    double x;
    int result;
    int32_t out;
  } cases[] = {{2.5, 0, 3},
               {-2.5, 0, -2},
               {2147483647.4, 0, 2147483647},
               {-2147483647.0, 0, -2147483647},
               {0.49999999999999994, 0, 0},
               {2147483647.5, 1, 0},
               {-2147483648.0, 1, 0},
               {1e300, 1, 0},
               {sys_missing, 1, 0},
               {missing_value(26), 1, 0}};
  for (const auto &c : cases) {
    int32_t out = -7;
    EXPECT_EQ(tovi_real_to_int(c.x, &out), c.result) << c.x;
    if (c.result == 0) EXPECT_EQ(out, c.out) << c.x;
    else EXPECT_EQ(out, -7) << c.x;
  }
}

TEST(RunSupport, PathDot) {
  const struct {
    const char *path, *suffix, *result;
  } cases[] = {{"", nullptr, ""},
               {"dir.", nullptr, "dir"},
               {"dir", nullptr, "dir"},
               {"a/b.c/d", nullptr, "a/b.c/d"},
               {"lib", "tlib", "lib.tlib"},
               {"a.b/lib", "tlib", "a.b/lib"},
               {"lib.", "tlib", "lib"},
               {"lib", "", "lib"}};
  for (const auto &c : cases) {
    char buf[64];
    snprintf(buf, sizeof buf, "%s", c.path);
    tovi_path_dot(buf, c.suffix);
    EXPECT_STREQ(buf, c.result) << c.path;
  }
}

TEST(RunSupport, FileHandleTable) {
  tovi_fh_init();
  tovi_depth = 1;
  for (int i = 0; i < TOVI_FH_SLOTS; ++i) {
    const int slot = tovi_fh_free_slot();
    ASSERT_EQ(slot, i);
    ASSERT_FALSE(tovi_fh_new(slot));
    if (i >= 40) tovi_fh_table[slot]->depth = 2;
    if (i % 2) tovi_fh_table[slot]->close_at_end = true;
  }
  EXPECT_EQ(tovi_fh_free_slot(), -1);
  EXPECT_TRUE(tovi_fh_new(3));  // taken
  tovi_fh_close_temp();         // the odd slots below 40
  EXPECT_EQ(tovi_fh_free_slot(), 1);
  EXPECT_NE(tovi_fh_table[41], nullptr);
  tovi_fh_close_level();  // the rest below 40
  for (int i = 0; i < 40; ++i) EXPECT_EQ(tovi_fh_table[i], nullptr) << i;
  for (int i = 40; i < TOVI_FH_SLOTS; ++i) EXPECT_NE(tovi_fh_table[i], nullptr) << i;
  tovi_depth = 2;
  tovi_fh_close_level();
  for (int i = 40; i < TOVI_FH_SLOTS; ++i) EXPECT_EQ(tovi_fh_table[i], nullptr) << i;
  tovi_depth = 0;
}

TEST(RunSupport, XerbalaReportsTheParameter) {
  OutputRecorder rec;
  const int param = 3;
  EXPECT_EQ(xerbla_("DGEMM ", &param, 6), 3930);
  ASSERT_FALSE(rec.writes.empty());
  EXPECT_EQ(rec.writes[0].cls, OUT_ERROR);
  EXPECT_EQ(rec.all(), "(** On entry to DGEMM parameter 3 had an illegal value)\n");
}

TEST(RunSupport, ToviLibReplacesTheSearchList) {
  const std::string before = tovi_libs;
  {
    ScopedEnv env("TOVILIB", "mine;nosuchlib");
    tovi_startup();
    EXPECT_STREQ(tovi_libs, "mine;nosuchlib");
  }
  {
    ScopedEnv env("TOVILIB", std::string(300, 'x'));
    snprintf(tovi_libs, sizeof tovi_libs, "%s", "base;math;stat;io;eispack");
    tovi_startup();
    EXPECT_STREQ(tovi_libs, "base;math;stat;io;eispack");
  }
  tovi_shutdown();
  snprintf(tovi_libs, sizeof tovi_libs, "%s", before.c_str());
}

using Endings = ToviTest;

TEST_F(Endings, KeepWithTheResultOnTopMovesItDown) {
  ASSERT_FALSE(tovi_stack_alloc());
  tovi_value *l = real(1, 1, {1}), *r = real(1, 1, {2});
  tovi_value **base = vm_top;
  ASSERT_TRUE(vm_push(l));
  ASSERT_TRUE(vm_push(r));
  tovi_pop2_keep(r);
  EXPECT_EQ(vm_top, base + 1);
  EXPECT_EQ(*vm_top, r);
  EXPECT_EQ(r->refs, 1);
  vm_drop();
  // The left operand as the result: only the top is released.
  l = real(1, 1, {1});
  r = real(1, 1, {2});
  ASSERT_TRUE(vm_push(l));
  ASSERT_TRUE(vm_push(r));
  tovi_pop2_keep(l);
  EXPECT_EQ(*vm_top, l);
  EXPECT_EQ(l->refs, 1);
  vm_drop();
  EXPECT_EQ(vm_top, base);
}

struct Lookups : DataArea {
  void SetUp() override {
    DataArea::SetUp();
    tovi_reset_machine();
    ASSERT_EQ(add(TYPE_DOUBLE, "gdp"), 0);
    ASSERT_EQ(add(TYPE_DOUBLE, "gnp"), 0);
    ASSERT_EQ(add(TYPE_DOUBLE, "x"), 0);
    varabbrev = 1;
  }
};

TEST_F(Lookups, VarIndex) {
  OutputRecorder rec;
  EXPECT_EQ(tovi_varindex("x", false, true), 3);
  EXPECT_EQ(tovi_varindex("gn", true, false), 2);
  EXPECT_EQ(tovi_varindex("g", true, false), -1);
  EXPECT_EQ(tovi_varindex("zz", true, false), -111);
  EXPECT_EQ(tovi_varindex("gd", false, false), -111);
  EXPECT_EQ(rec.all(), "");
  EXPECT_EQ(vm_status, 0);
  EXPECT_LT(tovi_varindex("g", true, true), 0);
  EXPECT_EQ(vm_status, 3500);
  EXPECT_NE(rec.all().find("ambiguous"), std::string::npos) << rec.all();
  vm_status = 0;
  varabbrev = 0;
  EXPECT_EQ(tovi_varindex("gn", true, false), -111);
  varabbrev = 1;
}

TEST_F(Lookups, TsVarIndex) {
  OutputRecorder rec;
  tsop op;
  int var = 0;
  EXPECT_FALSE(tovi_tsvarindex(&op, &var, "L2.gdp", false));
  EXPECT_EQ(var, 1);
  EXPECT_EQ(op.lag, 2);
  EXPECT_TRUE(tovi_tsvarindex(&op, &var, "L2.nosuch", false));
  EXPECT_EQ(rec.all(), "");
  EXPECT_EQ(vm_status, 0);
  EXPECT_TRUE(tovi_tsvarindex(&op, &var, "L2.nosuch", true));
  EXPECT_EQ(vm_status, 3598);
  vm_status = 0;
}

// Statements typed at the console.
class Statements : public ProgramsDataTest {
 protected:
  void SetUp() override {
    ProgramsDataTest::SetUp();
    tovi_reset_machine();
    ASSERT_FALSE(tovi_stack_alloc());
  }
  void TearDown() override {
    tovi_discard_everything();
    tovi_stack_free();
    ProgramsDataTest::TearDown();
  }
  static int temporaries() { return CompilerTest::temporaries(); }
  static int statement_functions() {
    int n = 0;
    for (tovi_value *f = tovi_next_function(nullptr); f; f = tovi_next_function(f))
      if (std::strncmp(f->name, "<istmt", 6) == 0) ++n;
    return n;
  }
};

TEST_F(Statements, FailuresLeaveNothingBehind) {
  OutputRecorder rec;
  ASSERT_EQ(exec("tovi function g(x) return((1,2) :+ x)"), 0) << rec.all();
  tovi_value **base = vm_top;
  const struct {
    const char *line;
    int rc;
  } cases[] = {{"tovi g((1,2,3))", 3200},     {"tovi (1,2)*(3,4)", 3200},
               {"tovi (1,2)+1", 3200},        {"tovi function g(x) return(x)", 3000},
               {"tovi: 1 + (2", 3000},        {"tovi a = 1; a = (1,2)+1; a = 3", 3200},
               {"tovi exit(5)", 5},           {"tovi nosuch(1)", 3499},
               {"tovi \"abc", 3000},          {"tovi 1 +", 612}};
  for (const auto &c : cases) {
    EXPECT_EQ(exec(c.line), c.rc) << c.line << "\n" << rec.all();
    EXPECT_EQ(statement_functions(), 0) << c.line;
    EXPECT_EQ(temporaries(), 0) << c.line;
    EXPECT_EQ(vm_top, base) << c.line;
    EXPECT_EQ(tovi_depth, 0) << c.line;
  }
}

TEST_F(Statements, NoStackFailsEveryStatement) {
  tovi_stack_free();
  OutputRecorder rec;
  EXPECT_EQ(exec("tovi 1+1"), 9801);
  EXPECT_NE(rec.all().find("insufficient memory for tovi system stack"), std::string::npos);
  EXPECT_EQ(statement_functions(), 0);
}

TEST_F(Statements, NestedRunKeepsTheRegisters) {
  OutputRecorder rec;
  // An outer run in progress: the registers as a running function has them.
  tovi_value *held = tovi_new_real(42);
  ASSERT_TRUE(vm_push(held));
  tovi_value **top = vm_top;
  vm_status = 0;
  vm_depth = 3;
  vm_line = 17;
  vm_nargs = 2;
  vm_version = 900;
  vm_pc = 55;
  int32_t code[4] = {0, 0, 0, 0};
  vm_code = code;
  vm_frame = top;
  ++tovi_depth;
  EXPECT_EQ(exec("tovi (1,2)+1"), 3200);
  EXPECT_EQ(exec("tovi y = 2; y * 3"), 0);
  --tovi_depth;
  EXPECT_EQ(vm_top, top);
  EXPECT_EQ(*vm_top, held);
  EXPECT_EQ(held->refs, 1);
  EXPECT_EQ(vm_status, 0);
  EXPECT_EQ(vm_depth, 3);
  EXPECT_EQ(vm_line, 17);
  EXPECT_EQ(vm_nargs, 2);
  EXPECT_EQ(vm_version, 900);
  EXPECT_EQ(vm_pc, 55);
  EXPECT_EQ(vm_code, code);
  EXPECT_EQ(vm_frame, top);
  EXPECT_NE(rec.all().find("  6\n"), std::string::npos) << rec.all();
  vm_drop();
  vm_code = nullptr;
}

}  // namespace

namespace {

// Sends SIGINT to the process while the statement's loop runs.  A Break
// that lands before execution begins is cleared with the statement's start,
// so the signal waits until the machine has been executing for a while (on
// a loaded machine the compile alone can take longer than the pause), and
// it is sent again until the statement has ended.
struct BreakLater {
  std::thread t;
  std::atomic<bool> done{false};
  explicit BreakLater(int ms) {
    break_install_handlers();
    t = std::thread([this, ms] {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      auto executing = [] { return __atomic_load_n(&tovi_phase, __ATOMIC_RELAXED) == 3; };
      while (!done) {
        if (executing()) {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          if (executing() && !done) kill(getpid(), SIGINT);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      }
    });
  }
  ~BreakLater() {
    done = true;
    t.join();
  }
};

TEST_F(Statements, BreakEndsAnEndlessLoopWithoutATraceback) {
  OutputRecorder rec;
  {
    BreakLater later(100);
    EXPECT_EQ(exec("tovi while (1) x = 1"), 1);
  }
  EXPECT_EQ(rec.all().find("<istmt>"), std::string::npos) << rec.all();
  EXPECT_EQ(statement_functions(), 0);
  break_pending = 0;
}

// A Break in loops of scalar code, of x[i] reads and stores and of calls:
// r(1) without a traceback, the statement and its stack gone, and every
// turn's store whole (the sum agrees with the counter at the poll that
// found the Break).
TEST_F(Statements, BreakInScalarLoopsLeavesWholeTurns) {
  OutputRecorder rec;
  ASSERT_EQ(exec("tovi real scalar addone(real scalar a) return(a + 1)"), 0) << rec.all();
  ASSERT_EQ(exec("tovi x = (1,1,1,1,1,1,1,1,1,1)"), 0) << rec.all();
  tovi_value **base = vm_top;
  const struct {
    const char *loop;
    bool triangle;  // s sums the counters, else it counts the turns
  } cases[] = {
      {"tovi: s = 0; for (i=1; i<.; i++) s = s + i", true},
      {"tovi: s = 0; for (i=1; i<.; i++) s = s + x[10] * (x[1] = 1)", false},
      {"tovi: s = 0; for (i=1; i<.; i++) s = addone(s)", false},
  };
  for (int optimize = 0; optimize <= 1; ++optimize) {
    tovioptimize = optimize;
    for (const auto &c : cases) {
      {
        BreakLater later(100);
        EXPECT_EQ(exec(c.loop), 1) << c.loop;
      }
      break_pending = 0;
      EXPECT_EQ(rec.all().find("<istmt>"), std::string::npos) << c.loop << "\n" << rec.all();
      EXPECT_EQ(statement_functions(), 0) << c.loop;
      EXPECT_EQ(vm_top, base) << c.loop;
      const double s = tovi_global_real("s", -1), i = tovi_global_real("i", -1);
      EXPECT_GT(i, 1) << c.loop;
      // The Break is found at the poll before or after a turn's counter step.
      if (c.triangle) EXPECT_TRUE(s == i * (i - 1) / 2 || s == i * (i + 1) / 2) << c.loop << ": " << s << ", " << i;
      else EXPECT_TRUE(s == i - 1 || s == i) << c.loop << ": " << s << ", " << i;
    }
  }
  tovioptimize = 1;
}

// A Break found at each poll in turn of a loop of calls of small functions
// leaves what the same calls made through pointers leave: the return code,
// no traceback, the stack gone and the loop's variables as far as they
// got.  The direct calls are carried out on the scalar run's own values,
// those through a pointer by the machine's calling sequence.
TEST_F(Statements, BreakAtEachPollOfACallLoopLeavesWhatACallThroughAPointerLeaves) {
  OutputRecorder rec;
  ASSERT_EQ(exec("tovi real scalar addone(real scalar a) return(a + 1)"), 0) << rec.all();
  ASSERT_EQ(exec("tovi real scalar twice(real scalar a, real scalar b) return(a * 2 + (b >= 3))"), 0)
      << rec.all();
  ASSERT_EQ(exec("tovi: p = findexternal(\"addone()\"); q = findexternal(\"twice()\")"), 0) << rec.all();
  tovi_value **base = vm_top;
  const struct {
    const char *direct, *pointer;
  } cases[] = {
      {"tovi: s = 0; for (i=1; i<=6; i++) s = addone(s)",
       "tovi: s = 0; for (i=1; i<=6; i++) s = (*p)(s)"},
      {"tovi: s = 0; for (i=1; i<=6; i++) s = twice(addone(i), s) + s",
       "tovi: s = 0; for (i=1; i<=6; i++) s = (*q)((*p)(i), s) + s"},
  };
  BreakAfterDrains breaks_at;
  // What a statement leaves when the Break comes at the poll'th poll.
  auto outcome = [&](const char *statement, int poll) {
    EXPECT_EQ(exec("tovi: s = -1; i = -1"), 0);
    rec.clear();
    breaks_at.arm(poll);
    const int rc = exec(statement);
    break_pending = 0;
    char text[200];
    snprintf(text, sizeof text, "r(%d) s %g i %g stack %d traceback %d", rc, tovi_global_real("s", -1),
             tovi_global_real("i", -1), (int)(vm_top - base),
             rec.all().find("<istmt>") != std::string::npos);
    return std::string(text);
  };
  // The polls of compiling come first: a Break found there ends the
  // statement before it runs.
  for (const auto &c : cases) {
    bool broke = false, ended = false;  // ended: a Break past the last poll
    for (int poll = 1; poll <= 400 && !ended; ++poll) {
      const std::string direct = outcome(c.direct, poll), pointer = outcome(c.pointer, poll);
      EXPECT_EQ(direct, pointer) << c.direct << ", Break at poll " << poll;
      broke = broke || direct.rfind("r(1)", 0) == 0;
      ended = broke && direct.rfind("r(0)", 0) == 0;
    }
    EXPECT_TRUE(ended) << c.direct;
  }
}

// A Break while a called function runs, one or two calls deep: r(1) and
// no traceback line at any level, every frame gone, and the caller's
// variable that the callee changes through its argument as the callee
// left it at the poll.
TEST_F(Statements, BreakInACalledFunctionUnwindsEveryLevel) {
  OutputRecorder rec;
  ASSERT_EQ(exec("tovi real scalar addone(real scalar a) return(a + 1)"), 0) << rec.all();
  ASSERT_EQ(exec("tovi real scalar spin(real scalar a) while (1) a = a + 1"), 0) << rec.all();
  tovi_value **base = vm_top;
  const int depth = vm_depth;  // as a statement that returned leaves it
  const char *const loops[] = {
      "tovi: s = 0; s = spin(s)",
      "tovi: s = 0; s = addone(spin(s))",
      "tovi: s = 0; for (i=1; i<.; i++) s = addone(s) + spin(s)",
  };
  for (const char *loop : loops) {
    {
      BreakLater later(100);
      EXPECT_EQ(exec(loop), 1) << loop;
    }
    break_pending = 0;
    EXPECT_EQ(rec.all().find("spin()"), std::string::npos) << loop << "\n" << rec.all();
    EXPECT_EQ(rec.all().find("<istmt>"), std::string::npos) << loop << "\n" << rec.all();
    EXPECT_EQ(statement_functions(), 0) << loop;
    EXPECT_EQ(vm_top, base) << loop;
    EXPECT_EQ(vm_depth, depth) << loop;
    EXPECT_GT(tovi_global_real("s", -1), 1) << loop;
  }
}

TEST_F(Statements, BreakInInteractiveModeGoesOnWithTheNextLine) {
  OutputRecorder rec;
  {
    BreakLater later(100);
    EXPECT_EQ(run("tovi\nwhile (1) x = 1\ny = 5\nend\n"), 0) << rec.all();
  }
  const std::string out = rec.all();
  EXPECT_NE(out.find("{hline 2}Break{hline 2}\n{search r(1):r(1);}\n"), std::string::npos) << out;
  tovi_value *y = tovi_find_global("y");
  ASSERT_NE(y, nullptr) << out;
  EXPECT_EQ(tovi_reals(y)[0], 5);
  break_pending = 0;
}

}  // namespace

namespace {

// A continuation line that arrives together with a Break request.
bool line_with_break(char *buffer, size_t size) {
  snprintf(buffer, size, "%s", "+ 2 + 3 + 4)");
  break_pending = 1;
  return false;
}

TEST_F(Statements, BreakWhileCompilingEndsTheStatement) {
  OutputRecorder rec;
  tovi_line_source = line_with_break;
  EXPECT_EQ(exec("tovi x = (1"), 1);
  tovi_line_source = nullptr;
  EXPECT_NE(rec.all().find("--Break--"), std::string::npos) << rec.all();
  EXPECT_EQ(tovi_find_global("x"), nullptr);
  EXPECT_EQ(statement_functions(), 0);
  EXPECT_EQ(temporaries(), 0);
  break_pending = 0;
}

}  // namespace
