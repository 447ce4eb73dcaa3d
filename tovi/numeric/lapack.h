// What every LAPACK bridge of Tovi shares: the Fortran entry points it
// calls (hidden string lengths as size_t), the Break poll around each call,
// and the reading of LAPACK's INFO.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tovi/compiler/values/tovivalue.h"
#include "tovi/compiler/vm/vm.h"

extern "C" {
void dpotrf_(const char *uplo, const int *n, double *a, const int *lda, int *info, size_t uplo_len);
void zpotrf_(const char *uplo, const int *n, double *a, const int *lda, int *info, size_t uplo_len);
void dgetrf_(const int *m, const int *n, double *a, const int *lda, int *ipiv, int *info);
void zgetrf_(const int *m, const int *n, double *a, const int *lda, int *ipiv, int *info);
void dgetrs_(const char *trans, const int *n, const int *nrhs, const double *a, const int *lda,
             const int *ipiv, double *b, const int *ldb, int *info, size_t trans_len);
void zgetrs_(const char *trans, const int *n, const int *nrhs, const double *a, const int *lda,
             const int *ipiv, double *b, const int *ldb, int *info, size_t trans_len);
void dgetri_(const int *n, double *a, const int *lda, const int *ipiv, double *work,
             const int *lwork, int *info);
void zgetri_(const int *n, double *a, const int *lda, const int *ipiv, double *work,
             const int *lwork, int *info);
void dgeqp3_(const int *m, const int *n, double *a, const int *lda, int *jpvt, double *tau,
             double *work, const int *lwork, int *info);
void zgeqp3_(const int *m, const int *n, double *a, const int *lda, int *jpvt, double *tau,
             double *work, const int *lwork, double *rwork, int *info);
void dorgqr_(const int *m, const int *n, const int *k, double *a, const int *lda,
             const double *tau, double *work, const int *lwork, int *info);
void zungqr_(const int *m, const int *n, const int *k, double *a, const int *lda,
             const double *tau, double *work, const int *lwork, int *info);
void dormqr_(const char *side, const char *trans, const int *m, const int *n, const int *k,
             const double *a, const int *lda, const double *tau, double *c, const int *ldc,
             double *work, const int *lwork, int *info, size_t side_len, size_t trans_len);
void zunmqr_(const char *side, const char *trans, const int *m, const int *n, const int *k,
             const double *a, const int *lda, const double *tau, double *c, const int *ldc,
             double *work, const int *lwork, int *info, size_t side_len, size_t trans_len);
void dgeevx_(const char *balanc, const char *jobvl, const char *jobvr, const char *sense,
             const int *n, double *a, const int *lda, double *wr, double *wi, double *vl,
             const int *ldvl, double *vr, const int *ldvr, int *ilo, int *ihi, double *scale,
             double *abnrm, double *rconde, double *rcondv, double *work, const int *lwork,
             int *iwork, int *info, size_t, size_t, size_t, size_t);
void zgeevx_(const char *balanc, const char *jobvl, const char *jobvr, const char *sense,
             const int *n, double *a, const int *lda, double *w, double *vl, const int *ldvl,
             double *vr, const int *ldvr, int *ilo, int *ihi, double *scale, double *abnrm,
             double *rconde, double *rcondv, double *work, const int *lwork, double *rwork,
             int *info, size_t, size_t, size_t, size_t);
void dsyevx_(const char *jobz, const char *range, const char *uplo, const int *n, double *a,
             const int *lda, const double *vl, const double *vu, const int *il, const int *iu,
             const double *abstol, int *m, double *w, double *z, const int *ldz, double *work,
             const int *lwork, int *iwork, int *ifail, int *info, size_t, size_t, size_t);
void zheevx_(const char *jobz, const char *range, const char *uplo, const int *n, double *a,
             const int *lda, const double *vl, const double *vu, const int *il, const int *iu,
             const double *abstol, int *m, double *w, double *z, const int *ldz, double *work,
             const int *lwork, double *rwork, int *iwork, int *ifail, int *info, size_t, size_t,
             size_t);
void dgesdd_(const char *jobz, const int *m, const int *n, double *a, const int *lda, double *s,
             double *u, const int *ldu, double *vt, const int *ldvt, double *work,
             const int *lwork, int *iwork, int *info, size_t jobz_len);
void zgesdd_(const char *jobz, const int *m, const int *n, double *a, const int *lda, double *s,
             double *u, const int *ldu, double *vt, const int *ldvt, double *work,
             const int *lwork, double *rwork, int *iwork, int *info, size_t jobz_len);
double dlamch_(const char *cmach, size_t cmach_len);
int ilaenv_(const int *ispec, const char *name, const char *opts, const int *n1, const int *n2,
            const int *n3, const int *n4, size_t name_len, size_t opts_len);
}

// The poll before and after a LAPACK call: LAPACK's own loops do not poll,
// so a Break pending when the routine starts stops the bridge here, and
// one set while it runs takes effect when it returns.  True with status 1
// on Break.  The first call pins LAPACK to one thread.
bool lapack_jmp();
// INFO < 0: LAPACK rejected an argument (its error hook has printed the
// routine and the argument), status 3930 and true.  Otherwise false.
bool lapack_info_rejected(int info);
// LAPACK's block size for the routine (ILAENV, ispec 1, option " ").
int lapack_block_size(const char *routine, int n1, int n2, int n3, int n4);

// A block of the engine allocator for one call, freed on every path.
struct lapack_work {
  void *p = nullptr;
  lapack_work() = default;
  lapack_work(const lapack_work &) = delete;
  lapack_work &operator=(const lapack_work &) = delete;
  ~lapack_work();
  // False with status 3900 when bytes (at least 8 are taken) cannot be had.
  bool take(int64_t bytes);
  double *d() const { return static_cast<double *>(p); }
  int *i() const { return static_cast<int *>(p); }
};
// An array LAPACK reads or writes: 3102 for a function, 3103 for a view,
// 3251 when not real or complex.  True when it passes.
bool lapack_numeric_arg(const tovi_value *v);
// A real 1 x 1 switch: 3102, 3103, 3204, 3253.  True when it passes.
bool lapack_real_scalar_arg(const tovi_value *v);
// The number of doubles of WORK from a workspace query's WORK(1) (its real
// part, doubled for a complex routine): false with status 3930 when it
// does not convert, 3900 beyond LAPACK's 32-bit LWORK.
bool lapack_query_size(double work1, bool complex, int *lwork, int64_t *doubles);
// v made rows x cols of the element type, every element missing: false
// with the status set when that cannot be had.
bool lapack_missing_shape(tovi_value *v, int16_t eltype, int32_t rows, int32_t cols);
// v made an empty rows x cols of the element type.
void lapack_empty_shape(tovi_value *v, int16_t eltype, int32_t rows, int32_t cols);

// The workspace query (LWORK = -1) and then the call with the WORK it asks
// for, Break polled before and after: call(work) makes the LAPACK call
// with *lwork.  A query reporting INFO != 0, or a size that does not
// convert, gives 3930; WORK refused 3900; a Break 1.  False with the status
// set; true when the call ran (its INFO is the caller's to read).
template <class Call>
bool lapack_query_call(bool complex, int *lwork, const int *info, Call call) {
  if (lapack_jmp()) return false;
  double query[2] = {0, 0};
  *lwork = -1;
  call(query);
  if (*info != 0) {
    vm_status = 3930;
    return false;
  }
  int64_t doubles = 0;
  lapack_work work;
  if (!lapack_query_size(query[0], complex, lwork, &doubles) || !work.take(doubles * 8))
    return false;
  call(work.d());
  return !lapack_jmp();
}

// fill() run with the status held aside (its reshapes test vm_status),
// the status restored after unless fill set one of its own.
template <class Fill>
void lapack_keep_status(Fill fill) {
  const int status = vm_status;
  vm_status = 0;
  fill();
  if (!vm_status) vm_status = status;
}
