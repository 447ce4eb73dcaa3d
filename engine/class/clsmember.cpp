// Member calls on class objects: the built-in member functions, the
// creators that copy, clone, reference or make objects, member programs
// named by the last step of a path, and the one evaluator of class
// references that dot lines, assignments, macros and expressions share.
#include "engine/class/clsmember.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/class/clscall.h"
#include "engine/class/clscmd.h"
#include "engine/class/clsitem.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/class/clsret.h"
#include "engine/class/clsvalue.h"
#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/expr/compile.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/sources.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"

// The member calls below only ever turn this off: ref, _lref and objkey do so because they hand
// out the object itself or its key and not a copy. Code that relies on the flag must turn it on
// before it evaluates a reference.
bool cls_copy_flag = true;
// 0 is off, 1 is on and 2 is allon, as _loglevel reports them. At level 1 undo_log also looks at
// whether a program is running.
int cls_log_level = 0;

namespace {

// The text results of member calls, valid until the next call.
std::string member_text;
// Kept apart from member_text, because a macro's text must outlast the member calls made while it
// is being put together.
std::string macro_text;

// Takes over the string and returns a pointer into the shared buffer. The next text result
// overwrites it, so a caller that makes further member calls must copy the text first.
const char *set_text(std::string s) {
  member_text = std::move(s);
  return member_text.c_str();
}

const char *key_text(cls_key k) {
  char buf[32];
  return set_text(cls_keytext(buf, k));
}

bool is_object(int type) { return type == CLS_INSTANCE || type == CLS_CLASSTYPE; }

const char *skip_blanks(const char *p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// The first token of an element's text.
std::string first_word(cls_key array, int32_t index) {
  // An element without text and one holding only blanks both give an empty word, which matches
  // neither log marker.
  const char *t = cls_array_text_at(array, index);
  if (!t) return "";
  t = skip_blanks(t);
  const char *e = t;
  while (*e && *e != ' ' && *e != '\t') ++e;
  return std::string(t, e);
}

// Removes the latest command group from the object's __LOG array. For the elements A, <BeginCmd>,
// x, <EndCmd> the last three go and A stays. An object without such an array is left alone.
void undo_log(cls_key obj) {
  const cls_key *slot = cls_instance_member("__LOG", obj);
  if (!slot || !*slot || cls_typeof(*slot) != CLS_ARRAY) return;
  const cls_key log = *slot;
  auto pop = [&] { (void)cls_array_pop(log); };
  // At level 2, or at level 1 outside a program, one more element is taken off the end before the
  // group is looked for.
  if (cls_log_level == 2 || (cls_log_level == 1 && !prog_running)) pop();
  int32_t last = cls_array_lastindex(log);
  if (last < 0) return;
  // If the last element does not close a group, it is a single entry and is the only one removed.
  if (first_word(log, last) != "<EndCmd>") {
    pop();
    return;
  }
  pop();
  // Stops after the opening marker has been removed. A group without one is undone down to an
  // empty log.
  while ((last = cls_array_lastindex(log)) >= 0) {
    const bool begin = first_word(log, last) == "<BeginCmd>";
    pop();
    if (begin) break;
  }
}

// Arrpush's value: a quoted text whose closing quote ends the line, or the
// whole rest.  198 (reported) for text after the quote or open quotes.
int push_value(std::string *out) {
  const char *r = skip_blanks(tok_rest());
  if (r[0] == '"' || (r[0] == '`' && r[1] == '"')) {
    const bool compound = r[0] == '`';
    // For a plain quote the next double quote closes the text, so "a"b is refused with 198. A
    // compound quote is matched to its own closing pair.
    const char *close = compound ? txt_match_close(r) : strchr(r + 1, '"');
    if (!close || *skip_blanks(close + 1)) return err_report(198);
    // The compound form has two characters on each side and close points at the last of them, so
    // the copy starts 2 in and ends 1 before close. The plain form drops one character on each
    // side.
    out->assign(r + (compound ? 2 : 1), close - (compound ? 1 : 0));
    return 0;
  }
  *out = r;
  return 0;
}

// The token after a member name, ended by any separator; a leading double
// quote is skipped.
std::string arg_token() {
  tok_skip_blanks();
  if (tok_peek() == '"') tok_skip_char('"');
  return tok_next(tok_chars_std);
}

// ref_n [+|- n]: the count after the change; the change is made only when
// the result fits 32 bits.
double ref_count(cls_key key) {
  // With a count of 2, "+ 3" sets and returns 5. Without an operator the count is only read. A
  // number that can't be parsed gives missing and changes nothing.
  const std::string op = arg_token();
  if (op == "+" || op == "-") {
    int32_t n;
    const std::string num = tok_next(tok_chars_std);
    if (parse_long(num.c_str(), &n)) return sys_missing;
    // Computed in 64 bits so that the range test sees the true result. A change that would leave
    // the 32-bit range is skipped, and the old count is returned.
    const int64_t now = cls_refcount(key);
    const int64_t next = op == "+" ? now + n : now - n;
    if (next >= INT32_MIN && next <= INT32_MAX) cls_set_refcount(key, (int32_t)next);
  }
  return cls_refcount(key);
}

// Parses the declaration, attaches the new value to the object and returns its key both as the
// text result and in r(key). Earlier results are cleared first, so they are gone even when the
// declaration fails.
int declare_dynamic(cls_key key, const char **out) {
  rret_clear();
  ret_clear_slots();
  const std::string first = tok_next(tok_chars_min);
  cls_key value;
  char name[CLS_NAME_MAX + 1];
  int rc = cls_decl_parse(&value, name, first.c_str());
  // The parser's -1 becomes a reported 198; its other codes are passed on as they are.
  if (rc == -1) return err_report(198);
  if (rc) return rc;
  // If the object does not take the value, nothing owns it, so it is unlinked before the code is
  // returned.
  if ((rc = cls_add_dynamic(key, value, name, true))) {
    (void)cls_unlink(value);
    return rc;
  }
  *out = key_text(value);
  return rret_setstr("key", *out);
}

}  // namespace

// Empty text counts as copy, so a caller that needs an explicit creator must test for empty text
// itself.
int cls_creator_kind(const char *text) {
  static const struct {
    const char *word;
    int kind;
  } words[] = {{"copy", 3}, {"_clone1", 1}, {"_clone", 2}, {"ref", 4}, {"new", 5}};
  if (!*text) return 3;
  for (const auto &w : words) {
    const size_t n = strlen(w.word);
    // The word must be followed by the end or a separator. This keeps a member called refs from
    // being taken for ref, and _clone from matching the start of _clone1.
    if (strncmp(text, w.word, n) == 0 && (!text[n] || strchr(tok_chars_std, text[n])))
      return w.kind;
  }
  return 0;
}

// *newkey is null until something has been made, and error codes are returned without being
// reported here.
int cls_create_from(cls_key *newkey, int kind, cls_key source, int type) {
  *newkey = CLS_NULL;
  cls_classtype ct;
  // Except for new, a class type stands for its prototype: copying the class gives a copy of the
  // prototype instance, not a second class type.
  if (kind != 5 && type == CLS_CLASSTYPE && cls_classtype_read(source, &ct)) {
    source = ct.prototype;
    type = cls_typeof(source);
  }
  switch (kind) {
    // Kinds 1 and 2 differ only for arrays, where the first makes a plain copy and the second a
    // deep one. Other types are cloned the same way by both.
    case 1:
      return type == CLS_ARRAY ? cls_array_copy(newkey, source, true)
                               : cls_clone(newkey, source, false);
    case 2:
      return type == CLS_ARRAY ? cls_array_deep_copy(newkey, source, true, false)
                               : cls_clone(newkey, source, false);
    case 3:
      return type == CLS_ARRAY ? cls_array_deep_copy(newkey, source, false, false)
                               : cls_copy(newkey, source, false);
    // Makes nothing: the result is the source key itself, and the cleared flag marks it as not
    // being a copy.
    case 4:
      *newkey = source;
      cls_copy_flag = false;
      return 0;
    case 5: {
      // new on an instance goes back to its class type, so the result starts from the class and
      // not from the instance's current values.
      cls_instance inst;
      if (cls_instance_read(source, &inst)) source = inst.classtype;
      return cls_copy(newkey, source, false);
    }
    default:
      return 4316;
  }
}

// The built-in member functions: -1 handled, 0 not a built-in, else a
// reported code.
static int builtin(const std::string &name, cls_key key, int type, double *number,
                   const char **out, cls_key *object, cls_key owner, int32_t index) {
  // Works as one chain of name tests. A match writes at most one kind of result into outputs the
  // caller has preset to missing or null, then falls through to the final -1. Built-ins are tried
  // before member programs, so a program with one of these names is not reached when the built-in
  // handles the call.
  char buf[CLS_NAME_MAX + 1];
  const char *n = name.c_str();
  const bool isarray = type == CLS_ARRAY;
  // The result may point into buf, which dies with this call, so users of the lambda copy it
  // through set_text.
  auto classname = [&]() -> const char * {
    if (type == CLS_CLASSTYPE) {
      (void)cls_lookup(key, nullptr, nullptr, buf);
      return buf;
    }
    return cls_classname(key, buf);
  };
  if (name == "classname") {
    if (!is_object(type)) return err_report(4014);
    *out = set_text(classname());
  } else if (name == "Declare") {
    if (type != CLS_INSTANCE) return err_report(4014);
    if (int rc = declare_dynamic(key, out)) return rc;
  } else if (name == "arrindexof") {
    if (!isarray) return err_report(4020);
    const std::string t = arg_token();
    *number = cls_array_index_of(key, t.c_str()) + 1;
  } else if (name == "isofclass") {
    const std::string t = tok_next(tok_chars_min);
    *number = 0;
    // The answer is 1 only if the named class exists and the object's class inherits from it. An
    // unknown class name or a value that is no object gives 0 and not an error.
    cls_key target = CLS_NULL, mine = CLS_NULL;
    int tt = CLS_CLASSTYPE;
    if (!t.empty() && cls_find_name(t.c_str(), &tt, nullptr, &target)) {
      cls_instance inst;
      if (type == CLS_CLASSTYPE) mine = key;
      else if (type == CLS_INSTANCE && cls_instance_read(key, &inst)) mine = inst.classtype;
      if (mine && cls_inherits(mine, target)) *number = 1;
    }
  } else if (name == "uname") {
    // A key of 31 gives "K1f".
    snprintf(buf, sizeof buf, "K%x", key);
    *out = set_text(buf);
  } else if (name == "_loglevel") {
    *out = cls_log_level == 2 ? "allon" : cls_log_level == 1 ? "on" : "off";
  } else if (name == "_lref") {
    cls_copy_flag = false;
    // Refers to the place that holds the value, by owner key and index, and not to the value.
    // Without an owner there is no text and no error. The owner is exported before its key is
    // handed out as text.
    if (owner) {
      if (int rc = cls_export_key(owner)) return err_report(rc);
      char kb[32];
      *out = set_text(cls_keytext_index(kb, owner, index));
      // The owner itself is returned as an object only outside value mode and when the index is
      // -1; otherwise the text is the only result.
      if (!cls_value_mode && index == -1) *object = owner;
    }
  } else if (name == "arrnels") {
    if (!isarray) return err_report(4020);
    *number = cls_array_lastindex(key) + 1;
  } else if (name == "Arrpop") {
    if (!isarray) return err_report(4020);
    // Popping an empty array is accepted and does nothing.
    if (cls_array_lastindex(key) >= 0)
      if (int rc = cls_array_pop(key)) return err_report(rc);
  } else if (name == "Arrdropall") {
    if (!isarray) return err_report(4020);
    // Ends because each successful pop lowers the last index; a failing pop leaves the loop with
    // its code.
    while (cls_array_lastindex(key) >= 0)
      if (int rc = cls_array_pop(key)) return err_report(rc);
  } else if (name == "Arrpush") {
    if (!isarray) return err_report(4020);
    std::string v;
    if (int rc = push_value(&v)) return rc;
    if (int rc = cls_array_push_string(key, v.c_str())) return err_report(rc);
  } else if (name == "ref_n") {
    *number = ref_count(key);
  } else if (name == "ref") {
    *object = key;
    cls_copy_flag = false;
  } else if (name == "objkey") {
    cls_copy_flag = false;
    // A null key is no error here: the text result simply stays unset.
    if (key) {
      if (int rc = cls_export_key(key)) return err_report(rc);
      *out = key_text(key);
    }
  } else if (name == "oncopy_src") {
    if (cls_oncopy_src) {
      if (int rc = cls_export_key(cls_oncopy_src)) return err_report(rc);
      *out = key_text(cls_oncopy_src);
    }
  } else if (name == "objtype") {
    *out = set_text(is_object(type) ? classname() : cls_type_name(type));
  } else if (name == "isa") {
    *out = cls_type_name(type);
  } else if (name == "_typecode") {
    *number = type;
  } else if (name == "Arrdropel") {
    // Drops the element the path led to, using the owner and index recorded when the path was
    // resolved. If the value is not held in an array nothing happens.
    if (owner && cls_typeof(owner) == CLS_ARRAY)
      if (int rc = cls_array_drop(owner, index)) return err_report(rc);
  } else if (name == "_set_to_active_context") {
    if (!is_object(type)) return err_report(4014);
    if (int rc = cls_set_context(key)) return err_report(rc);
  } else if (name == "_clear_active_context") {
    cls_clear_context();
  } else if (name == "_undoLOG") {
    if (type == CLS_INSTANCE) undo_log(key);
  } else if (!*n && cls_value_mode &&
             (type == CLS_DOUBLE || type == CLS_STRING || type == CLS_BLOB)) {
    // Reached when the path ends at a plain value with no member name after it, so the value
    // itself is the result.
    cls_value_out(number, out, key);
  } else {
    return 0;
  }
  return -1;
}

// Fills only the output that fits the type and leaves the other untouched. Other types and keys
// without an item change nothing, so callers must preset both.
void cls_value_out(double *number, const char **text, cls_key key) {
  int type;
  uint32_t size;
  const char *d = static_cast<const char *>(cls_lookup(key, &type, &size, nullptr));
  // Below, the length is bounded by the stored size and by the first zero byte, so data without a
  // terminator is not read past its end and a blob is cut at its first zero.
  if (!d) return;
  if (type == CLS_DOUBLE) *number = cls_get_double(key);
  else if (type == CLS_STRING || type == CLS_BLOB) *text = set_text(std::string(d, strnlen(d, size)));
}

// Tries the built-ins, then the creators, then a member program. Returns 0 when handled, -1 when
// there is no such member so that the caller may look elsewhere, else an error code. The tokenizer
// is pointed at text, so a caller that still needs its own line must save it first.
int cls_member_call(const char *text, cls_key *key, void *data, int *type, double *number,
                    const char **out, cls_key *object) {
  (void)data;
  // Copied before anything else runs, because the member's arguments are parsed and programs may
  // run while these still have to describe the original path.
  const cls_key owner = cls_state.owner_key;
  const int32_t index = cls_state.owner_index;
  while (*text == '.' || *text == ' ' || *text == '\t') ++text;
  tok_set(text);
  const std::string name = tok_next(tok_chars_min);
  *number = sys_missing;
  *out = nullptr;
  *object = CLS_NULL;
  int rc = builtin(name, *key, *type, number, out, object, owner, index);
  // The sign changes meaning here: -1 from builtin means handled and becomes 0, while -1 from this
  // function means not found.
  if (rc) return rc == -1 ? 0 : rc;
  const int kind = cls_creator_kind(name.c_str());
  const int from = *type;
  if (kind) {
    // There is nothing to copy or reference without a source, so the call counts as not found.
    if (!*key) return -1;
    cls_key made;
    if ((rc = cls_create_from(&made, kind, *key, *type))) return rc;
    rret_clear();
    *key = *object = made;
    *type = cls_typeof(made);
    // Every creator but new is finished now. new goes on to run the made object's own "new"
    // member, but only if the source was an instance or a class type.
    if (!(kind == 5 && is_object(from))) return 0;
  }
  // Only instances and class types can have member programs; for an array or a plain value an
  // unknown name is not found.
  if (!*key || !is_object(*type)) return -1;
  rc = cls_run_member(kind == 5 ? "new" : name.c_str(), *key);
  // The program's return record holds a number (1), a text (2) or an object (3). An object is
  // passed on only if its item still exists. What a "new" program returns is ignored, since the
  // result is the new object.
  if (rc == 0 && kind != 5) {
    if (cls_ret.state == 1) *number = cls_ret.number;
    else if (cls_ret.state == 2) *out = set_text(cls_ret.text ? cls_ret.text : "");
    else if (cls_ret.state == 3) *object = cls_item_of(cls_ret.object) ? cls_ret.object : CLS_NULL;
  }
  // If the "new" program fails, the object it was to set up is unlinked and not returned.
  if (kind == 5 && rc > 0) {
    (void)cls_unlink(*key);
    *object = CLS_NULL;
  }
  // A class without a "new" program is no failure: the object has already been made.
  if (rc == -1 && kind) return 0;
  return rc;
}

// CLASSNAME.creator for a reference that resolves to nothing: the class
// type in *key (null when there is no such class), *rest the creator.
static int class_creator_ref(const char *text, cls_key *key, const char **rest) {
  *key = CLS_NULL;
  // Splits at the first dot: Foo.new gives the class name Foo and the rest new. A class that does
  // not exist still returns 0 with a null key, and the caller reports it.
  const char *dot = strchr(text, '.');
  if (!dot) return err_paragraph(text, 4023, true);
  // The extra test for a bare trailing dot is needed because cls_creator_kind takes empty text for
  // copy and would let "Foo." through.
  if (!cls_creator_kind(dot + 1) || !dot[1]) return err_paragraph(text, 4018, true);
  const std::string name(text, dot);
  if (int rc = cls_namecheck(false, name.c_str(), true)) return rc;
  if (int rc = name_reserved_check(name.c_str())) return rc;
  (void)cls_find_class(key, name.c_str());
  *rest = dot + 1;
  return 0;
}

// Matches whole path steps only: Global.x and Global match, Globalx does not. On a match p moves
// past the word and all dots after it; otherwise it is unchanged.
static bool prefix(const char **p, const char *word) {
  const size_t n = strlen(word);
  if (strncmp(*p, word, n) != 0 || ((*p)[n] && (*p)[n] != '.')) return false;
  *p += n;
  while (**p == '.') ++*p;
  return true;
}

// Looks in the active context first, then in the whole store, and moves on only when the first try
// returns -1. A leading Global skips the context and Local skips the store. An error code from
// either place ends the search.
int cls_eval_ref(const char *text, double *number, const char **out, cls_key *object,
                 int *type) {
  *number = sys_missing;
  *out = nullptr;
  *object = CLS_NULL;
  *type = 0;
  while (*text == '.' || *text == ' ' || *text == '\t') ++text;
  // Works on its own copy, because the text is cut and mended in place below and must stay valid
  // while member programs run.
  std::string buf(text);
  const char *p = buf.c_str();
  const bool global = prefix(&p, "Global");
  const bool local = !global && prefix(&p, "Local");
  // The path ends at the first blank or comma; the member call sees the
  // words after it.
  const size_t cut = strcspn(p, " ,");
  const char saved = p[cut];
  char *cutp = const_cast<char *>(p) + cut;
  // Mends the cut before the call. rest points into the same buffer, so without this the member
  // would lose its arguments. The key is taken by value, so what the call does to it stays out of
  // the caller's variable.
  auto call = [&](cls_key key, void *data, int t, const char *rest) {
    *cutp = saved;
    *type = t;
    return cls_member_call(rest, &key, data, type, number, out, object);
  };
  const char *rest = "";
  if (cls_ctx.context && !global) {
    *cutp = '\0';
    cls_key key = cls_ctx.context;
    int t = 0;
    uint32_t size = 0;
    if (void *cd = cls_lookup(key, &t, &size, nullptr)) {
      void *d = cls_walk_path(p, &t, &size, &key, cd, &rest);
      // If the walk finds nothing and leaves no step over, there is no member to call, and the
      // search moves on to the store.
      if (d || *skip_blanks(rest)) {
        const int rc = call(d ? key : CLS_NULL, d, d ? t : 0, rest);
        if (rc >= 0) return rc;
      }
    }
  }
  // The text has to be cut again here, since the try in the context may have put the character
  // back.
  if (!local) {
    *cutp = '\0';
    int t = 0;
    uint32_t size = 0;
    cls_key key;
    // Reset first, so that a value found after the resolve stems from this path and not from an
    // earlier one.
    cls_pending_array = CLS_NULL;
    void *d = cls_resolve_path(p, &t, &size, &key, &rest);
    // An empty array slot has no value.
    if (!d && cls_pending_array && !*skip_blanks(rest)) return 0;
    // Nothing was found and no step is left, so the only remaining reading is a class name
    // followed by a creator. That check gets the mended text.
    if (!d && !*skip_blanks(rest)) {
      *cutp = saved;
      if (int rc = class_creator_ref(p, &key, &rest)) return rc;
      if (!key) return err_paragraph(p, 4023, true);
      d = cls_lookup(key, &t, &size, nullptr);
      const int rc = cls_member_call(rest, &key, d, &t, number, out, object);
      *type = t;
      if (rc >= 0) return rc;
    } else {
      // Also taken with a null key when steps are left over, since some built-ins, such as
      // oncopy_src, give an answer without an object.
      const int rc = call(d ? key : CLS_NULL, d, d ? t : 0, rest);
      if (rc >= 0) return rc;
    }
  }
  *cutp = saved;
  // The message names the step that failed if there is one, else the whole path.
  if (!*rest) rest = p;
  return err_paragraph(rest, 4023, true);
}

// Returns the text that replaces a macro, empty for a failed reference. The pointer leads into
// macro_text and holds until the next expansion.
const char *cls_macro_expand(const char *text) {
  const unsigned char saved_class = out_class;
  out_class = OUT_INPUT;
  const bool saved_mode = cls_value_mode;
  cls_value_mode = true;
  // Evaluating sets the tokenizer to the member text, so the state of the line being expanded is
  // put aside and brought back before the result is looked at.
  tok_fullstate tok;
  tok_save_all(&tok);
  double x;
  const char *s;
  cls_key obj;
  int type;
  const int rc = cls_eval_ref(text, &x, &s, &obj, &type);
  tok_restore_all(&tok);
  cls_value_mode = saved_mode;
  out_class = saved_class;
  macro_text.clear();
  if (rc) return "";
  // Programs run below (macroexpand, destructors) keep the line aside.
  struct keep_value_mode {
    bool saved = cls_value_mode;
    // Value mode is on again for the steps below, and the destructor restores it on every return
    // path.
    keep_value_mode() { cls_value_mode = true; }
    ~keep_value_mode() { cls_value_mode = saved; }
  } keep;
  if (obj) {
    if (!cls_item_of(obj)) return "";
    const int t = cls_typeof(obj);
    double vx = sys_missing;
    const char *vs = nullptr;
    if (is_object(t)) {
      // Holds the object while its program runs, so that it can't vanish in between; the matching
      // release comes after the result has been copied.
      cls_incref(obj);
      tok_save_all(&tok);
      const int mrc = cls_run_member("macroexpand", obj);
      tok_restore_all(&tok);
      if (mrc == 0) {
        if (cls_ret.state == 1) vx = cls_ret.number;
        else if (cls_ret.state == 2) macro_text = cls_ret.text ? cls_ret.text : "";
        else if (cls_ret.state == 3) cls_value_out(&vx, &vs, cls_ret.object);
        if (vs) macro_text = vs;
        // A returned number is formatted even when missing, but a returned object only if it has
        // no text and its value is not missing; otherwise the text stays as it is.
        if (cls_ret.state == 1 || (cls_ret.state == 3 && !vs && vx < sys_missing))
          macro_text = cls_number_text(vx);
      }
      // The return record is cleared only after its text has been copied into macro_text.
      cret_clear();
      (void)cls_decref(obj);
      return macro_text.c_str();
    }
    // A plain value has no program to ask. Its text is copied first and the object unlinked after,
    // so the result does not depend on it.
    cls_value_out(&vx, &vs, obj);
    if (vs) macro_text = vs;
    else if (t == CLS_DOUBLE) macro_text = cls_number_text(vx);
    (void)cls_unlink(obj);
    return macro_text.c_str();
  }
  if (s) {
    macro_text = s;
    return macro_text.c_str();
  }
  // x is preset to missing, so missing alone can mean that there was no value at all. Only a real
  // double that is missing is shown as a number.
  if (x >= sys_missing && type != CLS_DOUBLE) return "";
  macro_text = cls_number_text(x);
  return macro_text.c_str();
}

namespace {

// What an expression that evaluates a class reference must get back after
// member programs ran commands of their own: the command's =exp and if
// records (saved in the store), the literal pools they index, and the
// command's variable list and weight type, which the running command (an
// estimator marking its sample, say) goes on reading once the expression is
// done.
struct expr_keep {
  // Keys of the two saved records in the class store. They are valid only between a successful
  // expr_save and its expr_restore.
  cls_key exp = CLS_NULL, ifexp = CLS_NULL;
  double numbers[EXPR_NUMLIT_MAX + 1];
  int32_t nnumbers;
  char strings[EXPR_STRLIT_SIZE];
  int32_t nstrings;
  ParsedVarlist varlist;
  uint8_t wtype, wtype_copy, wgiven, wold_style;
};

// Both records go into the store before anything else is copied. If the second can't be saved, the
// first is put back, so a failed save needs no expr_restore.
int expr_save(expr_keep *k) {
  if (int rc = cls_save_bytes(&weight_spec.exp, &k->exp, sizeof(CompiledExpr))) return rc;
  if (int rc = cls_save_bytes(&obs_range.ifexp, &k->ifexp, sizeof(CompiledExpr))) {
    (void)cls_restore_bytes(&weight_spec.exp, sizeof(CompiledExpr), k->exp);
    return rc;
  }
  // The literal pools are copied whole together with their used counts, because the compiled
  // records refer to literals by their place in the pools.
  memcpy(k->numbers, numeric_literals, sizeof k->numbers);
  k->nnumbers = numeric_literal_count;
  memcpy(k->strings, string_literals, sizeof k->strings);
  k->nstrings = string_literal_used;
  k->varlist = parsed_varlist;
  k->wtype = weight_spec.type, k->wtype_copy = weight_spec.type_copy;
  k->wgiven = weight_spec.given, k->wold_style = weight_spec.old_style;
  return 0;
}

// Call once for each successful expr_save. Records, pools and counts must come back together, or
// the expressions would index the wrong literals.
void expr_restore(const expr_keep *k) {
  (void)cls_restore_bytes(&weight_spec.exp, sizeof(CompiledExpr), k->exp);
  (void)cls_restore_bytes(&obs_range.ifexp, sizeof(CompiledExpr), k->ifexp);
  memcpy(numeric_literals, k->numbers, sizeof k->numbers);
  numeric_literal_count = k->nnumbers;
  memcpy(string_literals, k->strings, sizeof k->strings);
  string_literal_used = k->nstrings;
  parsed_varlist = k->varlist;
  weight_spec.type = k->wtype, weight_spec.type_copy = k->wtype_copy;
  weight_spec.given = k->wgiven, weight_spec.old_style = k->wold_style;
}

}  // namespace

// Evaluates a reference for its value with the tokenizer, value mode and
// the command's compiled expressions kept aside; an object result is
// released when nothing holds it.
static int expr_eval(const char *text, double *x, const char **s) {
  while (*text == '.' || *text == ' ' || *text == '\t') ++text;
  expr_keep keep;
  // Failing here is still harmless to the command's state, since nothing has been evaluated or
  // switched yet.
  if (int rc = expr_save(&keep)) return err_report(rc);
  tok_fullstate tok;
  tok_save_all(&tok);
  const bool saved_mode = cls_value_mode;
  cls_value_mode = true;
  cls_key obj;
  int type;
  const int rc = cls_eval_ref(text, x, s, &obj, &type);
  // An object that is also the current return result still belongs to the return record, so it is
  // not unlinked here.
  if (!rc && obj && obj != cls_ret.object) (void)cls_unlink(obj);
  cls_value_mode = saved_mode;
  tok_restore_all(&tok);
  expr_restore(&keep);
  return rc;
}

// A reference that fails and one that yields no number both give sys_missing, so the caller can't
// tell them apart by the value.
double cls_expr_number(const char *text) {
  double x;
  const char *s;
  if (expr_eval(text, &x, &s)) return sys_missing;
  return x;
}

const char *cls_expr_string(const char *text) {
  double x;
  const char *s;
  if (expr_eval(text, &x, &s) || !s) return "";
  static std::string out;
  // At most 244 characters are kept: a text of 300 loses its last 56. The copy lives in a static
  // buffer that the next call overwrites, so an expression that needs two such strings must copy
  // the first.
  out.assign(s, strnlen(s, 244));
  return out.c_str();
}
