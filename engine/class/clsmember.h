// Member calls on class objects and the class references that reach them:
// built-in member functions, the creators, member programs named by the
// last step of a path, and the adapters for macros and expressions.
#pragma once
#include <cstdint>

#include "engine/class/clsstore.h"

// Set when an assignment starts and whenever a value is built from a
// literal, an expression or a number; cleared by the calls that yield an
// object itself (ref, objkey, _lref), so a plain assignment can refuse it.
extern bool cls_copy_flag;
// Logging of dot commands: 0 off, 1 lines typed at the console, 2 all.
extern int cls_log_level;

// The creator a word names: 1 _clone1, 2 _clone, 3 copy (and the empty
// word), 4 ref, 5 new, 0 none; the word must end at text's end or at a
// separator character.
int cls_creator_kind(const char *text);
// Applies a creator to the source: *newkey the new object (the source
// itself for ref).  4316 for any other kind.
[[nodiscard]] int cls_create_from(cls_key *newkey, int kind, cls_key source, int type);
// Evaluates the member function at the start of text for the object key
// (data and type its item's): 0 with a number (missing when none), a text
// (null when none) or an object; -1 when the name is nothing the object
// has; else a reported code.  *key may become a new object (creators).
[[nodiscard]] int cls_member_call(const char *text, cls_key *key, void *data, int *type,
                                  double *number, const char **out, cls_key *object);
// Evaluates a class reference: a path, a member function and its
// arguments, "Global." and "Local." prefixes.  0 with the result of the
// member call, or a reported code (4023 for a reference that names
// nothing).
[[nodiscard]] int cls_eval_ref(const char *text, double *number, const char **out,
                               cls_key *object, int *type);
// The text a class reference expands to in a macro ("" on any error).
const char *cls_macro_expand(const char *text);
// The number and text of a reference in an expression (missing, "" on error).
double cls_expr_number(const char *text);
const char *cls_expr_string(const char *text);
// The value of an item: a double's number, a string's or blob's text (a
// blob up to its first zero byte); nothing for other items.
void cls_value_out(double *number, const char **text, cls_key key);
