// Nested commands and the modal wait of the built-in dialogs.
#include "dialog/builtin/builtinrun.h"

#include <cstring>

#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/qstream.h"
#include "engine/session/mainloop.h"
#include "engine/session/settings.h"
#include "w/linereader.h"
#include "w/uibackend.h"

int builtin_run_command(const char *text, bool echo) {
  if ((int64_t)strlen(text) >= (int64_t)line_capacity) return err_report(1004);
  LineBuffer buf;
  if (!buf.p) return 9710;
  memcpy(buf.p, text, strlen(text) + 1);
  if (echo) {
    const unsigned char saved = out_class;
    out_class = OUT_TEXT;
    (void)out_text(buf.p);
    (void)out_newline();
    out_class = saved;
  }
  time_rec start;
  if (rmsg) time_now(&start, false);
  else start.ticks = -1;
  tok_set(buf.p);
  cmd_set_word(tok_next(tok_chars_std));
  if (out_results) out_results->lines_since_more = 0;
  const int rc = cmd_dispatch();
  cmd_drop_unkept_vars();
  if (echo) {
    // An echoed command reports as a typed one: its return code's line
    // and, run while the Command window waits for a line, a fresh prompt.
    // The last typed command keeps its return code.
    const int typed_rc = cmd_last_rc;
    cmd_last_rc = rc;
    cmd_report_rc(&start);
    cmd_last_rc = typed_rc;
    if (console_at_prompt) console_prompt(true);
  }
  out_flush();
  return rc;
}

bool builtin_no_windows() { return eng_batch_mode || !ui().dialog; }

bool builtin_wait() {
  if (ui().input_ended && ui().input_ended()) return false;
  ui().pump(true);
  return true;
}
