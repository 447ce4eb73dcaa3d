// The built-in frame: results into the first argument's slot, the Break
// poll, the dimension rule and the element-wise helpers.  The helpers walk
// the element blocks directly, one branch per element only for views.
#include "tovi/numeric/frame.h"

#include <algorithm>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/vm/vmregs.h"
#include "w/console.h"

bool tovi_break_poll_inner(int64_t steps) {
  if (!poll_inner_steps(steps)) return false;
  vm_status = VM_BREAK;
  return true;
}

bool tovi_break_poll_rows(int32_t n) {
  poll_steps(n);
  if (!break_pending) return false;
  vm_status = VM_BREAK;
  return true;
}

bool tovi_return(int n, tovi_value *result) {
  if (n == 0) {
    if (!vm_push(result)) return false;
  } else {
    vm_replace(n, result);
  }
  vm_builtin_name = nullptr;
  return true;
}

bool tovi_return_real(int n, double x) {
  tovi_value *r = tovi_new_real(x);
  return r && tovi_return(n, r);
}

bool tovi_return_string(int n, const char *text) {
  tovi_value *r = tovi_alloc("", TV_STRING, 1, 1);
  if (!r) return false;
  if (tovi_str_set(tovi_strs(r), 0, text, (int32_t)strlen(text))) {
    tovi_free_value(r);
    return false;
  }
  return tovi_return(n, r);
}

bool tovi_return_void(int n) {
  vm_drop_n(n);
  if (!tovi_push_empty()) return false;
  vm_builtin_name = nullptr;
  return true;
}

int32_t tovi_dim_arg(double x) {
  // Compared before truncating, so that 2147483647.5 cannot wrap.
  if (!(x < sys_missing) || x < 0 || x > 2147483647.0) {
    vm_status = 3300;
    return 0;
  }
  return (int32_t)x;
}

// ---- one real argument ----------------------------------------------------------------

namespace {

// Rows [i0, i1) of column j of a real view through kernel into o (stride
// apart): the cells of variable var at the view's observations, "." where
// the dataset has no such observation.  T is the variable's storage type,
// so that the reading of a cell folds to its one case (0: read by type).
template <int T>
void view_column(const tovi_value *x, int32_t var, int type, int32_t i0, int32_t i1,
                 tovi_kernel1 kernel, double *o, int32_t stride) {
  const int32_t *obs_ix = static_cast<const int32_t *>(x->data) + x->cols;
  const bool view1 = x->org == TV_VIEW1;
  const int64_t n = dataset.N;
  for (int32_t i = i0; i < i1; ++i, o += stride) {
    const int64_t obs = view1 ? (int64_t)obs_ix[0] + i : obs_ix[i];
    *o = kernel(obs >= 1 && obs <= n ? cell_value(data_cellptr(var, (int)obs), T ? T : type) : sys_missing);
  }
}

// kernel over a real view into out, by blocks of rows and, within one,
// column by column, so that each column's storage type is chosen once.
// The rows of a block count their poll steps before it is read; true on
// Break.
bool view_apply1(const tovi_value *x, tovi_kernel1 kernel, double *out) {
  constexpr int32_t BLOCK = 256;
  const int32_t rows = x->rows, cols = x->cols;
  for (int32_t i0 = 0; i0 < rows; i0 += BLOCK) {
    const int32_t i1 = std::min(rows, i0 + BLOCK);
    if (tovi_break_poll_rows(i1 - i0)) return true;
    for (int32_t j = 0; j < cols; ++j) {
      double *o = out + (int64_t)i0 * cols + j;
      const int32_t var = tovi_view_var(x, j);
      if (!var) {
        for (int32_t i = i0; i < i1; ++i, o += cols) *o = kernel(sys_missing);
        continue;
      }
      const int type = var_table.types[var - 1];
      switch (type) {
        case TYPE_DOUBLE: view_column<TYPE_DOUBLE>(x, var, type, i0, i1, kernel, o, cols); break;
        case TYPE_FLOAT: view_column<TYPE_FLOAT>(x, var, type, i0, i1, kernel, o, cols); break;
        case TYPE_LONG: view_column<TYPE_LONG>(x, var, type, i0, i1, kernel, o, cols); break;
        case TYPE_INT: view_column<TYPE_INT>(x, var, type, i0, i1, kernel, o, cols); break;
        case TYPE_BYTE: view_column<TYPE_BYTE>(x, var, type, i0, i1, kernel, o, cols); break;
        default: view_column<0>(x, var, type, i0, i1, kernel, o, cols); break;
      }
    }
  }
  return false;
}

}  // namespace

void tovi_apply1(tovi_kernel1 kernel) {
  const tovi_value *x = *vm_top;
  if (tovi_require_matrix(x) || tovi_require_real(x)) return;
  tovi_value *r = tovi_alloc("", TV_REAL, x->rows, x->cols);
  if (!r) return;
  const int32_t rows = x->rows, cols = x->cols;
  double *out = tovi_reals(r);
  if (tovi_is_view(x)) {
    if (view_apply1(x, kernel, out)) return tovi_free_value(r);
  } else {
    const double *in = tovi_reals(x);
    for (int32_t i = 0; i < rows; ++i) {
      if (tovi_break_poll()) return tovi_free_value(r);
      for (int32_t j = 0; j < cols; ++j) *out++ = kernel(*in++);
    }
  }
  (void)tovi_return(1, r);
}

// ---- several real arguments -----------------------------------------------------------

bool tovi_conform_all(tovi_value *const *a, int n, int32_t *rows, int32_t *cols) {
  int32_t r = 0, c = 0;
  for (int m = 0; m < n; ++m) {
    r = std::max(r, a[m]->rows);
    c = std::max(c, a[m]->cols);
  }
  for (int m = 0; m < n; ++m)
    if (!tovi_conformable(r, c, a[m])) {
      vm_status = 3200;
      return true;
    }
  *rows = r;
  *cols = c;
  return false;
}

namespace {

// Where an argument's elements lie for an r x c operation: element (i, j)
// at i * row + j * col (the conformable positions of tovi_conform_index);
// of a view, its element (i, j) with a single row or column repeated.
struct Operand {
  const tovi_value *v;
  const double *x;
  int64_t row, col;
  bool view;
  double at(int32_t i, int32_t j) const {
    if (view) return tovi_view_get(v, v->rows == 1 ? 0 : i, v->cols == 1 ? 0 : j);
    return x[i * row + j * col];
  }
};

// The checks, the result and the row loop shared by the helpers of M
// arguments; call(e) combines the M elements of one position.
template <int M, class Call>
void apply_m(Call call) {
  tovi_value **a = vm_top - (M - 1);
  for (int m = 0; m < M; ++m)
    if (tovi_require_matrix(a[m])) return;
  for (int m = 0; m < M; ++m)
    if (tovi_require_real(a[m])) return;
  int32_t r, c;
  if (tovi_conform_all(a, M, &r, &c)) return;
  tovi_value *res = tovi_alloc("", TV_REAL, r, c);
  if (!res) return;
  Operand op[M];
  for (int m = 0; m < M; ++m)
    op[m] = {a[m], tovi_reals(a[m]), tovi_conform_index(r, c, 1, 0, a[m]),
             tovi_conform_index(r, c, 0, 1, a[m]), tovi_is_view(a[m])};
  double *out = tovi_reals(res);
  for (int32_t i = 0; i < r; ++i) {
    if (tovi_break_poll()) return tovi_free_value(res);
    for (int32_t j = 0; j < c; ++j) {
      double e[M];
      for (int m = 0; m < M; ++m) e[m] = op[m].at(i, j);
      *out++ = call(e);
    }
  }
  (void)tovi_return(M, res);
}

}  // namespace

void tovi_apply2(tovi_kernel2 kernel) {
  apply_m<2>([kernel](const double *e) { return kernel(e[0], e[1]); });
}

void tovi_apply2r(tovi_kernel2 kernel) {
  apply_m<2>([kernel](const double *e) { return kernel(e[1], e[0]); });
}

void tovi_apply3(tovi_kernel3 kernel) {
  apply_m<3>([kernel](const double *e) { return kernel(e[0], e[1], e[2]); });
}

void tovi_apply4(tovi_kernel4 kernel) {
  apply_m<4>([kernel](const double *e) { return kernel(e[0], e[1], e[2], e[3]); });
}

void tovi_apply6(tovi_kernel6 kernel) {
  apply_m<6>([kernel](const double *e) { return kernel(e[0], e[1], e[2], e[3], e[4], e[5]); });
}

// ---- real or complex ------------------------------------------------------------------

void tovi_apply_numeric(const char *name, tovi_kernel1 real, tovi_ckernel complex) {
  vm_builtin_name = name;
  tovi_value *x = *vm_top;
  if (tovi_require_matrix(x) || tovi_require_numeric(x)) return;
  if (tovi_break_poll()) return;
  if (x->eltype == TV_COMPLEX && !complex) {
    vm_status = 3253;
    return;
  }
  // Held by nothing but its stack slot: the argument becomes the result.
  const bool reuse = tovi_reusable(x, x->eltype, x->rows, x->cols);
  tovi_value *r = reuse ? x : tovi_alloc("", x->eltype, x->rows, x->cols);
  if (!r) return;
  const int64_t n = tovi_count(x);
  double *out = tovi_reals(r);
  if (x->eltype == TV_COMPLEX) {
    const double *in = tovi_reals(x);
    for (int64_t k = 0; k < n; ++k) complex(in[k], in[n + k], &out[k], &out[n + k]);
  } else if (tovi_is_view(x)) {
    for (int32_t i = 0; i < x->rows; ++i)
      for (int32_t j = 0; j < x->cols; ++j) *out++ = real(tovi_view_get(x, i, j));
  } else {
    const double *in = tovi_reals(x);
    for (int64_t k = 0; k < n; ++k) out[k] = real(in[k]);
  }
  if (reuse) vm_builtin_name = nullptr;
  else (void)tovi_return(1, r);
}

void tovi_apply_row(const tovi_kernel_row &row) {
  vm_builtin_name = row.name;
  if (row.k1) tovi_apply1(row.k1);
  else if (row.k2) tovi_apply2(row.k2);
  else if (row.k2r) tovi_apply2r(row.k2r);
  else if (row.k3) tovi_apply3(row.k3);
  else if (row.k4) tovi_apply4(row.k4);
  else tovi_apply6(row.k6);
}
