// The command language's functions called through the evaluator's own
// entry, for checking Tovi's built-ins of the same names bit for bit.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "engine/expr/funcdispatch.h"
#include "engine/expr/functable.h"

// The command language's function opcode of a name.
inline int language_op(const char *name) {
  if (const FuncEntry *e = func_find(name)) return e->id;
  for (const VarargFuncEntry &e : func_table_vararg())
    if (strcmp(e.name, name) == 0) return e.id;
  ADD_FAILURE() << name;
  return 0;
}

// The language's function op of the given arguments (first to last).
inline double language(int op, const std::vector<double> &a) {
  double num[8];
  char str[2][STR_SLOT_SIZE];
  int ns = 0, ss = 0;
  for (size_t k = a.size(); k-- > 0;) num[ns++] = a[k];  // the first on top
  fn_call(op, (int)a.size(), num, ns, str, ss);
  EXPECT_EQ(ns, 1);
  return num[ns - 1];
}
inline double language(int op, std::initializer_list<double> args) {
  return language(op, std::vector<double>(args));
}

inline bool same_bits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// Every combination of nargs values of g, the first argument slowest.
inline std::vector<std::vector<double>> language_grid(int nargs, const std::vector<double> &g) {
  std::vector<std::vector<double>> out = {{}};
  for (int k = 0; k < nargs; ++k) {
    std::vector<std::vector<double>> next;
    for (const auto &p : out)
      for (double x : g) {
        next.push_back(p);
        next.back().push_back(x);
      }
    out = next;
  }
  return out;
}
