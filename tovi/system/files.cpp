// The file built-ins over the handle table: argument checks, the plain and
// underscore forms of each operation, the matrix stream, unlink() and
// tmpfilename().  Codes of the table become statuses by their sign.
#include "tovi/system/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/tmpfiles.h"
#include "engine/session/filelayer.h"
#include "engine/session/paths.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/strings.h"
#include "tovi/system/filetable.h"
#include "w/console.h"

namespace {

// A value (3102), 1 x 1 (3204), of the element type (else code).
bool scalar_checks(const tovi_value *v, int16_t eltype, int code) {
  // The first failing test wins: a 2 x 1 string where a number is wanted gives 3204, not 3253.
  // Success sets vm_status to 0, so the call also clears an earlier status.
  vm_status = tovi_is_function(v) ? 3102 : v->rows != 1 || v->cols != 1 ? 3204
              : v->eltype != eltype ? code : 0;
  return vm_status != 0;
}

}  // namespace

bool tovi_text_arg(const tovi_value *v, std::string_view *out, char *buf) {
  if (scalar_checks(v, TV_STRING, 3254)) return true;
  int32_t len;
  // The view owns no bytes, so the caller must keep both buf and the argument alive while it uses
  // out.
  const char *t = tovi_str_element(v, 0, 0, buf, &len);
  *out = std::string_view(t, (size_t)len);
  return false;
}

bool tovi_number_arg(const tovi_value *v, double *out) {
  if (scalar_checks(v, TV_REAL, 3253)) return true;
  *out = tovi_is_view(v) ? tovi_view_get(v, 0, 0) : tovi_reals(v)[0];
  return false;
}

namespace {

// A handle argument: its slot, or -1 with the status set (3601 for a
// number that names no open handle).
int handle_arg(const tovi_value *v) {
  double x;
  if (tovi_number_arg(v, &x)) return -1;
  // Looked up only after the argument has passed as a real scalar, so a wrong type or size is
  // reported before 3601.
  const int slot = tovi_fh_handle(v);
  if (slot < 0) vm_status = 3601;
  return slot;
}

// A code of the table as the plain form's status.
void fail(off_t code) { vm_status = code == TOVI_FH_BREAK ? 1 : (int)-code; }

// A file name of 1 to 499 bytes without a zero byte, as a C string.
bool name_ok(std::string_view name) {
  // The limit is tied to the path buffer in unlink_status(), which has 500 bytes beyond
  // TMP_PATH_SIZE: 499 for the name and one for the terminator. Raise both together.
  return !name.empty() && name.size() <= 499 && name.find('\0') == std::string_view::npos;
}

// The one Break-poll step after the work; true when the result must go.
bool stop_for_break(tovi_value *result) {
  // On a break the result is freed here, so the caller must return at once without touching it.
  if (!tovi_break_poll()) return false;
  if (result) tovi_free_value(result);
  return true;
}

void return_real_polled(int n, double x) {
  if (!tovi_break_poll()) (void)tovi_return_real(n, x);
}

void return_void_polled(int n) {
  if (!tovi_break_poll()) (void)tovi_return_void(n);
}

// fopen(name, mode [, all]) and _fopen().
void fopen_common(int argc, bool quiet) {
  vm_builtin_name = quiet ? "_fopen()" : "fopen()";
  char b0[TOVI_SVIEW_BUF], b1[TOVI_SVIEW_BUF];
  std::string_view name, mode;
  double all = 0;
  if (tovi_text_arg(tovi_arg(argc, 0), &name, b0) || tovi_text_arg(tovi_arg(argc, 1), &mode, b1))
    return;
  if (argc == 3 && tovi_number_arg(tovi_arg(argc, 2), &all)) return;
  // The mode is judged before the name: an empty name with mode "x" gives 3603, not 3602.
  if (mode != "r" && mode != "w" && mode != "a" && mode != "rw") {
    vm_status = 3603;
    return;
  }
  if (!name_ok(name)) {
    vm_status = 3602;
    return;
  }
  // The views need not end in a zero byte, so both are copied to get C strings for the table.
  const std::string nm(name), md(mode);
  const int r = tovi_fh_open(nm.c_str(), md.c_str(), all != 0, quiet);
  // The quiet form hands a negative code back as its value, but a break stops both forms. There is
  // no poll after a successful open, as stopping there would lose the number of an open handle.
  if (r < 0 && (!quiet || r == TOVI_FH_BREAK)) return fail(r);
  (void)tovi_return_real(argc, r);
}

// fclose(fh), _fclose(fh) and fautoclose(fh).
void close_common(int argc, const char *name, int kind) {
  // Here kind 0 is fclose(), which returns nothing, 1 is _fclose(), which returns 0, and 2 is
  // fautoclose().
  vm_builtin_name = name;
  const int slot = handle_arg(*vm_top);
  if (slot < 0) return;
  if (kind == 2) {
    // Only marks the slot; the handle stays open and usable after the call.
    tovi_fh_table[slot]->close_at_end = true;
    (void)tovi_return_void(argc);
    return;
  }
  tovi_fh_close(slot);
  if (kind == 1) return_real_polled(argc, 0);
  else return_void_polled(argc);
}

// A 0 x 0 string: end of file, and every failure of an underscore form.
void return_no_text(int argc) {
  tovi_value *r = tovi_alloc("", TV_STRING, 0, 0);
  if (r) (void)tovi_return(argc, r);
}

// A read result: r bytes of buf, or the code r.
void return_text(int argc, off_t r, const char *buf, bool quiet, bool poll) {
  // End of file is a 0 x 0 string in both forms, while r = 0 is a successful read and gives a
  // string of no bytes. The quiet form hides other failures the same way, except a break.
  if (r < 0) {
    if (r == TOVI_FH_EOF || (quiet && r != TOVI_FH_BREAK)) return return_no_text(argc);
    return fail(r);
  }
  tovi_value *s = tovi_new_string(buf, (size_t)r);
  if (!s || (poll && stop_for_break(s))) return;
  (void)tovi_return(argc, s);
}

void fget_common(int argc, const char *name, bool strip, bool quiet) {
  vm_builtin_name = name;
  const int slot = handle_arg(*vm_top);
  if (slot < 0) return;
  // tovi_fh_getline() is given no size, so the buffer must hold TOVI_FH_LINE_MAX bytes. It is
  // shared by all calls, and its content has to become a string before the next read.
  static std::vector<char> line(TOVI_FH_LINE_MAX);
  const off_t r = tovi_fh_getline(slot, line.data(), strip);
  return_text(argc, r, line.data(), quiet, r >= 0);
}

void fread_common(int argc, const char *name, bool quiet) {
  vm_builtin_name = name;
  double n;
  // The first call only checks the handle's type and size; n is then overwritten by the count.
  // Both arguments are thus checked before the handle is looked up, so a closed handle with a
  // string count gives 3253, not 3601.
  if (tovi_number_arg(tovi_arg(argc, 0), &n) || tovi_number_arg(tovi_arg(argc, 1), &n)) return;
  const int slot = handle_arg(tovi_arg(argc, 0));
  if (slot < 0) return;
  // Written as a negation so that NaN fails too. A fraction is cut off by the cast below: 2.7
  // reads 2 bytes.
  if (!(n >= 0 && n < 2147483647.0)) {
    vm_status = 3300;
    return;
  }
  const size_t count = (size_t)n;
  // The extra byte keeps a count of 0 from asking malloc() for nothing, which may return null and
  // would be taken for 3900.
  char *buf = static_cast<char *>(malloc(count + 1));
  if (!buf) {
    vm_status = 3900;
    return;
  }
  const off_t r = tovi_fh_read(slot, buf, count);
  return_text(argc, r, buf, quiet, true);
  // Must follow return_text(), which builds the string from buf; it runs on every outcome of the
  // read.
  free(buf);
}

// fwrite(), _fwrite(), fput() and _fput(): the bytes of s, and CR LF for
// the fput forms.
void fwrite_common(int argc, const char *name, bool line, bool quiet) {
  vm_builtin_name = name;
  char buf[TOVI_SVIEW_BUF];
  std::string_view s;
  double x;
  if (tovi_number_arg(tovi_arg(argc, 0), &x) || tovi_text_arg(tovi_arg(argc, 1), &s, buf)) return;
  const int slot = handle_arg(tovi_arg(argc, 0));
  if (slot < 0) return;
  // Text from a view ends at its first zero byte, while an ordinary string is written whole.
  // Without a zero byte find() gives npos and substr() keeps everything.
  if (tovi_is_view(tovi_arg(argc, 1))) s = s.substr(0, s.find('\0'));
  off_t r = tovi_fh_write(slot, s.data(), s.size());
  // The line end is written only if the text went through, and r then tells how this second write
  // fared.
  if (r >= 0 && line) r = tovi_fh_write(slot, "\r\n", 2);
  if (r < 0 && (!quiet || r == TOVI_FH_BREAK)) return fail(r);
  // Success is 0, not the number of bytes written; a failure is the negative code.
  if (quiet) return_real_polled(argc, r < 0 ? (double)r : 0);
  else return_void_polled(argc);
}

void fseek_common(int argc, const char *name, bool quiet) {
  vm_builtin_name = name;
  double offset, whence;
  if (tovi_number_arg(tovi_arg(argc, 0), &offset) || tovi_number_arg(tovi_arg(argc, 1), &offset) ||
      tovi_number_arg(tovi_arg(argc, 2), &whence))
    return;
  const int slot = handle_arg(tovi_arg(argc, 0));
  if (slot < 0) return;
  // Offsets are whole numbers that a real holds exactly, so that files past
  // 2 GiB can be positioned.
  constexpr double exact = 9007199254740992.0;
  // The negated comparison also rejects NaN, and trunc() rejects fractions: 2.5 gives 3300, while
  // 3000000000 passes. The limit is 2 to the 53rd, and whence must be exactly -1, 0 or 1.
  if (!(std::fabs(offset) <= exact) || offset != std::trunc(offset) ||
      (whence != -1 && whence != 0 && whence != 1)) {
    vm_status = 3300;
    return;
  }
  const off_t r = tovi_fh_seek(slot, (off_t)offset, (int)whence);
  if (r < 0 && (!quiet || r == TOVI_FH_BREAK)) return fail(r);
  if (quiet) return_real_polled(argc, (double)r);
  else return_void_polled(argc);
}

void ftruncate_common(int argc, const char *name, bool quiet) {
  vm_builtin_name = name;
  const int slot = handle_arg(*vm_top);
  if (slot < 0) return;
  const off_t r = tovi_fh_truncate(slot);
  if (r < 0 && !quiet) return fail(r);
  // Looks at the flag directly instead of polling, and sets the same status 1 that fail() gives
  // for a break; no result is returned.
  if (break_pending) {
    vm_status = 1;
    return;
  }
  if (quiet) (void)tovi_return_real(argc, (double)r);
  else (void)tovi_return_void(argc);
}

void fputmatrix_common(int argc, const char *name, bool quiet) {
  vm_builtin_name = name;
  double x;
  if (tovi_number_arg(tovi_arg(argc, 0), &x)) return;
  // Only a function is refused as the matrix; the test comes before the handle lookup, so with a
  // closed handle as well the status is 3102, not 3601.
  if (tovi_is_function(tovi_arg(argc, 1))) {
    vm_status = 3102;
    return;
  }
  const int slot = handle_arg(tovi_arg(argc, 0));
  if (slot < 0) return;
  const int r = tovi_fh_putmatrix(slot, tovi_arg(argc, 1));
  if (r < 0 && !quiet) return fail(r);
  if (quiet) return_real_polled(argc, r);
  else return_void_polled(argc);
}

void fgetmatrix_common(int argc, const char *name, bool quiet) {
  vm_builtin_name = name;
  const int slot = handle_arg(*vm_top);
  if (slot < 0) return;
  tovi_value *v = nullptr;
  const int r = tovi_fh_getmatrix(slot, &v);
  // End of file is not an error even in the plain form; it falls through to the empty result.
  if (r < 0 && r != TOVI_FH_EOF && !quiet) return fail(r);
  // End of file and the quiet form's failures give a 0 x 0 real, which looks the same as a stored
  // matrix of that shape.
  if (r < 0) v = tovi_alloc("", TV_REAL, 0, 0);
  if (!v || stop_for_break(v)) return;
  (void)tovi_return(argc, v);
}

// unlink(name) and _unlink(name): 0 or the status, which _unlink() returns
// negated.
int unlink_status(const tovi_value *arg) {
  char buf[TOVI_SVIEW_BUF];
  std::string_view name;
  if (tovi_text_arg(arg, &name, buf)) return vm_status;
  if (!name_ok(name)) return 3602;
  // The room beyond the name is for path_absolute(), which rewrites the path in place and may make
  // it longer.
  char path[TMP_PATH_SIZE + 500];
  memcpy(path, name.data(), name.size());
  path[name.size()] = 0;
  // Tested on the name as given, before it is made into an absolute path.
  if (file_is_url(path)) return 3621;
  if (path_absolute(path, sizeof path)) return 3602;
  // If lstat() fails, the answer is 0, so removing a name that does not exist succeeds in both
  // forms. Only a failed removal of something found gives 3621.
  struct stat st;
  // The name itself: a link is removed, never what it points to.
  if (lstat(path, &st) != 0) return 0;
  return file_unlink(path) == 0 ? 0 : 3621;
}

}  // namespace

void tovi_bi_fopen(int argc) { fopen_common(argc, false); }
void tovi_bi__fopen(int argc) { fopen_common(argc, true); }
void tovi_bi_fclose(int argc) { close_common(argc, "fclose()", 0); }
void tovi_bi__fclose(int argc) { close_common(argc, "_fclose()", 1); }
void tovi_bi_fautoclose(int argc) { close_common(argc, "fautoclose()", 2); }

void tovi_bi_fstatus(int argc) {
  vm_builtin_name = "fstatus()";
  const int slot = handle_arg(*vm_top);
  // With no valid slot, handle_arg() has already set the status, so nothing is returned.
  if (slot >= 0) return_real_polled(argc, (double)tovi_fh_status(slot));
}

void tovi_bi_fgetnl(int argc) { fget_common(argc, "fgetnl()", false, false); }
void tovi_bi__fgetnl(int argc) { fget_common(argc, "_fgetnl()", false, true); }
void tovi_bi_fget(int argc) { fget_common(argc, "fget()", true, false); }
void tovi_bi__fget(int argc) { fget_common(argc, "_fget()", true, true); }
void tovi_bi_fread(int argc) { fread_common(argc, "fread()", false); }
void tovi_bi__fread(int argc) { fread_common(argc, "_fread()", true); }
void tovi_bi_fwrite(int argc) { fwrite_common(argc, "fwrite()", false, false); }
void tovi_bi__fwrite(int argc) { fwrite_common(argc, "_fwrite()", false, true); }
void tovi_bi_fput(int argc) { fwrite_common(argc, "fput()", true, false); }
void tovi_bi__fput(int argc) { fwrite_common(argc, "_fput()", true, true); }
void tovi_bi_fseek(int argc) { fseek_common(argc, "fseek()", false); }
void tovi_bi__fseek(int argc) { fseek_common(argc, "_fseek()", true); }
void tovi_bi_ftruncate(int argc) { ftruncate_common(argc, "ftruncate()", false); }
void tovi_bi__ftruncate(int argc) { ftruncate_common(argc, "_ftruncate()", true); }
void tovi_bi_fputmatrix(int argc) { fputmatrix_common(argc, "fputmatrix()", false); }
void tovi_bi__fputmatrix(int argc) { fputmatrix_common(argc, "_fputmatrix()", true); }
void tovi_bi_fgetmatrix(int argc) { fgetmatrix_common(argc, "fgetmatrix()", false); }
void tovi_bi__fgetmatrix(int argc) { fgetmatrix_common(argc, "_fgetmatrix()", true); }

void tovi_bi_tmpfilename(int argc) {
  vm_builtin_name = "tmpfilename()";
  char name[TMP_PATH_SIZE];
  // tmp_newname() is given no size, so the array must have TMP_PATH_SIZE bytes.
  tmp_newname(name);
  tovi_value *s = tovi_new_string(name, strlen(name));
  if (s && !stop_for_break(s)) (void)tovi_return(argc, s);
}

void tovi_bi_unlink(int argc) {
  vm_builtin_name = "unlink()";
  // A nonzero result covers argument errors as well as file errors; the plain form makes either
  // one its status.
  const int rc = unlink_status(*vm_top);
  if (rc) {
    vm_status = rc;
    return;
  }
  return_void_polled(argc);
}

void tovi_bi__unlink(int argc) {
  vm_builtin_name = "_unlink()";
  const int rc = unlink_status(*vm_top);
  // The argument checks may have set vm_status. Clearing it turns that failure into a return value
  // too: a number as the name gives -3254 instead of stopping the caller.
  vm_status = 0;
  return_real_polled(argc, -rc);
}
