// Class objects made directly by the engine's own code: a named top-level
// instance of a class, and typed members added to an instance.
#pragma once
#include "engine/class/clsstore.h"

// A new instance of classname bound to the top-level name; the binding's
// key (held once for the caller) into *key when key is not null.  4031,
// printed, when replace is off and the name exists.
[[nodiscard]] int cls_new_named(cls_key *key, const char *name, const char *classname,
                                bool replace);
// Typed members: a new item added to the instance obj (key items followed)
// as the dynamic member name; a name the class declares gives 4017, a name
// already a dynamic member turns it into an array of its values.  4010 no
// item, 4005 not an instance; codes are printed and a new item that cannot
// be added is released.
[[nodiscard]] int cls_setmember_string(cls_key obj, const char *member, const char *text);
[[nodiscard]] int cls_setmember_double(cls_key obj, const char *member, double x);
[[nodiscard]] int cls_setmember_blob(cls_key obj, const char *member, const void *data,
                                     uint32_t len);
[[nodiscard]] int cls_setmember_array(cls_key obj, const char *member);
// A new instance of classname (its "new" program run) added as the member;
// the member name is cut to 32 characters.  *key (when given) receives the
// instance.  _object clears any class return value the program left,
// _instance keeps one left by a successful "new".
[[nodiscard]] int cls_setmember_object(cls_key obj, const char *member, const char *classname,
                                       cls_key *key);
[[nodiscard]] int cls_setmember_instance(cls_key obj, const char *member,
                                         const char *classname, cls_key *key);
