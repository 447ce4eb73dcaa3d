// order() and _collate().  order() shuffles the row numbers with the sort
// generator the command language's sort uses, then quicksorts them by the
// key comparison; it recurses into the smaller part only and loops on the
// larger, so that its depth stays below log2(rows) + 1 whatever the keys.
// _collate() follows the permutation's cycles, swapping whole rows.
#include "tovi/numeric/order.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "engine/expr/mathfuncs.h"
#include "engine/interp/shuffle.h"
#include "tovi/compiler/vm/vmerror.h"
#include "tovi/numeric/frame.h"

namespace {

constexpr int32_t MAX_KEYS = 499;

struct Key {
  int32_t col;  // from 0
  bool descending;
};

// The key comparison of rows a and b: -1 when a sorts first, 1 when b
// does, 0 for a tie.  Real and string arrays read their blocks directly;
// complex elements compare by modulus ("." when a part is missing), views
// read through the dataset.
struct RealRows {
  const double *x;
  int64_t cols;
  const Key *keys;
  int32_t nkeys;
  int operator()(double ra, double rb) const {
    const double *a = x + (int64_t)ra * cols, *b = x + (int64_t)rb * cols;
    for (int32_t k = 0; k < nkeys; ++k) {
      const double va = a[keys[k].col], vb = b[keys[k].col];
      if (va != vb) return (va > vb) != keys[k].descending ? 1 : -1;
    }
    return 0;
  }
};

struct TextRows {
  const tovi_cstr *const *s;
  int64_t cols;
  const Key *keys;
  int32_t nkeys;
  int operator()(double ra, double rb) const {
    const tovi_cstr *const *a = s + (int64_t)ra * cols, *const *b = s + (int64_t)rb * cols;
    for (int32_t k = 0; k < nkeys; ++k)
      if (const int c = tovi_str_compare(a[keys[k].col], b[keys[k].col]))
        return keys[k].descending ? -c : c;
    return 0;
  }
};

struct OtherRows {
  const tovi_value *x;
  const Key *keys;
  int32_t nkeys;

  double number(int64_t row, int32_t col) const {
    if (tovi_is_view(x)) return tovi_view_get(x, (int32_t)row, col);
    const int64_t k = row * x->cols + col;
    return math_hypot(tovi_reals(x)[k], tovi_reals(x)[tovi_count(x) + k]);
  }
  int operator()(double ra, double rb) const {
    const int64_t a = (int64_t)ra, b = (int64_t)rb;
    for (int32_t k = 0; k < nkeys; ++k) {
      int c;
      if (x->eltype == TV_STRING) {
        alignas(tovi_cstr) char ba[TOVI_SVIEW_BUF + 8], bb[TOVI_SVIEW_BUF + 8];
        c = tovi_str_compare(tovi_sview_get_counted_ij(x, (int32_t)a, keys[k].col, (tovi_cstr *)ba),
                             tovi_sview_get_counted_ij(x, (int32_t)b, keys[k].col, (tovi_cstr *)bb));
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
template <class T, class Cmp>
bool quicksort(T *e, int64_t lo, int64_t hi, const Cmp &cmp) {
  for (;;) {
    if (tovi_break_poll()) return true;
    if (lo >= hi) return false;
    const T pivot = e[hi];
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

// One key of a real or string array: the same sort on (key, row) pairs,
// so that the comparisons read the pairs in order rather than the matrix
// at random; the comparisons and exchanges are those of the row numbers'
// sort.  False with 3900 when the pairs cannot be had.
template <class K, class Cmp>
bool sort_pairs(double *e, int32_t r, K (*key)(const tovi_value *, int64_t, int32_t), const tovi_value *x,
                Key k, const Cmp &cmp, bool *broke) {
  struct Pair {
    K key;
    double row;
  };
  Pair *p = new (std::nothrow) Pair[(size_t)r];
  if (!p) {
    tovi_error_msg(3900, "unable to allocate the work of order()");
    return false;
  }
  for (int32_t i = 0; i < r; ++i) p[i] = {key(x, (int64_t)e[i], k.col), e[i]};
  *broke = quicksort(p, 0, (int64_t)r - 1, [&](const Pair &a, const Pair &b) {
    const int c = cmp(a.key, b.key);
    return k.descending ? -c : c;
  });
  for (int32_t i = 0; i < r; ++i) e[i] = p[i].row;
  delete[] p;
  return true;
}

double real_key(const tovi_value *x, int64_t row, int32_t col) { return tovi_reals(x)[row * x->cols + col]; }
const tovi_cstr *text_key(const tovi_value *x, int64_t row, int32_t col) {
  return tovi_strs(x)[row * x->cols + col];
}
int real_cmp(double a, double b) { return a > b ? 1 : a < b ? -1 : 0; }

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
    const int64_t hi = (int64_t)r - 1;
    bool broke;
    if (nkeys == 1 && x->eltype == TV_REAL && !tovi_is_view(x)) {
      if (!sort_pairs(e, r, real_key, x, keys[0], real_cmp, &broke)) return tovi_free_value(res);
    } else if (nkeys == 1 && x->eltype == TV_STRING && !tovi_is_view(x)) {
      if (!sort_pairs(e, r, text_key, x, keys[0], tovi_str_compare, &broke)) return tovi_free_value(res);
    } else if (x->eltype == TV_REAL && !tovi_is_view(x))
      broke = quicksort(e, 0, hi, RealRows{tovi_reals(x), x->cols, keys, nkeys});
    else if (x->eltype == TV_STRING && !tovi_is_view(x))
      broke = quicksort(e, 0, hi, TextRows{tovi_strs(x), x->cols, keys, nkeys});
    else
      broke = quicksort(e, 0, hi, OtherRows{x, keys, nkeys});
    if (broke) return tovi_free_value(res);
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
