// The block-reading text source of the dictionary reader and insheet.
#include "engine/datacmd/textsource.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/core/filexfer.h"
#include "engine/session/filelayer.h"
#include "w/console.h"

// Back to a fresh state at the first byte.
static void reset(TextSource &s) {
  s.count = s.pos = 0;
  s.eof = s.error = s.broken = false;
  s.pending = -1;
}

void TextSource::attach(int d) {
  close();
  fd = d;
  owns_fd = true;
  start = 0;
  in_memory = windowed = false;
  mem.clear();
  text = buf.data();
  reset(*this);
}

void TextSource::window(int d, off_t begin, off_t end) {
  close();
  fd = d;
  owns_fd = false;
  start = begin;
  in_memory = false;
  windowed = true;
  next = begin;
  limit = end;
  text = buf.data();
  reset(*this);
}

void TextSource::view(const char *p, size_t n) {
  close();
  start = 0;
  in_memory = true;
  windowed = false;
  text = p;
  held = n;
  reset(*this);
  count = n;
}

void TextSource::hold_text() {
  in_memory = true;
  windowed = false;
  text = mem.data();
  held = mem.size();
  reset(*this);
  count = held;
}

void TextSource::close() {
  if (fd >= 0 && owns_fd) file_close(fd);
  fd = -1;
}

bool TextSource::refill() {
  if (eof || in_memory || fd < 0) {
    eof = true;
    return false;
  }
  ssize_t n;
  if (windowed) {
    // A window may be read on a worker thread, which neither polls nor
    // takes signals: an interrupted read is simply made again.
    const size_t want = (size_t)std::min<off_t>((off_t)buf.size(), limit - next);
    n = want ? (ssize_t)file_pread_full(fd, buf.data(), want, (int64_t)next) : 0;
    if (n > 0) next += n;
  } else {
    // Through the file layer's transfer (and its test seam), which makes
    // interrupted reads again unless a Break or a termination stops them.
    // After a Break no read is made: on a pipe it would wait for the
    // writer, with the Break already taken.
    if (broken) {
      eof = true;
      return false;
    }
    n = (ssize_t)file_read(fd, buf.data(), (int64_t)buf.size());
    // A block cut short with a Break pending: the Break broke off the
    // transfer, which kept the bytes that came before it.
    if (n == -EINTR || (n >= 0 && (size_t)n < buf.size() && break_pending)) broken = true;
  }
  if (n <= 0) {
    // A read a Break broke off (-EINTR) ends the text (broken set); the
    // Break is taken at the next poll.  Any other failure leaves what
    // follows unknown.
    if (n < 0 && n != -EINTR) error = true;
    eof = true;
    return false;
  }
  text = buf.data();
  count = (size_t)n;
  pos = 0;
  return true;
}

bool TextSource::rewind() {
  pending = -1;
  eof = false;
  if (in_memory) {
    pos = (size_t)start;
    count = held;
    return true;
  }
  count = pos = 0;
  if (windowed) {
    next = start;
    return true;
  }
  return file_seek(fd, (int64_t)start) == (int64_t)start;
}

bool TextSource::hold_if_unseekable() {
  if (lseek(fd, 0, SEEK_CUR) >= 0) return true;
  int64_t n;
  while ((n = file_read(fd, buf.data(), (int64_t)buf.size())) != 0) {
    if (n < 0) {
      if (n == -EINTR) broken = true;
      else error = true;
      return false;
    }
    mem.append(buf.data(), (size_t)n);
    // The bytes before a Break are held, and no more is read.
    if (break_pending) {
      broken = true;
      return false;
    }
  }
  in_memory = true;
  text = mem.data();
  held = mem.size();
  count = held;
  pos = 0;
  return true;
}

void TextSource::stop() {
  eof = true;
  count = pos = 0;
  pending = -1;
}
