// The byte source of the text readers that read in large blocks (the
// dictionary reader and insheet): a file read from a start offset, or a
// text held in memory, with one character of look-ahead so that CR LF and
// a lone CR each read as one line end, and a rewind for readers that make
// several passes.  A source may also be one piece of another one's text (a
// window of its file, or a view of its memory), which a reader on a worker
// thread reads on its own.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

struct TextSource {
  int fd = -1;
  bool owns_fd = true;     // close() closes fd (not a window's borrowed one)
  off_t start = 0;         // where a rewind goes back to
  bool in_memory = false;  // the text is held whole (a pipe or fifo read once, or a view)
  std::string mem;
  std::vector<char> buf;
  const char *text = nullptr;  // the bytes read: buf, mem or the viewed text
  size_t held = 0;             // in memory: the text's size
  bool windowed = false;       // a window: the bytes from next to limit of fd
  off_t next = 0, limit = 0;
  size_t count = 0, pos = 0;
  bool eof = false;
  bool error = false;      // a read failed (not one a Break broke off)
  // A Break broke off a read: the bytes that came before it are there to be
  // read, then the text ends there, at the Break rather than at its end.
  bool broken = false;
  int pending = -1;        // a character read ahead after a carriage return

  explicit TextSource(size_t bufsize) : buf(bufsize), text(buf.data()) {}
  TextSource(const TextSource &) = delete;
  TextSource &operator=(const TextSource &) = delete;
  ~TextSource() { close(); }

  // Takes over a descriptor of the file layer, reading from its start.
  void attach(int d);
  // Reads bytes begin to end of descriptor d, which stays the caller's, by
  // positioned reads (several windows of one file may be read at once).
  void window(int d, off_t begin, off_t end);
  // Reads the n bytes at p, which stay the caller's.
  void view(const char *p, size_t n);
  // Reads the text put into mem.
  void hold_text();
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
    return (unsigned char)text[pos++];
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
  const char *data() const { return text; }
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
