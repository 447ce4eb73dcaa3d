// Construction and reshaping built-ins.  Sizes pass the dimension rule;
// element counts and byte counts are 64-bit until the allocator's own
// check, so that a size too large is refused rather than wrapped.
#include "tovi/numeric/construct.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "tovi/compiler/values/copies.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/numeric/frame.h"

namespace {

// A size argument of I(): a value (3102), an array (3103), real (3253),
// 1 x 1 (3204).
int check_size(const tovi_value *v) {
  if (tovi_require_matrix(v) || tovi_require_array(v) || tovi_require_real(v) ||
      tovi_require_scalar(v))
    return -1;
  return 0;
}

// The checks J() and J2() share, in their order: any function (3102), any
// view (3103), any not 1 x 1 (3204), a size not real (3253), then the
// dimension rule on the rows and the columns.  False with the status set.
bool fill_args(tovi_value *const *a, const tovi_value *rows, const tovi_value *cols,
               int32_t *r, int32_t *c) {
  for (int m = 0; m < 3; ++m)
    if (tovi_require_matrix(a[m])) return false;
  for (int m = 0; m < 3; ++m)
    if (tovi_require_array(a[m])) return false;
  for (int m = 0; m < 3; ++m)
    if (tovi_require_scalar(a[m])) return false;
  if (tovi_require_real(rows) || tovi_require_real(cols)) return false;
  *r = tovi_dim_arg(tovi_reals(rows)[0]);
  if (vm_status) return false;
  *c = tovi_dim_arg(tovi_reals(cols)[0]);
  return vm_status == 0;
}

// An r x c copy of the 1 x 1 value v in place of the three arguments.
void fill(int32_t r, int32_t c, const tovi_value *v) {
  const int64_t n = (int64_t)r * c;
  tovi_value *target = v->eltype == TV_POINTER ? tovi_slots(v)[0] : nullptr;
  // Every element holds the target: its count must stay within int32, or
  // it would wrap and free the target while still held.
  if (target && (int64_t)target->refs + n > INT32_MAX) {
    vm_status = 3900;
    return;
  }
  tovi_value *res = tovi_alloc("", v->eltype, r, c);
  if (!res) return;
  switch (v->eltype) {
    case TV_REAL: std::fill_n(tovi_reals(res), n, tovi_reals(v)[0]); break;
    case TV_COMPLEX:
      std::fill_n(tovi_reals(res), n, tovi_reals(v)[0]);
      std::fill_n(tovi_reals(res) + n, n, tovi_reals(v)[1]);
      break;
    case TV_STRING: {
      const tovi_cstr *s = tovi_strs(v)[0];
      const int32_t len = tovi_cstr_len(s);
      for (int64_t k = 0; len > 0 && k < n; ++k)
        if (tovi_str_set(tovi_strs(res), k, s->text, len)) return tovi_free_value(res);
      break;
    }
    case TV_POINTER:
      if (target) {
        std::fill_n(tovi_slots(res), n, target);
        target->refs += (int32_t)n;
      }
      break;
    case TV_STRUCT:
      if (const tovi_value *inst = tovi_slots(v)[0])
        for (int64_t k = 0; k < n; ++k)
          if (tovi_copy_struct_elem(&tovi_slots(res)[k], inst)) return tovi_free_value(res);
      break;
    default:
      vm_status = 3999;
      return tovi_free_value(res);
  }
  (void)tovi_return(3, res);
}

// rowshape() (by_rows) and colshape(): x's elements in their order, count
// rows or columns.
void reshape(const char *name, bool by_rows) {
  vm_builtin_name = name;
  tovi_value *x = tovi_arg(2, 0);
  const tovi_value *k = tovi_arg(2, 1);
  if (tovi_require_matrix(x) || tovi_require_array(x) || check_size(k)) return;
  const int32_t count = tovi_dim_arg(tovi_reals(k)[0]);
  if (vm_status) return;
  const int64_t n = tovi_count(x);
  if (count == 0 ? n != 0 : n % count != 0) {
    vm_status = 3300;
    return;
  }
  const int32_t other = count == 0 ? 0 : (int32_t)(n / count);
  tovi_value *res = tovi_alloc("", x->eltype, 0, 0);
  if (!res) return;
  // An unshared x gives its block over instead of a copy.
  if (tovi_assign(res, x, true)) return tovi_free_value(res);
  res->rows = by_rows ? count : other;
  res->cols = by_rows ? other : count;
  if (count == 0) res->rows = res->cols = 0;
  (void)tovi_return(2, res);
}

}  // namespace

void tovi_bi_I(int argc) {
  vm_builtin_name = "I()";
  if (argc < 1 || argc > 2) {
    vm_status = 3001;
    return;
  }
  if (tovi_break_poll()) return;
  // The columns, the last argument, are checked first; sizes then in order.
  for (int i = argc - 1; i >= 0; --i)
    if (check_size(tovi_arg(argc, i))) return;
  const int32_t r = tovi_dim_arg(tovi_reals(tovi_arg(argc, 0))[0]);
  if (vm_status) return;
  const int32_t c = argc == 2 ? tovi_dim_arg(tovi_reals(tovi_arg(argc, 1))[0]) : r;
  if (vm_status) return;
  tovi_value *res = tovi_alloc("", TV_REAL, r, c);
  if (!res) return;
  double *x = tovi_reals(res);
  std::fill_n(x, (int64_t)r * c, 0.0);
  for (int64_t i = 0, d = std::min(r, c); i < d; ++i) x[i * c + i] = 1;
  (void)tovi_return(argc, res);
}

void tovi_bi_J(int) {
  vm_builtin_name = "J()";
  if (tovi_break_poll()) return;
  tovi_value *const *a = vm_top - 2;
  int32_t r, c;
  if (fill_args(a, a[0], a[1], &r, &c)) fill(r, c, a[2]);
}

void tovi_bi_J2(int) {
  vm_builtin_name = "J2()";
  if (tovi_break_poll()) return;
  tovi_value *const *a = vm_top - 2;
  int32_t r, c;
  if (!fill_args(a, a[1], a[2], &r, &c)) return;
  if (a[0]->eltype == TV_POINTER || a[0]->eltype == TV_STRUCT) {
    vm_status = 3999;
    return;
  }
  fill(r, c, a[0]);
}

void tovi_bi_rowshape(int) { reshape("rowshape()", true); }
void tovi_bi_colshape(int) { reshape("colshape()", false); }

void tovi_bi_diagonal(int) {
  vm_builtin_name = "diagonal()";
  const tovi_value *x = *vm_top;
  if (tovi_require_matrix(x) || tovi_require_numeric(x)) return;
  if (tovi_break_poll()) return;
  const int32_t n = std::min(x->rows, x->cols);
  tovi_value *res = tovi_alloc("", x->eltype, n, 1);
  if (!res) return;
  double *out = tovi_reals(res);
  const int64_t step = (int64_t)x->cols + 1;
  if (tovi_is_view(x)) {
    for (int32_t i = 0; i < n; ++i) out[i] = tovi_view_get(x, i, i);
  } else {
    const double *in = tovi_reals(x);
    for (int32_t i = 0; i < n; ++i) out[i] = in[i * step];
    if (x->eltype == TV_COMPLEX) {
      const double *im = in + tovi_count(x);
      for (int32_t i = 0; i < n; ++i) out[n + i] = im[i * step];
    }
  }
  (void)tovi_return(1, res);
}

void tovi_bi_fillmissing(int) {
  vm_builtin_name = "_fillmissing()";
  tovi_value *x = *vm_top;
  if (tovi_require_matrix(x) || tovi_require_array(x)) return;
  if (tovi_fill_missing(x)) return;
  (void)tovi_return_void(1);
}
