// What the operator instructions share: the two endings that replace two
// operands by a result, the complex scalar product, quotient and power, the
// shape rule of the element-wise operators and element readers that see
// arrays and dataset views alike.
#pragma once
#include <cmath>
#include <cstdint>

#include "engine/core/cells.h"
#include "engine/expr/mathfuncs.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/values/tovivalue.h"
#include "tovi/numeric/complex.h"

// The plain ending: both operands leave the stack (released at 0) and the
// result takes the lower slot; the result's new reference count.
int tovi_pop2_push(tovi_value *result);
// The ending of an operator whose result may be one of its operands: a
// reused operand keeps its count and ends in the lower slot.
void tovi_pop2_keep(tovi_value *result);


// A real result: "." when missing or not a finite value below ".".
inline double tovi_fin(double x) { return std::isfinite(x) && x < sys_missing ? x : sys_missing; }
inline bool tovi_miss(double x) { return !(x < sys_missing); }

// The real rules of the arithmetic operators: "." for a missing operand and
// for a result that is not a finite value below ".".  Written without
// branches so that the loops over them vectorise: a NaN or an infinity
// fails one of the comparisons.
inline double tovi_rkeep(double a, double b, double x) {
  return ((a < sys_missing) & (b < sys_missing) & (x < sys_missing) & (x > -HUGE_VAL)) ? x : sys_missing;
}
inline double tovi_radd(double a, double b) { return tovi_rkeep(a, b, a + b); }
inline double tovi_rsub(double a, double b) { return tovi_rkeep(a, b, a - b); }
inline double tovi_rmul(double a, double b) { return tovi_rkeep(a, b, a * b); }
inline double tovi_rdiv(double a, double b) {
  return b == 0 || tovi_miss(a) || tovi_miss(b) ? sys_missing : tovi_fin(a / b);
}
inline double tovi_rpow(double a, double b) {
  return tovi_miss(a) || tovi_miss(b) ? sys_missing : tovi_fin(math_pow(a, b));
}

// A scalar subscript x against an extent n: the 0-based position, -1 for a
// missing x (the whole dimension), -2 for a value outside 1 to n.
inline int64_t tovi_subscript_at(double x, int64_t n) {
  if (tovi_miss(x)) return -1;
  if (!(x >= 1) || x >= (double)n + 1) return -2;
  return (int64_t)x - 1;
}

// The shape rule of the element-wise operators: which element of each
// operand pairs with result element (i, j), as row and column strides.
struct tovi_shape {
  int32_t rows, cols;
  int64_t lrs, lcs, rrs, rcs;
  int kase;  // 0 same, 1 left scalar, 2 right scalar, 3 right row, 4 right column, 5 left row, 6 left column
  int64_t li(int32_t i, int32_t j) const { return i * lrs + j * lcs; }
  int64_t ri(int32_t i, int32_t j) const { return i * rrs + j * rcs; }
};
// False with status 3200 when the shapes match no case.
bool tovi_colon_shape(const tovi_value *l, const tovi_value *r, tovi_shape *s);

// Element k (row-major) of a real array or view; of a real or complex
// value as a complex pair (a real one has imaginary part 0).
inline double tovi_real_at(const tovi_value *v, int64_t k) {
  return tovi_is_view(v) ? tovi_view_get_at(v, k) : tovi_reals(v)[k];
}
inline void tovi_complex_at(const tovi_value *v, int64_t k, double *re, double *im) {
  if (v->eltype == TV_COMPLEX) {
    *re = tovi_reals(v)[k];
    *im = tovi_reals(v)[tovi_count(v) + k];
  } else {
    *re = tovi_real_at(v, k);
    *im = 0;
  }
}
// Element k of a string array or view as a counted string: the slot itself,
// or the view's text read into buf.  Null means the empty string.
struct tovi_strbuf {
  alignas(int32_t) char room[TOVI_SVIEW_BUF + 8];
};
inline const tovi_cstr *tovi_string_at(const tovi_value *v, int64_t k, tovi_strbuf *buf) {
  if (!tovi_is_view(v)) return tovi_strs(v)[k];
  return tovi_sview_get_counted(v, k, reinterpret_cast<tovi_cstr *>(buf->room));
}

// A temporary the result may overwrite: held only by the stack, an array,
// of the element type and shape given.
inline bool tovi_reusable(const tovi_value *v, int16_t eltype, int32_t rows, int32_t cols) {
  return v->refs == 1 && !tovi_is_view(v) && v->eltype == eltype && v->rows == rows &&
         v->cols == cols;
}
// An anonymous array whose shape is computed in 64 bits: the value layer's
// out-of-memory report when it cannot be had.
tovi_value *tovi_alloc_shape(int16_t eltype, int64_t rows, int64_t cols);
// Frees a result that nothing holds yet (a failed instruction's).
inline void tovi_discard(tovi_value *v) {
  if (v && v->refs <= 0) tovi_free_value(v);
}
// Counts n steps toward the Break poll; true (status 1) on Break.
bool tovi_poll_n(int64_t n);
