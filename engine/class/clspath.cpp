// Object paths: resolving a top-level name or key text and then walking
// member names and bracketed indices through instances, class types and
// arrays.  The owner of the last step is left in the store's owner words.
#include "engine/class/clspath.h"

#include <cmath>
#include <cstring>

#include "engine/class/clsitem.h"
#include "engine/class/clsobject.h"
#include "engine/expr/compile.h"
#include "engine/expr/eval.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"

// Set by cls_walk_path and cleared only by cls_resolve_target, so it describes a resolution only
// when read right after that function's own walk.
cls_key cls_pending_array = CLS_NULL;

namespace {

const char *end_of(const char *text) { return text + strlen(text); }

bool only_blanks(const char *p) {
  while (*p == ' ' || *p == '\t') ++p;
  return *p == '\0';
}

// "Super" followed by "." or "(": a superclass's member program follows.
bool at_super(const char *r) { return strncmp(r, "Super", 5) == 0 && (r[5] == '.' || r[5] == '('); }

}  // namespace

// Periods and "Global." may repeat in any mix: "..Global..x" leaves *text at "x" and returns true,
// while "..x" also leaves "x" but returns false.
bool cls_strip_global(const char **text) {
  bool global = false;
  for (;;) {
    while (**text == '.') ++*text;
    if (strncmp(*text, "Global.", 7) != 0) return global;
    *text += 7;
    global = true;
  }
}

// For "[3].y" this gives index 2 and leaves the cursor at "]", not past it; cls_walk_path relies
// on that to tell an index step from a name.
int cls_parse_index(int32_t *index, const char **cursor, int type) {
  *index = INT32_MAX;
  if (**cursor != '[') return 0;
  if (type != 0 && type != CLS_ARRAY) return 4020;
  // The index is compiled from the path's own text: the tokenizer and the
  // command's literal pools are given back as they were.
  tok_fullstate saved;
  tok_save_all(&saved);
  const int32_t nlit = numeric_literal_count, slit = string_literal_used;
  const unsigned char cls = out_class;
  out_class = OUT_INPUT;
  tok_set(*cursor + 1);
  CompiledExpr rec;
  int rc = expr_compile(&rec, EXPR_REQ_NUM, true, false);
  // Read before the tokenizer is restored, since restoring it gives up the position just after the
  // index expression.
  const char *after = tok_rest();
  double v = rc ? 0 : eval_expr_double(&rec, 1);
  out_class = cls;
  numeric_literal_count = nlit;
  string_literal_used = slit;
  // Restored before the code is tested, so a failed compile also gives the tokenizer and literal
  // pools back.
  tok_restore_all(&saved);
  if (rc) return rc;
  while (*after == ' ') ++after;
  *cursor = after;
  if (*after != ']') return 4029;
  // A 1-based index of at most 10^9: a missing value, a NaN or a huge
  // number has no 32-bit index.
  if (!(v >= 1 && v < 1000000001.0)) return 4029;
  *index = (int32_t)std::trunc(v) - 1;
  return 0;
}

// Each pass takes one step, a name or an index, and moves r to the next. For "x[2].y" the first
// pass finds x and stops at "[", the second takes slot 1 and skips past the period, and the third
// looks up y in that element. *key, *type and *size describe the object reached so far, which the
// next step is looked up in.
void *cls_walk_path(const char *text, int *type, uint32_t *size, cls_key *key, void *data,
                    const char **rest) {
  // Reports all text as consumed, so a caller must test the returned data, not the rest, to notice
  // this failure.
  auto nothing = [&]() -> void * {
    *key = CLS_NULL;
    *type = 0;
    *size = 0;
    *rest = end_of(text);
    return nullptr;
  };
  if (!data) return nothing();
  const char *r = text;
  while (*r) {
    if (at_super(r)) break;
    cls_key candidate = CLS_NULL;
    if (*r == '[') {
      int32_t idx;
      const char *c = r;
      if (cls_parse_index(&idx, &c, *type)) return nothing();
      // Recorded before the slot is read, so that an empty slot still leaves the array and index
      // an assignment has to fill.
      cls_state.owner_key = *key;
      cls_state.owner_index = idx;
      candidate = *cls_array_slot(*key, idx);
      if (!candidate) {
        if (only_blanks(c + 1)) cls_pending_array = *key;
        *key = CLS_NULL;
        *type = 0;
        *size = 0;
        // A member function after the empty slot (a[5]._lref) is left.
        const char *after = c + 1;
        while (*after == '.') ++after;
        *rest = only_blanks(after) ? end_of(text) : after;
        return nullptr;
      }
      r = c;  // at the "]"
    }
    // At a "]" the scan starts one character later, and the slot's key found above is kept because
    // the name lookup is skipped.
    const char *sep = r + (*r == ']');
    while (*sep && *sep != '.' && *sep != '[' && *sep != ' ') ++sep;
    const bool more = *sep == '.' || *sep == '[';
    // The component between r and the separator.
    char comp[CLS_NAME_MAX + 2] = "";
    if (*r != ']') {
      const size_t n = (size_t)(sep - r);
      if (n == 0 && !more) break;
      // A longer name leaves comp empty, so it is looked up nowhere and counts as not found
      // instead of matching by its first characters.
      if (n <= CLS_NAME_MAX) {
        memcpy(comp, r, n);
        comp[n] = '\0';
      }
      candidate = CLS_NULL;
      if (*type == CLS_INSTANCE && comp[0]) candidate = *cls_instance_member(comp, *key);
      else if (*type == CLS_CLASSTYPE && comp[0]) candidate = *cls_classtype_member(comp, *key);
    }
    // A last name that is no member is not an error: the walk returns the object before it, with
    // *rest at the name. "x.f" with no member f gives x and the rest "f".
    if (!candidate && !more) {
      if (*r == ']') ++r;
      break;
    }
    *key = candidate;
    r = sep;
    if (*r == '.') {
      while (*r == '.') ++r;
    } else if (*r == ' ') {
      while (*r == ' ') ++r;
    }
    cls_item *it;
    // Member entries are key items that forward to values, so the key is followed before type,
    // size and data are taken for the next step.
    if (cls_deref_rc(key, &it) || !it) return nothing();
    *type = cls_item_type(it);
    *size = cls_item_size(it);
    data = cls_item_data(it);
    if (!more) break;
  }
  *rest = r;
  return data;
}

void *cls_resolve_path(const char *path, int *type, uint32_t *size, cls_key *key,
                       const char **rest) {
  *key = CLS_NULL;
  *type = 0;
  *size = 0;
  const char *start = nullptr;
  cls_key k = CLS_NULL;
  // A key text: the last "(" preceded by "__key" at the start or after a
  // period.
  if (const char *p = strrchr(path, '('); p && p - path >= 5 && strncmp(p - 5, "__key", 5) == 0 &&
                                         (p - 5 == path || p[-6] == '.')) {
    cls_key parsed;
    const char *close = strchr(p, ')');
    // Text before the key text is ignored: "a.__key(...).y" goes on from the designated item with
    // "y". When the key text does not parse or designates no item, k stays null and the path is
    // tried as a name.
    if (close && !cls_parse_keytext(&parsed, p - 5) && cls_item_of(parsed)) {
      k = parsed;
      start = close + 1;
      while (*start == '.') ++start;
    }
  }
  if (!k) {
    while (*path == '.') ++path;
    const char *e = path;
    while (*e && *e != '.' && *e != '[' && *e != ' ') ++e;
    char name[CLS_NAME_MAX + 1];
    const size_t n = (size_t)(e - path);
    // Tested before the copy, which together with the terminator then fits name exactly at the
    // longest length.
    if (n == 0 || n > CLS_NAME_MAX) {
      *rest = end_of(path);
      return nullptr;
    }
    memcpy(name, path, n);
    name[n] = '\0';
    if (!cls_find_name(name, nullptr, nullptr, &k)) {
      *rest = end_of(path);
      return nullptr;
    }
    start = e;
    while (*start == '.') ++start;
  }
  cls_item *it;
  if (cls_deref_rc(&k, &it) || !it) {
    *rest = end_of(path);
    return nullptr;
  }
  *key = k;
  *type = cls_item_type(it);
  *size = cls_item_size(it);
  // With nothing after the name, the walk takes no step and returns this object's data.
  return cls_walk_path(start, type, size, key, cls_item_data(it), rest);
}

// *key and *type keep what the walk reached even when leftover text makes the result null.
void *cls_resolve(const char *path, int *type, cls_key *key) {
  uint32_t size;
  const char *rest;
  void *d = cls_resolve_path(path, type, &size, key, &rest);
  return d && only_blanks(rest) ? d : nullptr;
}

void *cls_resolve_in_context(const char *path, int *type, cls_key *key) {
  uint32_t size = 0;
  const char *rest = "";
  void *d = nullptr;
  *type = 0;
  *key = CLS_NULL;
  if (cls_ctx.context) {
    cls_key k = cls_ctx.context;
    int t = 0;
    if (void *cd = cls_lookup(k, &t, &size, nullptr)) {
      *type = t;
      *key = k;
      while (*path == '.') ++path;
      d = cls_walk_path(path, type, &size, key, cd, &rest);
    }
  }
  // A first step that names no member but has steps after it goes to the
  // top level, as does a key text.
  if (!d || strncmp(rest, "__key(", 6) == 0) d = cls_resolve_path(path, type, &size, key, &rest);
  return d && only_blanks(rest) ? d : nullptr;
}

void *cls_resolve_target(const char *path, cls_key *owner, int32_t *index, cls_key *key,
                         int *type, cls_key *classkey, bool toplevel) {
  cls_pending_array = CLS_NULL;
  // Cleared so that an owner left by an earlier resolution is not taken for this one's.
  cls_state.owner_key = CLS_NULL;
  cls_state.owner_index = -1;
  *classkey = CLS_NULL;
  void *d = toplevel ? nullptr : cls_resolve_in_context(path, type, key);
  if (!d) {
    // The context walk may have noted an array of its own; from here only one met by the top-level
    // walk counts.
    cls_pending_array = CLS_NULL;
    d = cls_resolve(path, type, key);
  }
  // For a[5] with that slot empty, the target becomes the array a itself, with owner a and index
  // 4.
  if (!d && cls_pending_array) {
    *key = cls_pending_array;
    d = cls_lookup(*key, type, nullptr, nullptr);
  }
  *owner = cls_state.owner_key;
  *index = cls_state.owner_index;
  if (!d) return nullptr;
  // Covers both the pending array and an element that is itself an array; elements of other types
  // keep their type.
  if (*type == CLS_ARRAY && *index >= 0) *type = 0;
  cls_instance inst;
  if (cls_instance_read(*key, &inst)) *classkey = inst.classtype;
  return d;
}

void *cls_resolve_top(const char *name, cls_key *owner, int32_t *index, cls_key *key, int *type,
                      cls_key *classkey) {
  *owner = *key = *classkey = CLS_NULL;
  *index = -1;
  *type = 0;
  (void)cls_strip_global(&name);
  int t = 0;
  void *d = cls_find_name(name, &t, nullptr, key);
  if (!d) return nullptr;
  *type = t;
  if (t == CLS_KEY) *owner = *key;
  // A copy is followed, so *key remains the item found under the name while the class type comes
  // from the object it forwards to.
  cls_key object = *key;
  cls_item *it;
  cls_instance inst;
  if (!cls_deref_rc(&object, &it) && cls_instance_read(object, &inst)) *classkey = inst.classtype;
  return d;
}

cls_key cls_find_key(const char *path) {
  int type;
  cls_key key;
  return cls_resolve(path, &type, &key) ? key : CLS_NULL;
}

cls_key cls_find_key_in_context(const char *path) {
  int type;
  cls_key key;
  (void)cls_resolve_in_context(path, &type, &key);
  return key;
}

cls_key cls_find_key_from(cls_key obj, const char *path) {
  int type;
  uint32_t size;
  void *d = cls_lookup(obj, &type, &size, nullptr);
  cls_key key = obj;
  const char *rest;
  d = cls_walk_path(path, &type, &size, &key, d, &rest);
  // An unchanged key means the path was empty, its first name was not found, or it led back to
  // obj.
  if (!d || key == obj || !only_blanks(rest)) return CLS_NULL;
  return key;
}
