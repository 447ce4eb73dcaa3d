// A fixture for tests that expand or run command lines: an empty object
// store, the console's macro level, the current version, the line buffers
// and the expansion name buffer, and one line buffer of the test's own.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/macros.h"
#include "engine/session/settings.h"

struct LineTablesTest : ::testing::Test {
  std::vector<char> line;

  void SetUp() override {
    obj_delete_all();
    local_level = MACRO_CONSOLE_LEVEL;
    version = 1000;
    executing = 1;
    mem_defaults();
    ASSERT_FALSE(mem_alloc_tables());  // line buffers and the expansion name buffer
    line.assign((size_t)line_bufsize, '\0');
  }
  void TearDown() override {
    mem_free_tables();
    obj_delete_all();
    local_level = MACRO_CONSOLE_LEVEL;
    version = 1000;
    executing = 1;
  }
};
