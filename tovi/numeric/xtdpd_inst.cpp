// The dynamic-panel bookkeeping built-ins.  The caller's matrices are
// filled in place; every row range, lag and column they name is checked
// against the matrices first (3200), so nothing is read or written outside
// them, and a refused call changes nothing.
#include "tovi/numeric/xtdpd_inst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "tovi/compiler/vm/datanames.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/kernargs.h"

namespace {

// The time of a panel without usable rows.
constexpr double NOT_FOUND = 2147483647;


// Element (i, j) of an array, both from 0.
inline double &at(const tovi_value *v, int64_t i, int64_t j) { return tovi_reals(v)[i * v->cols + j]; }


// The rows first .. last (from 1) lie in a matrix of `rows` rows, or are an
// empty range.
inline bool rows_fit(int64_t first, int64_t last, int64_t rows) {
  // An empty range passes wherever it lies, for example 0 .. -1, because loops over it touch no
  // row.
  return first == INT64_MIN || last == INT64_MIN ? false : last < first || (first >= 1 && last <= rows);
}

// Returns false so that a caller can set the status and leave in one statement.
inline bool fail(int status) {
  vm_status = status;
  return false;
}

}  // namespace

// ---- panel information ------------------------------------------------------

namespace {

// For each panel's rows of D, a row is usable when its third column is positive. P receives the
// first usable row, its time, the number of usable rows and their running range; R receives the
// fourth column of D plus 1 for each usable row. Without a usable row, the third and fourth
// columns of P keep their old values.
bool getpinfo_run(const tovi_value *P, const tovi_value *D, const tovi_value *R, int32_t var) {
  const int64_t np = P->rows;
  // Every panel's rows, and R's room for its usable ones, before any write.
  if (np > 0 && (P->cols < 7 || D->cols < 4 || R->rows < np)) return fail(3200);
  for (int64_t i = 0; i < np; ++i) {
    const int64_t first = kern_whole(at(P, i, 0)), last = kern_whole(at(P, i, 1));
    if (!rows_fit(first, last, D->rows) || (last >= first && last > dataset.N)) return fail(3200);
    int64_t k = 0;
    // The same test as in the writing pass, so the k found here bounds the columns of R written
    // there.
    for (int64_t r = first; r <= last; ++r) k += at(D, r - 1, 2) > 0;
    if (k > R->cols) return fail(3200);
  }
  double total = 0;
  for (int64_t i = 0; i < np; ++i) {
    if (tovi_break_poll()) return false;
    const int64_t first = kern_whole(at(P, i, 0)), last = kern_whole(at(P, i, 1));
    // g stays at this value when no row is usable, and the stored times become far negative: a
    // time of 5 gives -2147483642.
    double g = NOT_FOUND;
    int64_t k = 0;
    for (int64_t r = first; r <= last; ++r) {
      if (!(at(D, r - 1, 2) > 0)) continue;
      if (g == NOT_FOUND) {
        at(P, i, 2) = (double)r;
        at(P, i, 3) = at(D, r - 1, 1);
        g = std::trunc(at(P, i, 3));
      }
      at(R, i, k++) = at(D, r - 1, 3) + 1;
    }
    // Usable counts 3, 0, 2 give the ranges 1 .. 3, 4 .. 3 and 4 .. 5; a panel with none gets an
    // empty range.
    at(P, i, 5) = total + 1;
    total += (double)k;
    at(P, i, 6) = total;
    // Every row of the panel gets its time relative to g, usable or not. With g = 1995 a time of
    // 1998 is stored as 3, and a missing time stays missing.
    for (int64_t r = first; r <= last; ++r) {
      const double t = at(D, r - 1, 1);
      data_putnum(var, (int32_t)r, t < sys_missing ? t - g : sys_missing);
    }
    at(P, i, 4) = (double)k;
  }
  return true;
}

}  // namespace

void tovi_bi__xtdpd_getpinfoi(int) {
  vm_builtin_name = "_xtdpd_getpinfoi()";
  if (tovi_break_poll()) return;
  tovi_value *P = tovi_arg(4, 0), *D = tovi_arg(4, 1), *R = tovi_arg(4, 2), *v = tovi_arg(4, 3);
  if (!kern_real_array(P) || !kern_real_array(D) || !kern_real_array(R) || !kern_real_scalar(v)) return;
  const int64_t var = kern_whole(tovi_reals(v)[0]);
  if (var < 1 || var > var_table.count) {
    vm_status = 3300;
    return;
  }
  if (getpinfo_run(P, D, R, (int32_t)var)) (void)tovi_return_void(4);
}

// ---- level rows ------------------------------------------------------------------

void tovi_bi__xtdpd_mkzlev_infoi(int) {
  vm_builtin_name = "_xtdpd_mkzlev_infoi()";
  if (tovi_break_poll()) return;
  tovi_value *A = tovi_arg(2, 0), *B = tovi_arg(2, 1);
  if (!kern_real_array(A) || !kern_real_array(B)) return;
  if (A->rows > 0 && (A->cols < 5 || B->cols < 3)) {
    vm_status = 3200;
    return;
  }
  // All ranges are checked before the first write, so a bad later panel cannot leave A half
  // updated.
  for (int64_t i = 0; i < A->rows; ++i)
    if (!rows_fit(kern_whole(at(A, i, 0)), kern_whole(at(A, i, 1)), B->rows)) {
      vm_status = 3200;
      return;
    }
  // The next free row number. Counts 2, 0, 3 give the ranges 1 .. 2, 3 .. 2 and 3 .. 5 in the
  // third and fourth columns of A.
  double c = 1;
  for (int64_t i = 0; i < A->rows; ++i) {
    if (tovi_break_poll()) return;
    double count = 0;
    for (int64_t r = kern_whole(at(A, i, 0)); r <= kern_whole(at(A, i, 1)); ++r) count += at(B, r - 1, 2) == 1;
    at(A, i, 2) = c;
    at(A, i, 3) = c + count - 1;
    at(A, i, 4) = count;
    c += count;
  }
  (void)tovi_return_void(2);
}

// ---- lag windows ----------------------------------------------------------------

void tovi_bi__xtdpd_update_tinfoi(int) {
  vm_builtin_name = "_xtdpd_update_tinfoi()";
  if (tovi_break_poll()) return;
  tovi_value *Pn = tovi_arg(7, 0), *T = tovi_arg(7, 6), *name = tovi_arg(7, 5);
  if (!kern_real_array(T)) return;
  if (tovi_require_matrix(name) || tovi_require_array(name) || tovi_require_scalar(name) ||
      tovi_require_string(name))
    return;
  for (int k : {4, 3, 2, 1})
    if (!kern_real_scalar(tovi_arg(7, k))) return;
  if (!kern_real_array(Pn)) return;
  // g and h are the smallest and largest lag, e the number of the triple to fill (from 1) and n
  // the number of periods in T.
  const int64_t g = kern_whole(tovi_reals(tovi_arg(7, 1))[0]), h = kern_whole(tovi_reals(tovi_arg(7, 2))[0]);
  const int64_t e = kern_whole(tovi_reals(tovi_arg(7, 3))[0]), n = kern_whole(tovi_reals(tovi_arg(7, 4))[0]);
  if (g == INT64_MIN || h == INT64_MIN || e < 1 || n < 0) {
    vm_status = 3300;
    return;
  }
  const tovi_cstr *s = tovi_strs(name)[0];
  const int var = tovi_varindex(s ? s->text : "", false, true);
  if (var < 1) {
    vm_status = 3500;
    return;
  }
  // The triple and the total row lie in T; every panel in the dataset.
  if (3 * e + 1 > T->cols || n + 1 > T->rows || (Pn->rows > 0 && Pn->cols < 2)) {
    vm_status = 3200;
    return;
  }
  for (int64_t j = 0; j < Pn->rows; ++j)
    if (!rows_fit(kern_whole(at(Pn, j, 0)), kern_whole(at(Pn, j, 1)), dataset.N)) {
      vm_status = 3200;
      return;
    }
  double total = 0;
  for (int64_t i = 0; i < n; ++i) {
    const double t = at(T, i, 0);
    int64_t c = 0;
    for (int64_t j = 0; j < Pn->rows; ++j) {
      if (tovi_break_poll()) return;
      int64_t count = 0;
      for (int64_t o = kern_whole(at(Pn, j, 0)); o <= kern_whole(at(Pn, j, 1)); ++o) {
        const double x = data_getnum(var, (int32_t)o);
        // With t = 10, g = 2 and h = 4 the values 6 .. 8 count. Missing values are left out.
        count += x < sys_missing && t - (double)h <= x && x <= t - (double)g;
      }
      // The largest count over the panels sets the width, so that every panel's lags fit in the
      // same columns.
      c = std::max(c, count);
    }
    // The triple is width, smallest lag, largest lag in use. A width of 3 with g = 2 stores 3, 2,
    // 4; a width of 0 stores 0, 2, 1, an empty lag range. For e = 2 these are columns 4 .. 6,
    // counted from 0.
    at(T, i, 3 * e - 2) = (double)c;
    at(T, i, 3 * e - 1) = (double)g;
    at(T, i, 3 * e) = (double)(c + g - 1);
    total += (double)c;
  }
  // The row after the last period holds the variable's total width, which mkz_walk reads from the
  // last row of T as the distance to the next variable's columns.
  at(T, n, 3 * e - 2) = total;
  (void)tovi_return_void(7);
}

// ---- instrument matrix ---------------------------------------------------------

namespace {

struct mkz_args {
  // D holds the data rows, P the panel information, T the periods and lag triples and Z the
  // result; m is the row length of Z and n the number of variables.
  const tovi_value *D, *P, *T, *Z;
  int64_t m, n;
};

// The lagged value of variable j (from 1) at lag L for data row r (from 1).
inline double lag_value(const tovi_value *D, int64_t r, int64_t L, int64_t j) {
  // A lag reaching before the first row, or into a row whose first column differs, counts as 0, as
  // does a missing value. Row 7 at lag 2 reads row 5. A negative lag reads ahead, and the checking
  // walk has made sure that row exists.
  if (L >= r) return 0;
  if (at(D, r - L - 1, 0) != at(D, r - 1, 0)) return 0;
  const double x = at(D, r - L - 1, j + 2);
  return x < sys_missing ? x : 0;
}

// The walk of the instrument matrix; WRITE false only checks that every
// row, period, lag and element it would touch lies in its matrix (3200).
template <bool WRITE>
bool mkz_walk(const mkz_args &a) {
  // Each panel takes one row of Z per usable row, and each variable its own run of columns
  // beginning after offset. The panel's rows are walked again for each variable, with w going back
  // to o.
  const tovi_value *D = a.D, *P = a.P, *T = a.T;
  const int64_t periods = T->rows - 1, zsize = tovi_count(a.Z);
  double *z = tovi_reals(a.Z);
  int64_t o = 1;
  for (int64_t p = 0; p < P->rows; ++p) {
    if (WRITE && tovi_break_poll()) return false;
    const int64_t first = kern_whole(at(P, p, 2)), count = kern_whole(at(P, p, 4));
    if (!WRITE && (count == INT64_MIN || first == INT64_MIN ||
                   (count > 0 && !rows_fit(first, first + count - 1, D->rows))))
      return fail(3200);
    int64_t offset = 0, w = o;
    for (int64_t j = 1; j <= a.n; ++j) {
      int64_t col = offset + 1, q = 0;
      w = o;
      for (int64_t k = 0; k < count; ++k) {
        const int64_t r = first + k;
        double t = std::trunc(at(D, r - 1, 2)), s = 0;
        // Written as a negated comparison so that NaN is refused along with huge values.
        if (!WRITE && !(std::fabs(t) < 9.0e15)) return fail(3200);
        double lo = 0, hi = -1;
        // Matches the row's time to a period of T. Periods already past only move col on by their
        // width; a period still ahead moves t forward. q is not reset between rows, so each row
        // continues after the period the last one matched.
        for (;;) {
          if (q >= periods) return fail(3200);
          const double tq = at(T, q, 0);
          if (!WRITE && !(std::fabs(tq) < 9.0e15)) return fail(3200);
          if (tq < t) {
            col += kern_whole(at(T, q, 3 * j - 2));
            ++q;
          } else if (tq > t) {
            // The skipped periods in one step.
            const double skip = std::ceil(tq - t);
            // s counts how far t was moved: from t = 3 to a period of 6, both t and s grow by 3,
            // and the next pass matches.
            t += skip;
            s += skip;
          } else {
            lo = at(T, q, 3 * j - 1);
            hi = at(T, q, 3 * j);
            ++q;
            break;
          }
        }
        // Lags are taken from the row s places further down, as if the skipped periods had rows of
        // their own.
        const int64_t src = r + (int64_t)s, L0 = kern_whole(lo), L1 = kern_whole(hi);
        if (!WRITE) {
          if (L0 == INT64_MIN || L1 == INT64_MIN || col == INT64_MIN || src > D->rows) return fail(3200);
          // Leads past the last row, and elements past Z's end or its row.
          if (L1 >= L0 && (src - L0 > D->rows || col < 1 || col + (L1 - L0) > a.m ||
                           (w - 1) * a.m + col + (L1 - L0) > zsize))
            return fail(3200);
        }
        // The largest lag comes first: lags 2 .. 4 fill three columns in the order 4, 3, 2. The
        // checking walk runs the loop too, because col must advance identically in both.
        for (int64_t L = L1; L >= L0; --L, ++col)
          if (WRITE) z[(w - 1) * a.m + col - 1] = lag_value(D, src, L, j);
        ++w;
      }
      offset += kern_whole(at(T, T->rows - 1, 3 * j - 2));
      if (!WRITE && offset == INT64_MIN) return fail(3200);
    }
    // Each variable's pass ends at the same w, count rows below o, which is where the next panel
    // starts.
    if (a.n > 0) o = w;
  }
  return true;
}

}  // namespace

void tovi_bi__xtdpd_mkzi(int) {
  vm_builtin_name = "_xtdpd_mkzi()";
  if (tovi_break_poll()) return;
  tovi_value *Z = tovi_arg(7, 6);
  if (!kern_real_array(Z) || !kern_real_scalar(tovi_arg(7, 5))) return;
  for (int k : {4, 3, 2})
    if (!kern_real_array(tovi_arg(7, k))) return;
  if (!kern_real_scalar(tovi_arg(7, 1)) || !kern_real_scalar(tovi_arg(7, 0))) return;
  mkz_args a{tovi_arg(7, 2), tovi_arg(7, 3), tovi_arg(7, 4), Z, kern_whole(tovi_reals(tovi_arg(7, 1))[0]),
             kern_whole(tovi_reals(tovi_arg(7, 5))[0])};
  if (a.m < 0 || a.n < 0) {
    vm_status = 3300;
    return;
  }
  if (a.n > 0 && a.P->rows > 0 &&
      (a.P->cols < 5 || a.D->cols < a.n + 3 || a.T->rows < 1 || a.T->cols < 3 * a.n + 1)) {
    vm_status = 3200;
    return;
  }
  // The checking walk finishes over all panels before the writing one starts, so a refusal leaves
  // Z unchanged. With no variables or no panels there is nothing to fill and the call succeeds.
  if (a.n == 0 || a.P->rows == 0 || (mkz_walk<false>(a) && mkz_walk<true>(a))) (void)tovi_return_void(7);
}
