// The prefix commands.  Each is an ordinary entry of the dispatcher that
// reads the next word as the command word and calls the dispatcher again,
// so prefixes nest by recursion; the state each changes is put back after
// the command by a guard, whatever it returned and should it throw.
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
int32_t capture_depth = 0;

// The command word after a prefix; with colon_ok an optional ":" before it
// is skipped.
static void read_command_word(bool colon_ok) {
  const char *w = tok_next(tok_chars_std);
  if (colon_ok && strcmp(w, ":") == 0) w = tok_next(tok_chars_std);
  cmd_set_word(w);
}

namespace {
// One more capture running its command, however the command ends.
struct CaptureOpen {
  CaptureOpen() { ++capture_depth; }
  ~CaptureOpen() { --capture_depth; }
  CaptureOpen(const CaptureOpen &) = delete;
  CaptureOpen &operator=(const CaptureOpen &) = delete;
};

// The output level put back however the command ends, a throw included:
// to before when the command left it at set; a command that set the level
// itself keeps its own.
struct LevelBack {
  unsigned char before, set;
  ~LevelBack() {
    if (out_threshold == set) out_threshold = before;
  }
};
}  // namespace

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
  const LevelBack back{before, out_threshold};
  read_command_word(true);
  return cmd_dispatch();
}

int prefix_capture() {
  read_command_word(true);
  int rc;
  {
    const OutQuiet hidden(OUT_LEVEL_CAPTURE, true);
    const CaptureOpen open;
    rc = cmd_dispatch();
  }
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
  const BreakSwitch allow(flag != 0);
  return cmd_dispatch();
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
