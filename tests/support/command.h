// Runs one command line as the pipeline does after expansion: the command
// word is taken, the parse modes reset, the command dispatched and the
// variables it did not keep dropped again.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/tokenizer.h"

// line holds a full command line (resized to a line buffer on first use);
// the command's rc.
inline int run_command_line(std::vector<char> &line, const std::string &cmd) {
  if (line.size() < (size_t)line_bufsize) line.assign((size_t)line_bufsize, '\0');
  memcpy(line.data(), cmd.c_str(), cmd.size() + 1);
  tok_set(line.data());
  cmd_set_word(tok_next(tok_chars_std));
  cmd_reset_state();
  const int rc = cmd_dispatch();
  cmd_drop_unkept_vars();
  return rc;
}
