// Class objects made directly by the engine's own code: a named top-level
// instance of a class, and typed members added to an instance.
#pragma once
#include "engine/class/clsstore.h"

// A new instance of classname bound to the top-level name; the binding's
// key (held once for the caller) into *key when key is not null.  4031,
// printed, when replace is off and the name exists.
[[nodiscard]] int cls_new_named(cls_key *key, const char *name, const char *classname,
                                bool replace);
// A new empty array added to the instance obj as the dynamic member name.
// 4010 no item, 4005 not an instance; codes are printed.
[[nodiscard]] int cls_setmember_array(cls_key obj, const char *member);
