// Buffered text streams over file-layer descriptors, and copytextfile.
#include "engine/core/textstream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/core/filexfer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "w/console.h"

static bool readable(const TextStream *s) {
  return s->state != 2 && (s->mode == TS_READ || s->mode == TS_READWRITE);
}
static bool writable(const TextStream *s) {
  return s->state != 2 && (s->mode == TS_WRITE || s->mode == TS_APPEND || s->mode == TS_READWRITE);
}

bool fstream_open(TextStream *s, const char *name, int mode, bool append) {
  std::string n(name);  // file_open strips quotes in place
  int fd;
  switch (mode) {
    case TS_READ: fd = file_open(n.data(), FO_READ | FO_TEXT | FO_QUIET); break;
    case TS_WRITE: fd = file_open(n.data(), FO_WRITE | FO_QUIET | (append ? FO_APPEND : 0)); break;
    case TS_APPEND: fd = open(name, O_WRONLY | O_APPEND); break;
    case TS_READWRITE: fd = file_open_raw(name, 1); break;
    default: fd = 1; break;
  }
  s->pos = s->count = s->len = s->pushed = 0;
  s->has_pushed = s->midline = false;
  s->mode = mode;
  // Descriptor 0 is a valid descriptor; only a negative one is a failure.
  if (fd < 0) {
    s->fd = -1;
    s->state = 2;
    return true;
  }
  s->fd = fd;
  s->state = 0;
  return false;
}

bool fstream_close(TextStream *s) {
  if (s->state == 2 || s->fd < 0) return true;
  bool failed = s->state == -1;
  // The console form borrows standard output, which is not ours to close.
  bool own = s->mode >= TS_READ && s->mode <= TS_READWRITE;
  if (own && file_close(s->fd) != 0) failed = true;
  s->fd = -1;
  s->state = 2;
  return failed;
}

int fstream_getc(TextStream *s) {
  if (s->has_pushed) {
    s->has_pushed = false;
    ++s->count;
    return s->pushed;
  }
  if (s->pos >= s->len) {
    if (s->state == -1 || !readable(s)) return TS_READERR;
    if (s->state == 1) return TS_EOF;
    const int64_t r = file_read(s->fd, s->buf, TS_BUFSIZE);
    // A read a Break broke off is no read error: the stream stays as it was.
    if (r == -EINTR) return TS_BROKEN;
    s->pos = 0;
    if (r < 0) {
      s->len = 0;
      s->state = -1;
      return TS_READERR;
    }
    s->len = (int32_t)r;
    if (r == 0) {
      s->state = 1;
      return TS_EOF;
    }
  }
  ++s->count;
  return (unsigned char)s->buf[s->pos++];
}

void fstream_unget(TextStream *s, int byte) {
  if (byte < 0) return;  // end of file and errors are not bytes
  s->pushed = byte & 0xff;
  s->has_pushed = true;
  --s->count;
}

int fstream_getline(TextStream *s, char *buffer, int size) {
  if (size > 0) buffer[0] = 0;
  if (!readable(s) || size < 2) return -1;
  int n = 0;
  for (;;) {
    int c = fstream_getc(s);
    if (c == TS_READERR || c == TS_BROKEN) {
      buffer[n] = 0;
      return c;
    }
    if (c == TS_EOF) {
      // A last line without a line end still gets its "\n", also when its
      // text came in an earlier piece.
      if (n == 0 && !s->midline) return 0;
      buffer[n++] = '\n';
      break;
    }
    if (c == '\r' || c == '\n') {
      int next = fstream_getc(s);
      if (next != (c == '\r' ? '\n' : '\r')) fstream_unget(s, next);
      buffer[n++] = '\n';
      break;
    }
    buffer[n++] = (char)c;
    if (n == size - 1) {
      buffer[n] = 0;
      s->midline = true;
      return n;
    }
  }
  buffer[n] = 0;
  s->midline = false;
  return n;
}

int fstream_getline_trunc(TextStream *s, char *buffer, int size) {
  int r = fstream_getline(s, buffer, size);
  if (r <= 0) return r;
  if (buffer[r - 1] == '\n') {
    buffer[r - 1] = 0;
    return 1;
  }
  // Drop the rest of the line; a rest that is only the line end means the
  // line fitted exactly.
  char rest[TS_BUFSIZE];
  bool cut = false;
  for (;;) {
    int k = fstream_getline(s, rest, sizeof rest);
    if (k < 0) return k;
    if (k == 0) break;
    if (rest[k - 1] == '\n') {
      cut = cut || k > 1;
      break;
    }
    cut = true;
  }
  return cut ? 2 : 1;
}

int fstream_puts(TextStream *s, const char *text) {
  if (s->state == -1 || !writable(s)) return -1;
  size_t n = strlen(text);
  const char *p = text;
  while (n > 0) {
    const int64_t w = file_write(s->fd, p, (int64_t)n);
    s->len = (int32_t)w;
    if (w <= 0) {
      s->state = -1;
      return -1;
    }
    p += w;
    n -= (size_t)w;
    s->count += (int32_t)w;
  }
  return 0;
}

// Prints a copytextfile failure in the error class: head, name, tail.
static int copy_failed(bool noisy, int rc, const char *head, const char *name, const char *tail) {
  if (!noisy) return rc;
  unsigned char saved = out_class;
  out_class = OUT_ERROR;
  out_reset_qtag();
  out_text(head);
  out_text(name);
  out_text(tail);
  out_newline();
  out_class = saved;
  return rc;
}

int copytextfile(const char *from, const char *to, bool noisy) {
  TextStream in, out;
  if (fstream_open(&in, from, TS_READ, false))
    return copy_failed(noisy, 601, "", from, " could not be opened for read by copytextfile");
  if (fstream_open(&out, to, TS_WRITE, false)) {
    fstream_close(&in);
    return copy_failed(noisy, 603, "", to, " could not be opened for write by copytextfile");
  }
  char line[1024 + 1];  // a piece of 1,023 bytes, then room for "\r\n"
  int rc = 0;
  for (;;) {
    int n = fstream_getline(&in, line, 1024);
    if (n == 0) break;
    if (n < 0) {
      rc = 692;
      break;
    }
    if (line[n - 1] == '\n') {
      line[n - 1] = '\r';
      line[n] = '\n';
      line[n + 1] = 0;
    }
    if (fstream_puts(&out, line) != 0) {
      rc = 699;
      break;
    }
  }
  fstream_close(&in);
  if (rc && break_pending) rc = 1;
  if (rc) {
    // The copy is new and incomplete: it is never put in place.
    file_abandon(out.fd);
    out.fd = -1;
    out.state = 2;
  } else if (fstream_close(&out)) {
    rc = 699;
  }
  if (rc == 0 || rc == 1) return rc;
  if (rc == 692) return copy_failed(noisy, rc, "error reading from ", from, " (copytextfile)");
  return copy_failed(noisy, rc, "error writing to ", to, " (copytextfile)");
}
