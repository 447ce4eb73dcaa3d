// Element access of Tovi values: the shape and type checks of operands,
// missing values, the dataset cells behind views, the counted strings of
// string arrays and the reference-counted pointer slots.  None of these
// allocates except the string setters.
#pragma once
#include <cstdint>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "tovi/compiler/values/tovivalue.h"

// A counted string: n = characters + 1 (0 for the empty string), then the
// characters and a NUL.  A string slot holds one of these or null.
struct tovi_cstr {
  int32_t n;
  char text[1];
};
inline int32_t tovi_cstr_len(const tovi_cstr *s) { return s && s->n > 0 ? s->n - 1 : 0; }
inline tovi_cstr **tovi_strs(const tovi_value *v) { return static_cast<tovi_cstr **>(v->data); }

// Checks: 0 when the test passes, else vm_status := the code and -1.
int tovi_conformable(int32_t r, int32_t c, const tovi_value *v);  // 1 or 0, no status
int tovi_require_matrix(const tovi_value *v);                      // 3102 for a function
int tovi_require_array(const tovi_value *v);                       // 3103 for a view
int tovi_same_shape(const tovi_value *a, const tovi_value *b);  // 3200
int32_t tovi_vector_length(const tovi_value *v);                   // 3200
int tovi_require_real(const tovi_value *v);                        // 3253
int tovi_require_numeric(const tovi_value *v);                     // 3251: real or complex
int tovi_require_string(const tovi_value *v);                      // 3254
int tovi_require_scalar(const tovi_value *v);                      // 3204
int tovi_require_scalar_or_empty(const tovi_value *v);             // 3204
int64_t tovi_conform_index(int32_t r, int32_t c, int32_t i, int32_t j, const tovi_value *v);

int tovi_hasmissing(const tovi_value *v, bool empty_ok);
[[nodiscard]] int tovi_fill_missing(tovi_value *v);

// Views: the dataset cell behind element (i, j); a cell that no longer
// exists reads as missing or empty and ignores writes.
// The observation behind row i and the variable behind column j of a
// view, each 0 when the dataset in memory has no such one.
inline int32_t tovi_view_obs(const tovi_value *v, int32_t i) {
  const int32_t *ix = static_cast<const int32_t *>(v->data);
  const int64_t o = v->org == TV_VIEW1 ? (int64_t)ix[v->cols] + i : ix[v->cols + i];
  return o >= 1 && o <= dataset.N ? (int32_t)o : 0;
}
inline int32_t tovi_view_var(const tovi_value *v, int32_t j) {
  const int32_t var = static_cast<const int32_t *>(v->data)[j];
  return var >= 1 && var <= var_table.count ? var : 0;
}
// How many rows ahead a read of a view asks for the record behind it.
constexpr int64_t TOVI_VIEW_AHEAD = 16;
inline double tovi_view_get(const tovi_value *v, int32_t i, int32_t j) {
  const int32_t *ix = static_cast<const int32_t *>(v->data);
  const uint64_t nobs = (uint64_t)(int64_t)dataset.N;
  const int32_t var = ix[j];
  const int64_t o = v->org == TV_VIEW1 ? (int64_t)ix[v->cols] + i : ix[v->cols + i];
  // One unsigned test each for 1..N and 1..count, joined in one branch.
  if (((uint64_t)(o - 1) >= nobs) | ((uint32_t)(var - 1) >= (uint32_t)var_table.count))
    return sys_missing;
  const int32_t *map = dataset.map;
  const unsigned char *p = dataset.base + (size_t)map[o - 1] * (size_t)dataset.width +
                           (size_t)var_table.offsets[var - 1];
  // Passes over a view go up its rows, and after a sort the records behind
  // them lie anywhere in memory: the record a few rows on is asked for now
  // (near the end, this row's own), with no branch.
  const int64_t next = o - 1 + TOVI_VIEW_AHEAD;
  __builtin_prefetch(dataset.base +
                     (size_t)map[(uint64_t)next < nobs ? next : o - 1] * (size_t)dataset.width);
  // A double cell is read straight, the other types through the cell rules.
  const int type = var_table.types[var - 1];
  if (type == TYPE_DOUBLE) [[likely]] {
    double x;
    memcpy(&x, p, 8);
    return x;
  }
  return cell_value(p, type);
}
// Element k in row order; a one-column view takes k as its row, with no
// division.
inline double tovi_view_get_at(const tovi_value *v, int64_t k) {
  const int32_t c = v->cols;
  if (c == 1) return tovi_view_get(v, (int32_t)k, 0);
  return tovi_view_get(v, (int32_t)(k / c), (int32_t)(k % c));
}
// Rows i0 .. i0 + n - 1 of column j into out[0], out[stride], ...: the
// variable's storage type and cell offset are taken once for the run, so
// a pass over a view reads each column as one run of observations.
void tovi_view_column(const tovi_value *v, int32_t j, int32_t i0, int32_t n, double *out,
                      int64_t stride);
// Rows i0 .. i0 + n - 1 of a view into out, in row order (n * cols
// elements): the double variables of a View1 a record at a time, the
// others a column run at a time.
void tovi_view_rows(const tovi_value *v, int32_t i0, int32_t n, double *out);
// The same for a copy of many rows: in pieces of rows on the worker pool,
// each piece read from its own observations into its own rows of out.
void tovi_view_rows_copy(const tovi_value *v, int32_t i0, int32_t n, double *out);
void tovi_view_put(const tovi_value *v, int32_t i, int32_t j, double x);
void tovi_view_put_at(const tovi_value *v, int64_t k, double x);
// buf has room for the widest string variable and its NUL; the returned
// text is buf, or a shared empty text when the cell does not exist.
const char *tovi_sview_get(const tovi_value *v, int32_t i, int32_t j, char *buf);
const char *tovi_sview_get_at(const tovi_value *v, int64_t k, char *buf);
void tovi_sview_put(const tovi_value *v, int32_t i, int32_t j, const char *text);
// The element as a counted string in the caller's buffer (room for the
// widest string variable, its count and NUL).
tovi_cstr *tovi_sview_get_counted_ij(const tovi_value *v, int32_t i, int32_t j, tovi_cstr *cstr);
tovi_cstr *tovi_sview_get_counted(const tovi_value *v, int64_t k, tovi_cstr *cstr);
// Room a caller's buffer needs for the view readers above.
constexpr int TOVI_SVIEW_BUF = 256;
// The text of element (i, j) of a string array or view and, in *len, its
// length; buf as for tovi_sview_get.
const char *tovi_str_element(const tovi_value *v, int32_t i, int32_t j, char *buf, int32_t *len);

// Strings of a string array.  Failures raise "unable to allocate string"
// (3900) and return 1, the slot left null.
[[nodiscard]] int tovi_str_alloc(tovi_cstr **slots, int64_t k, int32_t len);
[[nodiscard]] int tovi_str_set(tovi_cstr **slots, int64_t k, const char *text, int32_t len);
tovi_cstr *tovi_str_detach(tovi_cstr **slots, int64_t k);
void tovi_str_free_all(tovi_value *v);
int tovi_str_compare(const tovi_cstr *a, const tovi_cstr *b);

// Pointer and struct slots: the new target gains its reference first, then
// the old one loses its own (released at 0 or below).
void tovi_ptr_set(tovi_value **slots, int64_t k, tovi_value *target);
void tovi_null_slots(tovi_value *v);
