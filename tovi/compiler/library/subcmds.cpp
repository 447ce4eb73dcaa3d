// tovi describe, memory, rename, drop, clear and which: the name lists of
// Tovi objects they read, the tables they print and the dictionary changes
// they make, each refused without a change when it would lose something.
#include "tovi/compiler/library/subcmds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "w/console.h"
#include "tovi/compiler/frontend/runsupport.h"
#include "tovi/compiler/library/autoload.h"
#include "tovi/compiler/library/tlibcmd.h"
#include "tovi/compiler/tovi.h"
#include "tovi/compiler/values/dictionary.h"
#include "tovi/compiler/vm/builtins.h"

// Runs the commands that inspect or change the dictionary of Tovi functions and values. describe
// and drop turn their words into object pointers through tovi_namelist_parse, which also loads the
// options that opt_find and opt_finish then read; rename and which take their tokens one by one.
// The pointers stay owned by the dictionary, so drop has to test that an object still exists
// before it touches it. Text goes out under the global out_class, which each printing helper sets
// and puts back. Commands return 0, an error code, or 1 when output or a search is interrupted.
void tovi_print_in(unsigned char cls, const std::string &text) {
  const unsigned char saved = out_class;
  out_class = cls;
  (void)out_text(text.c_str());
  out_class = saved;
}

namespace {

void print_in(unsigned char cls, const std::string &text) { tovi_print_in(cls, text); }

// Hands rc back so that a caller can print its message and leave in a single return statement. The
// text must bring its own newline.
int fail(const std::string &text, int rc) {
  print_in(OUT_ERROR, text);
  return rc;
}

// Compares only as many characters as prefix has, so the empty prefix left by a lone * matches
// each name.
bool starts_with(const char *name, const std::string &prefix) {
  return std::strncmp(name, prefix.c_str(), prefix.size()) == 0;
}

// Functions with a scope are passed over, and tovi_listable filters both kinds. Finding no match
// is not an error: the list just does not grow.
void add_matching(tovi_namelist *list, const std::string &prefix, bool functions) {
  if (functions) {
    for (tovi_value *f = tovi_next_function(nullptr); f; f = tovi_next_function(f))
      if (!f->scope && tovi_listable(f) && starts_with(f->name, prefix)) list->objects.push_back(f);
  } else {
    for (tovi_value *v = tovi_next_value(nullptr); v; v = tovi_next_value(v))
      if (tovi_listable(v) && starts_with(v->name, prefix)) list->objects.push_back(v);
  }
}

// Turns one word into objects: an ending () asks for functions, an ending * for a prefix match,
// and anything else for one exact name. So f() finds the function f, f*() adds the functions
// beginning with f, and f* adds the values. el must not be empty, because its last character is
// read first.
int add_element(tovi_namelist *list, std::string el) {
  bool function = false;
  if (el.back() == ')') {
    // A closing parenthesis is accepted only as part of (), so f(x) is refused as a bad element.
    if (el.size() < 2 || el[el.size() - 2] != '(')
      return err_foundwhere(el.c_str(), false, "list element", false);
    el.resize(el.size() - 2);
    function = true;
    if (list->functions_refused) return fail("functions not allowed\n", 198);
  } else if (list->matrices_refused) {
    return fail("matrices not allowed\n", 198);
  }
  // The () has been cut off by now, so the * of f*() is the last character here too.
  if (!el.empty() && el.back() == '*') {
    el.pop_back();
    add_matching(list, el, function);
    return 0;
  }
  const char *sep = function ? "() " : " ";
  if (name_check(el.c_str(), false) != 0) return fail(el + sep + "found where name expected\n", 198);
  tovi_value *obj = function ? tovi_find_function(el.c_str(), "") : tovi_find_named(el.c_str());
  if (!obj) return fail(el + sep + "not found\n", 111);
  list->objects.push_back(obj);
  return 0;
}

// The text the option parser reads must outlive the command's parse.
std::string option_text;

// Everything after the command word up to the end of the line.
bool rest_is_blank() {
  for (const char *p = tok_rest(); *p; ++p)
    if (*p != ' ' && *p != '\t') return false;
  return true;
}

}  // namespace

// Splits the text at blanks up to the first comma, adds the objects of each word, then parses what
// follows the comma as options. The caller sets the refusal and names_required flags beforehand;
// objects and matched are reset here. After a nonzero return the list may be partly filled and
// should not be used.
int tovi_namelist_parse(tovi_namelist *list) {
  // Without a comma nothing below fills the option table, so options left by an earlier command
  // have to go first.
  opt_clear();
  list->objects.clear();
  list->matched = false;
  const std::string text = tok_rest();
  size_t i = 0;
  while (true) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size() || text[i] == ',') break;
    size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != ',') ++j;
    if (int rc = add_element(list, text.substr(i, j - i))) return rc;
    // Set for a pattern that found nothing as well, so z* without a match gives an empty list and
    // not the default of all objects.
    list->matched = true;
    i = j;
  }
  if (i < text.size() && text[i] == ',') {
    option_text = text.substr(i + 1);
    tok_set(option_text.c_str());
    if (int rc = cmd_parse_options()) return rc;
    if (!rest_is_blank()) return err_report(198);
  } else {
    // Uses up the words already read, so that they are not seen again as further input.
    tok_set("");
  }
  if (list->matched) return 0;
  // Reached only when no word was given: either that is an error or the list falls back to the
  // kinds of object the caller has not refused.
  if (list->names_required) return fail("name(s) required\n", 198);
  if (!list->matrices_refused) add_matching(list, "", false);
  if (!list->functions_refused) add_matching(list, "", true);
  return 0;
}

// Builds texts such as "auto " followed by element type and organization. Code 5 stands alone as
// void, without an element type, and organization codes outside 0 to 4 print as ? and are not
// looked up.
std::string tovi_signature_text(bool autoloaded, int eltype_code, int org_code) {
  std::string s = autoloaded ? "auto " : "";
  if (org_code == 5) return s + "void";
  s += tovi_decl_eltype_name(eltype_code);
  s += ' ';
  s += org_code >= 0 && org_code <= 4 ? tovi_decl_org_name(org_code) : "?";
  return s;
}

// Level -1 gets no prefix; a value of another level is marked as local.
std::string tovi_value_type_text(const tovi_value *v) {
  std::string s = v->level == -1 ? "" : "local ";
  s += tovi_eltype_name(v->eltype);
  s += ' ';
  s += tovi_shape_name(v->rows, v->cols);
  return s;
}

// A vector shows only its length, so 1 x 3 and 3 x 1 both give [3], while 2 x 3 gives [2,3] and 0
// x 0 gives [0,0].
std::string tovi_extent_text(int rows, int cols) {
  char buf[40];
  if (rows == 1 && cols == 1) return "";
  if (rows == 1) snprintf(buf, sizeof buf, "[%d]", cols);
  else if (cols == 1) snprintf(buf, sizeof buf, "[%d]", rows);
  else snprintf(buf, sizeof buf, "[%d,%d]", rows, cols);
  return buf;
}

std::string tovi_extent_text(const tovi_value *v) {
  return tovi_is_function(v) ? "()" : tovi_extent_text(v->rows, v->cols);
}

namespace {

// The six blanks and the seven characters of either title fill the 13 columns that count_text
// uses. The result of the rule tells the caller whether to stop.
int describe_heading(bool linkcount) {
  print_in(OUT_TEXT, "\n      ");
  print_in(OUT_TEXT, linkcount ? "linkcnt" : "# bytes");
  print_in(OUT_TEXT, "   type                        name and extent\n");
  const unsigned char saved = out_class;
  out_class = OUT_TEXT;
  const int brk = out_hline79();
  out_class = saved;
  return brk;
}

// Prints one line of the table and returns the result of its newline, which is nonzero when the
// listing should end.
int describe_row(const char *count, const std::string &type, const char *name,
                 const std::string &tail) {
  print_in(OUT_RESULT, count);
  std::string t = "   " + type;
  // Pads the type to 28 characters to keep the names aligned. The size test matters because 28 -
  // type.size() is unsigned and would wrap for a longer type.
  if (type.size() < 28) t.append(28 - type.size(), ' ');
  print_in(OUT_TEXT, t);
  print_in(OUT_RESULT, name);
  const unsigned char saved = out_class;
  out_class = OUT_TEXT;
  (void)out_text(tail.c_str());
  const int brk = out_newline();
  out_class = saved;
  return brk;
}

int describe_rule() {
  const unsigned char saved = out_class;
  out_class = OUT_TEXT;
  const int brk = out_hline79();
  out_class = saved;
  return brk;
}

std::string count_text(int64_t n, bool linkcount) {
  char buf[64];
  if (linkcount) snprintf(buf, sizeof buf, "%13d", (int)n);
  else numfmt_uint_commas(buf, (uint32_t)std::clamp<int64_t>(n, 0, UINT32_MAX), 13);
  return buf;
}

}  // namespace

int tovi_describe_cmd() {
  {
    // Looks one token ahead for using. When it is something else the position is put back, since
    // that token is the first name of the list or the comma before the options.
    tok_state st;
    tok_save(&st);
    if (tok_is(tok_next(tok_chars_std), "using")) return tovi_describe_using();
    tok_restore(&st);
  }
  tovi_namelist list;
  if (int rc = tovi_namelist_parse(&list)) return rc;
  const bool detail = opt_find("detail", 6, false) != 0;
  const bool all = opt_find("all", 1, false) != 0;
  const bool linkcount = opt_find("linkcount", 4, false) != 0;
  if (int rc = opt_finish()) return rc;
  if (describe_heading(linkcount)) return 1;
  std::vector<tovi_value *> functions, values;
  for (tovi_value *obj : list.objects) {
    if (tovi_is_function(obj)) {
      // Functions with org 1, the autoloaded ones, appear only under the all option, even when the
      // list names them.
      if (all || obj->org != 1) functions.push_back(obj);
    } else {
      values.push_back(obj);
    }
  }
  // Byte order of the names, so uppercase letters come before lowercase ones. Functions and values
  // are sorted apart and functions are printed first.
  auto by_name = [](const tovi_value *a, const tovi_value *b) {
    return std::strcmp(a->name, b->name) < 0;
  };
  std::stable_sort(functions.begin(), functions.end(), by_name);
  std::stable_sort(values.begin(), values.end(), by_name);
  for (tovi_value *f : functions) {
    const int64_t n = linkcount ? f->refs : tovi_value_bytes(f);
    // A function keeps the codes of its return type in fields that describe the shape and type of
    // a value: cols holds the element type and eltype the organization.
    if (describe_row(count_text(n, linkcount).c_str(),
                     tovi_signature_text(f->org == 1, f->cols, f->eltype), f->name, "()"))
      return 1;
  }
  for (tovi_value *v : values) {
    const int64_t n = linkcount ? v->refs : tovi_value_bytes(v);
    if (describe_row(count_text(n, linkcount).c_str(), tovi_value_type_text(v), v->name,
                     tovi_extent_text(v)))
      return 1;
  }
  if (describe_rule()) return 1;
  if (detail) {
    tovi_describe_record rec;
    tovi_describe_detail(&rec);
    // A number takes at most 11 characters, so each of the three lines has at most 45 and the text
    // needs no more than 136 bytes.
    char buf[160];
    snprintf(buf, sizeof buf,
             "bytes:  ttl = %10d free = %10d\nsclrs:  ttl = %10d free = %10d\n"
             "keys:   ttl = %10d free = %10d\n",
             rec.bytes_total, rec.bytes_free, rec.scalars_total, rec.scalars_free,
             rec.keys_total, rec.keys_free);
    print_in(OUT_TEXT, buf);
  }
  return 0;
}

int tovi_memory_cmd() {
  // Earlier stored results are cleared before the syntax check, so they are gone even when the
  // command is then refused.
  rret_clear();
  if (!rest_is_blank()) return err_report(198);
  tovi_memory_record rec;
  tovi_memory_totals(&rec);
  print_in(OUT_TEXT, std::string(33, ' ') + "#" + std::string(14, ' ') + "bytes\n");
  auto rule = [] {
    print_in(OUT_TEXT, "  ");
    print_in(OUT_TEXT, std::string(51, '-') + "\n");
  };
  // Prints a label of 2 + 23 columns, a count of 9 + 4 and bytes of 15, together 53, the same as
  // the rule's 2 + 51. A label may have at most 23 characters, or the unsigned padding length
  // would wrap.
  auto row = [](const char *label, bool counted, int64_t count64, int64_t bytes64) {
    // Only the printed figures are capped: 3,000,000,000 bytes show as 2,147,483,647, while the
    // stored results below take the full number.
    const int32_t count = (int32_t)std::min<int64_t>(count64, INT32_MAX);
    const int32_t bytes = (int32_t)std::min<int64_t>(bytes64, INT32_MAX);
    std::string l = std::string("  ") + label;
    l.append(23 - std::strlen(label), ' ');
    print_in(OUT_TEXT, l);
    char buf[64];
    if (counted) {
      numfmt_uint_commas(buf, (uint32_t)count, 9);
      print_in(OUT_RESULT, std::string(buf) + "    ");
    } else {
      print_in(OUT_RESULT, std::string(13, ' '));
    }
    numfmt_uint_commas(buf, (uint32_t)bytes, 15);
    print_in(OUT_RESULT, std::string(buf) + "\n");
  };
  rule();
  row("autoloaded functions", true, rec.n_autoloaded, rec.b_autoloaded);
  row("ado functions", true, rec.n_scoped, rec.b_scoped);
  row("defined functions", true, rec.n_other, rec.b_other);
  print_in(OUT_TEXT, "\n");
  row("matrices & scalars", true, rec.n_values, rec.b_values);
  print_in(OUT_TEXT, "\n");
  row("overhead", false, 0, rec.overhead);
  rule();
  row("total", true, rec.n_total, rec.b_total);
  const struct {
    const char *name;
    double value;
  } results[] = {
      {"Nf_al", (double)rec.n_autoloaded}, {"Nf_ado", (double)rec.n_scoped},
      {"Nf_def", (double)rec.n_other},     {"Nm", (double)rec.n_values},
      {"Ntotal", (double)rec.n_total},     {"Mf_al", (double)rec.b_autoloaded},
      {"Mf_ado", (double)rec.b_scoped}, {"Mf_def", (double)rec.b_other},
      {"Mm", (double)rec.b_values},     {"Moh", (double)rec.overhead},
      {"Mtotal", (double)rec.b_total},
  };
  for (const auto &r : results)
    if (int rc = rret_setnum(r.name, r.value)) return rc;
  return 0;
}

// Accepts "old new" for a value and "old() new" or "old() new()" for a function. The whole line is
// parsed and each refusal is made before the object is touched.
int tovi_rename_cmd() {
  char oldname[TOK_BUF_SIZE], newname[TOK_BUF_SIZE];
  snprintf(oldname, sizeof oldname, "%s", tok_next(tok_chars_std));
  if (!oldname[0]) return err_foundwhere("nothing", false, "name", false);
  if (int rc = name_check(oldname, true)) return rc;
  const char *tok = tok_next(tok_chars_std);
  if (!tok[0]) return err_foundwhere("nothing", false, "name", false);
  bool function = false;
  if (tok_is(tok, "(")) {
    tok = tok_next(tok_chars_std);
    if (!tok_is(tok, ")")) return err_foundwhere(tok[0] ? tok : "nothing", false, ")", false);
    function = true;
    tok = tok_next(tok_chars_std);
    if (!tok[0]) return err_foundwhere("nothing", false, "name", false);
  }
  snprintf(newname, sizeof newname, "%s", tok);
  if (int rc = name_check(newname, true)) return rc;
  tok = tok_next(tok_chars_std);
  // The () after the new name is optional, and is accepted only when the old name had one;
  // otherwise the ( falls through to the error for extra text.
  if (function && tok_is(tok, "(")) {
    tok = tok_next(tok_chars_std);
    if (!tok_is(tok, ")")) return err_foundwhere(tok[0] ? tok : "nothing", false, ")", false);
    tok = tok_next(tok_chars_std);
  }
  if (tok[0]) return err_foundwhere(tok, false, "nothing", false);
  const char *paren = function ? "()" : "";
  tovi_value *obj = function ? tovi_find_function(oldname, "") : tovi_find_named(oldname);
  if (!obj) return fail(std::string(oldname) + paren + " not found\n", 111);
  // Only the same kind is searched, so a function may take the name of an existing matrix.
  // Renaming an object to its own name also ends here with 110.
  if (function ? tovi_find_function(newname, "") != nullptr : tovi_find_named(newname) != nullptr)
    return fail(std::string(newname) + paren + " already exists\n", 110);
  if (!tovi_may_change(obj)) return fail(std::string(oldname) + paren + " in use\n", 310);
  if (function) {
    if (obj->org == 1) {
      // A renamed autoloaded function becomes an ordinary one: its size leaves the autoload byte
      // total and org 0 drops the auto mark, so describe lists it without all.
      m_albytes -= (uint32_t)obj->size;
      obj->org = 0;
    }
    tovi_function_rename(obj, newname);
  } else {
    // Zeroing the field first and copying at most its size less one keeps the name terminated.
    std::memset(obj->name, 0, sizeof obj->name);
    std::memcpy(obj->name, newname, strnlen(newname, sizeof obj->name - 1));
  }
  return 0;
}

namespace {

// True while obj is still an object of the dictionary: dropping one object
// of a list can release another through its pointers.
bool still_present(const tovi_value *obj, bool function) {
  // Compares addresses and does not read obj, which may already have been freed. That is why the
  // caller has to say which kind it was.
  if (function) {
    for (tovi_value *f = tovi_next_function(nullptr); f; f = tovi_next_function(f))
      if (f == obj) return true;
  } else {
    for (tovi_value *v = tovi_next_value(nullptr); v; v = tovi_next_value(v))
      if (v == obj) return true;
  }
  return false;
}

}  // namespace

int tovi_drop_cmd() {
  tovi_namelist list;
  list.names_required = true;
  if (int rc = tovi_namelist_parse(&list)) return rc;
  if (int rc = opt_finish()) return rc;
  bool refused = false;
  // A full pass before any drop names each object in use, and a single one stops the whole
  // command.
  for (tovi_value *obj : list.objects) {
    if (tovi_may_change(obj)) continue;
    refused = true;
    print_in(OUT_ERROR, std::string(obj->name) + (tovi_is_function(obj) ? "()" : "") + " in use\n");
  }
  if (refused) return fail("(nothing dropped)\n", 310);
  // Words such as "x x*" put one object in the list twice. The kind is noted now, since after the
  // first drop another object of the list may no longer be readable.
  std::vector<std::pair<tovi_value *, bool>> distinct;
  std::set<tovi_value *> seen;
  for (tovi_value *obj : list.objects)
    if (seen.insert(obj).second) distinct.emplace_back(obj, tovi_is_function(obj));
  for (auto [obj, function] : distinct)
    if (still_present(obj, function)) (void)tovi_drop_name(obj);
  return 0;
}

int tovi_clear_cmd() {
  // clear takes no arguments. tovi_clear passes over what must stay and reports nothing, so the
  // command then returns 0 in any case.
  if (!rest_is_blank()) return err_report(198);
  tovi_clear();
  return 0;
}

namespace {

// Reads NAME or NAME() and nothing after it into name; 0 or 198.
int read_function_name(char *name, size_t size) {
  const char *tok = tok_next(tok_chars_std);
  if (!tok[0]) return err_report(198);
  snprintf(name, size, "%s", tok);
  if (int rc = name_check(name, true)) return rc;
  // When no ( follows, the token is given back, so that a comma before options is still there for
  // the caller.
  tok_state st;
  tok_save(&st);
  tok = tok_next(tok_chars_std);
  if (tok_is(tok, "(")) {
    if (!tok_is(tok_next(tok_chars_std), ")")) return err_report(198);
  } else {
    tok_restore(&st);
  }
  return 0;
}

}  // namespace

int tovi_which_cmd() {
  char name[TOK_BUF_SIZE];
  if (int rc = read_function_name(name, sizeof name)) return rc;
  if (int rc = cmd_parse_options_only(false)) return rc;
  // Built-ins are looked up first, so one of them hides a library function of the same name.
  if (tovi_builtin_lookup(name) >= 0) {
    print_in(OUT_TEXT, std::string("  ") + name + "():  built-in\n");
    return 0;
  }
  std::string path;
  if (tovi_autoload_where(name, &path)) {
    print_in(OUT_TEXT, std::string("  ") + name + "():  " + path + "\n");
    return 0;
  }
  // An interrupted search also comes back without a path, so a pending break is reported as 1 and
  // not as a missing function.
  if (break_pending) return 1;
  return fail(std::string("function ") + name + "() not found\n", 111);
}
