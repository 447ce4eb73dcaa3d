// The table of Tovi file handles and the buffered access behind the file
// built-ins: 50 slots, each a descriptor with a 512-byte read-ahead, the
// open mode, a sticky I/O-error flag and the result of the last operation.
// Every operation returns a byte count or position, or a negative code.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

struct tovi_value;

constexpr int TOVI_FH_SLOTS = 50;
constexpr int TOVI_FH_BUFSIZE = 512;
// The longest line fget() hands out at once; the rest comes next call.
constexpr int32_t TOVI_FH_LINE_MAX = 32768;

// Codes of the operations (negative); -600 to -699 are the file layer's.
enum : int {
  TOVI_FH_EOF = -1,
  TOVI_FH_BREAK = -2,  // a Break interrupted a waiting read: status 1
  TOVI_FH_IOERR = -691,
  TOVI_FH_FORMAT = -610,
  TOVI_FH_TYPE = -3250,
  TOVI_FH_BADHANDLE = -3601,
  TOVI_FH_BADMODE = -3603,
  TOVI_FH_TOOMANY = -3611,
  TOVI_FH_READONLY = -3621,
  TOVI_FH_WRITEONLY = -3622,
  TOVI_FH_APPENDONLY = -3623,
  TOVI_FH_SEEKERR = -3698,
  TOVI_FH_NOMEM = -3900,
  TOVI_FH_STREAM = -3999,
};

struct tovi_fh_record {
  int fd = -1;
  int32_t depth = 0;          // tovi_depth when opened
  bool close_at_end = false;  // fautoclose(): closed when the statement ends
  bool at_eof = false;        // a read of the descriptor gave no bytes
  bool io_error = false;      // a transfer failed; kept until the close
  bool readable = false, writable = false, appending = false;
  off_t last_status = 0;      // the last result: a code, a count or a position
  int32_t consumed = 0, filled = 0;  // read-ahead: bytes consumed..filled
  unsigned char buffer[TOVI_FH_BUFSIZE];
};
extern tovi_fh_record *tovi_fh_table[TOVI_FH_SLOTS];

void tovi_fh_init();
int tovi_fh_free_slot();
// Makes the slot's record (opened at the current depth); true on failure.
bool tovi_fh_new(int index);
// Closes the descriptor (through the file layer) and frees the slot.
void tovi_fh_close(int index);
// Every handle of the current depth (tovi_clear; at the prompt, those its
// tovi statements opened), and those of it marked to close at the
// statement's end.
void tovi_fh_close_level();
void tovi_fh_close_temp();

// Opens name in mode "r", "w", "a" or "rw": the slot, or a negative code
// after the message (none when quiet).  Nothing blocks: a directory or a
// socket is refused (-603); "w" and a missing file under "rw" are created
// with O_EXCL, so no open truncates or replaces a file.
[[nodiscard]] int tovi_fh_open(const char *name, const char *mode, bool all, bool quiet);
// The slot a handle value names (a real 1 x 1, a view read through the
// dataset): its value truncated toward zero, or -1 when not in 0..49 or
// the slot is empty.
int tovi_fh_handle(const tovi_value *v);

// The operations on an open slot; each stores its result in last_status.
// getline's buffer holds TOVI_FH_LINE_MAX bytes.
off_t tovi_fh_getline(int slot, char *buf, bool strip);
off_t tovi_fh_read(int slot, char *buf, size_t n);
off_t tovi_fh_write(int slot, const char *bytes, size_t n);
// whence -1 from the start, 0 from the current position, 1 from the end.
off_t tovi_fh_seek(int slot, off_t offset, int whence);
off_t tovi_fh_truncate(int slot);
int tovi_fh_putmatrix(int slot, const tovi_value *v);
// On success *out is the value read.
int tovi_fh_getmatrix(int slot, tovi_value **out);
// last_status when negative, else 0.
off_t tovi_fh_status(int slot);
