// Settings and the log as texts for the extended macro functions.  A
// setting's value is its c() value, which every setting has.
#include "engine/session/setvalue.h"

#include <string>

#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/cvalue.h"

int set_value_text(char *out) {
  out[0] = 0;
  const std::string name = tok_next(tok_chars_std);
  if (name.empty()) return err_report(198);
  cvalue_text(name.c_str(), out, (size_t)line_bufsize);
  return 0;
}

int log_state_text(char *out) {
  out[0] = 0;
  return cmd_not_yet("log");
}
