// select(): the plan of a selection and the copy of the chosen rows or
// columns, each run of consecutive chosen ones as one rectangle, with the
// copy of the element type (texts duplicated, pointer targets counted,
// structures copied deep, views read through the dataset).
#include "tovi/numeric/select.h"

#include "tovi/compiler/values/copies.h"
#include "tovi/numeric/frame.h"

namespace {

// Element k of the real vector v.
double vec_at(const tovi_value *v, int64_t k) {
  return tovi_is_view(v) ? tovi_view_get_at(v, k) : tovi_reals(v)[k];
}

}  // namespace

bool tovi_select_plan(const tovi_value *x, const tovi_value *v, tovi_select_plan_rec *plan) {
  if (tovi_require_matrix(x)) return true;
  if (v->rows != 1 && v->cols != 1) {
    vm_status = 3201;
    return true;
  }
  if (tovi_require_matrix(v) || tovi_require_real(v)) return true;
  *plan = {};
  if (v->rows == 1 && v->cols != 1) {
    plan->rows = false;
    if (x->cols != v->cols) vm_status = 3200;
  } else if (v->rows == 1) {  // 1 x 1
    plan->scalar = x->rows == 1 && x->cols == 1;
    if (x->rows != 1) {
      plan->rows = false;
      if (x->cols != 1) vm_status = 3200;
    }
  } else if (x->rows != v->rows) {
    vm_status = 3200;
  }
  if (vm_status) return true;
  const int64_t n = tovi_count(v);
  for (int64_t k = 0; k < n; ++k) plan->count += vec_at(v, k) != 0;
  return false;
}

tovi_value *tovi_select_into(tovi_value *x, const tovi_value *v, tovi_value *dest) {
  tovi_select_plan_rec plan;
  if (tovi_select_plan(x, v, &plan)) return nullptr;
  const int32_t count = (int32_t)plan.count;
  int32_t rows = plan.rows ? count : x->rows, cols = plan.rows ? x->cols : count;
  if (plan.scalar && count == 0) rows = cols = 0;
  const int32_t along = plan.rows ? x->rows : x->cols;
  tovi_value *r = dest;
  if (dest) {
    tovi_resize(dest, x->eltype, TV_ARRAY, rows, cols);
    if (vm_status) return nullptr;
  } else if (count == along) {
    return x;
  } else if (!(r = tovi_alloc("", x->eltype, rows, cols))) {
    return nullptr;
  }
  // Runs of chosen rows (columns) [k0, k), each copied at once to `at`.
  int32_t at = 0;
  for (int32_t k = 0; k < along;) {
    if (vec_at(v, k) == 0) {
      ++k;
      continue;
    }
    const int32_t k0 = k;
    while (k < along && vec_at(v, k) != 0) ++k;
    const int32_t n = k - k0;
    const bool failed = plan.rows ? tovi_copy_rect(r, at, 0, x, k0, 0, n, x->cols)
                                  : tovi_copy_rect(r, 0, at, x, 0, k0, x->rows, n);
    if (failed) {
      if (!dest) tovi_free_value(r);
      return nullptr;
    }
    at += n;
  }
  return r;
}

void tovi_bi_select(int) {
  vm_builtin_name = "select()";
  tovi_value *x = vm_top[-1];
  if (tovi_value *r = tovi_select_into(x, *vm_top, nullptr)) (void)tovi_return(2, r);
}
