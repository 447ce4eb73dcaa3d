// The function table of the expression language: each ordinary function's
// name, opcode, argument count and kinds, and the small tables of old-version
// names, variable-argument functions and matrix functions.
#pragma once
#include <cstdint>
#include <span>

// Kinds of arguments and results: 0 numeric, 1 string; 128 not consulted.
struct FuncEntry {
  const char *name;
  uint16_t id;  // the opcode emitted
  uint8_t nargs;
  uint8_t arg_kind;
  uint8_t result_kind;
};
struct OldFuncEntry {
  const char *name;
  uint16_t id;
  uint8_t nargs, arg_kind, result_kind;
  uint16_t max_version;  // times 100
};
struct VarargFuncEntry {
  const char *name;
  uint16_t id;
  uint8_t min_args, max_args, arg_kind, result_kind;
};
struct MatNameFuncEntry {
  const char *name;
  uint16_t id;
};
struct MatFuncEntry {
  const char *name;
  uint16_t id;
  uint8_t nargs;
  uint8_t arg_kind;  // 0 numeric, 2 matrix
};

// The tables, without their ending rows.
std::span<const FuncEntry> func_table();
std::span<const OldFuncEntry> func_table_old();
std::span<const VarargFuncEntry> func_table_vararg();
std::span<const MatNameFuncEntry> func_table_matname();
std::span<const MatFuncEntry> func_table_matrix();

// The row of the function table with exactly that name, or null.
const FuncEntry *func_find(const char *name);
