// Output streams: making and closing them, their modes and sinks, the
// "{qtag}" header scan, literal text, line-end normalisation, style class
// directives and the Qtag and text log sets.
#include "engine/output/qstream.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "engine/core/filexfer.h"
#include "engine/output/layout.h"
#include "engine/output/parafill.h"

static constexpr char HEADER[] = "{qtag}\n";
static constexpr int HEADER_LEN = 7;

// ---- log sets ----------------------------------------------------------

bool qstream_log_lost = false;

// Log operations under way.  A signal handler that ends the program at
// once (the termination watchdog) interrupts the main thread and writes
// the buffers out only while none is, so that it never sees a set or a
// buffer half changed; the count cannot change while it looks.
static volatile sig_atomic_t log_ops = 0;
namespace {
struct LogOp {
  LogOp() {
    log_ops = log_ops + 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
  }
  ~LogOp() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    log_ops = log_ops - 1;
  }
  LogOp(const LogOp &) = delete;
  LogOp &operator=(const LogOp &) = delete;
};
}  // namespace

// Writes bytes to every file of the set that still takes them; a short
// write disables that file for the rest of its attachment, and is noted for
// the logs' owners, who tell the user.
static void logset_write_files(QLogSet *set, const char *bytes, size_t len) {
  for (int i = 0; i < set->count; ++i) {
    if (!set->ok[i]) continue;
    (void)lseek(set->fd[i], 0, SEEK_END);
    if (file_write_u(set->fd[i], bytes, len) != len) {
      set->ok[i] = 0;
      qstream_log_lost = true;
    }
  }
}

// The entry of fd in the set, or -1.
static int logset_find(const QLogSet *set, int fd) {
  for (int i = 0; i < set->count; ++i)
    if (set->fd[i] == fd) return i;
  return -1;
}

static bool logset_disabled(const QLogSet *set, int fd) {
  const int at = logset_find(set, fd);
  return at >= 0 && !set->ok[at];
}

bool qstream_log_disabled(const qstream *s, int fd) {
  return logset_disabled(&s->qtag_logs, fd) || logset_disabled(&s->text_logs, fd);
}

void logset_flush(QLogSet *set, QLogBuf *buf) {
  LogOp op;
  if (buf->used > 0) logset_write_files(set, buf->text, (size_t)buf->used);
  buf->used = 0;
}

static void logset_append(QLogSet *set, QLogBuf *buf, const char *text, size_t len) {
  if (len == 0) return;
  if (len <= (size_t)QLOGBUF_SIZE) {
    if ((size_t)buf->used + len > (size_t)QLOGBUF_SIZE) logset_flush(set, buf);
    memcpy(buf->text + buf->used, text, len);
    buf->used += (int32_t)len;
    return;
  }
  logset_flush(set, buf);
  logset_write_files(set, text, len);
}

void logset_write(QLogSet *set, QLogBuf *buf, const char *text, size_t len) {
  if (set->count == 0) return;
  LogOp op;
  if (len > 0 && text[len - 1] == '\n') {
    logset_append(set, buf, text, len - 1);
    logset_append(set, buf, "\r\n", 2);
  } else {
    logset_append(set, buf, text, len);
  }
}

// Adds (op 1) or removes (op 2) a file; true on failure.
static bool logset_update(QLogSet *set, int fd, int op) {
  const int at = logset_find(set, fd);
  if (at >= 0) {
    if (op == 1) return false;
    for (int i = at; i + 1 < set->count; ++i) {
      set->fd[i] = set->fd[i + 1];
      set->ok[i] = set->ok[i + 1];
    }
    --set->count;
    return false;
  }
  if (op != 1 || set->count >= QLOG_MAX) return true;
  set->fd[set->count] = fd;
  set->ok[set->count] = 1;
  ++set->count;
  return false;
}

// The directive of a style class 1, 2, 4 or 5; null for the others.
static const char *class_directive(int cls) {
  switch (cls) {
    case 1: return "{res}";
    case 2: return "{txt}";
    case 4: return "{err}";
    case 5: return "{com}";
    default: return nullptr;
  }
}

// The lines a Qtag log gets on attach and detach: the header and what it
// takes to continue in the stream's present style and mode.  False when
// they could not all be written.
static bool qtag_log_state(const qstream *s, int fd) {
  unsigned char st = (s->column > 0) ? s->run_attr[0] : s->style;
  const char *cls = class_directive(st & QS_CLASS);
  if (!cls) cls = "{err}";
  unsigned char font = st & QS_FONT;
  const char *f = font == QS_ITALIC ? "{it}" : font == QS_BOLD ? "{bf}" : "{sf}";
  char mode[64] = "";
  if (s->mode == QM_ASIS)
    snprintf(mode, sizeof mode, "{asis}\r\n");
  else if (s->mode == QM_PARA)
    snprintf(mode, sizeof mode, "{p %d %d %d}\r\n", (int)s->par_indent1, (int)s->par_indent2,
             (int)(s->par_width - s->linesize));
  else if (s->mode == QM_OLDHELP)
    snprintf(mode, sizeof mode, "{n6hlp}\r\n");
  std::string out = "{qtag}\r\n";
  out += cls;
  out += f;
  out += (st & QS_UNDERLINE) ? "{ul on}" : "{ul off}";
  out += mode;
  QLogSet one{};
  one.count = 1;
  one.fd[0] = fd;
  one.ok[0] = 1;
  logset_write_files(&one, out.data(), out.size());
  return one.ok[0] != 0;
}

// A file that has stopped taking output gets nothing more, not even the
// state lines; one whose state lines on attach fail is disabled at once.
static bool log_op(qstream *s, QLogSet *set, QLogBuf *buf, int fd, int op, bool qtag,
                   bool *lost) {
  LogOp busy;
  if (op != 3) logset_flush(set, buf);
  bool dead = logset_disabled(set, fd);
  const bool failed = logset_update(set, fd, op == 3 ? 2 : op);
  if (!failed && qtag && !dead && !qtag_log_state(s, fd)) {
    dead = true;
    const int at = logset_find(set, fd);
    if (at >= 0) set->ok[at] = 0;
  }
  if (lost) *lost = dead;
  return failed;
}

bool qstream_qtag_log(qstream *s, int fd, int op, bool *lost) {
  return log_op(s, &s->qtag_logs, s->qtag_log_buf, fd, op, true, lost);
}

bool qstream_text_log(qstream *s, int fd, int op, bool *lost) {
  return log_op(s, &s->text_logs, s->text_log_buf, fd, op, false, lost);
}

// ---- making and closing ------------------------------------------------

static bool more_line_started = false;

void qstream_init(qstream *s) {
  LogOp op;
  QLogBuf *qb = s->qtag_log_buf;
  QLogBuf *tb = s->text_log_buf;
  memset(s, 0, sizeof *s);
  s->qtag_log_buf = qb;
  s->text_log_buf = tb;
  if (qb) qb->used = 0;
  if (tb) tb->used = 0;
  s->style = 2;
  s->linesize = 79;
  s->cmd_link_kind = 21;
  s->tovi_link_kind = 23;
  s->more_on = 1;
  s->col_first = 1;
  s->col_second = 31;
  s->col_cont = 35;
  s->col_right = 0;
  s->col_dent = 2;
  s->space_state = 1;
  s->space_count = 2;
  s->space_style = 2;
  links_init(s);
  s->mode = 0;
  qstream_set_mode(s, QM_QTAG);
}

qstream *qstream_new() {
  qstream *s = new (std::nothrow) qstream;
  if (!s) return nullptr;
  s->qtag_log_buf = new (std::nothrow) QLogBuf;
  s->text_log_buf = new (std::nothrow) QLogBuf;
  if (!s->qtag_log_buf || !s->text_log_buf) {
    delete s->qtag_log_buf;
    delete s->text_log_buf;
    delete s;
    return nullptr;
  }
  qstream_init(s);
  if (!more_line_started) {
    more_line_started = true;
    qstream_make_more_line();
  }
  return s;
}

void qstream_close(qstream *s) {
  if (!s) return;
  if (s->sink) {
    s->sink(s->sink_data, nullptr, QSINK_SHOW);
    s->sink(s->sink_data, nullptr, QSINK_CLOSE);
  }
  LogOp op;
  logset_flush(&s->qtag_logs, s->qtag_log_buf);
  logset_flush(&s->text_logs, s->text_log_buf);
  delete s->qtag_log_buf;
  delete s->text_log_buf;
  delete s;
}

// write(2) until all is written or it fails (an interrupted call again:
// the program is ending, a Break no longer matters).
static void write_all_now(int fd, const char *p, size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w > 0) {
      p += w;
      n -= (size_t)w;
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

static void logset_write_now(const QLogSet *set, QLogBuf *buf) {
  if (!buf || buf->used <= 0) return;
  for (int i = 0; i < set->count && i < QLOG_MAX; ++i) {
    if (!set->ok[i]) continue;
    (void)lseek(set->fd[i], 0, SEEK_END);
    write_all_now(set->fd[i], buf->text, (size_t)buf->used);
  }
  buf->used = 0;
}

bool qstream_logs_write_now(qstream *s) {
  if (log_ops != 0) return false;
  const int saved = errno;
  logset_write_now(&s->qtag_logs, s->qtag_log_buf);
  logset_write_now(&s->text_logs, s->text_log_buf);
  errno = saved;
  return true;
}

void qstream_set_sink(qstream *s, qstream_sink sink, void *data) {
  s->sink = sink;
  s->saved_sink = sink;
  s->sink_data = data;
}

void qstream_detach_sink(qstream *s) {
  qstream_flush(s);
  s->sink = nullptr;
}

void qstream_attach_sink(qstream *s) {
  qstream_flush(s);
  s->sink = s->saved_sink;
}

int qstream_notify(qstream *s, int code) {
  return s->saved_sink ? s->saved_sink(s->sink_data, nullptr, code) : 0;
}

void qstream_set_linesize(qstream *s, int n) {
  s->linesize = n < 40 ? 40 : n > 255 ? 255 : n;
}

void qstream_get_limits(const qstream *s, int32_t pair[2]) {
  pair[0] = s->linesize;
  pair[1] = s->rich;
}

void qstream_set_limits(qstream *s, const int32_t pair[2]) {
  qstream_set_linesize(s, pair[0]);
  s->rich = pair[1] ? 1 : 0;
}

void qstream_set_mode(qstream *s, int32_t mode) {
  int32_t prev = s->mode;
  if (prev != 0) {
    qstream_end_mode(s);
    link_cancel(s);
  }
  s->newline_ends_line = 1;
  s->header_matched = 0;
  if (mode == QM_QTAG || mode == QM_PARA) s->layout_depth = 0;
  if (mode == QM_PARA) {
    s->word_len = 0;
    s->space_state = 1;
    s->space_count = 2;
    s->space_style = s->style;
    s->last_eol = 0;
    s->par_lines = 0;
    s->par_blank_after = 1;
    s->par_width = s->linesize;
    s->word_link_pending = 0;
  } else if (mode == QM_QTAG) {
    s->drop_next_newline = (prev == QM_PARA && s->par_blank_after == 0) ? 1 : 0;
  } else if (mode == QM_OLDHELP) {
    s->style = 2;
  }
  s->skip_first_newline = 1;
  s->mode = mode;
  ++s->mode_serial;
  line_begin(s, false);
}

// ---- writing -----------------------------------------------------------

// One write of at most one line end, as its last character.
static void write_piece(qstream *s, const char *text, size_t len) {
  if (s->qtag_logs.count > 0) logset_write(&s->qtag_logs, s->qtag_log_buf, text, len);
  int m = s->header_matched;
  if (m > 0) {
    size_t k = len < (size_t)(HEADER_LEN - m) ? len : (size_t)(HEADER_LEN - m);
    if (memcmp(text, HEADER + m, k) == 0) {
      if (m + (int)k == HEADER_LEN) {
        qstream_set_mode(s, QM_QTAG);
        // What follows a header completed here is laid out in Qtag lines.
        if (len > k) qstream_layout(s, text + k, len - k);
      } else {
        s->header_matched = m + (int)k;
      }
      return;
    }
    s->header_matched = 0;
    qstream_layout(s, HEADER, (size_t)m);
  }
  size_t top = len < (size_t)HEADER_LEN ? len : (size_t)HEADER_LEN;
  for (size_t k = top; k >= 1; --k) {
    if (memcmp(text + len - k, HEADER, k) == 0) {
      qstream_layout(s, text, len - k);
      if (k == (size_t)HEADER_LEN)
        qstream_set_mode(s, QM_QTAG);
      else
        s->header_matched = (int32_t)k;
      return;
    }
  }
  qstream_layout(s, text, len);
}

void qstream_write(qstream *s, const char *text, size_t len) {
  // Every write is cut at its line ends, so that each piece carries at
  // most one, as its last character.
  while (len > 0) {
    const char *nl = static_cast<const char *>(memchr(text, '\n', len));
    size_t n = nl ? (size_t)(nl - text) + 1 : len;
    write_piece(s, text, n);
    text += n;
    len -= n;
  }
}

void qstream_write_text(qstream *s, const char *text, size_t len) {
  if (len == 0) return;
  if (s->mode != QM_QTAG && s->mode != QM_PARA) {
    qstream_write(s, text, len);
    return;
  }
  const char *p = text;
  const char *end = text + len;
  for (const char *q = p; q < end; ++q) {
    if (*q != '{' && *q != '}') continue;
    if (q > p) qstream_write(s, p, (size_t)(q - p));
    qstream_write(s, *q == '{' ? "{c -(}" : "{c )-}", 6);
    p = q + 1;
  }
  if (p < end) qstream_write(s, p, (size_t)(end - p));
}

void qstream_reset_eol(unsigned char *pending_cr) { *pending_cr = 0; }

using write_fn = void (*)(qstream *, const char *, size_t);

// Writes each line with its end (CR, LF or CR LF) as one LF.  The caller's
// text is never changed: a line that ends in CR is copied.
static void write_lines(write_fn fn, unsigned char *pending_cr, qstream *s, const char *text,
                        size_t len) {
  if (*pending_cr == '\r' && len > 0 && text[0] == '\n') {
    ++text;
    --len;
  }
  *pending_cr = 0;
  std::string copy;
  while (len > 0) {
    size_t i = 0;
    while (i < len && text[i] != '\n' && text[i] != '\r') ++i;
    if (i == len) {
      fn(s, text, len);
      return;
    }
    size_t used = i + 1;
    if (text[i] == '\n') {
      fn(s, text, used);
    } else {
      if (i + 1 < len && text[i + 1] == '\n')
        used = i + 2;
      else if (i + 1 == len)
        *pending_cr = '\r';
      copy.assign(text, i);
      copy += '\n';
      fn(s, copy.data(), copy.size());
    }
    text += used;
    len -= used;
  }
}

void qstream_write_lines(unsigned char *pending_cr, qstream *s, const char *text, size_t len) {
  write_lines(qstream_write, pending_cr, s, text, len);
}

void qstream_write_text_lines(unsigned char *pending_cr, qstream *s, const char *text,
                              size_t len) {
  write_lines(qstream_write_text, pending_cr, s, text, len);
}

void qstream_set_class(qstream *s, int cls) {
  if (s->mode != QM_QTAG && s->mode != QM_PARA) return;
  const char *dir = class_directive(cls);
  if (!dir) return;
  bool pending = s->held_len > 0 || (s->mode == QM_PARA && s->word_len > 0);
  if (!pending && (s->style & QS_CLASS) == cls) return;
  qstream_write(s, dir, 5);
}

void qstream_ensure_qtag(qstream *s) {
  if (s->mode == QM_QTAG && s->held_len == 0) return;
  qstream_write(s, HEADER, HEADER_LEN);
}

void qstream_begin_input(qstream *s) {
  qstream_ensure_qtag(s);
  if ((s->style & QS_CLASS) != 5) qstream_write(s, "{com}", 5);
  if (s->style & QS_FONT) qstream_write(s, "{sf}", 4);
  if (s->style & QS_UNDERLINE) qstream_write(s, "{ul off}", 8);
}

void qstream_flush(qstream *s) {
  line_flush_partial(s);
  logset_flush(&s->qtag_logs, s->qtag_log_buf);
  logset_flush(&s->text_logs, s->text_log_buf);
}
