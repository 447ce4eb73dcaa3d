// The file layer: every file the engine reads or writes is opened here, and
// here live the messages of the file return codes 601-699.
#pragma once
#include <cstddef>

enum : int {
  FO_WRITE = 0x001,
  FO_TEXT = 0x002,
  FO_DEVICE = 0x004,
  FO_QUIET = 0x008,
  FO_REPLACE = 0x010,
  FO_ALL = 0x020,
  FO_SEARCH = 0x040,
  FO_APPEND = 0x080,
  FO_NOCHECK = 0x100,
  FO_NOURL = 0x200,
  FO_READ = 0x400,
};

// Opens a file; returns a descriptor (0 or more) or the negated return code.
// A leading double quote is removed from the name buffer.
[[nodiscard]] int file_open(char *name, int flags);
// Opens an existing local file without messages: bit 0 read-write, bit 1
// text; -1 on failure.
[[nodiscard]] int file_open_raw(const char *name, int flags);
int file_close(int fd);
// Prints the message of a file return code about name (or none); returns rc.
int file_error(int rc, const char *name);
// 1 when the file can be opened for reading (directories are not files).
int file_exists(const char *path);
int file_unlink(const char *name);
// Writes all n bytes; false on success.  A failure sets the sticky flag,
// after which every write is skipped and fails until `file_write_reset`.
[[nodiscard]] bool file_write_checked(int fd, const void *data, size_t n);
void file_write_reset();
bool file_write_failed();
// Creates a directory (a trailing separator ignored); true on failure.
bool dir_create(const char *path, bool writable);
// Makes a relative path absolute in place against the current directory;
// size is the capacity of path.
void path_absolute(char *path, size_t size);
