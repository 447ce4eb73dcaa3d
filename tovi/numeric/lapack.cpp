// The Break poll around LAPACK calls and the reading of INFO, shared by
// the decomposition bridges.
#include "tovi/numeric/lapack.h"

#include "tovi/numeric/frame.h"

extern "C" void openblas_set_num_threads(int n);

bool lapack_jmp() {
  static bool pinned = false;
  if (!pinned) {
    openblas_set_num_threads(1);
    pinned = true;
  }
  return tovi_break_poll();
}

bool lapack_info_rejected(int info) {
  if (info >= 0) return false;
  vm_status = 3930;
  return true;
}
