// _hqrdp_la(), _hqrdq1() and _hqrdmult() over DGEQP3/ZGEQP3, DORGQR/ZUNGQR
// and DORMQR/ZUNMQR.  They return nothing and work in place; INFO != 0
// only reports dimensions LAPACK refuses (3930).
#include "tovi/numeric/qr.h"

#include <algorithm>
#include <initializer_list>

#include "engine/core/cells.h"
#include "tovi/compiler/values/transfer.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/lapack.h"

namespace {

// A Householder row of tau: numeric (3102, 3103, 3251), one row (3202).
bool tau_arg(const tovi_value *t) {
  if (!lapack_numeric_arg(t)) return false;
  if (t->rows != 1) return vm_status = 3202, false;
  return true;
}

// The Householder form and its tau, back in Tovi's layout after a call;
// false with the status (3900) when a conversion fails.
bool flopout_all(std::initializer_list<tovi_value *> vs) {
  // A failure does not end the loop: the remaining values still have to leave LAPACK's layout.
  bool ok = true;
  for (tovi_value *v : vs)
    if (tovi_flopout(v)) ok = false;
  if (!ok) vm_status = 3900;
  return ok;
}

}  // namespace

void tovi_bi_hqrdp_la(int) {
  vm_builtin_name = "_hqrdp_la()";
  tovi_value *a = tovi_arg(3, 0), *tau = tovi_arg(3, 1), *p = tovi_arg(3, 2);
  if (!lapack_numeric_arg(a)) return;
  if (tovi_require_matrix(tau) || tovi_require_array(tau)) return;
  if (tovi_require_matrix(p) || tovi_require_array(p) || tovi_require_real(p)) return;
  if (p->rows != 1) {
    vm_status = 3202;
    return;
  }
  const int m = a->rows, n = a->cols;
  // With at least as many rows as columns there is one reflector per column, which is why tau gets
  // n elements below.
  if (m < n) {
    vm_status = 3200;
    return;
  }
  // tau and p are resized and all three are overwritten, so one value cannot fill two roles.
  if (tau == a || p == a || p == tau) {
    vm_status = 3002;
    return;
  }
  const bool cx = a->eltype == TV_COMPLEX;
  tovi_resize(tau, a->eltype, TV_ARRAY, 1, n);
  if (vm_status) return;
  // A single missing value asks for free pivoting: p becomes n zeros.
  if (p->cols == 1 && tovi_reals(p)[0] >= sys_missing) {
    tovi_resize(p, TV_REAL, TV_ARRAY, 1, n);
    if (vm_status) return;
    std::fill_n(tovi_reals(p), n, 0.0);
  } else if (p->cols != n) {
    vm_status = 3200;
    return;
  }
  if (m == 0 || n == 0) {
    (void)tovi_return_void(3);
    return;
  }
  // No factoring with missing values: a and tau become missing and p the unpivoted order 1 to n.
  // The contents of p are not checked on this path.
  if (tovi_hasmissing(a, true)) {
    (void)tovi_fill_missing(a);
    (void)tovi_fill_missing(tau);
    for (int j = 0; j < n; ++j) tovi_reals(p)[j] = j + 1;
    (void)tovi_return_void(3);
    return;
  }
  double *pv = tovi_reals(p);
  for (int j = 0; j < n; ++j)
    if (pv[j] != 0 && pv[j] != 1) {
      vm_status = 3300;
      return;
    }
  const int nb = lapack_block_size(cx ? "ZGEQRF" : "DGEQRF", m, n, -1, -1);
  // With a block size of 1 this is 3n + 1, the least DGEQP3 takes; larger blocks add n + 1 each.
  // For n = 10 and nb = 32 it is 11 * 32 + 20 = 372.
  const int64_t lwork = ((int64_t)n + 1) * std::max(nb, 1) + 2 * (int64_t)n;
  // LAPACK takes the length as a 32-bit integer.
  if (lwork > INT32_MAX) {
    vm_status = 3900;
    return;
  }
  lapack_work jpvt, work, rwork;
  // Sizes are in bytes: 4 per pivot, 8 or 16 per work element, and 2n doubles for the complex
  // rwork. Taken before tovi_flopin(), so a failed allocation leaves a in Tovi's layout.
  if (!jpvt.take(4 * (int64_t)n) || !work.take(lwork * (cx ? 16 : 8)) ||
      (cx && !rwork.take(16 * (int64_t)n)))
    return;
  // LAPACK moves columns marked 1 to the front and pivots freely among those marked 0.
  for (int j = 0; j < n; ++j) jpvt.i()[j] = pv[j] == 1 ? 1 : 0;
  // After a break the three may be half written, so they are filled with missing values instead of
  // being converted back.
  const auto broken = [&] {
    (void)tovi_fill_missing(a);
    (void)tovi_fill_missing(tau);
    (void)tovi_fill_missing(p);
  };
  if (tovi_flopin(a)) return;
  if (lapack_jmp()) return broken();
  const int lw = (int)lwork;
  int info = 0;
  if (cx) {
    zgeqp3_(&m, &n, tovi_reals(a), &m, jpvt.i(), tovi_reals(tau), work.d(), &lw, rwork.d(),
            &info);
  } else {
    dgeqp3_(&m, &n, tovi_reals(a), &m, jpvt.i(), tovi_reals(tau), work.d(), &lw, &info);
  }
  if (lapack_jmp()) return broken();
  if (info != 0) {
    vm_status = 3930;
    return;
  }
  // On return p holds column numbers from 1: p[0] = 3 says that column 3 of the matrix given now
  // stands first.
  for (int j = 0; j < n; ++j) pv[j] = jpvt.i()[j];
  // tau was written by LAPACK alone, so it is converted here without a tovi_flopin() before the
  // call.
  if (!flopout_all({a, tau})) return;
  (void)tovi_return_void(3);
}

void tovi_bi_hqrdq1(int) {
  vm_builtin_name = "_hqrdq1()";
  tovi_value *h = tovi_arg(2, 0), *tau = tovi_arg(2, 1);
  if (!lapack_numeric_arg(h) || !tau_arg(tau)) return;
  if (h->eltype != tau->eltype) {
    vm_status = 3250;
    return;
  }
  if (h == tau) {
    vm_status = 3002;
    return;
  }
  const int m = h->rows, n = h->cols;
  const bool cx = h->eltype == TV_COMPLEX;
  if (tovi_hasmissing(h, true) || tovi_hasmissing(tau, true)) {
    (void)tovi_fill_missing(h);
    (void)tovi_return_void(2);
    return;
  }
  if (m == 0 || n == 0) {
    (void)tovi_return_void(2);
    return;
  }
  // A longer tau is accepted; elements past the first n are not used.
  if (tovi_count(tau) < n) {
    vm_status = 3200;
    return;
  }
  const int nb = lapack_block_size(cx ? "ZUNGQR" : "DORGQR", m, n, n, -1);
  // n is the least LAPACK accepts, and the block size multiplies it: n = 10 with nb = 32 gives
  // 320.
  const int64_t lwork = (int64_t)std::max(n, 1) * std::max(nb, 1);
  if (lwork > INT32_MAX) {
    vm_status = 3900;
    return;
  }
  lapack_work work;
  if (!work.take(lwork * (cx ? 16 : 8))) return;
  if (tovi_flopin(h) || tovi_flopin(tau)) return;
  const int lw = (int)lwork;
  int info = 0;
  if (!lapack_jmp()) {
    (cx ? zungqr_ : dorgqr_)(&m, &n, &n, tovi_reals(h), &m, tovi_reals(tau), work.d(), &lw,
                             &info);
    (void)lapack_jmp();
  }
  // tau is input only, so it goes back to Tovi's layout before the break is looked at.
  if (tovi_flopout(tau)) vm_status = 3900;
  if (vm_status == VM_BREAK) {
    (void)tovi_fill_missing(h);
    return;
  }
  if (tovi_flopout(h)) {
    (void)tovi_fill_missing(h);
    vm_status = 3900;
    return;
  }
  if (vm_status) return;
  // Tested after h is converted back. An h with more columns than rows ends here, since LAPACK
  // refuses n > m.
  if (info != 0) {
    vm_status = 3930;
    return;
  }
  (void)tovi_return_void(2);
}

void tovi_bi_hqrdmult(int) {
  vm_builtin_name = "_hqrdmult()";
  tovi_value *h = tovi_arg(4, 0), *tau = tovi_arg(4, 1), *y = tovi_arg(4, 2),
             *trans = tovi_arg(4, 3);
  if (!lapack_numeric_arg(h) || !tau_arg(tau) || !lapack_numeric_arg(y)) return;
  if (!lapack_real_scalar_arg(trans)) return;
  if (h->eltype != tau->eltype || h->eltype != y->eltype) {
    vm_status = 3250;
    return;
  }
  if (h->rows != y->rows) {
    vm_status = 3200;
    return;
  }
  // y is overwritten while h and tau are read, so it must be a value of its own.
  if (y == h || y == tau) {
    vm_status = 3002;
    return;
  }
  const bool cx = h->eltype == TV_COMPLEX;
  // The complex routine takes "C", the conjugate transpose, where the real one takes "T".
  const char *letter = tovi_reals(trans)[0] != 0 ? (cx ? "C" : "T") : "N";
  const int m = y->rows, q = y->cols, k = h->cols;
  if (m == 0 || q == 0) {
    (void)tovi_return_void(4);
    return;
  }
  // y is the one result, so it alone becomes missing.
  if (tovi_hasmissing(h, true) || tovi_hasmissing(tau, true) || tovi_hasmissing(y, true)) {
    (void)tovi_fill_missing(y);
    (void)tovi_return_void(4);
    return;
  }
  if (tovi_count(tau) < k) {
    vm_status = 3200;
    return;
  }
  // The workspace query needs no data in LAPACK's layout: only sizes.
  int info = 0, lw = -1;
  // Two doubles, because the complex routine writes its answer as a real and imaginary pair.
  double query[2] = {0, 0};
  (cx ? zunmqr_ : dormqr_)("L", letter, &m, &q, &k, tovi_reals(h), &m, tovi_reals(tau),
                           tovi_reals(y), &m, query, &lw, &info, 1, 1);
  int64_t doubles = 0;
  // The query checks the dimensions too, so an h with more columns than rows stops here, before
  // anything is converted.
  if (info != 0) {
    vm_status = 3930;
    return;
  }
  if (!lapack_query_size(query[0], cx, &lw, &doubles)) return;
  lapack_work work;
  if (!work.take(doubles * 8)) return;
  if (tovi_flopin(h) || tovi_flopin(y) || tovi_flopin(tau)) {
    vm_status = 3900;
    return;
  }
  if (!lapack_jmp()) {
    (cx ? zunmqr_ : dormqr_)("L", letter, &m, &q, &k, tovi_reals(h), &m, tovi_reals(tau),
                             tovi_reals(y), &m, work.d(), &lw, &info, 1, 1);
    (void)lapack_jmp();
  }
  // The status is set aside so that h and tau, which are input, are converted back even after a
  // break and a failed conversion can be told apart. VM_BREAK is put back once y has been filled.
  const int status = vm_status;
  vm_status = 0;
  if (!flopout_all({h, tau})) return;
  if (status == VM_BREAK) {
    (void)tovi_fill_missing(y);
    vm_status = VM_BREAK;
    return;
  }
  if (!flopout_all({y})) return;
  if (info != 0) {
    vm_status = 3930;
    return;
  }
  (void)tovi_return_void(4);
}
