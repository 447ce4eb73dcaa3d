// _lud2_la(), _lusolve_la() and _luinv_la() over DGETRF/ZGETRF, DGETRS/
// ZGETRS and DGETRI/ZGETRI.  Singularity is a numerical outcome: the result
// 1 and missing values, never a status.
#include "tovi/numeric/lu.h"

#include <algorithm>
#include <cmath>

#include "engine/core/cells.h"
#include "engine/core/memory.h"
#include "engine/expr/mathfuncs.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/values/transfer.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/lapack.h"

namespace {

// The factor of A, already in LAPACK's layout, with its pivots; blocked
// tells whether LAPACK takes its blocked path for this shape.  False with
// status 1 (Break), 3900 or 3930.
bool lapack_lu_factor(tovi_value *a, lapack_work *ipiv, int *blocked) {
  const int m = a->rows, n = a->cols;
  const bool cx = a->eltype == TV_COMPLEX;
  // GETRF writes min(m, n) pivots, so m entries are enough for either shape.
  if (!ipiv->take((int64_t)m * (int64_t)sizeof(int))) return false;
  // The flag is only reported to the caller and does not steer the call. With a block size of 64,
  // a 100 x 200 matrix gives 1 because 64 < 100, and a 100 x 50 one gives 0.
  const int nb = lapack_block_size(cx ? "ZGETRF" : "DGETRF", m, n, -1, -1);
  *blocked = nb > 1 && nb < std::min(m, n) ? 1 : 0;
  // Polled here and again after the call, because a Break cannot interrupt the library halfway.
  if (lapack_jmp()) return false;
  int info = 0;
  (cx ? zgetrf_ : dgetrf_)(&m, &n, tovi_reals(a), &m, ipiv->i(), &info);
  // GETRF also finishes the factor when it meets an exactly zero pivot and reports that as a
  // positive info. The solver and the inverter judge singularity afterwards with lu_singular.
  return !lapack_jmp() && !lapack_info_rejected(info);
}

// Whether a pivot of the column-major n x n factor falls below the
// tolerance: tol > 0 is relative to the mean pivot size, tol <= 0 gives
// the absolute bound -tol.
bool lu_singular(const tovi_value *a, double tol) {
  // Callers deal with n = 0 beforehand, since the mean below divides by n.
  const int64_t n = a->rows;
  const bool cx = a->eltype == TV_COMPLEX;
  const double *x = tovi_reals(a);
  auto pivot = [&](int64_t k) {
    // The factor is still in LAPACK's layout, where complex parts sit side by side. For n = 3 and
    // k = 1, at is 4 and the parts are doubles 8 and 9.
    const int64_t at = k * n + k;
    return cx ? math_pythag(x[2 * at], x[2 * at + 1]) : std::fabs(x[at]);
  };
  double bound = -tol;
  if (tol > 0) {
    double sum = 0;
    for (int64_t k = 0; k < n; ++k) sum += pivot(k);
    // Pivots of size 4 and 2 with tol 1 have mean 3, so the bound is 3e-13. The comparison below
    // is strict, so a pivot equal to the bound passes.
    bound = tol * 1e-13 * sum / (double)n;
  }
  for (int64_t k = 0; k < n; ++k)
    if (pivot(k) < bound) return true;
  return false;
}

// The optional tolerance (3102, 3204, 3103, 3253); missing or absent is 1.
bool tol_arg(int argc, int i, double *tol) {
  *tol = 1;
  if (argc <= i) return true;
  const tovi_value *t = tovi_arg(argc, i);
  if (tovi_require_matrix(t) || tovi_require_scalar(t) || tovi_require_array(t) ||
      tovi_require_real(t))
    return false;
  // Missing values sort from sys_missing upwards, so a missing tolerance fails this test and the 1
  // set above stays.
  if (tovi_reals(t)[0] < sys_missing) *tol = tovi_reals(t)[0];
  return true;
}

// A square numeric array (3102, 3103, 3251, 3205).
bool square_arg(const tovi_value *a) {
  if (tovi_require_matrix(a) || tovi_require_array(a) || tovi_require_numeric(a)) return false;
  if (a->rows != a->cols) {
    vm_status = 3205;
    return false;
  }
  return true;
}

void fill_missing(tovi_value *v) { (void)tovi_fill_missing(v); }

// An output argument that is another argument's object: 3002.
void same_object() { vm_status = 3002; }

}  // namespace

// Overwrites A with its packed factor, makes p a k x 1 column of pivots with k = min(m, n), and
// sets blk to the blocked flag. The result is void, so callers learn of trouble only from
// vm_status or from missing values.
void tovi_bi_lud2_la(int) {
  vm_builtin_name = "_lud2_la()";
  tovi_value *a = tovi_arg(3, 0), *p = tovi_arg(3, 1), *blk = tovi_arg(3, 2);
  if (tovi_require_matrix(a) || tovi_require_array(a) || tovi_require_numeric(a)) return;
  if (tovi_require_matrix(blk) || tovi_require_array(blk) || tovi_require_scalar(blk) ||
      tovi_require_real(blk) || tovi_require_matrix(p))
    return;
  // Tested before anything is written, because A, p and blk are each changed in place.
  if (p == a || blk == a || blk == p) return same_object();
  const int32_t m = a->rows, n = a->cols, k = std::min(m, n);
  // Nothing is factored when A has a missing value: A turns wholly missing, p becomes a single 1
  // (or 0 x 1 for an empty A), and blk keeps its value.
  if (tovi_hasmissing(a, true)) {
    fill_missing(a);
    if (tovi_resize_missing(p, TV_REAL, k > 0 ? 1 : 0, 1)) return;
    if (k > 0) tovi_reals(p)[0] = 1;
    (void)tovi_return_void(3);
    return;
  }
  tovi_resize(p, TV_REAL, TV_ARRAY, k, 1);
  if (vm_status) return;
  if (k == 0) {
    (void)tovi_return_void(3);
    return;
  }
  // From here until tovi_flopout, A is in LAPACK's column order and must not be read as an
  // ordinary matrix.
  if (tovi_flopin(a)) return;
  lapack_work ipiv;
  int blocked = 0;
  const bool factored = lapack_lu_factor(a, &ipiv, &blocked);
  // A non-null ipiv.p shows that the pivot workspace was obtained, and so that blocked was
  // computed, even if the factoring then stopped.
  if (ipiv.p) tovi_reals(blk)[0] = blocked;
  if (vm_status == 1) return fill_missing(a);
  // Reached after 3900 and 3930 as well as after success, so that A goes back to its own layout.
  if (tovi_flopout(a)) return;
  // The int pivots widen to doubles and keep LAPACK's numbering of rows from 1.
  if (ipiv.p) std::copy_n(ipiv.i(), k, tovi_reals(p));
  if (factored) (void)tovi_return_void(3);
}

// Replaces B with the solution X and returns 0, or returns 1 with B missing when A is singular.
void tovi_bi_lusolve_la(int argc) {
  vm_builtin_name = "_lusolve_la()";
  tovi_value *a = tovi_arg(argc, 0), *b = tovi_arg(argc, 1);
  double tol = 1;
  const bool checked = [&] {
    if (!square_arg(a)) return false;
    if (tovi_require_matrix(b) || tovi_require_array(b) || tovi_require_numeric(b)) return false;
    if (!tol_arg(argc, 2, &tol)) return false;
    // The comma expressions set the status and yield false. The element types must agree because
    // one routine, real or complex, reads both matrices.
    if (a->rows != b->rows) return vm_status = 3200, false;
    if (a->eltype != b->eltype) return vm_status = 3250, false;
    if (a == b) return same_object(), false;
    return true;
  }();
  // A is consumed whatever happens: Tovi code never reads it again.
  const auto consume = [&] {
    // This also runs after failed checks, when A may be a function or a view; those are left
    // alone.
    if (!tovi_is_function(a) && !tovi_is_view(a)) tovi_resize(a, a->eltype, TV_ARRAY, 0, 0);
  };
  if (!checked) return consume();
  double result = 0;
  // Missing input gives a missing B but the result 0, since 1 is kept for singularity. An A
  // without rows skips both branches and leaves B as it is.
  if (tovi_hasmissing(a, true) || tovi_hasmissing(b, true)) {
    fill_missing(b);
  } else if (a->rows > 0) {
    const int n = a->rows, nrhs = b->cols;
    lapack_work ipiv;
    int blocked = 0;
    if (tovi_flopin(a)) return consume();
    if (!lapack_lu_factor(a, &ipiv, &blocked)) {
      // B has not been touched yet, so a Break here leaves it as it was, while the other failures
      // make it missing.
      if (vm_status != 1) fill_missing(b);
      return consume();
    }
    if (lu_singular(a, tol)) {
      fill_missing(b);
      result = 1;
    } else {
      // B changes layout only once A has passed the singularity test, so the exits above find it
      // in its own order.
      if (tovi_flopin(b)) return consume();
      // The last argument of the call below is the hidden length that Fortran expects for the
      // string "N".
      int info = 0;
      if (lapack_jmp()) return fill_missing(b), consume();
      (a->eltype == TV_COMPLEX ? zgetrs_ : dgetrs_)("N", &n, &nrhs, tovi_reals(a), &n,
                                                    ipiv.i(),
                                                    tovi_reals(b), &n, &info, 1);
      if (lapack_jmp()) return fill_missing(b), consume();
      // GETRS has no positive info; a nonzero one means that it refused an argument.
      if (info != 0) {
        vm_status = 3930;
        return consume();
      }
      if (tovi_flopout(b)) return consume();
    }
  }
  consume();
  // consume() resizes A and may itself set a status, so the result is returned only if none is
  // set.
  if (vm_status == 0) (void)tovi_return_real(argc, result);
}

// Replaces A with its inverse and returns 0, or returns 1 with A missing when it is singular. x
// receives the blocked flag of the inversion, not of the factoring, and only when A is empty or
// the inverse succeeds.
void tovi_bi_luinv_la(int argc) {
  vm_builtin_name = "_luinv_la()";
  tovi_value *a = tovi_arg(argc, 0), *x = tovi_arg(argc, 1);
  if (!square_arg(a)) return;
  if (tovi_require_matrix(x) || tovi_require_scalar(x) || tovi_require_real(x) ||
      tovi_require_array(x))
    return;
  double tol = 1;
  if (!tol_arg(argc, 2, &tol)) return;
  if (x == a) return same_object();
  if (tovi_hasmissing(a, true)) {
    fill_missing(a);
    (void)tovi_return_real(argc, 0);
    return;
  }
  const int n = a->rows;
  if (n == 0) {
    tovi_reals(x)[0] = 0;
    (void)tovi_return_real(argc, 0);
    return;
  }
  const bool cx = a->eltype == TV_COMPLEX;
  if (tovi_flopin(a)) return;
  lapack_work ipiv, work;
  int blocked = 0;
  // Unlike the solver, this makes A missing on Break too, since A is the output here.
  if (!lapack_lu_factor(a, &ipiv, &blocked)) return fill_missing(a);
  if (lu_singular(a, tol)) {
    fill_missing(a);
    (void)tovi_return_real(argc, 1);
    return;
  }
  const int nb = lapack_block_size(cx ? "ZGETRI" : "DGETRI", n, -1, -1, -1);
  // Multiplied in 64 bits because LAPACK takes the length as an int. With nb = 64, n = 1000 needs
  // 64000 elements, while n = 33554432 gives 2^31, one past the limit.
  const int64_t lwork = nb < 1 ? 1 : (int64_t)n * nb;
  if (lwork > INT32_MAX) {
    vm_status = 3900;
    return fill_missing(a);
  }
  // An element is 16 bytes when complex and 8 when real.
  if (!work.take(lwork * (cx ? 16 : 8))) return fill_missing(a);
  const int lw = (int)lwork;
  int info = 0;
  if (lapack_jmp()) return fill_missing(a);
  (cx ? zgetri_ : dgetri_)(&n, tovi_reals(a), &n, ipiv.i(),
                           work.d(), &lw, &info);
  if (lapack_jmp() || lapack_info_rejected(info)) return fill_missing(a);
  // GETRI found an exactly zero pivot that the tolerance let through, as a tolerance of 0 does:
  // its bound is 0, and 0 is not below it.
  if (info > 0) {
    fill_missing(a);
    (void)tovi_return_real(argc, 1);
    return;
  }
  tovi_reals(x)[0] = nb >= 2 && nb < n ? 1 : 0;
  if (tovi_flopout(a)) return;
  (void)tovi_return_real(argc, 0);
}
