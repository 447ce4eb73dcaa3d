// Object paths: a top-level name or an exported key text, then member names
// after periods and 1-based indices in brackets, resolved from the top
// level, from an object, or from the current context, with the owner that
// assignment needs.
#pragma once
#include <cstdint>

#include "engine/class/clsstore.h"

// The array whose empty slot the latest resolution ended at (a path such as
// a[5] with nothing after the bracket), null when none.
extern cls_key cls_pending_array;

// Skips leading periods and components "Global" each followed by a period;
// true when "Global" was met.
bool cls_strip_global(const char **text);
// An index step at *cursor: *index the 0-based index (INT32_MAX when the
// cursor is not at "["), *cursor left at the "]".  type is the type of the
// object indexed (0 unknown).  0, 4020 (not an array), 4029 (an index that
// is missing, below 1 or above 10^9), or the expression's code.
[[nodiscard]] int cls_parse_index(int32_t *index, const char **cursor, int type);
// Walks the steps of text from the object key (whose data is data): the
// data of the deepest object reached (null when a step leads to nothing),
// with its key, type and size, and *rest the text not consumed.
void *cls_walk_path(const char *text, int *type, uint32_t *size, cls_key *key, void *data,
                    const char **rest);
// Resolves from the top level (or from an exported key text).
void *cls_resolve_path(const char *path, int *type, uint32_t *size, cls_key *key,
                       const char **rest);
// cls_resolve_path: the data only when no text is left.
void *cls_resolve(const char *path, int *type, cls_key *key);
// From the current context first, else from the top level; the data only
// when no text is left, *key in both cases.
void *cls_resolve_in_context(const char *path, int *type, cls_key *key);
// The resolution of assignment: the target's data (or the pending array),
// the owner and index of the last step, type 0 for an element reached by
// an index, and the class type of an instance target.
void *cls_resolve_target(const char *path, cls_key *owner, int32_t *index, cls_key *key,
                         int *type, cls_key *classkey, bool toplevel);
// A top-level name only: the item found (any type) in *key with its type,
// the owner (the key item found, else null) with index -1, and the class
// type of an instance reached.  The data of the object, null when none.
void *cls_resolve_top(const char *name, cls_key *owner, int32_t *index, cls_key *key, int *type,
                      cls_key *classkey);
// The key a path names from the top level, null unless all of it is used.
cls_key cls_find_key(const char *path);
// The key cls_resolve_in_context leaves, whether or not all was used.
cls_key cls_find_key_in_context(const char *path);
// The key path reaches from obj; null when nothing is walked or text is
// left over.
cls_key cls_find_key_from(cls_key obj, const char *path);
