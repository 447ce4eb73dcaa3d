// Postfiles.  The handle names a named object holding the layout, the file
// name and the buffer of posted records.  A flush appends the buffered
// records and only then raises the count in the header; a flush whose
// writes fail deletes the file, which would otherwise pass for the
// complete result.  The header carries the mark of a file that grows in
// place, so that a reader takes records past the count (a flush stopped
// before it raised the count, by a kill) as not yet written rather than as
// a damaged value-label section.
// From postfile to postclose the file is held with an advisory lock, so
// that a second writer, in this session or another, is refused.
#include "engine/core/postfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/dtafile.h"
#include "engine/core/errors.h"
#include "engine/core/filexfer.h"
#include "engine/core/objnames.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/variables.h"
#include "engine/expr/compile.h"
#include "engine/expr/eval.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/fname.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

constexpr int POST_FILE_SIZE = 500;
constexpr int POST_NAME_SIZE = 33;
constexpr int POST_BLOCK_MAX = 32000;
constexpr int POST_FMT_FIELD = 49;
constexpr int POST_VLAB_FIELD = 33;
constexpr int POST_VARLAB_FIELD = 81;
constexpr int EVERY_ABSENT = INT32_MIN;

// The fixed part of a postfile's payload; after it come the offsets (n
// int16), the types (n bytes), the names (n x 33) and the buffer (b x w).
struct PostHead {
  int32_t n;
  int32_t b;
  int32_t w;
  int32_t buffered;
  int32_t held;                // the descriptor that holds the file's lock; -1 none
  char file[POST_FILE_SIZE];   // completed: absolute, with the extension
  char shown[POST_FILE_SIZE];  // as typed, for messages
};

struct PostView {
  PostHead *head = nullptr;
  unsigned char *offsets = nullptr;
  unsigned char *types = nullptr;
  char (*names)[POST_NAME_SIZE] = nullptr;
  unsigned char *buffer = nullptr;
};

uint64_t post_payload_size(int64_t n, int64_t b, int64_t w) {
  return sizeof(PostHead) + (uint64_t)n * (2 + 1 + POST_NAME_SIZE) + (uint64_t)b * (uint64_t)w;
}

PostView post_view(void *payload) {
  PostView v;
  v.head = static_cast<PostHead *>(payload);
  auto *p = static_cast<unsigned char *>(payload) + sizeof(PostHead);
  const size_t n = (size_t)v.head->n;
  v.offsets = p;
  v.types = p + 2 * n;
  v.names = reinterpret_cast<char (*)[POST_NAME_SIZE]>(p + 3 * n);
  v.buffer = p + (2 + 1 + POST_NAME_SIZE) * n;
  return v;
}

int post_offset(const PostView &v, int j) {
  int16_t o;
  memcpy(&o, v.offsets + 2 * j, 2);
  return o;
}

// ---- the file -----------------------------------------------------------------

// Writes the header and descriptors of an empty file of the layout.
bool post_write_descriptors(int fd, const PostView &v) {
  const int n = v.head->n;
  DtaHeader h;
  h.release = DTA_RELEASE_NEW;
  h.nvar = (int16_t)n;
  h.nobs = 0;
  h.spare = DTA_SPARE_GROWING;
  if (dta_write_header(fd, &h, false)) return true;
  std::vector<unsigned char> d;
  auto field = [&d](const char *text, size_t width) {
    const size_t len = std::min(strlen(text), width - 1);
    d.insert(d.end(), text, text + len);
    d.insert(d.end(), width - len, 0);
  };
  d.insert(d.end(), v.types, v.types + n);
  for (int j = 0; j < n; ++j) field(v.names[j], POST_NAME_SIZE);
  d.insert(d.end(), 2 * ((size_t)n + 1), 0);  // no sort order
  for (int j = 0; j < n; ++j) {
    char fmt[VAR_FORMAT_SIZE];
    var_default_format(fmt, v.types[j]);
    field(fmt, POST_FMT_FIELD);
  }
  d.insert(d.end(), (size_t)n * POST_VLAB_FIELD, 0);
  d.insert(d.end(), (size_t)n * POST_VARLAB_FIELD, 0);
  d.insert(d.end(), 5, 0);  // the end of the expansion fields
  return file_write_checked(fd, d.data(), d.size());
}

// ---- holding the file ----------------------------------------------------
//
// The lock is a flock() on the file itself: it belongs to one open file
// description, so the flushes' own opening and closing of the file leave it
// alone, and a second description (another session's, or another handle's
// in this one) is refused.  A replacement is a new file renamed over the
// old one, so a writer first takes the lock of the file it replaces and
// keeps it until its own file, locked before it has a name, is in place:
// whichever file the name shows, its writer holds it.

constexpr int POST_CLAIM_TRIES = 8;

enum : int { CLAIM_HELD = 0, CLAIM_NONE = 1, CLAIM_TAKEN = 2 };

bool post_same_file(int a, int b) {
  struct stat sa, sb;
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Takes the lock of the file at path, which is about to be replaced.
// CLAIM_HELD with *old the locked descriptor; CLAIM_NONE when there is no
// regular file there that could be locked (*missing when there is none at
// all); CLAIM_TAKEN when another writer holds it.
int post_claim_old(const char *path, int *old, bool *missing) {
  *old = -1;
  *missing = false;
  for (int tries = 0; tries < POST_CLAIM_TRIES; ++tries) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      // A dangling link is a name: its target is made as before.
      struct stat link;
      *missing = errno == ENOENT && lstat(path, &link) != 0 && errno == ENOENT;
      return CLAIM_NONE;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      return CLAIM_NONE;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const bool taken = errno == EWOULDBLOCK;
      close(fd);
      return taken ? CLAIM_TAKEN : CLAIM_NONE;
    }
    // Locked: but the name may have moved on to a newer file meanwhile,
    // whose writer holds that one.
    struct stat now;
    if (stat(path, &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
      *old = fd;
      return CLAIM_HELD;
    }
    close(fd);
  }
  return CLAIM_TAKEN;
}

// Locks the new file behind fd and returns a descriptor of its own that
// keeps the lock after fd is closed; -1 where the file system has no locks.
int post_hold_new(int fd) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return -1;
  return fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

void post_release(int32_t *held) {
  if (*held >= 0) close(*held);
  *held = -1;
}

// Creates the file of the postfile through the file layer, which puts it in
// place (over an old one with replace) only when it is complete; a failure
// leaves any old file as it was.  A file that another writer holds is 603
// and left alone.  Where no file was there, the new one is put in place
// only while that is still so, so that two writers starting together do
// not both succeed.  Its code (602, 603, 699 after their messages).
int postfile_open_file(const PostView &v, bool replace) {
  v.head->held = -1;
  for (int tries = 0;; ++tries) {
    int old = -1;
    bool missing = false;
    if (replace && post_claim_old(v.head->file, &old, &missing) == CLAIM_TAKEN)
      return file_error(603, v.head->shown);
    file_write_reset();
    std::string name(v.head->file);
    const bool over = replace && !missing;
    const int fd = file_open(name.data(), FO_WRITE | FO_QUIET | (over ? FO_REPLACE : 0));
    if (fd < 0) {
      if (old >= 0) close(old);
      // A file that appeared since it was looked for is looked at again.
      if (-fd == 602 && replace && missing && tries < POST_CLAIM_TRIES) continue;
      return file_error(-fd, v.head->shown);
    }
    v.head->held = post_hold_new(fd);
    const bool failed = post_write_descriptors(fd, v) || file_write_failed();
    const int write_err = file_write_errno();
    file_write_reset();
    if (failed) {
      file_abandon(fd);
      if (old >= 0) close(old);
      post_release(&v.head->held);
      return file_write_error(write_err, "write", v.head->shown);
    }
    const int close_err = file_close(fd) == 0 ? 0 : errno;
    const int closed = close_err ? file_close_code(close_err, 699) : 0;
    if (old >= 0) close(old);
    if (closed) {
      post_release(&v.head->held);
      if (closed == 602 && replace && missing && tries < POST_CLAIM_TRIES) continue;
      if (closed == 699) return file_write_error(close_err, file_close_failed_call(), v.head->shown);
      return file_error(closed, v.head->shown);
    }
    v.head->buffered = 0;
    return 0;
  }
}

// Appends the buffered records, then rewrites the header with the new
// count.  A file that no longer opens is 603 and one whose header no longer
// reads 688, with nothing written; a failed write (or a failed sync to the
// disk) closes and deletes the file and is 699.  Returns the Break value
// on success.
int postfile_flush(const PostView &v) {
  PostHead &h = *v.head;
  if (h.buffered == 0) return 0;
  file_write_reset();
  const int fd = file_open_raw(h.file, 1);
  if (fd < 0) return file_error(603, h.shown);
  // A file put in place of the held one behind the postfile's back is not
  // the postfile's: it is not written into.
  if (h.held >= 0 && !post_same_file(fd, h.held)) {
    close(fd);
    return file_error(603, h.shown);
  }
  unsigned char head[DTA_HEADER_SIZE];
  DtaHeader dh;
  if (dta_read_exact(fd, head, sizeof head) || head[0] != DTA_RELEASE_NEW ||
      head[1] != DTA_BYTEORDER_LOHI || dta_get_i16(head + 4, false) != h.n) {
    close(fd);
    return file_error(688, h.shown);
  }
  dh.release = head[0];
  dh.spare = DTA_SPARE_GROWING;
  dh.nvar = (int16_t)h.n;
  dh.nobs = dta_get_i32(head + 6, false);
  memcpy(dh.label, head + 10, 80);
  // The failed call and its errno, for the message.
  const char *call = nullptr;
  int err = 0;
  const auto fails = [&](bool failed, const char *what) {
    if (failed && !call) {
      call = what;
      err = errno;
    }
    return failed;
  };
  const off_t end = lseek(fd, 0, SEEK_END);
  bool failed = fails(end < 0, "lseek") || (int64_t)dh.nobs + h.buffered > INT32_MAX;
  if (!failed) {
    failed = file_write_checked(fd, v.buffer, (size_t)h.buffered * (size_t)h.w);
    if (failed) {
      call = "write";
      err = file_write_errno();
    }
  }
  if (!failed) failed = fails(file_sync(fd) != 0, "fsync");
  if (!failed) {
    dh.nobs += h.buffered;
    failed = fails(lseek(fd, 0, SEEK_SET) != 0, "lseek") ||
             fails(dta_write_header(fd, &dh, false) != 0, "write");
  }
  // A close that fails may have lost written bytes as well.
  if (fails(file_close_fd(fd) != 0, "close")) failed = true;
  file_write_reset();
  // The records went out, or went with the file: none waits any longer,
  // so that the drop after a failure flushes nothing more.
  h.buffered = 0;
  if (failed) {
    (void)file_unlink(h.file);
    return file_write_error(err, call ? call : "write", h.shown);
  }
  return break_pending ? 1 : 0;
}

// Flushes and drops the postfile object, letting its file go; the flush's
// code.
int postfile_drop(void *obj) {
  PostView v = post_view(obj);
  const int rc = postfile_flush(v);
  post_release(&v.head->held);
  obj_delete(obj);
  return rc;
}

// ---- parsing the new variables ----------------------------------------------

struct PostVar {
  std::string name;
  int type;
};

// Reads the new-variable list up to a clause word or "["; the ending word is
// given back.  With out null only checks and counts.
int postfile_parse_vars(std::vector<PostVar> *out, int *count, int dflt_type) {
  *count = 0;
  auto take = [&](const char *name, int type) -> int {
    if (tok_is(name, "_all")) return err_notallowed("_all");
    if (name_check(name, true)) return 198;
    if (out) {
      for (const PostVar &p : *out)
        if (p.name == name) {
          out_line_in(OUT_ERROR, {"postfile: variable ", name, " already exists"});
          return 110;
        }
      out->push_back({name, type});
    }
    ++*count;
    return 0;
  };
  for (;;) {
    std::string w = tok_next(tok_chars_std);
    if (is_clause_start(w.c_str())) {
      tok_unget();
      return 0;
    }
    const int type = type_parse(w.c_str());
    if (type <= 0) {
      if (int rc = take(w.c_str(), dflt_type)) return rc;
      continue;
    }
    std::string next = tok_next(tok_chars_std);
    if (tok_is(next.c_str(), "(")) {
      for (;;) {
        std::string nm = tok_next(tok_chars_std);
        if (tok_is(nm.c_str(), ")")) break;
        if (nm.empty()) return err_report(198);
        if (int rc = take(nm.c_str(), type)) return rc;
      }
    } else {
      if (is_clause_start(next.c_str())) return err_report(198);
      if (int rc = take(next.c_str(), type)) return rc;
    }
  }
}

// The postfile of the handle that follows on the line, after the checks
// every user of a handle makes; null with *rc set when there is none.
void *postfile_find(int *rc) {
  obs_range.first = obs_range.group_first = 1;
  obs_range.last = obs_range.group_last = dataset.N;
  *rc = 0;
  if (by_running()) {
    *rc = err_report(190);
    return nullptr;
  }
  const std::string name = tok_next(tok_chars_std);
  if (name_check(name.c_str(), true)) {
    *rc = 198;
    return nullptr;
  }
  void *obj = obj_lookup(name.c_str(), POSTFILE_OBJTYPE);
  if (!obj) {
    err_what("post");
    *rc = err_notfound(name.c_str());
  }
  return obj;
}

std::vector<std::string> postfile_handles() { return obj_list_names(POSTFILE_OBJTYPE); }

// The values of the storage types' stored bit patterns.
constexpr int32_t LONG_MISSING = CELL_LONG_MISSING;
constexpr int16_t INT_MISSING = CELL_INT_MISSING;
constexpr int8_t BYTE_MISSING = CELL_BYTE_MISSING;

}  // namespace

// Flushes and reports a count of expressions other than the variables'; 198.
static int post_count_error(const PostView &v, int found, bool more) {
  (void)postfile_flush(v);
  const int n = v.head->n;
  char msg[96];
  snprintf(msg, sizeof msg, "post:  %d %s expected and %s %d found", n,
           n == 1 ? "expression" : "expressions", more ? "more than" : "only", found);
  out_line_in(OUT_ERROR, {msg});
  return 198;
}

// ---- storing values -------------------------------------------------------------

void post_store_num(double x, int type, unsigned char *field) {
  uint64_t bits;
  memcpy(&bits, &x, 8);
  const int e = (int)(bits >> 52 & 0x7FF) - 1023;
  const bool missing = e == 1023;
  int k = (int)(bits >> MISSING_CODE_SHIFT & 0xFF);
  if (k > MISSING_CODES) k = 0;
  switch (type) {
    case TYPE_DOUBLE: memcpy(field, &x, 8); return;
    case TYPE_FLOAT: {
      float f;
      if (missing) f = std::bit_cast<float>(UINT32_C(0x7F000000) + 2048u * (uint32_t)k);
      else if (e < -127) f = 0.0f;
      else if (e > 126) f = flt_missing;
      else f = (float)x;
      memcpy(field, &f, 4);
      return;
    }
    case TYPE_LONG: {
      int32_t a = LONG_MISSING;
      if (missing) a = LONG_MISSING + k;
      else if (e < 31 && math_trunc(x) < (double)LONG_MISSING) a = (int32_t)math_trunc(x);
      memcpy(field, &a, 4);
      return;
    }
    case TYPE_INT: {
      int16_t a = INT_MISSING;
      if (missing) a = (int16_t)(INT_MISSING + k);
      else if (e <= 14 && math_trunc(x) <= CELL_INT_MAX) a = (int16_t)math_trunc(x);
      memcpy(field, &a, 2);
      return;
    }
    default: {
      int8_t a = BYTE_MISSING;
      if (missing) a = (int8_t)(BYTE_MISSING + k);
      else if (e <= 6 && math_trunc(x) <= CELL_BYTE_MAX) a = (int8_t)math_trunc(x);
      memcpy(field, &a, 1);
      return;
    }
  }
}

// ---- the commands -------------------------------------------------------------

int postfile_cmd() {
  const std::string handle = tok_next(tok_chars_std);
  if (name_check(handle.c_str(), true)) return 198;
  tok_state vars_at;
  tok_save(&vars_at);
  int n = 0;
  if (int rc = postfile_parse_vars(nullptr, &n, TYPE_FLOAT)) return rc;
  if (n == 0) return err_report(198);
  if (n >= maxvar) return err_report(103);

  if (int rc = cmd_parse_using_options()) return rc;
  const bool replace = opt_switch("replace", 7, 0) == 1;
  const bool dbl = opt_switch("double", 1, 0) == 1;
  const int every = opt_int("every", 1, EVERY_ABSENT);
  if (int rc = opt_finish()) return rc;
  if (every != EVERY_ABSENT && every <= 0) {
    // A negative count is refused as 0 is: it would make a negative block.
    char msg[64];
    snprintf(msg, sizeof msg, "every(%d) invalid; must be greater than 0", every);
    out_line_in(OUT_ERROR, {msg});
    return 198;
  }
  const std::string typed(cmd_using);
  if (int rc = fname_default_ext("dta")) return err_report(rc);
  const std::string file(cmd_using), shown = fname_shown(typed, cmd_using);

  tok_state after;
  tok_save(&after);
  tok_restore(&vars_at);
  std::vector<PostVar> vars;
  int again = 0;
  int rc = postfile_parse_vars(&vars, &again, dbl ? TYPE_DOUBLE : TYPE_FLOAT);
  tok_restore(&after);
  if (rc) return rc;

  // The layout, in 64 bits: widths and buffer sizes are checked before
  // anything is narrowed or stored.
  int64_t w = 0;
  for (const PostVar &p : vars) w += type_width(p.type);
  if (w > POSTFILE_WIDTH_MAX) {
    out_line_in(OUT_ERROR, {"postfile ", handle.c_str(), " too wide"});
    return 902;
  }
  int64_t b;
  if (every == EVERY_ABSENT) b = std::clamp<int64_t>((int64_t)16 * maxvar / w, 1, POST_BLOCK_MAX);
  else b = (int64_t)every * w;
  if (obj_lookup(handle.c_str(), POSTFILE_OBJTYPE)) {
    out_line_in(OUT_ERROR, {"postfile ", handle.c_str(), " already exists"});
    return 110;
  }
  const uint64_t size = post_payload_size(n, b, w);
  if (b > INT32_MAX || size > UINT32_MAX - 4096) {
    (void)obj_nomem(handle.c_str(), POSTFILE_OBJTYPE);
    return 950;
  }
  void *obj = obj_create(handle.c_str(), POSTFILE_OBJTYPE, n, (uint32_t)size);
  if (!obj) return 950;
  auto *head = static_cast<PostHead *>(obj);
  memset(head, 0, sizeof *head);
  head->n = n;
  head->b = (int32_t)b;
  head->w = (int32_t)w;
  snprintf(head->file, sizeof head->file, "%s", file.c_str());
  snprintf(head->shown, sizeof head->shown, "%s", shown.c_str());
  PostView v = post_view(obj);
  int16_t at = 0;
  for (int j = 0; j < n; ++j) {
    memcpy(v.offsets + 2 * j, &at, 2);
    v.types[j] = (unsigned char)vars[(size_t)j].type;
    snprintf(v.names[j], POST_NAME_SIZE, "%s", vars[(size_t)j].name.c_str());
    at = (int16_t)(at + type_width(vars[(size_t)j].type));
  }
  if ((rc = postfile_open_file(v, replace))) {
    obj_delete(obj);
    return rc;
  }
  return 0;
}

int post_cmd() {
  int rc;
  void *obj = postfile_find(&rc);
  if (!obj) return rc;
  PostView v = post_view(obj);
  if (v.head->buffered == v.head->b) {
    if ((rc = postfile_flush(v))) {
      post_release(&v.head->held);
      obj_delete(obj);
      return rc;
    }
  }
  const int n = v.head->n;
  unsigned char *record = v.buffer + (size_t)v.head->buffered * (size_t)v.head->w;
  auto rec = std::make_unique<CompiledExpr>();
  expr_reset_pools();
  const int32_t visible = expr_visible_nvar;
  expr_visible_nvar = var_table.count;
  auto fail = [&](int code) {
    expr_visible_nvar = visible;
    (void)postfile_drop(obj);
    return code;
  };
  for (int j = 0; j < n; ++j) {
    const char *w = tok_next(tok_chars_std);
    if (!w[0]) {
      return fail(post_count_error(v, j, false));
    }
    if (w[0] != '=') tok_unget();
    tok_skip_blanks();
    const char *p = tok_rest();
    if (version >= 700 && (w[0] == '=' || *p != '(')) {
      (void)postfile_flush(v);
      out_line_in(OUT_ERROR, {"post command requires expressions be bound in parenthesis"});
      return fail(198);
    }
    const int type = v.types[j];
    const bool str = type_is_str(type);
    rec->code_last = -1;
    if (*p == '(') {
      int open = 0;
      const char *end = tok_group_end(p, &open);
      const std::string text(p, (size_t)(end - p));
      tok_set(end);
      rc = open ? err_report(198)
                : expr_compile_text(rec.get(), text.c_str(), str ? EXPR_REQ_STR : EXPR_REQ_NUM);
    } else {
      rc = expr_compile(rec.get(), str ? EXPR_REQ_STR : EXPR_REQ_NUM, false, false);
    }
    if (rc) {
      char where[96];
      snprintf(where, sizeof where, "post:  above message corresponds to expression %d, variable ",
               j + 1);
      out_line_in(OUT_ERROR, {where, v.names[j]});
      (void)postfile_flush(v);
      return fail(rc);
    }
    unsigned char *field = record + post_offset(v, j);
    if (str) {
      char buf[EVAL_STR_SIZE] = {};
      eval_expr_string(rec.get(), 1, buf);
      const size_t len = strnlen(buf, (size_t)type);
      memcpy(field, buf, len);
      memset(field + len, 0, (size_t)type - len);
    } else {
      post_store_num(eval_expr_double(rec.get(), 1), type, field);
    }
  }
  if (tok_next(tok_chars_std)[0]) {
    return fail(post_count_error(v, n, true));
  }
  expr_visible_nvar = visible;
  ++v.head->buffered;
  return break_pending ? 1 : 0;
}

int postclose_cmd() {
  int rc;
  void *obj = postfile_find(&rc);
  if (!obj) return rc;
  if (tok_next(tok_chars_std)[0]) return err_report(198);
  return postfile_drop(obj);
}

void postfile_close_all() {
  for (const std::string &h : postfile_handles())
    if (void *obj = obj_lookup(h.c_str(), POSTFILE_OBJTYPE)) (void)postfile_drop(obj);
}

void postfile_close_temps(int32_t mark) {
  for (const std::string &h : postfile_handles())
    if (tmp_isvarname(h.c_str(), mark))
      if (void *obj = obj_lookup(h.c_str(), POSTFILE_OBJTYPE)) (void)postfile_drop(obj);
}

static int postutil_describe() {
  const std::string name = tok_next(tok_chars_std);
  if (name_check(name.c_str(), true)) return 198;
  if (tok_next(tok_chars_std)[0]) return err_report(198);
  void *obj = obj_lookup(name.c_str(), POSTFILE_OBJTYPE);
  if (!obj) {
    err_what("post");
    return err_notfound(name.c_str());
  }
  const PostHead &h = *static_cast<PostHead *>(obj);
  const unsigned char cls = out_class;
  out_class = OUT_TEXT;
  char line[600];
  out_newline();
  snprintf(line, sizeof line, "%s:", name.c_str());
  out_text(line);
  out_newline();
  snprintf(line, sizeof line, "    %s", h.shown);
  out_text(line);
  out_newline();
  snprintf(line, sizeof line, "    %d variable%s", (int)h.n, h.n == 1 ? "" : "s");
  out_text(line);
  out_newline();
  snprintf(line, sizeof line, "    blocking_factor = %d  width=%d  buffer=%" PRId64, (int)h.b,
           (int)h.w, (int64_t)h.b * h.w);
  out_text(line);
  out_newline();
  out_class = cls;
  return 0;
}

int postutil_cmd() {
  const std::string word = tok_next(tok_chars_std);
  if (word == "dir") {
    if (tok_next(tok_chars_std)[0]) return err_report(198);
    const unsigned char cls = out_class;
    out_class = OUT_TEXT;
    for (const std::string &h : postfile_handles()) {
      out_text(h.c_str());
      out_newline();
      if (break_pending) break;
    }
    out_class = cls;
    return break_pending ? 1 : 0;
  }
  if (!word.empty() && match_abbrev(word.c_str(), "clear", 5)) {
    if (tok_next(tok_chars_std)[0]) return err_report(198);
    postfile_close_all();
    return 0;
  }
  if (!word.empty() && match_abbrev(word.c_str(), "describe", 1)) return postutil_describe();
  return err_report(198);
}
