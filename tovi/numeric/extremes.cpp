// Row and column extremes and minindex().  Missing values compare as
// numbers above every other, "." first, then .a to .z; comparisons are
// strict, so the first of equal elements is the one kept.
#include "tovi/numeric/extremes.h"

#include <cmath>

#include "engine/core/cells.h"
#include "engine/core/memory.h"
#include "engine/expr/mathfuncs.h"
#include "engine/session/startup.h"
#include "tovi/numeric/frame.h"

namespace {

// Reduces matrices on the VM stack to extremes, and finds where the smallest or largest values of
// a vector lie. The row, column and whole-matrix handlers only pass a name and a direction to
// minmaxes() or maxabs(), which check arguments, allocate the result and walk one Group at a time.
// minindex() works alone and delivers through its last two arguments. Failures are reported in
// vm_status, and the arguments stay on the stack until the final return call because their
// elements are read up to then.
enum Along { ROWS, COLS, ALL };

// The elements of one group: count of them from start, step apart.
struct Group {
  int64_t start, step, count;
};

// Elements lie row by row: in a 3 x 4 matrix, row 1 is {4, 1, 4} and column 1 is {1, 4, 3}. The
// cast keeps the row offset from overflowing 32 bits.
Group group_of(const tovi_value *x, Along along, int32_t g) {
  if (along == ROWS) return {(int64_t)g * x->cols, 1, x->cols};
  if (along == COLS) return {g, x->cols, x->rows};
  return {0, 1, tovi_count(x)};
}

// An empty group, or one whose missing values are all skipped, leaves both results at ".".
void minmax_of(const tovi_value *x, Group gr, bool all, double *lo, double *hi) {
  bool any = false;
  *lo = *hi = sys_missing;
  for (int64_t q = 0, k = gr.start; q < gr.count; ++q, k += gr.step) {
    const double e = tovi_real_at(x, k);
    if (!all && e >= sys_missing) continue;
    // The first kept element must seed both bounds, since no number exceeds the initial ".".
    if (!any) {
      *lo = *hi = e;
      any = true;
    } else if (e > *hi) {
      *hi = e;
    } else if (e < *lo) {
      *lo = e;
    }
  }
}

void minmaxes(const char *name, Along along, int argc) {
  vm_builtin_name = name;
  if (argc < 1 || argc > 2) {
    vm_status = 3001;
    return;
  }
  const tovi_value *x = tovi_arg(argc, 0);
  if (tovi_require_matrix(x) || tovi_require_real(x)) return;
  bool all = false;
  if (argc == 2) {
    const tovi_value *f = *vm_top;
    if (tovi_require_matrix(f) || tovi_require_real(f) || tovi_require_scalar(f)) return;
    // A missing flag is nonzero and so counts as true.
    all = tovi_real_at(f, 0) != 0;
  }
  const int32_t groups = along == ROWS ? x->rows : along == COLS ? x->cols : 1;
  // colminmax(): a column per group; the others: a row per group, so that
  // minmax() gives the one row (min, max).
  const bool by_row = along != COLS;
  tovi_value *r = by_row ? tovi_alloc("", TV_REAL, groups, 2) : tovi_alloc("", TV_REAL, 2, groups);
  if (!r) return;
  double *out = tovi_reals(r);
  for (int32_t g = 0; g < groups; ++g) {
    double lo, hi;
    minmax_of(x, group_of(x, along, g), all, &lo, &hi);
    // For three columns, colminmax() puts the minima at 0 to 2 and the maxima at 3 to 5; by row,
    // each pair is adjacent.
    out[by_row ? 2 * g : g] = lo;
    out[by_row ? 2 * g + 1 : groups + g] = hi;
  }
  (void)tovi_return(argc, r);
}

void maxabs(const char *name, Along along) {
  vm_builtin_name = name;
  const tovi_value *x = *vm_top;
  if (tovi_require_matrix(x) || tovi_require_numeric(x)) return;
  const int32_t groups = along == ROWS ? x->rows : x->cols;
  tovi_value *r = along == ROWS ? tovi_alloc("", TV_REAL, groups, 1) : tovi_alloc("", TV_REAL, 1, groups);
  if (!r) return;
  const bool complex = x->eltype == TV_COMPLEX;
  const int64_t n = tovi_count(x);
  for (int32_t g = 0; g < groups; ++g) {
    const Group gr = group_of(x, along, g);
    double m = sys_missing;
    bool any = false;
    for (int64_t q = 0, k = gr.start; q < gr.count; ++q, k += gr.step) {
      const double e = tovi_real_at(x, k);
      if (e >= sys_missing) continue;
      // All n real parts precede the imaginary ones, so n is the count of the whole matrix, not of
      // the group.
      const double a = complex ? math_pythag(e, tovi_reals(x)[n + k]) : std::fabs(e);
      if (!any || a > m) m = a;
      any = true;
    }
    tovi_reals(r)[g] = m;
  }
  (void)tovi_return(1, r);
}

}  // namespace

void tovi_bi_rowminmax(int argc) { minmaxes("rowminmax()", ROWS, argc); }
void tovi_bi_colminmax(int argc) { minmaxes("colminmax()", COLS, argc); }
void tovi_bi_minmax(int argc) { minmaxes("minmax()", ALL, argc); }
void tovi_bi_rowmaxabs(int) { maxabs("rowmaxabs()", ROWS); }
void tovi_bi_colmaxabs(int) { maxabs("colmaxabs()", COLS); }

// ---- minindex() -----------------------------------------------------------------------

namespace {

// The number of distinct values asked for by k's value x, and whether they
// are the largest.
int64_t values_asked(double x, int64_t n, bool *largest) {
  *largest = false;
  // A missing k asks for every distinct value.
  if (x >= sys_missing) return n;
  if (x < 0) {
    *largest = true;
    x = -x;
  }
  // Compared before the cast, which is undefined for a double beyond the integer's range.
  // Fractions are dropped, so 2.7 asks for 2 values and -0.5 for none.
  const int64_t m = x <= 2147483647.0 ? (int64_t)x : n;
  return m < n ? m : n;
}

}  // namespace

void tovi_bi_minindex(int) {
  vm_builtin_name = "minindex()";
  const tovi_value *v = tovi_arg(4, 0), *k = tovi_arg(4, 1);
  tovi_value *iv = tovi_arg(4, 2), *wv = tovi_arg(4, 3);
  if (tovi_require_matrix(v) || tovi_require_real(v)) return;
  if (v->rows != 1 && v->cols != 1) {
    vm_status = 3201;
    return;
  }
  if (tovi_require_matrix(k) || tovi_require_real(k) || tovi_require_scalar(k)) return;
  if (tovi_require_matrix(iv) || tovi_require_array(iv) || tovi_require_matrix(wv) ||
      tovi_require_array(wv))
    return;
  const int64_t n = tovi_count(v);
  bool largest;
  const int64_t m = values_asked(tovi_real_at(k, 0), n, &largest);
  if (m == 0) {
    tovi_resize(iv, TV_REAL, TV_ARRAY, 0, 1);
    if (!vm_status) tovi_resize(wv, TV_REAL, TV_ARRAY, 0, 2);
    if (!vm_status) (void)tovi_return_void(4);
    return;
  }
  // Positions, counts and values; sizes in 64 bits before the allocator's
  // own limit.
  const int64_t int_bytes = 4 * (n + m), value_bytes = 8 * m;
  // One block holds up to n positions, as ties can take in the whole vector, followed by m counts.
  auto *ints = int_bytes <= INT32_MAX ? static_cast<int32_t *>(mem_alloc((uint32_t)int_bytes)) : nullptr;
  auto *values = value_bytes <= INT32_MAX && ints ? static_cast<double *>(mem_alloc((uint32_t)value_bytes)) : nullptr;
  if (!ints || !values) {
    mem_free(ints);
    vm_status = 3900;
    return;
  }
  int32_t *positions = ints, *counts = ints + n;
  const double floor_value = -eng_fplimits.double_max;
  int64_t found = 0;
  // Each pass scans v for the next value strictly beyond the previous one, so ties count once: (3,
  // 1, 3, 2) with k = -2 yields 3, then 2.
  for (double previous = 0; found < m; ++found) {
    double best = largest ? floor_value : sys_missing;
    bool any = false;
    for (int64_t p = 0; p < n; ++p) {
      const double e = tovi_real_at(v, p);
      if (e >= sys_missing) continue;
      if (found > 0 && (largest ? !(e < previous) : !(e > previous))) continue;
      if (largest ? e > best : e < best) {
        best = e;
        any = true;
      }
    }
    // Fewer than m distinct values exist; found, not m, bounds the loops below.
    if (!any) break;
    values[found] = previous = best;
  }
  int64_t total = 0;
  for (int64_t q = 0; q < found; ++q) {
    int32_t c = 0;
    for (int64_t p = 0; p < n; ++p)
      if (tovi_real_at(v, p) == values[q]) {
        // Positions count from 1. The values are distinct, so an element matches at most one and
        // total cannot exceed n.
        positions[total++] = (int32_t)(p + 1);
        ++c;
      }
    counts[q] = c;
  }
  mem_free(values);
  // v is not read from here on, so resizing an output cannot disturb the search.
  tovi_resize(wv, TV_REAL, TV_ARRAY, (int32_t)found, 2);
  if (!vm_status) tovi_resize(iv, TV_REAL, TV_ARRAY, (int32_t)total, 1);
  if (vm_status) {
    mem_free(ints);
    return;
  }
  // Taken only after both resizes, which may replace the storage.
  double *w = tovi_reals(wv), *i = tovi_reals(iv);
  // Each row of w is where a value's run starts in iv and its length: the example above gives
  // positions 1, 3, 4 and rows (1, 2), (3, 1). The count must be added before q advances.
  for (int64_t q = 0, start = 1; q < found; start += counts[q], ++q) {
    w[2 * q] = (double)start;
    w[2 * q + 1] = counts[q];
  }
  for (int64_t p = 0; p < total; ++p) i[p] = positions[p];
  mem_free(ints);
  (void)tovi_return_void(4);
}
