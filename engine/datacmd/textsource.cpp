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

int TextSource::byte() {
  if (pending >= 0) {
    const int c = pending;
    pending = -1;
    return c;
  }
  if (pos == count) {
    if (eof || in_memory || fd < 0) {
      eof = true;
      return -1;
    }
    ssize_t n;
    do n = ::read(fd, buf.data(), buf.size());
    while (n < 0 && errno == EINTR && !poll_step());
    if (n <= 0) {
      if (n < 0) error = true;
      eof = true;
      return -1;
    }
    count = (size_t)n;
    pos = 0;
  }
  return in_memory ? (unsigned char)mem[pos++] : (unsigned char)buf[pos++];
}

int TextSource::getc() {
  int c = byte();
  if (c == '\r') {
    const int d = byte();
    if (d >= 0 && d != '\n') pending = d;
    c = '\n';
  }
  return c;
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
