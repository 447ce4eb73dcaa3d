// The built-in table and its call protocol: rows, opcodes and synonyms,
// the version rule of date, the indexed lookup against the linear one, the
// null built-in, results of void built-ins, exit() and callersversion(),
// and Break and the poll at jumps, calls and built-ins.
#include <set>
#include <utility>

#include "tovi/compiler/vm/builtins.h"
#include "tovi/system/dataset.h"
#include "tovi/system/engineobjs.h"
#include "tovi/system/estobjs.h"
#include "tovi/system/varmeta.h"
#include "vm_fixture.h"

namespace {

using Builtins = VmTest;

TEST_F(Builtins, TableRowsAndOpcodes) {
  int rows = 0;
  // A set, because synonyms such as ln and log are separate rows with one opcode; rows are counted
  // apart from it.
  std::set<int> opcodes;
  while (tovi_builtins[rows].name[0]) opcodes.insert(tovi_builtins[rows++].opcode);
  EXPECT_EQ(rows, TOVI_BUILTIN_ROWS);
  const tovi_builtin_row &end = tovi_builtins[rows];
  EXPECT_EQ(end.opcode, 0);
  EXPECT_EQ(end.min_args, 0);
  // Together with the smallest opcode 1, the largest 438 and the three gaps below, 435 distinct
  // opcodes mean that every other number in the range is taken: 438 - 3 = 435.
  EXPECT_EQ(opcodes.size(), 435u);
  EXPECT_EQ(*opcodes.begin(), 1);
  EXPECT_EQ(*opcodes.rbegin(), 438);
  for (int unused : {4, 229, 230}) EXPECT_EQ(opcodes.count(unused), 0u) << unused;
  struct Case {
    const char *name;
    int opcode, eltype, org, lo, hi;
  };
  const Case cases[] = {{"ln", 14, 4, 0, 1, 1},         {"log", 14, 4, 0, 1, 1},
                        {"year", 332, 1, 0, 1, 1},      {"yofd", 332, 1, 0, 1, 1},
                        {"printf", 23, 0, 0, 1, 200},   {"exit", 5, 0, 0, 0, 1},
                        {"_ghk", 297, 5, 3, 3, 4},      {"dir", 241, 2, 4, 3, 4},
                        {"i_xtgm_cpyin", 438, 0, 0, 4, 4}, {"opcount", 273, 1, 4, 0, 0}};
  for (const Case &c : cases) {
    const int i = tovi_builtin_lookup(c.name);
    ASSERT_GE(i, 0) << c.name;
    const tovi_builtin_row &r = tovi_builtins[i];
    EXPECT_EQ(r.opcode, c.opcode) << c.name;
    EXPECT_EQ(r.eltype, c.eltype) << c.name;
    EXPECT_EQ(r.org, c.org) << c.name;
    EXPECT_EQ(r.min_args, c.lo) << c.name;
    EXPECT_EQ(r.max_args, c.hi) << c.name;
  }
}

TEST_F(Builtins, DateFollowsTheVersionAndLookupsAgree) {
  // version is global to the engine, so it is put back before the test goes on.
  const int32_t saved = version;
  version = 1000;
  EXPECT_EQ(tovi_builtins[tovi_builtin_lookup("date")].opcode, 368);
  version = 900;
  // The same name leads to a different row under an older version, so a row index found under one
  // version must not be kept for another.
  EXPECT_EQ(tovi_builtins[tovi_builtin_lookup("date")].opcode, 324);
  for (int32_t v : {900, 1000}) {
    version = v;
    for (int i = 0; tovi_builtins[i].name[0]; ++i) {
      const char *name = tovi_builtins[i].name;
      // Run under both versions, since the indexed lookup has to follow the version rule for date
      // just as the linear scan does.
      EXPECT_EQ(tovi_builtin_lookup(name), tovi_builtin_lookup_linear(name)) << name;
    }
  }
  version = saved;
  // Names must match whole and in case: neither a capital nor a trailing blank is forgiven.
  for (const char *absent : {"", "Rows", "nosuch", "date2", "rows "})
    EXPECT_EQ(tovi_builtin_lookup(absent), -1) << absent;
  EXPECT_EQ(tovi_builtin_lookup_linear("nosuch"), -1);
}

TEST_F(Builtins, UnusedOpcodesAreTheNullBuiltin) {
  for (int k : {4, 229, 230}) {
    top_registers();
    OutputRecorder rec;
    run(statement(Asm().builtin(k, 0).op(RETURN)));
    EXPECT_EQ(vm_first_error, 3995) << k;
    EXPECT_EQ(rec.all(),
              "                  null():  3995  unallocated function\n"
              "                 <istmt>:     -  function returned error\n");
  }
}

TEST_F(Builtins, VoidResultsLeaveOneEmptyReal) {
  // One built-in without arguments and one with an argument: either way the arguments are gone and
  // exactly one value is left for RETURN.
  for (auto code : {Asm().builtin(273, 0).op(RETURN), Asm().op(PUSH_ONE).builtin(408, 1).op(RETURN)}) {
    top_registers();
    run(statement(code));
    ASSERT_EQ(vm_status, 0);
    EXPECT_EQ(depth(), 1);
    EXPECT_EQ(result()->eltype, TV_REAL);
    EXPECT_EQ(tovi_count(result()), 0);
    EXPECT_EQ(vm_builtin_name, nullptr);
    vm_drop();
  }
  // A built-in not written yet names itself: the first opcode still on the
  // stand-in, while there is one.
  int op = 1;
  while (op <= TOVI_BUILTIN_OPCODE_MAX && !vm_builtin_is_stand_in(op)) ++op;
  if (op > TOVI_BUILTIN_OPCODE_MAX) return;
  const tovi_builtin_row *row = tovi_builtins;
  while (row->name[0] && row->opcode != op) ++row;
  ASSERT_TRUE(row->name[0]) << op;
  OutputRecorder rec;
  top_registers();
  Asm a;
  for (int i = 0; i < row->min_args; ++i) a.op(PUSH_ONE);
  run(statement(a.builtin(op, row->min_args).op(RETURN)));
  EXPECT_EQ(vm_first_error, 3996);
  EXPECT_PRED_FORMAT2(testing::IsSubstring, std::string(row->name) + "():  3996  built-in unallocated",
                      rec.all());
}

TEST_F(Builtins, ExitCodes) {
  struct Case {
    std::vector<double> arg;  // none: exit()
    int status;
  };
  // The code is truncated and negated, so 3.9 gives -3, while 0 and no argument give the silent
  // exit. Negative and missing codes are refused with 3300, as is 2147483648, one more than the
  // largest int32_t.
  const Case cases[] = {{{}, VM_SILENT_EXIT}, {{0}, VM_SILENT_EXIT}, {{3.9}, -3},
                        {{459}, -459},        {{-1}, 3300},         {{sys_missing}, 3300},
                        {{2147483648.0}, 3300}};
  for (const Case &c : cases) {
    top_registers();
    OutputRecorder rec;
    Asm a;
    if (!c.arg.empty()) a.real(c.arg[0]);
    run(statement(a.builtin(5, (int32_t)c.arg.size()).op(RETURN)));
    EXPECT_EQ(vm_first_error, c.status);
    // Only a refused code prints a trace. An accepted one stops the run through vm_status without
    // any output, and both leave the stack empty.
    if (c.status == 3300) {
      EXPECT_PRED_FORMAT2(testing::IsSubstring, "exit():  3300  argument out of range", rec.all());
    } else {
      EXPECT_EQ(vm_status, c.status);
      EXPECT_TRUE(rec.all().empty()) << rec.all();
    }
    EXPECT_EQ(depth(), 0);
  }
  // A string argument fails on its type, with a status other than that of a number out of range.
  top_registers();
  run(statement(Asm().string("x").builtin(5, 1).op(RETURN)));
  EXPECT_EQ(vm_first_error, 3253);
}

TEST_F(Builtins, CallersVersion) {
  // cv is called by two statements that set different versions. As the function itself is the same
  // both times, the change from 10 to 8.9 can only come from the caller; the VERSION operand is in
  // hundredths, so 890 reads as 8.9.
  Asm().builtin(29, 0).op(RETURN).make("cv");
  run(statement(Asm().op(VERSION, {1000}).named(PUSH_FUNCTION, {0, 0, 0}, "cv").op(CALL_TOP, {0}).op(RETURN)));
  ASSERT_EQ(vm_status, 0);
  EXPECT_EQ(result_real(), 10);
  vm_drop();
  top_registers();
  run(statement(Asm().op(VERSION, {890}).named(PUSH_FUNCTION, {0, 0, 0}, "cv").op(CALL_TOP, {0}).op(RETURN)));
  EXPECT_EQ(result_real(), 8.9);
}

// The opcodes whose built-ins are not written yet: each step that writes
// handlers takes its opcodes out of these ranges.
TEST_F(Builtins, OpcodesStillOnTheStandIn) {
  // Both ends of each pair belong to the range; a single opcode is written as a pair of equal
  // numbers.
  const std::pair<int, int> standing[] = {
      {19, 21}, {58, 65}, {80, 80}, {84, 87}, {111, 112}, {114, 118}, {122, 125},
      {130, 130}, {142, 144}, {146, 150}, {242, 272}, {274, 274},
      {354, 354}, {409, 416}};
  std::set<int> expected, actual;
  for (auto [lo, hi] : standing)
    for (int op = lo; op <= hi; ++op) expected.insert(op);

  // The dataset built-ins are written.
  for (const tovi_builtin_reg &r : tovi_dataset_builtins) expected.erase(r.opcode);
  // So are those of the engine's named things and command lines.
  for (const tovi_builtin_reg &r : tovi_engineobj_builtins) expected.erase(r.opcode);
  // And those of saved estimation objects, variable metadata and value labels.
  for (const tovi_builtin_reg &r : tovi_estobj_builtins) expected.erase(r.opcode);
  for (const tovi_builtin_reg &r : tovi_varmeta_builtins) expected.erase(r.opcode);
  for (int op = 1; op <= TOVI_BUILTIN_OPCODE_MAX; ++op)
    if (vm_builtin_is_stand_in(op)) actual.insert(op);
  EXPECT_EQ(actual, expected);
}

// ---- polls and Break ------------------------------------------------------------------

// A count-down of n turns: one jump per turn but the last.
Asm countdown() {
  // Local 0 is the argument n, which must be at least 1 because the test for zero comes after the
  // decrement. With n = 2 the first turn leaves 1 and jumps back, and the second leaves 0 and goes
  // to the end.
  return Asm()
      .label("top")
      .op(DEC_LOCAL, {0})
      .op(PUSH_LOCAL, {0})
      .jump(JUMP_ZERO, "end")
      .jump(JUMP, "top")
      .label("end")
      .op(RETURN_VOID);
}

TEST_F(Builtins, JumpsPollAtThePollRate) {
  const int32_t saved = pollrate;
  pollrate = 100;
  poll_counter = 0;
  tovi_value *n = real(1, 1, {100});
  // The extra reference keeps n alive when vm_drop() takes it off the stack, so that it can be
  // pushed again for the second run; tovi_unref() gives it up at the end.
  ++n->refs;
  ASSERT_TRUE(vm_push(n));
  tovi_execute(countdown().make("down"), 1);  // 99 jumps
  ASSERT_EQ(vm_status, 0);
  // The counter stands one short of pollrate, so no poll has happened yet. The conditional jump
  // that leaves the loop is not counted.
  EXPECT_EQ(poll_counter, 99);
  vm_drop();
  tovi_reals(n)[0] = 2;
  top_registers();
  ASSERT_TRUE(vm_push(n));
  // The count carries over between runs: n = 2 makes one more jump, 99 + 1 reaches the rate of
  // 100, and the poll sets the counter back to 0.
  tovi_execute(tovi_find_function("down", nullptr), 1);  // the hundredth jump polls
  EXPECT_EQ(poll_counter, 0);
  vm_drop();
  tovi_unref(n);
  pollrate = saved;
}

TEST_F(Builtins, BreakStopsEveryLevelSilently) {
  Asm().op(RETURN_VOID).make("callee");
  Asm().named(PUSH_FUNCTION, {0, 0, 0}, "callee").op(CALL_TOP, {0}).op(RETURN).make("caller");
  const Asm at_jump = Asm().jump(JUMP, "next").label("next").op(RETURN_VOID);
  const Asm at_call = Asm().named(PUSH_FUNCTION, {0, 0, 0}, "caller").op(CALL_TOP, {0}).op(RETURN);
  const Asm at_builtin = Asm().builtin(29, 0).op(RETURN);
  // Each piece of code offers a different place to notice the Break: a jump, a call and a
  // built-in.
  for (const Asm *code : {&at_jump, &at_call, &at_builtin}) {
    top_registers();
    OutputRecorder rec;
    // Set before the run starts, so the first place that looks for a Break finds it.
    break_pending = 1;
    tovi_value *f = statement(*code);
    run(f);
    // Cleared straight after the run, so that the Break does not carry over into the next pass or
    // a later test.
    break_pending = 0;
    // A Break is recorded as the first error too, but unlike other errors it prints no trace and
    // leaves nothing on the stack.
    EXPECT_EQ(vm_status, VM_BREAK);
    EXPECT_EQ(vm_first_error, VM_BREAK);
    EXPECT_TRUE(rec.all().empty()) << rec.all();
    EXPECT_EQ(depth(), 0);
    tovi_free_function(f);
  }
}

}  // namespace
