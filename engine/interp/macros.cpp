// The macro store: finds, defines, increments and iterates global and local
// macros held in the named-object store.  Lookups hand out pointers into the
// stored objects; nothing is copied on the way to a macro's text.
#include "engine/interp/macros.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/shortcopy.h"
#include "engine/core/text.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"

int32_t local_level = MACRO_CONSOLE_LEVEL;

// Type code of a stored name: locals live at the current level.
static inline int macro_type(const char *name) {
  return name[0] == '_' ? local_level : MACRO_GLOBAL_TYPE;
}

// ---- number text ----------------------------------------------------------------

char *macro_number_text(char *dst, double x) {
  // A whole number, the common case, is its digits.
  if (numfmt_whole_text(dst, x)) return dst;
  char buf[OUT_MSGBUF_SIZE];
  numfmt_number_period(buf, "%18.0g", x);
  txt_lcopy(dst, txt_skip_spaces(buf), MACRO_INCR_OUT);
  return dst;
}

// ---- lookup -----------------------------------------------------------------------

const char *macro_find(const char *name) {
  return static_cast<const char *>(obj_find(name, macro_type(name), nullptr));
}

const char *macro_find_len(const char *name, int32_t *len) {
  int32_t a1 = 0;
  const char *p = static_cast<const char *>(obj_find(name, macro_type(name), &a1));
  *len = p ? a1 : 0;
  return p;
}

// obj_find of (name, type) through k.
static void *kept_find(const char *name, int type, MacroKept *k) {
  if (k->obj && k->generation == obj_generation && k->type == type) {
    // A count that stays at 10 or below is all obj_hit would change.
    NamedObject *o = obj_head(k->obj);
    if (o->hits < 10) ++o->hits;
    else obj_hit(k->obj);
    return k->obj;
  }
  k->obj = obj_find(name, type, nullptr);
  k->generation = obj_generation;
  k->type = type;
  return k->obj;
}

const char *macro_find_len_kept(const char *name, int32_t *len, MacroKept *k) {
  const char *p = static_cast<const char *>(kept_find(name, macro_type(name), k));
  *len = p ? obj_head(const_cast<char *>(p))->attr1 : 0;
  return p;
}

char *macro_get(const char *name, char *buf, int size) {
  if (size <= 0) return buf;
  int32_t len = 0;
  const char *p = macro_find_len(name, &len);
  int32_t n = p ? len - 1 : 0;
  if (n > size - 1) n = size - 1;
  if (n > 0) memcpy(buf, p, (size_t)n);
  buf[n] = '\0';
  return buf;
}

char *macro_get_full(const char *name, char *buf) {
  if (!obj_fetch(name, macro_type(name), nullptr, buf, -1)) buf[0] = '\0';
  return buf;
}

// ---- definition -------------------------------------------------------------------

// Payload size of a text: its length and the NUL.  0, after the store's
// message for (name, type), when it cannot be an object's size (the
// attribute word is 32 bits).
static uint32_t text_size(const char *name, int type, const char *text) {
  const size_t n = strlen(text) + 1;
  if (n <= (size_t)INT32_MAX) return (uint32_t)n;
  obj_nomem(name, type);
  return 0;
}

// True when text lies inside the payload of the object obj (NULL: none).
static bool text_inside(const void *obj, const char *text) {
  if (!obj) return false;
  const char *p = static_cast<const char *>(obj);
  return text >= p && text < p + obj_head(const_cast<void *>(obj))->capacity;
}

// A new text of the stored length replaces the old one in its block, as
// when a loop counter steps from 1 to 2; the store would otherwise give a
// small macro a new block at every redefinition.  False when obj is NULL or
// the lengths differ.
static bool overwrite_same_length(void *obj, const char *text, uint32_t len) {
  if (!obj || obj_head(obj)->size != len) return false;
  txt_move_short(static_cast<char *>(obj), text, len - 1);
  static_cast<char *>(obj)[len - 1] = '\0';
  obj_head(obj)->attr1 = (int32_t)len;
  obj_head(obj)->attr2 = -1;
  return true;
}

// The end of store_text below: a new block of len bytes for text, found (may
// be NULL) the old one.  Kept apart, so that a loop's redefinition in place
// makes none of its set-up.
[[gnu::noinline]] static int replace_text(const char *name, int type, const char *text,
                                          uint32_t len, const void *found) {
  std::string copy;
  if (text_inside(found, text)) {
    copy.assign(text, len - 1);
    text = copy.c_str();
  }
  // With no old block the store has none of that name and type: it is made
  // without a second look-up.
  void *p = found ? obj_recreate(name, type, (int32_t)len, -1, len)
                  : obj_create(name, type, (int32_t)len, len);
  if (!p) return 950;
  memcpy(p, text, len - 1);
  static_cast<char *>(p)[len - 1] = '\0';
  return 0;
}

// Defines (name, type) as text: reuses the block when the store can, else
// replaces it.  A text taken from the macro's own payload is copied first,
// since replacing the block frees it.
// n: the text's length when the caller knows it (the text then need not
// end in a NUL), else SIZE_MAX.
static int store_text(const char *name, int type, const char *text, MacroKept *k = nullptr,
                      size_t n = SIZE_MAX) {
  if (n == 0 || text[0] == '\0') {
    obj_delete(obj_lookup(name, type));
    return 0;
  }
  const uint32_t len = n < (size_t)INT32_MAX ? (uint32_t)n + 1 : text_size(name, type, text);
  if (len == 0) return 950;
  void *found = k ? kept_find(name, type, k) : obj_find(name, type, nullptr);
  if (overwrite_same_length(found, text, len)) return 0;
  return replace_text(name, type, text, len, found);
}

int macro_set(const char *name, const char *text) {
  return store_text(name, macro_type(name), text);
}

int macro_set_kept(const char *name, const char *text, MacroKept *k, size_t n) {
  return store_text(name, macro_type(name), text, k, n);
}

int macro_put(const char *name, const char *text) {
  if (text[0] == '\0') return 0;
  const int type = macro_type(name);
  const uint32_t len = text_size(name, type, text);
  if (len == 0) return 950;
  return obj_create_copy1(name, type, (int32_t)len, text, len) ? 0 : 950;
}

int macro_set_empty(const char *name) {
  char *p = static_cast<char *>(obj_recreate(name, macro_type(name), 1, -1, 1));
  if (!p) return 950;
  p[0] = '\0';
  return 0;
}

int macro_set_quoted(const char *name, const char *text) {
  int type = macro_type(name);
  size_t n = strlen(text);
  size_t cut = line_capacity > 5 ? (size_t)line_capacity - 5 : 0;
  if (n > cut) n = cut;
  // The new object is made before the old one goes, so that a text taken
  // from the old one stays readable while it is copied.
  void *old = obj_lookup(name, type);
  uint32_t len = (uint32_t)n + 5;
  char *p = static_cast<char *>(obj_create(name, type, (int32_t)len, len));
  if (p) {
    p[0] = '`';
    p[1] = '"';
    memcpy(p + 2, text, n);
    p[n + 2] = '"';
    p[n + 3] = '\'';
    p[n + 4] = '\0';
  }
  obj_delete(old);
  return p ? 0 : 950;
}

int macro_set_caller(const char *name, const char *text) {
  if (local_level <= MACRO_CONSOLE_LEVEL) return err_report(198);
  return store_text(name, local_level - 1, text);
}

void macro_drop(const char *name) { obj_delete(obj_lookup(name, macro_type(name))); }

int macro_incr(const char *name, char op, char *out, int mode) {
  if (out) out[0] = '\0';
  int type = macro_type(name);
  char *stored = static_cast<char *>(obj_find(name, type, nullptr));
  if (!stored) return err_macnotfound(name);

  char old[MACRO_INCR_OUT];
  txt_copyhead(old, stored, sizeof old);
  double x = 0;
  if (parse_real(txt_trim(old), &x, false)) return err_report(109);
  // A number too large for a value (its text would read as missing) is no
  // number to count with either.
  x = op == '-' ? x - 1.0 : x + 1.0;
  if (!std::isfinite(x) || is_missing(x)) return err_report(109);
  if (out && mode == -1) txt_lcopy(out, old, MACRO_INCR_OUT);

  char now[MACRO_INCR_OUT];
  macro_number_text(now, x);
  if (out && mode == 1) txt_lcopy(out, now, MACRO_INCR_OUT);

  uint32_t size = (uint32_t)strlen(now) + 1;
  if (overwrite_same_length(stored, now, size)) return 0;
  obj_delete(stored);
  return obj_create_copy1(name, type, (int32_t)size, now, size) ? 0 : 950;
}

// ---- iteration ----------------------------------------------------------------------

void *macro_next(void *prev, char *namebuf) {
  int32_t a1;
  if (!prev) {
    void *p = obj_iterate(nullptr, namebuf, MACRO_GLOBAL_TYPE, &a1);
    return p ? p : obj_iterate(nullptr, namebuf, local_level, &a1);
  }
  int type = obj_head(prev)->type;
  void *p = obj_iterate(prev, namebuf, type, &a1);
  if (!p && type == MACRO_GLOBAL_TYPE) p = obj_iterate(nullptr, namebuf, local_level, &a1);
  return p;
}

void bytes_copy(const char *src, int32_t n, char *dst) {
  if (n > 0) memmove(dst, src, (size_t)n);
}
