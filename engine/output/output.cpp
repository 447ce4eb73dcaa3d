// The output layer's gate and its printing shapes, paging, the status-bar
// text and text wrapping.  Shown text goes to the current stream.
#include "engine/output/output.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/core/errors.h"
#include "engine/output/layout.h"
#include "engine/output/numfmt.h"
#include "engine/output/pane.h"
#include "engine/output/qstream.h"
#include "engine/output/qtag.h"
#include "engine/session/settings.h"
#include "engine/tables/more.h"
#include "engine/tables/textwrap.h"
#include "w/console.h"
#include "w/cwd.h"

// Text reaches the user through one gate: out_write drops it when out_class is below
// out_threshold, and otherwise sets the class style for plain text and passes it to
// out_stream_write, which settles an owed line end, tells the tap and writes to the current
// stream. The printing shapes build on that gate. Class, threshold and stream are shared globals,
// so a function that borrows another class puts the old one back, except out_error, which leaves
// OUT_ERROR in force. The results stream is made on first use if start-up has not made it.
unsigned char out_class = OUT_TEXT;
unsigned char out_threshold = 0;
char out_msg_buffer[OUT_MSGBUF_SIZE];
qstream *out_current = nullptr;
qstream *out_results = nullptr;

static out_tap_fn tap_fn = nullptr;
static void *tap_user = nullptr;

void out_set_tap(out_tap_fn fn, void *user) {
  tap_fn = fn;
  tap_user = user;
}

// The result is inverted: true means failure. A second call finds out_results set and changes
// nothing.
bool out_results_open() {
  if (out_results) return false;
  qstream *s = qstream_new();
  if (!s) return true;
  // The Results window: its pane copied from the template, with a line
  // ring of `scrollbufsize` bytes.
  pane_template_init();
  pane_results = pane_template_results;
  // Preferences are read after the template copy, which would otherwise overwrite them.
  pane_read_prefs(&pane_results);
  (void)pane_ring_make(&pane_results, scrollbufsize);
  pane_attach(&pane_results, stdout);
  qstream_set_sink(s, pane_stream_sink, &pane_results);
  s->rich = 1;
  qstream_set_linesize(s, linesize);
  // pane_attach has already settled whether stdout is a terminal; off one the page length is 0.
  s->page_length = pane_results.terminal ? pagesize : 0;
  s->more_on = more != 1;
  out_results = s;
  // Runs after out_results is set, because the first size check passes the real width and page
  // length to that stream only when it exists.
  pane_watch_terminal_size(&pane_results);
  // A stream already chosen as the current one, such as a redirection, is kept.
  if (!out_current) out_current = s;
  return false;
}

qstream *out_stream() {
  // out_results_open also returns false when the results stream already exists, so a cleared
  // out_current falls back to it here.
  if (!out_current && !out_results_open()) out_current = out_results;
  return out_current;
}

bool out_shown() { return out_class >= out_threshold; }

bool out_newline_owed = false;

void out_stream_write(const char *text, int mode) {
  if (!text || !*text) return;
  if (out_newline_owed) {
    // Cleared before the nested call, which would otherwise find the flag still set and recurse
    // without end.
    out_newline_owed = false;
    out_stream_write("\n", 1);
  }
  if (tap_fn) tap_fn(tap_user, text, mode, out_class);
  qstream *s = out_stream();
  if (!s) {
    fputs(text, stdout);
    return;
  }
  if (mode == 1)
    qstream_write(s, text, strlen(text));
  else
    qstream_write_text(s, text, strlen(text));
}

int out_write(const char *text, int mode) {
  if (!out_shown()) {
    // Dropped output still keeps the windows responsive in long quiet runs.
    if (++poll_counter >= 5) pump_pending();
    return break_pending;
  }
  // Modes 1 and 2 skip this and keep the stream's current style.
  if (mode == 0) out_apply_class();
  out_stream_write(text, mode);
  return break_pending;
}

int out_text(const char *text) { return out_write(text, 0); }
int out_qtag(const char *text) { return out_write(text, 1); }
int out_text_asis(const char *text) { return out_write(text, 2); }

int out_char(char ch) {
  char s[2] = {ch, 0};
  // Blanks and line ends go as markup, so they do not switch the stream to the class style.
  return (ch == '\n' || ch == ' ') ? out_qtag(s) : out_text(s);
}
int out_newline() { return out_char('\n'); }

void out_line_end() {
  if (!out_shown()) return;
  if (const qstream *s = out_stream(); s && !s->line_fresh) out_newline();
}

void out_note(std::initializer_list<const char *> pieces) { out_line_in(OUT_TEXT, pieces); }

void out_line_in(unsigned char cls, std::initializer_list<const char *> pieces) {
  const unsigned char saved = out_class;
  out_class = cls;
  for (const char *piece : pieces) out_text(piece);
  out_newline();
  out_class = saved;
}
int out_hline79() { return out_qtag("{hline 79}\n"); }
int out_space() { return out_text(" "); }

int out_repeat_text(const char *text, int n) {
  for (int i = 0; i < n; ++i) out_text(text);
  return break_pending;
}

int out_repeat_char(char ch, int n) {
  if (n <= 0) return break_pending;
  // Up to 509 characters go out as one write; from 510 on, each character is a write of its own.
  if (n < 510) {
    char buf[512];
    memset(buf, ch, (size_t)n);
    buf[n] = 0;
    return ch == ' ' ? out_qtag(buf) : out_text(buf);
  }
  char s[2] = {ch, 0};
  return out_repeat_text(s, n);
}
int out_spaces(int n) { return out_repeat_char(' ', n); }
// n counts the blanks added, not a total width: "ab" with n = 3 takes five columns.
int out_text_pad(const char *text, int n) {
  out_text(text);
  return out_spaces(n);
}
int out_msgbuf() { return out_text(out_msg_buffer); }
// Formatting overwrites out_msg_buffer, so a message being prepared there is lost.
int out_number(const char *format, double x) { return out_text(numfmt_number(format, x)); }

int out_message(int n) {
  char text[ERR_TEXT_SIZE];
  return out_text(message_by_index(text, n));
}

int out_error(const char *text) {
  // Set before out_reset_qtag, whose gate test depends on the class.
  out_class = OUT_ERROR;
  out_reset_qtag();
  return out_text(text);
}

int out_dashline(int style) {
  // Markup writes do not apply the class style, so it is set by hand first.
  out_apply_class();
  return out_qtag(style == 1 ? ".-\n" : "{.-}\n");
}

int out_hilite(int level, const char *word) {
  // Above level 1 the word is read as markup, so directives in it take effect; otherwise it is
  // printed as plain text between the two marks.
  if (level > 1) {
    out_qtag("{hilite:");
    out_qtag(word);
    return out_qtag("}");
  }
  out_qtag("^");
  out_text(word);
  return out_qtag("^");
}

int out_vbar() {
  out_apply_class();
  return out_qtag("{c |}");
}

static void clear_more_count() {
  if (qstream *s = out_stream()) s->lines_since_more = 0;
}

int out_text_nomore(const char *text) {
  if (!out_shown()) return 0;
  clear_more_count();
  out_text(text);
  clear_more_count();
  return break_pending;
}

int out_echo_input(const char *text) {
  // The gate is tested with the caller's class, before OUT_INPUT, the highest class, is set. With
  // class 1 and threshold 2 nothing is echoed.
  if (!out_shown()) return 0;
  unsigned char saved = out_class;
  out_reset_qtag();  // echoed input always shows as Qtag lines
  out_class = OUT_INPUT;
  clear_more_count();
  out_text(text);
  clear_more_count();
  out_class = saved;
  return break_pending;
}

void out_apply_class() {
  // Indexed by output class: text and inform share style 2. Classes above OUT_INPUT return before
  // the lookup, which keeps the index in range.
  static constexpr int STYLE_OF_CLASS[] = {1, 2, 2, 4, 5};
  if (!out_shown() || out_class > OUT_INPUT) return;
  if (qstream *s = out_stream()) qstream_set_class(s, STYLE_OF_CLASS[out_class]);
}

void out_reset_qtag() {
  if (!out_shown()) return;
  if (qstream *s = out_stream()) qstream_ensure_qtag(s);
}

void out_flush() {
  if (!out_shown()) return;
  if (qstream *s = out_stream())
    qstream_flush(s);
  else
    fflush(stdout);
}

// ---- paging ------------------------------------------------------------

int output_more() {
  qstream *s = out_stream();
  return s ? qstream_more(s) : 0;
}

void more_set(int32_t value) {
  if (value != more) more_store(value);
}

// ---- status bar --------------------------------------------------------

static void post_cwd() {
  std::string cwd;
  if (get_cwd(&cwd)) gui_status_set(cwd.c_str());
}

static bool status_echoed() { return out_threshold < 3 && (netdebug || debug); }

static void status_echo(const char *text, bool newline) {
  if (!status_echoed()) return;
  unsigned char saved = out_class;
  out_class = OUT_TEXT;
  if (text) out_text(text);
  if (newline) out_newline();
  // Flushed while OUT_TEXT is still in force, since out_flush tests the gate too.
  out_flush();
  out_class = saved;
}

static void status_post(const char *text, bool newline) {
  if (!text) {
    post_cwd();
    return;
  }
  gui_status_set(text);
  // An empty text blanks the bar but echoes nothing, not even a line end.
  if (*text) status_echo(text, newline);
}

void out_status_text(const char *text) { status_post(text, true); }
void out_status_part(const char *text) { status_post(text, false); }

void out_status_append(const char *text) {
  if (!text) {
    post_cwd();
    return;
  }
  if (!*text) return;
  // The joined text keeps at most 511 bytes; the rest of the piece is cut.
  char joined[512];
  // With 500 bytes already in the bar, a 20-byte piece adds its first 11; the echo below still
  // prints all 20.
  snprintf(joined, sizeof joined, "%s%s", gui_status_text(), text);
  gui_status_set(joined);
  status_echo(text, false);
}

void out_status_end() {
  post_cwd();
  // A null text with a line end closes the line that earlier parts left open in the echo.
  status_echo(nullptr, true);
}

// ---- text wrapping -----------------------------------------------------

char *text_piece(char *out, size_t outsize, int n, int width, const char *text, bool cut) {
  if (outsize == 0) return out;
  out[0] = 0;
  if (n < 1 || !text) return out;
  TextWrap w{text, 0};
  for (int i = 0; i < n; ++i) {
    // Wrapping has no random access: each call moves w on by one piece, so reaching piece n walks
    // all those before it. A zero length means the text ran out, and out is still empty.
    text_wrap_next(&w, width, cut);
    if (w.len == 0) return out;
  }
  // One byte is kept for the NUL: a 10-byte piece with outsize 8 is cut to 7 bytes.
  size_t len = (size_t)w.len < outsize - 1 ? (size_t)w.len : outsize - 1;
  memcpy(out, w.start, len);
  out[len] = 0;
  return out;
}

int64_t text_width(const char *text) {
  return 100 * (int64_t)qtag_text_width(out_stream(), text, text + strlen(text));
}
