// Poll, immediate pump and Break.  A drain hands the waiting events to the
// back end in force (on the terminal it only clears the signal pipe).  Signals
// record a Break request and write one byte to a pipe so that a key wait
// blocked in poll(2) wakes at once.
#include "w/pump.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "engine/core/workpool.h"
#include "engine/session/settings.h"
#include "w/console.h"
#include "w/msgbox.h"
#include "w/uibackend.h"

volatile sig_atomic_t break_allowed = 1;
volatile sig_atomic_t break_deferred = 0;
volatile sig_atomic_t term_requested = 0;
static void (*term_handler)() = nullptr;
static void (*term_fallback)(bool) = nullptr;
int modal_loop_level = 0;
bool command_now_active = false;
int pump_hold = 0;
void (*pump_drain_hook)() = nullptr;
uint32_t last_poll_tick = 0;

static int sig_pipe[2] = {-1, -1};
// Set by the handler: input for the immediate drain arrived.
volatile sig_atomic_t pump_signal_seen = 0;

uint32_t pump_tick() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return (uint32_t)((uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u);
}

void pump_signal_drain() {
  if (sig_pipe[0] < 0) return;
  char buf[64];
  while (read(sig_pipe[0], buf, sizeof buf) > 0) {
  }
}

static void drain() {
  pump_signal_seen = 0;
  ui().drain();
}

void break_set_term_handler(void (*fn)()) { term_handler = fn; }
void break_set_term_fallback(void (*fn)(bool)) { term_fallback = fn; }

// ---- the termination watchdog ------------------------------------------
// SIGTERM asks the engine to end as `exit` does, which it does at its next
// poll.  A computation that polls nothing would carry past it for ever, so
// the handler also starts a timer; if the orderly ending has not begun when
// it runs out, its signal, directed at the main thread, interrupts the
// engine wherever it is and the fallback ends the program from there.  A
// timer rather than a thread of our own: arming it is one async-signal-safe
// call, and its signal stops the main thread, so that what the fallback
// reads cannot change under it.

static timer_t watchdog_timer;
static bool watchdog_made = false;
static volatile sig_atomic_t watchdog_armed = 0;
static volatile sig_atomic_t term_begun = 0;
static volatile sig_atomic_t watchdog_tries = 0;
// What the fallback may wait for (a log write it interrupted) is given
// this many more looks, TERM_RETRY_MS apart.
constexpr int TERM_RETRIES = 10;
constexpr int TERM_RETRY_MS = 50;
// Marks the timer's own signals among any SIGALRM the process gets.
constexpr int WATCHDOG_COOKIE = 0x6e76;

static void watchdog_set(int ms) {
  itimerspec when{};
  when.it_value.tv_sec = ms / 1000;
  when.it_value.tv_nsec = (long)(ms % 1000) * 1000000L;
  (void)timer_settime(watchdog_timer, 0, &when, nullptr);
}

static void watchdog_fired(int, siginfo_t *info, void *) {
  if (info->si_code != SI_TIMER || info->si_value.sival_int != WATCHDOG_COOKIE) return;
  if (term_begun) return;
  if (!term_fallback) {
    // Nothing to end the program with: a later request may arm it again.
    watchdog_armed = 0;
    return;
  }
  const int saved = errno;
  term_fallback(watchdog_tries < TERM_RETRIES);
  // It returned: it waits for the interrupted code to finish with what it
  // needs, which the main thread does once this handler returns.
  watchdog_tries = watchdog_tries + 1;
  if (!term_begun) watchdog_set(TERM_RETRY_MS);
  errno = saved;
}

static void watchdog_make() {
  if (watchdog_made) return;
  struct sigaction sa {};
  sa.sa_sigaction = watchdog_fired;
  sigemptyset(&sa.sa_mask);
  sigaddset(&sa.sa_mask, SIGINT);
  sigaddset(&sa.sa_mask, SIGTERM);
  sa.sa_flags = SA_SIGINFO;
  if (sigaction(SIGALRM, &sa, nullptr) != 0) return;
  sigevent ev{};
  ev.sigev_notify = SIGEV_THREAD_ID;
  ev.sigev_signo = SIGALRM;
  ev.sigev_value.sival_int = WATCHDOG_COOKIE;
  ev._sigev_un._tid = gettid();
  watchdog_made = timer_create(CLOCK_MONOTONIC, &ev, &watchdog_timer) == 0;
}

static void watchdog_arm() {
  if (!watchdog_made || watchdog_armed || term_begun) return;
  watchdog_armed = 1;
  watchdog_set(TERM_GRACE_MS);
}

void break_term_begun() {
  term_begun = 1;
  if (watchdog_made) watchdog_set(0);
}

bool break_term_ending() { return term_begun != 0; }

void break_term_check() {
  // A termination request is no Break: `nobreak` does not hold it.
  if (term_requested && term_handler && !pool_holds_termination()) term_handler();
}

void pump_timed_drain() {
  if (pump_drain_hook) pump_drain_hook();
  // Also in the Data Editor's and the dialogs' own loops.
  break_term_check();
  if (modal_loop_level != 0 || pump_hold > 0) return;
  poll_counter = 0;
  // A back end whose drain only clears what the Break signals left (the
  // terminal's) has nothing to drain until a signal came: the clock need
  // not be read.
  if (ui().drain == pump_signal_drain && !pump_signal_seen) return;
  uint32_t now = pump_tick();
  if (now - last_poll_tick < (uint32_t)polltime) return;
  last_poll_tick = now;
  drain();
}

void pump_immediate_drain() {
  if (command_now_active || modal_loop_level != 0 || pump_hold > 0) return;
  if (!pump_signal_seen) {
    pump_timed_drain();
    return;
  }
  drain();
}

// The signals that request a Break; blocked while break_allow moves a
// request between pending and deferred, so none is lost in between.
static sigset_t break_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

bool break_allow(bool on) {
  const bool previous = break_allowed != 0;
  if (on == previous) return previous;
  sigset_t set = break_signals(), old;
  pthread_sigmask(SIG_BLOCK, &set, &old);
  if (on) {
    break_allowed = 1;
    break_pending = break_deferred;
    break_deferred = 0;
  } else {
    break_allowed = 0;
    break_deferred = break_pending;
    break_pending = 0;
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return previous;
}

void break_request() {
  if (!break_allowed) {
    stopbox_show(0, "Break disallowed at this time");
    return;
  }
  break_pending = 1;
  break_deferred = 0;
}

void break_signal_handler(int sig) {
  // A termination request also stops what runs, as a Break does, so that
  // the program reaches a poll soon; what cannot be cut short defers both.
  if (sig == SIGTERM) {
    term_requested = 1;
    watchdog_arm();
  }
  if (break_allowed) {
    break_pending = 1;
    break_deferred = 0;
  } else {
    break_deferred = 1;
  }
  pump_signal_seen = 1;
  if (sig_pipe[1] >= 0) {
    const int saved = errno;
    const char b = 1;
    // A full pipe already holds a wake-up; the byte may be dropped.
    if (write(sig_pipe[1], &b, 1) < 0) {
    }
    errno = saved;
  }
}

void break_install_handlers() {
  if (sig_pipe[0] < 0 && pipe2(sig_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
    sig_pipe[0] = sig_pipe[1] = -1;
  struct sigaction sa {};
  sa.sa_handler = break_signal_handler;
  sigemptyset(&sa.sa_mask);
  // No SA_RESTART: a Break must interrupt a blocking open or read (a fifo
  // without a writer), which the file layer then ends with the Break code.
  sa.sa_flags = 0;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  sigaction(SIGPIPE, &ign, nullptr);
  watchdog_make();
}

int pump_signal_fd() { return sig_pipe[0]; }
