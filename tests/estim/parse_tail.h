// Parses a command tail as an estimator does, for tests that call the
// sample and accumulation services below a command: a variable list, if,
// in, every weight type and options.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tokenizer.h"

// buf keeps the line, which the parse results point into.
inline int parse_tail(std::vector<char> &buf, const std::string &tail) {
  buf.assign((size_t)line_bufsize, '\0');
  memcpy(buf.data(), tail.c_str(), tail.size() + 1);
  tok_set(buf.data());
  cmd_reset_state();
  cmd_state.weight_mode = 0;
  cmd_state.weight_types = WGT_AW | WGT_FW | WGT_PW | WGT_IW;
  cmd_state.options_mode = 0;
  return cmd_parse();
}
