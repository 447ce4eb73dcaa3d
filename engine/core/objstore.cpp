// The named-object store: creation, lookup with move-to-front, deletion,
// type moves, iteration and the allocation-failure message.
#include "engine/core/objstore.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>
#include <new>

#include "engine/core/memory.h"
#include "engine/output/output.h"

static_assert(sizeof(NamedObject) % 8 == 0, "payloads stay 8-byte aligned");

static NamedObject *buckets[OBJ_NBUCKETS];
static NamedObject *types[OBJ_NTYPES];
uint32_t obj_type_stamps[OBJ_NTYPES];
void *obj_prog_current = nullptr;
uint64_t obj_generation = 0;

// ---- helpers -----------------------------------------------------------------

// One character's step of the name hash, shared by name_hash and name_key.
static inline uint32_t hash_step(uint32_t h, unsigned char c) { return h * 31 + c; }

static inline uint32_t name_hash(const char *name) {
  uint32_t h = 0;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; ++p)
    h = hash_step(h, *p);
  return h;
}

static bool type_ok(int type) {
  bool ok = type >= 0 && type < OBJ_NTYPES;
  assert(ok && "object type code out of range");
  return ok;
}

// A name's length, hash and zero-filled copy in one pass, stopping past
// OBJ_NAME_MAX characters: the length then reads OBJ_NAME_MAX + 1 and the
// name is refused.  Every look-up and creation works from this one pass.
using NameKey = ObjKey;
static_assert(sizeof(NameKey::text) >= OBJ_NAME_MAX + 2, "a refused name's extra character fits");

static inline void name_key(const char *name, NameKey *k) {
  memset(k->text, 0, sizeof k->text);
  const unsigned char *p = reinterpret_cast<const unsigned char *>(name);
  char *t = k->text;
  uint32_t h = 0;
  size_t n = 0;
  // Two characters a turn, folded as two single steps would fold them; a
  // second character is read only after a first that is not the end.
  for (;;) {
    const uint32_t c0 = p[n];
    if (!c0) break;
    t[n] = (char)c0;
    const uint32_t c1 = p[n + 1];
    if (!c1) {
      h = hash_step(h, (unsigned char)c0);
      ++n;
      break;
    }
    t[n + 1] = (char)c1;
    h = h * (31u * 31u) + (c0 * 31u + c1);
    n += 2;
    if (n > (size_t)OBJ_NAME_MAX) break;
  }
  k->hash = h;
  k->len = (uint32_t)std::min(n, (size_t)OBJ_NAME_MAX + 1);
}

void obj_key(const char *name, ObjKey *key) { name_key(name, key); }

static inline bool key_fits(const NameKey &k) { return k.len <= (uint32_t)OBJ_NAME_MAX; }

static bool key_ok(const NameKey &k) {
  bool ok = key_fits(k);
  assert(ok && "object name over 32 characters");
  return ok;
}

// Whether two names, each zero-filled past its end through byte 32, are the
// same, the first being len characters long: compared by whole words up to
// and including its terminator (for 32 characters, byte 32 is zero in both).
static inline bool word_same(const char *a, const char *b, uint32_t i) {
  uint64_t x, y;
  memcpy(&x, a + 8 * i, 8);
  memcpy(&y, b + 8 * i, 8);
  return x == y;
}
static inline bool name_same(const char *a, const char *b, uint32_t len) {
  return word_same(a, b, 0) &&
         (len < 8 || (word_same(a, b, 1) &&
                      (len < 16 || (word_same(a, b, 2) && (len < 24 || word_same(a, b, 3))))));
}
static_assert(OBJ_NAME_MAX == 32, "name_same compares four words");

// Copies the name of key k (the field zero past it) and sets its hash.
static void set_name_key(NamedObject *o, const NameKey &k) {
  memcpy(o->name, k.text, sizeof o->name);
  o->hash = k.hash;
  o->bucket = (int32_t)(k.hash % OBJ_NBUCKETS);
}

static void chain_link(NamedObject *o) {
  NamedObject *&head = buckets[o->bucket];
  o->hprev = nullptr;
  o->hnext = head;
  if (head) head->hprev = o;
  head = o;
}

static void chain_unlink(NamedObject *o) {
  if (o->hprev) o->hprev->hnext = o->hnext;
  else buckets[o->bucket] = o->hnext;
  if (o->hnext) o->hnext->hprev = o->hprev;
}

static void list_link(NamedObject *o) {
  ++obj_type_stamps[o->type];
  NamedObject *&head = types[o->type];
  o->tprev = nullptr;
  o->tnext = head;
  if (head) head->tprev = o;
  head = o;
}

static void list_unlink(NamedObject *o) {
  if (o->tprev) o->tprev->tnext = o->tnext;
  else types[o->type] = o->tnext;
  if (o->tnext) o->tnext->tprev = o->tprev;
}

// ---- name index ----------------------------------------------------------------
// Only the order among objects of one name decides what a lookup returns, so
// lookups go through an open-addressing index of distinct names, each slot
// holding the first object of its name in chain order; the objects of one
// name are linked among themselves (nnext, nprev) in that same order.  The
// chains stay the store's visible order.

struct NameSlot {
  uint32_t hash;
  NamedObject *head;  // NULL: empty slot
};
static NameSlot *index_slots = nullptr;
static uint32_t index_bits = 0;    // capacity 1 << index_bits, 0 before the first
static uint32_t index_shift = 32;  // 32 - index_bits, set with it
static uint32_t index_used = 0;    // distinct names

static inline uint32_t index_mask() { return (1u << index_bits) - 1; }
static inline uint32_t slot_home(uint32_t h) { return (h * 0x9E3779B1u) >> index_shift; }

// The slot of the name of hash h, len characters and zero-filled past its
// end (len OBJ_NAME_MAX for a stored name, whose length is not kept), or the
// empty slot where it would go.
static inline uint32_t index_probe(uint32_t h, const char *text, uint32_t len) {
  uint32_t mask = index_mask();
  for (uint32_t i = slot_home(h);; i = (i + 1) & mask) {
    const NameSlot &s = index_slots[i];
    if (!s.head || (s.hash == h && name_same(text, s.head->name, len))) return i;
  }
}

// The first object of the key's name; NULL for none or a name too long to
// be stored.
static inline NamedObject *name_group(const NameKey &k) {
  return index_slots && key_fits(k) ? index_slots[index_probe(k.hash, k.text, k.len)].head
                                    : nullptr;
}

static bool index_grow() {
  uint32_t bits = index_bits ? index_bits + 1 : 10;
  uint64_t bytes = (uint64_t)sizeof(NameSlot) << bits;
  if (bits > 28 || bytes > UINT32_MAX) return false;
  NameSlot *slots = static_cast<NameSlot *>(mem_alloc((uint32_t)bytes));
  if (!slots) return false;
  memset(slots, 0, bytes);
  NameSlot *old = index_slots;
  uint32_t old_n = index_bits ? 1u << index_bits : 0;
  index_slots = slots;
  index_bits = bits;
  index_shift = 32 - bits;
  for (uint32_t i = 0; i < old_n; ++i) {
    if (!old[i].head) continue;
    uint32_t j = slot_home(old[i].hash);
    while (index_slots[j].head) j = (j + 1) & index_mask();
    index_slots[j] = old[i];
  }
  if (old) mem_free(old);
  return true;
}

// Room for one more name: the index stays at most half full, and in any case
// keeps an empty slot so that every probe ends.
static bool index_reserve() {
  uint64_t cap = index_bits ? 1ull << index_bits : 0;
  if ((index_used + 1) * 2 <= cap) return true;
  return index_grow() || index_used + 2 <= cap;
}

// Empties slot i, shifting back later entries of its probe run.
static void index_erase(uint32_t i) {
  uint32_t mask = index_mask();
  for (uint32_t j = (i + 1) & mask; index_slots[j].head; j = (j + 1) & mask) {
    uint32_t k = slot_home(index_slots[j].hash);
    if (((j - k) & mask) >= ((j - i) & mask)) {  // home not within (i, j]
      index_slots[i] = index_slots[j];
      i = j;
    }
  }
  index_slots[i] = {0, nullptr};
}

// Makes o the first of its name; o is at the head of its chain, so it comes
// before every other object of that name.  index_reserve was called first.
static void group_link_first(NamedObject *o) {
  NameSlot &s = index_slots[index_probe(o->hash, o->name, OBJ_NAME_MAX)];
  if (!s.head) {
    s.hash = o->hash;
    ++index_used;
  }
  o->nprev = nullptr;
  o->nnext = s.head;
  if (s.head) s.head->nprev = o;
  s.head = o;
}

static void group_unlink(NamedObject *o) {
  if (o->nprev) {
    o->nprev->nnext = o->nnext;
    if (o->nnext) o->nnext->nprev = o->nprev;
    return;
  }
  // o heads its group, so its slot is the one that points at it: found by
  // the pointer, without comparing names.
  uint32_t i = slot_home(o->hash);
  while (index_slots[i].head && index_slots[i].head != o) i = (i + 1) & index_mask();
  index_slots[i].head = o->nnext;
  if (o->nnext) {
    o->nnext->nprev = nullptr;
  } else {
    index_erase(i);
    --index_used;
  }
}

// Puts o, which is not first in its hash chain, first there and so in its
// name group (the objects of a name are in chain order: the head of a chain
// heads its group); its payload.
[[gnu::noinline]] static void *chain_to_front_moved(NamedObject *o) {
  chain_unlink(o);
  chain_link(o);
  if (o->nprev) {
    group_unlink(o);
    group_link_first(o);
  }
  return obj_payload(o);
}

// Puts o first in its hash chain and so in its name group; most objects
// taken back are first already.
static inline void chain_to_front(NamedObject *o) {
  if (o->hprev) chain_to_front_moved(o);
}

// Puts o first in its hash chain, its name group and its type list, where
// a new object of its name and type would go.
static void move_to_front(NamedObject *o) {
  chain_to_front(o);
  if (o->tprev) {
    list_unlink(o);
    list_link(o);
  }
}

static void copy_name_out(char *dst, const NamedObject *o) {
  if (dst) memcpy(dst, o->name, sizeof o->name);
}

// ---- recycled blocks -------------------------------------------------------------
// A freed object block of up to CACHE_MAX bytes waits in a list of its size
// class (CACHE_STEP-byte steps, every block of a class the same size) for
// the next object of that class: an estimator makes and drops a few dozen
// results per fit, and under by per group.  While a test's failure seam is
// set every block comes from the allocator, so that it sees each request;
// the address sanitizer's build keeps none, so that it sees every use of a
// deleted object.
#if defined(__SANITIZE_ADDRESS__)
constexpr uint32_t CACHE_DEPTH = 0;
#else
constexpr uint32_t CACHE_DEPTH = 64;
#endif
constexpr uint32_t CACHE_STEP = 16, CACHE_MAX = 512;
struct FreeBlock {
  FreeBlock *next;
};
static FreeBlock *cache_heads[CACHE_MAX / CACHE_STEP];
static uint32_t cache_counts[CACHE_MAX / CACHE_STEP];

// The bytes a block of total bytes is made with.
static inline uint64_t block_bytes(uint64_t total) {
  return total <= CACHE_MAX ? (total + CACHE_STEP - 1) / CACHE_STEP * CACHE_STEP : total;
}

// total <= UINT32_MAX.
static void *block_alloc(uint64_t total) {
  if (mem_fail_hook) return mem_alloc((uint32_t)total);
  const uint64_t bytes = block_bytes(total);
  if (bytes <= CACHE_MAX) {
    const uint32_t c = (uint32_t)bytes / CACHE_STEP - 1;
    if (FreeBlock *b = cache_heads[c]) {
      cache_heads[c] = b->next;
      --cache_counts[c];
      return b;
    }
  }
  return mem_alloc((uint32_t)bytes);
}

// A block goes to its class only when it was made at the class's size.
static void block_free(NamedObject *o) {
  const uint32_t bytes = mem_block_size(o);
  if (bytes <= CACHE_MAX && bytes % CACHE_STEP == 0) {
    const uint32_t c = (uint32_t)bytes / CACHE_STEP - 1;
    if (cache_counts[c] < CACHE_DEPTH) {
      FreeBlock *b = reinterpret_cast<FreeBlock *>(o);
      b->next = cache_heads[c];
      cache_heads[c] = b;
      ++cache_counts[c];
      return;
    }
  }
  mem_free(o);
}

// ---- retired objects ---------------------------------------------------------------
// A retired object stays in its hash chain and name group and keeps its
// block; it leaves its type list for the list below, its type reading
// RETIRED and its own type kept in attr2 until it is taken back.

constexpr int32_t RETIRED = -2;
static NamedObject *retired = nullptr;

static void retired_unlink(NamedObject *o) {
  if (o->tprev) o->tprev->tnext = o->tnext;
  else retired = o->tnext;
  if (o->tnext) o->tnext->tprev = o->tprev;
}

// Marks o retired and pushes it onto the retired list whose head is head
// (the list itself, or a copy of its head written back later).
static inline void retired_push(NamedObject *o, NamedObject *&head) {
  o->attr2 = o->type;
  o->type = RETIRED;
  o->tprev = nullptr;
  o->tnext = head;
  if (head) head->tprev = o;
  head = o;
}

// Only blocks of the cached sizes are ever taken back: a larger one would
// stay beside the next fit's own copy for nothing, so it is deleted.
static inline bool kept_when_retired(const NamedObject *o) {
  return mem_block_size(o) <= CACHE_MAX;
}

void obj_retire(void *obj) {
  if (!obj) return;
  NamedObject *o = obj_head(obj);
  if (o->type == RETIRED) return;
  if (!kept_when_retired(o)) {
    obj_delete(obj);
    return;
  }
  if (obj == obj_prog_current) obj_prog_current = nullptr;
  list_unlink(o);
  retired_push(o, retired);
  ++obj_generation;
}

// The type's list is taken from its head, each object pushed onto the
// retired list as obj_retire would push it, with the list heads and the
// generation written back once; a block too large to keep is deleted with
// the store whole again.
void obj_retire_type(int type) {
  if (!type_ok(type)) return;
  NamedObject *o = types[type], *r = retired;
  uint64_t bumps = 0;
  while (o) {
    NamedObject *next = o->tnext;
    if (!kept_when_retired(o)) {
      types[type] = o;
      o->tprev = nullptr;
      retired = r;
      obj_generation += bumps;
      bumps = 0;
      obj_delete(obj_payload(o));
      o = types[type];
      continue;
    }
    if (obj_payload(o) == obj_prog_current) obj_prog_current = nullptr;
    retired_push(o, r);
    ++bumps;
    o = next;
  }
  types[type] = nullptr;
  retired = r;
  obj_generation += bumps;
}

void obj_retired_drop() {
  while (retired) obj_delete(obj_payload(retired));
}

// A block kept or moved in place as the new object of this size, as a
// fresh block of its size class would be; its payload.
static void *reuse_block(NamedObject *o, uint32_t size, int32_t attr1, int32_t attr2) {
  o->hits = 0;
  o->capacity = o->size = size;
  o->attr1 = attr1;
  o->attr2 = attr2;
  ++obj_generation;
  return obj_payload(o);
}

// The retired object of name and type whose block is of the size class a
// new payload of size bytes would get, put back where a new object would
// go; NULL when there is none.  While a test's failure seam is set nothing
// comes back, so that every request reaches the allocator.
// first: the first object of the name, or NULL.
static void *revive(NamedObject *first, int type, int32_t attr1, int32_t attr2, uint32_t size) {
  const uint64_t total = (uint64_t)sizeof(NamedObject) + size;
  if (mem_fail_hook || total > CACHE_MAX) return nullptr;
  for (NamedObject *o = first; o; o = o->nnext) {
    if (o->type != RETIRED || o->attr2 != type) continue;
    if (block_bytes(total) != mem_block_size(o)) return nullptr;
    retired_unlink(o);
    o->type = type;
    list_link(o);
    void *p = reuse_block(o, size, attr1, attr2);
    // Last, so that the usual object, first in its chain already, is put
    // back without a call.
    return o->hprev ? chain_to_front_moved(o) : p;
  }
  return nullptr;
}

// ---- creation ------------------------------------------------------------------

void obj_reset() {
  ++obj_generation;
  std::fill(std::begin(buckets), std::end(buckets), nullptr);
  std::fill(std::begin(types), std::end(types), nullptr);
  if (index_slots) memset(index_slots, 0, sizeof(NameSlot) << index_bits);
  index_used = 0;
  obj_prog_current = nullptr;
  retired = nullptr;
}

// A new block for (key, type), the path of creation when no retired object
// comes back: apart, so that taking one back saves no registers for it.
[[gnu::noinline]] static void *create_block(const NameKey &key, int type, int32_t attr1,
                                            int32_t attr2, uint32_t size) {
  uint64_t total = (uint64_t)sizeof(NamedObject) + size;
  void *block = total <= UINT32_MAX && index_reserve() ? block_alloc(total) : nullptr;
  if (!block) return obj_nomem(key.text, type);
  // Every field is set below (the links by the three link calls): the
  // header is not zeroed first.
  NamedObject *o = new (block) NamedObject;
  o->hits = 0;
  set_name_key(o, key);
  o->type = type;
  o->capacity = o->size = size;
  o->attr1 = attr1;
  o->attr2 = attr2;
  chain_link(o);
  group_link_first(o);
  list_link(o);
  ++obj_generation;
  return obj_payload(o);
}

void *obj_create_key(const ObjKey &key, int type, int32_t attr1, int32_t attr2, uint32_t size) {
  if (!key_ok(key) || !type_ok(type)) return nullptr;
  if (retired)
    if (void *p = revive(name_group(key), type, attr1, attr2, size)) return p;
  return create_block(key, type, attr1, attr2, size);
}

void *obj_lookup_or_create_key(const ObjKey &key, int type, int32_t attr1, int32_t attr2,
                               uint32_t size, bool *made) {
  NamedObject *first = name_group(key);
  for (NamedObject *o = first; o; o = o->nnext)
    if (o->type == type) {
      *made = false;
      return obj_payload(o);
    }
  *made = true;
  // obj_create_key's body with the probe already made (written out: a
  // shared inline helper cost the taking back its tail call).
  if (!key_ok(key) || !type_ok(type)) return nullptr;
  if (retired)
    if (void *p = revive(first, type, attr1, attr2, size)) return p;
  return create_block(key, type, attr1, attr2, size);
}

void *obj_create_attr(const char *name, int type, int32_t attr1, int32_t attr2, uint32_t size) {
  NameKey key;
  name_key(name, &key);
  return obj_create_key(key, type, attr1, attr2, size);
}

void *obj_create(const char *name, int type, int32_t attr1, uint32_t size) {
  return obj_create_attr(name, type, attr1, -1, size);
}

void *obj_create_copy(const char *name, int type, int32_t attr1, int32_t attr2, const void *src,
                      uint32_t size) {
  void *p = obj_create_attr(name, type, attr1, attr2, size);
  if (p && size) memcpy(p, src, size);
  return p;
}

void *obj_create_copy1(const char *name, int type, int32_t attr1, const void *src, uint32_t size) {
  return obj_create_copy(name, type, attr1, -1, src, size);
}

void *obj_recreate(const char *name, int type, int32_t attr1, int32_t attr2, uint32_t size) {
  NameKey key;
  name_key(name, &key);
  void *p = obj_find_key(key, type, nullptr);
  if (p) {
    NamedObject *o = obj_head(p);
    uint32_t slack = std::clamp(size / 2, 128u, 1024u);
    // Unsigned on purpose: a capacity below the slack wraps high and is
    // never reused.
    if (size <= o->capacity && size >= o->capacity - slack) {
      ++obj_generation;
      o->attr1 = attr1;
      o->attr2 = attr2;
      o->size = size;
      return p;
    }
    // A new block of the same size class would leave the store exactly as
    // this one moved to the front of its chain, name group and type list
    // does: that is done instead, without freeing and making the block.
    const uint64_t total = (uint64_t)sizeof(NamedObject) + size;
    if (!mem_fail_hook && p != obj_prog_current && total <= CACHE_MAX &&
        block_bytes(total) == mem_block_size(o)) {
      move_to_front(o);
      return reuse_block(o, size, attr1, attr2);
    }
    obj_delete(p);
  }
  return obj_create_key(key, type, attr1, attr2, size);
}

void *obj_copy(const char *name, int type, const char *src_name, int src_type, bool del) {
  void *src = obj_find(src_name, src_type, nullptr);
  if (!src) {
    if (del) obj_delete(obj_lookup(name, type));
    return nullptr;
  }
  if (type == src_type && strcmp(name, src_name) == 0) return src;  // onto itself
  NamedObject *s = obj_head(src);
  void *p = obj_recreate(name, type, s->attr1, s->attr2, s->size);
  if (p && s->size) memcpy(p, src, s->size);
  return p;
}

// ---- lookup ----------------------------------------------------------------------

void obj_hit(void *obj) {
  NamedObject *o = obj_head(obj);
  if (++o->hits > 10) {
    o->hits = 0;
    chain_to_front(o);
  }
}

void *obj_find_key(const ObjKey &key, int type, int32_t *attr1) {
  for (NamedObject *o = name_group(key); o; o = o->nnext) {
    if (o->type != type) continue;
    if (attr1) *attr1 = o->attr1;
    void *p = obj_payload(o);
    obj_hit(p);
    return p;
  }
  return nullptr;
}

void *obj_find(const char *name, int type, int32_t *attr1) {
  NameKey key;
  name_key(name, &key);
  return obj_find_key(key, type, attr1);
}

void *obj_lookup_key(const ObjKey &key, int type) {
  for (NamedObject *o = name_group(key); o; o = o->nnext)
    if (o->type == type) return obj_payload(o);
  return nullptr;
}

void *obj_lookup(const char *name, int type) {
  NameKey key;
  name_key(name, &key);
  return obj_lookup_key(key, type);
}

void *obj_find_anytype(const char *name) {
  NameKey key;
  name_key(name, &key);
  NamedObject *o = name_group(key);
  while (o && o->type == RETIRED) o = o->nnext;
  return o ? obj_payload(o) : nullptr;
}

void *obj_find_next(void *obj, int type) {
  if (!obj) return nullptr;
  for (NamedObject *o = obj_head(obj)->nnext; o; o = o->nnext)
    if (type == -1 ? o->type != RETIRED : o->type == type) return obj_payload(o);
  return nullptr;
}

void *obj_fetch(const char *name, int type, int32_t *attr1, void *dst, int32_t count) {
  void *p = obj_find(name, type, attr1);
  if (!p) return nullptr;
  NamedObject *o = obj_head(p);
  int64_t n = count == -1 ? o->attr1 : count;
  n = std::clamp<int64_t>(n, 0, o->capacity);
  if (n) memcpy(dst, p, (size_t)n);
  return p;
}

// ---- deletion and moves ------------------------------------------------------------

void obj_delete(void *obj) {
  if (!obj) return;
  if (obj == obj_prog_current) obj_prog_current = nullptr;
  NamedObject *o = obj_head(obj);
  chain_unlink(o);
  group_unlink(o);
  if (o->type == RETIRED) retired_unlink(o);
  else list_unlink(o);
  block_free(o);
  ++obj_generation;
}

void obj_delete_type(int type) {
  if (!type_ok(type)) return;
  while (types[type]) obj_delete(obj_payload(types[type]));
}

void obj_delete_all() {
  obj_retired_drop();
  for (int t = 0; t < OBJ_NTYPES; ++t) obj_delete_type(t);
}

void obj_settype(void *obj, int type) {
  if (!obj || !type_ok(type)) return;
  NamedObject *o = obj_head(obj);
  list_unlink(o);
  o->type = type;
  list_link(o);
  ++obj_generation;
}

void obj_movetype(int from, int to) {
  if (!type_ok(from) || !type_ok(to) || from == to || !types[from]) return;
  ++obj_generation;
  ++obj_type_stamps[to];
  NamedObject *tail = types[from];
  for (NamedObject *o = types[from]; o; o = o->tnext) {
    o->type = to;
    tail = o;
  }
  tail->tnext = types[to];
  if (types[to]) types[to]->tprev = tail;
  types[to] = types[from];
  types[from] = nullptr;
}

int obj_rename(void *obj, const char *name) {
  NameKey key;
  name_key(name, &key);
  if (!key_ok(key) || !index_reserve()) return -1;
  NamedObject *o = obj_head(obj);
  chain_unlink(o);
  group_unlink(o);
  set_name_key(o, key);
  chain_link(o);
  group_link_first(o);
  ++obj_generation;
  if (o->type >= 0) ++obj_type_stamps[o->type];  // a new name in its list
  return o->bucket;
}

int obj_rename_retype(void *obj, const char *name, int type) {
  const int bucket = obj_rename(obj, name);
  if (bucket >= 0) obj_settype(obj, type);
  return bucket;
}

// ---- iteration and totals ------------------------------------------------------------

void *obj_iterate(void *obj, char *name, int type, int32_t *out) {
  NamedObject *o = nullptr;
  if (type >= 0) {
    if (!type_ok(type)) return nullptr;
    o = obj ? obj_head(obj)->tnext : types[type];
    if (!o) return nullptr;
    if (out) *out = o->attr1;
  } else {
    int t = 0;
    if (obj) {
      NamedObject *cur = obj_head(obj);
      o = cur->tnext;
      t = cur->type + 1;
    }
    for (; !o && t < OBJ_NTYPES; ++t) o = types[t];
    if (!o) return nullptr;
    if (out) *out = o->type;
  }
  copy_name_out(name, o);
  return obj_payload(o);
}

void *obj_first_from_type(int type, char *name, int32_t *out_type) {
  for (int t = std::max(type, 0); t < OBJ_NTYPES; ++t) {
    if (NamedObject *o = types[t]) {
      copy_name_out(name, o);
      if (out_type) *out_type = t;
      return obj_payload(o);
    }
  }
  return nullptr;
}

void obj_totals(uint64_t *capacity_sum, uint64_t *size_sum) {
  uint64_t c = 0, s = 0;
  for (NamedObject *head : types)
    for (NamedObject *o = head; o; o = o->tnext) {
      c += o->capacity;
      s += o->size;
    }
  if (capacity_sum) *capacity_sum = c;
  if (size_sum) *size_sum = s;
}

int obj_hash(const char *name) { return (int)(name_hash(name) % OBJ_NBUCKETS); }

NamedObject *obj_chain_head(int bucket) { return buckets[bucket]; }
NamedObject *obj_type_head(int type) { return types[type]; }

// ---- allocation-failure message --------------------------------------------------------

// Kind names of the single type codes; a kind ending in "(" is followed
// directly by the name and ")".
static constexpr const char *kind_names[] = {
    nullptr,                       // 0
    "value label",                 // 1
    "global macro",                // 2
    "varlist",                     // 3
    "last command",                // 4
    "saved estimation result",     // 5
    "variable label",              // 6
    "program",                     // 7
    nullptr,                       // 8
    "matrix",                      // 9
    "matrix",                      // 10
    "matrix",                      // 11
    "command buffer",              // 12
    "constraint",                  // 13
    "saved graph",                 // 14
    "scalar",                      // 15
    "estimates preserve/restore",  // 16
    "characteristic",              // 17
    "tracking the postfile",       // 18
    "internal temporary matrix",   // 19
    "scalar r(",                   // 20
    "local macro r(",              // 21
    "matrix r(",                   // 22
    "matrix r(",                   // 23
    "matrix r(",                   // 24
    "scalar e(",                   // 25
    "local macro e(",              // 26
    "matrix e(",                   // 27
    "matrix e(",                   // 28
    "matrix e(",                   // 29
    "local macro s(",              // 30
    "plugin",                      // 31
    nullptr,                       // 32
    "byobs subcommand",            // 33
    nullptr,                       // 34
    nullptr,                       // 35
    "file handle",                 // 36
    "program index",               // 37
};

// Ranges of type codes that share one kind name.
struct KindRange {
  int lo, hi;
  const char *name;
};
static constexpr KindRange kind_ranges[] = {
    {50, 3360, "held estimates"},
    {3361, 3424, "local macro"},
    {3425, 3488, "scalar return("},
    {3489, 3552, "local macro return("},
    {3553, 3744, "matrix return("},
};

static const char *kind_name(int type) {
  for (const KindRange &r : kind_ranges)
    if (type >= r.lo && type <= r.hi) return r.name;
  if (type >= 0 && type < (int)std::size(kind_names)) return kind_names[type];
  return nullptr;
}

void *obj_nomem(const char *name, int type) {
  unsigned char saved = out_class;
  out_class = OUT_ERROR;
  const char *kind = kind_name(type);
  out_text("insufficient memory for ");
  if (kind) out_text(kind);
  if (kind && kind[strlen(kind) - 1] == '(') {
    out_text(name);
    out_text(")");
  } else {
    // Local macros are stored under a one-character prefix.
    bool local = type >= 3361 && type <= 3424 && name[0];
    out_text(" ");
    out_text(local ? name + 1 : name);
  }
  out_newline();
  out_class = saved;
  return nullptr;
}
