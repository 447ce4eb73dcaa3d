// The `more` and `beep` commands: neither takes an argument, and neither
// may run under the by prefix.
#include "engine/output/morebeep.h"

#include "engine/core/errors.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "w/console.h"

// 190 under by, 198 when anything follows the command word, else 0.
static int no_arguments() {
  if (by_state.pass != 0) return err_report(190);
  if (*tok_next(tok_chars_std)) return err_report(198);
  return 0;
}

int more_cmd() {
  if (int rc = no_arguments()) return rc;
  output_more();
  return break_pending;
}

int beep_cmd() {
  if (int rc = no_arguments()) return rc;
  gui_beep10();
  return 0;
}
