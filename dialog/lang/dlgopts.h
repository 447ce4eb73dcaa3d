// The option readers of dialog-file statements: text options of a bounded
// size (words joined by blanks), switches and integers, keeping the first
// failure so that a statement reads its options in one run and checks once.
#pragma once
#include <climits>

#include "engine/core/options.h"

struct DlgOpts {
  int rc = 0;

  // name(text) into dst (size bytes with the terminator); empty when absent
  // or too long.  words: the most words the option takes.
  void text(const char *name, int minlen, char *dst, int size, int words = INT_MAX / 2) {
    dst[0] = 0;
    if (!opt_string(name, minlen, dst, size, words) && !rc) rc = 909;
    if (rc) dst[0] = 0;
  }
  // 1 given, 0 given as "no" + name, dflt absent.
  static int sw(const char *name, int minlen, int dflt) { return opt_switch(name, minlen, dflt); }
  // 1 only when given.
  static unsigned char given(const char *name, int minlen) {
    return opt_switch(name, minlen, 0) == 1 ? 1 : 0;
  }
  // The memory switch: 1 for its negative form, else 0.
  static unsigned char nomemory() { return opt_switch("memory", 3, 1) == 0 ? 1 : 0; }
  // The first failure, else the option check (198 for an option not taken).
  [[nodiscard]] int finish() const { return rc ? rc : opt_finish(); }
};
