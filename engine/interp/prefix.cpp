// The prefix commands.  Each is an ordinary entry of the dispatcher that
// reads the next word as the command word and calls the dispatcher again,
// so prefixes nest by recursion; the state each changes is put back after
// the command, whatever it returned.
#include "engine/interp/prefix.h"

#include <cstring>

#include "engine/interp/dispatch.h"
#include "engine/interp/frontend.h"
#include "engine/interp/sources.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"
#include "w/pump.h"

int32_t capture_rc = 0;

// The command word after a prefix; with colon_ok an optional ":" before it
// is skipped.
static void read_command_word(bool colon_ok) {
  const char *w = tok_next(tok_chars_std);
  if (colon_ok && strcmp(w, ":") == 0) w = tok_next(tok_chars_std);
  cmd_set_word(w);
}

int prefix_quietly(int flag) {
  const unsigned char before = out_threshold;
  if (executing) {
    if (flag) {
      // Inside capture nothing becomes visible again.
      if (out_threshold != OUT_LEVEL_CAPTURE) out_threshold = OUT_LEVEL_QUIET;
    } else {
      out_threshold = version < 220 ? 0 : noisily_level;
    }
  }
  const unsigned char set = out_threshold;
  read_command_word(true);
  const int rc = cmd_dispatch();
  if (out_threshold == set) out_threshold = before;
  return rc;
}

int prefix_capture() {
  read_command_word(true);
  const unsigned char before = out_threshold;
  out_threshold = OUT_LEVEL_CAPTURE;
  const int rc = cmd_dispatch();
  out_threshold = before;
  if (executing) {
    capture_rc = rc;
    // A termination request is no Break to carry past.
    break_term_check();
    break_pending = 0;
    break_deferred = 0;
  }
  return 0;
}

int prefix_break(int flag) {
  read_command_word(false);
  const bool before = break_allow(flag != 0);
  const int rc = cmd_dispatch();
  break_allow(before);
  return rc;
}

int push_cmd() {
  const char *text = tok_skip_spaces();
  if (text[0]) review_add(text, 0);
  return 0;
}

int quietly_cmd() { return prefix_quietly(1); }
int noisily_cmd() { return prefix_quietly(0); }
int capture_cmd() { return prefix_capture(); }
int break_cmd() { return prefix_break(1); }
int nobreak_cmd() { return prefix_break(0); }
