// The block-reading text source of the dictionary reader and insheet.
#include "engine/datacmd/textsource.h"

#include <unistd.h>

#include <cerrno>

#include "engine/session/filelayer.h"
#include "w/console.h"

void TextSource::attach(int d) {
  close();
  fd = d;
  start = 0;
  in_memory = false;
  mem.clear();
  count = pos = 0;
  eof = error = false;
  pending = -1;
}

void TextSource::close() {
  if (fd >= 0) file_close(fd);
  fd = -1;
}

bool TextSource::refill() {
  if (eof || in_memory || fd < 0) {
    eof = true;
    return false;
  }
  ssize_t n;
  do n = ::read(fd, buf.data(), buf.size());
  while (n < 0 && errno == EINTR && !poll_step());
  if (n <= 0) {
    if (n < 0) error = true;
    eof = true;
    return false;
  }
  count = (size_t)n;
  pos = 0;
  return true;
}

bool TextSource::rewind() {
  pending = -1;
  eof = false;
  if (in_memory) {
    pos = (size_t)start;
    count = mem.size();
    return true;
  }
  count = pos = 0;
  return lseek(fd, start, SEEK_SET) == start;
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
  count = mem.size();
  pos = 0;
  return true;
}

void TextSource::stop() {
  eof = true;
  count = pos = 0;
  pending = -1;
}
