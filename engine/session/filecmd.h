// The `file` command: named handles on files opened through the file layer,
// each a named object whose payload is the handle record with its own
// 512-byte buffer, and the buffered operations that `file read`, `file
// write` and the serset reader and writer go through.
#pragma once
#include <cstdint>

constexpr int FH_OBJTYPE = 36;  // named-object type of a file handle
constexpr int FH_BUFSIZE = 512;

enum : uint8_t { FH_READ = 1, FH_WRITE = 2, FH_RW = 3 };
enum : uint8_t { FH_TEXT = 0, FH_BINARY = 1 };
enum : uint8_t { FH_HILO = 1, FH_LOHI = 2 };

struct FileHandle {
  int32_t fd;         // the file layer's descriptor
  int32_t pos;        // next byte of the buffer (reading) or bytes waiting (writing)
  int32_t len;        // valid bytes of the buffer when reading
  uint8_t mode;       // FH_READ, FH_WRITE, FH_RW
  uint8_t type;       // FH_TEXT, FH_BINARY
  uint8_t byteorder;  // FH_HILO, FH_LOHI
  uint8_t output;     // the buffer's bytes are pending output
  uint8_t eof;        // a read reached the end; cleared by a seek
  uint8_t error;      // a transfer failed: every later operation is 691
  uint8_t append;     // opened with append
  int64_t column;     // bytes written since the last line end, seek or turn to output
  // The start of a text line whose rest a Break broke off (malloc'd, null
  // when none), and whether its carriage return was read: the next line
  // read begins with it.  Dropped by a seek and by closing.
  char *carry;
  int32_t carry_len;
  uint8_t carry_cr;
  unsigned char buf[FH_BUFSIZE];
};

// The handle named name, null when there is none (no message).
FileHandle *fh_lookup(const char *name);
// Reads the handle name at the tokenizer and looks it up; null after the
// message (198 for a bad name, 111 when not found) with *rc set.
FileHandle *fh_find_next(int *rc, char *name);

// True on failure (the error flag is then set).
[[nodiscard]] bool fh_write(FileHandle *h, const void *data, int64_t n);
// Bytes read (fewer at the end), -3 for a write-only handle, -2 when
// require_binary and the handle is a text handle, -1 on an I/O error,
// FH_READ_BROKEN when a Break broke the read off (no error flag is set).
[[nodiscard]] int64_t fh_read(FileHandle *h, void *out, int64_t n, bool require_binary);
constexpr int64_t FH_READ_BROKEN = -4;
// whence 0 from the start, 1 from the logical position (offset 0 only
// reports it), 2 from the end; the new logical position, or -1.
[[nodiscard]] int64_t fh_seek(FileHandle *h, int64_t offset, int whence);
// Makes a read-write handle ready for input (to_output false) or output;
// 0 or 691 (error flag set).
[[nodiscard]] int fh_switch(FileHandle *h, bool to_output);
// Reads one text line of at most cap bytes into out (NUL-terminated) and
// names its line end in *status ("win", "mac", "unix", "none", "split",
// "eof"); 0, 691, or 1 when a Break broke the read off: the handle then
// keeps what was read of the line, and the next read returns it whole;
// 909 when there is no memory to keep it.
[[nodiscard]] int fh_readline(FileHandle *h, char *out, int cap, const char **status);

// Closes the handles whose names are temporary names made since counter,
// when a program or do-file ends.
void fh_close_temps(int32_t counter);
// Closes every handle (file close _all).
void fh_close_all();

// The handler of `file`.
[[nodiscard]] int file_cmd();
