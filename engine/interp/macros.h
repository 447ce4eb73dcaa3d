// The macro store: global and local macros of the command language kept as
// named objects (payload = text and its NUL, attribute 1 = length + 1).
// Names are stored names: a leading "_" marks a local of the current level.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/core/objstore.h"

// Type code of global macros, and of locals at the console; every nested
// do-file or program runs one level higher.
constexpr int MACRO_GLOBAL_TYPE = 2;
constexpr int32_t MACRO_CONSOLE_LEVEL = 3361;
constexpr int32_t MACRO_LEVEL_MAX = 3424;

// The local level: type code under which the running source's locals are
// stored.  Raised and lowered by whoever starts and ends sources.
extern int32_t local_level;

// Stored text, or NULL when the macro does not exist.  Valid until the macro
// is changed or dropped.
const char *macro_find(const char *name);
// As macro_find; len gets the text length plus one (0 when absent).
const char *macro_find_len(const char *name, int32_t *len);
// A macro a loop reads or sets at every pass: the object of its last
// lookup, used again while the object store has not changed since and the
// level is the same, so that the pass makes no lookup by name.
struct MacroKept {
  void *obj = nullptr;
  uint64_t generation = 0;
  int32_t type = -1;
};
// macro_find_len and macro_set through k (the same name at every call);
// n is the text's length when the caller knows it; the text then need not
// end in a NUL (a word inside a longer text).
const char *macro_find_len_kept(const char *name, int32_t *len, MacroKept *k);
[[nodiscard]] int macro_set_kept(const char *name, const char *text, MacroKept *k,
                                 size_t n = SIZE_MAX);
// The block of the macro of k for a new text of n bytes, while k still
// holds the macro's object (counted as found, as macro_set_kept counts it)
// and the old text has n bytes too: the caller writes the n bytes there,
// which is all macro_set_kept would do.  Null when macro_set_kept must set
// it.  In line: a loop asks at every pass.
inline char *macro_kept_block(const char *name, MacroKept *k, size_t n) {
  const int32_t type = name[0] == '_' ? local_level : MACRO_GLOBAL_TYPE;
  if (!k->obj || k->generation != obj_generation || k->type != type || n == 0) return nullptr;
  NamedObject *o = obj_head(k->obj);
  if (o->size != n + 1) return nullptr;
  if (o->hits < 10) ++o->hits;
  else obj_hit(k->obj);
  o->attr1 = (int32_t)(n + 1);
  o->attr2 = -1;
  return static_cast<char *>(k->obj);
}
// Copies at most size - 1 characters and a NUL; the empty text when absent.
char *macro_get(const char *name, char *buf, int size);
// Copies the whole text; buf must hold a line buffer.
char *macro_get_full(const char *name, char *buf);

// Define or replace; the empty text deletes.  0, or 950 after the store's
// allocation-failure message.
[[nodiscard]] int macro_set(const char *name, const char *text);
// Adds a new object without looking for an old one of the name (the caller
// knows there is none); the empty text does nothing.
[[nodiscard]] int macro_put(const char *name, const char *text);
// Makes the macro exist with the empty text.
[[nodiscard]] int macro_set_empty(const char *name);
// Drops the macro, then stores text wrapped in compound double quotes,
// cut first to the line capacity less 5 characters.
[[nodiscard]] int macro_set_quoted(const char *name, const char *text);
// Stores the local name in the caller's level (one below the current):
// the empty text deletes it there.  At the console reports and returns 198.
[[nodiscard]] int macro_set_caller(const char *name, const char *text);
// Deletes the macro; nothing when it does not exist.
void macro_drop(const char *name);
// Adds (op '+') or subtracts (op '-') one.  out (may be NULL, else at least
// MACRO_INCR_OUT bytes) gets the old text with mode -1, the new text with
// mode 1, and is the empty text otherwise.  111 with the not-found message
// when absent; 109 ("type mismatch") when the text is not a number, the
// macro unchanged; 950 when the new value cannot be stored (macro gone).
constexpr int MACRO_INCR_OUT = 40;
[[nodiscard]] int macro_incr(const char *name, char op, char *out, int mode);
// Iterates the macros visible here: globals, then the current level's
// locals, each newest first.  Returns the payload (the text) of the next
// macro after prev, the first when prev is NULL, NULL at the end; namebuf
// (33 bytes) gets its stored name.  To delete the current macro, fetch the
// next one first.
void *macro_next(void *prev, char *namebuf);

// A number as macro text: "%18.0g" with a decimal point whatever the
// decimal-comma setting, leading blanks dropped.  dst holds MACRO_INCR_OUT
// bytes.  Returns dst.
char *macro_number_text(char *dst, double x);

// Copies n bytes, no terminator added.
void bytes_copy(const char *src, int32_t n, char *dst);
