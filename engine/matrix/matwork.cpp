// The shared matrix kernels: the symmetric sweep with its pivot tolerance
// and order, the ridge inverse, products with transposition and scaling
// modes, element-wise application, constructors, traces, Gram-Schmidt and
// the Golub-Reinsch singular value decomposition.
#include "engine/matrix/matwork.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/keptvec.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

bool ridge_applied = false;

namespace {

void debug_text(const char *text) { out_text(text); }

void debug_lower(const double *w, int64_t stride, int32_t first, int32_t n, const char *what) {
  debug_text("matrin ");
  debug_text(what);
  debug_text("\n");
  char buf[32];
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j <= i; ++j) {
      snprintf(buf, sizeof buf, " %12.5e ", w[(int64_t)(first + i) * stride + first + j]);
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

namespace {

// row[j] -= rowk[j] * f for j in from..n-1: one row's pass of a pivot.
void sweep_row(double *__restrict row, const double *__restrict rowk, double f, int32_t from,
               int32_t n) {
  for (int32_t j = from; j < n; ++j) row[j] -= rowk[j] * f;
}

// The passes of two rows i1 < i2 taken together: each element of rowk is
// read once for both, and one loop ends where two would.  Every element
// gets the very operations of its own pass.
void sweep_row_pair(double *__restrict row1, double *__restrict row2,
                    const double *__restrict rowk, double f1, double f2, int32_t i1,
                    int32_t i2, int32_t n) {
  for (int32_t j = i1; j < i2; ++j) row1[j] -= rowk[j] * f1;
  for (int32_t j = i2; j < n; ++j) {
    const double r = rowk[j];
    row1[j] -= r * f1;
    row2[j] -= r * f2;
  }
}

// Two doubles at any 8-byte boundary.
typedef double double_pair __attribute__((vector_size(16), aligned(8)));

// f[i] /= d for i in 0..n-1, two at a time (the compiler leaves this loop
// scalar where it is inlined).
[[gnu::noinline]] void divide_all(double *f, int32_t n, double d) {
  const double_pair dd = {d, d};
  int32_t i = 0;
  for (; i + 2 <= n; i += 2) *reinterpret_cast<double_pair *>(f + i) /= dd;
  if (i < n) f[i] /= d;
}

// divide_all, and with each quotient f[i] that is not 0, d[i] -= r[i] *
// f[i]: the diagonal as the pivot's passes will leave it.
[[gnu::noinline]] void divide_all_update(double *f, double *d, const double *r, int32_t n,
                                         double q) {
  const double_pair zero = {0.0, 0.0}, qq = {q, q};
  int32_t i = 0;
  for (; i + 2 <= n; i += 2) {
    double_pair *const pf = reinterpret_cast<double_pair *>(f + i);
    double_pair *const pd = reinterpret_cast<double_pair *>(d + i);
    const double_pair vr = *reinterpret_cast<const double_pair *>(r + i);
    const double_pair vf = *pf / qq;
    *pf = vf;
    *pd = vf != zero ? *pd - vr * vf : *pd;
  }
  if (i < n) {
    f[i] /= q;
    if (f[i] != 0.0) d[i] -= r[i] * f[i];
  }
}

// x with its sign bit flipped by mask (0 or the sign bit): the negation of
// x, NaNs included, without a branch.
inline double flip(double x, uint64_t mask) {
  return std::bit_cast<double>(std::bit_cast<uint64_t>(x) ^ mask);
}
constexpr uint64_t SIGN_BIT = 1ull << 63;

// dst[i] = flip(f[i], sign[i]) for i in from..n-1.
[[gnu::noinline]] void flip_copy(double *__restrict dst, const double *__restrict f,
                                 const uint64_t *__restrict sign, int32_t from, int32_t n) {
  for (int32_t i = from; i < n; ++i) dst[i] = flip(f[i], sign[i]);
}

// The passes of two pivots in turn over one row, each element read and
// written once: the very operations of the first pass, then the second's.
[[gnu::noinline]] void sweep_row_two(double *__restrict row, const double *__restrict rowk1,
                                     const double *__restrict rowk2, double f1, double f2,
                                     int32_t from, int32_t n) {
  for (int32_t j = from; j < n; ++j) row[j] = (row[j] - rowk1[j] * f1) - rowk2[j] * f2;
}

// sweep_row_two over four rows i1 < ... taken together: each element of the
// pivots' rows is read once for the four, and one loop ends where four
// would.  All four rows are taken from the even column at or before i1: the
// elements left of a row's diagonal lie in the lower triangle, which the
// sweep neither reads nor keeps (it is mirrored from the upper one at the
// end), and one loop with no lead-in serves them all.  f holds each row's
// two factors in turn.
[[gnu::noinline]] void sweep_rows_two(double *const *rows, const double *__restrict rowk1,
                                       const double *__restrict rowk2, const double *f,
                                       int32_t i1, int32_t n) {
  double *__restrict w0 = rows[0], *__restrict w1 = rows[1], *__restrict w2 = rows[2],
                     *__restrict w3 = rows[3];
  const double_pair a0 = {f[0], f[0]}, b0 = {f[1], f[1]}, a1 = {f[2], f[2]}, b1 = {f[3], f[3]};
  const double_pair a2 = {f[4], f[4]}, b2 = {f[5], f[5]}, a3 = {f[6], f[6]}, b3 = {f[7], f[7]};
  int32_t j = i1 & ~1;
  for (; j + 2 <= n; j += 2) {
    const double_pair r1 = *reinterpret_cast<const double_pair *>(rowk1 + j);
    const double_pair r2 = *reinterpret_cast<const double_pair *>(rowk2 + j);
    double_pair *const p0 = reinterpret_cast<double_pair *>(w0 + j);
    double_pair *const p1 = reinterpret_cast<double_pair *>(w1 + j);
    double_pair *const p2 = reinterpret_cast<double_pair *>(w2 + j);
    double_pair *const p3 = reinterpret_cast<double_pair *>(w3 + j);
    *p0 = (*p0 - r1 * a0) - r2 * b0;
    *p1 = (*p1 - r1 * a1) - r2 * b1;
    *p2 = (*p2 - r1 * a2) - r2 * b2;
    *p3 = (*p3 - r1 * a3) - r2 * b3;
  }
  if (j < n) {
    double *const w[4] = {w0, w1, w2, w3};
    for (int t = 0; t < 4; ++t) w[t][j] = (w[t][j] - rowk1[j] * f[2 * t]) - rowk2[j] * f[2 * t + 1];
  }
}

// The sweep of one block.  Only the upper triangle is kept: element (p, q)
// below the diagonal is (q, p), negated when one of p and q has been swept
// and the other not.  sign[i] is the sign bit for a swept index, else 0.
struct Sweep {
  double *a;  // the block, stride ms
  int64_t ms;
  int32_t n, c;  // c: the last pivot, -1 none
  int32_t npref;
  const int32_t *preferred;  // absolute indexes, ended by -1
  int32_t first;
  double *tol, *rowk, *rowk2, *diag, *factor, *factor2;
  uint64_t *sign;
  int32_t *cand, ncand;  // the pivot candidates, ascending (kept unless ordered)
  bool ordered;          // pivots in index order: no candidate is searched
  uint8_t *status;       // 0 unswept, 1 swept, 2 dropped
  int rc;

  double &at(int32_t i, int32_t j) { return a[i * ms + j]; }

  // The pivot of step s, or -1; rc set on Break during the search.
  int32_t choose(int32_t s) {
    if (ordered) return s;
    if (s < npref) return preferred[s] - first;
    if (c >= 0 && s == n - 1) return c;
    if (ncand == 0) return -1;
    // The largest diagonal among the unswept indexes but the last pivot,
    // the first of equals (a NaN first candidate stays, later NaNs are
    // passed over); each candidate counts as one step of the poll.  The
    // candidates at even and at odd places are searched side by side.
    const int32_t *const cd = cand;
    const double *const d = diag;
    int32_t ka = cd[0], kb = -1;
    double best_a = d[ka], best_b = -std::numeric_limits<double>::infinity();
    int32_t t = 1;
    for (; t + 1 < ncand; t += 2) {
      const int32_t i = cd[t], j = cd[t + 1];
      if (d[i] > best_b) best_b = d[i], kb = i;
      if (d[j] > best_a) best_a = d[j], ka = j;
    }
    if (t < ncand && d[cd[t]] > best_b) best_b = d[cd[t]], kb = cd[t];
    int32_t k = ka;
    if (kb >= 0 && !std::isnan(d[cd[0]]) && (best_b > best_a || (best_b == best_a && kb < ka)))
      k = kb;
    if (poll_inner_steps(ncand)) rc = 1;
    return k;
  }
  bool usable(int32_t k) const { return !rc && k >= 0 && k < n && !status[k]; }

  void leave_candidates(int32_t k) {
    if (ordered) return;
    int32_t *p = std::lower_bound(cand, cand + ncand, k);
    if (p < cand + ncand && *p == k) {
      std::copy(p + 1, cand + ncand, p);
      --ncand;
    }
  }

  void drop(int32_t k) {
    status[k] = 2;
    for (int32_t i = 0; i < k; ++i) at(i, k) = 0;
    for (int32_t j = k; j < n; ++j) at(k, j) = 0;
    diag[k] = 0;
  }

  // Pivot k, unswept, with diagonal ck: r gets its row as the sweep sees
  // it, f the rows' factors, and with with_diag diag the diagonal its
  // passes will leave.  Its row left of the diagonal and its column below
  // carry the sign of the other index.
  void gather(int32_t k, double ck, double *r, double *f, bool with_diag) {
    for (int32_t i = 0; i < k; ++i) {
      const double x = at(i, k);
      r[i] = flip(x, sign[i]);
      f[i] = x;
    }
    const double *rk = &at(k, 0);
    for (int32_t i = k; i < n; ++i) {
      const double x = rk[i];
      r[i] = x;
      f[i] = flip(x, sign[i]);
    }
    if (!with_diag) return divide(f, ck);
    // diag as k's passes will leave it (diag[i] is always element (i, i)).
    const double dk = diag[k];
    divide_all_update(f, diag, r, n, ck);
    diag[k] = dk;
  }

  void divide(double *f, double d) const { divide_all(f, n, d); }

  // The passes of pivot k over the other rows, two rows at a time; a row
  // whose factor is 0 is left as it stands.  Each pass starts at the row's
  // diagonal; a row above the pivot also changes its element k, which
  // finish() sets.  No row's pass changes another row's element in column k.
  void pass(int32_t k) {
    auto next_row = [k](int32_t i) { return i + 1 == k ? i + 2 : i + 1; };
    for (int32_t i1 = k == 0 ? 1 : 0; i1 < n;) {
      const int32_t i2 = next_row(i1);
      const double f1 = factor[i1], f2 = i2 < n ? factor[i2] : 0.0;
      double *const row1 = &at(i1, 0);
      if (f1 != 0.0 && f2 != 0.0) {
        double *const row2 = &at(i2, 0);
        sweep_row_pair(row1, row2, rowk, f1, f2, i1, i2, n);
        diag[i2] = row2[i2];
      } else if (f1 != 0.0) {
        sweep_row(row1, rowk, f1, i1, n);
      } else if (f2 != 0.0) {
        sweep_row(&at(i2, 0), rowk, f2, i2, n);
        diag[i2] = at(i2, i2);
      }
      if (f1 != 0.0) diag[i1] = row1[i1];
      i1 = i2 < n ? next_row(i2) : n;
    }
  }

  // Element i of pivot k's own row and column once it is swept (f its
  // factors as gather() made them): above the diagonal -x / ck, right of it
  // x / ck, which are the factors with their signs put back, negation being
  // exact.
  double finish_value(int32_t k, const double *f, int32_t i) const {
    return i < k ? -f[i] : flip(f[i], sign[i]);
  }

  void finish(int32_t k, double ck, const double *f) {
    for (int32_t i = 0; i < k; ++i) at(i, k) = finish_value(k, f, i);
    double *rk = &at(k, 0);
    flip_copy(rk, f, sign, k + 1, n);
    rk[k] = 1 / ck;
    diag[k] = rk[k];
    status[k] = 1;
    sign[k] = SIGN_BIT;
  }

  // Pivots k1 and then k2 in one pass over the rows.  On entry rowk and
  // factor hold k1's row and factors, diag the diagonal after k1's passes,
  // k1 is marked swept, and ck2 is k2's diagonal after them.  Every
  // element gets the operations the two pivots swept one after the other
  // give it, in the same order.
  void sweep_two(int32_t k1, double ck1, int32_t k2, double ck2) {
    // k2's row and factors as they stand after k1: each element of its row
    // and column with k1's pass applied, k1's own pair as k1's finish()
    // leaves it.
    const int32_t m = n;
    const double fk2 = factor[k2], rk1k2 = rowk[k2];
    const double *__restrict f1 = factor, *__restrict r1 = rowk;
    const uint64_t *__restrict sg = sign;
    double *__restrict r2 = rowk2, *__restrict f2 = factor2;
    for (int32_t j = 0; j < k2; ++j) {
      double x = at(j, k2);
      x = f1[j] != 0.0 ? x - rk1k2 * f1[j] : x;
      r2[j] = flip(x, sg[j]);
      f2[j] = x;
    }
    const double *__restrict rk2 = &at(k2, 0);
    if (fk2 != 0.0)
      for (int32_t j = k2 + 1; j < m; ++j) {
        const double x = rk2[j] - r1[j] * fk2;
        r2[j] = x;
        f2[j] = flip(x, sg[j]);
      }
    else
      for (int32_t j = k2 + 1; j < m; ++j) {
        r2[j] = rk2[j];
        f2[j] = flip(rk2[j], sg[j]);
      }
    rowk2[k2] = factor2[k2] = ck2;
    // k1's pair with k2, stored in row k1 or in column k1.
    const double x12 = finish_value(k1, factor, k2);
    rowk2[k1] = k1 < k2 ? flip(x12, sign[k1]) : x12;
    factor2[k1] = k1 < k2 ? x12 : flip(x12, sign[k1]);
    divide(factor2, ck2);
    // The other rows: both passes in one.  Their elements in columns k1
    // and k2 come out of the loop wrong and are set after it: column k1 as
    // k1's finish() leaves it, then with k2's pass; column k2 as k2's
    // finish() leaves it.
    const double rk2k1 = rowk2[k1];
    auto fix = [&](int32_t i, double *row) {
      const double g2 = factor2[i];
      if (i < k1) {
        const double v = finish_value(k1, factor, i);
        row[k1] = g2 != 0.0 ? v - rk2k1 * g2 : v;
      }
      if (i < k2) row[k2] = finish_value(k2, factor2, i);
    };
    auto next_row = [k1, k2](int32_t i) {
      do ++i;
      while (i == k1 || i == k2);
      return i;
    };
    for (int32_t i = next_row(-1); i < n;) {
      // Four rows with both passes.
      int32_t idx[4] = {i, next_row(i), 0, 0};
      idx[2] = next_row(idx[1]);
      idx[3] = next_row(idx[2]);
      if (idx[3] < n) {
        double f[8];
        bool all = true;
        for (int t = 0; t < 4; ++t) {
          f[2 * t] = factor[idx[t]];
          f[2 * t + 1] = factor2[idx[t]];
          all = all && f[2 * t] != 0.0 && f[2 * t + 1] != 0.0;
        }
        if (all) {
          double *rows4[4];
          for (int t = 0; t < 4; ++t) rows4[t] = &at(idx[t], 0);
          sweep_rows_two(rows4, rowk, rowk2, f, i, n);
          for (int t = 0; t < 4; ++t) {
            diag[idx[t]] = rows4[t][idx[t]];
            fix(idx[t], rows4[t]);
          }
          i = next_row(idx[3]);
          continue;
        }
      }
      const double g1 = factor[i], g2 = factor2[i];
      double *const row = &at(i, 0);
      if (g1 != 0.0 && g2 != 0.0) sweep_row_two(row, rowk, rowk2, g1, g2, i, n);
      else if (g1 != 0.0) sweep_row(row, rowk, g1, i, n);
      else if (g2 != 0.0) sweep_row(row, rowk2, g2, i, n);
      if (g1 != 0.0 || g2 != 0.0) diag[i] = row[i];
      fix(i, row);
      i = idx[1];
    }
    // Row k1: its finish(), then k2's pass; row k2: its finish().
    double *const rk1 = &at(k1, 0);
    flip_copy(rk1, factor, sign, k1 + 1, n);
    rk1[k1] = 1 / ck1;
    if (factor2[k1] != 0.0) sweep_row(rk1, rowk2, factor2[k1], k1, n);
    diag[k1] = rk1[k1];
    if (k1 < k2) rk1[k2] = finish_value(k2, factor2, k1);
    double *const rk2w = &at(k2, 0);
    flip_copy(rk2w, factor2, sign, k2 + 1, n);
    rk2w[k2] = 1 / ck2;
    diag[k2] = rk2w[k2];
    status[k2] = 1;
    sign[k2] = SIGN_BIT;
    leave_candidates(k2);
  }
};

}  // namespace

// The sweep's per-index block, kept from call to call (a fit under by
// sweeps once or more per group); a larger matsize makes a larger one.
static double *sweep_block(uint32_t bytes) {
  static void *kept = nullptr;
  static uint32_t kept_bytes = 0;
  if (bytes > kept_bytes) {
    void *p = mem_alloc_raw(bytes);
    if (!p) return nullptr;
    if (kept) mem_free(kept);
    kept = p;
    kept_bytes = bytes;
  } else if (mem_fail_hook && mem_fail_hook(bytes)) {
    return nullptr;
  }
  return static_cast<double *>(kept);
}

int mat_sweep(double *work, int32_t first, int32_t last, const int32_t *preferred,
              int32_t last_pivot) {
  return mat_sweep_stride(work, matsize, first, last, preferred, last_pivot);
}

int mat_sweep_stride(double *work, int64_t stride, int32_t first, int32_t last,
                     const int32_t *preferred, int32_t last_pivot) {
  const int32_t n = last - first + 1;
  const int64_t ms = stride;
  if (n <= 0) return 0;
  // Per index, in one block: the tolerance, two pivots' rows and factors,
  // a compact copy of the diagonal (the pivot search reads it n times), the
  // sign, the candidates and the status byte.
  if (ms > UINT32_MAX / 61) return err_report(909);
  double *tol = sweep_block(61 * (uint32_t)ms);
  if (!tol) return err_report(909);
  Sweep w;
  w.a = work + (int64_t)first * ms + first;
  w.ms = ms;
  w.n = n;
  w.c = last_pivot >= 0 ? last_pivot - first : -1;
  w.preferred = preferred;
  w.first = first;
  w.npref = 0;
  while (preferred && preferred[w.npref] >= 0) ++w.npref;
  w.tol = tol;
  w.rowk = tol + ms;
  w.rowk2 = w.rowk + ms;
  w.diag = w.rowk2 + ms;
  w.factor = w.diag + ms;
  w.factor2 = w.factor + ms;
  w.sign = reinterpret_cast<uint64_t *>(w.factor2 + ms);
  w.cand = reinterpret_cast<int32_t *>(w.sign + ms);
  w.status = reinterpret_cast<uint8_t *>(w.cand + ms);
  w.ncand = 0;
  w.ordered = tol_r == 0;
  if (debug) debug_lower(work, ms, first, n, "input");
  w.rc = poll_inner_steps(n);
  for (int32_t s = 0; s < n; ++s) {
    double &d = w.at(s, s);
    if (d < 0) d = 0;
    tol[s] = d == 0.0 ? tol_1 : std::max(d * tol_1, tol_0);
    w.status[s] = 0;
    w.sign[s] = 0;
    w.diag[s] = d;
    if (!w.ordered && s != w.c) w.cand[w.ncand++] = s;
  }
  int32_t s = 0;
  for (int32_t k = w.rc ? -1 : w.choose(0); w.usable(k);) {
    const double ck = w.at(k, k);
    if (debug) {
      char buf[64];
      snprintf(buf, sizeof buf, "*%2d %12.5e %12.5e", k, ck, tol[k]);
      debug_text(buf);
    }
    int32_t next = -1;  // the pivot already chosen for the next step
    if (tol[k] > ck) {
      w.drop(k);
      if (debug) debug_text("*");
    } else {
      const bool look_ahead = !debug && s + 1 < n;
      w.gather(k, ck, w.rowk, w.factor, look_ahead);
      if (look_ahead) {
        // The next pivot is chosen on the diagonal after this one's passes
        // and, unless it is dropped, swept in the same pass over the rows.
        w.status[k] = 1;
        w.sign[k] = SIGN_BIT;
        w.leave_candidates(k);
        next = w.choose(s + 1);
        if (w.usable(next) && !(tol[next] > w.diag[next])) {
          w.sweep_two(k, ck, next, w.diag[next]);
          s += 2;
          k = s < n && !w.rc ? w.choose(s) : -1;
          continue;
        }
        if (!w.usable(next)) next = -2;  // the sweep ends after this pivot
      }
      w.pass(k);
      w.finish(k, ck, w.factor);
    }
    w.leave_candidates(k);
    if (debug) debug_text("\n");
    ++s;
    if (next == -2) break;
    k = next >= 0 ? next : s < n && !w.rc ? w.choose(s) : -1;
  }
  // The lower triangle from the upper one, two rows at a time: their
  // elements in a column of the upper triangle are neighbours.
  int32_t i = 1;
  for (; i + 1 < n; i += 2) {
    double *const r1 = &w.at(i, 0), *const r2 = &w.at(i + 1, 0);
    for (int32_t j = 0; j < i; ++j) {
      const double_pair v = *reinterpret_cast<const double_pair *>(&w.at(j, i));
      r1[j] = v[0];
      r2[j] = v[1];
    }
    r2[i] = r1[i + 1];
  }
  for (; i < n; ++i)
    for (int32_t j = 0; j < i; ++j) w.at(i, j) = w.at(j, i);
  if (debug) debug_lower(work, ms, first, n, "output");
  int rc = w.rc;
  if (poll_step()) rc = 1;
  return rc;
}

int mat_invsym(double *work, int32_t first, int32_t last, int32_t last_pivot) {
  static const int32_t none[] = {-1};
  return mat_sweep(work, first, last, none, last_pivot);
}

void mat_scale_block(double *work, int32_t first, int32_t last, const int *exps) {
  const int64_t ms = matsize;
  for (int32_t i = first; i <= last; ++i)
    for (int32_t j = first; j <= last; ++j) {
      double &v = work[(int64_t)i * ms + j];
      v = std::ldexp(v, exps[i] + exps[j]);
    }
}

int mat_unscale_inverse(double *work, int32_t first, int32_t last, const int *exps) {
  const int64_t ms = matsize;
  for (int32_t i = first; i <= last; ++i)
    for (int32_t j = first; j <= last; ++j) {
      double &v = work[(int64_t)i * ms + j];
      const double s = v;
      v = std::ldexp(s, exps[i] + exps[j]);
      if (!std::isfinite(v) || (i == j && s != 0 && std::fabs(v) < DBL_MIN))
        return err_report(1400);
    }
  return 0;
}

int mat_sweep_scaled(double *work, int32_t first, int32_t last, const int32_t *preferred,
                     int32_t last_pivot, const int *exps) {
  bool scaled = false;
  for (int32_t i = first; exps && i <= last; ++i) scaled = scaled || exps[i] != 0;
  if (!scaled) return mat_sweep(work, first, last, preferred, last_pivot);
  // Powers of two change no digit: the inverse of A is F (F A F)^-1 F.
  mat_scale_block(work, first, last, exps);
  if (int rc = mat_sweep(work, first, last, preferred, last_pivot)) return rc;
  return mat_unscale_inverse(work, first, last, exps);
}

int mat_invsym_scaled(double *work, int32_t first, int32_t last, int32_t last_pivot,
                      const int *exps) {
  static const int32_t none[] = {-1};
  return mat_sweep_scaled(work, first, last, none, last_pivot, exps);
}

void mat_diag_exps(const double *work, int32_t first, int32_t last, int *exps) {
  const int64_t ms = matsize;
  for (int32_t i = first; i <= last; ++i) {
    const double d = work[(int64_t)i * ms + i];
    exps[i] = d > 0 && std::isfinite(d) ? -(std::ilogb(d) / 2) : 0;
  }
}

bool mat_finite(const double *a, int32_t n, int32_t stride) {
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j)
      if (!std::isfinite(a[(int64_t)i * stride + j])) return false;
  return true;
}

bool mat_diag_far(const double *work, int64_t ms, int32_t first, int32_t last) {
  bool far = false;
  for (int32_t i = first; i <= last; ++i) {
    const double d = work[(int64_t)i * ms + i];
    far = far || (d > 0 && (d < 1e-10 || d > 0x1p800));
  }
  return far;
}

bool mat_far_diag_exps(const double *work, int32_t first, int32_t last, int *exps) {
  const bool far = mat_diag_far(work, matsize, first, last);
  if (far) mat_diag_exps(work, first, last, exps);
  else
    for (int32_t i = first; i <= last; ++i) exps[i] = 0;
  return far;
}

int mat_sweep_far(double *work, int32_t first, int32_t last, const int32_t *preferred,
                  int32_t last_pivot) {
  // A block with no diagonal far from 1 is swept as it stands (its scale
  // would be all powers 0).
  if (!mat_diag_far(work, matsize, first, last)) return mat_sweep(work, first, last, preferred, last_pivot);
  // Kept from call to call: estimators under by sweep once or twice a group.
  static std::vector<int> ex_keep;
  Kept<int> exk(ex_keep, (size_t)std::max(last + 1, 0), 0);
  std::vector<int> &ex = exk.v;
  mat_diag_exps(work, first, last, ex.data());
  return mat_sweep_scaled(work, first, last, preferred, last_pivot, ex.data());
}

int mat_invsym_far(double *work, int32_t first, int32_t last, int32_t last_pivot) {
  static const int32_t none[] = {-1};
  return mat_sweep_far(work, first, last, none, last_pivot);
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

int mat_svd_kernel(double *a, int32_t m, int32_t n, double *w, double *v) {
  auto A = [&](int32_t i, int32_t j) -> double & { return a[(int64_t)i * n + j]; };
  std::vector<double> rv1(n);
  auto V = [&](int32_t i, int32_t j) -> double & { return v[(int64_t)i * n + j]; };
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
      if (its == 30) return 430;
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
  if (rescale != 1.0)
    for (int32_t j = 0; j < n; ++j) w[j] *= rescale;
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
  std::vector<double> vbuf((size_t)n * n);
  auto V = [&](int32_t i, int32_t j) -> double & { return vbuf[(size_t)i * n + j]; };
  if (int rc = mat_svd_kernel(a, m, n, w, vbuf.data())) return rc == 430 ? err_report(430) : rc;
  // Each column of U sums to a non-negative number.
  for (int32_t j = 0; j < n; ++j) {
    double sum = 0;
    for (int32_t i = 0; i < m; ++i) sum += A(i, j);
    if (sum < 0) {
      for (int32_t i = 0; i < m; ++i) A(i, j) = -A(i, j);
      for (int32_t i = 0; i < n; ++i) V(i, j) = -V(i, j);
    }
  }
  if (int rc = store_dense("<mat2>", w, 1, n)) return rc;
  return store_dense("<mat3>", vbuf.data(), n, n);
}
