// The symmetric eigen decomposition: Householder tridiagonalisation that
// keeps the accumulated transformation, then the implicit QL method with
// shifts, eigenpairs ordered by decreasing eigenvalue with each vector's
// sign fixed so that its elements sum to a non-negative number.
#include "engine/matrix/symeigen.h"

#include <cmath>
#include <cstring>

#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/expr/mathfuncs.h"
#include "engine/matrix/matstore.h"
#include "engine/session/settings.h"

// Computes eigenvalues and eigenvectors of a symmetric matrix inside one square work array whose
// rows lie matsize apart. Data flows in a fixed order: a named matrix is loaded into the array,
// reduced to diagonal d and subdiagonal e while the transformation overwrites it, then iterated
// until e vanishes. The iteration rotates the columns the reduction left, so it must receive that
// same array, with e[0] unused. Only then are the eigenvectors written back under the matrix's own
// name.
int sym_tridiag(int32_t n, const double *A, double *d, double *e, double *Vp) {
  const int64_t ms = matsize;
  auto V = [&](int32_t r, int32_t c) -> double & { return Vp[r * ms + c]; };
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i <= j; ++i) V(j, i) = A[j * ms + i];
  for (int32_t j = 0; j < n; ++j) d[j] = V(n - 1, j);
  if (n == 1) {
    d[0] = V(0, 0);
    V(0, 0) = 1;
    e[0] = 0;
    return 0;
  }
  for (int32_t i = n - 1; i > 0; --i) {
    double scale = 0, h = 0;
    for (int32_t k = 0; k < i; ++k) scale += std::fabs(d[k]);
    // The row is already zero left of the diagonal, so no reflection is needed; h stays 0, which
    // tells the accumulation below to skip this step.
    if (scale == 0) {
      e[i] = d[i - 1];
      for (int32_t j = 0; j < i; ++j) {
        d[j] = V(i - 1, j);
        V(i, j) = 0;
        V(j, i) = 0;
      }
    } else {
      for (int32_t k = 0; k < i; ++k) {
        d[k] /= scale;
        h += d[k] * d[k];
      }
      double f = d[i - 1];
      double g = std::sqrt(h);
      // Giving g the sign opposite to f makes f - g an addition, so no digits cancel. For the row
      // (3, 4), scale is 7, g is -5/7, e[i] is -5 and the last vector element becomes 9/7.
      if (f > 0) g = -g;
      e[i] = scale * g;
      h -= f * g;
      d[i - 1] = f - g;
      for (int32_t j = 0; j < i; ++j) e[j] = 0;
      for (int32_t j = 0; j < i; ++j) {
        f = d[j];
        // Column i keeps the reflection vector for the accumulation, while e gathers the matrix
        // times that vector from the lower triangle alone.
        V(j, i) = f;
        g = e[j] + V(j, j) * f;
        for (int32_t k = j + 1; k <= i - 1; ++k) {
          g += V(k, j) * d[k];
          e[k] += V(k, j) * f;
        }
        e[j] = g;
      }
      f = 0;
      for (int32_t j = 0; j < i; ++j) {
        e[j] /= h;
        f += e[j] * d[j];
      }
      const double hh = f / (h + h);
      for (int32_t j = 0; j < i; ++j) e[j] -= hh * d[j];
      for (int32_t j = 0; j < i; ++j) {
        f = d[j];
        g = e[j];
        for (int32_t k = j; k <= i - 1; ++k) V(k, j) -= f * e[k] + g * d[k];
        d[j] = V(i - 1, j);
        V(i, j) = 0;
      }
    }
    d[i] = h;
  }
  for (int32_t i = 0; i < n - 1; ++i) {
    // The finished diagonal is parked in the last row because its own place becomes 1; the closing
    // loop reads it back into d.
    V(n - 1, i) = V(i, i);
    V(i, i) = 1;
    const double h = d[i + 1];
    if (h != 0) {
      for (int32_t k = 0; k <= i; ++k) d[k] = V(k, i + 1) / h;
      for (int32_t j = 0; j <= i; ++j) {
        double g = 0;
        for (int32_t k = 0; k <= i; ++k) g += V(k, i + 1) * V(k, j);
        for (int32_t k = 0; k <= i; ++k) V(k, j) -= g * d[k];
      }
    }
    for (int32_t k = 0; k <= i; ++k) V(k, i + 1) = 0;
  }
  for (int32_t j = 0; j < n; ++j) {
    d[j] = V(n - 1, j);
    V(n - 1, j) = 0;
  }
  V(n - 1, n - 1) = 1;
  e[0] = 0;
  return 0;
}

int ql_implicit(int32_t n, double *d, double *e, double *Zp) {
  if (n == 1) return 0;
  const int64_t ms = matsize;
  auto Z = [&](int32_t r, int32_t c) -> double & { return Zp[r * ms + c]; };
  // Moves the subdiagonal down so that e[i] couples i and i + 1; the zero at the end guarantees
  // that the search for m stops.
  for (int32_t i = 1; i < n; ++i) e[i - 1] = e[i];
  e[n - 1] = 0;
  double f = 0, tst = 0;
  for (int32_t l = 0; l < n; ++l) {
    tst = std::fmax(tst, std::fabs(d[l]) + std::fabs(e[l]));
    int32_t m = l;
    while (m < n - 1 && tst + std::fabs(e[m]) != tst) ++m;
    if (m > l) {
      int iter = 0;
      do {
        if (iter++ == 30) return 1;
        double g = d[l];
        // For diagonal (2, 2) and e[l] = 1, p is 0, pr is 1 and the shift h is 1; one sweep then
        // leaves 0 and 2, and adding f gives 1 and 3.
        double p = (d[l + 1] - g) / (2 * e[l]);
        double r = math_pythag(p, 1.0);
        const double pr = p < 0 ? p - r : p + r;
        d[l] = e[l] / pr;
        d[l + 1] = e[l] * pr;
        const double dl1 = d[l + 1];
        double h = g - d[l];
        // The shift leaves every later diagonal element too, so f accumulates across all l and is
        // added back once each value has converged.
        for (int32_t i = l + 2; i < n; ++i) d[i] -= h;
        f += h;
        p = d[m];
        double c = 1, c2 = 1, c3 = 1, s = 0, s2 = 0;
        const double el1 = e[l + 1];
        for (int32_t i = m - 1; i >= l; --i) {
          c3 = c2;
          c2 = c;
          s2 = s;
          g = c * e[i];
          h = c * p;
          r = math_pythag(p, e[i]);
          e[i + 1] = s * r;
          s = e[i] / r;
          c = p / r;
          p = c * d[i] - s * g;
          d[i + 1] = h + s * (c * g + s * d[i]);
          for (int32_t k = 0; k < n; ++k) {
            const double t = Z(k, i + 1);
            Z(k, i + 1) = s * Z(k, i) + c * t;
            Z(k, i) = c * Z(k, i) - s * t;
          }
        }
        p = -s * s2 * c3 * el1 * e[l] / dl1;
        e[l] = s * p;
        d[l] = c * p;
      } while (tst + std::fabs(e[l]) > tst);
    }
    d[l] += f;
  }
  // Selection sort, largest first; each swap takes the vector's column along so that pairs stay
  // matched.
  for (int32_t i = 0; i < n - 1; ++i) {
    int32_t k = i;
    for (int32_t j = i + 1; j < n; ++j)
      if (d[j] > d[k]) k = j;
    if (k != i) {
      std::swap(d[i], d[k]);
      for (int32_t r = 0; r < n; ++r) std::swap(Z(r, i), Z(r, k));
    }
  }
  for (int32_t c = 0; c < n; ++c) {
    double sum = 0;
    for (int32_t r = 0; r < n; ++r) sum += Z(r, c);
    if (sum < 0)
      for (int32_t r = 0; r < n; ++r) Z(r, c) = -Z(r, c);
  }
  return 0;
}

int sym_eigen(int32_t n, double *work, double *values) {
  double *e = static_cast<double *>(mem_alloc_raw(8 * (uint32_t)matsize));
  if (!e) return 909;
  // Passing work as both input and output is what makes the decomposition run in place.
  sym_tridiag(n, work, values, e, work);
  const int rc = ql_implicit(n, values, e, work);
  mem_free(e);
  return rc;
}

int mat_symeigen_named(const char *vectors, const char *values) {
  MatrixView v;
  mat_open(vectors, &v);
  const int32_t n = v.rows;
  double *work = mat_work_alloc();
  if (!work) return err_report(909);
  double *vals = static_cast<double *>(mem_alloc_raw(8 * (uint32_t)matsize));
  int rc = 0;
  // Each step runs only if the ones before succeeded, so a failed load or iteration leaves the
  // named matrix untouched, and both buffers are released on every path from here.
  if (!vals) rc = err_report(909);
  else if (mat_load_work(vectors, work)) rc = err_report(908);
  else if (sym_eigen(n, work, vals)) rc = 9802;
  else if (!mat_store_strided(vectors, work, n, n) || !mat_store_rowvec(values, vals, 0, n - 1))
    rc = 950;
  if (vals) mem_free(vals);
  mat_work_free(work);
  return rc;
}
