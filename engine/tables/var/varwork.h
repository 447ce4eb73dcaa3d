// What the VAR standard-error commands share: reading the matrix names and
// counts of their options, opening input matrices by name, and the set of
// work matrices a command creates and drops again on every exit.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/tables/var/gmat.h"

constexpr int VARSE_NAME_SIZE = 33;  // a matrix name and its terminator

// name(word) into buf (VARSE_NAME_SIZE bytes): true when given, one word,
// not empty and not too long.
bool varse_name_opt(const char *name, int minlen, char *buf);
// name(#) as an integer at least lo; false when absent, not an integer or
// below lo.
bool varse_int_opt(const char *name, int minlen, int lo, int *out);
// stem followed by the index in decimal into buf (VARSE_NAME_SIZE bytes
// would cut it: the caller's buffer holds 48).
void varse_stem(char *buf, const char *stem, int index);
// Opens an existing user matrix: the not-found error of the store (111) or
// the name error (198).
[[nodiscard]] int varse_open(const char *name, Gmat *view);

// The work matrices of one command call, dropped when the record goes.
struct VarseWork {
  std::vector<std::string> names;
  VarseWork() = default;
  VarseWork(const VarseWork &) = delete;
  VarseWork &operator=(const VarseWork &) = delete;
  ~VarseWork();
  // Creates name dense with the shape (an existing matrix of the name is
  // replaced) and records it; the store's code (950 for a shape beyond its
  // limits).
  [[nodiscard]] int create(const char *name, int64_t rows, int64_t cols, Gmat *view);
};
