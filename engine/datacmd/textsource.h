// The byte source of the text readers that read in large blocks (the
// dictionary reader and insheet): a file read from a start offset, or a
// text held in memory, with one character of look-ahead so that CR LF and
// a lone CR each read as one line end, and a rewind for readers that make
// several passes.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

struct TextSource {
  int fd = -1;
  off_t start = 0;         // where a rewind goes back to
  bool in_memory = false;  // the text is in mem (a pipe or fifo read once)
  std::string mem;
  std::vector<char> buf;
  size_t count = 0, pos = 0;
  bool eof = false;
  bool error = false;      // a read failed
  int pending = -1;        // a character read ahead after a carriage return

  explicit TextSource(size_t bufsize) : buf(bufsize) {}
  TextSource(const TextSource &) = delete;
  TextSource &operator=(const TextSource &) = delete;
  ~TextSource() { close(); }

  // Takes over a descriptor of the file layer, reading from its start.
  void attach(int d);
  void close();
  // The next byte (0 to 255), or -1 at the end or after a read error.
  // Inline: the readers call it once per character.
  int byte() {
    if (pending >= 0) {
      const int c = pending;
      pending = -1;
      return c;
    }
    if (pos == count && !refill()) return -1;
    return in_memory ? (unsigned char)mem[pos++] : (unsigned char)buf[pos++];
  }
  // The next character with CR LF and a lone CR read as '\n'.
  int getc() {
    int c = byte();
    if (c == '\r') {
      const int d = byte();
      if (d >= 0 && d != '\n') pending = d;
      c = '\n';
    }
    return c;
  }
  // Gives back c, the byte the last call of byte() returned, to be read
  // again.
  void unget(int c) {
    if (pos > 0) --pos;
    else pending = c;
  }
  // The bytes read ahead: positions pos to count of data().
  const char *data() const { return in_memory ? mem.data() : buf.data(); }
  // Reads the next block; false at the end (eof set) or on an error.
  bool refill();
  // Back to start; false when the file cannot be positioned.
  bool rewind();
  // Reads the rest of a source that cannot be positioned into memory, so
  // that it can be rewound; false on a read error.
  bool hold_if_unseekable();
  // Drops what is buffered: the next read finds the end.
  void stop();
};
