// Tovi values: the header every matrix, view, pointer or structure value
// and every compiled function has, the element types and their storage,
// the header and block caches, and the constructors, reshaping,
// assignment and release with their reference-count rules.
#pragma once
#include <cstdint>

#include "engine/core/objstore.h"

// Store kinds of the named-object store that hold Tovi objects.
constexpr int TOVI_VALUE_KIND = 43;
constexpr int TOVI_FUNCTION_KIND = 44;
constexpr int TOVI_NAME_SIZE = 34;

// Run-time element types.
constexpr int16_t TV_REAL = 0;
constexpr int16_t TV_COMPLEX = -1;
constexpr int16_t TV_WORK = -2;  // working storage of a built-in
constexpr int16_t TV_STRING = -3;
constexpr int16_t TV_POINTER = -4;
constexpr int16_t TV_STRUCT = -5;

// Organisations of a value.
constexpr uint8_t TV_ARRAY = 0;
constexpr uint8_t TV_VIEW1 = 1;  // index block: cols variables, then the first observation
constexpr uint8_t TV_VIEW2 = 2;  // index block: cols variables, then rows observations

// The header, the payload of a store object of kind 43 (value) or 44
// (function).  For a function: data is the code block, rows the number of
// code words, cols the return element-type code (-1 a structure
// definition), eltype the return organisation, org 1 when autoloaded,
// scope 1 when private to a program.
struct tovi_value {
  void *data;
  int32_t size;   // bytes of the data block
  int32_t refs;
  int32_t rows;
  int32_t cols;
  int32_t level;  // -1 global, else the call depth at which it was made
  int32_t stamp;  // functions: tovi_stamp when made and at every call
  int16_t eltype;
  uint8_t org;
  uint8_t scope;
  uint8_t allocated;  // 0 while the header waits in the cache
  char name[TOVI_NAME_SIZE];
};

// The store kind of the object that holds a header (43 or 44).
inline int tovi_kind(const tovi_value *v) {
  return obj_head(const_cast<tovi_value *>(v))->type;
}
inline bool tovi_is_function(const tovi_value *v) { return tovi_kind(v) == TOVI_FUNCTION_KIND; }
inline bool tovi_is_view(const tovi_value *v) { return v->org != TV_ARRAY; }
inline int64_t tovi_count(const tovi_value *v) { return (int64_t)v->rows * v->cols; }
inline double *tovi_reals(const tovi_value *v) { return static_cast<double *>(v->data); }
inline tovi_value **tovi_slots(const tovi_value *v) { return static_cast<tovi_value **>(v->data); }

// Capacities of the two caches.
constexpr int TOVI_HEADER_CACHE = 500;
constexpr int TOVI_BLOCK_CACHE = 250;
int tovi_header_cache_count();
int tovi_block_cache_count();

// Constructors.  Failures set vm_status: those with a message raise it
// through tovi_error_msg (3900, then status 10001) and return null with
// no header left behind.
tovi_value *tovi_alloc(const char *name, int16_t eltype, int32_t rows, int32_t cols);
tovi_value *tovi_alloc_global(const char *name, int16_t eltype, int32_t rows, int32_t cols);
tovi_value *tovi_alloc_tmp(int32_t bytes);
tovi_value *tovi_alloc_view(int16_t eltype, uint8_t org, int32_t rows, int32_t cols);
tovi_value *tovi_alloc_scalar();
tovi_value *tovi_new_real(double x);
tovi_value *tovi_dup(const tovi_value *v);
void *tovi_workspace(int32_t bytes);

// Assignment and reshaping.  tovi_assign returns 1 when a status was set.
[[nodiscard]] int tovi_assign(tovi_value *lhs, tovi_value *rhs, bool steal);
// A new block for the shape; on failure status 3998, nothing printed, and
// the value is left an empty 0 x 0 without a block.
void tovi_resize(tovi_value *v, int16_t eltype, uint8_t org, int32_t rows, int32_t cols);
[[nodiscard]] int tovi_resize_missing(tovi_value *v, int16_t eltype, int32_t rows, int32_t cols);
[[nodiscard]] int tovi_materialize(tovi_value *v);
void tovi_swap_storage(tovi_value *a, tovi_value *b);

// Release.
void tovi_free_value(tovi_value *v);
void tovi_release_target(tovi_value *obj);
// Lowers the count of a value held by a stack slot, pointer or member and
// releases it at 0 or below.
void tovi_unref(tovi_value *v);
// Frees a data block, an 8-byte one into the block cache while it has room.
void tovi_block_free(void *block, int32_t size);
// Releases the header of a value whose contents are already gone: into the
// header cache while it has room, else its store object is deleted.
void tovi_header_release(tovi_value *v);
// Empties both caches (the store objects and blocks are freed).
void tovi_caches_empty();

const char *tovi_eltype_name(int16_t eltype);
// The declared element type of a function (by its low byte: "transmorphic",
// "real", "string", "complex", "numeric", "pointer", "struct", "structdef"
// for 255, else "unknown") and its declared organisation ("matrix",
// "scalar", "vector", "rowvector", "colvector", "void", else "unknown").
const char *tovi_decl_eltype_name(int code);
const char *tovi_decl_org_name(int code);
// The organisation a value of that shape has: "scalar" when 1 x 1, else
// "rowvector" for one row, "colvector" for one column, else "matrix".
const char *tovi_shape_name(int32_t rows, int32_t cols);
double tovi_global_real(const char *name, double dflt);
void tovi_drop_global(const char *name);
