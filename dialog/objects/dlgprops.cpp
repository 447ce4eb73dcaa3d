// Property methods.  Each runs with the property as the current object,
// finds its member value there, and reads its arguments from the tokenizer:
// values with the standard set, object paths with the path set, which keeps
// dots, brackets and parentheses in a path.
#include "dialog/objects/dlgprops.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dialog/controls/dlgcontrol.h"
#include "dialog/lang/dlgread.h"
#include "dialog/objects/dlgctx.h"
#include "dialog/objects/dlgmember.h"
#include "dialog/runtime/dlgmsg.h"
#include "dialog/runtime/dlgsvc.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/core/cells.h"
#include "engine/interp/numlist.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

namespace {

constexpr const char *PATH_CHARS = tok_chars_min;
// Sizes the buffer that string_expand_numlist allocates and is also passed to numlist_parse as its
// limit, so the two must stay equal.
constexpr int NUMLIST_MAX_COUNT = 1600;

// Stands in for "new" and "destructor", so the resolvers return a handler for them instead of the
// null that means an unknown method.
int nothing() { return 0; }

// The property's value item, or null after msg (debug only).
cls_key value_key(const char *msg) {
  // The lookup starts from the current object, so the property must still be in context when a
  // method calls this. Callers turn a null into 111 before they read an argument.
  const cls_key k = dlg_cur_key("value");
  if (!k) dlg_debug_msg(msg);
  return k;
}

// The text of a value argument: a quoted token's content, else the token
// evaluated as the text that gives a default value.
std::string text_argument() {
  const std::string tok = tok_next(tok_chars_std);
  // The token still carries its opening quote, which substr drops. The content is cut at
  // PROP_TEXT_MAX, so a quoted text on its own passes the length test in store_text.
  if (tok[0] == '"') return tok.substr(1, PROP_TEXT_MAX);
  (void)tok_unget();
  // An unquoted token has gone back to the tokenizer by now, and the evaluator gets a copy of it
  // along with the buffer it writes to.
  char out[DLG_VALUE_SIZE];
  dlg_eval_default(tok.c_str(), out);
  return out;
}

// The array at a path argument, key items followed; 198 without a path,
// 111 (msg with debug) when nothing is there.
int array_argument(const char *chars, const char *msg, cls_key *array) {
  // The caller picks the delimiter set, because string_tokenize reads its path with the standard
  // set and the size and quoting methods with the path set.
  const std::string path = tok_next(chars);
  if (path.empty()) return 198;
  cls_key k = dlg_find_key(path.c_str());
  if (!k) {
    dlg_debug_msg(msg);
    return 111;
  }
  (void)cls_deref(&k, nullptr, nullptr, nullptr);
  *array = k;
  // The array is set on this path alone, so callers must test the code before they use their key.
  // The item's type is not tested here; double_array_size does that itself.
  return 0;
}

// ---- d_boolean ------------------------------------------------------------------

int set_truth(double x, const char *msg) {
  const cls_key v = value_key(msg);
  if (!v) return 111;
  return cls_set_double(v, x) ? 111 : 0;
}
int boolean_settrue() { return set_truth(1, "boolean_settrue value not found"); }
int boolean_setfalse() { return set_truth(0, "boolean_setfalse value not found"); }

int boolean_exists() {
  // The value item is looked up before the path is read, so a property without one gives 111 even
  // when the path is missing too.
  const cls_key v = value_key("boolean_cls_object_exists value key not found");
  if (!v) return 111;
  const std::string path = tok_next(PATH_CHARS);
  if (path.empty()) return 198;
  // A path that leads nowhere is an answer here, not an error: it stores 0 and returns 0, where
  // array_argument would return 111.
  return cls_set_double(v, dlg_find_key(path.c_str()) ? 1 : 0) ? 111 : 0;
}

// ---- d_double -------------------------------------------------------------------

int double_setvalue() {
  const cls_key v = value_key("double_setvalue value not found");
  if (!v) return 111;
  // The first token is read just to refuse a quoted text with 198. Anything else is put back so
  // that dlg_value_token reads the whole value from its start; the text buffer it fills is not
  // used afterwards.
  const char *tok = tok_next(tok_chars_std);
  if (tok[0] == '"') {
    dlg_debug_msg("quotes found where DOUBLE expected");
    return 198;
  }
  (void)tok_unget();
  char text[DLG_VALUE_SIZE];
  const double x = dlg_value_token(text, sizeof text);
  return cls_set_double(v, x) ? 111 : 0;
}

// Shared by increment and decrement: reads the stored number, adds d and writes it back, so 4
// becomes 5 with d = 1 and 3 with d = -1.
int step_value(double d, const char *msg) {
  const cls_key v = value_key(msg);
  if (!v) return 111;
  return cls_set_double(v, cls_get_double(v) + d) ? 111 : 0;
}
int double_increment() { return step_value(1, "double_increment value not found"); }
int double_decrement() { return step_value(-1, "double_decrement value not found"); }

int double_array_size() {
  const cls_key v = value_key("double_store_cls_array_size value key not found");
  if (!v) return 111;
  cls_key a;
  if (int rc = array_argument(PATH_CHARS, "Array key not found", &a)) return rc;
  // The size is the last index plus one: a last index of 4 stores 5, and an empty array, whose
  // last index is below 0, stores 0. An item that is no array takes -1 and so also stores 0.
  const int32_t last = cls_typeof(a) == CLS_ARRAY ? cls_array_lastindex(a) : -1;
  return cls_set_double(v, last + 1.0) ? 111 : 0;
}

// withvalue of both classes; numeric tells which.
int prop_withvalue(bool numeric) {
  // Besides naming the method in messages, this text goes to dlg_run_withvalue as its first
  // argument, so changing it changes more than the debug output.
  const char *prefix = numeric ? "double_withvalue" : "string_withvalue";
  const std::string pfx = prefix;
  const cls_key v = value_key((pfx + " value not found").c_str());
  if (!v) return 111;
  const int type = cls_typeof(v);
  // The value's own type must match the method that was called, because the code below picks its
  // getter from numeric and not from the type.
  if (type != (numeric ? CLS_DOUBLE : CLS_STRING)) {
    char msg[64];
    std::snprintf(msg, sizeof msg, "type mismatch (%d) in property_withvalue", type);
    dlg_debug_msg(msg);
    return 109;
  }
  // Stays empty for a missing number and for a string item without text. Other numbers are written
  // with %g, so 0.50 becomes 0.5.
  std::string text;
  if (numeric) {
    const double x = cls_get_double(v);
    if (!is_missing(x)) {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%g", x);
      text = buf;
    }
  } else if (const char *s = cls_get_string(v, nullptr)) {
    text = s;
  }
  // The rest of the line must contain an @, the place where the value goes; without one the method
  // ends with 111 before any dialog is looked up.
  if (!strchr(tok_rest(), '@')) {
    dlg_debug_msg((pfx + " subtitution character not found").c_str());
    return 111;
  }
  const cls_key self = cls_ctx.context;
  if (!cls_isa(self, "d_property")) {
    dlg_debug_msg("not a valid property");
    return 111;
  }
  // prop_create stored the owning dialog's resource name here. The name is turned back into a key
  // below, so the line runs against the dialog and not against the property.
  const char *parent = cls_member_string(self, "_parent");
  if (!parent) {
    dlg_debug_msg("Unable to obtain parents name");
    return 111;
  }
  ctrlinfo ci;
  ctrlinfo_init(&ci);
  ci.rck = cls_find_key(parent);
  ctrlinfo_resolve(&ci, 1);
  return dlg_run_withvalue(prefix, &ci, text.c_str());
}
int double_withvalue() { return prop_withvalue(true); }
int string_withvalue() { return prop_withvalue(false); }

// ---- d_string -------------------------------------------------------------------

int store_text(cls_key v, const std::string &text) {
  // The length is tested before the item is touched, so a refused text leaves the old value in
  // place: 5399 characters are stored, 5400 give 912.
  if (text.size() > (size_t)PROP_TEXT_MAX) return 912;
  return cls_set_string(v, text.c_str()) ? 111 : 0;
}

int string_setvalue() {
  const cls_key v = value_key("string_setstring value key not found");
  if (!v) return 111;
  return store_text(v, text_argument());
}

int string_append() {
  const cls_key v = value_key("string_append value key not found");
  if (!v) return 111;
  const char *old = cls_get_string(v, nullptr);
  // The limit applies to the joined text. An old text of 5000 characters and a new one of 400 make
  // 5400, so the result is 912 and the old text stays. An item without text counts as empty.
  return store_text(v, std::string(old ? old : "") + text_argument());
}

int string_tokenize() {
  const cls_key v = value_key("string_tokenize value key not found");
  if (!v) return 111;
  cls_key a;
  if (int rc = array_argument(tok_chars_std, "string_tokenize - Array key not found", &a))
    return rc;
  // The array is emptied before the first push, so its old elements do not mix with the new ones.
  // The break on a failed pop keeps the loop from running forever when the last index no longer
  // falls.
  while (cls_array_lastindex(a) >= 0)
    if (cls_array_pop(a)) break;
  const char *s = cls_get_string(v, nullptr);
  // The walk goes over a copy of the text, so pushing elements cannot move or change what p points
  // to.
  const std::string text = s ? s : "";
  const char *p = text.c_str();
  // Splits at blanks, and a quoted stretch makes one element without its quotes: a "b c" d gives
  // a, b c and d. Quotes count just at the start of an element, so x"y z" gives x"y and z". A text
  // of blanks alone leaves the array empty.
  while (true) {
    while (*p == ' ') ++p;
    if (!*p) return 0;
    std::string element;
    if (*p == '"' || (p[0] == '`' && p[1] == '"')) {
      const char *start, *end, *rest;
      if (tok_quoted(p, &start, &end, &rest)) {
        // Elements pushed before the bad quote stay in the array; its old contents are gone
        // already. The same holds for the 909 below.
        dlg_debug_msg("string_tokenize - Invalid quotes");
        return 198;
      }
      element.assign(start, (size_t)(end - start));
      p = rest;
    } else {
      const char *e = strchr(p, ' ');
      if (!e) e = p + strlen(p);
      element.assign(p, (size_t)(e - p));
      p = e;
    }
    if (cls_array_push_string(a, element.c_str())) return 909;
  }
}

int string_expand_numlist() {
  const cls_key v = value_key("string_expandNumlist value key not found");
  if (!v) return 111;
  const char *s = cls_get_string(v, nullptr);
  std::vector<double> numbers(NUMLIST_MAX_COUNT);
  const int n = numlist_parse(s ? s : "", numbers.data(), 0, NUMLIST_MAX_COUNT, 0, 0, 0, "");
  std::string out;
  // Each number is followed by a blank, the last one too: 1, 2 and 2.5 are stored as "1 2 2.5 ".
  // When n is zero or negative the loop does not run and the value becomes empty.
  for (int i = 0; i < n; ++i) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%g ", numbers[(size_t)i]);
    out += buf;
  }
  return store_text(v, out);
}

int string_dialog_name() {
  const cls_key v = value_key("string_storeDlgName value key not found");
  if (!v) return 111;
  // Gives the resource name that prop_create put into _parent, or an empty text when the property
  // has none.
  const char *parent = cls_member_string(cls_ctx.context, "_parent");
  return store_text(v, parent ? parent : "");
}

int string_array_quoted() {
  const cls_key v = value_key("store_cls_array_to_qstring value key not found");
  if (!v) return 111;
  cls_key a;
  if (int rc = array_argument(PATH_CHARS, "Array key not found", &a)) return rc;
  char buf[DLG_VALUE_SIZE];
  // The list is built in a local buffer first, so a failure in dlg_quote_list returns its code and
  // leaves the property's value as it was.
  if (int rc = dlg_quote_list(a, buf, sizeof buf)) return rc;
  return store_text(v, buf);
}

// ---- d_parent -------------------------------------------------------------------

int parent_callthru() {
  // The name is read from the current object itself, not through _parent as in the other methods,
  // and must lead to an existing object before the action is read.
  const char *name = cls_member_string(cls_ctx.context, "_dlg_rsrcname");
  if (!name) {
    dlg_debug_msg("parent dialog callthru rsrcname key not found");
    return 111;
  }
  const cls_key parent = cls_find_key(name);
  if (!parent) {
    dlg_debug_msg("parent dialog callthru resource not found");
    return 111;
  }
  const char *t = tok_next(tok_chars_std);
  // Drops the opening quote of a quoted action, so the action can be written with or without
  // quotes.
  const std::string action = t[0] == '"' ? t + 1 : t;
  if (action.empty()) {
    dlg_error_msg("parent dialog callthru call not specified");
    return 111;
  }
  ctrlinfo ci;
  ctrlinfo_init(&ci);
  ci.rck = parent;
  (void)handle_message(&ci, action.c_str());
  // The result of handle_message is not passed on: once the action has been handed to the parent,
  // the method returns 0.
  return 0;
}

bool is(const char *p, const char *name) { return !strcmp(p, name); }

}  // namespace

// Maps a method name to its handler, or to null when the class has no such method. Names are
// compared exactly, case included. The handlers take no arguments, since they find the property
// through the current object and the rest through the tokenizer.
cls_handler prop_resolve_boolean(const char *p) {
  if (is(p, "new") || is(p, "destructor")) return nothing;
  if (is(p, "settrue")) return boolean_settrue;
  if (is(p, "setfalse")) return boolean_setfalse;
  if (is(p, "storeClsObjectExists")) return boolean_exists;
  return nullptr;
}

cls_handler prop_resolve_double(const char *p) {
  if (is(p, "new") || is(p, "destructor")) return nothing;
  if (is(p, "setvalue")) return double_setvalue;
  if (is(p, "increment")) return double_increment;
  if (is(p, "decrement")) return double_decrement;
  if (is(p, "storeClsArraySize")) return double_array_size;
  if (is(p, "withvalue")) return double_withvalue;
  return nullptr;
}

cls_handler prop_resolve_string(const char *p) {
  if (is(p, "new") || is(p, "destructor")) return nothing;
  // Two names for one handler; both replace the whole text.
  if (is(p, "setvalue") || is(p, "setstring")) return string_setvalue;
  if (is(p, "append")) return string_append;
  if (is(p, "tokenize")) return string_tokenize;
  if (is(p, "expandNumlist")) return string_expand_numlist;
  if (is(p, "withvalue")) return string_withvalue;
  if (is(p, "storeDialogClassName")) return string_dialog_name;
  if (is(p, "storeClsArrayToQuotedStr")) return string_array_quoted;
  return nullptr;
}

cls_handler prop_resolve_parent(const char *p) {
  if (is(p, "new") || is(p, "destructor")) return nothing;
  if (is(p, "callthru")) return parent_callthru;
  return nullptr;
}

int prop_create(const char *classname) {
  // Here the current object is the dialog, not a property as in the methods above.
  const cls_key dialog = cls_ctx.context;
  const std::string name = tok_next(tok_chars_std);
  if (name.empty()) {
    dlg_debug_msg((std::string("dlg_create missing name for ") + classname).c_str());
    return 198;
  }
  // A class name containing "string" starts with an empty text, and any other starts with the
  // number 0. A new class whose name breaks this pattern would get a value item of the wrong type.
  const bool numeric = strstr(classname, "string") == nullptr;
  cls_key k = cls_member_key(dialog, name.c_str());
  // A member that already exists keeps its value, so creating the same property twice does not
  // reset it. The starting value is written just when the member is new.
  if (!k) {
    if (int rc = cls_setmember_object(dialog, name.c_str(), classname, &k)) return rc;
    const int rc = numeric ? dlg_set_num(k, "value", 0) : dlg_set_str(k, "value", "");
    if (rc) return rc;
  } else {
    (void)cls_deref(&k, nullptr, nullptr, nullptr);
    // The test runs after references have been followed, so it looks at the object itself. A clash
    // returns before _parent is written and leaves the other member untouched.
    if (!cls_isa(k, classname)) {
      dlg_error_msg(("dialog error: " + name + " already used by a different object type").c_str());
      return 4009;
    }
  }
  // Written for new and kept members alike, so a kept property gets the present dialog's name.
  // string_withvalue, double_withvalue and storeDialogClassName depend on it.
  const char *rsrc = cls_member_string(dialog, "_dlg_rsrcname");
  return dlg_set_str(k, "_parent", rsrc ? rsrc : "");
}
