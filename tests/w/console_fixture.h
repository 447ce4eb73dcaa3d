// Shared set-up of the console tests: a pipe as the console's input, an
// empty key queue, Break allowed and the signal handlers installed.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

#include "w/console.h"
#include "w/keyqueue.h"
#include "w/linereader.h"
#include "w/pump.h"
#include "w/terminal.h"

class ConsoleTest : public ::testing::Test {
 protected:
  int in_[2] = {-1, -1};

  void SetUp() override {
    ASSERT_EQ(pipe(in_), 0);
    term_open(in_[0]);
    ASSERT_FALSE(keyq_alloc(nullptr));
    keyq.waiting = keyq.raw_wait = keyq.string_pending = keyq.restore_requested = false;
    break_install_handlers();
    break_allowed = 1;
    break_deferred = 0;
    break_pending = 0;
    pump_signal_drain();
    idle_callback = nullptr;
    silent_line = false;
    console_hooks = ConsoleHooks();
    console_set_line_buffer(nullptr, 0);
    console_line()[0] = 0;
  }

  void TearDown() override {
    idle_callback = nullptr;
    break_pending = 0;
    break_deferred = 0;
    break_allowed = 1;
    for (int &fd : in_)
      if (fd >= 0) close(fd), fd = -1;
  }

  // Bytes arriving on the console's input.
  void input(const char *s) { ASSERT_EQ(write(in_[1], s, strlen(s)), (ssize_t)strlen(s)); }
  void end_input() {
    close(in_[1]);
    in_[1] = -1;
  }
};
