// Least form of the matrix store: no command makes matrices yet, so no
// object is one and the matrix forms of return and ereturn are refused.
#include "engine/matrix/matstore.h"

#include "engine/interp/dispatch.h"

bool mat_dims(const void *object, int32_t *rows, int32_t *cols) {
  (void)object;
  *rows = *cols = 0;
  return false;
}

int ret_matrix_cmd(int mode) { return cmd_not_yet(mode ? "ereturn matrix" : "return matrix"); }
