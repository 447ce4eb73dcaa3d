// The recorded primitive stream: puts into the in-memory buffer with a
// spill file beyond it, and the reader that gives the records back, from
// the buffer, the spill file or a caller's as-is file.
#include "graphics/core/gphstream.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>

#include "engine/core/filexfer.h"
#include "engine/interp/shuffle.h"
#include "engine/session/paths.h"

// ---- writing -------------------------------------------------------------

// Appends count bytes of the buffer to the file; false on a short write.
// The counts are int32 (as stored files and callers know them): a stream
// that would pass 2^31 bytes is not recorded further.
static bool spill_buffer(GphStream *s) {
  if (s->count > INT32_MAX - s->spilled) return false;
  s->spilled += s->count;
  return file_write(s->fd, s->buf, s->count) == s->count;
}

void gph_stream_spill(GphStream *s) {
  if (!spill_buffer(s)) {
    s->mode = GPH_MODE_DEAD;
    return;
  }
  s->tail = s->count;
  s->count = 0;
}

void gph_stream_create(GphStream *s, int32_t serial) {
  s->error = GPH_ERR_NONE;
  if (s->is_open) {
    s->error = GPH_ERR_OPEN;
    return;
  }
  tmp_pathname(s->path, 'G', serial);
  (void)path_absolute(s->path, sizeof s->path);
  // A stale file, or anything planted at the name, goes first; O_EXCL then
  // refuses whatever appeared in between, a symbolic link included.
  unlink(s->path);
  const int fd = open(s->path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    s->error = GPH_ERR_CREATE;
    s->path[0] = 0;
    return;
  }
  s->fd = fd;
  s->is_open = 1;
  s->owns_path = 1;
  s->byte_order = GPH_ORDER_LSB;
  s->mode = GPH_MODE_DEAD;
}

void gph_stream_reset_write(GphStream *s) {
  if (!s->is_open) return;
  s->error = GPH_ERR_NONE;
  if (s->spilled > 0) {
    (void)lseek(s->fd, 0, SEEK_SET);
    s->spilled = 0;
  }
  s->rpos = 0;
  s->count = 0;
  s->mode = GPH_MODE_WRITE;
}

void gph_stream_finish(GphStream *s) {
  if (s->spilled > 0 && s->count > 0 && !spill_buffer(s)) s->mode = GPH_MODE_DEAD;
  s->tail = s->count;
}

// ---- reading -------------------------------------------------------------

bool gph_stream_rewind(GphStream *s) {
  if (s->mode == GPH_MODE_DEAD) return true;
  if (s->mode == GPH_MODE_WRITE) gph_stream_finish(s);
  gph_stream_start_read(s);
  return s->mode == GPH_MODE_DEAD;
}

void gph_stream_start_read(GphStream *s) {
  s->error = GPH_ERR_NONE;
  s->mode = GPH_MODE_READ;
  s->read_back = 0;
  if (s->external || s->spilled > 0) {
    s->rpos = 0;
    s->count = 0;
    (void)lseek(s->fd, 0, SEEK_SET);
    (void)gph_stream_fill(s);
    return;
  }
  s->rpos = 0;
  s->count = s->tail;
}

int gph_stream_fill(GphStream *s) {
  const int32_t kept = s->count > s->rpos ? s->count - s->rpos : 0;
  if (kept > 0) std::memmove(s->buf, s->buf + s->rpos, (size_t)kept);
  const int32_t room = GPH_BUF_SIZE - kept;
  int32_t got = 0;
  if (s->external) {
    const int64_t n = s->is_open ? file_read(s->fd, s->buf + kept, room) : -1;
    if (n <= 0) {
      s->mode = GPH_MODE_DEAD;
      return 1;
    }
    got = (int32_t)n;
  } else if (s->spilled > 0) {
    if (s->read_back >= s->spilled) return 1;
    const int32_t want = s->spilled - s->read_back < room ? s->spilled - s->read_back : room;
    const int64_t n = file_read(s->fd, s->buf + kept, want);
    if (n < want) {
      s->mode = GPH_MODE_DEAD;
      return 1;
    }
    s->read_back += want;
    got = want;
  } else {
    return 1;  // all of an unspilled stream is in the buffer
  }
  s->count = kept + got;
  s->rpos = 0;
  return 0;
}

// The checks every read makes: false (with error set) when width more
// bytes cannot be had.
static bool can_read(GphStream *s, int32_t width) {
  if (s->error) return false;
  if (s->mode != GPH_MODE_READ) {
    s->error = GPH_ERR_NOT_READ;
    return false;
  }
  if (s->count - s->rpos < width && (gph_stream_fill(s) == 1 || s->count - s->rpos < width)) {
    s->error = GPH_ERR_END;
    return false;
  }
  return true;
}

// Copies width bytes out, reversed when the data's byte order is not ours.
static void take(GphStream *s, void *v, int32_t width) {
  std::memcpy(v, s->buf + s->rpos, (size_t)width);
  s->rpos += width;
  if (s->byte_order != GPH_ORDER_LSB) byte_swap(v, width);
}

int gph_stream_getc_slow(GphStream *s) {
  if (!can_read(s, 1)) return -1;
  return s->buf[s->rpos++];
}

// A value of type T, or fail when it cannot be had.
template <typename T>
static T get_value(GphStream *s, T fail) {
  if (!can_read(s, (int32_t)sizeof(T))) return fail;
  T v;
  take(s, &v, (int32_t)sizeof(T));
  return v;
}

int32_t gph_stream_get_int16_slow(GphStream *s) { return get_value<int16_t>(s, -1); }
int32_t gph_stream_get_int32(GphStream *s) { return get_value<int32_t>(s, -1); }
int32_t gph_stream_get_int32z(GphStream *s) { return get_value<int32_t>(s, 0); }
double gph_stream_get_double(GphStream *s) { return get_value<double>(s, -1.0); }

void gph_stream_get_text(GphStream *s, char *buf, int32_t len) {
  if (s->error) return;
  for (int32_t i = 0; i < len; ++i) buf[i] = (char)gph_stream_getc(s);
  buf[len] = 0;
}

bool gph_stream_write_asis(GphStream *s, int fd) {
  unsigned char block[512];
  size_t n = 0;
  for (bool end = false; !end;) {
    const int c = gph_stream_getc(s);
    end = c < 0;
    block[n++] = (unsigned char)(end ? 15 : c);
    if (n == sizeof block || end) {
      if (::write(fd, block, n) != (ssize_t)n) return true;
      n = 0;
    }
  }
  return false;
}

bool gph_stream_open(GphStream *s, const char *path) {
  s->error = GPH_ERR_NONE;
  if (s->is_open) {
    s->error = GPH_ERR_OPEN;
    return true;
  }
  if (path) {
    size_t n = std::strlen(path);
    if (n >= sizeof s->path) {
      s->error = GPH_ERR_CREATE;
      return true;
    }
    std::memcpy(s->path, path, n + 1);
    s->owns_path = 0;
    s->fd = open(path, O_RDONLY | O_CLOEXEC);
  } else {
    s->path[0] = 0;
    s->owns_path = 0;
  }
  if (s->fd < 0) {
    s->error = GPH_ERR_CREATE;
    return true;
  }
  s->is_open = 1;
  gph_stream_start_read(s);
  return false;
}

void gph_stream_close(GphStream *s) {
  s->error = GPH_ERR_NONE;
  if (!s->is_open) return;
  close(s->fd);
  if (s->owns_path && s->path[0]) unlink(s->path);
  s->path[0] = 0;
  s->owns_path = 0;
  s->is_open = 0;
  s->mode = GPH_MODE_DEAD;
}
