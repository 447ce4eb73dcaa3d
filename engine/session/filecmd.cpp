// The `file` command's handles and their buffered input and output: open,
// close, query, set, seek and debug; read and write live in filerw.cpp.
// A handle that writes a new file writes it through the file layer's
// replace routine, so the file is put in place only when the handle closes
// without a failure.
#include "engine/session/filecmd.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/class/clsref.h"
#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/filexfer.h"
#include "engine/core/objnames.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/core/tmpfiles.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/fname.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/filerw.h"
#include "engine/session/settings.h"
#include "graphics/core/serset.h"
#include "w/console.h"

// Set when a handle with a temporary name ("__...") is opened, so that the
// end of every program need not scan the handles.
static bool fh_temps_exist = false;

FileHandle *fh_lookup(const char *name) {
  return static_cast<FileHandle *>(obj_lookup(name, FH_OBJTYPE));
}

// A valid name other than "_all"; else `"TOKEN" invalid file-handle name`.
static int fh_check_name(const char *tok) {
  if (tok[0] && !tok_is(tok, "_all") && name_check(tok, false) == 0) return 0;
  out_line_in(OUT_ERROR, {"\"", tok, "\" invalid file-handle name"});
  return 198;
}

FileHandle *fh_find_next(int *rc, char *name) {
  snprintf(name, OBJ_NAME_MAX + 1, "%.*s", OBJ_NAME_MAX, tok_next(tok_chars_std));
  const std::string typed(tok_buf);
  if ((*rc = fh_check_name(typed.c_str()))) return nullptr;
  FileHandle *h = fh_lookup(name);
  if (!h) {
    err_what("file handle");
    *rc = err_notfound(name);
  }
  return h;
}

// ---- buffered transfers ---------------------------------------------------------

// What fh_fill gives for a read a Break (or a termination request) broke
// off: the handle stays as it was, whole, and the next read goes on there.
constexpr int FH_FILL_BROKEN = -2;

// 0 with bytes in the buffer, 1 at the end of the file, -1 on an I/O error,
// FH_FILL_BROKEN for a read a Break broke off.
static int fh_fill(FileHandle *h) {
  if (h->error) return -1;
  if (h->pos < h->len) return 0;
  if (h->eof) return 1;
  const int64_t got = file_read(h->fd, h->buf, FH_BUFSIZE);
  if (got > 0) {
    h->pos = 0;
    h->len = (int32_t)got;
    return 0;
  }
  // The transfer gives EINTR back only with a stop pending: no I/O error.
  if (got == -EINTR) return FH_FILL_BROKEN;
  h->pos = h->len = 0;
  if (got == 0) {
    h->eof = 1;
    return 1;
  }
  h->error = 1;
  return -1;
}

// Writes the pending output; true on failure.
static bool fh_flush(FileHandle *h) {
  if (h->error) return true;
  if (h->mode == FH_READ || !h->output || h->pos == 0) return false;
  const int64_t n = h->pos;
  h->pos = h->len = 0;
  if (file_write(h->fd, h->buf, n) != n) h->error = 1;
  return h->error;
}

// What the logical position adds to the descriptor's: the unread bytes
// (negative) when reading, the pending bytes when writing.
static int64_t fh_logical_offset(const FileHandle *h) {
  const bool writing = h->mode == FH_WRITE || (h->mode == FH_RW && h->output);
  return writing ? h->pos : (int64_t)h->pos - h->len;
}

static void fh_drop_carry(FileHandle *h) {
  free(h->carry);
  h->carry = nullptr;
  h->carry_len = 0;
  h->carry_cr = 0;
}

// Before a seek: output is flushed, input discarded.
static bool fh_sync(FileHandle *h) {
  if (h->mode != FH_READ && h->output) return fh_flush(h);
  fh_drop_carry(h);
  h->pos = h->len = 0;
  h->eof = 0;
  return false;
}

int fh_switch(FileHandle *h, bool to_output) {
  if (h->mode != FH_RW || (bool)h->output == to_output) return h->error ? 691 : 0;
  const off_t at = lseek(h->fd, 0, SEEK_CUR);
  const int64_t logical = at < 0 ? -1 : at + fh_logical_offset(h);
  if (logical < 0 || fh_sync(h) || lseek(h->fd, logical, SEEK_SET) != logical) {
    h->error = 1;
    return 691;
  }
  h->output = to_output;
  h->pos = h->len = 0;
  h->eof = 0;
  if (to_output) h->column = 0;
  return 0;
}

bool fh_write(FileHandle *h, const void *data, int64_t n) {
  if (h->mode == FH_READ || h->error) return true;
  if (n < 1) return false;
  if (h->mode == FH_RW && !h->output && fh_switch(h, true)) return true;
  auto *p = static_cast<const unsigned char *>(data);
  h->column += n;
  while (n > 0) {
    if (h->pos == 0 && n >= FH_BUFSIZE) {
      // Whole blocks go straight to the file while the buffer is empty.
      const int64_t whole = n - n % FH_BUFSIZE;
      if (file_write(h->fd, p, whole) != whole) {
        h->error = 1;
        return true;
      }
      p += whole;
      n -= whole;
      continue;
    }
    const int64_t k = std::min<int64_t>(n, FH_BUFSIZE - h->pos);
    memcpy(h->buf + h->pos, p, (size_t)k);
    h->pos += (int32_t)k;
    p += k;
    n -= k;
    if (h->pos == FH_BUFSIZE && fh_flush(h)) return true;
  }
  return false;
}

int64_t fh_read(FileHandle *h, void *out, int64_t n, bool require_binary) {
  if (h->mode == FH_WRITE) return -3;
  if (require_binary && h->type != FH_BINARY) return -2;
  if (h->mode == FH_RW && h->output && fh_switch(h, false)) return -1;
  auto *p = static_cast<unsigned char *>(out);
  int64_t done = 0;
  while (done < n) {
    const int f = fh_fill(h);
    if (f == FH_FILL_BROKEN) return FH_READ_BROKEN;
    if (f < 0) return -1;
    if (f > 0) break;
    const int64_t k = std::min<int64_t>(n - done, h->len - h->pos);
    memcpy(p + done, h->buf + h->pos, (size_t)k);
    h->pos += (int32_t)k;
    done += k;
  }
  return done;
}

int64_t fh_seek(FileHandle *h, int64_t offset, int whence) {
  if (h->error) return -1;
  const off_t at = lseek(h->fd, 0, SEEK_CUR);
  if (at < 0) return -1;
  const int64_t logical = at + fh_logical_offset(h);
  if (whence == 1 && offset == 0) return logical;
  int64_t target;
  if (whence == 0) target = offset;
  else if (whence == 1) target = logical + offset;
  else if (whence == 2) target = -1;
  else return -1;
  if (fh_sync(h)) return -1;
  const off_t got = whence == 2 ? lseek(h->fd, offset, SEEK_END)
                                : target < 0 ? -1 : lseek(h->fd, target, SEEK_SET);
  if (got < 0) {
    h->error = 1;
    return -1;
  }
  h->eof = 0;
  h->column = 0;
  return got;
}

// The index of the first CR or LF in the buffered bytes, -1 when none.
static int fh_find_eol(const FileHandle *h) {
  for (int i = h->pos; i < h->len; ++i)
    if (h->buf[i] == '\n' || h->buf[i] == '\r') return i;
  return -1;
}

int fh_readline(FileHandle *h, char *out, int cap, const char **status) {
  // The start of the line a Break broke off last time, and whether its
  // carriage return was read.
  int n = std::min(h->carry_len, cap);
  if (n > 0) memcpy(out, h->carry, (size_t)n);
  out[n] = '\0';
  bool cr = h->carry_cr;
  const bool carried = h->carry || cr;
  fh_drop_carry(h);
  bool begun = carried;  // a part of the line has been read
  // A Break that breaks off the read of the line's rest keeps what was
  // read of it with the handle, so that the next read has the whole line
  // (and one CR LF stays one line end).
  const auto broken = [&] {
    if (n > 0 || cr) {
      h->carry = static_cast<char *>(malloc((size_t)n + 1));
      if (!h->carry) return 909;
      memcpy(h->carry, out, (size_t)n);
      h->carry_len = n;
      h->carry_cr = cr;
    }
    out[0] = '\0';
    return 1;
  };
  for (;;) {
    const int f = fh_fill(h);
    if (f == FH_FILL_BROKEN) return broken();
    if (f < 0) return 691;
    if (cr) {
      // A CR: a LF right after it, in this block or the next, makes it one
      // Windows line end.
      if (f == 0 && h->buf[h->pos] == '\n') {
        ++h->pos;
        *status = "win";
      } else {
        *status = "mac";
      }
      return 0;
    }
    if (f > 0) {
      *status = begun ? "none" : "eof";
      return 0;
    }
    const int eol = fh_find_eol(h);
    const int avail = (eol >= 0 ? eol : h->len) - h->pos;
    if (avail > cap - n || (eol < 0 && avail == cap - n)) {
      // The line fills the buffer: the rest comes with the next read.
      const int k = cap - n;
      memcpy(out + n, h->buf + h->pos, (size_t)k);
      h->pos += k;
      out[cap] = '\0';
      *status = "split";
      return 0;
    }
    memcpy(out + n, h->buf + h->pos, (size_t)avail);
    n += avail;
    out[n] = '\0';
    begun = true;
    if (eol < 0) {
      h->pos = h->len;
      continue;
    }
    h->pos = eol + 1;
    if (h->buf[eol] == '\n') {
      *status = "unix";
      return 0;
    }
    cr = true;
  }
}

// ---- closing --------------------------------------------------------------------

// Flushes, closes and drops the handle; 691 when the flush or the close
// failed (909 when the close was refused memory).  A handle that failed gives up a file it was creating or
// replacing, so that the old file stays as it was.
static int fh_close(FileHandle *h) {
  fh_drop_carry(h);
  const bool failed = fh_flush(h);
  int rc = 0;
  if (failed) {
    file_abandon(h->fd);
    rc = 691;
  } else if (file_close(h->fd) != 0) {
    rc = errno == ENOMEM ? 909 : 691;
  }
  obj_delete(h);
  return rc;
}

static std::vector<std::string> fh_names() { return obj_list_names(FH_OBJTYPE); }

void fh_close_all() {
  for (const std::string &n : fh_names())
    if (FileHandle *h = fh_lookup(n.c_str())) (void)fh_close(h);
}

void fh_close_temps(int32_t counter) {
  if (!fh_temps_exist) return;
  for (;;) {
    bool closed = false;
    for (const std::string &n : fh_names()) {
      if (!tmp_isvarname(n.c_str(), counter)) continue;
      if (FileHandle *h = fh_lookup(n.c_str())) (void)fh_close(h);
      closed = true;
      break;
    }
    if (closed) continue;
    bool any = false;
    for (const std::string &n : fh_names()) any = any || n.compare(0, 2, "__") == 0;
    fh_temps_exist = any;
    return;
  }
}

// ---- the subcommands ------------------------------------------------------------

static int file_open_cmd() {
  const std::string handle = tok_next(tok_chars_std);
  if (int rc = fh_check_name(handle.c_str())) return rc;
  if (fh_lookup(handle.c_str())) {
    out_line_in(OUT_ERROR, {"file handle ", handle.c_str(), " already exists"});
    return 110;
  }
  if (int rc = cmd_parse_using_options()) return rc;
  const bool rd = opt_find("read", 1, false) > 0;
  const bool wr = opt_find("write", 1, false) > 0;
  if (!rd && !wr) {
    out_line_in(OUT_ERROR, {"option -read- and/or -write- required"});
    return 198;
  }
  bool binary = false;
  if (opt_find("text", 1, false) == 0) binary = opt_find("binary", 1, false) > 0;
  bool all = false, replace = false, append = false;
  if (wr) all = opt_find("all", 3, false) > 0;
  if (wr && !rd) {
    replace = opt_find("replace", 7, false) > 0;
    if (!replace) append = opt_find("append", 6, false) > 0;
  }
  if (int rc = opt_finish()) return rc;

  const std::string typed(cmd_using);
  char name[FNAME_MAX + 1];
  txt_lcopy(name, cmd_using, (int)sizeof name);
  if (fname_absolute(name)) return err_report(7197);
  const int textflag = binary ? 0 : FO_TEXT;
  const int allflag = all ? FO_ALL : 0;
  int fd;
  if (rd && wr) {
    fd = file_open(name, FO_READ | FO_QUIET | textflag);
    if (fd < 0) {
      fd = file_open(name, FO_WRITE | FO_READ | FO_QUIET | allflag);
      if (fd < 0) return file_error(-fd, typed.c_str());
    } else {
      file_abandon(fd);
      fd = file_open_raw(name, 1);
      if (fd < 0) {
        out_line_in(OUT_ERROR, {"file ", typed.c_str(), " could not be opened for read/write"});
        return 603;
      }
    }
  } else if (rd) {
    fd = file_open(name, FO_READ | FO_QUIET | textflag);
    if (fd < 0) return fd == -1 ? 1 : file_error(-fd, typed.c_str());
  } else {
    struct stat st;
    const bool missing = lstat(name, &st) != 0 && errno == ENOENT;
    fd = file_open(name, FO_WRITE | FO_QUIET | allflag | (replace ? FO_REPLACE : 0) |
                             (append ? FO_APPEND : 0));
    if (fd < 0) return file_error(-fd, typed.c_str());
    if ((replace || append) && missing) file_error(698, typed.c_str());
  }

  void *obj = obj_create(handle.c_str(), FH_OBJTYPE, 0, sizeof(FileHandle));
  if (!obj) {
    file_abandon(fd);
    return 950;
  }
  auto *h = static_cast<FileHandle *>(obj);
  memset(h, 0, sizeof *h);
  h->fd = fd;
  h->mode = rd && wr ? FH_RW : rd ? FH_READ : FH_WRITE;
  h->type = binary ? FH_BINARY : FH_TEXT;
  h->byteorder = FH_LOHI;
  h->output = h->mode == FH_WRITE;
  h->append = append;
  if (handle.compare(0, 2, "__") == 0) fh_temps_exist = true;
  return 0;
}

static int file_close_cmd() {
  const std::string handle = tok_next(tok_chars_std);
  if (tok_is(handle.c_str(), "_all")) {
    if (tok_next(tok_chars_std)[0]) return err_report(198);
    fh_close_all();
    return 0;
  }
  tok_unget();
  char name[OBJ_NAME_MAX + 1];
  int rc;
  FileHandle *h = fh_find_next(&rc, name);
  if (!h) return rc;
  if (tok_next(tok_chars_std)[0]) return err_report(198);
  if (int rc = fh_close(h)) return err_report(rc);
  // The file is closed and in place: a Break from here on is the next line's.
  return cmd_whole(0);
}

static int file_query_cmd() {
  if (tok_next(tok_chars_std)[0]) return err_report(198);
  rret_clear();
  int n = 0;
  char line[96];
  const unsigned char cls = out_class;
  out_class = OUT_TEXT;
  for (const std::string &nm : fh_names()) {
    const FileHandle *h = fh_lookup(nm.c_str());
    if (!h) continue;
    const char *mode = h->mode == FH_READ ? "read" : h->mode == FH_WRITE ? "write" : "r/w";
    snprintf(line, sizeof line, "%-6s %-5s %s", h->type == FH_TEXT ? "text" : "binary", mode,
             nm.c_str());
    out_text(line);
    out_newline();
    ++n;
    if (break_pending) {
      out_class = cls;
      rret_clear();
      return 1;
    }
  }
  out_class = cls;
  return rret_setnum("N", n);
}

static int file_set_cmd() {
  char name[OBJ_NAME_MAX + 1];
  int rc;
  FileHandle *h = fh_find_next(&rc, name);
  if (!h) return rc;
  if (!tok_is(tok_next(tok_chars_std), "byteorder")) return err_report(198);
  const std::string order = tok_next(tok_chars_std);
  uint8_t bo;
  if (order == "hilo" || order == "1") bo = FH_HILO;
  else if (order == "lohi" || order == "2") bo = FH_LOHI;
  else return err_report(198);
  if (tok_next(tok_chars_std)[0]) return err_report(198);
  if (h->type == FH_TEXT) {
    out_line_in(OUT_ERROR, {"may not set byte order for text file"});
    return 109;
  }
  h->byteorder = bo;
  return 0;
}

static int file_seek_cmd() {
  rret_clear();
  char name[OBJ_NAME_MAX + 1];
  int rc;
  FileHandle *h = fh_find_next(&rc, name);
  if (!h) return rc;
  const std::string where = tok_next(tok_chars_std);
  if (tok_next(tok_chars_std)[0]) return err_report(198);
  enum { QUERY, TOF, EOF_, POS } what;
  double at = 0;
  if (match_abbrev(where.c_str(), "tof", 1)) what = TOF;
  else if (match_abbrev(where.c_str(), "eof", 1)) what = EOF_;
  else if (match_abbrev(where.c_str(), "query", 1)) what = QUERY;
  else if (!where.empty() && !parse_real(where.c_str(), &at, false) && at >= 0 &&
           at <= 2147483647.0)
    what = POS;
  else return err_report(198);
  if (h->error) return err_report(691);
  if (h->append && h->mode == FH_WRITE) {
    out_line_in(OUT_ERROR, {"may not seek in write-append file"});
    return 651;
  }
  int64_t got;
  if (what == QUERY) {
    got = fh_seek(h, 0, 1);
    return rret_setnum("loc", got < 0 ? sys_missing : (double)got);
  }
  if (what == TOF) {
    got = fh_seek(h, 0, 0);
  } else if (what == EOF_) {
    got = fh_seek(h, 0, 2);
  } else {
    const int64_t target = (int64_t)at;
    if (fh_sync(h)) return err_report(691);
    struct stat st;
    if (target != 0 && (fstat(h->fd, &st) != 0 || target > st.st_size)) {
      out_line_in(OUT_ERROR, {"may not seek past end of file"});
      return 651;
    }
    got = fh_seek(h, target, 0);
    if (got < 0) {
      char num[OUT_MSGBUF_SIZE];
      numfmt_number_to(num, "%12.0g", at);
      const char *p = num;
      while (*p == ' ') ++p;
      out_line_in(OUT_ERROR, {"file handle ", name, ":  cannot seek to ", p});
      return 198;
    }
  }
  if (got < 0) return err_report(691);
  if ((rc = rret_setnum("loc", (double)got))) return rc;
  return break_pending ? 1 : 0;
}

static int file_debug_cmd() {
  char name[OBJ_NAME_MAX + 1];
  int rc;
  FileHandle *h = fh_find_next(&rc, name);
  if (!h) return rc;
  if (tok_next(tok_chars_std)[0]) return err_report(198);
  const char *mode = h->mode == FH_READ ? "r" : h->mode == FH_WRITE ? "w" : h->mode == FH_RW ? "rw" : "X";
  const char *type = h->type == FH_TEXT ? "txt" : h->type == FH_BINARY ? "bin" : "X";
  char line[160];
  const unsigned char cls = out_class;
  out_class = OUT_TEXT;
  snprintf(line, sizeof line, "fd=%d, mode=%s, type=%s, border=%d", h->fd, mode, type,
           h->byteorder);
  out_text(line);
  out_newline();
  snprintf(line, sizeof line, "  pos=%d len=%d eof=%d bufisoutput=%d", h->pos, h->len, h->eof,
           h->output);
  out_text(line);
  out_newline();
  snprintf(line, sizeof line, "  txt_col=%lld", (long long)h->column);
  out_text(line);
  out_newline();
  out_class = cls;
  return break_pending ? 1 : 0;
}

// sersetwrite and sersetread: the handle's checks, then the serset.
static int file_serset_cmd(bool write) {
  if (!write) rret_clear();
  char name[OBJ_NAME_MAX + 1];
  int rc;
  FileHandle *h = fh_find_next(&rc, name);
  if (!h) return rc;
  if ((rc = filerw_check(h, name, write))) return rc;
  if (!write) return serset_read(h);
  if ((rc = cmd_parse_options_only(true))) return rc;
  if ((rc = opt_finish())) return rc;
  return serset_write(h);
}

static int file_classwrite_cmd() {
  char name[OBJ_NAME_MAX + 1];
  int rc;
  FileHandle *h = fh_find_next(&rc, name);
  if (!h) return rc;
  if ((rc = filerw_check(h, name, true))) return rc;
  int type;
  const cls_key key = cls_token_key(&type);
  if (!key) return err_report(4012);
  if ((rc = cmd_parse_options_only(false))) return rc;
  if ((rc = opt_finish())) return rc;
  // A string is written whole, any other value as its short text.
  char buf[64];
  const char *text = type == CLS_STRING ? cls_get_string(key, nullptr) : nullptr;
  if (!text) text = cls_value_text(key, buf, sizeof buf - 1);
  if (!(h = fh_lookup(name)) || fh_write(h, text, (int64_t)strlen(text))) return err_report(691);
  return 0;
}

int file_cmd() {
  const std::string sub = tok_next(tok_chars_std);
  const char *w = sub.c_str();
  if (sub.empty()) return err_report(198);
  if (match_abbrev(w, "write", 1)) return filerw_write();
  if (match_abbrev(w, "read", 1)) return filerw_read();
  if (sub == "open") return file_open_cmd();
  if (sub == "close") return file_close_cmd();
  if (match_abbrev(w, "query", 1)) return file_query_cmd();
  if (sub == "set") return file_set_cmd();
  if (sub == "seek") return file_seek_cmd();
  if (sub == "sersetwrite") return file_serset_cmd(true);
  if (sub == "sersetread") return file_serset_cmd(false);
  if (sub == "classwrite") return file_classwrite_cmd();
  if (sub == "debug") return file_debug_cmd();
  return err_report(198);
}
