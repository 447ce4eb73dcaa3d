// Shared set-up of the program, control-flow and autoload tests: lines run
// from a do-file written into a scratch folder, with everything the output
// layer shows recorded, and the interpreter state put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "../core/scratch_dir.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/interp/control.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macros.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/programs.h"
#include "engine/interp/sources.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/version.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "support/recorder.h"
#include "support/store_clear.h"

// True when text holds part.
inline bool contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

class ProgramsTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  void SetUp() override {
    ASSERT_FALSE(achar_init(nullptr));
    ASSERT_FALSE(review_init(nullptr));
    mem_defaults();
    ASSERT_FALSE(mem_alloc_tables());  // line buffers and the expansion name buffer
    out_threshold = 0;
  }
  void TearDown() override {
    obj_delete_type(PROG_TYPE);
    obj_delete_type(MACRO_GLOBAL_TYPE);
    mem_free_tables();
    review_free();
    achar_free();
    local_level = MACRO_CONSOLE_LEVEL;
    src_depth = 0;
    version = 1000;
    modern_missing = 1;
    executing = 1;
    trace = 0;
    tracenumber = 0;
    tracedepth = 32000;
    trace_base = 0;
    adosize = 500;
  }
  // Executes line as a console line; returns the line's rc.
  int exec(const std::string &line) {
    std::snprintf(cmd_line, (size_t)line_bufsize, "%s", line.c_str());
    tok_set(cmd_line);
    (void)cmd_execute_line();
    return cmd_last_rc;
  }
  // Runs body as a do-file (run: silent but for errors, else do); the rc.
  int run(const std::string &body, bool silent = false) {
    ScratchDir::write(dir / "t.do", body);
    return exec(std::string(silent ? "run " : "do ") + "\"" + (dir / "t.do") + "\"");
  }
  static std::string global(const char *name) {
    const char *v = macro_find(name);
    return v ? v : "<none>";
  }
};

// The same with a data area laid out on the default settings, for lines
// that work on data.
class ProgramsDataTest : public ProgramsTest {
 protected:
  // The memory setting of the area; 0 keeps the default.
  virtual uint32_t area_bytes() const { return 0; }
  void SetUp() override {
    ProgramsTest::SetUp();
    mem_free_tables();
    test_store_clear();
    mem_defaults();
    if (area_bytes()) memory = area_bytes();
    ASSERT_EQ(mem_init(), 0);
  }
  void TearDown() override {
    mem_free_data();
    ProgramsTest::TearDown();
    test_store_clear();
    dataset = {};
    mem_defaults();
  }
};
