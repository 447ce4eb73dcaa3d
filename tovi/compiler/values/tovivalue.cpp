// Tovi values: making, reshaping, assigning and releasing headers and
// their data blocks.  Released headers stay in the store (allocated 0) in a
// cache of 500, released 8-byte blocks in a cache of 250, so that real
// scalars, the commonest values, cost no allocator call.
#include "tovi/compiler/values/tovivalue.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "tovi/compiler/values/copies.h"
#include "tovi/compiler/values/dictionary.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/vm/vmerror.h"
#include "tovi/compiler/vm/vmregs.h"

static tovi_value *header_cache[TOVI_HEADER_CACHE];
static int header_count = 0;
static void *block_cache[TOVI_BLOCK_CACHE];
static int block_count = 0;

int tovi_header_cache_count() { return header_count; }
int tovi_block_cache_count() { return block_count; }

// ---- blocks and headers --------------------------------------------------------------

// One freed large block is kept for the next request of its size: a loop
// making a temporary of the same shape each turn then reuses its block
// instead of having fresh pages mapped and faulted in every time.
static constexpr int32_t SPARE_MIN = 1 << 20, SPARE_MAX = 1 << 26;
static void *spare_block = nullptr;
static int32_t spare_size = 0;

// A value with no elements needs no block: its data is this shared word,
// which nothing reads or writes (poisoned under the address sanitizer) and
// no release frees, so that an empty result (every void built-in's) costs
// no allocation.
alignas(16) static unsigned char empty_block[16];
#if defined(__SANITIZE_ADDRESS__)
static const bool empty_poisoned = [] {
  __asan_poison_memory_region(empty_block, sizeof empty_block);
  return true;
}();
#endif

static void *block_get(int32_t size) {
  if (size == 0) return empty_block;
  if (size == 8 && block_count > 0) return block_cache[--block_count];
  if (spare_block && size == spare_size) {
    if (mem_fail_hook && mem_fail_hook((uint32_t)size)) return nullptr;
    void *p = spare_block;
    spare_block = nullptr;
    return p;
  }
  // Every maker of a value writes its elements before they are read, so a
  // large block may be memory a freed one left, already faulted in.
  return mem_alloc_reuse((uint32_t)size);
}

void tovi_block_free(void *block, int32_t size) {
  if (!block || block == empty_block) return;
  if (size == 8 && block_count < TOVI_BLOCK_CACHE) {
    block_cache[block_count++] = block;
    return;
  }
  if (size >= SPARE_MIN && size <= SPARE_MAX) {
    if (spare_block) mem_free(spare_block);
    spare_block = block;
    spare_size = size;
    return;
  }
  mem_free(block);
}

void tovi_header_release(tovi_value *v) {
  v->allocated = 0;
  v->data = nullptr;
  if (header_count < TOVI_HEADER_CACHE) header_cache[header_count++] = v;
  else obj_delete(v);
}

void tovi_caches_empty() {
  while (header_count > 0) obj_delete(header_cache[--header_count]);
  while (block_count > 0) mem_free(block_cache[--block_count]);
  if (spare_block) mem_free(spare_block);
  spare_block = nullptr;
}

// A header in use with a block of size bytes, or null when either cannot
// be had (the header then goes back).  A refused store object has printed
// the store's message.
static tovi_value *header_get(const char *name, int32_t level, int32_t size) {
  tovi_value *v;
  if (header_count > 0) {
    v = header_cache[--header_count];
  } else {
    v = static_cast<tovi_value *>(obj_create("", TOVI_VALUE_KIND, 0, sizeof(tovi_value)));
    if (!v) return nullptr;
  }
  v->data = nullptr;
  v->size = size;
  v->refs = level == -1 ? 1 : 0;
  v->rows = v->cols = 0;
  v->level = level;
  v->stamp = 0;
  v->eltype = TV_REAL;
  v->org = TV_ARRAY;
  v->scope = 0;
  v->allocated = 1;
  size_t length = 0;  // cut as snprintf would cut it
  while (length < sizeof v->name - 1 && name[length]) ++length;
  memcpy(v->name, name, length);
  v->name[length] = 0;
  v->data = block_get(size);
  if (!v->data) {
    tovi_header_release(v);
    return nullptr;
  }
  return v;
}

static int64_t array_bytes(int16_t eltype, int32_t rows, int32_t cols) {
  return (int64_t)rows * cols * (eltype == TV_COMPLEX ? 16 : 8);
}

static bool has_slots(int16_t eltype) {
  return eltype == TV_STRING || eltype == TV_POINTER || eltype == TV_STRUCT;
}

// ---- constructors ---------------------------------------------------------------------

tovi_value *tovi_alloc(const char *name, int16_t eltype, int32_t rows, int32_t cols) {
  const bool named = name && name[0];
  const int64_t bytes = array_bytes(eltype, rows, cols);
  tovi_value *v = nullptr;
  // Sizes are 32-bit counts: a shape beyond them is refused, not wrapped.
  if (rows >= 0 && cols >= 0 && bytes <= INT32_MAX)
    v = header_get(named ? name : "", named ? -1 : vm_depth, (int32_t)bytes);
  if (!v) {
    char msg[120];
    snprintf(msg, sizeof msg, "unable to allocate %s %s[%d,%d]", tovi_eltype_name(eltype),
             named ? name : "<tmp>", rows, cols);
    tovi_error_msg(3900, msg);
    return nullptr;
  }
  v->refs = named ? (vm_depth == 0 ? 1 : 0) : 0;
  v->rows = rows;
  v->cols = cols;
  v->eltype = eltype;
  if (has_slots(eltype)) tovi_null_slots(v);
  return v;
}

tovi_value *tovi_alloc_global(const char *name, int16_t eltype, int32_t rows, int32_t cols) {
  tovi_value *v = tovi_alloc(name, eltype, rows, cols);
  if (v) {
    v->refs = 1;
    v->level = -1;
  }
  return v;
}

tovi_value *tovi_alloc_tmp(int32_t bytes) {
  tovi_value *v = bytes >= 0 ? header_get("", vm_depth, bytes == 0 ? 8 : bytes) : nullptr;
  if (!v) {
    char msg[80];
    snprintf(msg, sizeof msg, "unable to allocate <tmp> of %d bytes", bytes);
    tovi_error_msg(3900, msg);
    return nullptr;
  }
  v->rows = v->cols = 1;
  v->eltype = TV_WORK;
  return v;
}

static int64_t view_bytes(uint8_t org, int32_t rows, int32_t cols) {
  const int64_t words = (int64_t)cols + (org == TV_VIEW1 ? 1 : rows);
  return words == 0 ? 8 : 4 * words;
}

tovi_value *tovi_alloc_view(int16_t eltype, uint8_t org, int32_t rows, int32_t cols) {
  const int64_t bytes = view_bytes(org, rows, cols);
  tovi_value *v = nullptr;
  if (rows >= 0 && cols >= 0 && bytes <= INT32_MAX) v = header_get("", vm_depth, (int32_t)bytes);
  if (!v) {
    char msg[80];
    snprintf(msg, sizeof msg, "unable to allocate view <tmp>[%d,%d]", rows, cols);
    tovi_error_msg(3900, msg);
    return nullptr;
  }
  v->refs = vm_depth == -1 ? 1 : 0;
  v->rows = rows;
  v->cols = cols;
  v->org = org;
  v->eltype = eltype;
  return v;
}

tovi_value *tovi_alloc_scalar() {
  tovi_value *v = header_get("", vm_depth, 8);
  if (!v && !(v = tovi_alloc("", TV_REAL, 1, 1))) return nullptr;
  v->rows = v->cols = 1;
  v->eltype = TV_REAL;
  v->org = TV_ARRAY;
  v->level = vm_depth;
  v->refs = vm_depth == -1 ? 1 : 0;
  return v;
}

tovi_value *tovi_new_real(double x) {
  tovi_value *v = tovi_alloc_scalar();
  if (v) memcpy(v->data, &x, sizeof x);
  return v;
}

tovi_value *tovi_dup(const tovi_value *v) {
  tovi_value *n = tovi_alloc("", v->eltype, v->rows, v->cols);
  if (!n) return nullptr;
  if (tovi_copy_rect(n, 0, 0, v, 0, 0, v->rows, v->cols)) {
    tovi_free_value(n);
    return nullptr;
  }
  return n;
}

void *tovi_workspace(int32_t bytes) {
  void *p = bytes >= 0 ? mem_alloc((uint32_t)(bytes == 0 ? 8 : bytes)) : nullptr;
  if (!p) tovi_error_msg(3900, "unable to allocate working space");
  return p;
}

// ---- release --------------------------------------------------------------------------

// Empties every slot of a pointer or struct array, each target losing its
// reference.
static void unref_slots(tovi_value *v) {
  tovi_value **s = tovi_slots(v);
  const int64_t n = tovi_count(v);
  for (int64_t k = 0; k < n; ++k)
    if (tovi_value *t = s[k]) {
      s[k] = nullptr;
      tovi_unref(t);
    }
}

// Releases every non-null target of a pointer or struct array.  The
// value's own count is parked at the largest int32 so that a cycle leading
// back to it cannot release it; the decrements that arrive that way are
// kept.
static void release_slots(tovi_value *v) {
  const int32_t old = v->refs;
  v->refs = INT32_MAX;
  unref_slots(v);
  const int64_t arrived = (int64_t)INT32_MAX - v->refs;
  v->refs = (int32_t)std::max<int64_t>(0, old - arrived);
}

void tovi_unref(tovi_value *v) {
  if (--v->refs <= 0) tovi_release_target(v);
}

void tovi_release_target(tovi_value *obj) {
  if (tovi_is_function(obj)) tovi_free_function(obj);
  else tovi_free_value(obj);
}

// The values that a release is emptying: those still to empty and those
// emptied, whose headers go once the whole release is done.  A release
// met while one runs (a function's literals, say) joins it; the lists keep
// their room between releases.
static std::vector<tovi_value *> release_work, release_emptied;
static bool releasing = false;

static bool holds_targets(const tovi_value *v) {
  return (v->eltype == TV_POINTER || v->eltype == TV_STRUCT) && v->data && v->org == TV_ARRAY;
}

static void release_storage(tovi_value *v) {
  if (v->eltype == TV_STRING && v->org == TV_ARRAY && v->data) tovi_str_free_all(v);
  tovi_block_free(v->data, v->size);
  v->size = 0;
  tovi_header_release(v);
}

// Pointers and structures are released without recursion, so that a chain
// of a million pointers does not exhaust the stack: each value reached is
// emptied in turn, its targets that lose their last reference joining the
// work, and the headers go only after every one is emptied, since a cycle
// may still lower the count of a value already emptied.  A value's count
// stays parked at the largest int32 from the moment it joins, so that
// nothing releases it twice.
void tovi_free_value(tovi_value *v) {
  if (!holds_targets(v)) return release_storage(v);
  v->refs = INT32_MAX;
  release_work.push_back(v);
  if (releasing) return;
  releasing = true;
  while (!release_work.empty()) {
    tovi_value *x = release_work.back();
    release_work.pop_back();
    release_emptied.push_back(x);
    tovi_value **s = tovi_slots(x);
    const int64_t n = tovi_count(x);
    for (int64_t k = 0; k < n; ++k) {
      tovi_value *t = s[k];
      if (!t) continue;
      s[k] = nullptr;
      if (--t->refs > 0) continue;
      if (tovi_is_function(t)) {
        tovi_free_function(t);
      } else if (holds_targets(t)) {
        t->refs = INT32_MAX;
        release_work.push_back(t);
      } else {
        release_storage(t);
      }
    }
  }
  releasing = false;
  for (tovi_value *x : release_emptied) release_storage(x);
  release_emptied.clear();
  if (release_emptied.capacity() > 4096) {
    release_work.shrink_to_fit();
    release_emptied.shrink_to_fit();
  }
}

// ---- reshaping and assignment ---------------------------------------------------------

// tovi_resize; false when the block could not be had.
static bool resize(tovi_value *v, int16_t eltype, uint8_t org, int32_t rows, int32_t cols) {
  int64_t bytes = org == TV_ARRAY ? array_bytes(eltype, rows, cols) : view_bytes(org, rows, cols);
  if (bytes == 0) bytes = 8;
  if (v->org == TV_ARRAY && v->data) {
    if (v->eltype == TV_POINTER || v->eltype == TV_STRUCT) release_slots(v);
    else if (v->eltype == TV_STRING) tovi_str_free_all(v);
  }
  const bool fits = rows >= 0 && cols >= 0 && bytes <= INT32_MAX;
  if (!(fits && v->data && bytes == v->size)) {
    tovi_block_free(v->data, v->size);
    v->data = fits ? block_get((int32_t)bytes) : nullptr;
    v->size = v->data ? (int32_t)bytes : 0;
  }
  v->eltype = eltype;
  if (!v->data) {
    // The old storage is gone: the value must read as having no elements.
    v->rows = v->cols = 0;
    v->org = TV_ARRAY;
    vm_status = 3998;
    return false;
  }
  v->rows = rows;
  v->cols = cols;
  v->org = org;
  if (org == TV_ARRAY && has_slots(eltype)) tovi_null_slots(v);
  return true;
}

void tovi_resize(tovi_value *v, int16_t eltype, uint8_t org, int32_t rows, int32_t cols) {
  (void)resize(v, eltype, org, rows, cols);
}

int tovi_resize_missing(tovi_value *v, int16_t eltype, int32_t rows, int32_t cols) {
  if (!resize(v, eltype, TV_ARRAY, rows, cols)) return 1;
  return tovi_fill_missing(v);
}

void tovi_swap_storage(tovi_value *a, tovi_value *b) {
  std::swap(a->data, b->data);
  std::swap(a->size, b->size);
  std::swap(a->allocated, b->allocated);
  std::swap(a->rows, b->rows);
  std::swap(a->cols, b->cols);
  std::swap(a->org, b->org);
  std::swap(a->eltype, b->eltype);
}

int tovi_materialize(tovi_value *v) {
  tovi_value *c = tovi_alloc_view(v->eltype, v->org, v->rows, v->cols);
  if (!c) return 1;
  if (c->size != v->size) {
    vm_status = 3999;
    tovi_free_value(c);
    return 1;
  }
  memcpy(c->data, v->data, (size_t)c->size);
  if (!resize(v, v->eltype, TV_ARRAY, v->rows, v->cols)) {
    tovi_free_value(c);
    return 1;
  }
  char buf[TOVI_SVIEW_BUF];
  int rc = 0;
  if (v->eltype == TV_REAL && v->cols > 0) {
    tovi_view_rows_copy(c, 0, v->rows, tovi_reals(v));
    tovi_free_value(c);
    return 0;
  }
  for (int32_t i = 0; i < v->rows && rc == 0; ++i)
    for (int32_t j = 0; j < v->cols; ++j) {
      const int64_t k = (int64_t)i * v->cols + j;
      if (v->eltype == TV_STRING) {
        const char *text = tovi_sview_get(c, i, j, buf);
        if ((rc = tovi_str_set(tovi_strs(v), k, text, (int32_t)strlen(text)))) break;
      } else {
        tovi_reals(v)[k] = tovi_view_get(c, i, j);
      }
    }
  tovi_free_value(c);
  return rc;
}

int tovi_assign(tovi_value *lhs, tovi_value *rhs, bool steal) {
  if (lhs == rhs) return tovi_is_view(lhs) ? tovi_materialize(lhs) : 0;
  if (!tovi_is_view(rhs) && steal && rhs->refs == 1) {
    tovi_swap_storage(lhs, rhs);
    return 0;
  }
  if (tovi_is_view(lhs) || lhs->rows != rhs->rows || lhs->cols != rhs->cols ||
      lhs->eltype != rhs->eltype) {
    if (!resize(lhs, rhs->eltype, TV_ARRAY, rhs->rows, rhs->cols)) return 1;
  }
  if (!tovi_is_view(rhs) && (rhs->eltype == TV_COMPLEX || rhs->eltype == TV_REAL)) {
    const size_t bytes = (size_t)tovi_count(rhs) * (rhs->eltype == TV_COMPLEX ? 16 : 8);
    if (bytes) memcpy(lhs->data, rhs->data, bytes);
    return 0;
  }
  return tovi_copy_rect(lhs, 0, 0, rhs, 0, 0, rhs->rows, rhs->cols) ? 1 : 0;
}

// ---- names and globals ----------------------------------------------------------------

const char *tovi_eltype_name(int16_t eltype) {
  switch (eltype) {
    case TV_REAL: return "real";
    case TV_COMPLEX: return "complex";
    case TV_STRING: return "string";
    case TV_POINTER: return "pointer";
    case TV_STRUCT: return "struct";
    default: return "unknown";
  }
}

const char *tovi_decl_eltype_name(int code) {
  static const char *const names[] = {"transmorphic", "real",    "string", "complex",
                                      "numeric",      "pointer", "struct"};
  const int t = code & 0xff;
  return t <= 6 ? names[t] : t == 255 ? "structdef" : "unknown";
}

const char *tovi_decl_org_name(int code) {
  static const char *const names[] = {"matrix", "scalar", "vector", "rowvector", "colvector", "void"};
  return code >= 0 && code <= 5 ? names[code] : "unknown";
}

const char *tovi_shape_name(int32_t rows, int32_t cols) {
  if (rows == 1 && cols == 1) return "scalar";
  if (rows == 1) return "rowvector";
  if (cols == 1) return "colvector";
  return "matrix";
}

double tovi_global_real(const char *name, double dflt) {
  const tovi_value *v = tovi_find_global(name);
  if (v && v->eltype == TV_REAL && v->org == TV_ARRAY && v->rows == 1 && v->cols == 1) {
    double x;
    memcpy(&x, v->data, sizeof x);
    return x;
  }
  return dflt;
}

void tovi_drop_global(const char *name) {
  if (tovi_value *v = tovi_find_global(name)) (void)tovi_drop_name(v);
}
