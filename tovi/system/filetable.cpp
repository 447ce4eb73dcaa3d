// The Tovi file-handle table: opening without blocking or replacing, the
// 512-byte read-ahead behind line and byte reads, writes, seeks and
// truncation that give the read-ahead back first, and the matrix stream on
// a handle.  Positions are off_t throughout.
#include "tovi/system/filetable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/core/filexfer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/filereplace.h"
#include "tovi/compiler/library/stream.h"
#include "tovi/compiler/tovi.h"
#include "tovi/compiler/values/elements.h"
#include "w/console.h"

// Keeps open files in a fixed array of record pointers, where a null entry is a free slot and the
// index is the handle. Opening reserves a record first and attaches a descriptor afterwards, so a
// record can briefly hold fd -1. Line reads and small byte reads go through the record's buffer,
// which leaves the descriptor ahead of the position the caller sees; sync() closes that gap before
// the descriptor is used for anything else. The operations index the table unchecked, so the slot
// must be open, which tovi_fh_handle() establishes. They pass their results through done(), where
// tovi_fh_status() later finds them.
tovi_fh_record *tovi_fh_table[TOVI_FH_SLOTS];

// Only clears the pointers and closes nothing, so it must run before the first open or the records
// would be lost.
void tovi_fh_init() {
  for (auto &slot : tovi_fh_table) slot = nullptr;
}

int tovi_fh_free_slot() {
  for (int i = 0; i < TOVI_FH_SLOTS; ++i)
    if (!tovi_fh_table[i]) return i;
  return -1;
}

bool tovi_fh_new(int index) {
  // A bad index or an occupied slot counts as failure, so an existing record is not overwritten.
  if (index < 0 || index >= TOVI_FH_SLOTS || tovi_fh_table[index]) return true;
  auto *rec = new (std::nothrow) tovi_fh_record;
  if (!rec) return true;
  rec->depth = tovi_depth;
  tovi_fh_table[index] = rec;
  return false;
}

void tovi_fh_close(int index) {
  tovi_fh_record *rec = tovi_fh_table[index];
  if (!rec) return;
  // fd is still -1 when an open failed after its slot was reserved; then only the record goes.
  if (rec->fd >= 0) (void)file_close(rec->fd);
  delete rec;
  tovi_fh_table[index] = nullptr;
}

void tovi_fh_close_level() {
  // At the engine's prompt the level is that of its tovi statements, which
  // opened the handles; nested runs keep theirs.
  const int level = tovi_depth > 0 ? tovi_depth : 1;
  for (int i = 0; i < TOVI_FH_SLOTS; ++i)
    if (tovi_fh_table[i] && tovi_fh_table[i]->depth == level) tovi_fh_close(i);
}

// Compares with tovi_depth itself, without the mapping of 0 to 1 that tovi_fh_close_level()
// applies.
void tovi_fh_close_temp() {
  for (int i = 0; i < TOVI_FH_SLOTS; ++i)
    if (tovi_fh_table[i] && tovi_fh_table[i]->depth == tovi_depth &&
        tovi_fh_table[i]->close_at_end)
      tovi_fh_close(i);
}

int tovi_fh_handle(const tovi_value *v) {
  const double x = tovi_is_view(v) ? tovi_view_get(v, 0, 0) : tovi_reals(v)[0];
  // Written as a negation so that a NaN fails too, and tested before the cast, which is undefined
  // for values an int can't hold. 3.7 names slot 3; -0.5 and 50 give -1.
  if (!(x >= 0 && x < TOVI_FH_SLOTS)) return -1;
  const int slot = (int)x;
  return tovi_fh_table[slot] ? slot : -1;
}

// ---- opening ----------------------------------------------------------------------

namespace {

void error_line(const char *a, const char *b = nullptr, const char *c = nullptr) {
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  out_apply_class();
  out_text(a);
  if (b) out_text(b);
  if (c) out_text(c);
  out_newline();
  out_class = saved;
}

// Without O_NONBLOCK, opening a fifo would wait for its other end; O_NOCTTY keeps a terminal from
// becoming the controlling one.
constexpr int OPEN_FLAGS = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// "rw" on an existing file that cannot be opened for both: its own message.
constexpr int RW_REFUSED = -100000;

// Returns a positive code that callers negate. The caller picks the code for an absent path: 601
// when reading, 603 in the modes that create the file, where it means the directory is missing.
int open_code(int err, int missing) {
  if (err == ENOENT || err == ENOTDIR) return missing;
  if (err == EEXIST) return 602;
  return 603;
}

int open_mode(const char *name, bool rd, bool wr, bool app, bool quiet) {
  int fd;
  if (rd && !wr) {
    fd = open(name, O_RDONLY | OPEN_FLAGS);
    if (fd < 0) return -open_code(errno, 601);
  } else if (app) {
    fd = open(name, O_WRONLY | O_APPEND | OPEN_FLAGS);
    // Creation is a second step so that message 698 appears only for a missing file. If another
    // process creates the file in between, O_EXCL makes this open fail with -603.
    if (fd < 0 && errno == ENOENT) {
      if (!quiet) file_error(698, name);
      fd = open(name, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | OPEN_FLAGS, FILE_USER_MODE);
    }
    if (fd < 0) return -603;
  } else if (rd) {
    fd = open(name, O_RDWR | OPEN_FLAGS);
    if (fd < 0 && errno == ENOENT)
      fd = open(name, O_RDWR | O_CREAT | O_EXCL | OPEN_FLAGS, FILE_USER_MODE);
    else if (fd < 0) {
      // The message is already out here; the separate return value keeps open_local() from
      // printing a second one before it turns the value into -603.
      if (!quiet) error_line("file ", name, " could not be opened for read/write");
      return RW_REFUSED;
    }
    if (fd < 0) return -open_code(errno, 603);
  } else {
    // A new file only; an existing fifo or device is written in place.
    fd = open(name, O_WRONLY | O_CREAT | O_EXCL | OPEN_FLAGS, FILE_USER_MODE);
    // O_EXCL fails on anything that exists, so stat() decides what to do. A regular file ends as
    // 602, for which errno is set again because stat() may have changed it. A fifo without a
    // reader fails its reopening with ENXIO and ends as 603.
    if (fd < 0 && errno == EEXIST) {
      struct stat st;
      const bool found = stat(name, &st) == 0;
      if (found && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)))
        fd = open(name, O_WRONLY | OPEN_FLAGS);
      else if (found && (S_ISDIR(st.st_mode) || S_ISSOCK(st.st_mode)))
        return -603;
      else
        errno = EEXIST;
    }
    if (fd < 0) return -open_code(errno, 603);
  }
  struct stat st;
  // Checked on the descriptor as well, because a read-only open of a directory succeeds.
  bool refused = fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || S_ISSOCK(st.st_mode);
  if (!refused) {
    // Reads may wait from here on; a Break interrupts them.
    const int fl = fcntl(fd, F_GETFL);
    refused = fl < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0;
  }
  if (refused) {
    close(fd);
    return -603;
  }
  return fd;
}

// The local open of each mode: a descriptor, or minus the file code after
// its message unless quiet.
int open_local(const char *name, bool rd, bool wr, bool app, bool quiet) {
  const int fd = open_mode(name, rd, wr, app, quiet);
  if (fd < 0 && fd != RW_REFUSED && !quiet) file_error(-fd, name);
  return fd == RW_REFUSED ? -603 : fd;
}

}  // namespace

int tovi_fh_open(const char *name, const char *mode, bool all, bool quiet) {
  bool rd = false, wr = false, app = false;
  if (!strcmp(mode, "r")) rd = true;
  else if (!strcmp(mode, "w")) wr = true;
  else if (!strcmp(mode, "a")) wr = app = true;
  else if (!strcmp(mode, "rw")) rd = wr = true;
  else return TOVI_FH_BADMODE;
  const int slot = tovi_fh_free_slot();
  if (slot < 0) {
    if (!quiet) error_line("too many open files");
    return TOVI_FH_TOOMANY;
  }
  // The record comes before the file, so a failed allocation can't leave a newly created file
  // behind. From here on each failure must give the slot back.
  if (tovi_fh_new(slot)) {
    if (!quiet) error_line("too many open files (could not alloc)");
    return TOVI_FH_TOOMANY;
  }
  int fd;
  if (file_is_url(name)) {
    std::string copy(name);
    // Only this branch uses all; local opens ignore it.
    int flags = (rd && !wr ? FO_READ | FO_TEXT : FO_WRITE) | (quiet ? FO_QUIET : 0) | (all ? FO_ALL : 0);
    fd = file_open(copy.data(), flags);
  } else {
    fd = open_local(name, rd, wr, app, quiet);
  }
  if (fd < 0) {
    tovi_fh_close(slot);
    // File-layer codes pass unchanged, so -601 stays -601; -1 becomes the Break code and other
    // values become TOVI_FH_BADMODE.
    return fd == -1 ? TOVI_FH_BREAK : fd >= -699 && fd <= -600 ? fd : TOVI_FH_BADMODE;
  }
  tovi_fh_record *rec = tovi_fh_table[slot];
  rec->fd = fd;
  rec->readable = rd;
  rec->writable = wr;
  rec->appending = app;
  return slot;
}

// ---- reading ------------------------------------------------------------------------

namespace {

off_t done(tovi_fh_record *rec, off_t r) { return rec->last_status = r; }

// One read of the descriptor: bytes read, -1 at the end, -691 on failure.
off_t raw_read(tovi_fh_record *rec, void *buf, size_t n) {
  if (rec->io_error) return TOVI_FH_IOERR;
  if (rec->at_eof) return TOVI_FH_EOF;
  if (n == 0) return 0;
  const ssize_t r = file_retry([&] { return read(rec->fd, buf, n); });
  if (r > 0) return r;
  if (r == 0) {
    // Remembered so that later reads answer at once; on a terminal another read would wait for new
    // input.
    rec->at_eof = true;
    return TOVI_FH_EOF;
  }
  // A read a Break broke off leaves the handle whole.
  if (errno == EINTR) return TOVI_FH_BREAK;
  rec->io_error = true;
  return TOVI_FH_IOERR;
}

// Discards whatever the buffer holds, so call it only when all of it is consumed.
off_t refill(tovi_fh_record *rec) {
  rec->consumed = rec->filled = 0;
  const off_t r = raw_read(rec, rec->buffer, TOVI_FH_BUFSIZE);
  if (r > 0) rec->filled = (int32_t)r;
  return r;
}

// Gives the read-ahead back to the descriptor.
void sync(tovi_fh_record *rec) {
  // With 512 bytes filled and 100 consumed, the descriptor moves back 412. Bytes then lie ahead
  // again, so at_eof no longer holds.
  if (rec->filled > rec->consumed) {
    (void)lseek(rec->fd, -(off_t)(rec->filled - rec->consumed), SEEK_CUR);
    rec->at_eof = false;
  }
  rec->consumed = rec->filled = 0;
}

// The caller ensures that n is at most filled - consumed and that out has room.
void take(tovi_fh_record *rec, char *out, int32_t n) {
  memcpy(out, rec->buffer + rec->consumed, (size_t)n);
  rec->consumed += n;
}

// One line with its terminator; *term receives the terminator's length.
off_t getline_raw(tovi_fh_record *rec, char *buf, int *term) {
  *term = 0;
  if (!rec->readable) return TOVI_FH_WRITEONLY;
  if (rec->consumed == rec->filled) {
    const off_t r = refill(rec);
    if (r < 0) return r;
  }
  int32_t len = 0;
  for (;;) {
    const unsigned char *p = rec->buffer + rec->consumed;
    const int32_t avail = rec->filled - rec->consumed;
    int32_t i = 0;
    while (i < avail && p[i] != '\r' && p[i] != '\n') ++i;
    if (i < avail) {
      // CR LF and LF CR are one terminator of two bytes, while LF LF is two terminators, which
      // preserves empty lines. For "ab\r\ncd", i is 2, t is 2 and the result is 4, or 2 once
      // stripped.
      const int t = i + 1 < avail && (p[i + 1] == '\r' || p[i + 1] == '\n') && p[i + 1] != p[i] ? 2 : 1;
      // With len 32256, i 511 and t 1 the sum reaches 32768, so 511 bytes are returned and the
      // terminator stays buffered with *term 0. Using >= also reserves the byte that the LF of a
      // split CR LF may need below.
      if (len + i + t >= TOVI_FH_LINE_MAX) {
        const int32_t n = std::min(i, TOVI_FH_LINE_MAX - len);
        take(rec, buf + len, n);
        return len + n;
      }
      // Limited to a full buffer because after a short read, as from a terminal, looking for the
      // LF could wait for input.
      const bool cr_last = t == 1 && p[i] == '\r' && i + 1 == avail && rec->filled == TOVI_FH_BUFSIZE;
      take(rec, buf + len, i + t);
      len += i + t;
      *term = t;
      // A CR that ends a full buffer may be the first half of CR LF.
      if (cr_last && refill(rec) > 0 && rec->buffer[0] == '\n') {
        take(rec, buf + len, 1);
        ++len;
        *term = 2;
      }
      return len;
    }
    const int32_t n = std::min(avail, TOVI_FH_LINE_MAX - len);
    take(rec, buf + len, n);
    len += n;
    // Returns before refilling, since buf has no room left; *term stays 0, so nothing is stripped.
    if (len == TOVI_FH_LINE_MAX) return len;
    const off_t r = refill(rec);
    // A last line without a terminator is still returned; at_eof makes the next call report the
    // end.
    if (r == TOVI_FH_EOF) return len > 0 ? len : TOVI_FH_EOF;
    if (r < 0) return r;
  }
}

}  // namespace

off_t tovi_fh_getline(int slot, char *buf, bool strip) {
  tovi_fh_record *rec = tovi_fh_table[slot];
  int term;
  off_t r = getline_raw(rec, buf, &term);
  // A stripped empty line gives 0, distinct from the end's -1.
  if (r > 0 && strip) r -= term;
  return done(rec, r);
}

off_t tovi_fh_read(int slot, char *buf, size_t n) {
  tovi_fh_record *rec = tovi_fh_table[slot];
  if (!rec->readable) return done(rec, TOVI_FH_WRITEONLY);
  if (n == 0) return done(rec, 0);
  const size_t avail = (size_t)(rec->filled - rec->consumed);
  if (avail >= n) {
    take(rec, buf, (int32_t)n);
    return done(rec, (off_t)n);
  }
  take(rec, buf, (int32_t)avail);
  rec->consumed = rec->filled = 0;
  size_t got = avail;
  off_t r = 0;
  // A large remainder bypasses the buffer and loops; a small one gets a single refill and may come
  // back short. With 100 bytes buffered, n = 1000 reads 900 directly, while n = 300 refills and
  // takes up to 200.
  if (n - got >= (size_t)TOVI_FH_BUFSIZE) {
    while (got < n && (r = raw_read(rec, buf + got, n - got)) > 0) got += (size_t)r;
  } else if ((r = refill(rec)) > 0) {
    const int32_t k = (int32_t)std::min(n - got, (size_t)rec->filled);
    take(rec, buf + got, k);
    got += (size_t)k;
  }
  // Bytes already obtained win over the end or an error, which the record's flags report on the
  // next call.
  return done(rec, got > 0 ? (off_t)got : r);
}

// ---- writing and positioning ------------------------------------------------------------

off_t tovi_fh_write(int slot, const char *bytes, size_t n) {
  tovi_fh_record *rec = tovi_fh_table[slot];
  if (!rec->writable) return done(rec, TOVI_FH_READONLY);
  if (n == 0) return done(rec, 0);
  if (rec->io_error) return done(rec, TOVI_FH_IOERR);
  // The bytes must land where the caller has read to, not after the read-ahead.
  sync(rec);
  size_t put = 0;
  // write() may accept only part of the bytes, so the rest is offered again.
  while (put < n) {
    const ssize_t w = file_retry([&] { return write(rec->fd, bytes + put, n - put); });
    if (w > 0) {
      put += (size_t)w;
      continue;
    }
    // A write a Break broke off is the Break, not a failed handle.
    if (w < 0 && errno == EINTR) return done(rec, TOVI_FH_BREAK);
    rec->io_error = true;
    return done(rec, TOVI_FH_IOERR);
  }
  return done(rec, (off_t)n);
}

off_t tovi_fh_seek(int slot, off_t offset, int whence) {
  tovi_fh_record *rec = tovi_fh_table[slot];
  if (rec->io_error) return done(rec, TOVI_FH_IOERR);
  if (rec->appending) return done(rec, TOVI_FH_APPENDONLY);
  // A relative offset counts from the caller's position, so unread bytes are given back first;
  // from the start or end, dropping them is enough.
  if (whence == 0) {
    sync(rec);
  } else {
    rec->consumed = rec->filled = 0;
    rec->at_eof = false;
  }
  const off_t pos = lseek(rec->fd, offset, whence < 0 ? SEEK_SET : whence > 0 ? SEEK_END : SEEK_CUR);
  return done(rec, pos < 0 ? (off_t)TOVI_FH_SEEKERR : pos);
}

off_t tovi_fh_truncate(int slot) {
  tovi_fh_record *rec = tovi_fh_table[slot];
  if (!rec->writable) return done(rec, TOVI_FH_READONLY);
  if (rec->io_error) return done(rec, TOVI_FH_IOERR);
  sync(rec);
  // The current position becomes the file's length; a descriptor that can't seek, such as a pipe,
  // stops here.
  const off_t pos = lseek(rec->fd, 0, SEEK_CUR);
  if (pos < 0) return done(rec, TOVI_FH_SEEKERR);
  if (ftruncate(rec->fd, pos) != 0) return done(rec, TOVI_FH_IOERR);
  return done(rec, pos);
}

off_t tovi_fh_status(int slot) {
  const off_t s = tovi_fh_table[slot]->last_status;
  // Counts and positions are successes, so a last result of 80 reports 0.
  return s < 0 ? s : 0;
}

// ---- the matrix stream ---------------------------------------------------------------

namespace {

int stream_code(tovi_fh_record *rec, int rc) {
  switch (rc) {
    case TOVI_STREAM_OK: return 0;
    case TOVI_STREAM_NOT_CARRIED:
    case TOVI_STREAM_FUNCTION: return TOVI_FH_TYPE;
    // Only a failed write marks the handle as broken; the other stream codes leave it usable.
    case TOVI_STREAM_WRITE: rec->io_error = true; return TOVI_FH_IOERR;
    case TOVI_STREAM_MEMORY: return TOVI_FH_NOMEM;
    case TOVI_STREAM_MALFORMED: return TOVI_FH_FORMAT;
    case TOVI_STREAM_END: return TOVI_FH_EOF;
    default: return TOVI_FH_STREAM;
  }
}

// The stream runs on a stdio copy of the descriptor at its position; the
// descriptor is left just past what the stream took.
FILE *stream_file(tovi_fh_record *rec, const char *mode) {
  sync(rec);
  // A duplicate shares the file offset, so the stream's transfers move rec->fd too, while fclose()
  // closes only the copy.
  const int copy = dup(rec->fd);
  if (copy < 0) return nullptr;
  FILE *fp = fdopen(copy, mode);
  if (!fp) close(copy);
  return fp;
}

}  // namespace

int tovi_fh_putmatrix(int slot, const tovi_value *v) {
  tovi_fh_record *rec = tovi_fh_table[slot];
  if (!rec->writable) return (int)done(rec, TOVI_FH_READONLY);
  if (rec->io_error) return (int)done(rec, TOVI_FH_IOERR);
  // fdopen() needs a mode that agrees with the descriptor's access; unlike fopen(), its "wb"
  // doesn't truncate.
  FILE *fp = stream_file(rec, rec->appending ? "ab" : rec->readable ? "r+b" : "wb");
  if (!fp) return (int)done(rec, TOVI_FH_NOMEM);
  int rc = tovi_stream_put(fp, v);
  // Buffered bytes may reach the file only in fclose(), so its failure counts as a write error
  // unless an earlier code already stands.
  if (fclose(fp) != 0 && rc == TOVI_STREAM_OK) rc = TOVI_STREAM_WRITE;
  return (int)done(rec, stream_code(rec, rc));
}

int tovi_fh_getmatrix(int slot, tovi_value **out) {
  *out = nullptr;
  tovi_fh_record *rec = tovi_fh_table[slot];
  if (!rec->readable) return (int)done(rec, TOVI_FH_WRITEONLY);
  if (rec->io_error) return (int)done(rec, TOVI_FH_IOERR);
  FILE *fp = stream_file(rec, rec->writable ? "r+b" : "rb");
  if (!fp) return (int)done(rec, TOVI_FH_NOMEM);
  char name[40];
  const int rc = tovi_stream_get(fp, out, name);
  // Taken before fclose() because stdio reads ahead: if the matrix took 200 bytes and stdio
  // fetched 4096, the descriptor must return to 200. The position is negative on a pipe, and the
  // lseek is skipped.
  const off_t pos = ftello(fp);
  fclose(fp);
  if (pos >= 0) (void)lseek(rec->fd, pos, SEEK_SET);
  return (int)done(rec, stream_code(rec, rc));
}
