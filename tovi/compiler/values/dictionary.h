// The Tovi dictionary: the values (store kind 43, empty key, name in the
// header) and functions (kind 44, keyed by name or by the owning program)
// of the named-object store; lookups, naming and dropping, group release,
// memory accounting and the statement counter that dates functions.
#pragma once
#include <cstdint>

#include "tovi/compiler/values/tovivalue.h"

// The statement counter: 2 at start-up.
extern int32_t tovi_stamp;
// Bytes of the autoloaded functions' code (counted as unsigned).
extern uint32_t m_albytes;

// Counts and bytes of autoloaded, scoped and other functions and of the
// allocated values, in this order.
struct tovi_memory_record {
  int64_t n_autoloaded, n_scoped, n_other, n_values, n_total;
  int64_t b_autoloaded, b_scoped, b_other, b_values, overhead, b_total;
};
constexpr int32_t TOVI_OBJECT_OVERHEAD = 68;
// Pairs (total, free): bytes, scalars, keys.
struct tovi_describe_record {
  int32_t bytes_total, bytes_free, scalars_total, scalars_free, keys_total, keys_free;
};

// Lookups; null when absent.
tovi_value *tovi_find_global(const char *name);
tovi_value *tovi_find_named(const char *name);
tovi_value *tovi_find_function(const char *name, const char *context);
// 0 when found (with a non-empty context only a scoped function counts);
// out, when given, receives "context.name" for a scoped function, else name.
int tovi_function_qualname(const char *name, const char *context, char *out);
tovi_value *tovi_next_function(tovi_value *previous);
tovi_value *tovi_next_value(tovi_value *previous);
int32_t tovi_object_count();
bool tovi_listable(const tovi_value *obj);
bool tovi_is_named_global(const tovi_value *obj);
// The functions private to a program, stored under its name.
tovi_value *tovi_next_private(const char *program, tovi_value *previous);

// A function of the key with a code block of bytes; null when either
// cannot be had.
tovi_value *tovi_function(const char *key, int32_t bytes);
void tovi_function_rename(tovi_value *f, const char *name);

void tovi_unname(tovi_value *obj);
bool tovi_drop_name(tovi_value *obj);
bool tovi_may_change(const tovi_value *obj);
// Drops the dictionary's hold on every function private to a program.
void tovi_drop_private(const char *program);

void tovi_free_function(tovi_value *f);
void tovi_discard(tovi_value *obj);
void tovi_free_orphans();
void tovi_unload_autoloaded();
void tovi_cache_release();
bool tovi_holds_objects();
// After the store brought its objects back at new addresses: every
// function's cached lookups are cleared.
void tovi_store_moved();

int64_t tovi_value_bytes(const tovi_value *obj);
void tovi_memory_totals(tovi_memory_record *rec);
uint64_t tovi_memory_used();
void tovi_describe_detail(tovi_describe_record *rec);
void tovi_dict_dump();
void tovi_stamp_reset();
void tovi_code_reset_lookups(int32_t *code, int32_t words);
