// callersversion() and setmoreonexit().
#include "tovi/system/environment.h"

#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/vm/vm.h"

void tovi_bi_callersversion(int) {
  vm_builtin_name = "callersversion()";
  if (tovi_push_real(vm_caller_version / 100.0)) vm_builtin_name = nullptr;
}

void tovi_bi_setmoreonexit(int) {
  vm_builtin_name = "setmoreonexit()";
  const tovi_value *x = *vm_top;
  if (tovi_is_function(x)) {
    vm_status = 3102;
    return;
  }
  if (x->rows != 1 || x->cols != 1) {
    vm_status = 3204;
    return;
  }
  if (x->eltype != TV_REAL) {
    vm_status = 3253;
    return;
  }
  const double v = tovi_is_view(x) ? tovi_view_get(x, 0, 0) : tovi_reals(x)[0];
  if (!vm_more_on_exit) {
    vm_more_on_exit = 1;
    vm_more_on_exit_value = v == 0 ? 1 : 0;
  }
  tovi_value *empty = tovi_alloc("", TV_REAL, 0, 0);
  if (!empty) return;
  vm_replace(1, empty);
  vm_builtin_name = nullptr;
}
