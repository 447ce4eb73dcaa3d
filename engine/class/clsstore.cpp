// The class-object store: items in engine memory reached through a handle
// table of never-reused 32-bit keys, the name hash and item list, arrays as
// fan-out trees, the typed accessors, exported keys, saved texts and the
// store's set-up and clearing.  Releasing items by type is clsrelease.cpp.
#include "engine/class/clsstore.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

#include "engine/class/clsitem.h"
#include "engine/class/clsmember.h"
#include "engine/class/clsobject.h"
#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/output/output.h"
#include "w/console.h"

static_assert(std::endian::native == std::endian::little);

cls_store_state cls_state = {0, 0, CLS_NULL, -1};

namespace {

// The handle table: keys are handed out by a counter that never goes back,
// so a stale key finds an empty slot.  Pages of 4096 slots are made as the
// counter reaches them and given back when their last item goes.  Bit 0 of
// a slot marks an item whose release is under way.
constexpr uint32_t PAGE_BITS = 12;
constexpr uint32_t PAGE_SLOTS = 1u << PAGE_BITS;
// For hashed items the page also mirrors the item's newer link and the
// full hash of its name, so that walking a chain reads items only where
// the hash matches.
struct HandlePage {
  uintptr_t slot[PAGE_SLOTS];
  cls_key chain_next[PAGE_SLOTS];
  uint32_t name_hash[PAGE_SLOTS];
  uint32_t live;
};

struct Store {
  uint32_t npages = 0;  // pages below this index may be present
  cls_key next = 1;
  bool exhausted = false;
  uint32_t live = 0;
  cls_key buckets[CLS_NBUCKETS] = {};
  cls_key head = CLS_NULL;  // newest item of the item list
  cls_item *head_item = nullptr;  // and its address
  cls_key sentinel = CLS_NULL;
};
// Never destroyed: items still in the store at exit stay reachable.
Store &store = *new Store;

// One page pointer for every possible key's page, indexed directly by the
// key's upper 20 bits: a lookup is two loads.  The table is zero until a
// page is made, so only the part in use takes memory.
HandlePage *page_table[1u << (32 - PAGE_BITS)];

// Read by cls_array_slot for every miss; never written.
const cls_key null_slot = CLS_NULL;

// The low bits of a handle slot beside the item's address: the mark of a
// release under way, and whether the item's memory is a pooled node's.
constexpr uintptr_t SLOT_MARK = 1, SLOT_POOLED = 2, SLOT_BITS = 3;

inline uintptr_t *handle_slot(cls_key k) {
  HandlePage *p = page_table[k >> PAGE_BITS];
  return p ? &p->slot[k & (PAGE_SLOTS - 1)] : nullptr;
}

// cls_item_of for the store's own hot paths.
inline cls_item *item_at(cls_key k) {
  const uintptr_t *s = handle_slot(k);
  return s ? reinterpret_cast<cls_item *>(*s & ~SLOT_BITS) : nullptr;
}

// Node items of the fan-out every array has all take the same 56 bytes,
// and an array of 10^6 elements has 111,111 of them: they come from slabs
// of the store's own instead of one heap block each.  Each is still an
// item of its own, with its key, count and release; a freed node goes on
// the free list for the next one, and the slabs go back to the heap once
// no node of theirs is in use.  A slab starts with the address of the slab
// made before it.  Under the address sanitizer the bytes of a node not in
// use are poisoned, so that a read through a stale pointer is still caught.
constexpr uint32_t POOL_NODE = sizeof(cls_item) + CLS_FANOUT * sizeof(cls_key);
constexpr uint32_t POOL_HEAD = 8;
constexpr uint32_t POOL_SLAB_MIN = 64, POOL_SLAB_MAX = 8192;  // nodes in a slab
static_assert(POOL_NODE % 8 == 0 && POOL_HEAD % 8 == 0);
struct PoolFree {
  PoolFree *next;
};
struct NodePool {
  PoolFree *free_list;
  char *bump, *bump_end;  // the newest slab's part never handed out
  void *slabs;            // the newest slab
  uint32_t live;
  uint32_t next_slab;
};
NodePool pool = {nullptr, nullptr, nullptr, nullptr, 0, POOL_SLAB_MIN};

// Gives every slab back, whatever is in use.
void pool_drop_slabs() {
  for (void *s = pool.slabs; s;) {
    void *older;
    memcpy(&older, s, sizeof older);
    ASAN_UNPOISON_MEMORY_REGION(s, mem_block_size(s));
    mem_free(s);
    s = older;
  }
  pool = {nullptr, nullptr, nullptr, nullptr, 0, POOL_SLAB_MIN};
}

// A node's 56 bytes, uninitialised; null when memory is refused (the
// failure seam sees every request, as it sees the allocator's).
void *pool_take() {
  if (mem_fail_hook && mem_fail_hook(POOL_NODE)) return nullptr;
  void *p;
  if (PoolFree *f = pool.free_list) {
    ASAN_UNPOISON_MEMORY_REGION(f, POOL_NODE);
    pool.free_list = f->next;
    p = f;
  } else {
    if (pool.bump == pool.bump_end) {
      const uint32_t bytes = POOL_HEAD + pool.next_slab * POOL_NODE;
      auto *slab = static_cast<char *>(mem_alloc_raw(bytes));
      if (!slab) return nullptr;
      memcpy(slab, &pool.slabs, sizeof pool.slabs);
      pool.slabs = slab;
      pool.bump = slab + POOL_HEAD;
      pool.bump_end = slab + bytes;
      ASAN_POISON_MEMORY_REGION(pool.bump, bytes - POOL_HEAD);
      pool.next_slab = std::min(pool.next_slab * 2, POOL_SLAB_MAX);
    }
    p = pool.bump;
    pool.bump += POOL_NODE;
    ASAN_UNPOISON_MEMORY_REGION(p, POOL_NODE);
  }
  ++pool.live;
  return p;
}

void pool_give(void *p) {
  auto *f = static_cast<PoolFree *>(p);
  f->next = pool.free_list;
  pool.free_list = f;
  ASAN_POISON_MEMORY_REGION(p, POOL_NODE);
  if (--pool.live == 0) pool_drop_slabs();
}

inline int handle_new(cls_item *it, cls_key *out, uintptr_t bits = 0) {
  if (store.exhausted) return 4008;
  const cls_key k = store.next;
  const uint32_t pg = k >> PAGE_BITS;
  HandlePage *p = page_table[pg];
  if (!p) {
    // Only the slots need zeros: a chain link and a name hash are written
    // when a hashed item is linked, and read for hashed items only.
    p = new (std::nothrow) HandlePage;
    if (!p) return 950;
    std::fill(std::begin(p->slot), std::end(p->slot), 0);
    p->live = 0;
    page_table[pg] = p;
    store.npages = std::max(store.npages, pg + 1);
  }
  p->slot[k & (PAGE_SLOTS - 1)] = reinterpret_cast<uintptr_t>(it) | bits;
  ++p->live;
  ++store.live;
  if (k == UINT32_MAX) store.exhausted = true;
  else store.next = k + 1;
  *out = k;
  return 0;
}

// Empties the key's slot and frees the item's memory.
void handle_drop(cls_key k) {
  const uint32_t pg = k >> PAGE_BITS;
  HandlePage *p = page_table[pg];
  uintptr_t &slot = p->slot[k & (PAGE_SLOTS - 1)];
  void *mem = reinterpret_cast<void *>(slot & ~SLOT_BITS);
  if (slot & SLOT_POOLED) pool_give(mem);
  else mem_free(mem);
  slot = 0;
  --store.live;
  if (--p->live == 0 && pg != (store.next >> PAGE_BITS)) {
    delete p;
    page_table[pg] = nullptr;
  }
}

inline uint32_t item_type(const cls_item *it) { return (it->flags >> 25) & 15; }
inline uint32_t item_size(const cls_item *it) { return it->flags & CLS_SIZE_MAX; }

void link_list(cls_key k, cls_item *it) {
  it->older = store.head;
  it->newer = CLS_NULL;
  if (cls_item *h = store.head_item) h->newer = k;
  store.head = k;
  store.head_item = it;
}

// The full 32-bit hash of a name, of which cls_hash is the bucket.
uint32_t name_hash(const char *name) {
  uint32_t h = 0;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; ++p)
    h = h * 31u + *p;
  return h;
}

HandlePage *page_of(cls_key k) { return page_table[k >> PAGE_BITS]; }

void set_newer(cls_key k, cls_item *it, cls_key newer) {
  it->newer = newer;
  page_of(k)->chain_next[k & (PAGE_SLOTS - 1)] = newer;
}

void link_hash(cls_key k, cls_item *it, const char *name) {
  const uint32_t h = name_hash(name);
  const uint32_t b = h % CLS_NBUCKETS;
  page_of(k)->name_hash[k & (PAGE_SLOTS - 1)] = h;
  it->older = CLS_NULL;
  set_newer(k, it, store.buckets[b]);
  if (cls_item *first = cls_item_of(store.buckets[b])) first->older = k;
  store.buckets[b] = k;
  if (name[0] == '_' && name[1] == '_') cls_state.tmp_flag = 1;
}

// The nodes on the way to the slot of the latest store into an array, root
// first, so that the next store (mostly the next index) starts from the
// deepest node that holds its index instead of the root.  It keeps item
// addresses, so it is forgotten whenever the array or any node is freed;
// a tree that grew (a new root, a new capacity) no longer matches it.
constexpr int PUT_LEVELS = 10;  // capacity 10^9 at most: nine levels
struct PutPath {
  cls_key array;
  cls_item *item;  // the array item
  char *data;      // and its data
  cls_key root;
  int32_t capacity;
  int32_t levels;            // nodes known
  int32_t base[PUT_LEVELS];  // the first index under the node of a level
  int32_t span[PUT_LEVELS];  // the number of indices under it
  cls_key *slots[PUT_LEVELS];
  // The last level when it is a leaf: its slots, first index and size (0
  // while no leaf is known).
  cls_key *leaf;
  int32_t leaf_base;
  uint32_t leaf_span;
  // The element of the latest store and its item while that item lives, so
  // that a run of stores of one element raises its count without the
  // handle table.  While none is known the key is null and the item a
  // stand-in whose count nothing reads: a null element finds it too.
  cls_key elem;
  cls_item *elem_item;
};
cls_item no_elem = {};
PutPath put_path = {CLS_NULL, nullptr, nullptr, CLS_NULL, 0, 0, {}, {}, {}, nullptr,
                    0, 0, CLS_NULL, &no_elem};

void forget_put_path() {
  put_path.array = CLS_NULL;
  put_path.item = nullptr;
  put_path.data = nullptr;
  put_path.levels = 0;
  put_path.leaf_span = 0;
  put_path.elem = CLS_NULL;
  put_path.elem_item = &no_elem;
}

// Raises the count of an element other than the remembered one, which it
// becomes (a null element has no count and is not remembered).
inline void put_count_other(cls_key element) {
  if (cls_item *e = item_at(element)) {
    ++e->refcount;
    put_path.elem = element;
    put_path.elem_item = e;
  }
}

// Raises the count of an element about to be stored.
inline void put_count_up(cls_key element) {
  if (element == put_path.elem) [[likely]]
    ++put_path.elem_item->refcount;
  else
    put_count_other(element);
}

// Frees every item of the table, linked or not, without releasing anything.
void free_every_item() {
  for (uint32_t pg = 0; pg < store.npages; ++pg) {
    HandlePage *page = page_table[pg];
    if (!page) continue;
    for (uintptr_t s : page->slot)
      if (s && !(s & SLOT_POOLED)) mem_free(reinterpret_cast<void *>(s & ~SLOT_BITS));
    delete page;
    page_table[pg] = nullptr;
  }
  pool_drop_slabs();
  store.npages = 0;
  store.live = 0;
  store.head = store.sentinel = CLS_NULL;
  store.head_item = nullptr;
  std::fill(std::begin(store.buckets), std::end(store.buckets), CLS_NULL);
  forget_put_path();
}

// The array record of key when it is an array item (no dereferencing).
char *array_data(cls_key key, cls_array *a) {
  cls_item *it = item_at(key);
  if (!it || item_type(it) != CLS_ARRAY) return nullptr;
  char *d = cls_item_data(it);
  memcpy(a, d, sizeof *a);
  return d;
}

// The node slot that holds index i of array a, null when a node on the way
// is absent.
cls_key *array_leaf(const cls_array &a, int32_t i) {
  if (i < 0 || i > a.highest || a.capacity == 0) return nullptr;
  cls_key node = a.root;
  int32_t c = a.capacity;
  while (true) {
    cls_item *n = cls_item_of(node);
    if (!n) return nullptr;
    auto *slots = reinterpret_cast<cls_key *>(cls_item_data(n));
    if (c <= a.fanout) return &slots[i];
    c /= a.fanout;
    node = slots[i / c];
    i %= c;
  }
}

}  // namespace

// ---- items for the class system's own modules ---------------------------------

cls_item *cls_item_of(cls_key k) { return item_at(k); }

char *cls_item_data(cls_item *it) {
  return reinterpret_cast<char *>(it + 1) + ((it->flags & CLS_F_NAMED) ? CLS_NAME_MAX : 0);
}

int cls_item_type(const cls_item *it) { return (int)item_type(it); }
uint32_t cls_item_size(const cls_item *it) { return item_size(it); }

char *cls_item_name(const cls_item *it, char *buf) {
  buf[0] = '\0';
  if (it && (it->flags & CLS_F_NAMED)) {
    memcpy(buf, it + 1, CLS_NAME_MAX);
    buf[CLS_NAME_MAX] = '\0';
  }
  return buf;
}

bool cls_item_marked(cls_key k) {
  const uintptr_t *s = handle_slot(k);
  return s && (*s & SLOT_MARK);
}

void cls_item_mark(cls_key k, bool on) {
  if (uintptr_t *s = handle_slot(k); s && *s) *s = on ? (*s | SLOT_MARK) : (*s & ~SLOT_MARK);
}

cls_key cls_bucket_first(int bucket) {
  return bucket >= 0 && bucket < CLS_NBUCKETS ? store.buckets[bucket] : CLS_NULL;
}

cls_key cls_list_oldest() {
  const cls_item *s = item_at(store.sentinel);
  return s ? s->newer : CLS_NULL;
}

cls_key cls_key_at(const void *data) {
  cls_key k;
  memcpy(&k, data, sizeof k);
  return k;
}

// ---- core ------------------------------------------------------------------------

uint32_t cls_hash(const char *name) { return name_hash(name) % CLS_NBUCKETS; }

int cls_create(int type, const char *name, uint32_t size, const void *data, cls_key *key) {
  if (key) *key = CLS_NULL;
  const uint32_t given = size;
  if (type == CLS_STRING && size < 4) size = 4;
  if (type == CLS_KEY && size < sizeof(cls_key)) size = sizeof(cls_key);
  if (size > CLS_SIZE_MAX) return 4052;
  const size_t nlen = name ? strnlen(name, CLS_NAME_MAX + 1) : 0;
  if (nlen > CLS_NAME_MAX) return 4011;
  if (store.exhausted) return 4008;
  const bool named = nlen > 0;
  const uint32_t total = (uint32_t)sizeof(cls_item) + (named ? CLS_NAME_MAX : 0) + size;
  auto *it = static_cast<cls_item *>(mem_alloc_raw(total));
  if (!it) return 950;
  const bool hashed = named && cls_state.member_depth == 0;
  it->flags = (named ? CLS_F_NAMED : 0) | (hashed ? CLS_F_HASHED : 0) |
              ((uint32_t)type << 25) | size;
  it->refcount = 0;
  char *d = reinterpret_cast<char *>(it + 1);
  if (named) {
    memset(d, 0, CLS_NAME_MAX);
    memcpy(d, name, nlen);
    d += CLS_NAME_MAX;
  }
  // The data given, then zeros up to the size (a short string, a key).
  const uint32_t n = !data ? 0 : type == CLS_KEY ? (uint32_t)sizeof(cls_key) : given;
  if (n) memcpy(d, data, n);
  memset(d + n, 0, size - n);
  cls_key k;
  if (int rc = handle_new(it, &k)) {
    mem_free(it);
    return rc;
  }
  if (hashed) {
    char nm[CLS_NAME_MAX + 1];
    link_hash(k, it, cls_item_name(it, nm));
  } else {
    link_list(k, it);
  }
  if (key) *key = k;
  return 0;
}

void *cls_lookup(cls_key key, int *type, uint32_t *size, char *namebuf) {
  cls_item *it = cls_item_of(key);
  if (type) *type = it ? (int)item_type(it) : 0;
  if (size) *size = it ? item_size(it) : 0;
  if (namebuf) cls_item_name(it, namebuf);
  return it ? cls_item_data(it) : nullptr;
}

// Follows key items from *key; 4050 (printed) for a chain longer than the
// store has items, which can only be a cycle.
int cls_deref_rc(cls_key *key, cls_item **out) {
  cls_item *it = cls_item_of(*key);
  for (uint32_t steps = 0; it && item_type(it) == CLS_KEY; ++steps) {
    if (steps > store.live) {
      *key = CLS_NULL;
      *out = nullptr;
      return err_report(4050);
    }
    cls_state.owner_key = *key;
    cls_state.owner_index = -1;
    *key = cls_key_at(cls_item_data(it));
    it = cls_item_of(*key);
  }
  *out = it;
  return 0;
}

void *cls_deref(cls_key *key, int *type, uint32_t *size, char *namebuf) {
  cls_item *it;
  (void)cls_deref_rc(key, &it);
  return cls_lookup(*key, type, size, namebuf);
}

void *cls_find_name(const char *name, int *type, uint32_t *size, cls_key *key) {
  const int filter = type ? *type : 0;
  if (key) *key = CLS_NULL;
  if (type) *type = 0;
  if (size) *size = 0;
  if (!name || !*name) return nullptr;
  const size_t len = strnlen(name, CLS_NAME_MAX + 1);
  if (len > CLS_NAME_MAX) return nullptr;
  const uint32_t h = name_hash(name);
  for (cls_key k = store.buckets[h % CLS_NBUCKETS]; k;) {
    const HandlePage *page = page_of(k);
    const uint32_t at = k & (PAGE_SLOTS - 1);
    if (page->name_hash[at] != h) {
      k = page->chain_next[at];
      continue;
    }
    cls_item *it = cls_item_of(k);
    if (!it) break;
    const char *nm = reinterpret_cast<const char *>(it + 1);
    if ((!filter || (int)item_type(it) == filter) && memcmp(nm, name, len) == 0 &&
        (len == CLS_NAME_MAX || nm[len] == '\0')) {
      if (item_type(it) == CLS_KEY) {
        cls_state.owner_key = k;
        cls_state.owner_index = -1;
      }
      if (key) *key = k;
      if (type) *type = (int)item_type(it);
      if (size) *size = item_size(it);
      return cls_item_data(it);
    }
    k = it->newer;
  }
  return nullptr;
}

int cls_rekey(cls_key newkey, cls_key oldkey) {
  if (!newkey || !oldkey || newkey == oldkey) return 0;
  cls_item *src = cls_item_of(newkey);
  if (!src) return 4010;
  cls_key tk = oldkey;
  cls_item *target;
  if (int rc = cls_deref_rc(&tk, &target); rc || !target) {
    if (src->refcount <= 0) cls_free_item(newkey);
    return rc ? rc : 4010;
  }
  if (tk == newkey) return 0;
  const uint32_t cap = item_size(target);
  if (item_size(src) > cap) {
    if (cap < sizeof(cls_key)) {
      char msg[80];
      snprintf(msg, sizeof msg, "cls_rekey, target (%x) too small for source (%x)", oldkey, newkey);
      (void)err_line(msg, 4050);
      break_pending = 1;
      if (src->refcount <= 0) cls_free_item(newkey);
      return 4050;
    }
    // An array store remembers the array only while it stays one, and an
    // element only while its content is the one it had.
    if (tk == put_path.array || tk == put_path.elem) forget_put_path();
    target->flags = (target->flags & ~(15u << 25)) | ((uint32_t)CLS_KEY << 25);
    memcpy(cls_item_data(target), &newkey, sizeof newkey);
    cls_incref(newkey);
    return 0;
  }
  int rc = 0;
  if (item_type(target) == CLS_INSTANCE) rc = cls_instance_clear(tk);
  else if (item_type(target) == CLS_ARRAY) rc = cls_array_clear(tk);
  if (rc) return rc;
  // The release may have run programs: both items are looked up again.
  target = cls_item_of(tk);
  src = cls_item_of(newkey);
  if (!target || !src) return 4010;
  if (tk == put_path.array || tk == put_path.elem) forget_put_path();
  target->flags = (target->flags & ~(15u << 25)) | (src->flags & (15u << 25));
  memcpy(cls_item_data(target), cls_item_data(src), item_size(src));
  if (src->refcount <= 0) cls_free_item(newkey);
  return 0;
}

void cls_incref(cls_key key) {
  if (cls_item *it = cls_item_of(key)) ++it->refcount;
}

int32_t cls_refcount(cls_key key) {
  cls_item *it = cls_item_of(key);
  return it ? it->refcount : 0;
}

void cls_set_refcount(cls_key key, int32_t n) {
  if (cls_item *it = cls_item_of(key)) it->refcount = n;
}

int32_t cls_refcount_lower(cls_key key) {
  cls_item *it = cls_item_of(key);
  return it ? --it->refcount : 0;
}

void cls_free_item(cls_key key) {
  cls_item *it = cls_item_of(key);
  if (!it || key == store.sentinel) return;
  if (it->flags & CLS_F_EXPORTED) {
    char nm[16];
    snprintf(nm, sizeof nm, "K%x", key);
    if (void *o = obj_lookup(nm, CLS_EXPORT_KIND)) obj_delete(o);
  }
  if (!(it->flags & CLS_F_HASHED)) {
    cls_item *older = cls_item_of(it->older);
    if (key == store.head) {
      store.head = it->older;
      store.head_item = older;
      if (older) older->newer = CLS_NULL;
    } else {
      if (older) older->newer = it->newer;
      if (cls_item *newer = cls_item_of(it->newer)) newer->older = it->older;
    }
  } else if (it->older) {
    if (cls_item *older = cls_item_of(it->older)) set_newer(it->older, older, it->newer);
    if (cls_item *newer = cls_item_of(it->newer)) newer->older = it->older;
  } else {
    char nm[CLS_NAME_MAX + 1];
    store.buckets[cls_hash(cls_item_name(it, nm))] = it->newer;
    if (cls_item *newer = cls_item_of(it->newer)) newer->older = CLS_NULL;
  }
  if (key == put_path.array || key == put_path.elem || item_type(it) == CLS_NODE)
    forget_put_path();
  handle_drop(key);
}

// ---- arrays --------------------------------------------------------------------------

int cls_array_new(cls_key *key, const char *name, int32_t fanout) {
  const cls_array a = {fanout, 0, -1, CLS_NULL};
  return cls_create(CLS_ARRAY, name, sizeof a, &a, key);
}

// A node of the usual fan-out from the pool, count 1, its keys null;
// *slots its keys.
static inline int pool_node_new(cls_key *key, cls_key **slots) {
  *key = CLS_NULL;
  constexpr uint32_t size = POOL_NODE - sizeof(cls_item);
  auto *it = static_cast<cls_item *>(pool_take());
  if (!it) return 950;
  it->flags = ((uint32_t)CLS_NODE << 25) | size;
  it->refcount = 1;
  memset(it + 1, 0, size);
  if (int rc = handle_new(it, key, SLOT_POOLED)) {
    pool_give(it);
    return rc;
  }
  link_list(*key, it);
  *slots = reinterpret_cast<cls_key *>(it + 1);
  return 0;
}

// A node of fanout null keys, count 1; *slots its keys.  Made directly
// rather than through cls_create: an array of 10^6 elements has 111,111.
static int node_make(cls_key *key, int32_t fanout, cls_key **slots) {
  if (fanout == CLS_FANOUT) return pool_node_new(key, slots);
  *key = CLS_NULL;
  const uint64_t size = (uint64_t)(uint32_t)fanout * sizeof(cls_key);
  if (size > CLS_SIZE_MAX) return 4052;
  auto *it = static_cast<cls_item *>(mem_alloc_raw((uint32_t)(sizeof(cls_item) + size)));
  if (!it) return 950;
  it->flags = ((uint32_t)CLS_NODE << 25) | (uint32_t)size;
  it->refcount = 1;
  memset(it + 1, 0, size);
  if (int rc = handle_new(it, key)) {
    mem_free(it);
    return rc;
  }
  link_list(*key, it);
  *slots = reinterpret_cast<cls_key *>(it + 1);
  return 0;
}

int cls_node_new(cls_key *key, int32_t fanout) {
  cls_key *slots;
  return node_make(key, fanout, &slots);
}


bool cls_array_info(cls_key array, cls_array *out) {
  cls_item *it;
  if (cls_deref_rc(&array, &it) || !it || item_type(it) != CLS_ARRAY) return false;
  memcpy(out, cls_item_data(it), sizeof *out);
  return true;
}

// The data of the array the remembered path belongs to, while it is still
// an array with the same tree; null else.  The words are read one by one: a
// wide read of the highest index just written by the store before would
// wait for that write.
static inline char *path_data(int32_t *highest) {
  const PutPath &pp = put_path;
  char *d = pp.data;
  cls_key root;
  memcpy(highest, d + offsetof(cls_array, highest), 4);
  memcpy(&root, d + offsetof(cls_array, root), 4);
  // Keys are never used again, so the same root key is the same tree (a
  // grown tree has a new root, a cleared one none).  The item stays an
  // array: cls_rekey, the one place that changes an item's type, forgets
  // the path first.
  return root == pp.root ? d : nullptr;
}

// Stores element into slot (its count already raised) and raises highest
// to index.  The old element goes last: its release may run programs that
// read the array, which is complete by now.
static inline int put_into(cls_key *slot, char *d, int32_t index, int32_t highest,
                           cls_key element) {
  const cls_key old = *slot;
  *slot = element;
  // Mostly an append, which raises it.
  if (element && index > highest) [[likely]]
    memcpy(d + offsetof(cls_array, highest), &index, 4);
  return old ? cls_decref(old) : 0;
}

static int array_put_slow(cls_key array, int32_t index, cls_key element);

// From the remembered node of level l, which holds index, down to the leaf
// that holds it, making absent nodes and remembering each node on the way
// and the leaf; *slot is the element's slot.  The code of making a node.
[[gnu::always_inline]] static inline int path_descend(int l, int32_t index, uint32_t fan, cls_key **slot) {
  PutPath &pp = put_path;
  uint32_t rel = (uint32_t)index - (uint32_t)pp.base[l];
  uint32_t c = (uint32_t)pp.span[l];
  cls_key *slots = pp.slots[l];
  while (c > fan) {
    // Divisions by the usual fan-out are multiplications.
    c = fan == CLS_FANOUT ? c / CLS_FANOUT : c / fan;
    const uint32_t j = c == CLS_FANOUT ? rel / CLS_FANOUT : rel / c;
    rel -= j * c;
    cls_key *below;
    if (slots[j]) {
      below = reinterpret_cast<cls_key *>(cls_item_data(item_at(slots[j])));
    } else {
      cls_key n;
      const int rc = node_make(&n, (int32_t)fan, &below);
      if (rc) return rc;
      slots[j] = n;
    }
    slots = below;
    ++l;
    pp.base[l] = index - (int32_t)rel;
    pp.span[l] = (int32_t)c;
    pp.slots[l] = slots;
    pp.levels = l + 1;
  }
  pp.leaf = slots;
  pp.leaf_base = index - (int32_t)rel;
  pp.leaf_span = fan;
  *slot = slots + rel;
  return 0;
}

// A store outside the remembered leaf into the same tree: from the deepest
// remembered node that holds index down to its leaf, making absent nodes;
// that leaf becomes the remembered one.  Mostly the leaf is the next one
// under the same parent.  A store the tree cannot hold yet goes through
// array_put_slow.
[[gnu::noinline]] static int put_by_path(cls_key array, int32_t index, cls_key element) {
  PutPath &pp = put_path;
  int32_t highest;
  char *d = path_data(&highest);
  if (!d || (uint32_t)index >= (uint32_t)pp.capacity) return array_put_slow(array, index, element);
  int l = std::max(pp.levels - 2, 0);
  while (l > 0 && (uint32_t)index - (uint32_t)pp.base[l] >= (uint32_t)pp.span[l]) --l;
  put_count_up(element);
  cls_key *slot;
  if (int rc = path_descend(l, index, pp.leaf_span, &slot)) {
    (void)cls_refcount_lower(element);
    return rc;
  }
  return put_into(slot, d, index, highest, element);
}

// A store of the index just past the remembered leaf, when the leaf's
// parent holds it: the usual step of appending, into the next leaf under
// the same parent (made when absent), without the descent.  Anything else
// goes through put_by_path.
[[gnu::noinline]] static int put_next_leaf(cls_key array, int32_t index, cls_key element) {
  PutPath &pp = put_path;
  const int p = pp.levels - 2;
  if (p < 0 || pp.leaf_span != CLS_FANOUT) return put_by_path(array, index, element);
  const uint32_t rel = (uint32_t)index - (uint32_t)pp.base[p];
  if (rel >= (uint32_t)pp.span[p]) return put_by_path(array, index, element);
  char *d = pp.data;
  int32_t highest;
  memcpy(&highest, d + offsetof(cls_array, highest), 4);
  cls_key *in_parent = pp.slots[p] + rel / CLS_FANOUT;
  put_count_up(element);
  cls_key *leaf;
  if (*in_parent) {
    leaf = reinterpret_cast<cls_key *>(cls_item_data(item_at(*in_parent)));
  } else if (int rc = pool_node_new(in_parent, &leaf)) {
    (void)cls_refcount_lower(element);
    return rc;
  }
  pp.base[p + 1] = index;
  pp.slots[p + 1] = leaf;
  pp.leaf = leaf;
  pp.leaf_base = index;
  return put_into(leaf, d, index, highest, element);
}

// cls_array_put through the handle table and from the root when needed.
[[gnu::noinline]] static int array_put_slow(cls_key array, int32_t index, cls_key element) {
  cls_item *ai = array == put_path.array ? put_path.item : item_at(array);
  if (!ai || item_type(ai) != CLS_ARRAY) return ai ? 4020 : 4010;
  char *d = cls_item_data(ai);
  cls_array a;
  memcpy(&a, d, sizeof a);
  // Indices reach 10^9 at most, so that the capacity stays a 32-bit word.
  if (index < 0 || index >= 1000000000 || a.fanout < 2) return 4001;
  put_count_up(element);
  auto give_back = [&](int rc) {
    (void)cls_refcount_lower(element);
    memcpy(d, &a, sizeof a);
    return rc;
  };
  while (index >= a.capacity) {
    const int64_t grown = (int64_t)std::max(a.capacity, 1) * a.fanout;
    if (grown > INT32_MAX) return give_back(4001);
    cls_key n;
    cls_key *slots;
    if (int rc = node_make(&n, a.fanout, &slots)) return give_back(rc);
    slots[0] = a.root;
    a.root = n;
    a.capacity = (int32_t)grown;
  }
  PutPath &pp = put_path;
  if (pp.array != array || pp.root != a.root || pp.capacity != a.capacity || !pp.levels) {
    pp.array = array;
    pp.item = ai;
    pp.data = d;
    pp.root = a.root;
    pp.capacity = a.capacity;
    pp.levels = 1;
    pp.leaf_span = 0;
    pp.base[0] = 0;
    pp.span[0] = a.capacity;
    pp.slots[0] = reinterpret_cast<cls_key *>(cls_item_data(item_at(a.root)));
  }
  // The deepest known node that holds index (the root holds every index
  // below the capacity), then down from it, making absent nodes.
  int l = pp.levels - 1;
  while (index < pp.base[l] || index - pp.base[l] >= pp.span[l]) --l;
  cls_key *slot;
  if (int rc = path_descend(l, index, (uint32_t)a.fanout, &slot)) return give_back(rc);
  const cls_key old = *slot;
  *slot = element;
  if (element && index > a.highest) a.highest = index;
  memcpy(d, &a, sizeof a);
  // The old element goes last: its release may run programs that read the
  // array, which is complete by now.
  return old ? cls_decref(old) : 0;
}

int cls_array_put(cls_key array, int32_t index, cls_key element) {
  // Most stores go to the leaf node of the store before (appending,
  // filling): then neither the array nor the node is looked up again.
  // The tree is the remembered one: a tree changes only by growing here,
  // by freeing nodes or by cls_rekey, and the last two forget the path.
  const PutPath &pp = put_path;
  if (array == pp.array) {
    const uint32_t i = (uint32_t)index - (uint32_t)pp.leaf_base;
    if (i < pp.leaf_span) [[likely]] {
      char *d = pp.data;
      int32_t highest;
      memcpy(&highest, d + offsetof(cls_array, highest), 4);
      put_count_up(element);
      return put_into(pp.leaf + i, d, index, highest, element);
    } else if (i == pp.leaf_span) {
      return put_next_leaf(array, index, element);
    } else if (pp.leaf_span) {
      return put_by_path(array, index, element);
    }
  }
  return array_put_slow(array, index, element);
}

int cls_array_set(cls_key array, int32_t index, cls_key element) {
  cls_item *it;
  if (int rc = cls_deref_rc(&array, &it)) {
    (void)cls_unlink(element);
    return rc;
  }
  if (!it || item_type(it) != CLS_ARRAY) {
    (void)cls_unlink(element);
    return it ? 4020 : 4010;
  }
  return cls_array_put(array, index, element);
}

const cls_key *cls_array_slot(cls_key array, int32_t index) {
  cls_array a;
  if (!array_data(array, &a)) return &null_slot;
  const cls_key *s = array_leaf(a, index);
  return s ? s : &null_slot;
}

int cls_array_push(cls_key array, cls_key element) {
  cls_item *it;
  if (int rc = cls_deref_rc(&array, &it)) return rc;
  if (!it) return 4010;
  if (item_type(it) != CLS_ARRAY) return 4020;
  cls_array a;
  (void)array_data(array, &a);
  return cls_array_put(array, a.highest + 1, element);
}

int cls_array_pop(cls_key array) {
  cls_item *it;
  if (cls_deref_rc(&array, &it) || !it || item_type(it) != CLS_ARRAY) return 0;
  cls_array a;
  char *d = array_data(array, &a);
  if (a.highest < 0) return 0;
  cls_key old = CLS_NULL;
  if (cls_key *s = array_leaf(a, a.highest)) {
    old = *s;
    *s = CLS_NULL;
  }
  --a.highest;
  memcpy(d, &a, sizeof a);
  return old ? cls_decref(old) : 0;
}

int cls_array_drop(cls_key array, int32_t index) {
  cls_array a;
  char *d = array_data(array, &a);
  if (!d) return 4020;
  if (index < 0 || index > a.highest) return 0;
  cls_key *s = array_leaf(a, index);
  if (!s || !*s) {
    out_line_in(OUT_TEXT, {"HI -- nothing to do"});
    return 0;
  }
  const cls_key old = *s;
  *s = CLS_NULL;
  if (index == a.highest) {
    --a.highest;
    while (a.highest >= 0) {
      const cls_key *t = array_leaf(a, a.highest);
      if (t && *t) break;
      --a.highest;
    }
  }
  memcpy(d, &a, sizeof a);
  return cls_decref(old);
}

const cls_key *cls_array_find_name(const char *name, cls_key array, int32_t count,
                                   int32_t *index) {
  *index = -1;
  cls_array a;
  const size_t len = name ? strnlen(name, CLS_NAME_MAX + 1) : 0;
  if (len == 0 || len > CLS_NAME_MAX || !array_data(array, &a)) return &null_slot;
  if (count < 0) count = a.highest + 1;
  for (int32_t i = 0; i < count && i <= a.highest; ++i) {
    cls_key *s = array_leaf(a, i);
    cls_item *it = s ? cls_item_of(*s) : nullptr;
    if (!it || !(it->flags & CLS_F_NAMED)) continue;
    const char *nm = reinterpret_cast<const char *>(it + 1);
    if (memcmp(nm, name, len) == 0 && (len == CLS_NAME_MAX || nm[len] == '\0')) {
      *index = i;
      cls_state.owner_key = array;
      cls_state.owner_index = i;
      return s;
    }
  }
  return &null_slot;
}

const char *cls_array_text_at(cls_key array, int32_t index) {
  static char number[40];
  cls_key e = cls_array_get(array, index);
  cls_item *it;
  if (!e || cls_deref_rc(&e, &it) || !it) return "";
  if (item_type(it) == CLS_STRING) return cls_item_data(it);
  if (item_type(it) != CLS_DOUBLE) return "";
  double x;
  memcpy(&x, cls_item_data(it), sizeof x);
  snprintf(number, sizeof number, "%18.0g", x);
  char *p = number;
  while (*p == ' ') ++p;
  memmove(number, p, strlen(p) + 1);
  for (size_t n = strlen(number); n && number[n - 1] == ' ';) number[--n] = '\0';
  return number;
}

int32_t cls_array_index_of(cls_key array, const char *text) {
  cls_array a;
  if (!cls_array_info(array, &a)) return -1;
  for (int32_t i = 0; i <= a.highest; ++i)
    if (cls_array_get(array, i) && strcmp(cls_array_text_at(array, i), text) == 0) return i;
  return -1;
}

// Copies the node tree under node (of capacity c) into a new node; shared
// element keys are counted once more.  The depth is at most nine levels.
static int node_copy(cls_key node, int32_t c, int32_t fanout, bool follow, cls_key *out) {
  *out = CLS_NULL;
  cls_item *n = cls_item_of(node);
  if (!n) return 0;
  if (int rc = cls_node_new(out, fanout)) return rc;
  for (int32_t j = 0; j < fanout; ++j) {
    cls_key k = cls_key_at(cls_item_data(cls_item_of(node)) + j * sizeof(cls_key));
    if (!k) continue;
    if (c > fanout) {
      cls_key sub;
      int rc = node_copy(k, c / fanout, fanout, follow, &sub);
      if (sub) memcpy(cls_item_data(cls_item_of(*out)) + j * sizeof(cls_key), &sub, sizeof sub);
      if (rc) return rc;
      continue;
    }
    if (cls_item *e = cls_item_of(k); follow && e && item_type(e) == CLS_KEY)
      k = cls_key_at(cls_item_data(e));
    cls_incref(k);
    memcpy(cls_item_data(cls_item_of(*out)) + j * sizeof(cls_key), &k, sizeof k);
  }
  return 0;
}

int cls_array_copy(cls_key *newkey, cls_key array, bool follow) {
  *newkey = CLS_NULL;
  cls_array a;
  if (!array_data(array, &a)) return cls_item_of(array) ? 4020 : 4010;
  const cls_array empty = {a.fanout, 0, -1, CLS_NULL};
  if (int rc = cls_create(CLS_ARRAY, nullptr, sizeof a, &empty, newkey)) return rc;
  cls_key root = CLS_NULL;
  const int rc = a.root ? node_copy(a.root, a.capacity, a.fanout, follow, &root) : 0;
  cls_array b = a;
  b.root = root;
  memcpy(cls_item_data(cls_item_of(*newkey)), &b, sizeof b);
  if (rc) {
    (void)cls_array_free(*newkey);
    *newkey = CLS_NULL;
  }
  return rc;
}

// ---- typed accessors ------------------------------------------------------------------

// The item key ends at, with its type; null when none.
static cls_item *deref_item(cls_key *key) {
  cls_item *it;
  return cls_deref_rc(key, &it) ? nullptr : it;
}

double cls_get_double(cls_key key) {
  cls_item *it = deref_item(&key);
  if (!it || item_type(it) != CLS_DOUBLE) return sys_missing;
  double x;
  memcpy(&x, cls_item_data(it), sizeof x);
  return x;
}

const char *cls_get_string(cls_key key, int *type) {
  cls_item *it = deref_item(&key);
  if (type) *type = it ? (int)item_type(it) : 0;
  return it && item_type(it) == CLS_STRING ? cls_item_data(it) : nullptr;
}

const void *cls_get_blob(cls_key key, uint32_t *size) {
  cls_item *it = deref_item(&key);
  const bool blob = it && item_type(it) == CLS_BLOB;
  if (size) *size = blob ? item_size(it) : 0;
  return blob ? cls_item_data(it) : nullptr;
}

int cls_typeof(cls_key key) {
  cls_item *it = deref_item(&key);
  return it ? (int)item_type(it) : 0;
}

// The item key ends at when it is of type; else the code (4010, 4005, or
// the forwarding failure).
static int typed_target(cls_key *key, int type, cls_item **it) {
  if (int rc = cls_deref_rc(key, it)) return rc;
  if (!*it) return 4010;
  return (int)item_type(*it) == type ? 0 : 4005;
}

int cls_set_double(cls_key key, double x) {
  cls_item *it;
  if (int rc = typed_target(&key, CLS_DOUBLE, &it)) return rc;
  memcpy(cls_item_data(it), &x, sizeof x);
  return 0;
}

// In place when the bytes fit below the capacity, else through a new item
// of the same type and cls_rekey.
static int set_bytes(cls_key key, int type, const void *data, uint32_t len) {
  cls_item *it;
  if (int rc = typed_target(&key, type, &it)) return rc;
  if (len < item_size(it)) {
    memcpy(cls_item_data(it), data, len);
    return 0;
  }
  cls_key n;
  if (int rc = cls_create(type, nullptr, len, data, &n)) return rc;
  return cls_rekey(n, key);
}

int cls_set_string(cls_key key, const char *text) {
  if (!text) text = "";
  const size_t len = strlen(text) + 1;
  if (len > CLS_SIZE_MAX) return 4052;
  return set_bytes(key, CLS_STRING, text, (uint32_t)len);
}

int cls_set_blob(cls_key key, const void *data, uint32_t len) {
  return set_bytes(key, CLS_BLOB, data, len);
}

cls_key cls_array_get(cls_key array, int32_t index) {
  cls_item *it = deref_item(&array);
  if (!it || item_type(it) != CLS_ARRAY) return CLS_NULL;
  return *cls_array_slot(array, index);
}

int32_t cls_array_lastindex(cls_key array) {
  cls_array a;
  return array_data(array, &a) ? a.highest : -1;
}

// A new unnamed string, stored by store(key); released when storing fails.
template <class Store>
static int store_new_string(const char *text, Store store_fn) {
  if (!text) text = "";
  cls_key s;
  const size_t len = strlen(text) + 1;
  if (len > CLS_SIZE_MAX) return 4052;
  if (int rc = cls_create(CLS_STRING, nullptr, (uint32_t)len, text, &s)) return err_report(rc);
  const int rc = store_fn(s);
  if (rc) (void)cls_unlink(s);
  return rc;
}

int cls_array_set_string(cls_key array, int32_t index, const char *text) {
  int type;
  const cls_key e = cls_array_get(array, index);
  if (e && cls_get_string(e, &type)) return cls_set_string(e, text);
  return store_new_string(text, [&](cls_key s) {
    cls_key a = array;
    cls_item *it = deref_item(&a);
    if (!it) return 4010;
    if (item_type(it) != CLS_ARRAY) return 4020;
    return cls_array_put(a, index, s);
  });
}

int cls_array_push_string(cls_key array, const char *text) {
  return store_new_string(text, [&](cls_key s) { return cls_array_push(array, s); });
}

// ---- exported keys and key texts -----------------------------------------------------

static char *export_name(char *buf, cls_key key) {
  snprintf(buf, 16, "K%x", key);
  return buf;
}

int cls_export_key(cls_key key) {
  if (!key) return 0;
  cls_item *it = cls_item_of(key);
  if (!it) return 4010;
  char nm[16];
  if (!obj_lookup(export_name(nm, key), CLS_EXPORT_KIND) &&
      !obj_create(nm, CLS_EXPORT_KIND, 0, 0))
    return 950;
  it->flags |= CLS_F_EXPORTED;
  return 0;
}

bool cls_is_exported(cls_key key) {
  char nm[16];
  return key && obj_lookup(export_name(nm, key), CLS_EXPORT_KIND) != nullptr;
}

char *cls_keytext(char *buf, cls_key key) {
  snprintf(buf, 32, "__key(%x)", key);
  return buf;
}

char *cls_keytext_index(char *buf, cls_key key, int32_t index) {
  if (index < 0) return cls_keytext(buf, key);
  snprintf(buf, 32, "__key(%x)[%d]", key, index + 1);
  return buf;
}

int cls_parse_keytext(cls_key *key, const char *text) {
  *key = CLS_NULL;
  while (*text == ' ') ++text;
  if (strncmp(text, "__key(", 6) != 0) return 4009;
  text += 6;
  while (*text == ' ') ++text;
  uint64_t v = 0;
  int digits = 0;
  for (; isxdigit((unsigned char)*text) && digits <= 8; ++text, ++digits)
    v = v * 16 + (uint64_t)(isdigit((unsigned char)*text) ? *text - '0' : (*text | 0x20) - 'a' + 10);
  if (digits == 0 || digits > 8 || *text != ')') return 4009;
  if (!cls_is_exported((cls_key)v)) return 4009;
  *key = (cls_key)v;
  return 0;
}

// ---- saved texts -----------------------------------------------------------------------

int cls_save_text(const char *text, cls_key *key) {
  const size_t n = strlen(text) + 1;
  if (n > CLS_SIZE_MAX) return 4052;
  return cls_create(CLS_TMPSTRING, nullptr, (uint32_t)n, text, key);
}

int cls_save_bytes(const void *buf, cls_key *key, uint32_t n) {
  return cls_create(CLS_TMPSTRING, nullptr, n, buf, key);
}

void cls_peek_text(char *dst, size_t size, cls_key key) {
  uint32_t n = 0;
  int type;
  const char *d = static_cast<const char *>(cls_lookup(key, &type, &n, nullptr));
  if (!size) return;
  dst[0] = '\0';
  if (!d || type != CLS_TMPSTRING) return;
  const size_t len = std::min<size_t>(strnlen(d, n), size - 1);
  memcpy(dst, d, len);
  dst[len] = '\0';
}

void cls_restore_text(char *dst, size_t size, cls_key key) {
  cls_peek_text(dst, size, key);
  (void)cls_decref(key);
}

uint32_t cls_restore_bytes(void *dst, size_t size, cls_key key) {
  uint32_t n = 0;
  int type;
  const void *d = cls_lookup(key, &type, &n, nullptr);
  if (!d || type != CLS_TMPSTRING) return 0;
  n = (uint32_t)std::min<size_t>(n, size);
  memcpy(dst, d, n);
  (void)cls_decref(key);
  return n;
}

// ---- lifecycle ---------------------------------------------------------------------------

int cls_store_init() {
  if (store.live) free_every_item();
  std::fill(std::begin(store.buckets), std::end(store.buckets), CLS_NULL);
  store.head = store.sentinel = CLS_NULL;
  store.head_item = nullptr;
  auto *it = static_cast<cls_item *>(mem_alloc_raw(sizeof(cls_item)));
  if (!it) return -950;
  *it = cls_item{CLS_NULL, CLS_NULL, 0, 0};
  if (handle_new(it, &store.sentinel)) {
    mem_free(it);
    return -950;
  }
  store.head = store.sentinel;
  store.head_item = it;
  return 0;
}

int cls_reset() {
  cls_state.member_depth = 0;
  cls_clear_context();
  cls_oncopy_src = CLS_NULL;
  cls_log_level = 0;
  return cls_store_init();
}

void cls_free_all() {
  free_every_item();
  obj_delete_type(CLS_EXPORT_KIND);
  (void)cls_store_init();
}

void cls_clear_all() {
  // A destructor may make a new object at every release; the passes that
  // release something are bounded so that the clearing always ends.
  const uint64_t bound = 2ull * store.live + 1000;
  uint64_t releasing = 0;
  int64_t threshold = 0;
  while (threshold < 1000000000 && releasing <= bound) {
    bool released = false;
    for (int b = 0; b < CLS_NBUCKETS; ++b) {
      const cls_key k = store.buckets[b];
      cls_item *it = cls_item_of(k);
      if (!it || item_type(it) == CLS_CLASSTYPE || it->refcount > threshold) continue;
      it->refcount = 0;
      (void)cls_unlink(k);
      if (!cls_item_of(k)) released = true;
    }
    if (released) {
      threshold = 0;
      ++releasing;
    } else if (++threshold > 10 && threshold < 1000000000) {
      threshold = 999999999;
    }
  }
  cls_free_all();
}

uint32_t cls_live_items() { return store.live; }

void cls_set_next_key(cls_key next) {
  store.next = next ? next : 1;
  store.exhausted = false;
}
