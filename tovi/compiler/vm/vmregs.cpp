// The machine registers, the value stack and the instruction lengths of
// the word code.
#include "tovi/compiler/vm/vmregs.h"

#include <array>

#include "engine/core/memory.h"

// Holds the global registers of the running Tovi function and measures its instructions against
// the block they lie in. The stack pointers all hang on one allocation, made and dropped by a pair
// of calls. A table computed at compile time gives an opcode a fixed length, a negative form or 0;
// vm_instr_form hands out that raw entry, while vm_instr_length resolves it from the operands.
int vm_status = 0;
int vm_first_error = 0;
int vm_depth = 0;
int vm_nargs = 0;
int vm_line = 0;
int vm_version = 0;
int vm_caller_version = 0;
int vm_truth = 0;
unsigned char vm_scope = 0;
unsigned char vm_more_on_exit = 0;
unsigned char vm_more_on_exit_value = 0;
const char *vm_builtin_name = nullptr;
tovi_value *vm_function = nullptr;
int32_t *vm_code = nullptr;
int32_t vm_words = 0;
int32_t vm_pc = 0;

tovi_value **tovi_stack = nullptr;
tovi_value **vm_top = nullptr;
tovi_value **vm_stack_end = nullptr;
tovi_value **vm_frame = nullptr;

// A repeated call keeps the existing stack and its pointers and reports success; after a failed
// allocation tovi_stack stays null.
bool tovi_stack_alloc() {
  if (tovi_stack) return false;
  void *p = mem_alloc((uint32_t)(TOVI_STACK_SLOTS * sizeof(tovi_value *)));
  if (!p) return true;
  tovi_stack = static_cast<tovi_value **>(p);
  vm_top = tovi_stack;
  vm_frame = tovi_stack;
  vm_stack_end = tovi_stack + TOVI_STACK_SLOTS;
  return false;
}

// Frees the slot array alone, not the values its slots point to. Nulling tovi_stack lets
// tovi_stack_alloc build a new one.
void tovi_stack_free() {
  if (tovi_stack) mem_free(tovi_stack);
  tovi_stack = vm_top = vm_stack_end = vm_frame = nullptr;
}

// ---- instruction lengths -----------------------------------------------------------

namespace {
// A positive entry is a fixed length; the others say how to read it.
enum : int8_t {
  BAD = 0,
  NAME0 = -1,  // opcode, name count n, name: 2 + n
  NAME1 = -2,  // opcode, one operand, name: 3 + n
  NAME3 = -3,  // opcode, three cache words, name: 5 + n
  RPOOL = -4,  // opcode, count n, n reals: 2 + 2n
  SPOOL = -5,  // opcode, count n, n entries of (count w, w words)
};

// Order matters: 1 to 154 start as one word and later lines overwrite the exceptions, while 155
// and 156 keep the zero of t{}.
constexpr std::array<int8_t, OP_LAST + 1> make_lengths() {
  std::array<int8_t, OP_LAST + 1> t{};
  auto set = [&t](int from, int to, int8_t v) {
    for (int i = from; i <= to; ++i) t[(size_t)i] = v;
  };
  set(1, 154, 1);
  set(45, 54, BAD);
  for (int op : {1, 4, 5, 6, 7, 8, 9, 10, 24, 28, 31, 33, 40, 44, 57, 84, 89, 92, 94, 95, 96, 119,
                 121, 140})
    t[(size_t)op] = 2;
  for (int op : {25, 35, 55, 141}) t[(size_t)op] = 3;
  t[142] = 4;
  t[37] = NAME0;
  set(97, 111, NAME0);
  set(143, 146, NAME0);
  t[34] = NAME1;
  t[120] = NAME1;
  set(122, 137, NAME1);
  set(147, 149, NAME1);
  t[138] = NAME3;
  t[OP_REAL_POOL] = RPOOL;
  t[OP_STRING_POOL] = SPOOL;
  return t;
}
constexpr std::array<int8_t, OP_LAST + 1> instr_lengths = make_lengths();
static_assert(instr_lengths[2] == 1 && instr_lengths[57] == 2 && instr_lengths[139] == 1 &&
              instr_lengths[0] == BAD && instr_lengths[155] == BAD && instr_lengths[82] == 1);
}  // namespace

int vm_instr_form(int32_t op) {
  return op < 0 || op > OP_LAST ? 0 : instr_lengths[(size_t)op];
}

int32_t vm_instr_length(const int32_t *code, int32_t pc, int32_t words) {
  if (pc < 0 || pc >= words) return 0;
  const int32_t op = code[pc];
  if (op < 0 || op > OP_LAST) return 0;
  const int kind = instr_lengths[(size_t)op];
  // A read past the block yields -1, which the cases treat like a negative count, so a truncated
  // instruction gets length 0. 64-bit sums keep 2 + 2n from overflowing.
  auto word = [&](int64_t at) -> int64_t { return at < words ? code[at] : -1; };
  int64_t len = kind;
  switch (kind) {
    case BAD: return 0;
    case NAME0: len = word(pc + 1) < 0 ? 0 : 2 + word(pc + 1); break;
    case NAME1: len = word(pc + 2) < 0 ? 0 : 3 + word(pc + 2); break;
    case NAME3: len = word(pc + 4) < 0 ? 0 : 5 + word(pc + 4); break;
    case RPOOL: len = word(pc + 1) < 0 ? 0 : 2 + 2 * word(pc + 1); break;
    case SPOOL: {
      const int64_t n = word(pc + 1);
      if (n < 0) return 0;
      int64_t at = pc + 2;
      // An entry takes its count word plus w words: with n = 2 and counts 1 and 2, at goes from pc
      // + 2 to pc + 4 to pc + 7, so the length is 7.
      for (int64_t i = 0; i < n; ++i) {
        const int64_t w = word(at);
        if (w < 0) return 0;
        at += 1 + w;
        if (at > words) return 0;
      }
      len = at - pc;
      break;
    }
    default: break;
  }
  if (len < 1 || pc + len > words) return 0;
  return (int32_t)len;
}
