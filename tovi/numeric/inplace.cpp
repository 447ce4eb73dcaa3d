// In-place transposition, conjugation, the diagonal and symmetry, the
// symmetry tests and epsilon().  They accept arrays only and never write
// through a view.
#include "tovi/numeric/inplace.h"

#include <algorithm>

#include "engine/core/cells.h"
#include "engine/interp/shuffle.h"
#include "tovi/compiler/values/copies.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/transpose.h"

namespace {

// Every imaginary part of a complex array that is not missing negated;
// with by_real, those of elements whose real part is not missing.
void negate_imaginary(tovi_value *a, bool by_real) {
  if (a->eltype != TV_COMPLEX) return;
  const int64_t n = tovi_count(a);
  double *re = tovi_reals(a), *im = re + n;
  // A value at or above sys_missing is missing, and negating it would turn it into an ordinary
  // negative number, so such a part is left as it is.
  for (int64_t k = 0; k < n; ++k)
    if ((by_real ? re[k] : im[k]) < sys_missing) im[k] = -im[k];
}

void transpose(const char *name, bool conjugate) {
  vm_builtin_name = name;
  tovi_value *a = *vm_top;
  if (tovi_require_matrix(a)) return;
  const int32_t r = a->rows, c = a->cols;
  // The elements are moved while the header still gives the old shape. Rows and cols are swapped
  // only once the status is clear, so a failed move leaves the header as it was.
  tovi_transpose_inplace(a);
  if (vm_status) return;
  a->rows = c;
  a->cols = r;
  // Conjugation needs only the element count, which the swap of rows and cols leaves unchanged.
  if (conjugate) negate_imaginary(a, false);
  (void)tovi_return_void(1);
}

void symmetry_test(const char *name, bool (*test)(const tovi_value *)) {
  vm_builtin_name = name;
  const tovi_value *a = *vm_top;
  if (tovi_require_matrix(a)) return;
  const bool result = test(a);
  // A Break pending after the test ends the built-in without returning the result.
  if (tovi_break_poll()) return;
  (void)tovi_return_real(1, result ? 1 : 0);
}

}  // namespace

void tovi_bi_transposeonly(int) { transpose("_transposeonly()", false); }
void tovi_bi_transpose(int) { transpose("_transpose()", true); }

void tovi_bi_conj_inplace(int) {
  vm_builtin_name = "_conj()";
  tovi_value *a = *vm_top;
  if (tovi_require_matrix(a) || tovi_require_numeric(a)) return;
  negate_imaginary(a, true);
  (void)tovi_return_void(1);
}

void tovi_bi_diag(int) {
  vm_builtin_name = "_diag()";
  tovi_value *a = tovi_arg(2, 0);
  const tovi_value *v = tovi_arg(2, 1);
  if (tovi_require_matrix(a) || tovi_require_array(a) || tovi_require_matrix(v) ||
      tovi_require_array(v))
    return;
  // A row or a column is accepted, and so is a 1 x 1 value, which is repeated along the whole
  // diagonal.
  if (v->rows != 1 && v->cols != 1) {
    vm_status = 3201;
    return;
  }
  // Strings, pointers and structures are not written as numbers.
  if (tovi_require_numeric(a) || tovi_require_numeric(v)) return;
  const int32_t n = std::min(a->rows, a->cols);
  const bool scalar = v->rows == 1 && v->cols == 1;
  const int32_t want = a->rows < a->cols ? a->rows : a->cols;
  // The length must be the smaller dimension of A: for a 3 x 5 matrix, exactly 3 elements.
  if (!scalar && tovi_count(v) != want) {
    vm_status = 3200;
    return;
  }
  // With no rows or no columns there is nothing to write, but v has still passed the checks above.
  if (n > 0) {
    if (a->eltype == TV_REAL && v->eltype == TV_COMPLEX) {
      // A becomes complex first, its imaginary parts 0.
      tovi_value *z = tovi_alloc("", TV_COMPLEX, a->rows, a->cols);
      if (!z) return;
      tovi_copy_data(z, a, a->rows, a->cols);
      std::fill_n(tovi_reals(z) + tovi_count(z), tovi_count(z), 0.0);
      // Swapping storage keeps a as the value being changed; its old real storage is then freed
      // with z.
      tovi_swap_storage(a, z);
      tovi_free_value(z);
    }
    // The counts and pointers are taken after the possible switch to complex, which replaces A's
    // storage. Elements lie by rows, so diagonal neighbours are cols + 1 apart: in a 3 x 4 matrix
    // k = 2 gives offset 10, row 2, column 2, with its imaginary part at 12 + 10.
    const int64_t an = tovi_count(a), vn = tovi_count(v), step = (int64_t)a->cols + 1;
    double *x = tovi_reals(a);
    const double *y = tovi_reals(v);
    for (int32_t k = 0; k < n; ++k) {
      const int64_t from = scalar ? 0 : k;
      x[k * step] = y[from];
      // A real v clears the imaginary part, so no old one stays beside the new real part.
      if (a->eltype == TV_COMPLEX) x[an + k * step] = v->eltype == TV_COMPLEX ? y[vn + from] : 0;
    }
  }
  (void)tovi_return_void(2);
}

// Copies the lower triangle over the upper one, conjugated when complex. Reads and writes never
// meet, since j < i: for n = 3, i = 2, j = 0, offset 6 is copied to offset 2.
void tovi_bi_makesymmetric(int) {
  vm_builtin_name = "_makesymmetric()";
  tovi_value *a = *vm_top;
  if (tovi_require_matrix(a) || tovi_require_array(a) || tovi_require_numeric(a)) return;
  if (a->rows != a->cols) {
    vm_status = 3205;
    return;
  }
  const int64_t n = a->rows, count = n * n;
  double *re = tovi_reals(a), *im = a->eltype == TV_COMPLEX ? re + count : nullptr;
  for (int64_t i = 0; i < n; ++i) {
    if (tovi_break_poll()) return;
    // A diagonal element must equal its own conjugate, so its imaginary part becomes 0 unless the
    // element is missing.
    if (im && re[i * n + i] < sys_missing) im[i * n + i] = 0;
    for (int64_t j = 0; j < i; ++j) {
      const int64_t low = i * n + j, up = j * n + i;
      re[up] = re[low];
      // For a missing element the missing value itself goes into both parts, as negation would
      // spoil it.
      if (im) im[up] = re[low] >= sys_missing ? re[low] : -im[low];
    }
  }
  (void)tovi_return_void(1);
}

void tovi_bi_issymmetriconly(int) { symmetry_test("issymmetriconly()", tovi_issymmetric); }
void tovi_bi_issymmetric(int) { symmetry_test("issymmetric()", tovi_ishermitian); }

void tovi_bi_epsilon(int) {
  vm_builtin_name = "epsilon()";
  tovi_value *x = *vm_top;
  if (tovi_require_matrix(x) || tovi_require_array(x) || tovi_require_real(x)) return;
  // An empty x has no element to take the spacing at.
  if (tovi_count(x) == 0) {
    vm_status = 3204;
    return;
  }
  // Only the first element counts: a 2 x 3 argument still gives a 1 x 1 result.
  const double e = math_epsilon(tovi_reals(x)[0]);
  // A reusable 1 x 1 argument is overwritten and stays on the stack as the result.
  if (tovi_reusable(x, TV_REAL, x->rows, x->cols) && x->rows == 1 && x->cols == 1) {
    tovi_reals(x)[0] = e;
    vm_builtin_name = nullptr;
    return;
  }
  (void)tovi_return_real(1, e);
}
