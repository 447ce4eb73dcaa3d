// The instruction handlers of the Tovi machine: bookkeeping, argument and
// type checks, pushes of literals and named values, declarations, stores,
// calls, pointers and structure members, and display.  The operators are
// in operators.cpp.
#include "tovi/compiler/vm/opcodes.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/core/cells.h"
#include "engine/interp/sources.h"
#include "engine/output/output.h"
#include "tovi/compiler/library/autoload.h"
#include "tovi/compiler/values/dictionary.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/vm/builtins.h"
#include "tovi/compiler/vm/display.h"
#include "tovi/compiler/vm/operators.h"
#include "tovi/compiler/vm/vm.h"
#include "tovi/compiler/vm/vmerror.h"
#include "w/console.h"

namespace {

void unimplemented() { vm_status = 3997; }

// Operand word k of the current instruction.
inline int32_t operand(int k) { return vm_code[vm_pc + k]; }

// A name operand at word at: a count n then n words holding the name and a
// zero byte.  Copied into out (33 bytes); false (3997) when it is not
// whole.  On success vm_pc moves to the name's last word.
bool read_name(int32_t at, char *out) {
  const int64_t n = at < vm_words ? vm_code[at] : -1;
  if (n < 1 || n > 9 || !vm_fits(at - vm_pc + 1 + n)) {
    vm_status = 3997;
    return false;
  }
  const char *text = reinterpret_cast<const char *>(vm_code + at + 1);
  const size_t len = strnlen(text, (size_t)n * 4);
  if (len == (size_t)n * 4 || len > 32) {
    vm_status = 3997;
    return false;
  }
  memcpy(out, text, len + 1);
  vm_pc = at + (int32_t)n;
  return true;
}

const char *shown_name(const tovi_value *v) { return v->name[0] ? v->name : "<tmp>"; }

// ---- checks ---------------------------------------------------------------------------

// A failed shape or type check of the top, reported at once.
void check_failed(int code, const char *kind_for_matrix, const char *kind_for_function) {
  const tovi_value *v = *vm_top;
  char msg[120];
  if (tovi_is_function(v))
    snprintf(msg, sizeof msg, "%s() does not return %s", v->name, kind_for_function);
  else
    snprintf(msg, sizeof msg, "%s[%d,%d] found where %s required", shown_name(v), v->rows, v->cols,
             kind_for_matrix);
  tovi_error_msg(code, msg);
}

// A check of the top: a matrix passes by its own test, a function by its
// declared organisation (eltype) or element type (cols).
template <class MatrixOk, class FunctionOk>
void check(int code, const char *kind, const char *matrix_kind, MatrixOk matrix_ok,
           FunctionOk function_ok) {
  const tovi_value *v = *vm_top;
  const bool ok = tovi_is_function(v) ? function_ok(v) : matrix_ok(v);
  if (!ok) check_failed(code, matrix_kind ? matrix_kind : kind, kind);
}

void op_check_rowvector() {
  check(3202, "rowvector", nullptr, [](const tovi_value *v) { return v->rows == 1; },
        [](const tovi_value *f) { return f->eltype == 3; });
}
void op_check_colvector() {
  check(3203, "colvector", nullptr, [](const tovi_value *v) { return v->cols == 1; },
        [](const tovi_value *f) { return f->eltype == 4; });
}
void op_check_vector() {
  check(3201, "vector", nullptr, [](const tovi_value *v) { return v->rows == 1 || v->cols == 1; },
        [](const tovi_value *f) { return f->eltype >= 2 && f->eltype <= 4; });
}
void op_check_void() {
  check(3258, "void", nullptr, [](const tovi_value *v) { return v->rows == 0 && v->cols == 0; },
        [](const tovi_value *f) { return f->eltype == 5; });
}
void op_check_real() {
  check(3253, "real", nullptr, [](const tovi_value *v) { return v->eltype == TV_REAL; },
        [](const tovi_value *f) { return f->cols == 1; });
}
void op_check_string() {
  check(3254, "string", nullptr, [](const tovi_value *v) { return v->eltype != TV_REAL; },
        [](const tovi_value *f) { return f->cols == 2; });
}
void op_check_complex() {
  check(3252, "complex", nullptr, [](const tovi_value *v) { return v->eltype == TV_COMPLEX; },
        [](const tovi_value *f) { return f->cols == 3; });
}
void op_check_numeric() {
  check(3251, "numeric", "real or complex",
        [](const tovi_value *v) { return v->eltype == TV_REAL || v->eltype == TV_COMPLEX; },
        [](const tovi_value *f) { return f->cols == 1 || f->cols == 3 || f->cols == 4; });
}

void op_check_function() {
  const tovi_value *v = *vm_top;
  if (tovi_is_function(v)) return;
  char msg[80];
  snprintf(msg, sizeof msg, "%s not a function", shown_name(v));
  tovi_error_msg(3101, msg);
}

void op_argc_range() {
  if (!vm_fits(3)) return;
  const int32_t lo = operand(1), hi = operand(2);
  vm_pc += 2;
  if (vm_nargs >= lo && vm_nargs <= hi) return;
  char msg[100];
  snprintf(msg, sizeof msg, "expected %d to %d arguments but received %d", lo, hi, vm_nargs);
  tovi_error_msg(3001, msg);
}

// ---- bookkeeping ----------------------------------------------------------------------

void op_return_void() {
  if (tovi_push_empty()) vm_status = VM_RETURN;
}

void op_nop() {
  if (vm_fits(2)) ++vm_pc;
}

void op_dup() { (void)vm_push(*vm_top); }

void op_line() {
  if (!vm_fits(2)) return;
  const int32_t line = operand(1);
  ++vm_pc;
  if (!vm_poll_step()) vm_line = line;
}

void op_version() {
  if (!vm_fits(2)) return;
  vm_version = operand(1);
  ++vm_pc;
}

void op_jump_zero() {
  if (!vm_fits(2)) return;
  const int32_t target = operand(1);
  ++vm_pc;
  const tovi_value *v = *vm_top;
  if (tovi_is_function(v)) {
    vm_status = 3102;
    return;
  }
  if (v->rows != 1 || v->cols != 1) {
    vm_status = 3204;
    return;
  }
  bool zero;
  switch (v->eltype) {
    case TV_REAL: zero = (tovi_is_view(v) ? tovi_view_get(v, 0, 0) : tovi_reals(v)[0]) == 0; break;
    case TV_COMPLEX: zero = tovi_reals(v)[0] == 0 && tovi_reals(v)[1] == 0; break;
    case TV_POINTER:
    case TV_STRUCT: zero = tovi_slots(v)[0] == nullptr; break;
    default: vm_status = 3250; return;
  }
  vm_drop();
  if (!zero) return;
  if (target < 2 || target >= vm_words) vm_status = 3997;
  else vm_pc = target - 1;
}

// ---- literals -------------------------------------------------------------------------

bool real_literal(double *x) {
  if (!vm_fits(2)) return false;
  const int64_t at = operand(1);
  ++vm_pc;
  if (at < 2 || at + 1 >= vm_words) {
    vm_status = 3997;
    return false;
  }
  memcpy(x, vm_code + at, sizeof *x);
  return true;
}

void op_push_real() {
  double x;
  if (real_literal(&x)) (void)tovi_push_real(x);
}

void op_push_imaginary() {
  double x;
  if (!real_literal(&x)) return;
  if (tovi_value *v = tovi_alloc("", TV_COMPLEX, 1, 1)) {
    tovi_reals(v)[0] = 0;
    tovi_reals(v)[1] = x;
    (void)vm_push(v);
  }
}

void op_push_string() {
  if (!vm_fits(2)) return;
  const int64_t at = operand(1);
  ++vm_pc;
  const int64_t w = at >= 2 && at < vm_words ? vm_code[at] : -1;
  if (w < 0 || at + w >= vm_words) {
    vm_status = 3997;
    return;
  }
  const char *text = reinterpret_cast<const char *>(vm_code + at + 1);
  (void)tovi_push_string(text, (int32_t)strnlen(text, (size_t)w * 4));
}

void op_push_empty() { (void)tovi_push_empty(); }
void op_push_zero() { (void)tovi_push_real(0); }
void op_push_one() { (void)tovi_push_real(1); }
void op_push_missing() { (void)tovi_push_real(sys_missing); }
void op_push_null() { (void)tovi_push_null(); }

// ---- named values and functions -------------------------------------------------------

// A found value is pushed and one poll step follows.
void push_found(tovi_value *v) {
  if (vm_push(v)) (void)vm_poll_step();
}

tovi_value *find_function(const char *name) {
  tovi_value *f = tovi_find_function(name, vm_scope == 1 ? prog_owner : nullptr);
  return f ? f : tovi_autoload_function(name);
}

void not_found(const char *name, bool function) {
  char msg[80];
  snprintf(msg, sizeof msg, "%s%s not found", name, function ? "()" : "");
  tovi_error_msg(3499, msg);
}

void op_push_named() {
  if (!vm_fits(3)) return;
  const int32_t mode = operand(1);
  char name[33];
  if (!read_name(vm_pc + 2, name)) return;
  tovi_value *v = mode == 2 ? find_function(name)
                  : vm_depth == 0 ? tovi_find_named(name)
                                  : tovi_find_global(name);
  if (v) {
    push_found(v);
  } else if (break_pending) {
    vm_status = VM_BREAK;
  } else if (mode == 1) {
    if (tovi_value *n = tovi_alloc(name, TV_REAL, 0, 0)) (void)vm_push(n);
  } else {
    not_found(name, mode == 2);
  }
}

void op_push_fnref() {
  if (!vm_fits(2)) return;
  if (tovi_value *v = vm_frame_slot(operand(1))) (void)vm_push(v);
  ++vm_pc;
}

void op_push_external() {
  if (!vm_fits(3)) return;
  const int32_t code = operand(1);
  char name[33];
  if (!read_name(vm_pc + 2, name)) return;
  tovi_value *v = tovi_find_global(name);
  if (!v) {
    const int type = code / 256, shape = code % 256;
    const int16_t eltype = type == 1 ? TV_REAL : type == 2 ? TV_COMPLEX : type == 3 ? TV_STRING
                                                                                   : TV_POINTER;
    int32_t rows = 0, cols = 0;
    switch (shape) {
      case 2: case 3: rows = 1; break;
      case 4: cols = 1; break;
      case 5: rows = cols = 1; break;
      default: break;
    }
    if (!(v = tovi_alloc_global(name, eltype, rows, cols))) return;
    if (rows == 1 && cols == 1 && (eltype == TV_REAL || eltype == TV_COMPLEX))
      (void)tovi_fill_missing(v);
  }
  push_found(v);
}

// Handles: slot i + 1 of the table holds a function; a freed slot is reused
// only once the statement counter has moved, since only code run under the
// current count can hold the old handle with a matching stamp.
struct HandleSlot {
  tovi_value *f;
  int32_t freed_at;
};
std::vector<HandleSlot> handle_slots;
std::unordered_map<const tovi_value *, int32_t> handle_of;

}  // namespace

int32_t vm_function_handle(tovi_value *f) {
  if (auto it = handle_of.find(f); it != handle_of.end()) return it->second;
  int32_t h = 0;
  for (size_t i = 0; i < handle_slots.size() && !h; ++i)
    if (!handle_slots[i].f && handle_slots[i].freed_at != tovi_stamp) h = (int32_t)i + 1;
  if (!h) {
    handle_slots.push_back({nullptr, 0});
    h = (int32_t)handle_slots.size();
  }
  handle_slots[(size_t)h - 1].f = f;
  handle_of[f] = h;
  return h;
}

tovi_value *vm_function_of_handle(int32_t handle) {
  if (handle < 1 || (size_t)handle > handle_slots.size()) return nullptr;
  return handle_slots[(size_t)handle - 1].f;
}

void tovi_vm_forget_function(const tovi_value *f) {
  if (!f) {
    handle_slots.clear();
    handle_of.clear();
    return;
  }
  auto it = handle_of.find(f);
  if (it == handle_of.end()) return;
  handle_slots[(size_t)it->second - 1] = {nullptr, tovi_stamp};
  handle_of.erase(it);
}

namespace {

void op_push_function() {
  if (!vm_fits(5)) return;
  const int32_t at = vm_pc;
  tovi_value *f = vm_code[at + 1] == tovi_stamp ? vm_function_of_handle(vm_code[at + 2]) : nullptr;
  char name[33];
  if (!read_name(at + 4, name)) return;
  if (!f) {
    if (!(f = find_function(name))) {
      not_found(name, true);
      return;
    }
    vm_code[at + 1] = tovi_stamp;
    vm_code[at + 2] = vm_function_handle(f);
  }
  push_found(f);
}

// ---- declarations ---------------------------------------------------------------------

struct LocalForm {
  int16_t eltype;
  int8_t shape;     // 0 0 x 0, 1 1 x 0, 2 0 x 1, 3 1 x 1
  bool optional;
};

constexpr LocalForm local_form(int op) {
  switch (op) {
    case 37: return {TV_REAL, 0, false};
    case 97: return {TV_COMPLEX, 0, false};
    case 98: return {TV_STRING, 0, false};
    case 99: return {TV_REAL, 1, false};
    case 100: return {TV_COMPLEX, 1, false};
    case 101: return {TV_STRING, 1, false};
    case 102: return {TV_REAL, 2, false};
    case 103: return {TV_COMPLEX, 2, false};
    case 104: return {TV_STRING, 2, false};
    case 105: return {TV_REAL, 3, false};
    case 106: return {TV_COMPLEX, 3, false};
    case 107: return {TV_STRING, 3, false};
    case 108: return {TV_POINTER, 0, false};
    case 109: return {TV_POINTER, 1, false};
    case 110: return {TV_POINTER, 2, false};
    case 111: return {TV_POINTER, 3, false};
    case 122: return {TV_REAL, 0, true};
    case 123: return {TV_COMPLEX, 0, true};
    case 124: return {TV_STRING, 0, true};
    case 125: return {TV_REAL, 1, true};
    case 126: return {TV_COMPLEX, 1, true};
    case 127: return {TV_STRING, 1, true};
    case 128: return {TV_REAL, 2, true};
    case 129: return {TV_COMPLEX, 2, true};
    case 130: return {TV_STRING, 2, true};
    case 131: return {TV_REAL, 3, true};
    case 132: return {TV_COMPLEX, 3, true};
    case 133: return {TV_STRING, 3, true};
    case 134: return {TV_POINTER, 0, true};
    case 135: return {TV_POINTER, 1, true};
    case 136: return {TV_POINTER, 2, true};
    case 137: return {TV_POINTER, 3, true};
    case 143: return {TV_STRUCT, 0, false};
    case 144: return {TV_STRUCT, 1, false};
    case 145: return {TV_STRUCT, 2, false};
    case 146: return {TV_STRUCT, 3, false};
    case 147: return {TV_STRUCT, 0, true};
    case 148: return {TV_STRUCT, 1, true};
    case 149: return {TV_STRUCT, 2, true};
    default: return {TV_WORK, 0, false};
  }
}

void op_local() {
  const LocalForm form = local_form(vm_code[vm_pc]);
  if (form.eltype == TV_WORK) {
    unimplemented();
    return;
  }
  int32_t position = 0;
  if (form.optional) {
    if (!vm_fits(3)) return;
    position = operand(1);
  }
  char name[33];
  if (!read_name(vm_pc + (form.optional ? 2 : 1), name)) return;
  if (form.optional && vm_nargs >= position) return;
  const int32_t rows = form.shape == 1 || form.shape == 3 ? 1 : 0;
  const int32_t cols = form.shape == 2 || form.shape == 3 ? 1 : 0;
  tovi_value *v = tovi_alloc(name, form.eltype, rows, cols);
  if (!v) return;
  v->level = vm_depth;
  if (rows == 1 && cols == 1 && (form.eltype == TV_REAL || form.eltype == TV_COMPLEX))
    (void)tovi_fill_missing(v);
  (void)vm_push(v);
}

// ---- stores ---------------------------------------------------------------------------

void op_assign() {
  tovi_value *x = *vm_top, *v = vm_top[-1];
  if (x->refs <= 1) {
    vm_status = 3011;
    return;
  }
  if (tovi_is_function(x) || tovi_is_function(v)) {
    vm_status = 3102;
    return;
  }
  if (tovi_assign(x, v, true)) return;
  vm_replace(2, x);
}

void adjust_top(double d, bool post) {
  tovi_value *v = *vm_top;
  if (tovi_is_function(v)) {
    vm_status = 3102;
    return;
  }
  if (tovi_is_view(v)) {
    vm_status = 3103;
    return;
  }
  if (v->eltype != TV_REAL) {
    vm_status = 3253;
    return;
  }
  if (!post) {
    vm_add_in_place(v, d);
    return;
  }
  if (tovi_count(v) == 0) {
    vm_status = 3204;
    return;
  }
  tovi_value *old = tovi_new_real(tovi_reals(v)[0]);
  if (!old) return;
  vm_add_in_place(v, d);
  vm_replace(1, old);
}

void op_inc_top() { adjust_top(1, false); }
void op_dec_top() { adjust_top(-1, false); }
void op_postinc_top() { adjust_top(1, true); }
void op_postdec_top() { adjust_top(-1, true); }

// ---- calls, pointers and members ------------------------------------------------------

void op_call_top() {
  if (!vm_fits(2)) return;
  const int32_t n = operand(1);
  ++vm_pc;
  tovi_value *callee = *vm_top;
  if (!tovi_is_function(callee)) {
    vm_status = 3101;
    return;
  }
  if (n < 0 || vm_top - 1 - n < vm_frame - 1) {
    vm_status = 3997;
    return;
  }
  ++callee->refs;
  vm_drop();
  vm_call(callee, n);
  tovi_unref(callee);
}

void op_call_builtin() {
  if (!vm_fits(3)) return;
  const int32_t k = operand(1), n = operand(2);
  vm_pc += 2;
  if (k < 1 || k > TOVI_BUILTIN_OPCODE_MAX || n < 0 || vm_top - n < vm_frame - 1) {
    vm_status = 3997;
    return;
  }
  vm_dispatch(OP_LAST + k, n);
  if (vm_status == 0) (void)vm_poll_step();
}

void op_deref() {
  tovi_value *p = *vm_top;
  if (tovi_is_function(p)) vm_status = 3102;
  else if (p->eltype != TV_POINTER) vm_status = 3257;
  else if (p->rows != 1 || p->cols != 1) vm_status = 3204;
  else if (!tovi_slots(p)[0]) vm_status = 3010;
  else vm_replace(1, tovi_slots(p)[0]);
}

void op_address() {
  tovi_value *p = tovi_alloc("", TV_POINTER, 1, 1);
  if (!p) return;
  tovi_ptr_set(tovi_slots(p), 0, *vm_top);
  vm_replace(1, p);
}

// Member m of the first instance of struct value s, or null (3259).
tovi_value *member_of(const tovi_value *s, int32_t m) {
  if (tovi_is_function(s) || s->eltype != TV_STRUCT || tovi_count(s) == 0 || m < 0) {
    vm_status = 3259;
    return nullptr;
  }
  const tovi_value *inst = tovi_slots(s)[0];
  if (!inst || inst->eltype != TV_POINTER || tovi_count(inst) <= m || !tovi_slots(inst)[m]) {
    vm_status = 3259;
    return nullptr;
  }
  return tovi_slots(inst)[m];
}

void op_member() {
  if (!vm_fits(2)) return;
  const int32_t m = operand(1);
  ++vm_pc;
  if (tovi_value *member = member_of(*vm_top, m)) vm_replace(1, member);
}

void op_push_member() {
  if (!vm_fits(3)) return;
  const tovi_value *s = vm_frame_slot(operand(1));
  const int32_t m = operand(2);
  vm_pc += 2;
  if (!s) return;
  if (tovi_value *member = member_of(s, m)) (void)vm_push(member);
}

void op_push_member2() {
  if (!vm_fits(4)) return;
  const tovi_value *s = vm_frame_slot(operand(1));
  const int32_t m1 = operand(2), m2 = operand(3);
  vm_pc += 3;
  if (!s) return;
  const tovi_value *inner = member_of(s, m1);
  if (!inner) return;
  if (tovi_value *member = member_of(inner, m2)) (void)vm_push(member);
}

void op_to_pointer() {
  const tovi_value *v = *vm_top;
  if (tovi_is_function(v)) {
    vm_status = 3102;
    return;
  }
  if (v->eltype == TV_POINTER) return;
  if (v->eltype != TV_STRUCT) {
    vm_status = 3257;
    return;
  }
  tovi_value *p = tovi_alloc("", TV_POINTER, v->rows, v->cols);
  if (!p) return;
  const int64_t n = tovi_count(v);
  for (int64_t k = 0; k < n; ++k) tovi_ptr_set(tovi_slots(p), k, tovi_slots(v)[k]);
  vm_replace(1, p);
}

// ---- display --------------------------------------------------------------------------

void op_display() {
  const tovi_value *v = *vm_top;
  if (tovi_is_function(v)) {
    // Printed as the line always was, but recorded as an error (3102), not
    // as a Break: the statement's return code says what went wrong.
    const unsigned char saved = out_class;
    out_class = OUT_ERROR;
    snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "%s is not a matrix\n", v->name);
    (void)out_text(out_msg_buffer);
    out_class = saved;
    if (vm_first_error == 0) vm_first_error = 3102;
    vm_status = VM_REPORTED;
    return;
  }
  if (v->rows == 0 || v->cols == 0) return;
  tovi_display_value(v);
}

}  // namespace

// ---- the loop's own handlers ----------------------------------------------------------

void op_argc() {
  if (!vm_fits(2)) return;
  const int32_t n = operand(1);
  ++vm_pc;
  if (vm_nargs == n) return;
  char msg[80];
  snprintf(msg, sizeof msg, "expected %d arguments but received %d", n, vm_nargs);
  tovi_error_msg(3001, msg);
}

void op_call_local() { vm_call_local(nullptr); }

void vm_call_local(vm_real_result *real) {
  if (!vm_fits(3)) return;
  tovi_value *callee = vm_frame_slot(operand(1));
  const int32_t n = operand(2);
  vm_pc += 2;
  if (!callee) return;
  if (n < 0 || vm_top - n < vm_frame - 1) {
    vm_status = 3997;
    return;
  }
  if (!tovi_is_function(callee)) {
    vm_status = 3101;
    return;
  }
  vm_call(callee, n, real);
}

void op_store(bool pop) {
  tovi_value *s = vm_frame_slot(operand(1));
  ++vm_pc;
  if (!s) return;
  tovi_value *v = *vm_top;
  if (tovi_is_function(s) || tovi_is_function(v)) {
    vm_status = 3102;
    return;
  }
  if (tovi_assign(s, v, true)) return;
  if (pop) vm_drop();
  else vm_replace(1, s);
}

void op_check_matrix() {
  const tovi_value *v = *vm_top;
  if (!tovi_is_function(v)) return;
  char msg[80];
  snprintf(msg, sizeof msg, "%s not a matrix", v->name);
  tovi_error_msg(3102, msg);
}

void op_check_scalar() {
  check(3204, "scalar", nullptr, [](const tovi_value *v) { return v->rows == 1 && v->cols == 1; },
        [](const tovi_value *f) { return f->eltype == 1; });
}

// ---- the table ------------------------------------------------------------------------

static constexpr std::array<vm_handler, OP_LAST + 1> make_table() {
  std::array<vm_handler, OP_LAST + 1> t{};
  for (auto &h : t) h = unimplemented;
  auto set = [&t](int op, vm_handler h) { t[(size_t)op] = h; };
  set(13, op_and); set(14, op_eq); set(15, op_ge); set(16, op_le); set(17, op_gt);
  set(18, op_lt); set(19, op_ne); set(20, op_not); set(21, op_mul); set(22, op_index_range);
  set(23, op_pow); set(24, op_store_index_range); set(25, op_call_local);
  set(26, op_check_rowvector); set(27, op_check_colvector); set(28, op_jump_zero);
  set(29, op_check_vector); set(30, op_return_void); set(31, op_push_real); set(32, op_add);
  set(33, op_nop); set(34, op_push_named); set(35, op_argc_range); set(36, op_sub);
  set(37, op_local); set(40, op_push_string); set(41, op_display); set(42, op_push_empty);
  set(43, op_or); set(44, op_store_index_range_pop); set(55, op_call_builtin);
  set(56, op_check_function); set(57, op_push_fnref); set(58, op_row_join);
  set(59, op_colon_or); set(60, op_colon_and); set(61, op_colon_sub); set(62, op_colon_mul);
  set(63, op_colon_div); set(64, op_colon_eq); set(65, op_colon_ge); set(66, op_colon_le);
  set(67, op_colon_lt); set(68, op_colon_gt); set(69, op_colon_ne); set(70, op_colon_add);
  set(71, op_neg); set(72, op_transpose); set(73, op_div); set(74, op_col_join);
  set(75, op_check_real); set(76, op_check_string); set(77, op_colon_pow); set(78, op_dup);
  set(79, op_push_zero); set(80, op_push_one); set(81, op_push_missing);
  set(83, op_check_complex); set(84, op_push_imaginary); set(85, op_check_numeric);
  set(86, op_kron); set(87, op_range_row); set(88, op_range_col); set(89, op_line);
  set(90, op_check_void); set(91, op_index2); set(92, op_store_index2); set(93, op_index1);
  set(94, op_store_index1); set(95, op_store_index2_pop); set(96, op_store_index1_pop);
  for (int op = 97; op <= 111; ++op) set(op, op_local);
  set(112, op_deref); set(113, op_address); set(114, op_push_null);
  set(115, op_assign_index1); set(116, op_assign_index2); set(117, op_assign_index_range);
  set(118, op_assign); set(119, op_call_top); set(120, op_push_external); set(121, op_version);
  for (int op = 122; op <= 137; ++op) set(op, op_local);
  set(138, op_push_function); set(140, op_member); set(141, op_push_member);
  set(142, op_push_member2);
  for (int op = 143; op <= 149; ++op) set(op, op_local);
  set(150, op_inc_top); set(151, op_dec_top); set(152, op_postinc_top);
  set(153, op_postdec_top); set(154, op_to_pointer);
  return t;
}

static constexpr std::array<vm_handler, OP_LAST + 1> op_table = make_table();

void vm_dispatch(int entry, int argc) {
  if (entry >= 0 && entry <= OP_LAST) op_table[(size_t)entry]();
  else if (entry > OP_LAST && entry <= OP_LAST + TOVI_BUILTIN_OPCODE_MAX) vm_builtin_entry(entry - OP_LAST)(argc);
  else vm_status = 3997;
}
