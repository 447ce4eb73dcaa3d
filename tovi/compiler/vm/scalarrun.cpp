// Scalar runs: the instructions of a stretch of real scalar code carried
// out on a small stack of entries beside the value stack.  An entry is a
// frame slot's value as a push would have put it there (read where it is
// used, since a store of the run may change it), or a double standing for
// the temporary an instruction would have made.  What the run cannot do it
// leaves to the loop, with the entries pushed as the values they stand for.
#include "tovi/compiler/vm/scalarrun.h"

#include <algorithm>
#include <iterator>
#include <cstring>

#include "engine/core/cells.h"
#include "tovi/compiler/values/dictionary.h"
#include "tovi/compiler/vm/callplan.h"
#include "tovi/compiler/vm/opcodes.h"
#include "tovi/compiler/vm/opsupport.h"
#include "tovi/compiler/vm/vm.h"
#include "w/console.h"

namespace {

constexpr int RUN_DEPTH = 16;

enum : uint8_t {
  E_DOUBLE,  // a temporary real 1 x 1: the value in x
  E_SCALAR,  // a real 1 x 1 array of a frame slot
  E_ARRAY,   // another real array of a frame slot, read only by a subscript
};

struct Entry {
  tovi_value *ref;
  double x;
  uint8_t kind;
};

// A real array the run may read and write in place: no view, no function.
inline bool real_array(const tovi_value *v) {
  return v->eltype == TV_REAL && v->org == TV_ARRAY && !tovi_is_function(v);
}
inline bool one_by_one(const tovi_value *v) { return v->rows == 1 && v->cols == 1; }
inline bool is_vector(const tovi_value *v) { return v->rows == 1 || v->cols == 1; }
// The instructions that may push a real scalar: a slot, a literal, 0, 1, .
inline bool pushes_real(int32_t op) { return op == 7 || op == 31 || (op >= 79 && op <= 81); }

// A decoded step of a scalar run: two pushes of scalars and the operation
// of them, with the jump or store that follows.
struct Step {
  int32_t pc;
  int32_t op;      // 0: the instructions at pc are not of that form
  int32_t next;    // the word after the step (when no jump is taken)
  int32_t target;  // the op_jump_false's target, or -1 for none
  const double *a, *b;  // b null: b is x[i] of a real vector
  double *store;   // the slot's value that an op_store_pop sets, or null
  double ka, kb;   // the literals a or b read
  const double *x, *i;  // x[i]: the vector's elements and the subscript
  int64_t count;        // and the vector's length
};
constexpr int STEPS = 16;        // the steps a run keeps, by position
constexpr int CACHED_RUNS = 64;  // the nested runs that keep steps
Step step_pool[CACHED_RUNS][STEPS];
int run_nesting = 0;  // the runs under way, each inside the one before
struct RunNesting {
  RunNesting() { ++run_nesting; }
  ~RunNesting() { --run_nesting; }
  RunNesting(const RunNesting &) = delete;
  RunNesting &operator=(const RunNesting &) = delete;
};

}  // namespace

void vm_scalar_run(vm_real_result *real) {
  Entry st[RUN_DEPTH];
  int n = 0;
  int32_t pc = vm_pc;
  const int32_t *const code = vm_code;
  const int32_t words = vm_words;
  tovi_value **const frame = vm_frame;
  tovi_value **top = vm_top;
  // Every push the run stands for must have found room on the stack.
  int room = (int)std::min<int64_t>(RUN_DEPTH, vm_stack_end - top - 1);

  // Slots are those of the frame below the entries, as the instructions
  // would find them; anything else is left to the instruction itself.
  auto slot = [frame, &top](int32_t s) -> tovi_value * {
    return s >= 0 && frame + s <= top ? frame[s] : nullptr;
  };
  // The first 64 slots as found to hold a real 1 x 1 array or another real
  // array: nothing the run does changes a slot's value or its type or
  // shape, so each is tested once per run.
  uint64_t scalar_slots = 0, array_slots = 0;
  auto classify = [&](int32_t s) {
    tovi_value *v = slot(s);
    if (!v || !real_array(v) || (uint32_t)s >= 64) return v;
    (one_by_one(v) ? scalar_slots : array_slots) |= uint64_t{1} << s;
    return v;
  };
  auto scalar_slot = [&](int32_t s) -> tovi_value * {
    if ((uint32_t)s < 64) {
      if (scalar_slots >> s & 1) return frame[s];
      if (array_slots >> s & 1) return nullptr;
    }
    tovi_value *v = classify(s);
    return v && real_array(v) && one_by_one(v) ? v : nullptr;
  };
  auto array_slot = [&](int32_t s) -> tovi_value * {
    if ((uint32_t)s < 64 && ((scalar_slots | array_slots) >> s & 1))
      return array_slots >> s & 1 ? frame[s] : nullptr;
    tovi_value *v = classify(s);
    return v && real_array(v) && !one_by_one(v) ? v : nullptr;
  };
  auto value = [](const Entry &e) { return e.kind == E_DOUBLE ? e.x : tovi_reals(e.ref)[0]; };
  auto scalar = [](const Entry &e) { return e.kind != E_ARRAY; };
  auto fits = [&pc, words](int32_t len) { return pc + len <= words; };
  auto target_ok = [words](int32_t t) { return t >= 2 && t < words; };
  auto number = [&st, &n](double x) { st[n++] = {nullptr, x, E_DOUBLE}; };
  // The checks from word at on that a real 1 x 1 passes (matrix, real,
  // numeric, scalar and the vector shapes): the word after the last.  A
  // passing check changes nothing, so a row of them is one step.
  auto past_checks = [code, words](int32_t at) {
    while (at < words && vm_check_passes_real_scalar(code[at])) ++at;
    return at;
  };
  // A comparison's op_jump_false that follows: the truth is dropped and the
  // jump taken at once; false when there is none or its target is bad.
  auto jump_false_follows = [&]() {
    if (pc + 3 > words || code[pc + 1] != 10) return false;
    if (vm_truth != 0) {
      pc += 3;
    } else {
      if (!target_ok(code[pc + 2])) return false;
      pc = code[pc + 2];
    }
    n -= 2;
    return true;
  };
  // A push of a scalar slot or literal at word at: where its value is read
  // (a literal's copied to *k) and its length in words, or null.
  auto push_source = [&](int32_t at, double *k, int32_t *len) -> const double * {
    if (at + 1 > words) return nullptr;
    switch (code[at]) {
      case 7: {
        if (at + 2 > words) return nullptr;
        const tovi_value *v = scalar_slot(code[at + 1]);
        if (!v) return nullptr;
        *len = 2;
        return tovi_reals(v);
      }
      case 31: {
        if (at + 2 > words) return nullptr;
        const int32_t lit = code[at + 1];
        if (lit < 2 || lit + 1 >= words) return nullptr;
        memcpy(k, code + lit, sizeof *k);
        *len = 2;
        return k;
      }
      case 79: *k = 0; *len = 1; return k;
      case 80: *k = 1; *len = 1; return k;
      case 81: *k = sys_missing; *len = 1; return k;
      default: return nullptr;
    }
  };
  // Two pushes of scalars and the +, -, * or ordering comparison of them,
  // with the store and pop or the op_jump_false that follows, make one
  // step.  Each is decoded once per run where it is first met (or found
  // not to be of that form) and kept by its position: the slots it reads
  // and stores keep their values' storage until restart() forgets them.
  // This run's steps: its own part of the pool while runs nest no deeper
  // than it has parts, else none kept (a step is decoded each time into
  // spare), so that deep recursion costs the native stack no more.
  const RunNesting nesting;
  Step *const steps = run_nesting <= CACHED_RUNS ? step_pool[run_nesting - 1] : nullptr;
  Step spare;
  uint32_t steps_known = 0;  // which of steps hold a step of this run
  auto decode_step = [&](Step &c) {
    c.pc = pc;
    c.op = 0;
    int32_t la, lb;
    if (!(c.a = push_source(pc, &c.ka, &la))) return;
    if (!(c.b = push_source(pc + la, &c.kb, &lb))) {
      // x[i] of a vector with a scalar slot i, as the push of x reads it.
      const int32_t at = pc + la;
      if (at + 6 > words || code[at] != 7 || code[at + 2] != 7 || code[at + 4] != 93) return;
      const tovi_value *x = array_slot(code[at + 1]), *i = x ? scalar_slot(code[at + 3]) : nullptr;
      if (!i || !is_vector(x)) return;
      c.x = tovi_reals(x);
      c.count = tovi_count(x);
      c.i = tovi_reals(i);
      lb = 5;
    }
    const int32_t at = pc + la + lb;
    if (at >= words) return;
    const int32_t op = code[at];
    c.next = at + 1;
    c.target = -1;
    c.store = nullptr;
    switch (op) {
      case 15: case 16: case 17: case 18:
        if (at + 3 <= words && code[at + 1] == 10 && target_ok(code[at + 2])) {  // op_jump_false
          c.next = at + 3;
          c.target = code[at + 2];
        }
        break;
      case 21: case 32: case 36:
        if (at + 3 <= words && code[at + 1] == 6) {  // op_store_pop
          if (tovi_value *s = scalar_slot(code[at + 2])) {
            c.store = tovi_reals(s);
            c.next = at + 3;
          }
        }
        break;
      default: return;
    }
    c.op = op;
  };
  // The step kept for pc, or null.
  auto known_step = [&]() -> const Step * {
    if (!steps || !(steps_known >> ((uint32_t)pc % STEPS) & 1)) return nullptr;
    const Step &c = steps[(uint32_t)pc % STEPS];
    return c.pc == pc ? &c : nullptr;
  };
  // A step carried out; false (nothing done) where x[i] has no element i
  // or the three pushes it stands for would find no room.  In line at both
  // of its uses: a loop's test and its body are a step each, and the call
  // cost the loop about a sixth of its time.
  auto run_step = [&](const Step &c) __attribute__((always_inline)) {
    double b;
    if (c.b) {
      b = *c.b;
    } else {
      const int64_t p = tovi_subscript_at(*c.i, c.count);
      if (p < 0 || n + 3 > room) return false;  // left to the instructions themselves
      b = c.x[p];
    }
    const double a = *c.a;
    const int32_t op = c.op;
    double r;
    if (op <= 18) {
      const bool t = op == 15 ? a >= b : op == 16 ? a <= b : op == 17 ? a > b : a < b;
      vm_truth = t ? 1 : 0;
      if (c.target >= 0) {
        pc = t ? c.next : c.target;
        return true;
      }
      r = vm_truth;
    } else if (op == 32) {
      r = tovi_radd(a, b);
    } else if (op == 36) {
      r = tovi_rsub(a, b);
    } else {
      r = tovi_rmul(a, b);
      vm_builtin_name = nullptr;
    }
    pc = c.next;
    if (c.store) *c.store = r;
    else st[n++] = {nullptr, r, E_DOUBLE};
    return true;
  };
  // The step at pc, decoded where it is first met, carried out; false
  // (nothing done) when the instructions there are not of its form.
  auto binary_of_two_pushes = [&]() {
    const Step *c = known_step();
    if (!c) {
      Step &d = steps ? steps[(uint32_t)pc % STEPS] : spare;
      decode_step(d);
      steps_known |= 1u << ((uint32_t)pc % STEPS);
      c = &d;
    }
    return c->op != 0 && run_step(*c);
  };
  // The entries become the values they stand for, pushed in order; false
  // when a value cannot be made (the value layer has reported it).
  auto flush = [&]() {
    for (int k = 0; k < n; ++k) {
      tovi_value *v = st[k].kind == E_DOUBLE ? tovi_new_real(st[k].x) : st[k].ref;
      if (!v) return false;
      (void)vm_push(v);
    }
    n = 0;
    return true;
  };
  // After the stack itself has changed: a call may also have changed what
  // the slots hold, unless it kept every value's type and shape and the
  // stack kept every slot tested.
  bool kept = true;  // no call of this run may have changed a value
  vm_call_plan *last_plan = nullptr;  // see call_plan()
  auto restart = [&](bool values_kept = false) {
    last_plan = nullptr;
    if (!values_kept || vm_top < top) scalar_slots = array_slots = steps_known = 0;
    top = vm_top;
    room = (int)std::min<int64_t>(RUN_DEPTH, vm_stack_end - top - 1);
  };
  // The plan of the function an op_call_local at pc calls, where the call
  // can be carried out on the entries: the function is a slot of the frame,
  // its arguments are all real scalar entries, the result finds room, and
  // neither the call depth nor the stack is near its limit, so that the
  // call itself could not fail.
  auto call_plan = [&]() -> vm_call_plan * {
    if (!fits(3)) return nullptr;
    const int32_t argc = code[pc + 2];
    if (argc < 0 || argc > n || n - argc >= room) return nullptr;
    const tovi_value *f = slot(code[pc + 1]);
    if (!f || !tovi_is_function(f) || f->cols == -1) return nullptr;
    if (vm_depth >= TOVI_CALL_DEPTH_MAX || vm_stack_end - top - 1 < n + 2 * RUN_DEPTH) return nullptr;
    // The plan met last in this run serves while it is that function's:
    // nothing the run carries out between two planned calls can change a
    // function's code, and any other call makes restart() forget it.
    vm_call_plan *p = last_plan && last_plan->function == f ? last_plan : (last_plan = vm_plan_of(f));
    if (!p || p->nargs != argc) return nullptr;
    for (int k = n - argc; k < n; ++k)
      if (!scalar(st[k])) return nullptr;
    return p;
  };
  // The poll step of the machine (status 1 on Break), in line.
  auto poll = [] {
    if (!poll_step()) return false;
    vm_status = VM_BREAK;
    return true;
  };

  // Each case either carries out its instruction and continues, or breaks
  // out of the switch, which ends the run before that instruction.
  // After the first instruction each one goes straight to the next one's
  // case through the table, one indirect jump per case, which the
  // processor predicts far better than the one jump of the switch.
  static const void *const next_case[] = {&&stop, &&l_1, &&l_2, &&l_3, &&l_4, &&l_5, &&l_6, &&l_7, &&l_8, &&l_9, &&l_10, &&l_11, &&l_12, &&l_13, &&l_14, &&l_15, &&l_16, &&l_17, &&l_18, &&l_19, &&l_20, &&l_21, &&stop, &&l_23, &&stop, &&l_25, &&l_26, &&l_27, &&l_28, &&l_29, &&stop, &&l_31, &&l_32, &&l_33, &&stop, &&stop, &&l_36, &&stop, &&stop, &&stop, &&stop, &&stop, &&stop, &&l_43, &&stop, &&stop, &&stop, &&stop, &&stop, &&stop, &&stop, &&stop, &&stop, &&stop, &&stop, &&stop, &&stop, &&stop, &&stop, &&stop, &&stop, &&stop, &&stop, &&stop, &&stop, &&stop, &&stop, &&stop, &&stop, &&stop, &&stop, &&l_71, &&stop, &&l_73, &&stop, &&l_75, &&stop, &&stop, &&stop, &&l_79, &&l_80, &&l_81, &&stop, &&stop, &&stop, &&l_85, &&stop, &&stop, &&stop, &&l_89, &&stop, &&l_91, &&l_92, &&l_93, &&l_94, &&l_95, &&l_96};
#define RUN_NEXT                                                           \
  do {                                                                     \
    if ((uint32_t)pc >= (uint32_t)words) goto stop;                        \
    op = code[pc];                                                         \
    goto *next_case[(uint32_t)op < std::size(next_case) ? op : 0];        \
  } while (0)
  int32_t op;
  for (;;) {
    if ((uint32_t)pc >= (uint32_t)words) break;
    op = code[pc];
    switch (op) {
      l_1:
      case 1: {  // op_jump: the poll step, then the jump
        if (!fits(2) || !target_ok(code[pc + 1])) break;
        if (poll()) break;
        pc = code[pc + 1];
        RUN_NEXT;
      }
      l_2:
      case 2:  // op_pop
        if (n < 1) break;
        --n;
        ++pc;
        RUN_NEXT;
      l_3:
      case 3:  // op_return of a new real scalar to a caller that takes it as a double
        if (!real || n < 1 || st[n - 1].kind != E_DOUBLE) break;
        real->x = st[n - 1].x;
        real->given = true;
        real->kept = kept;
        vm_pc = pc;
        vm_status = VM_RETURN;
        return;  // the entries below it go with the frame
      l_4:
      case 4:  // op_argc
        if (!fits(2) || vm_nargs != code[pc + 1]) break;
        pc += 2;
        RUN_NEXT;
      l_5:
      case 5:
      l_6:
      case 6: {  // op_store, op_store_pop
        if (fits(2) && n == 0 && top >= frame) {
          // The value on the stack itself: a real 1 x 1 temporary that only
          // the stack holds, whose storage the store would take over.
          tovi_value *v = *top;
          if (v->refs != 1 || v->name[0] || !real_array(v) || !one_by_one(v)) break;
          tovi_value *s = scalar_slot(code[pc + 1]);
          if (!s || s == v) break;
          tovi_reals(s)[0] = tovi_reals(v)[0];
          vm_drop();
          restart();
          if (op == 5) st[n++] = {s, 0, E_SCALAR};
          pc += 2;
          RUN_NEXT;
        }
        if (!fits(2) || n < 1 || !scalar(st[n - 1])) break;
        tovi_value *s = scalar_slot(code[pc + 1]);
        if (!s) break;
        tovi_reals(s)[0] = value(st[n - 1]);
        if (op == 5) st[n - 1] = {s, 0, E_SCALAR};
        else --n;
        pc += 2;
        RUN_NEXT;
      }
      l_7:
      case 7: {  // op_push_local
        if (n + 2 <= room) {  // a step decoded before, its instructions checked then
          const Step *c = known_step();
          if (c && c->op != 0 && run_step(*c)) RUN_NEXT;
        }
        if (!fits(2) || n >= room) break;
        if (n + 2 <= room && pc + 3 <= words && pushes_real(code[pc + 2]) && binary_of_two_pushes()) RUN_NEXT;
        if (tovi_value *v = scalar_slot(code[pc + 1])) {
          // The checks that follow pass; with the pop after them (an
          // argument's declared type checked) nothing stays.
          const int32_t at = past_checks(pc + 2);
          if (at > pc + 2 && at < words && code[at] == 2) {
            pc = at + 1;
            RUN_NEXT;
          }
          st[n++] = {v, 0, E_SCALAR};
          pc = at;
          RUN_NEXT;
        }
        tovi_value *v = array_slot(code[pc + 1]);
        if (!v) break;
        // x[i] of a vector with a scalar slot i, read at once.
        if (n + 2 <= room && pc + 5 <= words && code[pc + 2] == 7 && code[pc + 4] == 93 && is_vector(v)) {
          if (const tovi_value *i = scalar_slot(code[pc + 3])) {
            const int64_t p = tovi_subscript_at(tovi_reals(i)[0], tovi_count(v));
            if (p >= 0) {
              number(tovi_reals(v)[p]);
              pc += 5;
              RUN_NEXT;
            }
          }
        }
        st[n++] = {v, 0, E_ARRAY};
        pc += 2;
        RUN_NEXT;
      }
      l_8:
      case 8:
      l_9:
      case 9: {  // op_inc_local, op_dec_local
        if (!fits(2)) break;
        tovi_value *v = scalar_slot(code[pc + 1]);
        if (!v && (!(v = slot(code[pc + 1])) || !real_array(v) || tovi_count(v) == 0)) break;
        double *x = tovi_reals(v);
        if (*x < sys_missing) *x += op == 8 ? 1 : -1;
        pc += 2;
        // A jump that follows (the step of a loop) is taken at once.
        if (pc + 2 <= words && code[pc] == 1 && target_ok(code[pc + 1])) {
          if (poll()) break;
          pc = code[pc + 1];
        }
        RUN_NEXT;
      }
      l_10:
      case 10: {  // op_jump_false
        if (!fits(2) || n < 1) break;
        if (vm_truth != 0) {
          --n;
          pc += 2;
          RUN_NEXT;
        }
        if (!target_ok(code[pc + 1])) break;
        --n;
        pc = code[pc + 1];
        RUN_NEXT;
      }
      l_11:
      case 11:  // op_check_matrix, op_check_real, op_check_numeric: every entry passes
      l_75:
      case 75:
      l_85:
      case 85:
        if (n < 1) break;
        pc = scalar(st[n - 1]) ? past_checks(pc) : pc + 1;
        RUN_NEXT;
      l_12:
      case 12:  // op_check_scalar
        if (n < 1 || !scalar(st[n - 1])) break;
        pc = past_checks(pc);
        RUN_NEXT;
      l_26:
      case 26:  // op_check_rowvector, op_check_colvector, op_check_vector
      l_27:
      case 27:
      l_29:
      case 29: {
        if (n < 1) break;
        const tovi_value *v = st[n - 1].ref;
        if (scalar(st[n - 1])) {
          pc = past_checks(pc);
          RUN_NEXT;
        }
        if (!(op == 26 ? v->rows == 1 : op == 27 ? v->cols == 1 : is_vector(v))) break;
        ++pc;
        RUN_NEXT;
      }
      l_13:
      case 13:
      l_43:
      case 43: {  // op_and, op_or: a missing value is true
        if (n < 2 || !scalar(st[n - 2]) || !scalar(st[n - 1])) break;
        const bool a = value(st[n - 2]) != 0, b = value(st[n - 1]) != 0;
        --n;
        st[n - 1] = {nullptr, (op == 13 ? a && b : a || b) ? 1.0 : 0.0, E_DOUBLE};
        vm_builtin_name = nullptr;
        ++pc;
        RUN_NEXT;
      }
      l_14:
      case 14:
      l_19:
      case 19: {  // op_eq, op_ne: the poll step comes first
        if (n < 2 || !scalar(st[n - 2]) || !scalar(st[n - 1])) break;
        if (poll()) break;
        vm_truth = (value(st[n - 2]) == value(st[n - 1])) != (op == 19) ? 1 : 0;
        if (jump_false_follows()) RUN_NEXT;
        --n;
        st[n - 1] = {nullptr, (double)vm_truth, E_DOUBLE};
        ++pc;
        RUN_NEXT;
      }
      l_15:
      case 15:
      l_16:
      case 16:
      l_17:
      case 17:
      l_18:
      case 18: {  // op_ge, op_le, op_gt, op_lt
        if (n < 2 || !scalar(st[n - 2]) || !scalar(st[n - 1])) break;
        const double a = value(st[n - 2]), b = value(st[n - 1]);
        const bool t = op == 15 ? a >= b : op == 16 ? a <= b : op == 17 ? a > b : a < b;
        vm_truth = t ? 1 : 0;
        if (jump_false_follows()) RUN_NEXT;
        --n;
        st[n - 1] = {nullptr, (double)vm_truth, E_DOUBLE};
        ++pc;
        RUN_NEXT;
      }
      l_20:
      case 20:
      l_71:
      case 71: {  // op_not, op_neg: the poll step follows the result
        if (n < 1 || !scalar(st[n - 1])) break;
        const double a = value(st[n - 1]);
        st[n - 1] = {nullptr, op == 20 ? (a == 0 ? 1.0 : 0.0) : (tovi_miss(a) ? sys_missing : -a), E_DOUBLE};
        if (poll()) break;
        ++pc;
        RUN_NEXT;
      }
      l_21:
      case 21:
      l_32:
      case 32:
      l_36:
      case 36: {  // op_mul, op_add, op_sub
        if (n < 2 || !scalar(st[n - 2]) || !scalar(st[n - 1])) break;
        const double a = value(st[n - 2]), b = value(st[n - 1]);
        const double r = op == 32 ? tovi_radd(a, b) : op == 36 ? tovi_rsub(a, b) : tovi_rmul(a, b);
        if (op == 21) vm_builtin_name = nullptr;
        // A store and pop that follows takes the result at once.
        if (pc + 3 <= words && code[pc + 1] == 6) {
          if (tovi_value *s = scalar_slot(code[pc + 2])) {
            tovi_reals(s)[0] = r;
            n -= 2;
            pc += 3;
            RUN_NEXT;
          }
        }
        --n;
        st[n - 1] = {nullptr, r, E_DOUBLE};
        ++pc;
        RUN_NEXT;
      }
      l_23:
      case 23:
      l_73:
      case 73: {  // op_pow, op_div: the poll step follows the result
        if (n < 2 || !scalar(st[n - 2]) || !scalar(st[n - 1])) break;
        const double a = value(st[n - 2]), b = value(st[n - 1]);
        const double r = op == 73 ? tovi_rdiv(a, b) : tovi_rpow(a, b);
        vm_builtin_name = op == 73 ? "/" : "^";
        if (poll()) break;  // the operands stay, the result is dropped
        vm_builtin_name = nullptr;
        --n;
        st[n - 1] = {nullptr, r, E_DOUBLE};
        ++pc;
        RUN_NEXT;
      }
      l_25:
      case 25: {  // op_call_local: the entries are pushed, then the call made
        if (vm_call_plan *p = call_plan()) {
          // A function with a plan: its arguments are the top entries and
          // its result becomes one, with the call's poll steps before and
          // after it; on Break the stack is left as the call leaves it.
          if (poll()) {
            vm_pc = pc + 2;
            (void)flush();
            return;
          }
          const int32_t argc = p->nargs;
          for (int k = 0; k < argc; ++k) p->regs[k] = value(st[n - argc + k]);
          frame[code[pc + 1]]->stamp = tovi_stamp;
          const double r = vm_plan_run(*p);
          vm_builtin_name = nullptr;
          n -= argc;
          number(r);
          if (poll()) {
            vm_pc = pc + 2;
            (void)flush();
            return;
          }
          pc += 3;
          RUN_NEXT;
        }
        vm_pc = pc;
        if (!flush()) return;
        vm_real_result result{0, false, false};
        vm_call_local(&result);
        const bool call_kept = result.given && result.kept;
        kept = kept && call_kept;
        restart(call_kept);
        if (result.given) {
          // A real scalar result stays a double; the value it stands for
          // is made only where the run cannot go on.
          if (vm_status == 0 && room > 0) {
            number(result.x);
          } else if (tovi_value *v = tovi_new_real(result.x)) {
            (void)vm_push(v);
            restart();
          }
        }
        if (vm_status != 0) return;  // vm_pc as the instruction left it
        pc = vm_pc + 1;
        RUN_NEXT;
      }
      l_28:
      case 28: {  // op_jump_zero
        if (!fits(2) || n < 1 || !scalar(st[n - 1])) break;
        const bool zero = value(st[n - 1]) == 0;
        if (zero && !target_ok(code[pc + 1])) break;
        --n;
        pc = zero ? code[pc + 1] : pc + 2;
        RUN_NEXT;
      }
      l_31:
      case 31: {  // op_push_real
        if (!fits(2) || n >= room) break;
        const int32_t at = code[pc + 1];
        if (at < 2 || at + 1 >= words) break;
        double x;
        memcpy(&x, code + at, sizeof x);
        number(x);
        pc += 2;
        RUN_NEXT;
      }
      l_33:
      case 33:  // op_nop
        if (!fits(2)) break;
        pc += 2;
        RUN_NEXT;
      l_79:
      case 79:
      l_80:
      case 80:
      l_81:
      case 81:  // op_push_zero, op_push_one, op_push_missing
        if (n >= room) break;
        number(op == 79 ? 0 : op == 80 ? 1 : sys_missing);
        ++pc;
        RUN_NEXT;
      l_89:
      case 89:  // op_line: the poll step; on Break vm_pc is left on the operand
        if (!fits(2)) break;
        if (poll()) {
          ++pc;
          break;
        }
        vm_line = code[pc + 1];
        pc += 2;
        RUN_NEXT;
      l_91:
      case 91: {  // op_index2: x[i, j] of a real array
        if (n < 3 || st[n - 3].kind == E_DOUBLE || !scalar(st[n - 2]) || !scalar(st[n - 1])) break;
        const tovi_value *x = st[n - 3].ref;
        const int64_t r = tovi_subscript_at(value(st[n - 2]), x->rows);
        const int64_t c = tovi_subscript_at(value(st[n - 1]), x->cols);
        if (r < 0 || c < 0) break;
        n -= 2;
        st[n - 1] = {nullptr, tovi_reals(x)[r * x->cols + c], E_DOUBLE};
        ++pc;
        RUN_NEXT;
      }
      l_93:
      case 93: {  // op_index1: x[i] of a real vector
        if (n < 2 || st[n - 2].kind == E_DOUBLE || !scalar(st[n - 1])) break;
        const tovi_value *x = st[n - 2].ref;
        if (!is_vector(x)) break;
        const int64_t p = tovi_subscript_at(value(st[n - 1]), tovi_count(x));
        if (p < 0) break;
        --n;
        st[n - 1] = {nullptr, tovi_reals(x)[p], E_DOUBLE};
        ++pc;
        RUN_NEXT;
      }
      l_92:
      case 92:
      l_95:
      case 95: {  // op_store_index2, op_store_index2_pop: (v, i, j)
        if (!fits(2) || n < 3 || !scalar(st[n - 3]) || !scalar(st[n - 2]) || !scalar(st[n - 1])) break;
        tovi_value *x = slot(code[pc + 1]);
        if (!x || !real_array(x)) break;
        const int64_t r = tovi_subscript_at(value(st[n - 2]), x->rows);
        const int64_t c = tovi_subscript_at(value(st[n - 1]), x->cols);
        if (r < 0 || c < 0) break;
        tovi_reals(x)[r * x->cols + c] = value(st[n - 3]);
        n -= op == 95 ? 3 : 2;
        pc += 2;
        RUN_NEXT;
      }
      l_94:
      case 94:
      l_96:
      case 96: {  // op_store_index1, op_store_index1_pop: (v, i)
        if (!fits(2) || n < 2 || !scalar(st[n - 2]) || !scalar(st[n - 1])) break;
        tovi_value *x = slot(code[pc + 1]);
        if (!x || !real_array(x) || !is_vector(x)) break;
        const int64_t p = tovi_subscript_at(value(st[n - 1]), tovi_count(x));
        if (p < 0) break;
        tovi_reals(x)[p] = value(st[n - 2]);
        n -= op == 96 ? 2 : 1;
        pc += 2;
        RUN_NEXT;
      }
      default: break;
    }
    break;
  }
#undef RUN_NEXT
stop:
  vm_pc = pc;
  (void)flush();
}
