// Member operations on dialog objects and the value references of dialog
// files.  Value references never fail: a form that finds nothing gives the
// system missing value and the empty text.
#include "dialog/objects/dlgmember.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/class/clsnamed.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/core/cells.h"
#include "engine/core/chars.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/text.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/cvalue.h"

// ---- members ----------------------------------------------------------------------

int dlg_set_str(cls_key obj, const char *member, const char *text) {
  // An existing member keeps its key and only its value changes. The setter's failure is passed
  // through err_report here, while the code from adding a member is returned as it comes.
  if (const cls_key k = cls_member_key(obj, member)) {
    const int rc = cls_set_string(k, text);
    return rc ? err_report(rc) : 0;
  }
  return cls_setmember_string(obj, member, text);
}

int dlg_set_num(cls_key obj, const char *member, double x) {
  if (const cls_key k = cls_member_key(obj, member)) {
    const int rc = cls_set_double(k, x);
    return rc ? err_report(rc) : 0;
  }
  return cls_setmember_double(obj, member, x);
}

int dlg_set_id(cls_key obj, const char *member, uint32_t id) {
  if (const cls_key k = cls_member_key(obj, member)) {
    // The blob is the four bytes of id in memory order, so it has to be read back as a uint32_t.
    const int rc = cls_set_blob(k, &id, sizeof id);
    return rc ? err_report(rc) : 0;
  }
  return cls_setmember_blob(obj, member, &id, sizeof id);
}

int dlg_make_member(cls_key owner, const char *name, const char *classname, cls_key *key) {
  *key = CLS_NULL;
  cls_key k = cls_member_key(owner, name);
  if (!k) return cls_setmember_object(owner, name, classname, key);
  // Tested before the class name, which only an instance has. On either error *key stays null, and
  // the existing member is not touched.
  if (cls_typeof(k) != CLS_INSTANCE) return err_report(4018);
  char buf[33];
  // The names must be equal: an instance of a class derived from classname gives 4015 too.
  if (strcmp(cls_classname(k, buf), classname) != 0) return err_report(4015);
  (void)cls_deref(&k, nullptr, nullptr, nullptr);
  *key = k;
  return 0;
}

cls_key dlg_find_key(const char *path) {
  if (!path || !*path) return CLS_NULL;
  const cls_key ctx = cls_ctx.context;
  if (ctx && (cls_isa(ctx, "d_control") || cls_isa(ctx, "d_dialog"))) {
    if (const char *rsrc = cls_member_string(ctx, "_dlg_rsrcname"); rsrc && *rsrc) {
      // With a _dlg_rsrcname of "foo" and the path "main.x", "foo.main.x" is tried first. If it is
      // not found, the plain path is looked up at the end, so a dialog's own object hides a
      // top-level one of the same name.
      const std::string full = std::string(rsrc) + "." + path;
      if (const cls_key k = cls_find_key(full.c_str())) return k;
    }
  } else if (ctx && cls_isa(ctx, "d_property")) {
    if (const cls_key parent = cls_member_key(ctx, "_parent"))
      if (const cls_key k = cls_find_key_from(parent, path)) return k;
  }
  return cls_find_key(path);
}

// ---- numeric references -------------------------------------------------------------

double dlg_result_value(char letter, const char *name) {
  switch (letter) {
    case 'c': {
      double x;
      const char *text;
      // A c() value that is text has no number and gives missing. The letters are matched in lower
      // case only.
      return cvalue(name, &x, &text) == CVAL_NUMBER ? x : sys_missing;
    }
    // res_found_num reads whatever the find just located, so each find must come directly before
    // it.
    case 'e': return eret_find(name) == RES_NUMBER ? res_found_num() : sys_missing;
    case 'r': return rret_find(name) == RES_NUMBER ? res_found_num() : sys_missing;
    case 's': return sret_find(name) == RES_NUMBER ? res_found_num() : sys_missing;
    default: return sys_missing;
  }
}

// The letter form at p: "x(" and the name up to ")" or the end.  The
// letter and the name, or false when p is not that form.
static bool letter_form(const char *p, char *letter, std::string *name) {
  // "r(mean)" gives 'r' and "mean", as does "r(mean" without the bracket. Any letter is accepted
  // here, and the callers decide which ones mean something. An empty string stops at the first
  // test, so p[1] is not read past the end.
  if (!isalpha((unsigned char)p[0]) || p[1] != '(') return false;
  *letter = p[0];
  const char *close = strchr(p + 2, ')');
  name->assign(p + 2, close ? (size_t)(close - (p + 2)) : strlen(p + 2));
  return true;
}

// The value of a class path: a double's number and "%g" text (nothing for
// a missing value), a string's text.
static std::string class_text(const char *path) {
  const cls_key k = dlg_find_key(path);
  if (!k) return "";
  const int type = cls_typeof(k);
  if (type == CLS_DOUBLE) {
    const double x = cls_get_double(k);
    if (is_missing(x)) return "";
    char buf[40];
    // "%g" keeps six significant digits: 0.1234567 becomes "0.123457".
    std::snprintf(buf, sizeof buf, "%g", x);
    return buf;
  }
  if (type == CLS_STRING) {
    const char *s = cls_get_string(k, nullptr);
    return s ? s : "";
  }
  return "";
}

double dlg_value_token(char *out, size_t size) {
  // Cleared first, so that every return of the missing value below leaves an empty text.
  out[0] = 0;
  std::string text;
  const char *rest = txt_skip_spaces(tok_rest());
  char letter;
  std::string name;
  if (letter_form(rest, &letter, &name)) {
    tok_set(rest + strlen(rest));  // the form takes the rest of the line
    const double x = dlg_result_value(letter, name.c_str());
    if (is_missing(x)) return sys_missing;
    char buf[64];
    // For e, r and s the text comes from the result that dlg_result_value has just found, so that
    // call must stay ahead of this one.
    if (letter == 'c') cvalue_text(name.c_str(), buf, sizeof buf);
    else res_found_text(buf, sizeof buf);
    txt_lcopy(out, buf, (int)size);
    return x;
  }
  // A number keeps its sign and exponent ("-5", "1e-3"): the word is read
  // with the set that does not split at "-" and "+".
  const std::string word = tok_next(tok_chars_name);
  if (word == "global") {
    const std::string macro = tok_next(tok_chars_std);
    char buf[DLG_VALUE_SIZE + 1];
    text = macro.empty() ? "" : macro_get(macro.c_str(), buf, sizeof buf);
  } else if (word == "class") {
    // The path's text goes through the same parsing as a typed number, so a string member that
    // holds a number counts as one.
    text = class_text(tok_next(tok_chars_min));
  } else if (word == "literal") {
    text = tok_next(tok_chars_name);
  } else {
    text = word;
  }
  if (!text.empty() && text[0] == '"') text.erase(0, 1);
  double x;
  // The text is copied out only once it has parsed as a number. A nonzero return from parse_real
  // means it has not.
  if (text.empty() || parse_real(text.c_str(), &x, false)) return sys_missing;
  txt_lcopy(out, text.c_str(), (int)size);
  return x;
}

double dlg_value_of(const char *text, char *out, size_t size) {
  tok_fullstate saved;
  // The whole tokenizer state is saved, so this can be called while a line is being parsed without
  // losing the place in it.
  tok_save_all(&saved);
  tok_set(text);
  const double x = dlg_value_token(out, size);
  tok_restore_all(&saved);
  return x;
}

// ---- references as text -------------------------------------------------------------------

// text without one leading backquote before a double quote, then without
// one leading double quote.
static const char *unquote_head(const char *text) {
  // Both `"abc and "abc give abc. A backquote with no double quote after it stays.
  if (text[0] == '`' && text[1] == '"') ++text;
  if (text[0] == '"') ++text;
  return text;
}

void dlg_eval_default(const char *text, char *out) {
  out[0] = 0;
  const int size = (int)DLG_VALUE_SIZE;
  char letter;
  std::string name;
  // The form is looked for in the tokenizer's remaining text, not in the text argument, so both
  // must hold the same string when this is called.
  if (letter_form(txt_skip_spaces(tok_rest()), &letter, &name)) {
    if (letter == 'c') {
      cvalue_text(name.c_str(), out, DLG_VALUE_SIZE);
    } else if (letter == 'e' || letter == 'r' || letter == 's') {
      const int found = letter == 'e'   ? eret_find(name.c_str())
                        : letter == 'r' ? rret_find(name.c_str())
                                        : sret_find(name.c_str());
      // Numbers and strings are both taken as text here, unlike in dlg_value_token. An absent
      // result, or a letter other than c, e, r and s, leaves out empty.
      if (found != RES_ABSENT) res_found_text(out, DLG_VALUE_SIZE);
    }
    return;
  }
  const std::string word = tok_next(tok_chars_std);
  if (word == "global") {
    const std::string macro = tok_next(tok_chars_std);
    if (!macro.empty()) (void)macro_get(macro.c_str(), out, size);
  } else if (word == "char") {
    char owner[33], cname[33];
    if (char_parse_ref(owner, cname, false, false) == 0)
      (void)char_get_n(owner, cname, out, DLG_VALUE_SIZE);
  } else if (word == "class") {
    txt_lcopy(out, class_text(tok_next(tok_chars_min)).c_str(), size);
  } else if (word == "literal") {
    txt_lcopy(out, unquote_head(tok_next(tok_chars_std)), size);
  } else {
    // Plain text is taken whole from the argument, not from the word read above: for "hello world"
    // the word is only "hello", but out gets both.
    txt_lcopy(out, unquote_head(text), size);
  }
}
