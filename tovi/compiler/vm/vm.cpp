// The interpreter loop, calls and the structure constructor.  Opcodes 1 to
// 12, the hottest, are decoded in the loop; every other goes through the
// dispatch table.
#include "tovi/compiler/vm/vm.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/session/settings.h"
#include "tovi/compiler/values/dictionary.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/values/structs.h"
#include "tovi/compiler/vm/opcodes.h"
#include "tovi/compiler/vm/scalarrun.h"
#include "tovi/compiler/vm/vmerror.h"
#include "tovi/numeric/frame.h"
#include "w/console.h"

bool vm_poll_step() {
  if (!poll_step()) return false;
  vm_status = VM_BREAK;
  return true;
}

void vm_drop_n(int n) {
  for (int i = 0; i < n; ++i) vm_drop();
}

void vm_replace(int n, tovi_value *r) {
  if (n == 0) {
    (void)vm_push(r);
    return;
  }
  ++r->refs;
  vm_drop_n(n);
  *++vm_top = r;  // the slot just freed
}

static bool push_new(tovi_value *v) { return v && vm_push(v); }

bool tovi_push_empty() { return push_new(tovi_alloc("", TV_REAL, 0, 0)); }
bool tovi_push_empty_string() { return push_new(tovi_alloc("", TV_STRING, 0, 0)); }
bool tovi_push_real(double x) { return push_new(tovi_new_real(x)); }
bool tovi_push_int(int64_t i) { return tovi_push_real((double)i); }
bool tovi_push_null() { return push_new(tovi_alloc("", TV_POINTER, 1, 1)); }
bool tovi_push_string(const char *text, int32_t length) {
  tovi_value *v = tovi_alloc("", TV_STRING, 1, 1);
  if (!v) return false;
  if (tovi_str_set(tovi_strs(v), 0, text, length)) {
    tovi_free_value(v);
    return false;
  }
  return vm_push(v);
}

// ---- the loop -------------------------------------------------------------------------

static inline bool jump_to(int32_t target) {
  if (target < 2 || target >= vm_words) {
    vm_status = 3997;
    return false;
  }
  vm_pc = target - 1;  // the loop steps one word
  return true;
}

// Adds d in place to the first element of a real array.
static void add_in_place(tovi_value *v, double d) {
  if (tovi_is_function(v)) {
    vm_status = 3102;
  } else if (tovi_is_view(v)) {
    vm_status = 3103;
  } else if (v->eltype != TV_REAL) {
    vm_status = 3253;
  } else if (tovi_count(v) == 0) {
    vm_status = 3204;  // there is no first element to change
  } else {
    double *x = tovi_reals(v);
    if (*x < sys_missing) *x += d;
  }
}

void vm_add_in_place(tovi_value *v, double d) { add_in_place(v, d); }

// The instructions a scalar run starts at: pushes, counter steps, lines and
// a function's count of arguments.
static inline bool starts_run(int32_t op) {
  switch (op) {
    case 4: case 7: case 8: case 9: case 31: case 79: case 80: case 81: case 89: return true;
    default: return false;
  }
}

void tovi_execute(tovi_value *function, int nargs, vm_real_result *real) {
  function->stamp = tovi_stamp;
  vm_frame = vm_top - (nargs - 1);
  ++vm_depth;
  vm_function = function;
  vm_nargs = nargs;
  vm_code = static_cast<int32_t *>(function->data);
  vm_words = function->data ? std::min(function->rows, function->size / 4) : 0;
  vm_caller_version = vm_version;
  vm_version = vm_words > 1 ? vm_code[1] : vm_version;
  vm_pc = 2;
  if (vm_words <= 2) vm_status = 3997;
  bool ran = false;  // a scalar run has just stopped before this instruction
  bool only_runs = true;  // no instruction yet outside a scalar run
  while (vm_status == 0) {
    if ((uint32_t)vm_pc >= (uint32_t)vm_words) {
      vm_status = 3997;
      break;
    }
    const int32_t op = vm_code[vm_pc];
    if (!ran && starts_run(op)) {
      vm_scalar_run(real);
      ran = true;
      continue;
    }
    ran = false;
    only_runs = false;
    switch (op) {
      case 1:  // op_jump
        if (!vm_fits(2)) break;
        if (!vm_poll_step()) (void)jump_to(vm_code[vm_pc + 1]);
        break;
      case 2: vm_drop(); break;  // op_pop
      case 3: vm_status = VM_RETURN; break;  // op_return
      case 4: op_argc(); break;
      case 5:
      case 6:
        if (vm_fits(2)) op_store(op == 6);
        break;
      case 7:  // op_push_local
        if (!vm_fits(2)) break;
        if (tovi_value *v = vm_frame_slot(vm_code[++vm_pc])) (void)vm_push(v);
        break;
      case 8:
      case 9:  // op_inc_local, op_dec_local
        if (!vm_fits(2)) break;
        if (tovi_value *v = vm_frame_slot(vm_code[++vm_pc])) add_in_place(v, op == 8 ? 1 : -1);
        break;
      case 10:  // op_jump_false
        if (!vm_fits(2)) break;
        vm_drop();
        if (vm_truth == 0) (void)jump_to(vm_code[vm_pc + 1]);
        else ++vm_pc;
        break;
      case 11: op_check_matrix(); break;
      case 12: op_check_scalar(); break;
      default:
        if (op >= 13 && op <= OP_LAST) vm_dispatch(op, 0);
        else vm_status = 3997;
        break;
    }
    if (vm_status == 0) ++vm_pc;
  }
  if (vm_status == VM_RETURN && real && real->given) {
    // The result went to the caller as a double: the frame goes.
    real->kept = real->kept && only_runs;
    while (vm_top >= vm_frame) vm_drop();
    vm_status = 0;
    return;
  }
  if (vm_status == VM_RETURN && vm_top < vm_frame) vm_status = 3997;  // nothing to return
  if (vm_status == VM_RETURN) {
    // The result's slot reference moves down to the frame's first slot.
    tovi_value *r = *vm_top;
    ++r->refs;
    vm_drop_n((int)(vm_top - vm_frame) + 1);
    *++vm_top = r;
    if (r->level == vm_depth && vm_depth > 0 && tovi_kind(r) == TOVI_VALUE_KIND) {
      r->name[0] = 0;
      r->level = vm_depth - 1;
    }
    vm_status = 0;
    return;
  }
  if (vm_first_error == 0) vm_first_error = vm_status;
  (void)tovi_report_error();
  while (vm_top >= vm_frame) vm_drop();
}

// ---- calls ----------------------------------------------------------------------------

namespace {
// The registers a call saves and restores.
struct RegisterBlock {
  int32_t spare;
  int32_t pc;
  tovi_value *function;
  tovi_value **frame;
  int nargs, depth, line, version, caller_version;
  unsigned char more_flag, more_value, scope;
};

RegisterBlock save_registers() {
  return {0, vm_pc, vm_function, vm_frame, vm_nargs, vm_depth, vm_line, vm_version,
          vm_caller_version, vm_more_on_exit, vm_more_on_exit_value, vm_scope};
}

void restore_registers(const RegisterBlock &b) {
  vm_pc = b.pc;
  vm_function = b.function;
  vm_frame = b.frame;
  vm_nargs = b.nargs;
  vm_depth = b.depth;
  vm_line = b.line;
  vm_version = b.version;
  vm_caller_version = b.caller_version;
  vm_more_on_exit = b.more_flag;
  vm_more_on_exit_value = b.more_value;
  vm_scope = b.scope;
  vm_code = vm_function ? static_cast<int32_t *>(vm_function->data) : nullptr;
  vm_words = vm_function && vm_function->data ? std::min(vm_function->rows, vm_function->size / 4) : 0;
}
}  // namespace

void vm_call(tovi_value *callee, int nargs, vm_real_result *real) {
  if (callee->cols == -1) {
    vm_struct_construct(callee, nargs);
    return;
  }
  const RegisterBlock saved = save_registers();
  if (vm_poll_step()) return;
  if (vm_depth >= TOVI_CALL_DEPTH_MAX) {
    vm_status = 3998;
    return;
  }
  vm_line = 0;
  vm_scope = callee->scope == 1 ? 1 : 0;
  // Held for the call, so that dropping its last name meanwhile cannot free
  // the code being run.
  ++callee->refs;
  tovi_execute(callee, nargs, real);
  restore_registers(saved);
  vm_builtin_name = nullptr;
  tovi_unref(callee);
  if (vm_status == 0) (void)vm_poll_step();
}

// A dimension argument: a real 1 x 1 matrix whose value passes the
// dimension rule; -1 with the status set otherwise.
static int32_t dimension(const tovi_value *v) {
  if (tovi_is_function(v)) return vm_status = 3102, -1;
  if (v->eltype != TV_REAL) return vm_status = 3253, -1;
  if (v->rows != 1 || v->cols != 1) return vm_status = 3204, -1;
  const int32_t n = tovi_dim_arg(tovi_real_at(v, 0));
  return vm_status ? -1 : n;
}

void vm_struct_construct(tovi_value *definition, int nargs) {
  tovi_value *saved_function = vm_function;
  vm_function = definition;
  int32_t rows = 1, cols = 1;
  if (nargs > 2) {
    char msg[80];
    snprintf(msg, sizeof msg, "expected 0 to 2 arguments but received %d", nargs);
    tovi_error_msg(3001, msg);
  } else if (nargs == 1) {
    cols = dimension(*vm_top);
  } else if (nargs == 2) {
    rows = dimension(vm_top[-1]);
    if (rows >= 0) cols = dimension(*vm_top);
  }
  if (vm_status == 0) {
    if (tovi_value *m = tovi_alloc("", TV_STRUCT, rows, cols)) {
      const int64_t n = tovi_count(m);
      for (int64_t k = 0; k < n && vm_status == 0; ++k) {
        tovi_value *inst = tovi_struct_new(definition);
        if (!inst) break;
        tovi_slots(m)[k] = inst;
        ++inst->refs;
      }
      if (vm_status == 0) vm_replace(nargs, m);
      else tovi_free_value(m);
    }
  }
  if (vm_status != 0) {
    if (vm_first_error == 0) vm_first_error = vm_status;
    (void)tovi_report_error();
  }
  vm_function = saved_function;
}
