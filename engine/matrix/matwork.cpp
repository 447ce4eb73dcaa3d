// The shared matrix kernels: the symmetric sweep with its pivot tolerance
// and order, the ridge inverse, products with transposition and scaling
// modes, element-wise application, constructors, traces, Gram-Schmidt and
// the Golub-Reinsch singular value decomposition.
#include "engine/matrix/matwork.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

bool ridge_applied = false;

namespace {

// One counted step of a numerical inner loop; the pending Break code.
int poll_inner() {
  static int inner = 0;
  if (++inner >= pollrate_inner) {
    inner = 0;
    poll_messages();
  }
  return break_pending ? 1 : 0;
}

void debug_text(const char *text) { out_text(text); }

void debug_lower(const double *w, int32_t first, int32_t n, const char *what) {
  debug_text("matrin ");
  debug_text(what);
  debug_text("\n");
  char buf[32];
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j <= i; ++j) {
      snprintf(buf, sizeof buf, " %12.5e ", w[(int64_t)(first + i) * matsize + first + j]);
      debug_text(buf);
    }
    debug_text("\n");
  }
}

// A dense copy of a named matrix (in mat_cur_type), row-major.
std::vector<double> dense_copy(const char *name, int32_t *rows, int32_t *cols) {
  MatrixView v;
  mat_open(name, &v);
  *rows = v.rows;
  *cols = v.cols;
  std::vector<double> out((size_t)v.rows * v.cols);
  mat_copy_view(&v, out.data());
  return out;
}

// Stores a dense rows x cols array under name in mat_cur_type; 950.
int store_dense(const char *name, const double *x, int32_t rows, int32_t cols) {
  MatrixView v;
  if (!mat_create(&v, name, MAT_DENSE, rows, cols)) return 950;
  if (rows > 0 && cols > 0) memcpy(v.el, x, 8 * (size_t)rows * cols);
  return 0;
}

}  // namespace

// ---- the sweep ------------------------------------------------------------------

int mat_sweep(double *work, int32_t first, int32_t last, const int32_t *preferred,
              int32_t last_pivot) {
  const int32_t n = last - first + 1, ms = matsize;
  if (n <= 0) return 0;
  // The tolerances, the current pivot row, a compact copy of the diagonal
  // (the pivot search reads it n times), the rows' factors of a pivot and
  // the status bytes in one block.
  double *tol = static_cast<double *>(mem_alloc_raw(33 * (uint32_t)matsize));
  if (!tol) return err_report(909);
  double *rowk = tol + matsize, *diag = rowk + matsize, *factor = diag + matsize;
  uint8_t *status = reinterpret_cast<uint8_t *>(factor + matsize);
  double *a = work + (int64_t)first * ms + first;  // the block, stride ms
  auto at = [&](int32_t i, int32_t j) -> double & { return a[(int64_t)i * ms + j]; };
  // Element (p, q) of the block as the sweep sees it from its upper triangle.
  auto E = [&](int32_t p, int32_t q) {
    if (q >= p) return at(p, q);
    const double x = at(q, p);
    return (status[p] == 1) != (status[q] == 1) ? -x : x;
  };
  if (debug) debug_lower(work, first, n, "input");
  int rc = 0;
  for (int32_t s = 0; s < n; ++s) {
    if (poll_inner()) rc = 1;
    double &d = at(s, s);
    if (d < 0) d = 0;
    tol[s] = d == 0.0 ? tol_1 : std::max(d * tol_1, tol_0);
    status[s] = 0;
    diag[s] = d;
  }
  int32_t npref = 0;
  while (preferred && preferred[npref] >= 0) ++npref;
  const int32_t c = last_pivot >= 0 ? last_pivot - first : -1;
  for (int32_t s = 0; s < n && !rc; ++s) {
    int32_t k = -1;
    if (tol_r == 0) k = s;
    else if (s < npref) k = preferred[s] - first;
    else if (c >= 0 && s == n - 1) k = c;
    else {
      for (int32_t i = 0; i < n; ++i) {
        if (status[i] || i == c) continue;
        if (poll_inner()) rc = 1;
        if (k < 0 || diag[i] > diag[k]) k = i;
      }
    }
    if (rc || k < 0 || k >= n || status[k]) break;
    const double ck = at(k, k);
    char buf[64];
    if (debug) {
      snprintf(buf, sizeof buf, "*%2d %12.5e %12.5e", k, ck, tol[k]);
      debug_text(buf);
    }
    if (tol[k] > ck) {
      status[k] = 2;
      for (int32_t i = 0; i < k; ++i) at(i, k) = 0;
      for (int32_t j = k; j < n; ++j) at(k, j) = 0;
      diag[k] = 0;
      if (debug) debug_text("*");
    } else {
      for (int32_t j = 0; j < n; ++j) rowk[j] = E(k, j);
      // The factors first, in a loop of their own: no row's update changes
      // another row's element in column k, and the divisions then overlap
      // instead of each waiting ahead of its row.
      for (int32_t i = 0; i < n; ++i) factor[i] = E(i, k) / ck;
      for (int32_t i = 0; i < n; ++i) {
        if (i == k) continue;
        const double f = factor[i];
        if (f == 0.0) continue;
        double *row = &at(i, 0);
        // One pass over the row's upper part; element k, which the pass
        // also touches when i < k, is put back for the scaling below.
        const double rik = k > i ? row[k] : 0.0;
        for (int32_t j = i; j < n; ++j) row[j] -= rowk[j] * f;
        if (k > i) row[k] = rik;
        diag[i] = row[i];
      }
      for (int32_t i = 0; i < k; ++i) at(i, k) = -at(i, k) / ck;
      for (int32_t i = k + 1; i < n; ++i) at(k, i) = at(k, i) / ck;
      at(k, k) = 1 / ck;
      diag[k] = at(k, k);
      status[k] = 1;
    }
    if (debug) debug_text("\n");
  }
  for (int32_t i = 1; i < n; ++i)
    for (int32_t j = 0; j < i; ++j) at(i, j) = at(j, i);
  if (debug) debug_lower(work, first, n, "output");
  mem_free(tol);
  if (poll_step()) rc = 1;
  return rc;
}

int mat_invsym(double *work, int32_t first, int32_t last, int32_t last_pivot) {
  static const int32_t none[] = {-1};
  return mat_sweep(work, first, last, none, last_pivot);
}

int mat_invsym_ridge(double *work, int32_t first, int32_t last, int32_t last_pivot) {
  (void)first;  // the ridge inverse works on the block from row 0
  ridge_applied = false;
  if (!mat_store_sym("matrin3", work, 0, last)) return 950;
  MatrixView orig;
  double m = 1.0;
  int rc;
  for (;;) {
    rc = mat_invsym(work, 0, last, last_pivot);
    if (rc) break;
    mat_open("matrin3", &orig);
    bool dropped = false;
    for (int32_t i = 0; i <= last && !dropped; ++i)
      dropped = work[(int64_t)i * matsize + i] == 0.0 && mat_el(&orig, i, i) != 0.0;
    if (!dropped || !std::isfinite(m)) break;
    (void)mat_load_work("matrin3", work);
    for (int32_t i = 0; i <= last; ++i) {
      double &d = work[(int64_t)i * matsize + i];
      d += std::fabs(d) * m;
    }
    m *= 2;
    ridge_applied = true;
    if (poll_step()) {
      rc = 1;
      break;
    }
  }
  if (void *p = obj_lookup("matrin3", mat_cur_type)) obj_delete(p);
  return rc == 1 ? 1 : rc;
}

int mat_invsym_named_work(const char *result, const char *source, double *work) {
  MatrixView v;
  mat_open(source, &v);
  const int32_t n = v.rows;
  if (mat_load_work(source, work)) return err_report(908);
  if (int rc = mat_invsym(work, 0, n - 1, -1)) return rc;
  if (!mat_store_strided(result, work, n, n)) return 950;
  return 0;
}

int mat_invsym_named(const char *result, const char *source) {
  double *work = mat_work_alloc();
  if (!work) return err_report(909);
  const int rc = mat_invsym_named_work(result, source, work);
  mat_work_free(work);
  return rc;
}

// ---- products and element-wise operations ---------------------------------------

int mat_mult_work(const char *result, const char *a, const char *b, int flags, double *work) {
  int32_t ar, ac, br, bc;
  const std::vector<double> A = dense_copy(a, &ar, &ac), B = dense_copy(b, &br, &bc);
  const bool ta = flags & 2, tb = flags & 1;
  const int mode = (flags >> 2) & 3;
  const int32_t nr = ta ? ac : ar, k1 = ta ? ar : ac, k2 = tb ? bc : br, nc = tb ? br : bc;
  auto Ap = [&](int32_t i, int32_t k) { return ta ? A[(size_t)k * ac + i] : A[(size_t)i * ac + k]; };
  auto Bp = [&](int32_t k, int32_t j) { return tb ? B[(size_t)j * bc + k] : B[(size_t)k * bc + j]; };
  int32_t rr = nr, rc = nc;
  if (mode == 1 || mode == 3) rc = k1;
  if (mode == 2) rr = k2;
  if (rr > matsize || rc > matsize) return err_report(908);
  const int32_t inner = std::min(k1, k2), ms = matsize;
  for (int32_t i = 0; i < rr; ++i) {
    double *out = work + (int64_t)i * ms;
    switch (mode) {
      case 0:
        for (int32_t j = 0; j < rc; ++j) out[j] = 0.0;
        for (int32_t k = 0; k < inner; ++k) {
          const double x = Ap(i, k);
          for (int32_t j = 0; j < rc; ++j) out[j] += x * Bp(k, j);
        }
        break;
      case 1:
        for (int32_t j = 0; j < rc; ++j) out[j] = Ap(i, j) * B[j];
        break;
      case 2:
        for (int32_t j = 0; j < rc; ++j) out[j] = A[i] * Bp(i, j);
        break;
      default:
        for (int32_t j = 0; j < rc; ++j) out[j] = Ap(i, j) * B[j] * B[i];
        break;
    }
  }
  if (!mat_store_strided(result, work, rr, rc)) return 950;
  return 0;
}

int mat_mult(const char *result, const char *a, const char *b, int flags) {
  double *work = mat_work_alloc();
  if (!work) return err_report(909);
  const int rc = mat_mult_work(result, a, b, flags, work);
  mat_work_free(work);
  return rc;
}

int mat_apply(const char *result, const char *source, double (*f)(double)) {
  MatrixView v;
  mat_open(source, &v);
  if (!strcmp(result, source) && v.kind != MAT_SPARSE) {
    const int64_t count = v.kind == MAT_SYMMETRIC ? (int64_t)v.cols * (v.cols + 1) / 2
                                            : (int64_t)v.rows * v.cols;
    for (int64_t k = 0; k < count; ++k) v.el[k] = f(v.el[k]);
    return 0;
  }
  int32_t r, c;
  std::vector<double> x = dense_copy(source, &r, &c);
  for (double &e : x) e = f(e);
  return store_dense(result, x.data(), r, c);
}

int mat_apply2(const char *result, const char *a, const char *b, double (*f)(double, double)) {
  int32_t ar, ac, br, bc;
  std::vector<double> A = dense_copy(a, &ar, &ac);
  const std::vector<double> B = dense_copy(b, &br, &bc);
  if (ar != br || ac != bc) return err_report(503);
  for (size_t k = 0; k < A.size(); ++k) A[k] = f(A[k], B[k]);
  return store_dense(result, A.data(), ar, ac);
}

int mat_scalar_diag(const char *name, int32_t n, double x) {
  MatrixView v;
  if (!mat_create(&v, name, MAT_DENSE, n, n)) return 950;
  for (int64_t k = 0; k < (int64_t)n * n; ++k) v.el[k] = 0.0;
  for (int32_t i = 0; i < n; ++i) v.el[(int64_t)i * n + i] = x;
  return 0;
}

int mat_diag(const char *result, const char *vector) {
  int32_t r, c;
  const std::vector<double> x = dense_copy(vector, &r, &c);
  if (r != 1 && c != 1) return err_report(503);
  const int32_t n = r * c;
  if (n > matsize) return err_report(908);
  MatrixView v;
  if (!mat_create(&v, result, MAT_SYMMETRIC, n, n)) return 950;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j <= i; ++j) mat_set_el(&v, i, j, i == j ? x[i] : 0.0);
  return 0;
}

int mat_copy_ns(const char *result, int rtype, const char *source, int stype, bool diag_only) {
  int32_t r, c;
  mat_cur_type = stype;
  std::vector<double> x = dense_copy(source, &r, &c);
  if (diag_only)
    for (int32_t i = 0; i < r; ++i)
      for (int32_t j = 0; j < c; ++j)
        if (i != j) x[(size_t)i * c + j] = 0.0;
  mat_cur_type = rtype;
  return store_dense(result, x.data(), r, c);
}

int mat_submatrix_work(const char *result, int32_t rows, int32_t cols, const char *source,
                       int32_t r0, int32_t c0, double *work) {
  if (mat_load_work(source, work)) return err_report(908);
  if (!mat_store_block(result, MAT_DENSE, work, r0, r0 + rows - 1, c0, c0 + cols - 1)) return 950;
  return 0;
}

int mat_submatrix(const char *result, int32_t rows, int32_t cols, const char *source, int32_t r0,
                  int32_t c0) {
  double *work = mat_work_alloc();
  if (!work) return err_report(909);
  const int rc = mat_submatrix_work(result, rows, cols, source, r0, c0, work);
  mat_work_free(work);
  return rc;
}

double mat_trace(const char *name, int type) {
  MatrixView v;
  mat_cur_type = type;
  mat_open(name, &v);
  double sum = 0.0;
  for (int32_t i = 0; i < std::min(v.rows, v.cols); ++i) {
    const double x = mat_el(&v, i, i);
    if (x >= sys_missing) return sys_missing;
    sum += x;
  }
  return sum;
}

int mat_orthonormalize(const char *a, const char *b) {
  int32_t ar, ac, br, bc;
  std::vector<double> A = dense_copy(a, &ar, &ac), B = dense_copy(b, &br, &bc);
  if (ar != br) return 9999;
  int rc = 0;
  for (int32_t q = 0; q < ar && !rc; ++q) {
    double *rq = &A[(size_t)q * ac], *sq = &B[(size_t)q * bc];
    double s = 0.0;
    for (int32_t j = 0; j < ac; ++j) s += rq[j] * rq[j];
    if (s == 0.0) {
      rc = q + 2;
      break;
    }
    const double norm = std::sqrt(s);
    for (int32_t j = 0; j < ac; ++j) rq[j] /= norm;
    for (int32_t j = 0; j < bc; ++j) sq[j] /= norm;
    for (int32_t r = q + 1; r < ar; ++r) {
      double *rr = &A[(size_t)r * ac], *sr = &B[(size_t)r * bc];
      double t = 0.0;
      for (int32_t j = 0; j < ac; ++j) t += rq[j] * rr[j];
      for (int32_t j = 0; j < ac; ++j) rr[j] -= t * rq[j];
      for (int32_t j = 0; j < bc; ++j) sr[j] -= t * sq[j];
    }
  }
  MatrixView va, vb;
  mat_open(a, &va);
  mat_open(b, &vb);
  for (int32_t i = 0; i < ar; ++i) {
    for (int32_t j = 0; j < ac; ++j) mat_set_el(&va, i, j, A[(size_t)i * ac + j]);
    for (int32_t j = 0; j < bc; ++j) mat_set_el(&vb, i, j, B[(size_t)i * bc + j]);
  }
  return rc;
}

// ---- singular value decomposition ------------------------------------------------

int svd_copy_input(const char *source, bool transpose) {
  mat_cur_type = 9;
  int32_t r, c;
  std::vector<double> x = dense_copy(source, &r, &c);
  if (transpose) {
    std::vector<double> t(x.size());
    for (int32_t i = 0; i < r; ++i)
      for (int32_t j = 0; j < c; ++j) t[(size_t)j * r + i] = x[(size_t)i * c + j];
    x.swap(t);
    std::swap(r, c);
  }
  if (int rc = store_dense("<mat1>", x.data(), r, c)) return rc;
  // The stripes follow the elements: exchanged when transposed.
  for (bool columns : {false, true}) {
    const int to = columns ? 11 : 10, from = (columns != transpose) ? 11 : 10;
    if (void *old = obj_lookup("<mat1>", to)) obj_delete(old);
    void *p = obj_lookup(source, from);
    if (!p) continue;
    NamedObject *o = obj_head(p);
    if (!obj_create_copy("<mat1>", to, o->attr1, o->attr2, p, o->size)) {
      mat_drop_ns("<mat1>", 9);
      return 950;
    }
  }
  return 0;
}

int mat_svd(double *w) {
  mat_cur_type = 9;
  MatrixView u;
  mat_open("<mat1>", &u);
  const int32_t m = u.rows, n = u.cols;
  if (!u.hdr || u.kind != MAT_DENSE || m < n || n < 1) return err_report(503);
  double *a = u.el;
  auto A = [&](int32_t i, int32_t j) -> double & { return a[(int64_t)i * n + j]; };
  std::vector<double> vbuf((size_t)n * n), rv1(n);
  auto V = [&](int32_t i, int32_t j) -> double & { return vbuf[(size_t)i * n + j]; };
  auto sign = [](double x, double s) { return s >= 0 ? std::fabs(x) : -std::fabs(x); };

  // Elements far from 1 would overflow or underflow the squares below; a
  // power of 4 brings them near 1 without changing a digit.
  double amax = 0.0;
  for (int64_t k = 0; k < (int64_t)m * n; ++k) amax = std::max(amax, std::fabs(a[k]));
  double rescale = 1.0;
  if (amax > 0 && std::isfinite(amax) && (amax > 0x1p500 || amax < 0x1p-500)) {
    const int e = std::ilogb(amax) / 2;
    rescale = std::ldexp(1.0, 2 * e);
    for (int64_t k = 0; k < (int64_t)m * n; ++k) a[k] = std::ldexp(a[k], -2 * e);
  }

  double g = 0, scale = 0, anorm = 0;
  int32_t l = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (poll_step()) return 1;
    l = i + 1;
    rv1[i] = scale * g;
    g = scale = 0;
    double s = 0;
    for (int32_t k = i; k < m; ++k) scale += std::fabs(A(k, i));
    if (scale != 0) {
      for (int32_t k = i; k < m; ++k) {
        A(k, i) /= scale;
        s += A(k, i) * A(k, i);
      }
      double f = A(i, i);
      g = -sign(std::sqrt(s), f);
      const double h = f * g - s;
      A(i, i) = f - g;
      for (int32_t j = l; j < n; ++j) {
        s = 0;
        for (int32_t k = i; k < m; ++k) s += A(k, i) * A(k, j);
        f = s / h;
        for (int32_t k = i; k < m; ++k) A(k, j) += f * A(k, i);
      }
      for (int32_t k = i; k < m; ++k) A(k, i) *= scale;
    }
    w[i] = scale * g;
    g = s = scale = 0;
    if (i != n - 1) {
      for (int32_t k = l; k < n; ++k) scale += std::fabs(A(i, k));
      if (scale != 0) {
        for (int32_t k = l; k < n; ++k) {
          A(i, k) /= scale;
          s += A(i, k) * A(i, k);
        }
        const double f = A(i, l);
        g = -sign(std::sqrt(s), f);
        const double h = f * g - s;
        A(i, l) = f - g;
        for (int32_t k = l; k < n; ++k) rv1[k] = A(i, k) / h;
        for (int32_t j = l; j < m; ++j) {
          s = 0;
          for (int32_t k = l; k < n; ++k) s += A(j, k) * A(i, k);
          for (int32_t k = l; k < n; ++k) A(j, k) += s * rv1[k];
        }
        for (int32_t k = l; k < n; ++k) A(i, k) *= scale;
      }
    }
    anorm = std::max(anorm, std::fabs(w[i]) + std::fabs(rv1[i]));
  }
  // The right-hand transformations into V.
  for (int32_t i = n - 1; i >= 0; --i) {
    if (poll_step()) return 1;
    if (i < n - 1) {
      if (g != 0) {
        for (int32_t j = l; j < n; ++j) V(j, i) = (A(i, j) / A(i, l)) / g;
        for (int32_t j = l; j < n; ++j) {
          double s = 0;
          for (int32_t k = l; k < n; ++k) s += A(i, k) * V(k, j);
          for (int32_t k = l; k < n; ++k) V(k, j) += s * V(k, i);
        }
      }
      for (int32_t j = l; j < n; ++j) V(i, j) = V(j, i) = 0;
    }
    V(i, i) = 1;
    g = rv1[i];
    l = i;
  }
  // The left-hand transformations into U, in place.
  for (int32_t i = n - 1; i >= 0; --i) {
    if (poll_step()) return 1;
    l = i + 1;
    g = w[i];
    for (int32_t j = l; j < n; ++j) A(i, j) = 0;
    if (g != 0) {
      g = 1 / g;
      for (int32_t j = l; j < n; ++j) {
        double s = 0;
        for (int32_t k = l; k < m; ++k) s += A(k, i) * A(k, j);
        const double f = (s / A(i, i)) * g;
        for (int32_t k = i; k < m; ++k) A(k, j) += f * A(k, i);
      }
      for (int32_t j = i; j < m; ++j) A(j, i) *= g;
    } else {
      for (int32_t j = i; j < m; ++j) A(j, i) = 0;
    }
    A(i, i) += 1;
  }
  // Diagonalisation of the bidiagonal form, last singular value first.
  for (int32_t k = n - 1; k >= 0; --k) {
    for (int its = 1;; ++its) {
      if (poll_step()) return 1;
      bool flag = true;
      int32_t nm = 0;
      for (l = k; l >= 0; --l) {
        nm = l - 1;
        if (std::fabs(rv1[l]) + anorm == anorm) {
          flag = false;
          break;
        }
        if (std::fabs(w[nm]) + anorm == anorm) break;
      }
      if (flag) {
        double c = 0, s = 1;
        for (int32_t i = l; i <= k; ++i) {
          const double f = s * rv1[i];
          rv1[i] = c * rv1[i];
          if (std::fabs(f) + anorm == anorm) break;
          g = w[i];
          double h = std::sqrt(f * f + g * g);
          w[i] = h;
          h = 1 / h;
          c = g * h;
          s = -f * h;
          for (int32_t j = 0; j < m; ++j) {
            const double y = A(j, nm), z = A(j, i);
            A(j, nm) = y * c + z * s;
            A(j, i) = z * c - y * s;
          }
        }
      }
      double z = w[k];
      if (l == k) {
        if (z < 0) {
          w[k] = -z;
          for (int32_t j = 0; j < n; ++j) V(j, k) = -V(j, k);
        }
        break;
      }
      if (its == 30) return err_report(430);
      double x = w[l];
      nm = k - 1;
      double y = w[nm];
      g = rv1[nm];
      double h = rv1[k];
      double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2 * h * y);
      g = std::sqrt(f * f + 1);
      f = ((x - z) * (x + z) + h * ((y / (f + sign(g, f))) - h)) / x;
      double c = 1, s = 1;
      for (int32_t j = l; j <= nm; ++j) {
        const int32_t i = j + 1;
        g = rv1[i];
        y = w[i];
        h = s * g;
        g = c * g;
        z = std::sqrt(f * f + h * h);
        rv1[j] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        for (int32_t jj = 0; jj < n; ++jj) {
          x = V(jj, j);
          z = V(jj, i);
          V(jj, j) = x * c + z * s;
          V(jj, i) = z * c - x * s;
        }
        z = std::sqrt(f * f + h * h);
        w[j] = z;
        if (z != 0) {
          z = 1 / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        for (int32_t jj = 0; jj < m; ++jj) {
          y = A(jj, j);
          z = A(jj, i);
          A(jj, j) = y * c + z * s;
          A(jj, i) = z * c - y * s;
        }
      }
      rv1[l] = 0;
      rv1[k] = f;
      w[k] = x;
    }
  }
  // Each column of U sums to a non-negative number.
  for (int32_t j = 0; j < n; ++j) {
    double sum = 0;
    for (int32_t i = 0; i < m; ++i) sum += A(i, j);
    if (sum < 0) {
      for (int32_t i = 0; i < m; ++i) A(i, j) = -A(i, j);
      for (int32_t i = 0; i < n; ++i) V(i, j) = -V(i, j);
    }
  }
  if (rescale != 1.0)
    for (int32_t j = 0; j < n; ++j) w[j] *= rescale;
  if (int rc = store_dense("<mat2>", w, 1, n)) return rc;
  return store_dense("<mat3>", vbuf.data(), n, n);
}
