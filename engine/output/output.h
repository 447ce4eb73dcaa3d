// The output layer: every text the engine prints passes its gate, which
// drops writes whose output class is below the threshold that `quietly` and
// `capture` raise, styles the rest by class and hands them to the current
// stream.
#pragma once
#include <cstdint>

enum : unsigned char {
  OUT_RESULT = 0,
  OUT_TEXT = 1,
  OUT_INFORM = 2,
  OUT_ERROR = 3,
  OUT_INPUT = 4,
};

// Class of what is printed next, and the threshold below which writes drop.
extern unsigned char out_class;
extern unsigned char out_threshold;

// Shared buffer into which callers format a message before `out_msgbuf`.
constexpr int OUT_MSGBUF_SIZE = 512;
extern char out_msg_buffer[OUT_MSGBUF_SIZE];

// Modes of `out_write`: 0 plain text in the class style, 1 Qtag markup,
// 2 plain text in the stream's current style.
int out_write(const char *text, int mode);
int out_text(const char *text);
int out_qtag(const char *text);
int out_text_asis(const char *text);
int out_newline();
int out_char(char ch);
int out_space();
int out_spaces(int n);
int out_repeat_char(char ch, int n);
int out_text_pad(const char *text, int n);
int out_msgbuf();
int out_error(const char *text);
void out_apply_class();
void out_reset_qtag();
void out_flush();

// True when a write of the current class would be shown.
bool out_shown();

// A tap sees every shown write as the gate passes it on: the text, the
// write mode and the output class in force.  Tests record output with it.
using out_tap_fn = void (*)(void *user, const char *text, int mode, unsigned char cls);
void out_set_tap(out_tap_fn fn, void *user);
