// _eigen_la() over DGEEVX/ZGEEVX and _symeigen_la() over DSYEVX/ZHEEVX.
// Both consume A once LAPACK is reached; no convergence is the result 1
// with empty outputs, missing input the result 0 with missing outputs.
#include "tovi/numeric/eigen.h"

#include <cmath>

#include "engine/core/cells.h"
#include "tovi/compiler/values/transfer.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/lapack.h"

namespace {

// A square numeric array (3102, 3103, 3251, 3205).
bool square_arg(const tovi_value *a) {
  // The helper's own checks come first, so an argument that is not numeric is reported as such
  // even when it is not square either.
  if (!lapack_numeric_arg(a)) return false;
  if (a->rows != a->cols) return vm_status = 3205, false;
  return true;
}

// The real 1 x 1 switch's value after its checks pass.
double switch_of(const tovi_value *v) { return tovi_reals(v)[0]; }

// The right eigenvectors of a real matrix in VR (n x n, column-major) as
// the columns of the complex V, a conjugate pair of eigenvalues (the first
// with |Im| > 1e-16) taking two columns as u + iv and u - iv; left ones
// (VL) as the rows of V, conjugated.
void expand_real_vectors(tovi_value *v, const double *buf, const double *wi, int n, bool left) {
  // A complex Tovi matrix keeps all n x n real parts first, then all the imaginary ones. The cast
  // matters for large n: 50000 squared is 2.5e9, beyond a 32-bit int.
  double *re = tovi_reals(v), *im = re + (int64_t)n * n;
  // i is the component and j the vector. Storage goes by rows, so with n = 3 component 2 of vector
  // 0 lands at 6 as a right vector (row 2, column 0) and at 2 as a left one (row 0, column 2).
  const auto put = [&](int64_t i, int64_t j, double x, double y) {
    const int64_t at = left ? j * n + i : i * n + j;
    re[at] = x;
    im[at] = y;
  };
  for (int64_t j = 0; j < n; ++j) {
    const double *u = buf + j * n;
    // LAPACK stores a conjugate pair as two real columns, first the real part and then the
    // imaginary part. The bound on j keeps w from pointing past the last column.
    if (std::fabs(wi[j]) > 1e-16 && j + 1 < n) {
      const double *w = u + n;
      const double s = left ? -1 : 1;
      for (int64_t i = 0; i < n; ++i) {
        put(i, j, u[i], s * w[i]);
        put(i, j + 1, u[i], -s * w[i]);
      }
      // The second column of the pair has been used, so the loop must step over it.
      ++j;
    } else {
      for (int64_t i = 0; i < n; ++i) put(i, j, u[i], 0);
    }
  }
}

// Complex vectors in buf (n x n, column-major, interleaved) into V in
// Tovi's layout: as columns (right), or as conjugated rows (left).
void copy_complex_vectors(tovi_value *v, const double *buf, int n, bool left) {
  double *re = tovi_reals(v), *im = re + (int64_t)n * n;
  for (int64_t j = 0; j < n; ++j)
    for (int64_t i = 0; i < n; ++i) {
      // Real and imaginary parts alternate in the source: with n = 3, i = 1 and j = 2 the pair
      // sits at 14 and 15.
      const double *z = buf + 2 * (j * n + i);
      const int64_t at = left ? j * n + i : i * n + j;
      re[at] = z[0];
      im[at] = left ? -z[1] : z[1];
    }
}

}  // namespace

// Arguments are checked before anything is changed. Missing values and an empty A are then
// answered without LAPACK; otherwise the buffers are taken, A is converted in place and consumed,
// and the vectors are unpacked into V last.
void tovi_bi_eigen_la(int) {
  vm_builtin_name = "_eigen_la()";
  tovi_value *side = tovi_arg(6, 0), *a = tovi_arg(6, 1), *v = tovi_arg(6, 2),
             *w = tovi_arg(6, 3), *rc = tovi_arg(6, 4), *nobal = tovi_arg(6, 5);
  if (!lapack_real_scalar_arg(side) || !square_arg(a) || !lapack_real_scalar_arg(rc) ||
      !lapack_real_scalar_arg(nobal))
    return;
  // A is destroyed and the other three are reshaped as outputs, so one matrix in two of these
  // roles would overwrite itself.
  if (a == v || a == w || a == rc || v == w || v == rc || w == rc) {
    vm_status = 3002;
    return;
  }
  if (tovi_require_matrix(v) || tovi_require_matrix(w)) return;
  const int n = a->rows;
  const int16_t et = a->eltype;
  const bool cx = et == TV_COMPLEX;
  // rc is a switch on entry and an output later, so its value has to be read before it is resized.
  // A missing value counts as off.
  const bool conds = switch_of(rc) != 0 && switch_of(rc) < sys_missing;
  if (tovi_hasmissing(a, true)) {
    lapack_empty_shape(a, et, 0, 0);
    const int s = cvt_dbl_to_int32_round(switch_of(side));
    const int wr = s == 2 ? n : 1, wc = s == 2 ? 1 : n;
    if (!lapack_missing_shape(w, TV_COMPLEX, wr, wc)) return;
    if ((s == 1 || s == 2) && !lapack_missing_shape(v, TV_COMPLEX, n, n)) return;
    if (conds && !lapack_missing_shape(rc, TV_REAL, wr, wc)) return;
    (void)tovi_return_real(6, 0);
    return;
  }
  const int s = switch_of(side) == 1 ? 1 : switch_of(side) == 2 ? 2 : 0;
  // LAPACK computes eigenvalue condition numbers only when both sets of vectors are requested, so
  // conds turns both on even if the caller gets one set or none.
  const bool want_l = conds || s == 2, want_r = conds || s == 1;
  const char *jobvl = want_l ? "V" : "N", *jobvr = want_r ? "V" : "N";
  const char *sense = conds ? "E" : "N";
  // "S" scales without permuting. A missing nobal counts as 0, which leaves balancing on.
  const char *balanc = switch_of(nobal) == 0 || switch_of(nobal) >= sys_missing ? "S" : "N";
  // Eigenvalues line up with their vectors: a row for right vectors, which are columns of V, and a
  // column for left ones, which are rows.
  const int wr = s == 2 ? n : 1, wc = s == 2 ? 1 : n;
  // The outputs of no convergence, of a Break, and of an empty A.
  const auto empty_outputs = [&] {
    lapack_empty_shape(w, TV_COMPLEX, s == 2 ? 0 : 1, s == 2 ? 1 : 0);
    if (conds) lapack_empty_shape(rc, TV_REAL, s == 2 ? 0 : 1, s == 2 ? 1 : 0);
    if (s) lapack_empty_shape(v, TV_COMPLEX, 0, 0);
  };
  // Must precede the call, as LAPACK rejects a leading dimension of 0.
  if (n == 0) {
    empty_outputs();
    if (!vm_status) (void)tovi_return_real(6, 0);
    return;
  }
  const int64_t nn = (int64_t)n * n;
  lapack_work vl, vr, scale, rwork, iwork, dummy, rcondv;
  const int64_t vbytes = nn * (cx ? 16 : 8);
  // Sizes are in bytes. A set of vectors that is not wanted still gets 16 bytes, so LAPACK
  // receives a real address it will not write to. The same goes for iwork and rcondv, which it
  // leaves alone for senses "N" and "E".
  if ((want_l ? !vl.take(vbytes) : !vl.take(16)) || (want_r ? !vr.take(vbytes) : !vr.take(16)) ||
      !scale.take(8 * (int64_t)n) || (cx && !rwork.take(16 * (int64_t)n)) || !iwork.take(8) ||
      !dummy.take(16 * (int64_t)n) || !rcondv.take(16))
    return;
  tovi_resize(w, TV_COMPLEX, TV_ARRAY, wr, wc);
  if (vm_status) return;
  if (conds) {
    tovi_resize(rc, TV_REAL, TV_ARRAY, wr, wc);
    if (vm_status) return;
  }
  double *rconde = conds ? tovi_reals(rc) : dummy.d();
  if (tovi_flopin(a)) {
    vm_status = 3900;
    return;
  }
  // An lw of -1 asks LAPACK for its best workspace size. The lambda captures lw by reference, so
  // it sees a size stored through the pointer given to lapack_query_call.
  int ilo = 0, ihi = 0, info = 0, lw = -1;
  double abnrm = 0;
  // DGEEVX writes real and imaginary parts to separate arrays, which already is w's layout. ZGEEVX
  // writes them interleaved, hence the tovi_flopout(w) near the end.
  double *wre = tovi_reals(w), *wim = wre + n;
  const auto call = [&](double *work) {
    if (cx) {
      // The closing 1s are the hidden lengths of the four Fortran character arguments.
      zgeevx_(balanc, jobvl, jobvr, sense, &n, tovi_reals(a), &n, tovi_reals(w), vl.d(), &n,
              vr.d(), &n, &ilo, &ihi, scale.d(), &abnrm, rconde, rcondv.d(), work, &lw,
              rwork.d(), &info, 1, 1, 1, 1);
    } else {
      dgeevx_(balanc, jobvl, jobvr, sense, &n, tovi_reals(a), &n, wre, wim, vl.d(), &n, vr.d(),
              &n, &ilo, &ihi, scale.d(), &abnrm, rconde, rcondv.d(), work, &lw, iwork.i(),
              &info, 1, 1, 1, 1);
    }
  };
  (void)lapack_query_call(cx, &lw, &info, call);
  // LAPACK has overwritten A by now, so it is emptied before any outcome is examined.
  lapack_empty_shape(a, et, 0, 0);
  if (vm_status == VM_BREAK) return lapack_keep_status(empty_outputs);
  if (vm_status) return;
  if (lapack_info_rejected(info)) return;
  // A positive info means the iteration did not converge; that is reported through the result, not
  // as an error status.
  if (info > 0) {
    empty_outputs();
    if (!vm_status) (void)tovi_return_real(6, 1);
    return;
  }
  if (s) {
    tovi_resize(v, TV_COMPLEX, TV_ARRAY, n, n);
    if (vm_status) return;
    if (cx) {
      copy_complex_vectors(v, s == 1 ? vr.d() : vl.d(), n, s == 2);
    } else {
      expand_real_vectors(v, s == 1 ? vr.d() : vl.d(), wim, n, s == 2);
    }
  }
  if (cx && tovi_flopout(w)) {
    vm_status = 3900;
    return;
  }
  (void)tovi_return_real(6, 0);
}

void tovi_bi_symeigen_la(int) {
  vm_builtin_name = "_symeigen_la()";
  tovi_value *sw = tovi_arg(4, 0), *a = tovi_arg(4, 1), *x = tovi_arg(4, 2), *l = tovi_arg(4, 3);
  if (!lapack_real_scalar_arg(sw) || !square_arg(a)) return;
  // The vectors and eigenvalues are written straight into x and l while LAPACK works in A, so the
  // three must be distinct.
  if (a == x || a == l || x == l) {
    vm_status = 3002;
    return;
  }
  if (tovi_require_matrix(x) || tovi_require_matrix(l)) return;
  const int n = a->rows;
  const int16_t et = a->eltype;
  const bool cx = et == TV_COMPLEX, vectors = switch_of(sw) == 1;
  if (tovi_hasmissing(a, true)) {
    lapack_empty_shape(a, et, 0, 0);
    if (vectors && !lapack_missing_shape(x, et, n, n)) return;
    if (!lapack_missing_shape(l, TV_REAL, 1, n)) return;
    (void)tovi_return_real(4, 0);
    return;
  }
  const auto empty_outputs = [&] {
    if (vectors) lapack_empty_shape(x, et, 0, 0);
    lapack_empty_shape(l, TV_REAL, 1, 0);
  };
  if (n == 0) {
    empty_outputs();
    if (!vm_status) (void)tovi_return_real(4, 0);
    return;
  }
  const char *jobz = vectors ? "V" : "N";
  // Twice the safe minimum is the tolerance at which LAPACK finds these eigenvalues most
  // accurately.
  const double abstol = 2 * dlamch_("S", 1);
  lapack_work bounds, ibounds, rwork, iwork, ifail, zdummy;
  // The bounds go unread with range "A" but need valid addresses. iwork holds 5n ints of 4 bytes,
  // so n = 10 takes 200 bytes.
  if (!bounds.take(16) || !ibounds.take(8) || (cx && !rwork.take(64 * (int64_t)n)) ||
      !iwork.take(20 * (int64_t)n) || !ifail.take(4 * (int64_t)n) || !zdummy.take(16))
    return;
  if (vectors) {
    tovi_resize(x, et, TV_ARRAY, n, n);
    if (vm_status) return;
  }
  tovi_resize(l, TV_REAL, TV_ARRAY, 1, n);
  if (vm_status) return;
  // A real symmetric matrix reads the same by rows or by columns, so it needs no conversion. A
  // Hermitian one would turn into its conjugate, and its parts have to be interleaved.
  if (cx && tovi_flopin(a)) {
    vm_status = 3900;
    return;
  }
  double *z = vectors ? tovi_reals(x) : zdummy.d();
  int m = 0, info = 0, lw = -1;
  const auto call = [&](double *work) {
    if (cx) {
      zheevx_(jobz, "A", "L", &n, tovi_reals(a), &n, bounds.d(), bounds.d() + 1, ibounds.i(),
              ibounds.i() + 1, &abstol, &m, tovi_reals(l), z, &n, work, &lw, rwork.d(),
              iwork.i(), ifail.i(), &info, 1, 1, 1);
    } else {
      dsyevx_(jobz, "A", "L", &n, tovi_reals(a), &n, bounds.d(), bounds.d() + 1, ibounds.i(),
              ibounds.i() + 1, &abstol, &m, tovi_reals(l), z, &n, work, &lw, iwork.i(),
              ifail.i(), &info, 1, 1, 1);
    }
  };
  (void)lapack_query_call(cx, &lw, &info, call);
  lapack_empty_shape(a, et, 0, 0);
  if (vm_status == VM_BREAK) return lapack_keep_status(empty_outputs);
  if (vm_status || lapack_info_rejected(info)) return;
  if (info > 0) {
    empty_outputs();
    if (!vm_status) (void)tovi_return_real(4, 1);
    return;
  }
  // Real vectors need this too, since LAPACK leaves them by columns; l is a real vector and is
  // already in place.
  if (vectors && tovi_flopout(x)) {
    vm_status = 3900;
    return;
  }
  (void)tovi_return_real(4, 0);
}
