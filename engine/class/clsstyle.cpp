// Built-in members of grid, null and style.  A style object takes its
// attribute values from a named style: its name is looked up in the list of
// style files and then in the current scheme, whose per-class record keeps
// the known names and, per index, the style object once read.  Problems are
// notes, so that a graph is still drawn with default attributes.
#include "engine/class/clsstyle.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/class/clsdot.h"
#include "engine/class/clsitem.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/class/clsret.h"
#include "engine/class/clsstore.h"
#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

namespace {

constexpr int NOT_FOUND = -1;
constexpr size_t PATH_MAX_CHARS = 503;

// ---- running member programs ------------------------------------------------

// Runs program on obj with args as its arguments; the caller's line and
// tokenizer are put back afterwards.  -1 when obj has no such program.
int run_with(const char *program, cls_key obj, const std::string &args) {
  tok_fullstate st;
  tok_save_all(&st);
  const std::string text = args;
  tok_set(text.c_str());
  const int rc = cls_run_member_saved(program, obj);
  tok_restore_all(&st);
  return rc;
}

// A program's failure; a program that does not exist is no failure.
bool failed(int rc) { return rc > 0; }

void note(std::initializer_list<const char *> pieces) {
  const unsigned char saved = out_class;
  out_class = OUT_INPUT;
  for (const char *p : pieces) (void)out_qtag(p);
  out_class = saved;
}

void note_no_style(const std::string &cls) {
  note({"{p 0 4}\n", "{txt}(note:  could not create style for class \n", cls.c_str(),
        " in the current scheme)\n", "{p_end}\n"});
}

// ---- the objects the style routines read --------------------------------------

// The class name styles of obj are kept under: its proxy when set.
std::string lookup_name(cls_key obj) {
  char buf[CLS_NAME_MAX + 1];
  const char *cls = cls_classname(obj, buf);
  if (!cls || !cls[0]) return "";
  const char *proxy = cls_member_string(obj, "proxy");
  return proxy && proxy[0] ? proxy : cls;
}

cls_key scheme_object() { return curscm[0] ? cls_find_key(curscm) : CLS_NULL; }

// The scheme's record for a class, with its arrays _styles and _refs;
// made when missing.  False when any of them cannot be had.
bool scheme_record(cls_key scheme, const std::string &cls, cls_key *styles, cls_key *refs) {
  cls_key rec = cls_member_key(scheme, cls.c_str());
  if (!rec) {
    if (cls_setmember_object(scheme, cls.c_str(), "null", nullptr)) return false;
    rec = cls_member_key(scheme, cls.c_str());
  }
  if (cls_typeof(rec) != CLS_INSTANCE) return false;
  for (auto [name, out] : {std::pair{"_styles", styles}, std::pair{"_refs", refs}}) {
    cls_key a = cls_member_key(rec, name);
    if (!a) {
      if (cls_setmember_array(rec, name)) return false;
      a = cls_member_key(rec, name);
    }
    if (cls_typeof(a) != CLS_ARRAY) return false;
    *out = a;
  }
  return true;
}

// The existing arrays only (restyle and setting make nothing).
cls_key scheme_array(cls_key scheme, const std::string &cls, const char *name) {
  const cls_key rec = scheme ? cls_member_key(scheme, cls.c_str()) : CLS_NULL;
  const cls_key a = rec ? cls_member_key(rec, name) : CLS_NULL;
  return cls_typeof(a) == CLS_ARRAY ? a : CLS_NULL;
}

// The style-file list of the class: .__STYLES's array member of its name.
cls_key file_list(const std::string &cls) {
  const cls_key top = cls_find_key("__STYLES");
  if (cls_typeof(top) != CLS_INSTANCE) return CLS_NULL;
  const cls_key a = cls_member_key(top, cls.c_str());
  return cls_typeof(a) == CLS_ARRAY ? a : CLS_NULL;
}

int32_t array_count(cls_key a) {
  cls_array info;
  return a && cls_array_info(a, &info) ? info.highest + 1 : 0;
}

// ---- attributes ------------------------------------------------------------------

// Makes obj's member attr designate src's (shared, not copied), then runs
// _Set_Attrib when the attribute asks for it.
int reset_from(cls_key obj, cls_key src, const std::string &attr) {
  if (attr == "styledex" || attr == "from_scheme") return 0;
  cls_key value = cls_member_key(src, attr.c_str());
  if (!value) return err_report(4012);
  int type;
  if (!cls_deref(&value, &type, nullptr, nullptr)) return err_report(4012);
  if (cls_slot_is_null(cls_instance_member(attr.c_str(), obj))) {
    if (int rc = cls_add_dynamic(obj, value, attr.c_str(), false)) return rc;
  } else {
    const cls_key saved = cls_ctx.context;
    cls_ctx.context = obj;
    cls_key owner, key, classkey;
    int32_t index;
    const void *d = cls_resolve_target(attr.c_str(), &owner, &index, &key, &type, &classkey,
                                       false);
    cls_ctx.context = saved;
    if (!d || !owner) return err_report(4028);
    const int rc = cls_typeof(owner) == CLS_ARRAY && index >= 0 ? cls_array_set(owner, index, value)
                                                               : cls_rebind(owner, value);
    if (rc) return err_report(rc);
  }
  if (attr.size() > (size_t)CLS_NAME_MAX) return 0;
  const cls_key hasset = cls_member_key(obj, (attr + "_hasset").c_str());
  if (cls_typeof(hasset) != CLS_DOUBLE) return 0;
  const double v = cls_get_double(hasset);
  if (is_missing(v) || v == 0) return 0;
  const int rc = run_with("_Set_Attrib", obj, attr);
  return rc == -1 ? 0 : rc;
}

// Restyles obj from the style object at index n (1-based) of the scheme.
int restyle(cls_key obj, int32_t n) {
  const std::string cls = lookup_name(obj);
  const cls_key refs = scheme_array(scheme_object(), cls, "_refs");
  const cls_key style = refs && n >= 1 ? cls_array_get(refs, n - 1) : CLS_NULL;
  if (cls_typeof(style) != CLS_INSTANCE) {
    char num[16];
    std::snprintf(num, sizeof num, "%d", n);
    note({"{p 0 4}\n", "{txt}(note:  _restyle could not find style indexed \n", num,
          " in the current scheme for class\n", cls.c_str(), ")\n", "{p_end}\n"});
    return 0;
  }
  const cls_key dex = cls_member_key(obj, "styledex");
  if (int rc = dex ? cls_set_double(dex, n) : cls_setmember_double(obj, "styledex", n))
    return err_report(rc);
  // The attribute names first: resetting may change the style's members.
  std::vector<std::string> names;
  const cls_key dyn = cls_dynamic_members(style);
  for (int32_t i = 0, last = cls_array_lastindex(dyn); dyn && i <= last; ++i) {
    char name[CLS_NAME_MAX + 1];
    (void)cls_lookup(cls_array_get(dyn, i), nullptr, nullptr, name);
    if (name[0]) names.emplace_back(name);
  }
  for (const std::string &attr : names)
    if (int rc = reset_from(obj, style, attr)) return rc;
  return 0;
}

// ---- applying a style name ---------------------------------------------------------

// The instance a whole path names, context first; null when none.
cls_key object_at(const std::string &path) {
  const char *p = path.c_str();
  (void)cls_strip_global(&p);
  int type;
  cls_key key = CLS_NULL;
  if (!*p) return CLS_NULL;
  if (!cls_resolve_in_context(p, &type, &key) && !cls_resolve(p, &type, &key)) return CLS_NULL;
  return cls_typeof(key) == CLS_INSTANCE ? key : CLS_NULL;
}

bool is_style_object(const std::string &path) {
  const cls_key obj = object_at(path);
  return obj && cls_isa(obj, "style");
}

int apply_name(cls_key obj, const std::string &name);

// Looks name up for obj and applies it: 0, a program's code, or NOT_FOUND.
int lookup_apply(cls_key obj, std::string name) {
  const std::string cls = lookup_name(obj);
  if (cls.empty()) return 0;
  const cls_key scheme = scheme_object();
  cls_key styles, refs;
  if (cls_typeof(scheme) != CLS_INSTANCE || !scheme_record(scheme, cls, &styles, &refs)) {
    note_no_style(cls);
    return 0;
  }
  if (array_count(styles) == 0) {
    if (int rc = run_with("_populate_stylenames", obj, ""); failed(rc)) return rc;
    if (!(styles = scheme_array(scheme, cls, "_styles"))) return 0;
  }
  if (name.compare(0, 6, "scheme") == 0 && (name.size() == 6 || name[6] == ' ')) {
    rret_clear();
    cret_clear();
    const int rc = run_with("style", scheme, cls + " " + name);
    const std::string text = rc == 0 && cls_ret.state == 2 && cls_ret.text ? cls_ret.text : "";
    cret_clear();
    if (text.empty()) {
      if (name == "scheme") return rc == -1 ? 0 : rc;
      return apply_name(obj, "scheme");
    }
    name = text;
  }
  int32_t i = -1;
  if (const cls_key list = file_list(cls)) i = cls_array_index_of(list, name.c_str());
  if (i < 0) {
    styles = scheme_array(scheme, cls, "_styles");
    if (styles) i = cls_array_index_of(styles, name.c_str());
  }
  if (i >= 0) {
    refs = scheme_array(scheme, cls, "_refs");
    if (!refs || !cls_array_get(refs, i)) {
      if (int rc = run_with("_read_style", obj, name + " " + std::to_string(i + 1)); failed(rc))
        return rc;
    }
    return restyle(obj, i + 1);
  }
  if (is_style_object(name)) {
    const int rc = run_with("Restyle", obj, name);
    return rc == -1 ? 0 : rc;
  }
  note({"{p 0 4}\n", "{txt}(note:  named style\n", name.c_str(), " not found in class\n",
        cls.c_str(), ",  default attributes used\n", "{p_end}\n"});
  return NOT_FOUND;
}

// The full name of an abbreviation, from obj's _unabbrev (a class's own
// program, else the built-in one), its output suppressed.
std::string unabbrev(cls_key obj, const std::string &name) {
  const unsigned char saved_class = out_class;
  out_class = OUT_INPUT;
  const bool saved_mode = cls_value_mode;
  cls_value_mode = true;
  cret_clear();
  const int rc = run_with("_unabbrev", obj, name);
  std::string full = rc == 0 ? cret_text() : "";
  cret_clear();
  cls_value_mode = saved_mode;
  out_class = saved_class;
  const size_t b = full.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return full.substr(b, full.find_last_not_of(' ') - b + 1);
}

int apply_name(cls_key obj, const std::string &name) {
  const std::string full = unabbrev(obj, name);
  if (full.empty()) return 0;
  const int rc = lookup_apply(obj, full);
  if (rc == NOT_FOUND && name != "scheme") (void)apply_name(obj, "scheme");
  return 0;
}

// ---- the handlers ---------------------------------------------------------------------

int grid_shift_at() {
  const std::string path = tok_next(tok_chars_min);
  const std::string suffix = tok_next(tok_chars_min);
  const std::string xtext = tok_next(tok_chars_min);
  double x;
  if (path.empty() || suffix.empty() || xtext.empty() || path.size() > PATH_MAX_CHARS ||
      parse_real(xtext.c_str(), &x, true))
    return err_report(198);
  const cls_key obj = object_at(path);
  if (!obj || suffix.size() > 30) return 0;
  for (const char *side : {"min", "max"}) {
    const cls_key m = cls_member_key(obj, (side + suffix).c_str());
    if (cls_typeof(m) != CLS_DOUBLE) continue;
    const double v = cls_get_double(m);
    if (!is_missing(v) && v >= x) {
      if (int rc = cls_set_double(m, v + 1)) return err_report(rc);
    }
  }
  return 0;
}

int null_new() { return 0; }

int style_new() {
  const int rc = cls_run_member("setstyle", cls_ctx.context);
  cret_clear();
  return rc == -1 ? 0 : rc;
}

int style_setstyle() {
  if (int rc = cmd_parse_options_only(true)) return rc;
  char name[PATH_MAX_CHARS + 1];
  opt_string("style", 1, name, sizeof name, (int)PATH_MAX_CHARS);
  if (int rc = opt_finish()) return rc;
  if (!name[0]) return 0;
  return apply_name(cls_ctx.context, name);
}

int style_setting() {
  cret_clear();
  const cls_key obj = cls_ctx.context;
  const cls_key dex = cls_member_key(obj, "styledex");
  const std::string cls = lookup_name(obj);
  const cls_key list = file_list(cls);
  if (cls_typeof(dex) != CLS_DOUBLE || !list) return 0;
  const double n = cls_get_double(dex);
  if (is_missing(n) || n < 1 || n > 1e9) return 0;
  const int32_t k = (int32_t)n;
  const cls_key from = k > array_count(list) ? scheme_array(scheme_object(), cls, "_styles") : list;
  const char *text = from ? cls_get_string(cls_array_get(from, k - 1), nullptr) : nullptr;
  if (!text) return 0;
  if (cret_set_text(text, text + std::strlen(text))) return err_report(4050);
  return 0;
}

int style_reset_attrib() {
  const std::string src = tok_next(tok_chars_min);
  const std::string attr = tok_next(tok_chars_min);
  const cls_key key = object_at(src);
  if (!key) {
    note({"(note:  in style._restyle ", "source class not specified or found.", ")\n"});
    return 0;
  }
  return reset_from(cls_ctx.context, key, attr);
}

int style_restyle() {
  const std::string text = tok_next(tok_chars_min);
  int32_t n;
  if (parse_int(text.c_str(), &n) != 0 || tok_next(tok_chars_min)[0]) return err_report(198);
  return restyle(cls_ctx.context, n);
}

int style_unabbrev() {
  const char *start = tok_skip_spaces();
  if (cret_set_text(start, start + std::strlen(start))) return 950;
  return 0;
}

struct Builtin {
  const char *classname, *program;
  cls_handler handler;
};

constexpr Builtin builtins[] = {
    {"grid", "_shift_at", grid_shift_at},
    {"null", "new", null_new},
    {"style", "new", style_new},
    {"style", "setstyle", style_setstyle},
    {"style", "setting", style_setting},
    {"style", "snm", style_setting},
    {"style", "stylename", style_setting},
    {"style", "_reset_attrib", style_reset_attrib},
    {"style", "_restyle", style_restyle},
    {"style", "_unabbrev", style_unabbrev},
};

}  // namespace

cls_handler cls_graph_class_table(const char *classname, const char *program) {
  for (const Builtin &b : builtins)
    if (!std::strcmp(b.classname, classname) && !std::strcmp(b.program, program)) return b.handler;
  return nullptr;
}
