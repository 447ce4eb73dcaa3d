// Console layer for the terminal back end: the Break flag, the poll, the
// bell, the status-bar text and raw terminal keys.
#include "w/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "w/keyqueue.h"
#include "w/pump.h"
#include "w/uibackend.h"

volatile sig_atomic_t break_pending = 0;
int poll_counter = 0;
int64_t poll_inner_counter = 0;

void (*pump_hook)() = nullptr;
static char status_text[512];

void poll_messages() { pump_timed_drain(); }

void pump_pending() {
  if (pump_hook) {
    pump_hook();
    return;
  }
  pump_immediate_drain();
}

void pump_set_hook(void (*hook)()) { pump_hook = hook; }

void gui_beep10() {
  // With windows the back end sounds the bell; a terminal gets BEL.
  if (ui_frame()) {
    for (int i = 0; i < 10; ++i) ui().beep();
    return;
  }
  int fd = isatty(STDOUT_FILENO) ? STDOUT_FILENO : isatty(STDERR_FILENO) ? STDERR_FILENO : -1;
  if (fd < 0) return;
  static constexpr char BELLS[] = "\a\a\a\a\a\a\a\a\a\a";
  fflush(stdout);
  ssize_t rc = write(fd, BELLS, sizeof BELLS - 1);
  (void)rc;
}

void gui_status_set(const char *text) {
  snprintf(status_text, sizeof status_text, "%s", text ? text : "");
  ui().status_set(status_text);
}

const char *gui_status_text() { return status_text; }

bool console_input_is_terminal() { return isatty(STDIN_FILENO) != 0; }

int console_read_key() { return keyq_get_rawkey(); }
