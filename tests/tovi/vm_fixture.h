// The machine's test set-up: a clean dictionary, the value stack, the
// registers as the statement runner leaves them before a run, and helpers
// that run assembled functions.
#pragma once
#include "assembler.h"
#include "engine/session/settings.h"
#include "support/recorder.h"
#include "tovi/compiler/vm/vm.h"
#include "tovi_fixture.h"
#include "w/console.h"

struct VmTest : ToviTest {
  void SetUp() override {
    ToviTest::SetUp();
    ASSERT_FALSE(tovi_stack_alloc());
    tovi_depth = 1;
    top_registers();
    break_pending = 0;
  }
  void TearDown() override {
    while (vm_top > tovi_stack) vm_drop();
    break_pending = 0;
    ToviTest::TearDown();
  }
  // The registers before a statement runs.
  static void top_registers() {
    vm_status = vm_first_error = 0;
    vm_depth = -1;
    vm_line = 0;
    vm_scope = 1;
    vm_version = vm_caller_version = 1000;
    vm_more_on_exit = vm_more_on_exit_value = 0;
    vm_builtin_name = nullptr;
    vm_function = nullptr;
    vm_code = nullptr;
  }
  // Runs f as the statement with args pushed first.
  static void run(tovi_value *f, std::initializer_list<tovi_value *> args = {}) {
    for (tovi_value *a : args) ASSERT_TRUE(vm_push(a));
    tovi_execute(f, (int)args.size());
  }
  static tovi_value *result() { return vm_top > tovi_stack ? *vm_top : nullptr; }
  static double result_real() { return tovi_reals(*vm_top)[0]; }
  static int depth() { return (int)(vm_top - tovi_stack); }
  // A statement function of the current tovi depth.
  static tovi_value *statement(const Asm &a) {
    char name[40];
    tovi_istmt_name(name, sizeof name);
    return a.make(name);
  }
  // One instruction run by the dispatch table, outside the loop, with the
  // stack as the test left it.
  static void step(const Asm &a, int nargs = 0) {
    static std::vector<int32_t> code;
    code = a.words();
    vm_code = code.data();
    vm_words = (int32_t)code.size();
    vm_pc = 2;
    vm_function = nullptr;
    vm_frame = vm_top + 1 - nargs;
    vm_nargs = nargs;
    vm_dispatch(code[2], 0);
  }
};
