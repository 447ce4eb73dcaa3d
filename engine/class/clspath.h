// Object paths: naming class objects from the top level.  For now a path is
// a top-level name, after leading periods and "Global." components.
#pragma once
#include "engine/class/clsstore.h"

// Skips leading periods and components "Global" each followed by a period;
// true when "Global" was met.
bool cls_strip_global(const char **text);
// A top-level name only: the item found (any type) in *key with its type,
// the owner (the key item found, else null) with index -1, and the class
// type of an instance reached.  The data of the object, null when none.
void *cls_resolve_top(const char *name, cls_key *owner, int32_t *index, cls_key *key, int *type,
                      cls_key *classkey);
// The key of the object a top-level path names (key items followed), the
// null key when none.
cls_key cls_find_key(const char *path);
