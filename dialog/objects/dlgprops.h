// The property classes of dialogs: truth values, numbers and texts that no
// control shows (d_boolean, d_double, d_string and their persistent forms),
// the parent link of a child dialog (d_parent), their methods, and the
// creation of a property by a dialog's create method.
#pragma once
#include "engine/class/clscall.h"

// Longest text a string property holds.
constexpr int PROP_TEXT_MAX = 5399;

// The resolvers of d_boolean/d_pboolean, d_double/d_pdouble,
// d_string/d_pstring and d_parent.
cls_handler prop_resolve_boolean(const char *program);
cls_handler prop_resolve_double(const char *program);
cls_handler prop_resolve_string(const char *program);
cls_handler prop_resolve_parent(const char *program);

// Makes (or keeps) the property named by the next word as a member of the
// current object, an instance of classname, and sets its _parent.  198 no
// name, 4009 a member of that name of another class (always printed).
[[nodiscard]] int prop_create(const char *classname);
