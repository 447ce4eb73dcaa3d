// A fresh data area with what running command lines needs: line buffers,
// the floating-point limits and version 10, and run() for one line.
#pragma once
#include <string>
#include <vector>

#include "data_fixture.h"
#include "engine/session/settings.h"
#include "engine/session/startup.h"
#include "tests/support/command.h"

struct CommandData : DataArea {
  std::vector<char> line;
  int32_t saved_version = 1000;
  void SetUp() override {
    DataArea::SetUp();
    ASSERT_FALSE(achar_init(nullptr));
    ASSERT_FALSE(eng_fplimits_init());
    saved_version = version;
    version = 1000;
  }
  void TearDown() override {
    version = saved_version;
    achar_free();
    DataArea::TearDown();
  }
  int run(const std::string &cmd) { return run_command_line(line, cmd); }
};
