// confirm: existence, names, numbers, files, variables, formats, matrices
// and scalars.  A passing test prints nothing; a failing one prints one
// message and returns 6 when nothing was given, 7 for the wrong thing, or
// the code of the underlying check.
#include "engine/core/confirm.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/fname.h"
#include "engine/interp/results.h"
#include "engine/interp/scalars.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/settings.h"
#include "w/console.h"

constexpr int CONFIRM_NOTHING = 6;
constexpr int CONFIRM_WRONG = 7;

// The last token read, as the failure messages quote it.
static std::string confirm_last;

static const char *confirm_next(const char *chars) {
  const char *t = tok_next(chars);
  confirm_last = t;
  return t;
}

// A word that only blanks end.
static std::string confirm_word() {
  tok_skip_blanks();
  const char *p = tok_rest();
  const size_t len = strcspn(p, " \t");
  confirm_last.assign(p, len);
  tok_set(p + len);
  return confirm_last;
}

// "'TOKEN' found where WHAT expected"; 7.
static int confirm_expected(const char *what, int rc = CONFIRM_WRONG) {
  char msg[ERR_TEXT_SIZE];
  errmsg_nth(msg, 65);
  std::string text = msg;
  text.replace(text.find("%s"), 2, confirm_last);
  text.replace(text.find("%s"), 2, what);
  const unsigned char cls = out_class;
  out_class = OUT_ERROR;
  out_apply_class();
  out_text_asis(text.c_str());
  if (text.back() != '\n') out_newline();
  out_class = cls;
  return rc;
}

static int confirm_pass() { return poll_step() ? 1 : 0; }

// Nothing may follow the one argument.
static int confirm_end() {
  if (confirm_next(tok_chars_std)[0]) return confirm_expected(err_generic_text(72));
  return confirm_pass();
}

static int nothing_found(const char *what) {
  out_line_in(OUT_ERROR, {"nothing found where ", what, " expected"});
  return CONFIRM_NOTHING;
}

static int confirm_names() {
  int bad = 0, words = 0;
  for (;;) {
    const std::string w = confirm_next(tok_chars_std);
    if (w.empty()) break;
    ++words;
    if (name_check(w.c_str(), true) || name_reserved_check_all(w.c_str())) bad = CONFIRM_WRONG;
  }
  if (!words) return nothing_found("name");
  return bad ? bad : confirm_pass();
}

static int confirm_number(bool integer) {
  const std::string w = confirm_next(tok_chars_name);
  double x;
  if (integer) {
    if (w.empty() || txt_isinteger(w.c_str()) != 0) return confirm_expected("integer");
  } else if (w.empty() || parse_real(w.c_str(), &x, false)) {
    return confirm_expected("number");
  }
  return confirm_end();
}

static bool is_directory_fd(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

static int confirm_file(bool want_new) {
  char name[FNAME_MAX + 1];
  if (tok_filename(name)) {
    confirm_last = "";
    return confirm_expected("filename");
  }
  confirm_last = name;
  if (int rc = fname_absolute(name)) return err_report(rc);
  const int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (!want_new) {
    // A folder opens here as every folder does, but it is no file to read.
    const bool ok = fd >= 0 && !is_directory_fd(fd);
    if (fd >= 0) close(fd);
    if (!ok) return file_error(601, name);
  } else {
    if (fd >= 0) {
      close(fd);
      return file_error(602, name);
    }
    // Made only when nothing of that name exists, and removed again: no
    // file of the user's is ever truncated.
    const int made = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (made < 0) return file_error(errno == EEXIST ? 602 : 603, name);
    close(made);
    (void)file_unlink(name);
  }
  return confirm_end();
}

// Reads the option exact from the rest of the line, the tokenizer left
// where it was.
static int confirm_exact(bool *exact) {
  tok_state start;
  tok_save(&start);
  *exact = false;
  for (;;) {
    const char *w = tok_next(tok_chars_std);
    if (!w[0]) break;
    if (tok_is(w, ",")) {
      opt_clear();
      int rc = cmd_parse_options();
      if (!rc) {
        *exact = opt_switch("exact", 2, 0) == 1;
        rc = opt_finish();
      }
      if (rc) return rc;
      break;
    }
  }
  tok_restore(&start);
  return 0;
}

// The names up to the end or a comma.
static std::vector<std::string> confirm_varnames() {
  std::vector<std::string> names;
  for (;;) {
    const char *w = confirm_next(tok_chars_std);
    if (!w[0] || tok_is(w, ",")) break;
    names.push_back(w);
  }
  return names;
}

static int confirm_newvar() {
  const std::vector<std::string> names = confirm_varnames();
  if (names.empty()) return confirm_expected("varname");
  for (size_t i = 0; i < names.size(); ++i) {
    const int v = var_lookup(names[i].c_str(), VAR_MUST_BE_NEW, true);
    if (v < 0) return -v;
    for (size_t j = 0; j < i; ++j) {
      if (names[j] == names[i]) {
        out_line_in(OUT_ERROR, {"new variable ", names[i].c_str(), " mentioned more than once"});
        return 110;
      }
    }
  }
  return confirm_pass();
}

// qualifier: "" any variable, "string", "numeric" or a storage type.
static int confirm_variable(const std::string &qualifier) {
  if (qualifier == "new") return confirm_newvar();
  int want = 0;  // 0 any, -1 string, -2 numeric, else the type
  std::string expected = "varname";
  if (!qualifier.empty()) {
    if (match_abbrev(qualifier.c_str(), "string", 3)) want = -1, expected = "string variable";
    else if (qualifier == "numeric") want = -2, expected = "numeric variable";
    else if ((want = type_parse(qualifier.c_str())) > 0) expected = qualifier + " variable";
    else return err_report(198);
  }
  bool exact = false;
  if (int rc = confirm_exact(&exact)) return rc;
  const std::vector<std::string> names = confirm_varnames();
  if (names.empty()) return confirm_expected("varname");
  for (const std::string &nm : names) {
    const int v = var_lookup(nm.c_str(), VAR_EXISTING, exact || !varabbrev);
    if (v < 0) return -v;
    const int type = var_table.types[v - 1];
    const bool ok = want == 0 || (want == -1 && type_is_str(type)) ||
                    (want == -2 && type_is_num(type)) || want == type;
    if (!ok) {
      confirm_last = nm;
      return confirm_expected(expected.c_str());
    }
  }
  return confirm_pass();
}

static bool date_start(const std::string &f, bool ts_only) {
  const char *p = f.c_str();
  if (*p++ != '%') return false;
  if (*p == '-') ++p;
  return *p == 't' || (!ts_only && *p == 'd');
}

static int confirm_format(const std::string &qualifier) {
  const std::string f = confirm_word();
  bool bad = f.empty();
  std::string what = "format";
  if (qualifier.empty()) {
    bad = bad || dfmt_parse(f.c_str(), 13, nullptr);
  } else if (qualifier == "numeric") {
    bad = bad || dfmt_parse(f.c_str(), 1, nullptr);
    what = "numeric format";
  } else if (match_abbrev(qualifier.c_str(), "string", 3)) {
    bad = bad || dfmt_parse(f.c_str(), f.size() > 1 && f[1] == '~' ? 10 : 2, nullptr);
    what = "string format";
  } else if (qualifier == "date" || qualifier == "ts") {
    const bool ts = qualifier == "ts";
    bad = bad || !date_start(f, ts) || dfmt_parse(f.c_str(), 1, nullptr);
    what = ts ? "ts format" : "date format";
  } else {
    return err_report(198);
  }
  if (bad) return confirm_expected(what.c_str());
  return confirm_end();
}

// True when the reference names an existing matrix; for e(b) and e(V) the
// posted estimation objects count too.
static bool matrix_exists(const char *ref) {
  if (ref[0] == 'e' && ((!strcmp(ref + 1, "b") && est_posted_b()) ||
                        (!strcmp(ref + 1, "V") && est_posted_V())))
    return true;
  MatrixView view;
  mat_cur_type = matns_type(ref);
  mat_open(ref + 1, &view);
  return view.rows || view.cols;
}

// True when the reference names a numeric scalar or result.
static bool scalar_numeric(const char *ref) {
  const char *name = ref + 1;
  int32_t attr = -1;
  switch (ref[0]) {
    case 'r': return res_find(RES_R, name) == RES_NUMBER;
    case 'e': return res_find(RES_E, name) == RES_NUMBER;
    case 'p': return res_find(RES_RETURN, name) == RES_NUMBER;
    default: return scalar_find(name, &attr) && attr == 0;
  }
}

// The references up to the end, one at a time until one fails; at least
// one must be given.  kind is "matrix" or "scalar".
static int confirm_refs(const char *kind, bool (*exists)(const char *),
                        int (*notfound)(const char *)) {
  int given = 0;
  for (;;) {
    tok_skip_blanks();
    if (!tok_rest()[0]) break;
    ++given;
    char ref[MATREF_SIZE];
    const std::string word(tok_rest(), strcspn(tok_rest(), " \t"));
    if (matref_parse(ref, 0)) {
      err_what(kind);
      return err_notfound(word.c_str());
    }
    if (!exists(ref)) return notfound(ref);
  }
  if (!given) return nothing_found((std::string(kind) + " name").c_str());
  return confirm_pass();
}

// The four subcommands that take a qualifier; -1 when word is none.
static int confirm_dispatch(const std::string &word, const std::string &qualifier) {
  const char *w = word.c_str();
  if (match_abbrev(w, "variable", 1)) return confirm_variable(qualifier);
  if (match_abbrev(w, "number", 1)) {
    if (qualifier.empty()) return confirm_number(false);
    if (qualifier == "integer") return confirm_number(true);
    return err_report(198);
  }
  if (match_abbrev(w, "file", 1)) {
    if (qualifier.empty()) return confirm_file(false);
    if (qualifier == "new") return confirm_file(true);
    return err_report(198);
  }
  if (match_abbrev(w, "format", 2)) return confirm_format(qualifier);
  return -1;
}

int confirm_cmd() {
  if (by_running()) return err_report(190);
  const std::string first = confirm_next(tok_chars_std);
  const char *w = first.c_str();
  if (!first.empty()) {
    if (match_abbrev(w, "existence", 1)) {
      if (!confirm_next(tok_chars_std)[0]) return confirm_expected("something", CONFIRM_NOTHING);
      return confirm_pass();
    }
    if (match_abbrev(w, "names", 4)) return confirm_names();
    if (match_abbrev(w, "matrix", 3)) return confirm_refs("matrix", matrix_exists, matref_notfound);
    if (match_abbrev(w, "scalar", 3)) return confirm_refs("scalar", scalar_numeric, scalref_notfound);
    const int rc = confirm_dispatch(first, "");
    if (rc >= 0) return rc;
    const std::string sub = confirm_next(tok_chars_std);
    const int rc2 = confirm_dispatch(sub, first);
    if (rc2 >= 0) return rc2;
  }
  return err_report(198);
}
