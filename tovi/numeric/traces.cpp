// trace_ABBAV(), trace_AVBV() and chebyeval().  Elements are read from the
// arrays' blocks, row-major.
#include "tovi/numeric/traces.h"

#include <cmath>
#include <initializer_list>

#include "engine/core/cells.h"
#include "tovi/numeric/frame.h"

namespace {

// A, B real arrays (3102, 3103, 3253), v a real column array (3102, 3103,
// 3203, 3253), then A and B n x n and v n x 1 (3200).
bool trace_args(const tovi_value *a, const tovi_value *b, const tovi_value *v) {
  // A is checked fully before B, and the sizes are compared only after all three arguments have
  // passed their own checks.
  for (const tovi_value *m : {a, b})
    if (tovi_require_matrix(m) || tovi_require_array(m) || tovi_require_real(m)) return false;
  if (tovi_require_matrix(v) || tovi_require_array(v)) return false;
  if (v->cols != 1) {
    vm_status = 3203;
    return false;
  }
  if (tovi_require_real(v)) return false;
  const int32_t n = a->rows;
  // Size 0 passes; the sums are then empty and give 0.
  if (a->cols != n || b->rows != n || b->cols != n || v->rows != n) {
    vm_status = 3200;
    return false;
  }
  return true;
}

}  // namespace

void tovi_bi_trace_ABBAV(int) {
  vm_builtin_name = "trace_ABBAV()";
  const tovi_value *a = tovi_arg(3, 0), *b = tovi_arg(3, 1), *v = tovi_arg(3, 2);
  if (!trace_args(a, b, v)) return;
  const int64_t n = a->rows;
  const double *A = tovi_reals(a), *B = tovi_reals(b), *V = tovi_reals(v);
  // Adds V[i] times the sum of squares of column i of BA, whose elements are formed one at a time
  // in h. With n = 1, A = 2, B = 3 and V = 5, h is 6 and the result 180.
  double result = 0;
  for (int64_t i = 0; i < n && result < sys_missing; ++i) {
    double column = 0;
    for (int64_t j = 0; j < n && result < sys_missing; ++j) {
      double h = 0;
      for (int64_t k = 0; k < n; ++k) {
        const double bjk = B[j * n + k], aki = A[k * n + i];
        // One missing element makes the whole result missing: the break ends this loop, and the
        // conditions of the two outer loops end them.
        if (bjk >= sys_missing || aki >= sys_missing) {
          result = sys_missing;
          break;
        }
        h += bjk * aki;
      }
      column += h * h;
    }
    // The test keeps a missing result from being overwritten by the partial column.
    if (result < sys_missing) result += column * V[i];
  }
  (void)tovi_return_real(3, std::isfinite(result) ? result : sys_missing);
}

void tovi_bi_trace_AVBV(int) {
  vm_builtin_name = "trace_AVBV()";
  const tovi_value *a = tovi_arg(3, 0), *b = tovi_arg(3, 1), *v = tovi_arg(3, 2);
  if (!trace_args(a, b, v)) return;
  const int64_t n = a->rows;
  const double *A = tovi_reals(a), *B = tovi_reals(b), *V = tovi_reals(v);
  double x = 0;
  // Elements below the diagonal are read and their sum is doubled on return: for n = 2 with A[2,1]
  // = 2, B[2,1] = 3 and V = (5, 7), x is 210 and the result 420.
  for (int64_t i = 0; i < n; ++i)
    for (int64_t j = i + 1; j < n; ++j) x = ((A[j * n + i] * B[j * n + i]) * V[i]) * V[j] + x;
  (void)tovi_return_real(3, 2 * x);
}

void tovi_bi_chebyeval(int) {
  vm_builtin_name = "chebyeval()";
  tovi_value *const *args = vm_top - 3;
  const tovi_value *c = args[0], *a = args[1], *b = args[2], *x = args[3];
  // Each kind of check runs over all four arguments before the next kind starts, which fixes the
  // error reported when several are wrong.
  for (int m = 0; m < 4; ++m)
    if (tovi_require_matrix(args[m])) return;
  // A view's block holds dataset indexes, never to be read as numbers.
  for (int m = 0; m < 4; ++m)
    if (tovi_require_array(args[m])) return;
  for (int m = 0; m < 4; ++m)
    if (tovi_require_real(args[m])) return;
  if (tovi_require_scalar(a) || tovi_require_scalar(b)) return;
  if (c->rows != 1) {
    vm_status = 3204;
    return;
  }
  if (c->cols < 1 || tovi_count(x) == 0) {
    vm_status = 3200;
    return;
  }
  tovi_value *res = tovi_alloc("", TV_REAL, x->rows, x->cols);
  if (!res) return;
  const double *k = tovi_reals(c), lo = tovi_reals(a)[0], hi = tovi_reals(b)[0];
  const int64_t m = c->cols, n = tovi_count(x);
  // Requiring hi > lo also keeps the division below from being by zero. A missing bound or
  // coefficient makes every element of the result missing.
  bool valid = lo < sys_missing && hi < sys_missing && hi > lo;
  for (int64_t q = 0; q < m && valid; ++q) valid = k[q] < sys_missing;
  const double *px = tovi_reals(x);
  double *out = tovi_reals(res);
  for (int64_t p = 0; p < n; ++p) {
    const double xv = px[p];
    // Written as a negated range test so that NaN fails it too; a missing x fails because hi is
    // below sys_missing.
    if (!valid || !(xv >= lo && xv <= hi)) {
      out[p] = sys_missing;
      continue;
    }
    // Maps lo..hi onto -1..1: for 0..10, x = 7.5 gives t = 0.5 and u = 1.
    const double t = (2 * xv - lo - hi) / (hi - lo), u = 2 * t;
    double d = 0, e = 0;
    // Runs from the last coefficient down to the second, with d and e the two latest terms. For k
    // = (4, 3, 2) and t = 0.5, w is 2, then 5, leaving d = 5 and e = 2.
    for (int64_t q = m - 1; q >= 1; --q) {
      const double w = k[q] + (d * u - e);
      e = d;
      d = w;
    }
    // The first coefficient counts half: the same example gives 2 + 2.5 - 2 = 2.5. With one
    // coefficient the loop does not run and the result is k[0] / 2.
    out[p] = k[0] / 2 + (t * d - e);
  }
  (void)tovi_return(4, res);
}
