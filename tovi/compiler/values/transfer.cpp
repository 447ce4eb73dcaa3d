// One-element transfer and the storage-order conversion.
#include "tovi/compiler/values/transfer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/core/cells.h"
#include "engine/core/memory.h"
#include "engine/session/settings.h"
#include "tovi/compiler/values/copies.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/vm/vmregs.h"
#include "tovi/numeric/transpose.h"

// Moves one element between Tovi values after checking its type, and reorders whole numeric
// matrices between row order and the column order of the LAPACK routines. Both jobs signal failure
// alike: the code goes into vm_status and the caller gets 1. The two flops share one routine,
// which first rejects non-numeric values and views, then works through a scratch copy, a new block
// or an in-place transpose. Indices are not checked here, so callers must keep them inside the
// matrices.
static int fail(int code) {
  vm_status = code;
  return 1;
}

int tovi_elem_copy(tovi_value *dst, int32_t k, int32_t l, const tovi_value *src, int32_t i,
                   int32_t j) {
  // The cast precedes the product, so large matrices do not overflow 32 bits. With 4 columns,
  // element (2, 1) lands at 2 * 4 + 1 = 9.
  const int64_t d = (int64_t)k * dst->cols + l, s = (int64_t)i * src->cols + j;
  switch (dst->eltype) {
    case TV_REAL: {
      if (src->eltype != TV_REAL) return fail(3250);
      const double x = tovi_is_view(src) ? tovi_view_get(src, i, j) : tovi_reals(src)[s];
      if (tovi_is_view(dst)) tovi_view_put(dst, k, l, x);
      else tovi_reals(dst)[d] = x;
      return 0;
    }
    case TV_COMPLEX: {
      double *x = tovi_reals(dst);
      const int64_t dn = tovi_count(dst);
      if (src->eltype == TV_COMPLEX) {
        x[d] = tovi_reals(src)[s];
        x[dn + d] = tovi_reals(src)[tovi_count(src) + s];
        return 0;
      }
      if (src->eltype != TV_REAL) return fail(3250);
      x[d] = tovi_is_view(src) ? tovi_view_get(src, i, j) : tovi_reals(src)[s];
      // A missing real becomes missing in both parts; any other real gets a zero imaginary part.
      x[dn + d] = x[d] >= sys_missing ? x[d] : 0.0;
      return 0;
    }
    case TV_STRING: {
      if (src->eltype != TV_STRING) return fail(3250);
      char buf[TOVI_SVIEW_BUF];
      int32_t len;
      const char *text = tovi_str_element(src, i, j, buf, &len);
      if (tovi_is_view(dst)) {
        tovi_sview_put(dst, k, l, text);
        return 0;
      }
      return tovi_str_set(tovi_strs(dst), d, text, len);
    }
    case TV_POINTER:
      if (src->eltype != TV_POINTER) return fail(3250);
      tovi_ptr_set(tovi_slots(dst), d, tovi_slots(src)[s]);
      return 0;
    case TV_STRUCT:
      if (src->eltype != TV_STRUCT) return fail(3250);
      return tovi_copy_struct_rect(dst, k, l, src, i, j, 1, 1) ? 1 : 0;
    default: return fail(3999);
  }
}

static int check_numeric_array(const tovi_value *v) {
  if (v->eltype != TV_REAL && v->eltype != TV_COMPLEX) return fail(3251);
  if (tovi_is_view(v)) return fail(3103);
  return 0;
}

static double *scratch_copy(const tovi_value *v, int64_t doubles) {
  const int64_t bytes = doubles * (int64_t)sizeof(double);
  // The size is tested in 64 bits before it is narrowed: 536870912 doubles take 2^32 bytes, which
  // would wrap to 0.
  void *p = bytes <= UINT32_MAX ? mem_alloc((uint32_t)bytes) : nullptr;
  if (!p) {
    vm_status = 3900;
    return nullptr;
  }
  memcpy(p, v->data, (size_t)bytes);
  return static_cast<double *>(p);
}

// Element (i, j) of an r x c matrix from row order in x to column order in
// out (to_columns), or back, a tile at a time so that both stay in cache.
template <bool to_columns>
static void tiled_reorder(double *out, const double *x, int64_t r, int64_t c) {
  constexpr int64_t T = 32;
  for (int64_t ii = 0; ii < r; ii += T)
    for (int64_t jj = 0; jj < c; jj += T) {
      const int64_t iend = std::min(ii + T, r), jend = std::min(jj + T, c);
      for (int64_t i = ii; i < iend; ++i)
        for (int64_t j = jj; j < jend; ++j) {
          if constexpr (to_columns) out[i + r * j] = x[i * c + j];
          else out[i * c + j] = x[i + r * j];
        }
    }
}

// Row order to column order (in) or back (out).
static int flop(tovi_value *v, bool in) {
  if (int rc = check_numeric_array(v)) return rc;
  const int64_t r = v->rows, c = v->cols, n = r * c;
  if (n == 0) return 0;
  double *x = tovi_reals(v);
  if (v->eltype == TV_COMPLEX) {
    double *s = scratch_copy(v, 2 * n);
    if (!s) return 1;
    for (int64_t i = 0; i < r; ++i)
      for (int64_t j = 0; j < c; ++j) {
        // Flopping a 2 x 3 matrix in, element (0, 1) has row = 1 and col = 2 * (0 + 2 * 1) = 4, so
        // s[1] and s[7] go to x[4] and x[5].
        const int64_t row = i * c + j, col = 2 * (i + r * j);
        if (in) {
          x[col] = s[row];
          x[col + 1] = s[n + row];
        } else {
          x[row] = s[col];
          x[n + row] = s[col + 1];
        }
      }
    mem_free(s);
    return 0;
  }
  // A real vector is the same in both orders. A complex one still has its parts to interleave, so
  // this test must follow the complex branch.
  if (r == 1 || c == 1) return 0;
  // A square matrix is transposed in place in either mode: no scratch
  // block is faster than one.
  if (tovifavor && r != c) {
    // Into a new block, which then replaces the old.
    const int64_t bytes = n * (int64_t)sizeof(double);
    auto *out = bytes <= UINT32_MAX ? static_cast<double *>(mem_alloc((uint32_t)bytes)) : nullptr;
    if (!out) return fail(3900);
    if (in) tiled_reorder<true>(out, x, r, c);
    else tiled_reorder<false>(out, x, r, c);
    // The old block is freed only once the new one is filled, so a failed allocation leaves the
    // matrix as it was.
    tovi_block_free(v->data, v->size);
    v->data = out;
    return 0;
  }
  const int before = vm_status;
  // Column order of r x c is row order of c x r, so flopping out exchanges the dimensions around
  // the transpose.
  if (!in) std::swap(v->rows, v->cols);
  tovi_transpose_inplace(v);
  if (!in) std::swap(v->rows, v->cols);
  return vm_status != before ? 1 : 0;
}

int tovi_flopin(tovi_value *v) { return flop(v, true); }
int tovi_flopout(tovi_value *v) { return flop(v, false); }
