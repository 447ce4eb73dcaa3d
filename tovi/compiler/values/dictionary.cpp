// The Tovi dictionary over the named-object store.  Function lookups go
// through the store's name index; value lookups scan the kind-43 list.
#include "tovi/compiler/values/dictionary.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/output/output.h"
#include "tovi/compiler/tovi.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/vm/vmregs.h"

// Finds, names, counts and frees the functions and values kept in the object store. Functions are
// reached through the store's name index, where several can share one key, while values carry
// their name in the header and are found by walking the allocated ones. Dropping a name frees an
// object that has no other holder and otherwise leaves it nameless for the rest. The running total
// m_albytes has to follow the functions with org 1, and lookups cached in compiled code have to be
// cleared when the store moves its objects. A loop that frees as it walks must fetch its next
// position first or start again.
int32_t tovi_stamp = 2;
// Sum of size over the functions with org 1. tovi_function creates with org 0 and adds nothing
// here, so code that sets org to 1 must add the size too, or the subtraction in tovi_free_function
// wraps below zero.
uint32_t m_albytes = 0;

// ---- lookups and walks ----------------------------------------------------------------

static tovi_value *next_of_kind(tovi_value *previous, int kind) {
  return static_cast<tovi_value *>(obj_iterate(previous, nullptr, kind, nullptr));
}

tovi_value *tovi_next_function(tovi_value *previous) {
  return next_of_kind(previous, TOVI_FUNCTION_KIND);
}

tovi_value *tovi_next_value(tovi_value *previous) {
  tovi_value *v = previous;
  while ((v = next_of_kind(v, TOVI_VALUE_KIND)) && !v->allocated) {
  }
  return v;
}

tovi_value *tovi_find_global(const char *name) {
  // Unnamed values hold an empty name, so without this test an empty argument would match an
  // anonymous value.
  if (!name[0]) return nullptr;
  for (tovi_value *v = tovi_next_value(nullptr); v; v = tovi_next_value(v))
    if (v->level == -1 && strcmp(v->name, name) == 0) return v;
  return nullptr;
}

tovi_value *tovi_find_named(const char *name) {
  if (!name[0]) return nullptr;
  // Levels 0 and -1 are both accepted with no preference: the first match in walk order wins.
  for (tovi_value *v = tovi_next_value(nullptr); v; v = tovi_next_value(v))
    if (v->level <= 0 && v->level >= -1 && strcmp(v->name, name) == 0) return v;
  return nullptr;
}

// The first function under key whose scope byte is scope and, when name
// is given, whose header name is name.
static tovi_value *under_key(const char *key, int scope, const char *name) {
  if (!key[0] || strlen(key) > OBJ_NAME_MAX) return nullptr;
  // Functions private to one program all sit under that program's key, so a single lookup is not
  // enough and the chain is walked.
  for (void *p = obj_lookup(key, TOVI_FUNCTION_KIND); p; p = obj_find_next(p, TOVI_FUNCTION_KIND)) {
    auto *f = static_cast<tovi_value *>(p);
    if (f->scope == scope && (!name || strcmp(f->name, name) == 0)) return f;
  }
  return nullptr;
}

tovi_value *tovi_find_function(const char *name, const char *context) {
  // A private function hides a global one of the same name: with context "p" and name "f", key "p"
  // is searched for a scope 1 function called "f", and key "f" is tried if none is there.
  if (context && context[0])
    if (tovi_value *f = under_key(context, 1, name)) return f;
  return under_key(name, 0, nullptr);
}

int tovi_function_qualname(const char *name, const char *context, char *out) {
  const tovi_value *f = tovi_find_function(name, context);
  const bool scoped_context = context && context[0];
  // The lookup falls back to a global function, which does not count when a context was given.
  if (!f || (scoped_context && !f->scope)) return 1;
  if (out) {
    // out needs room for two names, the dot and the terminator in the scoped case, and for one
    // name and its terminator otherwise.
    if (f->scope) snprintf(out, 2 * OBJ_NAME_MAX + 2, "%s.%s", context, name);
    else snprintf(out, OBJ_NAME_MAX + 1, "%s", name);
  }
  return 0;
}

tovi_value *tovi_next_private(const char *program, tovi_value *previous) {
  void *p = previous ? obj_find_next(previous, TOVI_FUNCTION_KIND)
                     : obj_lookup(program, TOVI_FUNCTION_KIND);
  for (; p; p = obj_find_next(p, TOVI_FUNCTION_KIND))
    if (static_cast<tovi_value *>(p)->scope == 1) return static_cast<tovi_value *>(p);
  return nullptr;
}

int32_t tovi_object_count() {
  int32_t n = 0;
  for (tovi_value *f = tovi_next_function(nullptr); f; f = tovi_next_function(f)) ++n;
  for (tovi_value *v = tovi_next_value(nullptr); v; v = tovi_next_value(v)) ++n;
  return n;
}

bool tovi_listable(const tovi_value *obj) { return obj->name[0] && obj->level <= 0; }
bool tovi_is_named_global(const tovi_value *obj) { return obj->name[0] && obj->level == -1; }

// ---- functions ------------------------------------------------------------------------

tovi_value *tovi_function(const char *key, int32_t bytes) {
  if (bytes < 0) return nullptr;
  auto *f = static_cast<tovi_value *>(obj_create(key, TOVI_FUNCTION_KIND, 0, sizeof(tovi_value)));
  if (!f) return nullptr;
  f->data = mem_alloc((uint32_t)bytes);
  // A header without code must not stay findable in the store, so it is deleted again.
  if (!f->data) {
    obj_delete(f);
    return nullptr;
  }
  f->size = bytes;
  f->refs = 1;
  f->rows = f->cols = 0;
  f->level = -1;
  f->stamp = tovi_stamp;
  f->eltype = 0;
  f->org = 0;
  f->scope = 0;
  f->allocated = 1;
  snprintf(f->name, sizeof f->name, "%s", key);
  return f;
}

void tovi_function_rename(tovi_value *f, const char *name) {
  // The header name changes after the store has accepted the new key, which keeps the two in step
  // when the rename is refused.
  if (obj_rename(f, name) < 0) return;
  snprintf(f->name, sizeof f->name, "%s", name);
}

void tovi_free_function(tovi_value *f) {
  if (f->org == 1) m_albytes -= (uint32_t)f->size;
  // The VM must let go of the function while it still exists; the header itself goes last because
  // the code pointer is read from it.
  tovi_vm_forget_function(f);
  if (f->data) mem_free(f->data);
  f->data = nullptr;
  obj_delete(f);
}

// ---- names ----------------------------------------------------------------------------

void tovi_unname(tovi_value *obj) {
  const int kind = tovi_kind(obj);
  if (kind == TOVI_FUNCTION_KIND) {
    tovi_function_rename(obj, "");
  } else if (kind == TOVI_VALUE_KIND) {
    obj->name[0] = 0;
  } else {
    const unsigned char saved = out_class;
    out_class = OUT_ERROR;
    (void)out_text("object not function or matrix");
    (void)out_newline();
    out_class = saved;
  }
}

bool tovi_drop_name(tovi_value *obj) {
  if (!tovi_listable(obj)) return false;
  // The name counts as one reference. With refs 1 the object is released and the caller must not
  // use it after true; with refs 3 it lives on unnamed with refs 2.
  if (obj->refs <= 1) {
    tovi_release_target(obj);
    return true;
  }
  --obj->refs;
  tovi_unname(obj);
  return false;
}

bool tovi_may_change(const tovi_value *obj) {
  const int kind = tovi_kind(obj);
  if (kind == TOVI_FUNCTION_KIND) return obj->refs < 2;
  if (kind != TOVI_VALUE_KIND) return false;
  if (tovi_depth == 0 || !tovi_stack) return true;
  // The live stack runs from tovi_stack + 1 to vm_top inclusive, so a result of vm_top + 1 means
  // the value was not found there and may change.
  return std::find(tovi_stack + 1, vm_top + 1, obj) == vm_top + 1;
}

void tovi_drop_private(const char *program) {
  // Dropping a function frees it or takes it off the program's key, and tovi_next_private could
  // not continue from it; hence the list is complete before the first drop.
  std::vector<tovi_value *> found;
  for (tovi_value *f = tovi_next_private(program, nullptr); f; f = tovi_next_private(program, f))
    found.push_back(f);
  for (tovi_value *f : found) (void)tovi_drop_name(f);
}

// ---- group release --------------------------------------------------------------------

void tovi_discard(tovi_value *obj) {
  if (tovi_is_function(obj)) {
    tovi_free_function(obj);
    return;
  }
  // The string pointers live inside the data block, so the strings go first. Targets of pointer
  // and struct elements are not released here.
  tovi_str_free_all(obj);
  tovi_block_free(obj->data, obj->size);
  obj->size = 0;
  tovi_header_release(obj);
}

void tovi_free_orphans() {
  if (tovi_depth >= 2) return;
  for (tovi_value *v = tovi_next_value(nullptr); v;) {
    if (v->refs <= 0) {
      tovi_free_value(v);
      v = tovi_next_value(nullptr);  // a release may have freed others
    } else {
      v = tovi_next_value(v);
    }
  }
}

void tovi_unload_autoloaded() {
  for (tovi_value *f = tovi_next_function(nullptr); f;) {
    // The successor is fetched first because f may be gone after the next line. A function with
    // further references stays loaded.
    tovi_value *next = tovi_next_function(f);
    if (f->org == 1 && f->refs == 1) tovi_free_function(f);
    f = next;
  }
}

void tovi_cache_release() {
  if (tovi_depth == 0) tovi_caches_empty();
}

bool tovi_holds_objects() {
  for (tovi_value *f = tovi_next_function(nullptr); f; f = tovi_next_function(f))
    if (!f->scope) return true;
  if (tovi_next_value(nullptr)) return true;
  // Reached when no value and no unscoped function is left; private functions alone do not count
  // as holdings. The caches are emptied as a side effect, provided nothing is running.
  tovi_cache_release();
  return false;
}

void tovi_store_moved() {
  for (tovi_value *f = tovi_next_function(nullptr); f; f = tovi_next_function(f))
    if (f->data) tovi_code_reset_lookups(static_cast<int32_t *>(f->data), f->rows);
  tovi_vm_forget_function(nullptr);
}

void tovi_stamp_reset() {
  tovi_stamp = 2;
  // The counter restarts at 2, so an autoloaded function stamped 900 would look newer than coming
  // statements; stamp 1 puts it before them all.
  for (tovi_value *f = tovi_next_function(nullptr); f; f = tovi_next_function(f)) {
    if (f->data) tovi_code_reset_lookups(static_cast<int32_t *>(f->data), f->rows);
    if (f->org == 1) f->stamp = 1;
  }
}

void tovi_code_reset_lookups(int32_t *code, int32_t words) {
  words = std::max(0, words);
  // Every instruction up to the literal pools: a return can stand in the
  // middle of a function, and a lookup after it must not keep its cache.
  for (int32_t pc = 2; pc < words;) {
    const int32_t op = code[pc];
    if (op == OP_REAL_POOL || op == OP_STRING_POOL) break;
    const int32_t len = vm_instr_length(code, pc, words);
    // A zero length would leave pc where it is and loop forever.
    if (len == 0) break;
    // The three words after the opcode hold the cached lookup.
    if (op == OP_PUSH_FUNCTION) code[pc + 1] = code[pc + 2] = code[pc + 3] = 0;
    pc += len;
  }
}

// ---- accounting -----------------------------------------------------------------------

int64_t tovi_value_bytes(const tovi_value *obj) {
  int64_t n = obj->size;
  if (!tovi_is_function(obj) && obj->eltype == TV_STRING && obj->org == TV_ARRAY && obj->data) {
    tovi_cstr **s = tovi_strs(obj);
    const int64_t count = tovi_count(obj);
    // Adds text lengths without count words or terminators: a size of 16 with the strings "abc"
    // and "" gives 19. String views are left out by the org test, since their text belongs to the
    // dataset.
    for (int64_t k = 0; k < count; ++k) n += tovi_cstr_len(s[k]);
  }
  return n;
}

void tovi_memory_totals(tovi_memory_record *rec) {
  int64_t n[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
  for (tovi_value *f = tovi_next_function(nullptr); f; f = tovi_next_function(f)) {
    // Scope is tested first, so a private function with org 1 counts as scoped and not as
    // autoloaded.
    const int g = f->scope ? 1 : f->org == 1 ? 0 : 2;
    ++n[g];
    b[g] += tovi_value_bytes(f);
  }
  for (tovi_value *v = tovi_next_value(nullptr); v; v = tovi_next_value(v)) {
    ++n[3];
    b[3] += tovi_value_bytes(v);
  }
  const int64_t count = n[0] + n[1] + n[2] + n[3];
  const int64_t overhead = TOVI_OBJECT_OVERHEAD * count;
  *rec = {n[0], n[1], n[2], n[3], count, b[0], b[1], b[2], b[3], overhead,
          b[0] + b[1] + b[2] + b[3] + overhead};
}

// Unlike b_total in tovi_memory_totals, this sum leaves out the overhead per object.
uint64_t tovi_memory_used() {
  uint64_t total = 0;
  for (tovi_value *f = tovi_next_function(nullptr); f; f = tovi_next_function(f))
    total += (uint64_t)tovi_value_bytes(f);
  for (tovi_value *v = tovi_next_value(nullptr); v; v = tovi_next_value(v))
    total += (uint64_t)tovi_value_bytes(v);
  return total;
}

void tovi_describe_detail(tovi_describe_record *rec) {
  *rec = {0, 0, TOVI_BLOCK_CACHE, tovi_block_cache_count(), 0, 0};
}

static void dump_row(const tovi_value *o) {
  char quoted[TOVI_NAME_SIZE + 3];
  snprintf(quoted, sizeof quoted, "'%s'", o->name);
  snprintf(out_msg_buffer, OUT_MSGBUF_SIZE,
           "%2d %8" PRIxPTR " %8" PRIxPTR " %-14s %8d %3d %3d %6d %6d %3d %3d %3d\n",
           o->allocated, (uintptr_t)o, (uintptr_t)o->data, quoted, o->size, tovi_kind(o),
           o->level, o->rows, o->cols, o->eltype, o->org, o->refs);
  (void)out_text(out_msg_buffer);
}

void tovi_dict_dump() {
  (void)out_text("al      key     ukey  name               len typ lvl     u1     u2 cu2 cu3  lc\n");
  for (tovi_value *f = tovi_next_function(nullptr); f; f = tovi_next_function(f)) dump_row(f);
  for (tovi_value *v = tovi_next_value(nullptr); v; v = tovi_next_value(v)) dump_row(v);
  snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "%d scalars free\n", tovi_block_cache_count());
  (void)out_text(out_msg_buffer);
  snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "%d headers free\n", tovi_header_cache_count());
  (void)out_text(out_msg_buffer);
  // Recounts the org 1 functions to check the running total; on a mismatch the recount is reported
  // as an error and replaces m_albytes.
  uint32_t actual = 0;
  for (tovi_value *f = tovi_next_function(nullptr); f; f = tovi_next_function(f))
    if (f->org == 1) actual += (uint32_t)f->size;
  if (actual == m_albytes) {
    snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "m_albytes = %u verified\n", m_albytes);
    (void)out_text(out_msg_buffer);
    return;
  }
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "m_albytes = %u  actual = %u; reset\n", m_albytes,
           actual);
  (void)out_text(out_msg_buffer);
  out_class = saved;
  m_albytes = actual;
}
