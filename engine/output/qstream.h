// Output streams: the record all output is written into.  A stream takes
// Qtag markup or literal text, recognises the "{qtag}" header, keeps the
// attached Qtag and text logs, and hands finished laid-out lines to its sink.
#pragma once
#include <cstddef>
#include <cstdint>

// Bits of the style attribute byte kept per character.
enum : unsigned char {
  QS_CLASS = 7,       // style class: 1 result, 2 text, 4 error, 5 input, 6 link, 7 highlight
  QS_ITALIC = 8,
  QS_BOLD = 16,
  QS_FONT = 24,       // italic and bold bits
  QS_UNDERLINE = 32,
  QS_LINES = 128,     // line-drawing characters
};

// Layout modes.
enum : int32_t { QM_ASIS = 1, QM_QTAG = 2, QM_PARA = 3, QM_OLDHELP = 4 };

// Codes of the sink protocol.
enum : int {
  QSINK_LINE = 1,     // a finished line
  QSINK_PARTIAL = 2,  // the unfinished current line
  QSINK_SHOW = 3,     // end of a flush: make it visible
  QSINK_CLOSE = 4,    // the stream is closing
  QSINK_MORE = 5,     // the --more-- line: wait and return the key
  QSINK_FOLLOW = 11,  // keep the window at the end of the output
  QSINK_HELPEND = 12, // an old-style help display has ended
};

// A sink gets its data pointer, a laid-out line record (or null) and a code.
using qstream_sink = int (*)(void *data, const unsigned char *line, int code);

constexpr int QLOG_MAX = 5;
constexpr int QLOGBUF_SIZE = 512;
constexpr int QHELD_MAX = 1024;
constexpr int QLINK_BLOCK = 765;   // link block of a line with its end mark
constexpr int QMARKER_MAX = 99;
constexpr int QLINE_MAX = 255;     // characters of a line
constexpr int QRECORD_MAX = 2048;  // room for any laid-out line record

struct QLogSet {
  int32_t count;
  int32_t fd[QLOG_MAX];
  unsigned char ok[QLOG_MAX];  // cleared after a short write
};

struct QLogBuf {
  int32_t used;
  char text[QLOGBUF_SIZE];
};

struct qstream {
  int32_t mode;
  qstream_sink sink;
  qstream_sink saved_sink;
  void *sink_data;
  int32_t linesize;
  int32_t header_matched;       // leading characters of "{qtag}\n" seen so far
  unsigned char style;
  unsigned char newline_ends_line;
  unsigned char skip_first_newline;
  unsigned char rich;
  unsigned char cmd_link_kind;
  unsigned char tovi_link_kind;
  int32_t page_length;
  int32_t lines_since_more;
  unsigned char more_on;
  int32_t layout_depth;
  unsigned char drop_next_newline;
  unsigned char last_eol;
  int32_t par_indent1;
  int32_t par_indent2;
  int32_t par_lines;
  int32_t par_width;
  unsigned char par_blank_after;
  QLogSet qtag_logs;
  QLogSet text_logs;
  QLogBuf *qtag_log_buf;
  QLogBuf *text_log_buf;
  int32_t held_len;
  char held[QHELD_MAX];
  int32_t word_len;
  unsigned char word_text[255];
  unsigned char word_attr[255];
  unsigned char word_link_pending;
  int32_t col_first, col_second, col_cont, col_right, col_dent;
  unsigned char space_state;
  int32_t space_count;
  unsigned char space_style;
  int32_t marker_end;           // bytes of names in `markers`
  int32_t link_state;           // 1 none, 2 open on this line, 3 to reopen
  int32_t link_end;             // bytes of `links` before the end mark
  int32_t link_open;            // offset of the open run, -1 when none
  unsigned char link_kind_pending;
  char link_data_pending[256];
  char link_target[256];
  int32_t column;
  unsigned char line_fresh;
  // The line being built.
  unsigned char links[QLINK_BLOCK + 3];
  unsigned char markers[QMARKER_MAX + 1];
  int32_t nruns;
  unsigned char run_attr[QLINE_MAX + 1];
  unsigned char run_end[QLINE_MAX + 1];
  unsigned char text[QLINE_MAX + 1];
  char arg_token[255];
  uint32_t mode_serial;         // counts mode changes, so a layout sees one
};

// Makes a stream (mode 2, width 79, no sink); null when memory is short.
// The first stream of the run also lays out the --more-- line.
[[nodiscard]] qstream *qstream_new();
void qstream_init(qstream *s);
// Sends codes 3 and 4 to the sink, writes the log buffers and frees the
// stream.  The log files stay open.
void qstream_close(qstream *s);
void qstream_set_sink(qstream *s, qstream_sink sink, void *data);
void qstream_detach_sink(qstream *s);
void qstream_attach_sink(qstream *s);
int qstream_notify(qstream *s, int code);
void qstream_set_linesize(qstream *s, int n);
void qstream_get_limits(const qstream *s, int32_t pair[2]);
void qstream_set_limits(qstream *s, const int32_t pair[2]);
void qstream_set_mode(qstream *s, int32_t mode);
// Writes Qtag markup, or literal text shown as it is.
void qstream_write(qstream *s, const char *text, size_t len);
void qstream_write_text(qstream *s, const char *text, size_t len);
// The same, with CR, LF and CR LF line ends all written as LF; pending_cr
// is kept by the caller across calls (start it with qstream_reset_eol).
void qstream_reset_eol(unsigned char *pending_cr);
void qstream_write_lines(unsigned char *pending_cr, qstream *s, const char *text, size_t len);
void qstream_write_text_lines(unsigned char *pending_cr, qstream *s, const char *text, size_t len);
// Writes the directive of style class 1, 2, 4 or 5 when it is needed.
void qstream_set_class(qstream *s, int cls);
void qstream_begin_input(qstream *s);
void qstream_ensure_qtag(qstream *s);
void qstream_flush(qstream *s);
// Attach (op 1) or detach (op 2; op 3 without flushing first) an open log
// file; true on failure (set full, or not attached).  When lost is given it
// tells whether the file has stopped taking output, a detached one counting
// the last lines it was sent.
[[nodiscard]] bool qstream_qtag_log(qstream *s, int fd, int op, bool *lost = nullptr);
[[nodiscard]] bool qstream_text_log(qstream *s, int fd, int op, bool *lost = nullptr);
// True when fd is attached to one of the stream's log sets and has stopped
// taking output (a write came up short).
bool qstream_log_disabled(const qstream *s, int fd);
// Set whenever a log file, of any stream or the command log, stops taking
// output; whoever owns logs looks at them and clears it.
extern bool qstream_log_lost;

// Log buffering shared with the layout engine: a final newline of the text
// becomes CR LF.
void logset_write(QLogSet *set, QLogBuf *buf, const char *text, size_t len);
void logset_flush(QLogSet *set, QLogBuf *buf);
// For the end of the process from a signal handler that interrupted the
// main thread: writes what the log buffers of s hold with write(2) alone.
// False, and nothing written, when the interrupted code was inside a log
// operation (a log set or buffer may then be half changed).
bool qstream_logs_write_now(qstream *s);
