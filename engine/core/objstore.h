// The named-object store: every named thing of the command language that is
// not a variable (macros, scalars, matrices, programs, labels, results...)
// is a block keyed by name and type code, reachable by hash chain and by a
// list per type.  Objects are handed out as payload pointers.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int OBJ_NBUCKETS = 1009;
constexpr int OBJ_NTYPES = 4495;    // type codes 0 to 4494
constexpr int OBJ_SWAP_END = 4496;  // type code of the swap file's end record
constexpr int OBJ_NAME_MAX = 32;
constexpr int OBJ_SWAP_HEAD = 76;   // bytes of a record head in the swap file

// Header in front of every payload, in the same block.
struct NamedObject {
  NamedObject *hnext, *hprev;  // hash chain; hprev of the head is NULL
  NamedObject *nnext, *nprev;  // objects of the same name, in chain order
  uint32_t hash;               // full hash of the name
  int32_t type;
  NamedObject *tnext, *tprev;  // type list; tprev of the head is NULL
  uint32_t capacity;           // payload bytes allocated
  uint32_t size;               // payload bytes in use
  int32_t bucket;
  int32_t attr1, attr2;        // the owner's words
  uint8_t hits;                // counted finds, back to 0 after 10
  char name[OBJ_NAME_MAX + 1];
};

inline NamedObject *obj_head(void *payload) {
  return reinterpret_cast<NamedObject *>(static_cast<char *>(payload) - sizeof(NamedObject));
}
inline void *obj_payload(NamedObject *o) { return reinterpret_cast<char *>(o) + sizeof(NamedObject); }

// Payload of the object whose lines the line reader is taking; deleting
// that object clears it.
extern void *obj_prog_current;

// Empties every chain and list without freeing (start-up).
void obj_reset();

// Creation.  A name over 32 characters or a type outside 0-4494 is refused
// (NULL; debug builds assert).  When memory is short the store's message is
// printed (obj_nomem) and NULL returned; callers return 950 without a
// message of their own.  The payload is not cleared; attribute 2 is -1
// unless given.
void *obj_create(const char *name, int type, int32_t attr1, uint32_t size);
void *obj_create_attr(const char *name, int type, int32_t attr1, int32_t attr2, uint32_t size);
void *obj_create_copy(const char *name, int type, int32_t attr1, int32_t attr2, const void *src,
                      uint32_t size);
void *obj_create_copy1(const char *name, int type, int32_t attr1, const void *src, uint32_t size);
// Keeps the block of (name, type) when size fits within its slack (old
// content kept), else replaces it by a new block of that size.
void *obj_recreate(const char *name, int type, int32_t attr1, int32_t attr2, uint32_t size);
// Copies (src_name, src_type) to (name, type); when the source is missing and
// del is set, deletes the target.  Returns the copy or NULL.
void *obj_copy(const char *name, int type, const char *src_name, int src_type, bool del);

// Lookup.  obj_find counts the hit and moves the object to the head of its
// chain on every eleventh; the others never reorder.
void *obj_find(const char *name, int type, int32_t *attr1);
// The hit counting of obj_find on an object found before.
void obj_hit(void *obj);
// Counts every creation, deletion, rename, change of type and reuse of a
// block for a new payload: while it is unchanged, an object an obj_find
// returned is still the one that obj_find would return, so a caller that
// repeats a lookup may keep its address and call obj_hit instead.
extern uint64_t obj_generation;
void *obj_lookup(const char *name, int type);
// The first object of name of any type (retired objects are none).
void *obj_find_anytype(const char *name);
// Next object after obj in its chain with the same name and the type (-1 any).
void *obj_find_next(void *obj, int type);
// obj_find, then copies count payload bytes (-1: attribute-1 bytes), never
// more than the payload holds, to dst.
void *obj_fetch(const char *name, int type, int32_t *attr1, void *dst, int32_t count);

// Deletion and moves.
void obj_delete(void *obj);
void obj_delete_type(int type);
void obj_delete_all();
// Puts every object of type aside, or one object: a retired object is in no
// type list and no look-up by type finds it, but it keeps its name and
// block, so that the next obj_create of the same name and type with a
// payload of the same size class takes it back (placed as a new object
// would be) instead of making a block.  obj_retired_drop deletes those
// still aside.  For a run of commands that clear and repost the same
// results over and over.
void obj_retire_type(int type);
void obj_retire(void *obj);
void obj_retired_drop();
void obj_settype(void *obj, int type);
// Moves the whole list of type from, in order, in front of the list of to.
void obj_movetype(int from, int to);
// New name, at the head of its new chain; returns the bucket, or -1 (nothing
// changed) for a name over 32 characters.
int obj_rename(void *obj, const char *name);
// obj_rename, then obj_settype: the object becomes (name, type) without
// copying its payload.  -1 (nothing changed) for a name over 32 characters.
int obj_rename_retype(void *obj, const char *name, int type);

// Iteration without counting.  type >= 0: the list of that type, *out gets
// attribute 1; type -1: every object, type by type upwards, *out gets the
// type.  obj NULL starts; NULL ends.  name (33 bytes) gets the name.
void *obj_iterate(void *obj, char *name, int type, int32_t *out);
// Head of the lowest nonempty list at or above type.
void *obj_first_from_type(int type, char *name, int32_t *out_type);
// Heads of hash chain bucket and of the list of type, for the store's
// self-check; NULL when empty.
NamedObject *obj_chain_head(int bucket);
NamedObject *obj_type_head(int type);
// A count that grows whenever an object joins the list of type (made, taken
// back, moved in, or renamed in place): while it reads the same, no object
// and no name has been added to that list.
extern uint32_t obj_type_stamps[OBJ_NTYPES];
inline uint32_t obj_type_stamp(int type) { return obj_type_stamps[type]; }
// Sums of capacities and sizes over all objects (either may be NULL).
void obj_totals(uint64_t *capacity_sum, uint64_t *size_sum);

// The swap file.  obj_swap_out writes every object and an end record;
// true when a write failed.  obj_swap_in reads them back: 0, 1 when the
// file is short or damaged, 2 when some object could not be created.
[[nodiscard]] bool obj_swap_out(int fd);
[[nodiscard]] int obj_swap_in(int fd);

int obj_hash(const char *name);

// A name measured, hashed and copied once, for a caller that looks up and
// then creates or finds the same name again: obj_key fills it, and the
// _key forms below act as the plain ones do on that name.  A name over 32
// characters gives a key that finds nothing and that creation refuses.
struct ObjKey {
  uint32_t hash;      // as the hash chains use it
  uint32_t len;       // OBJ_NAME_MAX + 1: the name is too long
  char text[40];      // the name, zero-filled past its end
};
void obj_key(const char *name, ObjKey *key);
void *obj_lookup_key(const ObjKey &key, int type);
void *obj_find_key(const ObjKey &key, int type, int32_t *attr1);
void *obj_create_key(const ObjKey &key, int type, int32_t attr1, int32_t attr2, uint32_t size);
// obj_lookup_key, and when that finds nothing, obj_create_key with the rest
// from the same probe of the name; *made tells which was done.
void *obj_lookup_or_create_key(const ObjKey &key, int type, int32_t attr1, int32_t attr2,
                               uint32_t size, bool *made);
// Prints "insufficient memory for " with the kind and name; returns NULL.
void *obj_nomem(const char *name, int type);
