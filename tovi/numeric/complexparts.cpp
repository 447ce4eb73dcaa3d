// Complex parts and the absolute value.  Results reuse an unshared
// argument's storage where the Part of each allows it.
#include "tovi/numeric/complexparts.h"

#include <algorithm>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/expr/mathfuncs.h"
#include "engine/expr/numfuncs.h"
#include "tovi/compiler/values/copies.h"
#include "tovi/numeric/frame.h"

// Splits, joins and measures complex matrices held as two blocks, n real parts followed by n
// imaginary parts. Each built-in sets its name, reads its arguments from the top of the VM stack
// and runs its checks before touching any data. It hands back one result through tovi_return with
// the number of arguments taken; a failed check or a null allocation returns early, without that
// call.
void tovi_bi_conj(int) {
  vm_builtin_name = "conj()";
  tovi_value *z = *vm_top;
  if (tovi_require_matrix(z) || tovi_require_array(z)) return;
  if (z->eltype == TV_REAL) {
    (void)tovi_return(1, z);
    return;
  }
  if (tovi_require_numeric(z)) return;
  // Signs are flipped in place, so z itself may be written only when it is reusable; otherwise the
  // work goes into a duplicate and the caller's matrix keeps its values.
  tovi_value *r = tovi_reusable(z, TV_COMPLEX, z->rows, z->cols) ? z : tovi_dup(z);
  if (!r) return;
  const int64_t n = tovi_count(r);
  double *im = tovi_reals(r) + n;
  // Missing codes are the values from sys_missing up. Negating one would make it a large negative
  // number that no longer reads as missing, so it stays as it is.
  for (int64_t k = 0; k < n; ++k)
    if (im[k] < sys_missing) im[k] = -im[k];
  (void)tovi_return(1, r);
}

void tovi_bi_Re(int) {
  vm_builtin_name = "Re()";
  tovi_value *z = *vm_top;
  if (tovi_require_matrix(z) || tovi_require_numeric(z)) return;
  if (z->eltype == TV_REAL) {
    (void)tovi_return(1, z);
    return;
  }
  tovi_value *r = tovi_alloc("", TV_REAL, z->rows, z->cols);
  if (!r) return;
  tovi_copy_data(r, z, z->rows, z->cols);
  (void)tovi_return(1, r);
}

void tovi_bi_Im(int) {
  vm_builtin_name = "Im()";
  tovi_value *z = *vm_top;
  if (tovi_require_matrix(z) || tovi_require_array(z) || tovi_require_numeric(z)) return;
  const bool real = z->eltype == TV_REAL;
  // A real argument's values are never read, only overwritten with zeros, so its storage can
  // serve. A complex argument is still the source of the copy below and needs a separate result.
  tovi_value *r = real && tovi_reusable(z, TV_REAL, z->rows, z->cols)
                      ? z
                      : tovi_alloc("", TV_REAL, z->rows, z->cols);
  if (!r) return;
  if (real) std::fill_n(tovi_reals(r), tovi_count(r), 0.0);
  else (void)tovi_imag_of_rect(r, 0, 0, z, 0, 0, z->rows, z->cols);
  (void)tovi_return(1, r);
}

void tovi_bi_C(int argc) {
  vm_builtin_name = "C()";
  if (argc == 1) {
    tovi_value *x = *vm_top;
    if (tovi_require_matrix(x) || tovi_require_array(x) || tovi_require_numeric(x)) return;
    if (x->eltype == TV_COMPLEX) {
      (void)tovi_return(1, x);
      return;
    }
    tovi_value *r = tovi_alloc("", TV_COMPLEX, x->rows, x->cols);
    if (!r) return;
    (void)tovi_real_to_complex_rect(r, 0, 0, x, 0, 0, x->rows, x->cols);
    (void)tovi_return(1, r);
    return;
  }
  if (argc != 2) {
    vm_status = 3001;
    return;
  }
  const tovi_value *re = tovi_arg(2, 0), *im = tovi_arg(2, 1);
  if (tovi_require_matrix(re) || tovi_require_array(re) || tovi_require_matrix(im) ||
      tovi_require_array(im) || tovi_require_real(re) || tovi_require_real(im))
    return;
  // The larger extent in each dimension sets the shape: 3 x 1 with 1 x 4 asks for 3 x 4, and both
  // arguments must then conform to it.
  const int32_t r = std::max(re->rows, im->rows), c = std::max(re->cols, im->cols);
  if (!tovi_conformable(r, c, re) || !tovi_conformable(r, c, im)) {
    vm_status = 3200;
    return;
  }
  tovi_value *res = tovi_alloc("", TV_COMPLEX, r, c);
  if (!res) return;
  const int64_t n = tovi_count(res);
  double *x = tovi_reals(res), *y = x + n;
  const double *a = tovi_reals(re), *b = tovi_reals(im);
  // x and y step together through the two blocks in row order. A real part of 5 with a missing
  // imaginary part ends as that missing code in both.
  for (int32_t i = 0; i < r; ++i)
    for (int32_t j = 0; j < c; ++j, ++x, ++y) {
      *x = a[tovi_conform_index(r, c, i, j, re)];
      *y = b[tovi_conform_index(r, c, i, j, im)];
      // A missing part gives its code to both: the real part's first.
      if (*x >= sys_missing) *y = *x;
      else if (*y >= sys_missing) *x = *y;
    }
  (void)tovi_return(2, res);
}

void tovi_bi_abs(int) {
  vm_builtin_name = "abs()";
  const tovi_value *x = *vm_top;
  if (tovi_require_matrix(x) || tovi_require_numeric(x)) return;
  if (x->eltype == TV_REAL) return tovi_apply_numeric("abs()", fn_abs, nullptr);
  tovi_value *r = tovi_alloc("", TV_REAL, x->rows, x->cols);
  if (!r) return;
  const int64_t n = tovi_count(x);
  const double *re = tovi_reals(x), *im = re + n;
  double *out = tovi_reals(r);
  for (int64_t k = 0; k < n; ++k) out[k] = math_hypot(re[k], im[k]);
  (void)tovi_return(1, r);
}
