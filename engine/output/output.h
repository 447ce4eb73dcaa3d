// The output layer: every text the engine prints passes its gate, which
// drops writes whose output class is below the threshold that `quietly` and
// `capture` raise, styles the rest by class and hands them to the current
// stream.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>

struct qstream;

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

// The threshold set for a quiet stretch (raised to level at least, or set
// to it when exact) and put back however the stretch ends, an exception
// that leaves it included.
struct OutQuiet {
  unsigned char saved = out_threshold;
  explicit OutQuiet(unsigned char level, bool exact = false) {
    if (exact || out_threshold < level) out_threshold = level;
  }
  ~OutQuiet() { out_threshold = saved; }
  OutQuiet(const OutQuiet &) = delete;
  OutQuiet &operator=(const OutQuiet &) = delete;
};

// Shared buffer into which callers format a message before `out_msgbuf`.
constexpr int OUT_MSGBUF_SIZE = 512;
extern char out_msg_buffer[OUT_MSGBUF_SIZE];

// The stream the layer writes to (the results stream unless output is
// redirected), and the Results window's stream.
extern qstream *out_current;
extern qstream *out_results;
// Makes the results stream on the Results pane's sink; true when memory is
// short.  Start-up calls it; the first write makes it when start-up has not.
[[nodiscard]] bool out_results_open();
// The current stream, made as the results stream when there is none yet;
// null only when memory is short.
qstream *out_stream();

// Modes of `out_write`: 0 plain text in the class style, 1 Qtag markup,
// 2 plain text in the stream's current style.  Every printing operation
// returns the pending break code.
int out_write(const char *text, int mode);
// Writes to the current stream without the threshold test.
void out_stream_write(const char *text, int mode);
// Set while a prompt is still open on its line (a command read after it
// was not echoed): the next text written starts a line of its own.
extern bool out_newline_owed;
int out_text(const char *text);
int out_qtag(const char *text);
int out_text_asis(const char *text);
int out_newline();
// Ends the line the output stream is building when something is on it, so
// that what follows starts a line of its own.
void out_line_end();
// The pieces as text and a line end in the text class, the caller's class
// kept: the form of the parenthesised notes commands leave.
void out_note(std::initializer_list<const char *> pieces);
// The same in the class cls.
void out_line_in(unsigned char cls, std::initializer_list<const char *> pieces);
// A rule of 79 columns, "{hline 79}", in the current class.
int out_hline79();
int out_char(char ch);
int out_space();
int out_spaces(int n);
int out_repeat_char(char ch, int n);
int out_repeat_text(const char *text, int n);
int out_text_pad(const char *text, int n);
int out_msgbuf();
// x formatted by the display format as numfmt_number does, printed in the
// current class.
int out_number(const char *format, double x);
// Prints entry n of the legacy message table literally.
int out_message(int n);
int out_error(const char *text);
int out_dashline(int style);
int out_hilite(int level, const char *word);
int out_vbar();
// Printed with the --more-- count cleared before and after; 0 when not shown.
int out_text_nomore(const char *text);
// Echoes a line of input in the input class; 0 when not shown.
int out_echo_input(const char *text);
void out_apply_class();
void out_reset_qtag();
void out_flush();

// True when a write of the current class would be shown.
bool out_shown();

// The --more-- prompt now; returns the key.
int output_more();
// Sets the paging value (1 off, any other value on) when it changes.
void more_set(int32_t value);

// Status-bar text.  A null text posts the current folder; the texts are also
// echoed into the results while `debug` or `netdebug` is on.
void out_status_text(const char *text);
void out_status_part(const char *text);
void out_status_append(const char *text);
void out_status_end();

// The n-th piece (from 1) of text wrapped at width into out (outsize bytes);
// an empty text when there is no such piece.  Returns out.
char *text_piece(char *out, size_t outsize, int n, int width, const char *text, bool cut);
// The display width of a text once its Qtag directives are laid out, in
// hundredths of a column: every character of the terminal's fixed-pitch
// character set is one column wide.
int64_t text_width(const char *text);

// A tap sees every shown write as the gate passes it on: the text, the
// write mode and the output class in force.  Tests record output with it.
using out_tap_fn = void (*)(void *user, const char *text, int mode, unsigned char cls);
void out_set_tap(out_tap_fn fn, void *user);
