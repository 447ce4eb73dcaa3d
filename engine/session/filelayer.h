// The file layer: every file the engine reads or writes is opened here (a
// URL as a downloaded temporary copy), and here live the messages of the
// file return codes 601-699.
#pragma once
#include <sys/types.h>

#include <cstddef>

#include "engine/session/paths.h"

enum : int {
  FO_WRITE = 0x001,    // create or truncate, read-write; an existing file is 602
  FO_TEXT = 0x002,     // a text reader: a fifo or a pipe may be read
  FO_DEVICE = 0x004,   // a trailing ":" names a device: dropped, no existence checks
  FO_QUIET = 0x008,    // no message on failure
  FO_REPLACE = 0x010,  // with FO_WRITE: an existing file is erased first
  FO_ALL = 0x020,      // accepted and passed on; opening is the same
  FO_SEARCH = 0x040,   // reading: a plain relative name is also searched for
  FO_APPEND = 0x080,   // read-write, appending; a missing file is created
  FO_NOCHECK = 0x100,  // a downloaded copy is not verified against its ".sum"
  FO_NOURL = 0x200,    // a URL is refused (632)
  FO_READ = 0x400,     // read access
  FO_SITEFILE = 0x800, // a download of a site table or package description: 674 past 16 MB
};

// Opens a file; returns a descriptor (0 or more) or the negated return code,
// after its message unless FO_QUIET.  A leading double quote is removed from
// the name buffer (only that one character).  Reading refuses a directory,
// and without FO_TEXT anything but a regular file, with 603 and without
// waiting; a text reader's wait for a fifo's writer ends with -1 (the Break
// code, no message) on a Break.  Writing goes through the replace routine
// (filereplace.h): the file is put in place when file_close closes it.
[[nodiscard]] int file_open(char *name, int flags);
// The disk part of file_open.
[[nodiscard]] int file_open_local(const char *name, int flags);
// FO_APPEND: opens for appending, creating a missing file; 603 otherwise.
[[nodiscard]] int file_open_append(const char *name, int flags);
// Downloads a URL into a temporary copy and opens the copy (632 with
// FO_NOURL, 633 for writing, 681 when ten copies are open).
[[nodiscard]] int file_open_url(const char *url, int flags);
// Opens an existing local file without messages: bit 0 read-write, bit 1
// text; never creates; -1 on failure (also for a name ending in ":").
[[nodiscard]] int file_open_raw(const char *name, int flags);
// Forces what was written to fd onto the disk (fsync): 0, or -1 with errno.
[[nodiscard]] int file_sync(int fd);
// Test seams: when set, file_open_raw and file_sync call them in place of
// the system, so that a test can fail them (a full disk, a lost device).
using file_open_raw_fn = int (*)(const char *name, int flags);
extern file_open_raw_fn file_open_raw_hook;
using file_sync_fn = int (*)(int fd);
extern file_sync_fn file_sync_hook;
// Closes a descriptor; the temporary copy of a downloaded file is deleted,
// and a file opened for writing is flushed and put in place (-1 with errno
// when that fails, the old file then kept).
int file_close(int fd);
// The call whose failure made the last file_close fail ("fsync", "rename",
// "close" and the like), for the message that names it.
const char *file_close_failed_call();
// The code of a close that could not put a written file in place, errno
// err: 909 when the heap refused the names of the commit (a shortage, not
// a disk's fault), 602 when another file took the name meanwhile, else
// otherwise.
[[nodiscard]] int file_close_code(int err, int otherwise);
// Closes a file opened for writing without putting it in place: the old
// file stays as it was.  Any other descriptor is simply closed.
void file_abandon(int fd);
// The URL test of file_open (differs from path_isurl on purpose): a run of
// letters from the second character to "://".
bool file_is_url(const char *name);
// Prints the message of a file return code about name (or none) in its
// class and returns rc; 909, a refused allocation, gives the memory message.
int file_error(int rc, const char *name);
// The same message on the Results stream whatever the output level and
// the current stream: for a failure that no `quietly` may hide, such as a
// log that stopped writing.
void file_error_on_results(int rc, const char *name);
// The common paragraph "file NAME MSG" (lead in place of "file "), wrapped
// with a hanging indent.
void file_error_para(const char *name, const char *msg, const char *lead = "file ");
// Deletes a file; one more try after `unlinktimeout` ms.  0 on success.
int file_unlink(const char *name);
// Writes all n bytes; false on success.  A failure sets the sticky flag,
// after which every write is skipped and fails until `file_write_reset`.
[[nodiscard]] bool file_write_checked(int fd, const void *data, size_t n);
// The same for a large block of records, written in as few calls as the
// system allows.
[[nodiscard]] bool file_write_checked_block(int fd, const void *data, size_t n);
void file_write_reset();
bool file_write_failed();
// The errno of the write that failed since the last reset; 0 when none
// failed, or when the failed write moved nothing without one.
int file_write_errno();
// A full disk or quota (ENOSPC, EDQUOT).
bool file_disk_full(int err);
// The line "(CALL: REASON)" that names a failed call and the system's
// reason (strerror of err) after a write error's message.
void file_say_call(const char *call, int err);
// A write of file name that failed in call with errno err: 699 after its
// message, "insufficient disk space" for a full disk or quota (and for no
// errno at all), else the I/O error of 693 and "(CALL: REASON)".
[[nodiscard]] int file_write_error(int err, const char *call, const char *name);
// A file being written whose pages go to the disk as they come: once
// FILE_PUSH_BYTES more have been written, their writeback starts, so that
// the flush that puts the file in place has less left to wait for.  Only a
// regular file has pages to write back; elsewhere the first push fails and
// no other is tried.  The flush still decides whether the writing worked.
constexpr off_t FILE_PUSH_BYTES = 8 << 20;
struct FileWriteback {
  int fd = -1;
  off_t pushed = 0, written = 0;
  bool on = false;
};
// From the descriptor's position on.
void file_writeback_start(FileWriteback *w, int fd);
// n more bytes written; last: the writing is over, push what is left.
void file_writeback_wrote(FileWriteback *w, size_t n, bool last = false);
// Creates (with writable, also makes it writable by its owner) or removes a
// directory; a trailing separator is ignored.  True on failure.
bool dir_create(const char *path, bool writable);
bool dir_remove(const char *path);

// Buffered byte reader over 512-byte blocks, with room for two put-back
// bytes before the block.  CR LF and a lone CR read as LF.
constexpr int BUFRD_BLOCK = 512;
struct bufrd {
  int fd = -1;    // -1 when closed; the negated code after a failed open
  int left = 0;   // bytes not yet taken
  int pos = 0;    // index of the next byte in data
  // A read failed (not one a Break broke off): the reader ended there, and
  // what follows is unknown, not absent.
  bool failed = false;
  // A Break (or a termination request) broke off a read: the bytes that
  // came before it are in the block, no more is read, and the end the
  // reader then finds is the Break's, not the file's.
  bool broken = false;
  unsigned char data[2 + BUFRD_BLOCK];
};
// True on failure (after file_open's message).
bool bufrd_open(bufrd *rec, const char *name);
// The next byte (0 to 255), or -1 at the end or after a failed read.
int bufrd_getc(bufrd *rec);
void bufrd_ungetc(int byte, bufrd *rec);
void bufrd_close(bufrd *rec);

// The dataset time stamp "dd Mon yyyy hh:mm" (17 characters and a zero) of
// the current local time; buf holds 18 bytes.
void dta_timestamp(char *buf);
// The storage-type letters of old dataset releases ("b", "i", "l", "f", "d";
// any other byte c a string of length c - 127) into type codes, in place.
void dta_typecode_old(unsigned char *codes, int n);

// True when word is a valid name under which a matrix is stored: how the
// expression compiler tells matrix names from variables.
bool name_is_matrix(const char *word);
