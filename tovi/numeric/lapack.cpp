// The Break poll around LAPACK calls and the reading of INFO, shared by
// the decomposition bridges.
#include "tovi/numeric/lapack.h"

#include <cstring>

#include "tovi/numeric/frame.h"
#include "tovi/numeric/lapackbridge.h"

bool lapack_jmp() {
  lapack_init();
  return tovi_break_poll();
}

bool lapack_info_rejected(int info) {
  if (info >= 0) return false;
  vm_status = 3930;
  return true;
}

int lapack_block_size(const char *routine, int n1, int n2, int n3, int n4) {
  const int ispec = 1;
  return ilaenv_(&ispec, routine, " ", &n1, &n2, &n3, &n4, strlen(routine), 1);
}
