// The buffered text reader of command files and the do-file line reader,
// which turns a file's characters into logical command lines: comments
// removed, continuation lines joined, the #delimit mode honoured, tabs
// expanded, and each physical line echoed as it is read.
#pragma once
#include <cstdint>

constexpr int TXTRD_BLOCK = 512;

struct txtrd {
  int fd;                             // open descriptor of the file layer
  int pos;                            // next byte in buf
  int count;                          // bytes in buf (0 after the end)
  int pushed;                         // a character given back; -1 when none
  bool failed;                        // a read failed (unlike one that found the end)
  unsigned char buf[TXTRD_BLOCK];
  char name[TXTRD_BLOCK];             // the file's name, for the message of a failed read
};

// Opens a file for reading; null with *rc set to the file layer's code
// (after its message), or 909 when no memory is left for the reader.
txtrd *txtrd_open(const char *name, int *rc);
// The next byte 0..255, -1 at the end or after a failed read (failed then
// set); CR LF and a lone CR read as LF.
int txtrd_getc(txtrd *rd);
// The same without folding line ends.
int txtrd_rawgetc(txtrd *rd);
// Gives one character back to the next read.
void txtrd_unget(txtrd *rd, int c);
void txtrd_close(txtrd *rd);

// Values of *eof_out: more lines may follow, the file ended, a line grew
// past the limit ("input too long" has been printed), or a read failed
// ("I/O error on read" has been printed).
enum : int { DOFILE_MORE = 0, DOFILE_END = 1, DOFILE_TOO_LONG = 2, DOFILE_READ_FAILED = 3 };

// Reads one logical line into buf (max bytes with the terminator) in line-end
// or semicolon mode and returns its length.  At the end of the file, after
// a line too long or after a failed read, buf is empty, 0 is returned and
// *eof_out is set.  The raw
// text is echoed in the input class when rd is the current do-file and the
// text class shows (the prompt shows under the same rule).
int dofile_read_line(char *buf, txtrd *rd, int max, bool semicolon_mode, int *eof_out);
