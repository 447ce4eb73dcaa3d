// Mixed-model design building.  The caller's matrices are filled in place;
// every row range, column, level number and pointer is checked against
// what it names before anything is written (3200 for a range, 3300 for a
// level or index value, 3010 for a null pointer), so a refused call reads
// and writes nothing outside a matrix and changes nothing.
#include "tovi/numeric/xtgm_design.h"

#include <algorithm>
#include <cmath>

#include "engine/core/cells.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/kernargs.h"
#include "tovi/numeric/svydesign.h"

namespace {

// Element (i, j), both from 0, of a real array or view.
inline double get(const tovi_value *v, int64_t i, int64_t j) {
  return tovi_is_view(v) ? tovi_view_get(v, (int32_t)i, (int32_t)j)
                         : tovi_reals(v)[i * v->cols + j];
}
// Storage is read directly by rows, so v must not be a view; use get for a value that may be one.
inline double &at(const tovi_value *v, int64_t i, int64_t j) { return tovi_reals(v)[i * v->cols + j]; }

// Rows first .. first + count - 1 (first from 1) lie within `rows`, or
// there are none.
inline bool span_fits(int64_t first, int64_t count, int64_t rows) {
  // An empty span fits whatever first is, even a missing one. Otherwise first = 3 with count = 2
  // needs rows >= 4.
  return count == 0 || (count > 0 && first >= 1 && first != INT64_MIN && first - 1 + count <= rows);
}

// The real array a pointer element points to; null with 3010 for a null
// pointer and 3253 for anything but a real array.
tovi_value *target_of(const tovi_value *p, int64_t k) {
  // k counts from 0, and the caller has to make sure that it lies inside p.
  tovi_value *t = tovi_slots(p)[k];
  if (!t) return vm_status = 3010, nullptr;
  if (tovi_is_function(t) || tovi_is_view(t) || t->eltype != TV_REAL) return vm_status = 3253, nullptr;
  return t;
}

}  // namespace

// The arguments fill the result by rows: the first two make the top row and the last two the
// bottom row. Of a larger argument only the first element is used.
void tovi_bi__2x2(int) {
  vm_builtin_name = "_2x2()";
  double x[4];
  for (int k = 0; k < 4; ++k) {
    const tovi_value *v = tovi_arg(4, k);
    if (!kern_real_value(v)) return;
    // An empty argument has no first element to read, so it is refused before get.
    if (tovi_count(v) == 0) {
      vm_status = 3200;
      return;
    }
    x[k] = get(v, 0, 0);
  }
  tovi_value *r = tovi_alloc("", TV_REAL, 2, 2);
  if (!r) return;
  std::copy_n(x, 4, tovi_reals(r));
  (void)tovi_return(4, r);
}

// Writes A into T from row r0 and column 1, and the first k rows of B directly to its right, where
// k is the width of A. With A 2 x 2, B 2 x 1 and r0 = 3, T needs at least 4 rows and 3 columns; A
// fills columns 1 and 2 of rows 3 and 4, and B fills column 3.
void tovi_bi_i_xtgm_cpyin(int) {
  vm_builtin_name = "i_xtgm_cpyin()";
  tovi_value *T = tovi_arg(4, 0), *r = tovi_arg(4, 1), *A = tovi_arg(4, 2), *B = tovi_arg(4, 3);
  if (!kern_real_array(T) || !kern_real_scalar(r) || !kern_real_array(A) || !kern_real_array(B)) return;
  const int64_t r0 = kern_scalar_of(r), k = A->cols;
  // A block without cells places no demand on r0 or on T.
  const bool a_fits = A->rows == 0 || k == 0 || (span_fits(r0, A->rows, T->rows) && k <= T->cols);
  // B contributes k rows, not B->rows: it may be taller, and its further rows are ignored.
  const bool b_fits = k == 0 || B->cols == 0 ||
                      (span_fits(r0, k, T->rows) && k + B->cols <= T->cols && B->rows >= k);
  if (!a_fits || !b_fits) {
    vm_status = 3200;
    return;
  }
  for (int64_t i = 0; i < A->rows; ++i)
    for (int64_t j = 0; j < k; ++j) at(T, r0 - 1 + i, j) = at(A, i, j);
  if (B->cols > 0)
    for (int64_t i = 0; i < k; ++i)
      for (int64_t j = 0; j < B->cols; ++j) at(T, r0 - 1 + i, k + j) = at(B, i, j);
  (void)tovi_return_void(4);
}

// Completes M with the rows of R below its first g rows, puts minus R times b in column c of those
// rows, and then splits M by columns: the first k go to Z1 and the rest to Z2, where k is the
// width of R. M itself is changed as well.
void tovi_bi_i_xtgm_finishZaug(int) {
  vm_builtin_name = "i_xtgm_finishZaug()";
  tovi_value *Z1 = tovi_arg(7, 0), *Z2 = tovi_arg(7, 1), *M = tovi_arg(7, 2), *R = tovi_arg(7, 3);
  const tovi_value *b = tovi_arg(7, 4), *g = tovi_arg(7, 5), *c = tovi_arg(7, 6);
  if (!kern_real_array(Z1) || !kern_real_array(Z2) || !kern_real_array(M) || !kern_real_array(R) || !kern_real_array(b)) return;
  if (b->rows != 1) {
    vm_status = 3202;
    return;
  }
  if (!kern_real_scalar(g) || !kern_real_scalar(c)) return;
  static constexpr bool out[7] = {true, true};
  if (!svy_outputs_apart(7, out)) return;
  // g0 is the number of rows of M in front of R's rows, so it serves directly as the 0-based index
  // of the first one; col counts from 1.
  const int64_t k = R->cols, d = M->cols, g0 = kern_scalar_of(g), col = kern_scalar_of(c);
  // k > d is refused even without rows in R, because Z2 is given d - k columns.
  if (k > d || (R->rows > 0 && (!span_fits(g0 + 1, R->rows, M->rows) || col < 1 || col > d || b->cols < k))) {
    vm_status = 3200;
    return;
  }
  // Both outputs get their size before M is touched, so a failed resize leaves M as it was.
  tovi_resize(Z1, TV_REAL, TV_ARRAY, M->rows, (int32_t)k);
  if (vm_status) return;
  tovi_resize(Z2, TV_REAL, TV_ARRAY, M->rows, (int32_t)(d - k));
  if (vm_status) return;
  for (int64_t i = 0; i < R->rows; ++i) {
    // With R's row (1, 2), b = (0.5, 0.25) and col = 3, s is 1 and the row of M becomes (1, 2,
    // -1); Z1 then receives (1, 2) and Z2 receives -1.
    double s = 0;
    for (int64_t j = 0; j < k; ++j) {
      at(M, g0 + i, j) = at(R, i, j);
      s += at(R, i, j) * tovi_reals(b)[j];
    }
    // Written after the copy of the row, so if col lies within the first k columns this value
    // replaces the one from R.
    at(M, g0 + i, col - 1) = -s;
  }
  for (int64_t i = 0; i < M->rows; ++i) {
    std::copy_n(&at(M, i, 0), k, tovi_reals(Z1) + i * k);
    std::copy_n(&at(M, i, 0) + k, d - k, tovi_reals(Z2) + i * (d - k));
  }
  (void)tovi_return_void(7);
}

// Sizes Zaug to count + c rows by n + 1 columns, copies rows r0 to r1 of X to its top left, clears
// the c rows below, and sets Zb to those rows of X times b.
void tovi_bi_i_xtgm_setZaugZb(int) {
  vm_builtin_name = "i_xtgm_setZaugZb()";
  tovi_value *Zaug = tovi_arg(8, 0), *Zb = tovi_arg(8, 1);
  for (int a = 2; a < 6; ++a)
    if (!kern_real_scalar(tovi_arg(8, a))) return;
  const tovi_value *X = tovi_arg(8, 6), *b = tovi_arg(8, 7);
  if (!kern_real_value(X) || !kern_real_array(b)) return;
  // The outputs are resized: values of their own, not views.
  if (tovi_require_matrix(Zaug) || tovi_require_array(Zaug) || tovi_require_matrix(Zb) ||
      tovi_require_array(Zb))
    return;
  static constexpr bool out[8] = {true, true};
  if (!svy_outputs_apart(8, out)) return;
  const int64_t c = kern_scalar_of(tovi_arg(8, 2)), n = kern_scalar_of(tovi_arg(8, 3));
  const int64_t r0 = kern_scalar_of(tovi_arg(8, 4)), r1 = kern_scalar_of(tovi_arg(8, 5));
  // r0 = 3 and r1 = 5 give count 3, and r1 = r0 - 1 gives an empty range. A missing bound becomes
  // -1 and is refused with the negative counts.
  const int64_t count = r0 == INT64_MIN || r1 == INT64_MIN ? -1 : r1 - r0 + 1, k = X->cols;
  // The sizes are narrowed to 32 bits for the resize, so larger ones have to stop here.
  if (c < 0 || n < 0 || count < 0 || count + c > INT32_MAX || n + 1 > INT32_MAX) {
    vm_status = 3300;
    return;
  }
  // b is measured by its number of elements, so a row or a column serves equally.
  if (!span_fits(r0, count, X->rows) || (count > 0 && (k > n + 1 || tovi_count(b) < k))) {
    vm_status = 3200;
    return;
  }
  tovi_resize(Zaug, TV_REAL, TV_ARRAY, (int32_t)(count + c), (int32_t)(n + 1));
  if (vm_status) return;
  tovi_resize(Zb, TV_REAL, TV_ARRAY, (int32_t)count, 1);
  if (vm_status) return;
  for (int64_t i = 0; i < count; ++i) {
    double s = 0;
    for (int64_t j = 0; j < k; ++j) {
      const double x = get(X, r0 - 1 + i, j);
      at(Zaug, i, j) = x;
      s += x * tovi_reals(b)[j];
    }
    tovi_reals(Zb)[i] = s;
  }
  // With count = 3, c = 2 and n = 4 this clears 10 cells starting at cell 15, which are the last
  // two rows.
  std::fill_n(tovi_reals(Zaug) + count * (n + 1), c * (n + 1), 0.0);
  (void)tovi_return_void(8);
}

// Joins pieces of rows end to end in out. Piece i is the first s[i] values of one row of a
// pointed-to matrix, and the row number comes from column i of the chosen row of I. Cells of out
// past the last piece keep their values.
void tovi_bi_i_xtgm_bbsetup(int) {
  vm_builtin_name = "i_xtgm_bbsetup()";
  tovi_value *out = tovi_arg(6, 0);
  const tovi_value *s = tovi_arg(6, 1), *P = tovi_arg(6, 2), *I = tovi_arg(6, 3);
  if (!kern_real_array(out)) return;
  if (out->rows != 1) {
    vm_status = 3202;
    return;
  }
  if (!kern_real_array(s)) return;
  if (s->rows != 1) {
    vm_status = 3202;
    return;
  }
  if (tovi_require_matrix(P)) return;
  if (P->eltype != TV_POINTER) {
    vm_status = 3257;
    return;
  }
  if (P->cols != 1) {
    vm_status = 3203;
    return;
  }
  if (!kern_real_value(I) || !kern_real_scalar(tovi_arg(6, 4)) || !kern_real_scalar(tovi_arg(6, 5))) return;
  const int64_t count = kern_scalar_of(tovi_arg(6, 4)), row = kern_scalar_of(tovi_arg(6, 5));
  if (count < 0 || count > P->rows || count > s->cols || count > I->cols ||
      (count > 0 && (row < 1 || row > I->rows))) {
    vm_status = 3200;
    return;
  }
  // Every level's row and room first, then the copies.
  for (int pass = 0; pass < 2; ++pass) {
    int64_t d = 0;
    for (int64_t i = 0; i < count; ++i) {
      const tovi_value *m = target_of(P, count - 1 - i);
      if (!m) return;
      const int64_t rn = kern_whole(get(I, row - 1, i)), len = kern_whole(tovi_reals(s)[i]);
      if (rn < 1 || rn > m->rows) {
        vm_status = 3300;
        return;
      }
      // len is held to the width of m before it is added to d, and a missing length arrives
      // negative and fails the first test.
      if (len < 0 || len > m->cols || d + len > out->cols) {
        vm_status = 3200;
        return;
      }
      if (pass == 1) std::copy_n(&at(m, rn - 1, 0), len, tovi_reals(out) + d);
      d += len;
    }
  }
  (void)tovi_return_void(6);
}

// Sets column a of R, for rows r0 to r1, to a sum of coefficients from gamma. Without blocks it is
// the product of the Z columns from c0 with gamma; with blocks, each column of s pairs one Z
// column with a stretch of gamma.
void tovi_bi_i_xtgm_update_Zgamma(int) {
  vm_builtin_name = "i_xtgm_update_Zgamma()";
  tovi_value *R = tovi_arg(10, 0);
  const tovi_value *Z = tovi_arg(10, 2), *s = tovi_arg(10, 7), *gamma = tovi_arg(10, 9);
  if (!kern_real_array(R) || !kern_real_scalar(tovi_arg(10, 1)) || !kern_real_value(Z)) return;
  for (int a : {3, 4, 5, 6})
    if (!kern_real_scalar(tovi_arg(10, a))) return;
  if (!kern_real_array(s)) return;
  if (s->rows != 1) {
    vm_status = 3202;
    return;
  }
  if (!kern_real_scalar(tovi_arg(10, 8)) || !kern_real_array(gamma)) return;
  if (gamma->cols != 1) {
    vm_status = 3203;
    return;
  }
  const int64_t a = kern_scalar_of(tovi_arg(10, 1)), r0 = kern_scalar_of(tovi_arg(10, 3)),
                r1 = kern_scalar_of(tovi_arg(10, 4)), c0 = kern_scalar_of(tovi_arg(10, 5));
  const bool blocks = tovi_reals(tovi_arg(10, 8))[0] != 0;
  const int64_t rows = r0 == INT64_MIN || r1 == INT64_MIN ? -1 : r1 - r0 + 1;
  // The block form reads one Z column per entry of s, the plain form one per row of gamma.
  const int64_t ncols = blocks ? s->cols : gamma->rows, G = gamma->rows;
  if (rows < 0 && r1 != INT64_MIN && r0 != INT64_MIN) {
    // An empty range writes nothing.
    (void)tovi_return_void(10);
    return;
  }
  // rows is still negative here only when a bound is missing.
  if (rows < 0 || !span_fits(r0, rows, R->rows) || !span_fits(r0, rows, Z->rows) ||
      (rows > 0 && (a < 1 || a > R->cols || (ncols > 0 && !span_fits(c0, ncols, Z->cols))))) {
    vm_status = 3200;
    return;
  }
  const double *g = tovi_reals(gamma);
  // The blocks' coefficients and level numbers first, then the writes.
  for (int pass = blocks ? 0 : 1; pass < 2; ++pass)
    for (int64_t t = r0 - 1; t < r0 - 1 + rows; ++t) {
      double sum = 0;
      if (!blocks) {
        for (int64_t j = 0; j < G; ++j) sum += get(Z, t, c0 - 1 + j) * g[j];
      } else {
        // o is where block j starts in gamma. With s = (1, 3), gamma = (10, 20, 30, 40) and a Z
        // row (0.5, 2), the first block adds 0.5 * 10 and moves o to 1; the second picks g[1 + 2 -
        // 1] = 30, so the sum is 35.
        int64_t o = 0;
        for (int64_t j = 0; j < s->cols; ++j) {
          const int64_t sj = kern_whole(tovi_reals(s)[j]);
          if (sj == INT64_MIN) return (void)(vm_status = 3300);
          const double z = get(Z, t, c0 - 1 + j);
          if (sj < 2) {
            // Sizes of 0 or less also come this way and do not move o forward, hence the test at
            // both ends.
            if (o < 0 || o >= G) return (void)(vm_status = 3200);
            sum += z * g[o];
          } else {
            // In a block of two or more, z is a level number that selects a coefficient, not a
            // factor to multiply by.
            const int64_t v = kern_whole(z);
            if (v < 1 || v > sj) return (void)(vm_status = 3300);
            if (o + v > G || o + v < 1) return (void)(vm_status = 3200);
            sum += g[o + v - 1];
          }
          o += sj;
        }
      }
      if (pass == 1) at(R, t, a - 1) = sum;
    }
  (void)tovi_return_void(10);
}

// Advances the first d digits of idx, the last one fastest, and refreshes the matching entries of
// the two pointed-to vectors from columns 1 and 2 of Q. Returns 1 when every digit has wrapped,
// also when d is 0, and otherwise 0.
void tovi_bi_i_xtgm_increment_index(int) {
  vm_builtin_name = "i_xtgm_increment_index()";
  tovi_value *idx = tovi_arg(6, 0);
  const tovi_value *Q = tovi_arg(6, 5);
  if (!kern_real_array(idx)) return;
  if (idx->rows != 1) {
    vm_status = 3202;
    return;
  }
  if (!kern_real_scalar(tovi_arg(6, 1)) || !kern_real_scalar(tovi_arg(6, 2))) return;
  tovi_value *vec[2];
  for (int k = 0; k < 2; ++k) {
    const tovi_value *p = tovi_arg(6, 3 + k);
    if (tovi_require_matrix(p)) return;
    if (p->eltype != TV_POINTER) {
      vm_status = 3257;
      return;
    }
    if (tovi_require_scalar(p)) return;
    if (!(vec[k] = target_of(p, 0))) return;
  }
  if (!kern_real_array(Q)) return;
  const int64_t d = kern_scalar_of(tovi_arg(6, 1)), q = kern_scalar_of(tovi_arg(6, 2));
  if (d < 0 || q == INT64_MIN) {
    vm_status = 3300;
    return;
  }
  // Q needs two columns because each changed digit reads both; its rows are checked below, once
  // the digits are known.
  if (d > idx->cols || tovi_count(vec[0]) < d || tovi_count(vec[1]) < d || (d > 0 && Q->cols < 2)) {
    vm_status = 3200;
    return;
  }
  // The digit that turns, and every point it and the wrapped ones read.
  int64_t turn = -1;
  for (int64_t i = d - 1; i >= 0 && turn < 0; --i) {
    const int64_t h = kern_whole(tovi_reals(idx)[i]);
    // A digit that is missing or has reached q wraps to 1. With q = 3, (1, 2, 3) turns at the
    // second digit and becomes (1, 3, 1), returning 0; (3, 3, 3) becomes (1, 1, 1) and returns 1.
    if (h != INT64_MIN && h < q) {
      if (h < 0) return (void)(vm_status = 3300);
      if (h + 1 > Q->rows) return (void)(vm_status = 3200);
      turn = i;
    } else if (Q->rows < 1) {
      return (void)(vm_status = 3200);
    }
  }
  double *A = tovi_reals(vec[0]), *W = tovi_reals(vec[1]);
  for (int64_t i = d - 1; i >= 0; --i) {
    const int64_t p = i == turn ? kern_whole(tovi_reals(idx)[i]) + 1 : 1;
    tovi_reals(idx)[i] = (double)p;
    A[i] = at(Q, p - 1, 0);
    W[i] = at(Q, p - 1, 1);
    // Digits in front of the turning one do not change, so their vector entries are left alone and
    // must already be right from earlier calls.
    if (i == turn) break;
  }
  (void)tovi_return_real(6, turn < 0 ? 1 : 0);
}
