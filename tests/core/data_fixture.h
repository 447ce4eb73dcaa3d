// A fresh data area on the default settings for one test, with helpers that
// add variable slots directly and fill observations.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/tmpfiles.h"
#include "support/store_clear.h"

struct DataArea : testing::Test {
  // The memory setting of the area; 0 keeps the default.
  virtual uint32_t area_bytes() const { return 0; }
  void SetUp() override {
    test_store_clear();
    mem_fail_hook = nullptr;
    mem_defaults();
    if (area_bytes()) memory = area_bytes();
    ASSERT_EQ(mem_init(), 0);
    data_change_count = 0;
    data_last_varcount = 0;
  }
  void TearDown() override {
    mem_fail_hook = nullptr;
    test_store_clear();
    mem_free_data();
    mem_free_tables();
    dataset = {};
    mem_defaults();
    maxlrecl = 12 * maxvar;
  }
  // Appends a slot of the type named name; the addition's return code.
  static int add(int type, const char *name = nullptr) {
    int rc = data_addcolumn(type);
    if (rc == 0) {
      int k = var_table.count;
      if (name)
        snprintf(var_table.names[k - 1], VAR_NAME_SIZE, "%s", name);
      else
        snprintf(var_table.names[k - 1], VAR_NAME_SIZE, "v%d", k);
    }
    return rc;
  }
  // The long variable v, observation by observation (the order a sort
  // left, read through an id variable).
  static std::vector<int> longs_of(int v) {
    std::vector<int> r;
    for (int i = 1; i <= dataset.N; ++i) r.push_back(data_getlong(v, i));
    return r;
  }
  // The variables of the sort list.
  static std::vector<int> sort_list_vars() {
    std::vector<int> r;
    for (int i = 0; var_table.sort_list[i]; ++i) r.push_back(var_table.sort_list[i]);
    return r;
  }
  // True when the map is a permutation of 0 .. tmaxobs-1.
  static bool map_is_permutation() {
    std::vector<char> seen((size_t)dataset.tmaxobs, 0);
    for (int i = 0; i < dataset.tmaxobs; ++i) {
      int r = dataset.map[i];
      if (r < 0 || r >= dataset.tmaxobs || seen[(size_t)r]) return false;
      seen[(size_t)r] = 1;
    }
    return true;
  }
};
