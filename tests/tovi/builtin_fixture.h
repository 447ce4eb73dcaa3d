// Calling built-in handlers directly on hand-built arguments, over the
// small dataset of OpsData: each call checks the frame's rules (a failure
// leaves the arguments where they were and the name set; a success leaves
// one result with one reference in the first argument's slot and the name
// cleared) and describes the result or the status.
#pragma once
#include <string>
#include <vector>

#include "engine/session/settings.h"
#include "operators_fixture.h"
#include "tovi/compiler/vm/builtins.h"
#include "w/console.h"
#include "w/uibackend.h"

struct Bi : OpsData {
  // Values are made as in a statement's run.
  void SetUp() override {
    OpsData::SetUp();
    vm_depth = 0;
  }
  // Runs the handler of opcode k on args (pushed in order); "!status" on
  // failure, after which the arguments are dropped.  The result stays on
  // the stack until drop_result().
  std::string call(int k, std::initializer_list<tovi_value *> args) {
    return call_list(k, std::vector<tovi_value *>(args));
  }
  std::string call_list(int k, const std::vector<tovi_value *> &pushed) {
    vm_status = 0;
    vm_builtin_name = nullptr;
    for (tovi_value *a : pushed) EXPECT_TRUE(vm_push(a));
    tovi_value **before = vm_top;
    const int n = (int)pushed.size();
    vm_dispatch(OP_LAST + k, n);
    if (vm_status != 0) {
      const std::string out = "!" + std::to_string(vm_status);
      EXPECT_EQ(vm_top, before) << out;
      if (vm_top != before) return out;
      for (int m = 0; m < n; ++m) EXPECT_EQ(before[m + 1 - n], pushed[(size_t)m]) << out;
      failed_name = vm_builtin_name ? vm_builtin_name : "";
      vm_status = 0;
      vm_drop_n(n);
      return out;
    }
    EXPECT_EQ(vm_top, before - (n - 1)) << k;
    EXPECT_EQ((*vm_top)->refs, 1) << k;
    EXPECT_EQ(vm_builtin_name, nullptr) << k;
    return show(*vm_top);
  }
  // call() with the result dropped.
  std::string eval(int k, std::initializer_list<tovi_value *> args) {
    return eval_list(k, std::vector<tovi_value *>(args));
  }
  std::string eval_list(int k, const std::vector<tovi_value *> &args) {
    const std::string s = call_list(k, args);
    if (s[0] != '!') vm_drop();
    return s;
  }
  // The name a failing handler left.
  std::string failed_name;
};

// Opcodes of the built-ins called here.
enum BiOp : int {
  BI_ROWS = 1, BI_COLS = 2, BI_SIZEOF = 3, BI_I = 7, BI_J = 8, BI_ROWSHAPE = 9,
  BI_ISREAL = 10, BI_ISSTRING = 11, BI_ELTYPE = 44, BI_ISCOMPLEX = 72, BI_LENGTH = 83,
  BI_J2 = 113, BI_ORGTYPE = 121, BI_ISPOINTER = 221, BI_MISSINGOF = 290,
  BI_ISREALVALUES = 296, BI_FAVORSPEED = 298, BI_FILLMISSING = 299, BI_LINKCOUNT = 300,
  BI_DIAGONAL = 302, BI_COLSHAPE = 359,
};

// For its lifetime: a poll at every step, and the console's drain in force
// with a stand-in that asks for a Break once arm(n) has let it run n times.
struct BreakAfterDrains {
  static inline int left = 0;
  static void drain() {
    if (--left == 0) break_pending = 1;
  }
  const UiBackend *saved = &ui();
  UiBackend counting = *saved;
  int32_t rate = pollrate, time = polltime;
  BreakAfterDrains() {
    counting.drain = drain;
    ui_set_backend(&counting);
    pollrate = 1;
    polltime = 0;
  }
  ~BreakAfterDrains() {
    pollrate = rate;
    polltime = time;
    ui_set_backend(saved);
  }
  void arm(int n) {
    left = n;
    poll_counter = 0;
  }
};
