// Shared set-up of the class-store tests: a fresh store, destructor runs
// recorded through the member-program seam, and the check after each test
// that nothing but the sentinel is left.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/class/clscall.h"
#include "engine/class/clsobject.h"
#include "engine/class/clsstore.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "support/recorder.h"
#include "w/console.h"
#include "support/store_clear.h"

// The destructors run, in order, and what a destructor does besides.
inline std::vector<cls_key> destructor_runs;
inline void (*destructor_action)(cls_key obj) = nullptr;

inline int record_member(const char *name, cls_key obj) {
  if (std::string(name) != "destructor") return -1;
  destructor_runs.push_back(obj);
  if (destructor_action) destructor_action(obj);
  return 0;
}

struct ClassStore : ::testing::Test {
  OutputRecorder rec;
  bool expect_empty = true;  // tests that leave objects on purpose clear it

  void SetUp() override {
    test_store_clear();
    obj_reset();
    ASSERT_EQ(cls_reset(), 0);
    destructor_runs.clear();
    destructor_action = nullptr;
    cls_member_hook = record_member;
  }
  void TearDown() override {
    if (expect_empty) {
      EXPECT_EQ(cls_live_items(), 1u) << "items left besides the sentinel";
    }
    cls_member_hook = nullptr;
    mem_fail_hook = nullptr;
    break_pending = 0;
    cls_clear_context();
    cls_free_all();
    test_store_clear();
  }

  static cls_key str(const char *text) {
    cls_key k;
    EXPECT_EQ(cls_new_string(&k, nullptr, text), 0);
    return k;
  }
  static cls_key num(double x) {
    cls_key k;
    EXPECT_EQ(cls_new_double(&k, nullptr, x), 0);
    return k;
  }
  static cls_key array() {
    cls_key k;
    EXPECT_EQ(cls_array_new(&k, nullptr, CLS_FANOUT), 0);
    return k;
  }
  static cls_array info(cls_key a) {
    cls_array r{};
    EXPECT_TRUE(cls_array_info(a, &r));
    return r;
  }
};
