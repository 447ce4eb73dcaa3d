// The Break poll around LAPACK calls and the reading of INFO, shared by
// the decomposition bridges.
#include "tovi/numeric/lapack.h"

#include <algorithm>
#include <cstring>

#include "engine/core/memory.h"
#include "tovi/compiler/frontend/runsupport.h"
#include "tovi/compiler/values/elements.h"

#include "tovi/numeric/frame.h"
#include "tovi/numeric/lapackbridge.h"

bool lapack_jmp() {
  lapack_init();
  return tovi_break_poll();
}

// A positive INFO is not an error here; its meaning depends on the routine, so the caller must
// read it.
bool lapack_info_rejected(int info) {
  if (info >= 0) return false;
  vm_status = 3930;
  return true;
}

int lapack_block_size(const char *routine, int n1, int n2, int n3, int n4) {
  const int ispec = 1;
  return ilaenv_(&ispec, routine, " ", &n1, &n2, &n3, &n4, strlen(routine), 1);
}

lapack_work::~lapack_work() {
  if (p) mem_free(p);
}

// Call this once per object, since a second call would lose the first block. The limit is tested
// before the cast to 32 bits, which would turn 4294967304 bytes into 8.
bool lapack_work::take(int64_t bytes) {
  if (bytes > UINT32_MAX || !(p = mem_alloc((uint32_t)std::max<int64_t>(bytes, 8)))) {
    vm_status = 3900;
    return false;
  }
  return true;
}

bool lapack_numeric_arg(const tovi_value *v) {
  return !tovi_require_matrix(v) && !tovi_require_array(v) && !tovi_require_numeric(v);
}

// The shape is tested before the type, so a 2 x 2 string matrix gives 3204, not 3253.
bool lapack_real_scalar_arg(const tovi_value *v) {
  return !tovi_require_matrix(v) && !tovi_require_array(v) && !tovi_require_scalar(v) &&
         !tovi_require_real(v);
}

bool lapack_query_size(double work1, bool complex, int *lwork, int64_t *doubles) {
  // A complex query answering 33 gives lwork 33 and 66 doubles; an answer below 1 is raised to 1.
  int32_t n = 0;
  if (tovi_real_to_int(work1, &n)) {
    vm_status = 3930;
    return false;
  }
  *lwork = std::max(n, 1);
  *doubles = (int64_t)*lwork * (complex ? 2 : 1);
  return true;
}

bool lapack_missing_shape(tovi_value *v, int16_t eltype, int32_t rows, int32_t cols) {
  // An error status already set also makes this false, so callers set it aside first, as
  // lapack_keep_status does.
  return tovi_resize_missing(v, eltype, rows, cols) == 0 && vm_status == 0;
}

void lapack_empty_shape(tovi_value *v, int16_t eltype, int32_t rows, int32_t cols) {
  tovi_resize(v, eltype, TV_ARRAY, rows, cols);
}
