// Call plans: the decoding of a small function's code into operations on
// doubles, and the few plans kept, each beside a copy of the code words it
// was decoded from, so that code replaced or changed is decoded again.
#include "tovi/compiler/vm/callplan.h"

#include <algorithm>
#include <cstring>

#include "engine/core/cells.h"

namespace {

constexpr int PLANS = 8;
vm_call_plan plans[PLANS];

// Fills the plan from p.code; p.ok stays false when the code is not of the
// form a plan carries out.  The operand stack of the instructions becomes
// registers: an argument or literal pushed is its own register, and the
// result of an operator goes to the register of the depth it lands at.
void decode(vm_call_plan &p) {
  const int32_t *code = p.code;
  const int32_t words = p.words;
  p.ok = false;
  p.nconsts = p.nops = 0;
  if (words < 4 || code[2] != 4) return;  // op_argc first
  const int32_t nargs = code[3];
  if (nargs < 0 || nargs > VM_PLAN_ARGS) return;
  int32_t pc = 4;
  // Each argument's declared type checked: push, checks, pop.
  while (pc + 3 < words && code[pc] == 7 && vm_check_passes_real_scalar(code[pc + 2])) {
    if (code[pc + 1] < 0 || code[pc + 1] >= nargs) return;
    int32_t at = pc + 2;
    while (at < words && vm_check_passes_real_scalar(code[at])) ++at;
    if (at >= words || code[at] != 2) return;
    pc = at + 1;
  }
  int32_t stack[VM_PLAN_DEPTH];
  int depth = 0;
  auto push = [&](int32_t reg) {
    if (depth >= VM_PLAN_DEPTH) return false;
    stack[depth++] = reg;
    return true;
  };
  auto literal = [&](double x) {
    if (p.nconsts >= VM_PLAN_CONSTS) return false;
    p.regs[VM_PLAN_FIRST_CONST + p.nconsts] = x;
    return push(VM_PLAN_FIRST_CONST + p.nconsts++);
  };
  while (pc < words) {
    const int32_t op = code[pc];
    switch (op) {
      case 7:  // op_push_local of an argument
        if (pc + 2 > words || code[pc + 1] < 0 || code[pc + 1] >= nargs || !push(code[pc + 1])) return;
        pc += 2;
        break;
      case 31: {  // op_push_real: the literal's words inside the block
        if (pc + 2 > words) return;
        const int32_t lit = code[pc + 1];
        if (lit < 2 || lit + 1 >= words) return;
        double x;
        memcpy(&x, code + lit, sizeof x);
        if (!literal(x)) return;
        pc += 2;
        break;
      }
      case 79: case 80: case 81:  // op_push_zero, op_push_one, op_push_missing
        if (!literal(op == 79 ? 0.0 : op == 80 ? 1.0 : sys_missing)) return;
        ++pc;
        break;
      case 13: case 15: case 16: case 17: case 18: case 21: case 32: case 36: case 43: {
        if (depth < 2) return;
        const int32_t r = VM_PLAN_FIRST_TEMP + depth - 2;
        p.ops[p.nops++] = {(uint8_t)op, (uint8_t)stack[depth - 2], (uint8_t)stack[depth - 1], (uint8_t)r};
        stack[depth - 2] = r;
        --depth;
        ++pc;
        break;
      }
      case 3:  // op_return of a value computed here, not an argument itself
        if (depth != 1 || stack[0] < VM_PLAN_FIRST_CONST) return;
        p.nargs = nargs;
        p.result = stack[0];
        p.ok = true;
        return;
      default:
        if (!vm_check_passes_real_scalar(op) || depth < 1) return;
        ++pc;
        break;
    }
  }
}

}  // namespace

vm_call_plan *vm_plan_of(const tovi_value *function) {
  const int32_t words = function->data ? std::min(function->rows, function->size / 4) : 0;
  if (words <= 2 || words > VM_PLAN_WORDS) return nullptr;
  vm_call_plan &p = plans[(reinterpret_cast<uintptr_t>(function) >> 4) % PLANS];
  if (p.function != function || p.words != words ||
      memcmp(p.code, function->data, (size_t)words * sizeof(int32_t)) != 0) {
    p.function = function;
    p.words = words;
    memcpy(p.code, function->data, (size_t)words * sizeof(int32_t));
    decode(p);
  }
  return p.ok ? &p : nullptr;
}
