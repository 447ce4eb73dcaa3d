// exit(), error(), _error() and the null built-in.  They work only through
// the status word, whose special values the machine passes through every
// level, and through the machine's report of an error.
#include "tovi/numeric/stopping.h"

#include <cmath>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/interp/errcmds.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/vm/vmerror.h"
#include "tovi/compiler/vm/vmregs.h"
#include "tovi/numeric/frame.h"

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

namespace {

// A code argument of error() and _error(): a value (3102), an array
// (3103), real (3253), 1 x 1 (3204).
bool code_arg(const tovi_value *v) {
  return !(tovi_require_matrix(v) || tovi_require_array(v) || tovi_require_real(v) ||
           tovi_require_scalar(v));
}

// A code of _error(): 1 to 2147483647, truncated; 0 with status 3300
// otherwise.
int raised_code(double x) {
  if (!(x >= 1 && x <= 2147483647.0)) {
    vm_status = 3300;
    return 0;
  }
  return (int)std::trunc(x);
}

// The text of a message argument, at most 100 characters; null with status
// 3300 when longer.
const char *message_text(const tovi_value *v, char *buf) {
  const tovi_cstr *s = tovi_strs(v)[0];
  const int32_t len = tovi_cstr_len(s);
  if (len > 100) {
    vm_status = 3300;
    return nullptr;
  }
  if (len > 0) memcpy(buf, s->text, (size_t)len);
  buf[len] = 0;
  return buf;
}

}  // namespace

void tovi_bi_error(int) {
  vm_builtin_name = "error()";
  const tovi_value *rc = *vm_top;
  if (!code_arg(rc)) return;
  (void)tovi_return_real(1, error_exit(tovi_reals(rc)[0]));
}

void tovi_bi_raise(int argc) {
  vm_builtin_name = "_error()";
  char text[101];
  if (argc == 1) {
    const tovi_value *x = *vm_top;
    if (tovi_require_matrix(x) || tovi_require_array(x)) return;
    if (x->eltype != TV_REAL && x->eltype != TV_STRING) {
      vm_status = 3255;
      return;
    }
    if (tovi_require_scalar(x)) return;
    if (x->eltype == TV_STRING) {
      if (!message_text(x, text)) return;
      vm_builtin_name = nullptr;
      tovi_error_msg(3498, text);
      return;
    }
    const int code = raised_code(tovi_reals(x)[0]);
    if (!code) return;
    vm_builtin_name = nullptr;
    vm_status = code;
    return;
  }
  if (argc != 2) {
    vm_status = 3001;
    return;
  }
  const tovi_value *rc = tovi_arg(2, 0), *msg = tovi_arg(2, 1);
  if (!code_arg(rc) || tovi_require_matrix(msg) || tovi_require_array(msg) ||
      tovi_require_string(msg) || tovi_require_scalar(msg))
    return;
  const int code = raised_code(tovi_reals(rc)[0]);
  if (!code || !message_text(msg, text)) return;
  vm_builtin_name = nullptr;
  tovi_error_msg(code, text);
}
