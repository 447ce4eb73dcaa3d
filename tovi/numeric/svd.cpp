// _svd_la() over DGESDD/ZGESDD: singular values only, the thin form over A,
// or the full form, chosen by the number of arguments; missing input and
// no convergence are the result 1 with missing outputs.  _svd_2() and
// ginvr() run the Golub-Reinsch kernel the matrix command's svd runs.
#include "tovi/numeric/svd.h"

#include <algorithm>
#include <vector>

#include "engine/core/cells.h"
#include "engine/matrix/matwork.h"
#include "tovi/compiler/values/transfer.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/lapack.h"

void tovi_bi_svd_la(int argc) {
  vm_builtin_name = "_svd_la()";
  tovi_value *a = tovi_arg(argc, 0);
  tovi_value *u = argc == 4 ? tovi_arg(argc, 1) : nullptr;
  tovi_value *s = tovi_arg(argc, argc == 4 ? 2 : 1);
  tovi_value *vt = argc >= 3 ? tovi_arg(argc, argc - 1) : nullptr;
  if (!lapack_numeric_arg(a)) return;
  for (tovi_value *o : {u, s, vt})
    if (o && tovi_require_matrix(o)) return;
  if (s == a || u == a || vt == a || (u && (u == s || u == vt)) || (vt && vt == s)) {
    vm_status = 3002;
    return;
  }
  const int m = a->rows, n = a->cols, k = std::min(m, n);
  const int16_t et = a->eltype;
  const bool cx = et == TV_COMPLEX;
  tovi_resize(s, TV_REAL, TV_ARRAY, k, 1);
  if (vm_status) return;
  // The outputs of missing input, of no convergence and of a Break.
  const auto fill_outputs = [&] {
    lapack_keep_status([&] {
      (void)tovi_fill_missing(s);
      if (vt) (void)lapack_missing_shape(vt, et, n, n);
      if (u) (void)lapack_missing_shape(u, et, m, m);
      if (argc == 3) (void)tovi_fill_missing(a);
    });
  };
  // With no status set, A is consumed unless it holds U.
  const auto finish = [&](double result) {
    if (argc != 3) lapack_empty_shape(a, et, 0, 0);
    if (!vm_status) (void)tovi_return_real(argc, result);
  };
  if (tovi_hasmissing(a, true)) {
    fill_outputs();
    return finish(1);
  }
  if (argc == 3 && m < n) {
    vm_status = 3200;
    return;
  }
  if (vt) {
    tovi_resize(vt, et, TV_ARRAY, n, n);
    if (vm_status) return;
  }
  if (u) {
    tovi_resize(u, et, TV_ARRAY, m, m);
    if (vm_status) return;
  }
  if (m == 0 || n == 0) return finish(0);
  const char *jobz = argc == 2 ? "N" : argc == 3 ? "O" : "A";
  const int mx = std::max(m, n);
  lapack_work iwork, rwork, dummy;
  // ZGESDD's RWORK: 7k without vectors (older LAPACK's bound; newer needs
  // 5k), else the larger of LAPACK's two bounds for vectors: a tall or
  // wide matrix needs more than 5k(k + 1).
  const int64_t kk = k;
  const int64_t lrwork = argc == 2 ? 7 * kk
                                   : std::max(5 * kk * kk + 5 * kk, 2 * (int64_t)mx * kk +
                                                                        2 * kk * kk + kk);
  if (!iwork.take(32 * kk) || (cx && !rwork.take(8 * lrwork)) || !dummy.take(16)) return;
  if (tovi_flopin(a)) return;
  double *ud = u ? tovi_reals(u) : dummy.d(), *vd = vt ? tovi_reals(vt) : dummy.d();
  int info = 0, lw = -1;
  const auto call = [&](double *work) {
    if (cx) {
      zgesdd_(jobz, &m, &n, tovi_reals(a), &m, tovi_reals(s), ud, &m, vd, &n, work, &lw,
              rwork.d(), iwork.i(), &info, 1);
    } else {
      dgesdd_(jobz, &m, &n, tovi_reals(a), &m, tovi_reals(s), ud, &m, vd, &n, work, &lw,
              iwork.i(), &info, 1);
    }
  };
  (void)lapack_query_call(cx, &lw, &info, call);
  if (vm_status == VM_BREAK) return fill_outputs();
  if (vm_status || lapack_info_rejected(info)) return;
  if (info > 0) {
    fill_outputs();
    return finish(1);
  }
  for (tovi_value *o : {argc == 3 ? a : u, vt})
    if (o && tovi_flopout(o)) return;
  finish(0);
}

namespace {

// The checks of the Golub-Reinsch kernel on A (m >= n, real, no missing
// value): 3200, 3253, 3351.  True when they pass.
bool golub_reinsch_arg(const tovi_value *a) {
  if (a->rows < a->cols) return vm_status = 3200, false;
  if (tovi_require_real(a)) return false;
  if (tovi_hasmissing(a, true)) return vm_status = 3351, false;
  return true;
}

// The kernel's code as a status: 1 for a Break, 3360 for no convergence.
bool golub_reinsch(double *a, int32_t m, int32_t n, double *s, double *v) {
  const int rc = mat_svd_kernel(a, m, n, s, v);
  if (rc == 1) vm_status = VM_BREAK;
  else if (rc) vm_status = 3360;
  return rc == 0;
}

}  // namespace

void tovi_bi_svd_2(int) {
  vm_builtin_name = "_svd_2()";
  tovi_value *a = tovi_arg(3, 0), *s = tovi_arg(3, 1), *v = tovi_arg(3, 2);
  for (tovi_value *o : {a, s, v})
    if (tovi_require_matrix(o)) return;
  for (tovi_value *o : {a, s, v})
    if (tovi_require_array(o)) return;
  if (a == s || a == v || s == v) {
    vm_status = 3002;
    return;
  }
  if (!golub_reinsch_arg(a)) return;
  const int32_t m = a->rows, n = a->cols;
  tovi_resize(s, TV_REAL, TV_ARRAY, 1, n);
  if (vm_status) return;
  tovi_resize(v, TV_REAL, TV_ARRAY, n, n);
  if (vm_status) return;
  if (m > 0 && n > 0 && !golub_reinsch(tovi_reals(a), m, n, tovi_reals(s), tovi_reals(v)))
    return;
  (void)tovi_return_void(3);
}

void tovi_bi_ginvr(int) {
  vm_builtin_name = "ginvr()";
  tovi_value *a = *vm_top;
  if (tovi_require_matrix(a) || tovi_require_array(a) || !golub_reinsch_arg(a)) return;
  const int32_t m = a->rows, n = a->cols;
  tovi_value *g = tovi_alloc("", TV_REAL, n, m);
  if (!g) return;
  if (n > 0) {
    std::vector<double> u(tovi_reals(a), tovi_reals(a) + (int64_t)m * n), s((size_t)n),
        v((size_t)n * n), p((size_t)n);
    if (!golub_reinsch(u.data(), m, n, s.data(), v.data())) {
      tovi_free_value(g);
      return;
    }
    const double smax = *std::max_element(s.begin(), s.end());
    const double factor = tovi_global_real("_ginvEditVal", 1e-6);
    for (double &x : s)
      if (x < factor * smax) x = 0;
    // G = V diag(1/s or 0) U', column by column.
    double *gd = tovi_reals(g);
    for (int32_t j = 0; j < m; ++j) {
      for (int32_t l = 0; l < n; ++l) p[l] = s[l] != 0 ? u[(size_t)j * n + l] / s[l] : 0;
      for (int32_t i = 0; i < n; ++i) {
        double sum = 0;
        for (int32_t l = 0; l < n; ++l) sum += v[(size_t)i * n + l] * p[l];
        gd[(int64_t)i * m + j] = sum;
      }
    }
  }
  (void)tovi_return(1, g);
}
