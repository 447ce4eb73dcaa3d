// _cholesky(): the lower Cholesky factor in place through DPOTRF/ZPOTRF.
// Only the lower triangle is read; a matrix that is not positive definite
// or holds a missing value comes back as missing on and below the
// diagonal and 0 above it, without a status.
#include "tovi/numeric/cholesky.h"

#include "engine/core/cells.h"
#include "tovi/compiler/values/transfer.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/lapack.h"

namespace {

// Every plane of the n x n A (Tovi layout): v on and below the diagonal
// (lower) or 0 strictly above it (upper).
void fill_lower(tovi_value *a, int64_t n, double v) {
  const int planes = a->eltype == TV_COMPLEX ? 2 : 1;
  double *x = tovi_reals(a);
  for (int p = 0; p < planes; ++p, x += n * n)
    for (int64_t i = 0; i < n; ++i)
      for (int64_t j = 0; j <= i; ++j) x[i * n + j] = v;
}
void zero_upper(tovi_value *a, int64_t n) {
  const int planes = a->eltype == TV_COMPLEX ? 2 : 1;
  double *x = tovi_reals(a);
  for (int p = 0; p < planes; ++p, x += n * n)
    for (int64_t i = 0; i < n; ++i)
      for (int64_t j = i + 1; j < n; ++j) x[i * n + j] = 0;
}

// The failed factor: the whole block rewritten in Tovi's layout, whatever
// layout it was left in.
void mark_failed(tovi_value *a, int64_t n) {
  fill_lower(a, n, sys_missing);
  zero_upper(a, n);
}

}  // namespace

void tovi_bi_cholesky(int) {
  vm_builtin_name = "_cholesky()";
  tovi_value *a = *vm_top;
  if (tovi_require_matrix(a) || tovi_require_array(a) || tovi_require_numeric(a)) return;
  if (a->rows != a->cols) {
    vm_status = 3205;
    return;
  }
  const int n = a->rows;
  if (n == 0) {
    (void)tovi_return_void(1);
    return;
  }
  if (tovi_hasmissing(a, false)) {
    mark_failed(a, n);
    (void)tovi_return_void(1);
    return;
  }
  int info = 0;
  if (a->eltype == TV_REAL) {
    // Read column-major, the row-major block is A' = A: DPOTRF's upper
    // factor U there is, read row-major, the lower factor L.
    if (lapack_jmp()) return mark_failed(a, n);
    dpotrf_("U", &n, tovi_reals(a), &n, &info, 1);
  } else {
    if (tovi_flopin(a)) return mark_failed(a, n);
    if (lapack_jmp()) return mark_failed(a, n);
    zpotrf_("L", &n, tovi_reals(a), &n, &info, 1);
    if (info == 0 && tovi_flopout(a)) return mark_failed(a, n);
  }
  if (lapack_jmp() || lapack_info_rejected(info)) return mark_failed(a, n);
  if (info > 0) {
    mark_failed(a, n);
  } else {
    zero_upper(a, n);
  }
  (void)tovi_return_void(1);
}
