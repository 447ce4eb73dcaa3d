// exit() and the null built-in.  Both work only through the status word,
// whose special values the machine passes through every level.
#include "tovi/numeric/stopping.h"

#include <cmath>

#include "engine/core/cells.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/vm/vmregs.h"

void tovi_bi_null(int) {
  vm_builtin_name = "null()";
  vm_status = 3995;
}

void tovi_bi_exit(int argc) {
  if (argc == 0) {
    vm_status = VM_SILENT_EXIT;
    return;
  }
  vm_builtin_name = "exit()";
  if (argc != 1) {
    vm_status = 3001;
    return;
  }
  const tovi_value *rc = *vm_top;
  if (tovi_is_function(rc)) {
    vm_status = 3102;
    return;
  }
  if (rc->eltype != TV_REAL) {
    vm_status = 3253;
    return;
  }
  if (rc->rows != 1 || rc->cols != 1) {
    vm_status = 3204;
    return;
  }
  const double x = tovi_is_view(rc) ? tovi_view_get(rc, 0, 0) : tovi_reals(rc)[0];
  if (!(x < sys_missing) || x < 0 || x > 2147483647.0) {
    vm_status = 3300;
    return;
  }
  vm_builtin_name = nullptr;
  const int code = (int)std::trunc(x);
  vm_status = code == 0 ? VM_SILENT_EXIT : -code;
}
