// The output layer's gate and its printing shapes.  Until the Qtag stream
// exists the shown text goes straight to standard output.
#include "engine/output/output.h"

#include <cstdio>
#include <cstring>

#include "w/console.h"

unsigned char out_class = OUT_TEXT;
unsigned char out_threshold = 0;
char out_msg_buffer[OUT_MSGBUF_SIZE];

static out_tap_fn tap_fn = nullptr;
static void *tap_user = nullptr;

void out_set_tap(out_tap_fn fn, void *user) {
  tap_fn = fn;
  tap_user = user;
}

bool out_shown() { return out_class >= out_threshold; }

static void stream_write(const char *text, int mode) {
  if (!text || !*text) return;
  if (tap_fn) tap_fn(tap_user, text, mode, out_class);
  fputs(text, stdout);
}

int out_write(const char *text, int mode) {
  if (!out_shown()) {
    if (++poll_counter >= 5) pump_pending();
    return break_pending;
  }
  if (mode == 0) out_apply_class();
  stream_write(text, mode);
  return break_pending;
}

int out_text(const char *text) { return out_write(text, 0); }
int out_qtag(const char *text) { return out_write(text, 1); }
int out_text_asis(const char *text) { return out_write(text, 2); }

int out_char(char ch) {
  char s[2] = {ch, 0};
  return (ch == '\n' || ch == ' ') ? out_qtag(s) : out_text(s);
}
int out_newline() { return out_char('\n'); }
int out_space() { return out_text(" "); }

int out_repeat_char(char ch, int n) {
  if (n <= 0) return break_pending;
  if (n < 510) {
    char buf[512];
    memset(buf, ch, (size_t)n);
    buf[n] = 0;
    return ch == ' ' ? out_qtag(buf) : out_text(buf);
  }
  char s[2] = {ch, 0};
  int rc = 0;
  for (int i = 0; i < n; ++i) rc = out_text(s);
  return rc;
}
int out_spaces(int n) { return out_repeat_char(' ', n); }
int out_text_pad(const char *text, int n) {
  out_text(text);
  return out_spaces(n);
}
int out_msgbuf() { return out_text(out_msg_buffer); }

int out_error(const char *text) {
  out_class = OUT_ERROR;
  out_reset_qtag();
  return out_text(text);
}

void out_apply_class() {}
void out_reset_qtag() {}
void out_flush() {
  if (out_shown()) fflush(stdout);
}
