// The built-in functions of Tovi: the constant table of their names,
// opcodes, declared results and argument ranges, the lookup by name, and
// the handler of each opcode (entry 156 + opcode of the dispatch table).
#pragma once
#include <cstdint>

struct tovi_builtin_row {
  char name[36];
  int32_t opcode;
  uint8_t eltype;  // 0 transmorphic, 1 real, 2 string, 3 complex, 4 numeric, 5 pointer
  uint8_t org;     // 0 matrix, 1 scalar, 2 vector, 3 rowvector, 4 colvector
  uint8_t reserved[2];
  int32_t min_args, max_args;
};

constexpr int TOVI_BUILTIN_ROWS = 437;
constexpr int TOVI_BUILTIN_OPCODE_MAX = 438;
// The rows and, after them, one row of zeros.
extern const tovi_builtin_row tovi_builtins[TOVI_BUILTIN_ROWS + 1];

// The row index of a name (exact, case-sensitive), or -1; under a version
// setting below 1000 `date` gives its older row.
int tovi_builtin_lookup(const char *name);
// The same by walking the rows in order.
int tovi_builtin_lookup_linear(const char *name);

using tovi_builtin_fn = void (*)(int argc);
// One handler of the dispatch table: each family of built-ins lists its
// own, and the table takes every list (no opcode given twice).
struct tovi_builtin_reg {
  int32_t opcode;
  tovi_builtin_fn handler;
};
// The handler of opcode k (1 to 438).
tovi_builtin_fn vm_builtin_entry(int k);
// True while opcode k still has the stand-in that names itself and stops
// with status 3996 (built-in unallocated).
bool vm_builtin_is_stand_in(int k);
// Puts handler in for opcode k and returns the one it replaced (tests give
// a handler of their own for their duration).
tovi_builtin_fn vm_builtin_replace(int k, tovi_builtin_fn handler);
