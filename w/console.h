// The console layer's services to the engine: the Break flag, the poll
// counter and the message pump, the bell, the status-bar
// text and raw keys from the terminal.  The status bar's text is kept here
// and shown by the back end in force (nowhere on a terminal).
#pragma once
#include <csignal>
#include <cstddef>
#include <cstdint>

#include "engine/session/settings.h"

// Pending Break code: nonzero after a Break request (return code 1).
extern volatile sig_atomic_t break_pending;
// Iterations counted towards the next poll; the poll resets it.
extern int poll_counter;

// Regular poll: pumps pending window messages when `polltime` has passed;
// resets the counter.
void poll_messages();
// One counted step towards the regular poll, which runs every `pollrate`
// steps; the pending Break code.
inline int poll_step() {
  if (++poll_counter >= pollrate) poll_messages();
  return break_pending ? 1 : 0;
}
// One counted step of a reader whose text a Break may have cut short
// (broken): once a Break has broken off a read, the bytes that came before
// it are read on to their end, since the observations they hold whole were
// read before the Break, so the Break is not taken here then.
inline int poll_step_read(bool broken) { return poll_step() && !broken ? 1 : 0; }
// n counted steps at once, for loops that take their observations by
// blocks: the poll runs as often as n calls of poll_step would run it.
inline void poll_steps(int n) {
  while (n > 0) {
    const int due = pollrate - poll_counter;  // steps up to the next poll
    if (due > n) {
      poll_counter += n;
      return;
    }
    const int take = due > 1 ? due : 1;
    poll_counter += take;
    n -= take;
    poll_messages();
  }
}
// Steps of numerical inner loops, counted apart from the regular poll's:
// the poll runs whenever they reach `pollrate_inner` (ten times
// `pollrate`); the pending Break code.
extern int64_t poll_inner_counter;
inline int poll_inner_steps(int64_t n) {
  poll_inner_counter += n;
  if (poll_inner_counter >= pollrate_inner) {
    poll_inner_counter = 0;
    poll_messages();
  }
  return break_pending ? 1 : 0;
}
// Immediate pump, run by output dropped under `quietly`; falls back to the
// regular poll, which resets the counter.
void pump_pending();
// Replaces what pump_pending does (a window front end, or a test's counting
// stand-in); null restores the regular poll.
void pump_set_hook(void (*hook)());

// Sounds the bell ten times: through the back end while there is a main
// window, else BEL to a terminal (nothing without one).
void gui_beep10();

// The status bar: its simple part's text (at most 511 bytes kept).
void gui_status_set(const char *text);
const char *gui_status_text();

// True when standard input is a terminal.
bool console_input_is_terminal();
// One raw key through the key queue (no echo, no line editing; Ctrl-C
// arrives as 3).
int console_read_key();
