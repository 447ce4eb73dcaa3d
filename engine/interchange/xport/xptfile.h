// The record layer of transport files: 80-byte records written through an
// 8,192-byte buffer, and read one record at a time with one of look-ahead,
// with the header checks and the NAMESTR descriptors of a member.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/session/filereplace.h"

constexpr int XPT_RECORD = 80;
constexpr int XPT_NAMESTR = 140;
constexpr int XPT_MAXVARS = 9999;

// Kinds of a variable read from a transport file.
enum : int { XPT_CHAR = 0, XPT_NUM = 1, XPT_DATE = 2, XPT_TIME = 3, XPT_DATETIME = 4 };

struct xpt_writer {
  FileReplace out;        // the temporary beside the target, moved when committed
  bool error = false;     // sticky: a write failed, later ones are skipped
  int nbuf = 0;           // bytes buffered
  char date[17] = {};     // the creation and modification date text
  int64_t total = 0;      // bytes written since opening
  unsigned char buf[8192];
};

// Opens name (completed) for writing as a new file, or one that replaces an
// existing file when replace is set; the file is written to a temporary and
// moved by xpt_writer_commit.  Prints the file layer's message; 602, 603,
// 608.
[[nodiscard]] int xpt_writer_open(xpt_writer *w, const char *name, bool replace);
void xpt_put(xpt_writer *w, const void *bytes, size_t n);
// The free part of the buffer, to be filled straight and then passed on
// with xpt_put_done(w, n): its start, and its size in *room (0 after a
// failed write).
unsigned char *xpt_put_space(xpt_writer *w, size_t *room);
void xpt_put_done(xpt_writer *w, size_t n);
// The text up to its NUL, at most width bytes, then blanks up to width.
void xpt_put_field(xpt_writer *w, const char *text, int width);
void xpt_put_fill(xpt_writer *w, unsigned char byte, int64_t n);
// Blanks until the byte total is a multiple of 80.
void xpt_pad_record(xpt_writer *w);
// Pads the record and writes the buffer out; true when any write failed.
bool xpt_writer_close(xpt_writer *w);
// Moves the written temporary onto the target: 0, or the replace routine's
// code (602 a file appeared meanwhile, 699, 693, 603), nothing printed.
[[nodiscard]] int xpt_writer_commit(xpt_writer *w);
// Gives the file up: the temporary goes, the old file stays.
void xpt_writer_abort(xpt_writer *w);

void xpt_write_library_header(xpt_writer *w);
void xpt_write_member_header(xpt_writer *w, const char *member);
void xpt_write_namestr_header(xpt_writer *w, int count);
// kind: 0 character, 1 numeric, 2 numeric with a date format.
void xpt_write_namestr(xpt_writer *w, int number, const char *name, int kind, int width,
                       int32_t position, const char *label, const char *format, int fmtwidth);
void xpt_write_obs_header(xpt_writer *w);

// One variable as its NAMESTR describes it.
struct xpt_varinfo {
  int kind = XPT_NUM;
  int16_t width = 0;
  char name[9] = {};
  char label[41] = {};
  char vlabel[10] = {};
};

struct xpt_reader {
  int fd = -1;
  std::string name;           // the file's name in messages
  // The file is read in large blocks into block; the current record and
  // the look-ahead are two adjacent records in it (rec + 80 is the
  // look-ahead), kept when the block is refilled.  One record plus one of
  // look-ahead is what the reader needs, the block saves system calls and
  // copies.
  std::vector<unsigned char> block;
  size_t block_len = 0;       // bytes in block
  size_t look = 0;            // offset of the look-ahead record in block
  bool block_end = false;     // the file gave its last byte or an error
  bool block_error = false;
  unsigned char *rec = nullptr;  // the current record, in block; none yet
  int pos = XPT_RECORD;       // read position in rec
  int state = 1;              // what follows rec: 1 record, 2 MEMBER header, 3 end; -1, -2, -3
  int look_state = 3;         // the look-ahead: 1, 2 (MEMBER header), 3 end of file, -3 error
  char member[9] = {};        // the member found last, lower case
  char date[17] = {};         // its creation date text, lower case
};

// Opens the file for reading (a regular file only); 601 with the file
// layer's message unless quiet, and its other codes.
[[nodiscard]] int xpt_reader_open(xpt_reader *r, const char *name, bool quiet);
void xpt_reader_close(xpt_reader *r);
// n bytes into dst: 0 delivered, -1 the end (of the member in data mode, of
// the file otherwise, also an end inside a value), or 459 after "invalid
// .xpt file or I/O error" on a read error or a trailing partial record.
[[nodiscard]] int xpt_read(xpt_reader *r, bool data, void *dst, int n);
// The observations of n bytes that xpt_read in data mode would deliver next
// by copying alone, lying whole in the buffer: *p points at the first and
// the count is returned.  0 when the next one needs xpt_read (it is not all
// buffered yet, or it may be the end of the member: the record after it is
// not known to be an ordinary one).
size_t xpt_data_span(xpt_reader *r, int n, const unsigned char **p);
// Moves past bytes of the span (at most what xpt_data_span gave).
void xpt_data_consume(xpt_reader *r, size_t bytes);
// xpt_read in header mode, where an end of file is 612 "unexpected end of
// file".
[[nodiscard]] int xpt_read_header(xpt_reader *r, void *dst, int n);
// 610 "file NAME not .xpt format" unless the first record is the LIBRARY
// header; 612, 459.
[[nodiscard]] int xpt_check_library_header(xpt_reader *r);
// The next member: 0 found (r->member and r->date set), -1 none left, or a
// code (610 corruption at points 4 and 5, 612, 459).
[[nodiscard]] int xpt_next_member(xpt_reader *r);
// The named member (null or empty: the first); 612 ".xpt library contains
// no members", 111 "member NAME not found", and xpt_next_member's codes.
[[nodiscard]] int xpt_find_member(xpt_reader *r, const char *name);
// The variable count of the member: 0 and *count, or 610 (points 6-8), 900.
[[nodiscard]] int xpt_read_namestr_header(xpt_reader *r, int *count);
// count descriptors into vars; with reject_strfmt a character variable with
// a format name ends with 610.  610 (points 1-3), 612, 459, 1.
[[nodiscard]] int xpt_read_namestrs(xpt_reader *r, int count, std::vector<xpt_varinfo> &vars,
                                    bool reject_strfmt);
// 610 (points 9 and 10) unless the OBS header comes next.
[[nodiscard]] int xpt_check_obs_header(xpt_reader *r);
// ".xpt file appears to be corrupted at pointN" and 610.
[[nodiscard]] int xpt_corrupt(int point);
// A buffer of n bytes (at least 1) for one observation; false when memory
// is refused (the callers' 909).
[[nodiscard]] bool xpt_obs_buffer(std::vector<unsigned char> &buf, size_t n);
// The sum of the widths, -1 when it passes 2^31 - 1.
int32_t xpt_obs_length(const std::vector<xpt_varinfo> &vars);
