// Extended macro functions.  Only display is written yet: every other
// keyword answers as a command not written yet does, so callers take the
// failure path (nothing stored, an empty reference).
#include "engine/interp/macextfn.h"

#include "engine/interp/dispatch.h"
#include "engine/interp/display.h"
#include "engine/interp/tokenizer.h"

int macro_extfn(char *out) {
  out[0] = '\0';
  const char *word = tok_next(tok_chars_std);
  if (match_abbrev(word, "display", 2)) return display_cmd(out);
  return cmd_not_yet(word[0] ? word : "extended macro function");
}
