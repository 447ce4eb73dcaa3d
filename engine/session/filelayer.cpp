// The file layer: opening local files and URLs, the file messages, deletion,
// directories, the sticky-failure writer, the buffered byte reader and two
// routines of the dataset format.
#include "engine/session/filelayer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/filexfer.h"
#include "engine/core/objstore.h"
#include "engine/core/tmpfiles.h"
#include "engine/interp/dispatch.h"
#include "engine/output/output.h"
#include "engine/session/filereplace.h"
#include "engine/session/settings.h"
#include "engine/session/urlcopy.h"
#include "net/httpclient.h"
#include "w/console.h"

// Type code of the named objects that are matrices.
constexpr int OBJ_TYPE_MATRIX = 9;
// Buffer for a name that a search writes back.
constexpr size_t FILE_NAME_SIZE = 500;

static bool write_failed = false;
static int write_failed_errno = 0;  // the first failed write's errno

// ---- messages ---------------------------------------------------------------

void file_error_para(const char *name, const char *msg, const char *lead) {
  out_class = OUT_ERROR;
  out_apply_class();
  out_qtag("{p 0 4}\n");
  out_text(lead);
  if (name) {
    out_text(name);
    out_newline();
  }
  out_text(msg);
  out_newline();
  out_qtag("{p_end}\n");
}

namespace {
struct FileMessage {
  int rc;
  const char *msg;
};
}  // namespace

static constexpr FileMessage file_messages[] = {
    {601, "not found"},
    {602, "already exists"},
    {603, "could not be opened"},
    {608, "is read-only; cannot be modified or erased"},
    {609, "xp format"},
    {610, "not Nuvra format"},
    {661, "not found"},
    {688, "is corrupt"},
    {692, "I/O error on read"},
    {693, "I/O error on write"},
};

// "file NAME saved" and "(note: file NAME not found)": text class.
static void file_note(const char *before, const char *name, const char *after) {
  out_class = OUT_TEXT;
  out_text(before);
  if (name) {
    out_text(name);
    out_spaces(1);
  }
  out_text(after);
  out_newline();
}

int file_error(int rc, const char *name) {
  unsigned char saved = out_class;
  const char *msg = nullptr;
  for (const FileMessage &m : file_messages)
    if (m.rc == rc) msg = m.msg;
  if (rc == 697) {
    // Said once the file is in place: the command's work is whole.
    cmd_mark_whole();
    file_note("file ", name, "saved");
  } else if (rc == 698) {
    file_note("(note: file ", name, "not found)");
  } else if (rc == 909) {
    (void)err_report(909);
  } else if (rc == 699) {
    out_class = OUT_ERROR;
    out_apply_class();
    out_text("insufficient disk space");
    out_newline();
  } else {
    char other[32];
    if (!msg) {
      snprintf(other, sizeof other, "error %d", rc);
      msg = other;
    }
    // "host or " belongs to the paragraph: before it, the paragraph would
    // begin on a line of its own.
    file_error_para(name, msg, rc == 661 ? "host or file " : "file ");
  }
  out_class = saved;
  return rc;
}

bool file_disk_full(int err) { return err == ENOSPC || err == EDQUOT; }

void file_say_call(const char *call, int err) {
  out_line_in(OUT_ERROR, {"(", call, ": ", err ? strerror(err) : "", ")"});
}

int file_write_error(int err, const char *call, const char *name) {
  if (err == 0 || file_disk_full(err)) return file_error(699, name);
  (void)file_error(693, name);
  file_say_call(call, err);
  return 699;
}

void file_error_on_results(int rc, const char *name) {
  qstream *const current = out_current;
  const unsigned char threshold = out_threshold;
  if (out_results) out_current = out_results;
  out_threshold = 0;
  (void)file_error(rc, name);
  out_threshold = threshold;
  out_current = current;
}

// ---- opening ------------------------------------------------------------------

bool file_is_url(const char *name) {
  if (!name || strlen(name) < 4) return false;
  const char *p = name + 1;
  while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')) ++p;
  return p[0] == ':' && p[1] == '/' && p[2] == '/';
}

int file_open(char *name, int flags) {
  http_error_pending = 0;
  if (!name) return -601;
  if (name[0] == '"') memmove(name, name + 1, strlen(name));
  return file_is_url(name) ? file_open_url(name, flags) : file_open_local(name, flags);
}

// Opens for reading; the code of a failure is left in *code.  A binary
// reader is opened without waiting and only a regular file is accepted: a
// fifo, socket or device is refused before anything is read.  A text reader
// (FO_TEXT) may read a fifo or a pipe and so may wait for a writer; a Break
// ends the wait with the Break code.  A directory is refused either way.
static int open_for_read(const char *name, int flags, int *code) {
  const bool text = flags & FO_TEXT;
  const int mode = O_RDONLY | O_CLOEXEC | O_NOCTTY | (text ? 0 : O_NONBLOCK);
  const int fd = file_retry([&] { return open(name, mode); });
  if (fd < 0) {
    *code = errno == EINTR ? 1 : 601;
    return -1;
  }
  struct stat st;
  bool refused = fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || (!text && !S_ISREG(st.st_mode));
  if (!refused && !text) {
    int fl = fcntl(fd, F_GETFL);
    refused = fl < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0;
  }
  if (refused) {
    close(fd);
    *code = 603;
    return -1;
  }
  return fd;
}

// Files opened for writing through the replace routine, put in place when
// file_close closes them.
static std::vector<FileReplace> pending_writes;

// Opens for writing; the code of a failure is left in *code.  A device name
// is opened as it is; every other name goes through the replace routine.
static int open_for_write(const char *name, int flags, bool device, int *code) {
  if (device) {
    int fd = open(name, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, FILE_USER_MODE);
    if (fd < 0) *code = 603;
    return fd;
  }
  FileReplace r;
  if (int rc = file_replace_begin(name, flags, FILE_USER_MODE, &r)) {
    *code = rc;
    return -1;
  }
  if ((flags & FO_REPLACE) && !r.existed && !(flags & FO_QUIET)) file_error(698, name);
  pending_writes.push_back(std::move(r));
  return pending_writes.back().fd;
}

int file_open_local(const char *name, int flags) {
  if (flags & FO_APPEND) return file_open_append(name, flags);
  std::string nm(name);
  bool device = false;
  if ((flags & FO_DEVICE) && !nm.empty() && nm.back() == ':') {
    nm.pop_back();
    device = true;
  }
  int code = 601;
  int fd;
  if (flags & FO_WRITE) {
    fd = open_for_write(nm.c_str(), flags, device, &code);
  } else {
    fd = open_for_read(nm.c_str(), flags, &code);
    if (fd < 0 && code == 601 && (flags & FO_SEARCH) && path_isplain(nm.c_str())) {
      char found[FILE_NAME_SIZE];
      if (nm.size() < sizeof found) {
        memcpy(found, nm.c_str(), nm.size() + 1);
        if (profile_find(found, sizeof found, false)) fd = open_for_read(found, flags, &code);
      }
    }
  }
  if (fd >= 0) return fd;
  // A Break is reported by whoever ends the command, not as a file failure.
  if (!(flags & FO_QUIET) && code != 1) file_error(code, nm.c_str());
  return -code;
}

int file_open_append(const char *name, int flags) {
  bool quiet = flags & FO_QUIET;
  std::string nm(name);
  int fd;
  if (!nm.empty() && nm.back() == ':') {
    nm.pop_back();
    fd = open(nm.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, FILE_USER_MODE);
  } else {
    fd = open(nm.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    // Only a missing file is created; any other failure keeps the file as
    // it is and is reported.
    if (fd < 0 && errno == ENOENT) {
      if (!quiet) file_error(698, nm.c_str());
      fd = open(nm.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, FILE_USER_MODE);
    }
  }
  if (fd >= 0) return fd;
  if (!quiet) file_error(603, nm.c_str());
  return -603;
}

file_open_raw_fn file_open_raw_hook = nullptr;
file_sync_fn file_sync_hook = nullptr;

int file_open_raw(const char *name, int flags) {
  size_t n = strlen(name);
  if (n && name[n - 1] == ':') return -1;
  if (file_open_raw_hook) return file_open_raw_hook(name, flags);
  return open(name, ((flags & 1) ? O_RDWR : O_RDONLY) | O_CLOEXEC);
}

int file_sync(int fd) {
  return file_retry([&] { return file_sync_hook ? file_sync_hook(fd) : fsync(fd); });
}

// ---- deletion and directories ----------------------------------------------

int file_unlink(const char *name) {
  int r = unlink(name);
  if (r != 0 && unlinktimeout > 0) {
    struct timespec ts = {unlinktimeout / 1000, (long)(unlinktimeout % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
    r = unlink(name);
  }
  return r;
}

// The path without one trailing separator; "" when it is empty or only one.
static std::string dir_trimmed(const char *path) {
  std::string p(path ? path : "");
  if (!p.empty() && (p.back() == '/' || p.back() == '\\')) p.pop_back();
  return p;
}

bool dir_create(const char *path, bool writable) {
  std::string p = dir_trimmed(path);
  if (p.empty() || mkdir(p.c_str(), 0777) != 0) return true;
  if (!writable) return false;
  struct stat st;
  return stat(p.c_str(), &st) != 0 || chmod(p.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0;
}

bool dir_remove(const char *path) {
  std::string p = dir_trimmed(path);
  return p.empty() || rmdir(p.c_str()) != 0;
}

// ---- the sticky-failure writer ------------------------------------------------

// Marks the sticky failure with the errno of the write that failed (none
// when it moved nothing without one).
static void write_failure(bool failed) {
  if (!failed) return;
  write_failed = true;
  write_failed_errno = errno;
}
bool file_write_checked(int fd, const void *data, size_t n) {
  if (!write_failed) {
    errno = 0;
    write_failure(file_write_u(fd, data, n) != n);
  }
  return write_failed;
}
bool file_write_checked_block(int fd, const void *data, size_t n) {
  if (!write_failed) {
    errno = 0;
    const int64_t put = file_write_block(fd, data, (int64_t)n);
    // A block the system took in part: the rest goes after it, and a write
    // that then fails gives the reason.
    if (put >= 0 && (size_t)put < n) {
      const size_t more = n - (size_t)put;
      write_failure(file_write_u(fd, static_cast<const char *>(data) + put, more) != more);
    } else {
      write_failure(put != (int64_t)n);
    }
  }
  return write_failed;
}
void file_write_reset() {
  write_failed = false;
  write_failed_errno = 0;
}
bool file_write_failed() { return write_failed; }
int file_write_errno() { return write_failed ? write_failed_errno : 0; }

void file_writeback_start(FileWriteback *w, int fd) {
  w->fd = fd;
  w->written = w->pushed = lseek(fd, 0, SEEK_CUR);
  w->on = w->written >= 0;
}

void file_writeback_wrote(FileWriteback *w, size_t n, bool last) {
  w->written += (off_t)n;
  if (!w->on || w->written == w->pushed || (!last && w->written - w->pushed < FILE_PUSH_BYTES)) return;
  w->on = sync_file_range(w->fd, w->pushed, w->written - w->pushed, SYNC_FILE_RANGE_WRITE) == 0;
  w->pushed = w->written;
}

// ---- the buffered byte reader ---------------------------------------------------

// Reads the next block, in several reads from a pipe; a short block closes
// the file, so that the reader then ends.  A failed read ends it as well,
// with the bytes of that block dropped and failed set.  A read a Break broke
// off ends the text with broken set, the bytes that came before it kept.
static void bufrd_fill(bufrd *rec) {
  int got = 0;
  while (rec->fd >= 0 && got < BUFRD_BLOCK) {
    const int64_t r = file_read(rec->fd, rec->data + 2 + got, BUFRD_BLOCK - got);
    if (r == -EINTR) {
      rec->broken = true;
    } else if (r < 0) {
      rec->failed = true;
      got = 0;
    }
    if (r <= 0) break;
    got += (int)r;
  }
  rec->left = got;
  rec->pos = 2;
  if (got < BUFRD_BLOCK) bufrd_close(rec);
}

bool bufrd_open(bufrd *rec, const char *name) {
  std::string nm(name);
  rec->left = 0;
  rec->pos = 2;
  rec->failed = rec->broken = false;
  rec->fd = file_open(nm.data(), FO_READ | FO_TEXT);
  if (rec->fd < 0) return true;
  bufrd_fill(rec);
  return false;
}

static int bufrd_byte(bufrd *rec) {
  if (rec->left == 0) {
    if (rec->fd < 0) return -1;
    bufrd_fill(rec);
    if (rec->left == 0) return -1;
  }
  --rec->left;
  return rec->data[rec->pos++];
}

int bufrd_getc(bufrd *rec) {
  int c = bufrd_byte(rec);
  if (c != '\r') return c;
  int next = bufrd_byte(rec);
  if (next != '\n' && next != -1) bufrd_ungetc(next, rec);
  return '\n';
}

void bufrd_ungetc(int byte, bufrd *rec) {
  if (rec->pos == 0) return;  // no room left before the block
  rec->data[--rec->pos] = (unsigned char)byte;
  ++rec->left;
}

void bufrd_close(bufrd *rec) {
  if (rec->fd >= 0) close(rec->fd);
  rec->fd = -1;
}

// ---- dataset format helpers -----------------------------------------------------

void dta_timestamp(char *buf) {
  time_t now = time(nullptr);
  struct tm tm;
  localtime_r(&now, &tm);
  char date[12];
  date_tostr(date, tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
  memcpy(buf, date, 11);
  snprintf(buf + 11, 7, " %02u:%02u", (unsigned)tm.tm_hour % 24u, (unsigned)tm.tm_min % 60u);
  buf[17] = 0;
}

void dta_typecode_old(unsigned char *codes, int n) {
  for (int i = 0; i < n; ++i) {
    switch (codes[i]) {
      case 'b': codes[i] = 251; break;
      case 'i': codes[i] = 252; break;
      case 'l': codes[i] = 253; break;
      case 'f': codes[i] = 254; break;
      case 'd': codes[i] = 255; break;
      default: codes[i] = (unsigned char)(codes[i] - 127); break;
    }
  }
}

// ---- URLs -------------------------------------------------------------------------

// The temporary copies of downloaded files: -1 free, -2 downloaded and being
// verified or opened, else the descriptor of the open copy.  The copy of
// slot i is always the temporary name of kind "W" and counter i.
constexpr int TMPCOPY_SLOTS = 10;
static int tmpcopy_slots[TMPCOPY_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

static void tmpcopy_name(char *buf, int slot) { tmp_pathname(buf, 'W', slot); }

// Frees a slot and deletes its copy.
static void tmpcopy_drop(int slot) {
  char copy[TMP_PATH_SIZE];
  tmpcopy_name(copy, slot);
  file_unlink(copy);
  tmpcopy_slots[slot] = -1;
}

int file_open_url(const char *url, int flags) {
  bool quiet = flags & FO_QUIET;
  if (!checksum) flags |= FO_NOCHECK;
  if (flags & (FO_WRITE | FO_APPEND)) return -(quiet ? 633 : err_report(633));
  if (flags & FO_NOURL) return -(quiet ? 632 : err_report(632));
  int slot = 0;
  while (slot < TMPCOPY_SLOTS && tmpcopy_slots[slot] != -1) ++slot;
  if (slot == TMPCOPY_SLOTS) return -err_report(681);  // shown even when quiet
  char copy[TMP_PATH_SIZE];
  tmpcopy_name(copy, slot);
  file_unlink(copy);
  if (int rc = url_fetch(url, copy, flags)) {
    file_unlink(copy);
    return -rc;
  }
  tmpcopy_slots[slot] = -2;
  if (!(flags & FO_NOCHECK)) {
    if (int rc = checksum_verify(url, copy, true)) {
      unsigned char saved = out_class;
      out_class = OUT_ERROR;
      out_apply_class();
      out_text(url);
      out_text(" not downloaded");
      out_newline();
      out_class = saved;
      tmpcopy_drop(slot);
      return -rc;
    }
  }
  int fd = file_open_local(copy, flags & ~FO_QUIET);
  if (fd < 0)
    tmpcopy_drop(slot);
  else
    tmpcopy_slots[slot] = fd;
  return fd;
}

static const char *close_failed_call = "close";

const char *file_close_failed_call() { return close_failed_call; }

int file_close(int fd) {
  close_failed_call = "close";
  for (auto it = pending_writes.begin(); fd >= 0 && it != pending_writes.end(); ++it) {
    if (it->fd != fd) continue;
    FileReplace r = std::move(*it);
    pending_writes.erase(it);
    if (file_replace_commit(&r) == 0) return 0;
    if (r.failed_call) close_failed_call = r.failed_call;
    errno = r.err;
    return -1;
  }
  for (int slot = 0; slot < TMPCOPY_SLOTS; ++slot) {
    if (fd >= 0 && tmpcopy_slots[slot] == fd) {
      const int r = file_close_fd(fd);
      tmpcopy_drop(slot);
      return r;
    }
  }
  return file_close_fd(fd);
}

int file_close_code(int err, int otherwise) { return err == ENOMEM ? 909 : err == EEXIST ? 602 : otherwise; }

void file_abandon(int fd) {
  for (auto it = pending_writes.begin(); fd >= 0 && it != pending_writes.end(); ++it) {
    if (it->fd != fd) continue;
    file_replace_abort(&*it);
    pending_writes.erase(it);
    return;
  }
  (void)file_close(fd);
}

// ---- names of matrices ------------------------------------------------------------

bool name_is_matrix(const char *word) {
  return name_check(word, false) == 0 && obj_find(word, OBJ_TYPE_MATRIX, nullptr) != nullptr;
}
