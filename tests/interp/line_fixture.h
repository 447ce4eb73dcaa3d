// A fixture for tests that expand or run command lines: an empty object
// store, the console's macro level, the current version, the line buffers
// and the expansion name buffer, and one line buffer of the test's own in
// which run() expands and dispatches a command line.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/macexpand.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/settings.h"
#include "support/store_clear.h"

// The stored text of a macro, or "<absent>".
inline std::string macro_text(const char *name) {
  const char *p = macro_find(name);
  return p ? p : "<absent>";
}

struct LineTablesTest : ::testing::Test {
  std::vector<char> line;

  void SetUp() override {
    test_store_clear();
    local_level = MACRO_CONSOLE_LEVEL;
    version = 1000;
    executing = 1;
    mem_defaults();
    ASSERT_FALSE(mem_alloc_tables());  // line buffers and the expansion name buffer
    line.assign((size_t)line_bufsize, '\0');
  }
  void TearDown() override {
    mem_free_tables();
    test_store_clear();
    local_level = MACRO_CONSOLE_LEVEL;
    version = 1000;
    executing = 1;
  }
  // Expands and dispatches one command line; its rc.
  int run(const std::string &text) {
    memcpy(line.data(), text.c_str(), text.size() + 1);
    if (int rc = macro_expand_line(line.data())) return rc;
    cmd_set_word(tok_next(tok_chars_std));
    cmd_reset_state();
    return cmd_dispatch();
  }
};
