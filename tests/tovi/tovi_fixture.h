// A clean Tovi dictionary for one test, with helpers that make values of
// given contents and count the allocator's calls.  Everything the test
// made is discarded at the end, so that the leak checker sees its faults.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "tovi/compiler/tovi.h"
#include "tovi/compiler/values/dictionary.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/values/tovivalue.h"
#include "tovi/compiler/vm/vmregs.h"

// Gives each test an empty object store and a machine with cleared registers, and takes everything
// down again afterwards. Tests install count_call or refuse_all as mem_fail_hook to watch or
// refuse allocations, and the static helpers build values or walk those still alive.
inline int allocator_calls = 0;
// Returning false lets the allocation go ahead; true refuses it, as in refuse_all.
inline bool count_call(uint32_t) {
  ++allocator_calls;
  return false;
}
inline bool refuse_all(uint32_t) { return true; }

inline void tovi_reset_machine() {
  vm_status = vm_first_error = 0;
  vm_depth = 0;
  vm_line = 0;
  vm_function = nullptr;
  vm_code = nullptr;
  vm_builtin_name = nullptr;
  tovi_depth = 0;
}

// Frees every Tovi object and both caches.
inline void tovi_discard_everything() {
  // A test may end with a refusing hook still set, so it is removed before anything else.
  mem_fail_hook = nullptr;
  tovi_depth = 0;
  tovi_clear();
  // The walk starts again from nullptr each time, because the function just returned is freed in
  // the body.
  for (tovi_value *f = tovi_next_function(nullptr); f; f = tovi_next_function(nullptr))
    tovi_free_function(f);
  tovi_caches_empty();
}

struct ToviTest : testing::Test {
  void SetUp() override {
    obj_delete_all();
    obj_reset();
    mem_fail_hook = nullptr;
    tovi_reset_machine();
    tovi_stamp = 2;
    m_albytes = 0;
  }
  void TearDown() override {
    tovi_discard_everything();
    tovi_reset_machine();
    tovi_stack_free();
    obj_delete_all();
  }

  // Elements run row by row; fewer numbers than r x c leave the rest unset.
  static tovi_value *real(int32_t r, int32_t c, std::initializer_list<double> x = {}) {
    tovi_value *v = tovi_alloc("", TV_REAL, r, c);
    int64_t k = 0;
    for (double d : x) tovi_reals(v)[k++] = d;
    return v;
  }
  // Real parts, then imaginary parts.
  static tovi_value *complex(int32_t r, int32_t c, std::initializer_list<double> re,
                             std::initializer_list<double> im) {
    tovi_value *v = tovi_alloc("", TV_COMPLEX, r, c);
    int64_t k = 0;
    for (double d : re) tovi_reals(v)[k++] = d;
    // Imaginary parts start after all the real ones: for a 1x2 value the real parts fill 0 and 1,
    // the imaginary 2 and 3.
    k = tovi_count(v);
    for (double d : im) tovi_reals(v)[k++] = d;
    return v;
  }
  static tovi_value *strings(int32_t r, int32_t c, std::initializer_list<std::string> s) {
    tovi_value *v = tovi_alloc("", TV_STRING, r, c);
    int64_t k = 0;
    for (const std::string &t : s) EXPECT_EQ(tovi_str_set(tovi_strs(v), k++, t.data(), (int32_t)t.size()), 0);
    return v;
  }
  static std::string str_at(const tovi_value *v, int64_t k) {
    const tovi_cstr *s = tovi_strs(v)[k];
    // A null slot reads as the empty string.
    return s ? std::string(s->text, (size_t)tovi_cstr_len(s)) : std::string();
  }
  static std::vector<tovi_value *> live_values() {
    std::vector<tovi_value *> out;
    for (tovi_value *v = tovi_next_value(nullptr); v; v = tovi_next_value(v)) out.push_back(v);
    return out;
  }
  static int store_headers() {
    int n = 0;
    for (void *p = obj_iterate(nullptr, nullptr, TOVI_VALUE_KIND, nullptr); p;
         p = obj_iterate(p, nullptr, TOVI_VALUE_KIND, nullptr))
      ++n;
    return n;
  }
};
