// What every LAPACK bridge of Tovi shares: the Fortran entry points it
// calls (hidden string lengths as size_t), the Break poll around each call,
// and the reading of LAPACK's INFO.
#pragma once
#include <cstddef>

extern "C" {
void dpotrf_(const char *uplo, const int *n, double *a, const int *lda, int *info, size_t uplo_len);
void zpotrf_(const char *uplo, const int *n, double *a, const int *lda, int *info, size_t uplo_len);
}

// The poll before and after a LAPACK call: LAPACK's own loops do not poll,
// so a Break pending when the routine starts stops the bridge here, and
// one set while it runs takes effect when it returns.  True with status 1
// on Break.  The first call pins LAPACK to one thread.
bool lapack_jmp();
// INFO < 0: LAPACK rejected an argument (its error hook has printed the
// routine and the argument), status 3930 and true.  Otherwise false.
bool lapack_info_rejected(int info);
