// Cholesky factor, triangular inverse, sandwich and quadratic forms on
// matsize-strided work arrays, for the multivariate tests.  Sums that decide
// a pivot are compensated, so that a factor close to singular is judged on
// its true remainder.
#include "engine/matrix/cholwork.h"

#include <cmath>
#include <vector>

#include "engine/core/errors.h"
#include "engine/expr/mathfuncs.h"
#include "engine/matrix/matstore.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// Rows are matsize doubles apart however small the block in use is, so a 2 x 2 block still has
// element (1, 0) at offset matsize. The int64_t indices keep the product from being formed in 32
// bits.
inline double &at(double *a, int64_t i, int64_t j) { return a[i * matsize + j]; }
inline double at(const double *a, int64_t i, int64_t j) { return a[i * matsize + j]; }

}  // namespace

// Works column by column: element (j, i) of the factor is the input element less the products of
// the finished columns, divided by the pivot of column i. For the rows 4 2 / 2 5 the first pivot
// is 2, the element below it 2 / 2 = 1, and the second pivot sqrt(5 - 1) = 2. On 506 or Break the
// array is left partly overwritten.
int chol_lower(double *a, int32_t first, int32_t last) {
  // The starting diagonals, which the tolerance of each pivot is taken from.
  std::vector<double> d0((size_t)(last >= first ? last - first + 1 : 0));
  for (int32_t i = first; i <= last; ++i) d0[(size_t)(i - first)] = at(a, i, i);
  for (int32_t i = first; i <= last; ++i) {
    if (d0[(size_t)(i - first)] == 0) {
      // Clearing both the row and the column makes this index add 0 to the sums of later columns,
      // so the rest of the block is factored as if it were absent.
      for (int32_t j = first; j <= last; ++j) at(a, i, j) = at(a, j, i) = 0;
      continue;
    }
    double pivot = 0;
    // j starts at i so that the pivot is set before the rows below divide by it. Only elements on
    // and below the diagonal are read.
    for (int32_t j = i; j <= last; ++j) {
      if (d0[(size_t)(j - first)] == 0) continue;
      CompensatedSum s;
      for (int32_t k = first; k < i; ++k) s.add(at(a, i, k) * at(a, j, k));
      const double rem = at(a, j, i) - s.value();
      if (j == i) {
        // Written as a negated comparison so that a NaN remainder fails as well. With a starting
        // diagonal of 4 in the second place, the remainder must exceed 4 * 1.176836507e-16 * 2.
        if (!(rem > d0[(size_t)(i - first)] * 1.176836507e-16 * (i - first + 1)))
          return err_report(506);
        pivot = std::sqrt(rem);
        at(a, i, i) = pivot;
      } else {
        at(a, j, i) = rem / pivot;
      }
    }
    for (int32_t j = i + 1; j <= last; ++j) at(a, i, j) = 0;
    if (poll_inner_steps((int64_t)(last - i + 1) * (i - first + 1))) return 1;
  }
  return 0;
}

int tri_lower_inverse(double *a, int32_t n) {
  // All diagonals are tested before anything is written, so a 506 leaves the array as it was.
  for (int32_t j = 0; j < n; ++j)
    if (at(a, j, j) == 0) return err_report(506);
  // Columns go left to right because column j needs the columns to its right, and their diagonals,
  // still in their old state. The rows 2 0 / 1 4 become 0.5 0 / -0.125 0.25: the lower element is
  // -(1 * 0.5) / 4. Elements above the diagonal are neither read nor changed.
  for (int32_t j = 0; j < n; ++j) {
    const double djj = 1 / at(a, j, j);
    for (int32_t i = j + 1; i < n; ++i) {
      // Row i of the new column: the old element (i, j) is read before it
      // is overwritten; rows above i already hold the inverse's column.
      double s = at(a, i, j) * djj;
      for (int32_t k = j + 1; k < i; ++k) s += at(a, i, k) * at(a, k, j);
      at(a, i, j) = -s / at(a, i, i);
    }
    at(a, j, j) = djj;
    if (poll_inner_steps((int64_t)(n - j) * (n - j))) return 1;
  }
  return 0;
}

int chol_sandwich(const double *li, const double *h, double *m, int32_t n) {
  // t = li h, one row at a time; li is lower triangular.
  std::vector<double> t((size_t)n * n);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      double s = 0;
      // The sum stops at k = i because li is 0 beyond its diagonal; the second product stops at j
      // for the same reason.
      for (int32_t k = 0; k <= i; ++k) s += at(li, i, k) * at(h, k, j);
      t[(size_t)i * n + j] = s;
    }
  if (poll_inner_steps((int64_t)n * n * n)) return 1;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j <= i; ++j) {
      double s = 0;
      for (int32_t k = 0; k <= j; ++k) s += t[(size_t)i * n + k] * at(li, j, k);
      // Only the lower triangle is computed and then mirrored, which makes m exactly symmetric
      // instead of symmetric up to rounding.
      at(m, i, j) = at(m, j, i) = s;
    }
  return poll_inner_steps((int64_t)n * n * n);
}

int mat_quad_lxl(const MatrixView *l, const MatrixView *x, double *out) {
  const int32_t r = l->rows, k = l->cols;
  // The intermediate product is packed with k columns per row, unlike out, which is
  // matsize-strided.
  std::vector<double> lx((size_t)r * k);
  for (int32_t i = 0; i < r; ++i)
    for (int32_t j = 0; j < k; ++j) {
      long double s = 0;
      for (int32_t h = 0; h < k; ++h) {
        const double lih = mat_el(l, i, h);
        // Zero weights are skipped, which saves most of the work when a row of L picks out a few
        // coefficients.
        if (lih != 0) s += (long double)lih * mat_el(x, h, j);
      }
      lx[(size_t)i * k + j] = (double)s;
    }
  if (poll_inner_steps((int64_t)r * k * k)) return 1;
  for (int32_t i = 0; i < r; ++i)
    for (int32_t j = 0; j <= i; ++j) {
      long double s = 0;
      // Row i of L X times row j of L; the sum is kept in long double and rounded once, on
      // storing.
      for (int32_t h = 0; h < k; ++h) s += (long double)lx[(size_t)i * k + h] * mat_el(l, j, h);
      at(out, i, j) = at(out, j, i) = (double)s;
    }
  return poll_inner_steps((int64_t)r * r * k);
}

int mat_quad_rzr(const double *r, int32_t nr, int32_t q, const double *z, double *out) {
  // Z R is formed first as a packed nr x q array, then multiplied from the left by R', whose
  // element (i, h) is read as r(h, i).
  std::vector<double> zr((size_t)nr * q);
  for (int32_t i = 0; i < nr; ++i)
    for (int32_t j = 0; j < q; ++j) {
      long double s = 0;
      for (int32_t h = 0; h < nr; ++h) s += (long double)at(z, i, h) * at(r, h, j);
      zr[(size_t)i * q + j] = (double)s;
    }
  if (poll_inner_steps((int64_t)nr * nr * q)) return 1;
  for (int32_t i = 0; i < q; ++i)
    for (int32_t j = 0; j <= i; ++j) {
      long double s = 0;
      for (int32_t h = 0; h < nr; ++h) s += (long double)at(r, h, i) * zr[(size_t)h * q + j];
      at(out, i, j) = at(out, j, i) = (double)s;
    }
  return poll_inner_steps((int64_t)q * q * nr);
}

int mat_quad_axa(const MatrixView *a, const double *m, double *out) {
  const int32_t d = a->rows, q = a->cols;
  // Holds A M, packed d x q; row i of it times row j of A gives element (i, j) of the result.
  std::vector<double> am((size_t)d * q);
  for (int32_t i = 0; i < d; ++i)
    for (int32_t j = 0; j < q; ++j) {
      long double s = 0;
      for (int32_t h = 0; h < q; ++h) s += (long double)mat_el(a, i, h) * at(m, h, j);
      am[(size_t)i * q + j] = (double)s;
    }
  for (int32_t i = 0; i < d; ++i)
    for (int32_t j = 0; j <= i; ++j) {
      long double s = 0;
      for (int32_t h = 0; h < q; ++h) s += (long double)am[(size_t)i * q + h] * mat_el(a, j, h);
      at(out, i, j) = at(out, j, i) = (double)s;
    }
  return poll_inner_steps((int64_t)d * q * q);
}
