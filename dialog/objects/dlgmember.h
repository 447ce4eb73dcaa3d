// Member operations on dialog objects (set a string or number member
// whether or not it exists, make an instance member of a class, find an
// object by a path relative to the current dialog) and the value references
// of dialog files: results, c() values, globals, characteristics, class
// paths and literal text, as numbers or as text.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/class/clsstore.h"

// The size of the text that gives a default value (5,399 characters and a NUL).
constexpr size_t DLG_VALUE_SIZE = 5400;

// Adds the member or replaces its value; the class store's code, its
// standard message printed (4005 for a member of another type).
[[nodiscard]] int dlg_set_str(cls_key obj, const char *member, const char *text);
[[nodiscard]] int dlg_set_num(cls_key obj, const char *member, double x);
// The same for a 4-byte blob member holding a window id or a key.
[[nodiscard]] int dlg_set_id(cls_key obj, const char *member, uint32_t id);
// A new instance member of classname, or the existing member of that name
// when it is an instance of exactly that class; 4018 when it is no
// instance, 4015 another class (each printed).
[[nodiscard]] int dlg_make_member(cls_key owner, const char *name, const char *classname,
                                  cls_key *key);
// The object a path names: below the current control's or page's dialog
// (its _dlg_rsrcname), or the current property's _parent, first; then from
// the top level.  Null for an empty path or none found.
cls_key dlg_find_key(const char *path);

// The numeric value of a result: c(name), or the e(), r() or s() number of
// that name; the system missing value otherwise.
double dlg_result_value(char letter, const char *name);
// Reads one value reference from the tokenizer: its number (the system
// missing value when none) and its text into out (size bytes; empty when
// there is no number).
double dlg_value_token(char *out, size_t size);
// dlg_value_token over text, the tokenizer saved and restored around it.
double dlg_value_of(const char *text, char *out, size_t size);
// The text that gives a default value, which the caller has made the parse
// string, evaluated as text into out (DLG_VALUE_SIZE bytes).
void dlg_eval_default(const char *text, char *out);
