// order() and _collate().  order() shuffles the row numbers with the sort
// generator the command language's sort uses, then quicksorts them by the
// key comparison; it recurses into the smaller part only and loops on the
// larger, so that its depth stays below log2(rows) + 1 whatever the keys.
// _collate() follows the permutation's cycles, swapping whole rows.
#include "tovi/numeric/order.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/expr/mathfuncs.h"
#include "engine/interp/shuffle.h"
#include "tovi/numeric/frame.h"

namespace {

constexpr int32_t MAX_KEYS = 499;

struct Key {
  int32_t col;  // from 0
  bool descending;
};

// The key comparison of rows a and b: -1 when a sorts first, 1 when b
// does, 0 for a tie.
struct RowOrder {
  const tovi_value *x;
  const Key *keys;
  int32_t nkeys;

  double number(int64_t row, int32_t col) const {
    if (tovi_is_view(x)) return tovi_view_get(x, (int32_t)row, col);
    const int64_t k = row * x->cols + col;
    if (x->eltype == TV_REAL) return tovi_reals(x)[k];
    // Complex elements by their modulus; "." when a part is missing.
    return math_hypot(tovi_reals(x)[k], tovi_reals(x)[tovi_count(x) + k]);
  }

  int text_compare(int64_t a, int64_t b, int32_t col) const {
    if (!tovi_is_view(x)) {
      const tovi_cstr *const *s = tovi_strs(x);
      return tovi_str_compare(s[a * x->cols + col], s[b * x->cols + col]);
    }
    alignas(tovi_cstr) char ba[TOVI_SVIEW_BUF + 8], bb[TOVI_SVIEW_BUF + 8];
    return tovi_str_compare(tovi_sview_get_counted_ij(x, (int32_t)a, col, (tovi_cstr *)ba),
                            tovi_sview_get_counted_ij(x, (int32_t)b, col, (tovi_cstr *)bb));
  }

  int operator()(double ra, double rb) const {
    const int64_t a = (int64_t)ra, b = (int64_t)rb;
    for (int32_t k = 0; k < nkeys; ++k) {
      int c;
      if (x->eltype == TV_STRING) {
        c = text_compare(a, b, keys[k].col);
      } else {
        const double va = number(a, keys[k].col), vb = number(b, keys[k].col);
        c = va > vb ? 1 : va < vb ? -1 : 0;
      }
      if (c) return keys[k].descending ? -c : c;
    }
    return 0;
  }
};

// Quicksort of e[lo..hi] with the pivot at hi; one poll step per part
// taken up, the empty ones included.  True on Break (status 1).
bool quicksort(double *e, int64_t lo, int64_t hi, const RowOrder &cmp) {
  for (;;) {
    if (tovi_break_poll()) return true;
    if (lo >= hi) return false;
    const double pivot = e[hi];
    int64_t i = lo - 1, j = hi;
    while (i < j) {
      while (cmp(e[++i], pivot) < 0) {
      }
      while (--j > i && cmp(e[j], pivot) > 0) {
      }
      if (i < j) std::swap(e[i], e[j]);
    }
    std::swap(e[i], e[hi]);
    // The smaller part first, as a call; the larger by the loop.
    if (i - lo < hi - i) {
      if (quicksort(e, lo, i - 1, cmp)) return true;
      lo = i + 1;
    } else {
      if (quicksort(e, i + 1, hi, cmp)) return true;
      hi = i - 1;
    }
  }
}

}  // namespace

void tovi_bi_order(int) {
  vm_builtin_name = "order()";
  const tovi_value *x = vm_top[-1], *idx = *vm_top;
  if (tovi_require_matrix(x) || tovi_require_matrix(idx) || tovi_require_array(idx)) return;
  if (x->eltype != TV_REAL && x->eltype != TV_COMPLEX && x->eltype != TV_STRING) {
    vm_status = 3256;
    return;
  }
  if (tovi_require_real(idx)) return;
  if (idx->rows != 1) {
    vm_status = 3202;
    return;
  }
  const int32_t nkeys = idx->cols;
  if (nkeys > MAX_KEYS || nkeys > x->cols) {
    vm_status = 3200;
    return;
  }
  Key keys[MAX_KEYS];
  for (int32_t k = 0; k < nkeys; ++k) {
    const double v = tovi_reals(idx)[k];
    const double t = v < sys_missing ? math_trunc(v) : v;
    if (!(t >= -x->cols && t <= x->cols) || t == 0) {
      vm_status = 3300;
      return;
    }
    keys[k] = {(int32_t)std::abs(t) - 1, t < 0};
  }
  const int32_t r = x->rows;
  tovi_value *res = tovi_alloc("", TV_REAL, r, 1);
  if (!res) return;
  double *e = tovi_reals(res);
  for (int32_t i = 0; i < r; ++i) e[i] = i;
  if (nkeys > 0 && r > 0) {
    rand_range_set(0, r - 1);
    for (int32_t n = 0; n < r; ++n) {
      const int32_t a = rand_range_draw(), b = rand_range_draw();
      std::swap(e[b], e[a]);
    }
    if (quicksort(e, 0, (int64_t)r - 1, RowOrder{x, keys, nkeys})) return tovi_free_value(res);
  }
  for (int32_t i = 0; i < r; ++i) e[i] += 1;
  (void)tovi_return(2, res);
}

void tovi_bi_collate(int) {
  vm_builtin_name = "_collate()";
  tovi_value *x = vm_top[-1];
  const tovi_value *p = *vm_top;
  if (tovi_require_matrix(x) || tovi_require_matrix(p)) return;
  if (tovi_require_array(x) || tovi_require_array(p) || tovi_require_real(p)) return;
  if (p->cols != 1) {
    vm_status = 3203;
    return;
  }
  const int32_t r = x->rows;
  if (p->rows != r) {
    vm_status = 3200;
    return;
  }
  const double *pv = tovi_reals(p);
  for (int32_t j = 0; j < r; ++j)
    if (!(pv[j] >= 1 && pv[j] <= r)) {  // missing counts as above r
      vm_status = 3300;
      return;
    }
  // Two int vectors of r, the targets and the taken marks, in one block
  // sized in 64 bits.
  tovi_value *work = tovi_alloc("", TV_REAL, r, 1);
  if (!work) return;
  int32_t *e = reinterpret_cast<int32_t *>(tovi_reals(work)), *taken = e + r;
  std::fill(taken, taken + r, 0);
  for (int32_t j = 0; j < r; ++j) {
    e[j] = (int32_t)pv[j] - 1;
    taken[e[j]] = 1;
  }
  if (std::find(taken, taken + r, 0) != taken + r) {
    tovi_free_value(work);
    vm_status = 3303;
    return;
  }
  // Rows as whole 8-byte slots: texts, pointers and structures change
  // places without being copied; complex rows move in both parts.
  uint64_t *slots = static_cast<uint64_t *>(x->data);
  const int64_t cols = x->cols, n = tovi_count(x);
  for (int32_t j = 0; j < r; ++j) {
    int32_t k = e[j];
    if (k == j) continue;
    if (tovi_break_poll()) return tovi_free_value(work);
    while (k < j) k = e[k];
    std::swap_ranges(slots + j * cols, slots + (j + 1) * cols, slots + k * cols);
    if (x->eltype == TV_COMPLEX)
      std::swap_ranges(slots + n + j * cols, slots + n + (j + 1) * cols, slots + n + k * cols);
    e[j] = k;
  }
  tovi_free_value(work);
  (void)tovi_return_void(2);
}
