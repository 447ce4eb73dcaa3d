// Buffered line-oriented text streams over file-layer descriptors: reading
// folds CR, LF, CR LF and LF CR into one "\n"; errors are sticky.
#pragma once
#include <cstdint>

constexpr int TS_BUFSIZE = 512;
constexpr int TS_EOF = -1000;      // fstream_getc at end of file
constexpr int TS_READERR = -1001;  // fstream_getc after a read error
constexpr int TS_BROKEN = -1002;   // a read a Break broke off (not sticky)

enum : int32_t {
  TS_READ = 1,       // through the general open (a URL is downloaded first)
  TS_WRITE = 2,      // a new file; an existing one is refused
  TS_APPEND = 3,     // plain append to an existing local file
  TS_READWRITE = 4,  // an existing local file, read and write
};

struct TextStream {
  int32_t fd = -1;       // descriptor, -1 when closed
  int32_t pos = 0;       // next unread byte of buf
  int32_t count = 0;     // bytes delivered to or written by the caller
  int32_t len = 0;       // bytes in buf (after a write: that write's result)
  int32_t pushed = 0;    // pushed-back byte
  int32_t mode = 0;      // TS_*; any other value is the console descriptor 1
  int32_t state = 2;     // 0 open, 1 end of file reached, -1 error, 2 not opened
  char buf[TS_BUFSIZE];
  bool has_pushed = false;
  bool midline = false;  // the last line piece returned had no line end yet
};

// Opens name in mode (TS_*); append adds the file layer's append flag to
// TS_WRITE.  Returns false on success, true when the open failed.  Quiet:
// callers print their own messages.
[[nodiscard]] bool fstream_open(TextStream *s, const char *name, int mode, bool append);
// Closes the stream; true when it was not open or an error had occurred.
bool fstream_close(TextStream *s);

// Next byte (0-255), TS_EOF, TS_READERR (sticky), or TS_BROKEN when a Break
// broke the read off (the next call reads on).
int fstream_getc(TextStream *s);
// Pushes one byte back; the next fstream_getc returns it.
void fstream_unget(TextStream *s, int byte);

// Reads one line into buffer (size bytes, always NUL-terminated), its line
// end stored as "\n"; a longer line comes in pieces of size - 1 bytes without
// "\n".  Returns the bytes stored, 0 at end of file, TS_READERR on a read
// error, TS_BROKEN when a Break broke a read off (what the line had so far
// is then dropped), -1 when the stream is not open for reading.
int fstream_getline(TextStream *s, char *buffer, int size);
// One whole line without its "\n": 1 when it fitted, 2 when it was cut to
// size - 1 bytes (the rest is dropped), 0 at end of file, negative on error.
int fstream_getline_trunc(TextStream *s, char *buffer, int size);

// Writes text without its NUL; 0, or -1 when this or an earlier write failed.
int fstream_puts(TextStream *s, const char *text);

// Copies a text file line by line into a new file with every line end
// written as "\r\n".  Prints (when noisy) and returns 601 when from cannot be
// opened, 603 when to cannot be created, 692 on a read error and 699 on a
// write error (the partial copy is then erased); 0 on success.
[[nodiscard]] int copytextfile(const char *from, const char *to, bool noisy);
