// Call plans: a small function whose body is only arithmetic and ordering
// comparisons of its real scalar arguments and literals, decoded once into
// a few operations on doubles and kept beside the code words it came from,
// so that a scalar run can carry out a call of it without making a frame.
#pragma once
#include <cstdint>

#include "tovi/compiler/values/tovivalue.h"
#include "tovi/compiler/vm/opsupport.h"
#include "tovi/compiler/vm/vmregs.h"

constexpr int VM_PLAN_ARGS = 8;    // arguments a planned function may take
constexpr int VM_PLAN_WORDS = 48;  // code words a planned function may have
constexpr int VM_PLAN_CONSTS = 24; // literals it may push
constexpr int VM_PLAN_DEPTH = 16;  // operands it may hold at once
// The registers of a plan: the arguments, then the literals, then one
// for each depth of the operand stack the instructions would use.
constexpr int VM_PLAN_FIRST_CONST = VM_PLAN_ARGS;
constexpr int VM_PLAN_FIRST_TEMP = VM_PLAN_FIRST_CONST + VM_PLAN_CONSTS;
constexpr int VM_PLAN_REGS = VM_PLAN_FIRST_TEMP + VM_PLAN_DEPTH;

// One operation: register r takes the instruction's operator (its own
// opcode) of registers a and b.
struct vm_plan_op {
  uint8_t op, a, b, r;
};

struct vm_call_plan {
  const tovi_value *function;  // the function decoded, with its code words
  int32_t words;
  int32_t code[VM_PLAN_WORDS];
  bool ok;  // false: the function is not of that form
  int32_t nargs, nconsts, nops;
  int32_t result;  // the register returned
  vm_plan_op ops[VM_PLAN_WORDS];
  // The registers, the literals among them set once when decoded; the
  // arguments and results are written by each run of the plan.
  double regs[VM_PLAN_REGS];
};

// The plan of a function, decoded where first met and kept while its code
// words stay the same; null when its code is not of that form: it must
// count its arguments, may check their declared types (checks a real 1 x 1
// passes) and then compute one value from its arguments and literals with
// +, -, *, &, | and the ordering comparisons, pass the checks of its
// declared result and return that value.  Nothing in such a body polls,
// stores, calls or can fail on real scalar arguments.
vm_call_plan *vm_plan_of(const tovi_value *function);

// Whether the type check of opcode op is one a real 1 x 1 passes (matrix,
// scalar, real, numeric and the three vector shapes): such a check changes
// nothing, so both the scalar run and the plans step over it.
inline bool vm_check_passes_real_scalar(int32_t op) {
  switch (op) {
    case 11: case 12: case 26: case 27: case 29: case 75: case 85: return true;
    default: return false;
  }
}

// Carries out a plan on the arguments' values put in p.regs[0] to
// p.regs[nargs - 1]: the value the function returns, with the truth
// register set by each comparison in the order the instructions set it.
[[gnu::always_inline]] inline double vm_plan_run(vm_call_plan &p) {
  double *const r = p.regs;
  for (int k = 0; k < p.nops; ++k) {
    const vm_plan_op o = p.ops[k];
    const double a = r[o.a], b = r[o.b];
    double x;
    switch (o.op) {
      case 32: x = tovi_radd(a, b); break;
      case 36: x = tovi_rsub(a, b); break;
      case 21: x = tovi_rmul(a, b); break;
      case 13: x = a != 0 && b != 0 ? 1.0 : 0.0; break;
      case 43: x = a != 0 || b != 0 ? 1.0 : 0.0; break;
      default: {  // 15 >=, 16 <=, 17 >, 18 <
        const bool t = o.op == 15 ? a >= b : o.op == 16 ? a <= b : o.op == 17 ? a > b : a < b;
        vm_truth = t ? 1 : 0;
        x = vm_truth;
        break;
      }
    }
    r[o.r] = x;
  }
  return r[p.result];
}
