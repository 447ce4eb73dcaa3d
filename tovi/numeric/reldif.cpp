// Relative differences: |x - y| / (|y| + 1), 0 for equal operands (missing
// codes included), "." when one is missing; the modulus for complex ones.
#include "tovi/numeric/reldif.h"

#include <algorithm>

#include "engine/core/cells.h"
#include "engine/expr/mathfuncs.h"
#include "engine/expr/numfuncs.h"
#include "tovi/numeric/frame.h"

namespace {

// Computes relative differences for built-ins that take their arguments from the top of the
// machine's stack and leave either a real matrix or one largest value. Two kernels give the
// difference of a single pair, and both test equality before any arithmetic, so equal missing
// codes give 0. The maxima start at 0, which is therefore the answer for an empty matrix, and a
// missing difference wins because missing codes compare above ordinary numbers.
double real_kernel(double x, double y) { return x == y ? 0 : fn_reldif(x, y); }

double complex_kernel(double xr, double xi, double yr, double yi) {
  if (xr == yr && xi == yi) return 0;
  // Real parts alone decide whether an operand is missing. For 3+4i against 0 the result is 5 / (0
  // + 1) = 5.
  if (xr >= sys_missing || yr >= sys_missing) return sys_missing;
  return math_hypot(xr - yr, xi - yi) / (math_hypot(yr, yi) + 1);
}

double kernel_at(const tovi_value *x, const tovi_value *y, int64_t kx, int64_t ky) {
  // Two real operands take the real kernel; a mixed pair is read as complex on both sides.
  if (x->eltype == TV_REAL && y->eltype == TV_REAL) return real_kernel(tovi_real_at(x, kx), tovi_real_at(y, ky));
  double xr, xi, yr, yi;
  tovi_complex_at(x, kx, &xr, &xi);
  tovi_complex_at(y, ky, &yr, &yi);
  return complex_kernel(xr, xi, yr, yi);
}

// X and Y real or complex of one shape (3102, 3251, 3200).
bool pair_args(const tovi_value *x, const tovi_value *y) {
  return !(tovi_require_matrix(x) || tovi_require_numeric(x) || tovi_require_matrix(y) ||
           tovi_require_numeric(y) || tovi_same_shape(x, y));
}

}  // namespace

void tovi_bi_reldif(int) {
  vm_builtin_name = "reldif()";
  const tovi_value *x = tovi_arg(2, 0), *y = tovi_arg(2, 1);
  if (!pair_args(x, y)) return;
  // The result is real even for complex operands, since each element is a modulus.
  tovi_value *r = tovi_alloc("", TV_REAL, x->rows, x->cols);
  if (!r) return;
  const int64_t n = tovi_count(x);
  for (int64_t k = 0; k < n; ++k) tovi_reals(r)[k] = kernel_at(x, y, k, k);
  (void)tovi_return(2, r);
}

void tovi_bi_mreldif(int) {
  vm_builtin_name = "mreldif()";
  if (tovi_break_poll()) return;
  const tovi_value *x = tovi_arg(2, 0), *y = tovi_arg(2, 1);
  if (!pair_args(x, y)) return;
  double m = 0;
  const int64_t n = tovi_count(x);
  for (int64_t k = 0; k < n; ++k) m = std::max(m, kernel_at(x, y, k, k));
  (void)tovi_return_real(2, m);
}

void tovi_bi_mreldifsym(int) {
  vm_builtin_name = "mreldifsym()";
  if (tovi_break_poll()) return;
  const tovi_value *x = *vm_top;
  if (tovi_require_matrix(x) || tovi_require_array(x) || tovi_require_numeric(x)) return;
  if (x->rows != x->cols) {
    vm_status = 3205;
    return;
  }
  const int64_t n = x->rows, count = n * n;
  const double *re = tovi_reals(x);
  double m = 0;
  // Both (i, j) and (j, i) are visited because the divisor uses the second operand only: 1 against
  // 3 gives 2/4, but 3 against 1 gives 2/2.
  for (int64_t i = 0; i < n; ++i)
    for (int64_t j = 0; j < n; ++j) {
      const int64_t ji = j * n + i, ij = i * n + j;
      if (x->eltype == TV_REAL) {
        m = std::max(m, real_kernel(re[ji], re[ij]));
      } else {
        // The first operand conjugated: a Hermitian matrix gives 0.
        const double im = re[count + ji];
        // Imaginary parts are stored after all count real parts. A missing code is kept as it is,
        // since negating it would make it an ordinary large negative number.
        m = std::max(m, complex_kernel(re[ji], im < sys_missing ? -im : im, re[ij], re[count + ij]));
      }
    }
  (void)tovi_return_real(1, m);
}

void tovi_bi_mreldifre(int) {
  vm_builtin_name = "mreldifre()";
  if (tovi_break_poll()) return;
  const tovi_value *x = *vm_top;
  if (tovi_require_matrix(x) || tovi_require_numeric(x)) return;
  double m = 0;
  if (x->eltype == TV_COMPLEX) {
    const int64_t n = tovi_count(x);
    const double *re = tovi_reals(x);
    // Elements with a missing real part are skipped. For 3+4i the real part 3 is compared with the
    // whole number: 4 / (5 + 1).
    for (int64_t k = 0; k < n; ++k)
      if (re[k] < sys_missing) m = std::max(m, complex_kernel(re[k], 0, re[k], re[n + k]));
  }
  (void)tovi_return_real(1, m);
}
