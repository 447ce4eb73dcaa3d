// The help line store: a numbered list of laid-out lines kept in a temporary
// file as a doubly linked chain of frames, so that a page of any length can
// be shown, searched and paged back with only the fetched line in memory.
#pragma once
#include <sys/types.h>

#include <cstdint>

// The temporary file holds a sentinel frame (-1, 0) at offset 0 and then one
// frame per line: the previous line's length, this line's length L (both
// 4-byte little-endian) and L bytes.  Offsets are 64-bit, so a store may pass
// 2 GiB; the lengths stay 4-byte fields.
struct hlstore {
  off_t end;            // where the next frame is written (8 when empty)
  off_t cache_pos;      // frame of the line fetched last; 0 none
  off_t file_pos;       // where the descriptor stands; 0 after opening or a failed read
  int fd;               // -1 while suspended
  unsigned char *buf;   // the line buffer (max_len bytes) after the record
  int32_t next_no;      // number of the next appended line; count = next_no - 1
  int32_t cache_no;     // number of the line at cache_pos
  int32_t cache_len;    // its length, so that the walk past it needs no read
  int32_t max_len;      // largest record accepted, at least 2
  int32_t last_len;     // length of the last record (0 when empty)
  int32_t file_no;      // number the file name is built from
};

// Records of every store that the help system makes.
constexpr int32_t HLSTORE_RECORD_MAX = 1642;

// A new empty store with records of at most max_len bytes (raised to 2), its
// file created as a new temporary of kind "i"; null without a message when
// memory or the file cannot be had.  File numbers run 1, 2, 3, ...
[[nodiscard]] hlstore *hlstore_new(int32_t max_len);
// Empties the store's file to the sentinel alone.
void hlstore_init(hlstore *s);
// Closes and deletes the file and frees the store; null is ignored.
void hlstore_delete(hlstore *s);
// Closes the descriptor, keeping the file and every field.
void hlstore_suspend(hlstore *s);
// Reopens a suspended store; true when s is null or the reopen fails.
[[nodiscard]] bool hlstore_resume(hlstore *s);
// Deletes the file and makes it anew, empty, under the same name; true when s
// is null or the file cannot be made.
[[nodiscard]] bool hlstore_reset(hlstore *s);
// Appends a record; its line number, or 0 when s is null, len is above
// max_len, the store cannot be resumed, the file offset would overflow or
// the write fails (nothing is counted then).
[[nodiscard]] int32_t hlstore_append(hlstore *s, const void *bytes, int32_t len);
// Overwrites the last record in place (appends to an empty store); the line
// number or 0 as hlstore_append.
[[nodiscard]] int32_t hlstore_replace_last(hlstore *s, const void *bytes, int32_t len);
// Line n (from 1) in the store's buffer, its length into *len when given;
// null with length 0 when there is no such line or it cannot be read.
const unsigned char *hlstore_get_line(hlstore *s, int32_t n, int32_t *len);
// Lines in the store.
inline int32_t hlstore_count(const hlstore *s) { return s ? s->next_no - 1 : 0; }
// The store's file name (TMP_PATH_SIZE bytes) into buf.
void hlstore_pathname(const hlstore *s, char *buf);
// Deletes the files of every store still alive: the session's clean-up.
void hlstore_erase_all();
// The same with async-signal-safe calls only, for the end of the process
// from a signal handler: every store name this session has given out.
void hlstore_erase_all_now();
