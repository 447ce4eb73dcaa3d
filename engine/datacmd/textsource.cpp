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
  s.eof = s.error = false;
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
    // Through the file layer's transfer (and its test seam): interrupted
    // reads are made again unless a Break stops them.
    do n = (ssize_t)file_read(fd, buf.data(), (int64_t)buf.size());
    while (n == -EINTR && !poll_step());
  }
  if (n <= 0) {
    // A read a Break broke off (-EINTR) ends the text; the Break is taken
    // at the next poll.  Any other failure leaves what follows unknown.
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
  ssize_t n;
  while ((n = ::read(fd, buf.data(), buf.size())) != 0) {
    if (n < 0) {
      if (errno == EINTR && !poll_step()) continue;
      return false;
    }
    mem.append(buf.data(), (size_t)n);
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
