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

#include "engine/session/settings.h"
#include "w/console.h"
#include "w/msgbox.h"
#include "w/uibackend.h"

volatile sig_atomic_t break_allowed = 1;
volatile sig_atomic_t break_deferred = 0;
volatile sig_atomic_t term_requested = 0;
static void (*term_handler)() = nullptr;
int modal_loop_level = 0;
bool command_now_active = false;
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

void break_term_check() {
  // A termination request is no Break: `nobreak` does not hold it.
  if (term_requested && term_handler) term_handler();
}

void pump_timed_drain() {
  // Also in the Data Editor's and the dialogs' own loops.
  break_term_check();
  if (modal_loop_level != 0) return;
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
  if (command_now_active || modal_loop_level != 0) return;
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
  if (sig == SIGTERM) term_requested = 1;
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
}

int pump_signal_fd() { return sig_pipe[0]; }
