// What every LAPACK bridge of Tovi shares: the Fortran entry points it
// calls (hidden string lengths as size_t), the Break poll around each call,
// and the reading of LAPACK's INFO.
#pragma once
#include <cstddef>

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
