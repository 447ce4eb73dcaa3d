// Message pump, poll and Break for the terminal console.  Long loops poll
// through poll_messages (console.h), which drains at most every `polltime`
// milliseconds; Break requests from signals only set flags that running
// code tests after each poll.
#pragma once
#include <csignal>
#include <cstdint>

#include "w/console.h"

// Break state besides break_pending (console.h).  Signal handlers write
// them, hence sig_atomic_t.
extern volatile sig_atomic_t break_allowed;   // 1 at start
extern volatile sig_atomic_t break_deferred;  // a request held while disallowed
// Set by SIGTERM: the program is to end as `exit` does.  A supervisor's (or
// `timeout`'s) request must stop a job that `capture` would carry past a
// Break, so it is not cleared with the Break flag.
extern volatile sig_atomic_t term_requested;

// 1 while the Data Editor, 2 while a programmable dialog runs its own loop:
// the poll then returns at once.
extern int modal_loop_level;
// The front end's synchronous command entry is running a command.
extern bool command_now_active;
// Above 0 while a window paints with the engine's help (a graph replayed at
// its window's size inside the toolkit's paint): the poll and pump_pending
// drain nothing then, since the events drained would paint windows again
// inside that paint.
extern int pump_hold;
// Tick (milliseconds) of the last drain.
extern uint32_t last_poll_tick;

// Millisecond tick of a monotonic clock (wraps like a 32-bit tick count;
// a few milliseconds of resolution, cheap to read).
uint32_t pump_tick();

// The time-limited drain behind poll_messages: returns at once in a modal
// loop; resets poll_counter; drains only when `polltime` ms have passed
// since the last drain.  Idle, it costs one clock read and a compare.
void pump_timed_drain();
// The immediate drain behind pump_pending: drains at once when a signal
// came in since the last drain, else runs the time-limited drain.
void pump_immediate_drain();
// Called first by every time-limited drain when set (tests: a signal's
// effect at the moment a poll begins).
extern void (*pump_drain_hook)();
// What the immediate pump looks at: a signal came since the last drain,
// the hook that replaces it (console.cpp), and whether the back end in
// force drains only the signal pipe (the terminal's).
extern volatile sig_atomic_t pump_signal_seen;
extern void (*pump_hook)();
extern bool ui_drain_is_signal_drain;
// True when pump_pending would only reset the poll counter: the terminal
// with no signal since the last drain, and no hook, front-end command,
// modal loop, held pump or termination request.
inline bool pump_only_resets() {
  return !pump_hook && !command_now_active && modal_loop_level == 0 && pump_hold <= 0 && !pump_signal_seen &&
         !term_requested && ui_drain_is_signal_drain;
}
// pump_pending in line, for loops that pump at every pass.
inline void pump_pending_inline() {
  if (pump_only_resets()) {
    poll_counter = 0;
    return;
  }
  pump_pending();
}

// Switches Break handling; returns the previous state.  Turning it on makes
// a deferred request pending; turning it off defers a pending one.
bool break_allow(bool on);
// Break handling switched to on for a scope (when active) and put back as
// it was however the scope ends, a throw included.
struct BreakSwitch {
  bool active, before;
  explicit BreakSwitch(bool on, bool switched = true)
      : active(switched), before(switched ? break_allow(on) : true) {}
  ~BreakSwitch() {
    if (active) (void)break_allow(before);
  }
  BreakSwitch(const BreakSwitch &) = delete;
  BreakSwitch &operator=(const BreakSwitch &) = delete;
};
// The front end's Break command: sets break_pending, or while Break is
// disallowed shows "Break disallowed at this time" and records nothing.
void break_request();
// The routine that ends the program on a termination request (the engine's
// start-up installs it; it does not return).
void break_set_term_handler(void (*fn)());
// The routine that ends the program at once when a termination request
// found no poll in time (the engine's start-up installs it).  It runs in a
// signal handler on the main thread, which it interrupted anywhere, and so
// makes only async-signal-safe calls.  With can_wait true it may return
// without ending, when the interrupted code was using what it needs; it is
// then called again shortly.  With can_wait false it must end the program.
void break_set_term_fallback(void (*fn)(bool can_wait));
// The orderly ending has begun (the termination handler runs): the
// watchdog that SIGTERM armed stands down.
void break_term_begun();
// True once it has begun: a wait on another process is then only tried.
bool break_term_ending();
// Runs that routine when a termination was requested, whether or not Break
// is allowed (a termination request is no Break), unless the worker pool
// holds it while workers run (pool_holds_termination: the pool takes it
// once they have stopped).
// The poll, the key wait and every blocking wait of the windows (boxes,
// dialogs, the Data Editor) call it; costs one test otherwise.
void break_term_check();
// Installs break_signal_handler for SIGINT and SIGTERM, without SA_RESTART
// so that a Break interrupts a blocking system call, and ignores SIGPIPE (a
// closed pipe is then a short write).  Makes the termination watchdog: a
// timer whose signal (SIGALRM) goes to the calling thread, which must be
// the main thread.  Safe to call more than once.
void break_install_handlers();
// Records a Break request (pending, or deferred while disallowed), for
// SIGTERM also the termination request, and wakes a key wait through the
// signal pipe.  SIGTERM also arms the watchdog: when the engine has not
// reached a poll (and so the termination handler) TERM_GRACE_MS later,
// the fallback ends the program.
void break_signal_handler(int sig);
// Under the sanitizers the instrumented code runs many times slower, and a
// stretch that never polls (the pages an append makes at once) can outlast
// the usual grace.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int TERM_GRACE_MS = 5000;
#else
constexpr int TERM_GRACE_MS = 500;
#endif
// Read end of the pipe the handler writes to wake a wait; -1 before the
// handlers are installed.
int pump_signal_fd();
// Empties the signal pipe (without blocking).
void pump_signal_drain();
