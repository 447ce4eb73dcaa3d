// Least form of the matrix store: no command makes matrices yet, so no
// object is one and the matrix forms of return and ereturn are refused.
#include "engine/matrix/matstore.h"

#include "engine/interp/dispatch.h"
#include "engine/output/output.h"

bool mat_dims(const void *object, int32_t *rows, int32_t *cols) {
  (void)object;
  *rows = *cols = 0;
  return false;
}

int ret_matrix_cmd(int mode) {
  const unsigned char saved = out_class;
  const int rc = cmd_not_yet(mode ? "ereturn matrix" : "return matrix");
  out_class = saved;
  return rc;
}
