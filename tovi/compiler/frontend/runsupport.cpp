// Run support of Tovi statements: the statement function run with the
// machine's registers saved around it (a statement may run inside running
// Tovi code through a command that runs tovi), the clean-up after it, and
// the services the built-ins share.
#include "tovi/compiler/frontend/runsupport.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "tovi/compiler/tovi.h"
#include "tovi/compiler/frontend/runner.h"
#include "tovi/compiler/values/dictionary.h"
#include "tovi/compiler/vm/vm.h"
#include "tovi/compiler/vm/vmregs.h"
#include "w/console.h"
#include "w/pump.h"

void tovi_break_clear() {
  break_pending = 0;
  break_deferred = 0;
}

tovi_value *tovi_find_istmt() {
  char name[TOVI_NAME_SIZE];
  tovi_istmt_name(name, sizeof name);
  return tovi_find_function(name, nullptr);
}

void tovi_stack_unwind(tovi_value **saved) {
  while (vm_top > saved) {
    tovi_value *v = *vm_top--;
    if (v && --v->refs <= 0) tovi_free_value(v);
  }
}

namespace {

// Every register of the machine, saved around a statement.
struct vm_saved {
  int status, first_error, nargs, depth, line, version, caller_version;
  const char *builtin_name;
  int32_t pc, words;
  tovi_value *function;
  int32_t *code;
  tovi_value **frame, **top;
  unsigned char more_on_exit, more_on_exit_value, scope;
  sig_atomic_t break_allowed;
};

vm_saved vm_save() {
  return {vm_status,  vm_first_error, vm_nargs,  vm_depth,     vm_line,
          vm_version, vm_caller_version, vm_builtin_name, vm_pc, vm_words,
          vm_function, vm_code, vm_frame, vm_top, vm_more_on_exit, vm_more_on_exit_value,
          vm_scope, break_allowed};
}

void vm_restore(const vm_saved &s) {
  vm_status = s.status;
  vm_first_error = s.first_error;
  vm_nargs = s.nargs;
  vm_depth = s.depth;
  vm_line = s.line;
  vm_version = s.version;
  vm_caller_version = s.caller_version;
  vm_builtin_name = s.builtin_name;
  vm_pc = s.pc;
  vm_words = s.words;
  vm_function = s.function;
  vm_code = s.code;
  vm_frame = s.frame;
  vm_top = s.top;
  vm_more_on_exit = s.more_on_exit;
  vm_more_on_exit_value = s.more_on_exit_value;
  vm_scope = s.scope;
  break_allowed = s.break_allowed;
}

}  // namespace

int tovi_execute_statement(tovi_value *f) {
  out_class = OUT_RESULT;
  vm_first_error = 0;
  vm_builtin_name = nullptr;
  vm_depth = -1;
  vm_status = 0;
  vm_line = 0;
  vm_scope = 1;
  vm_version = vm_caller_version = version < 890 ? 890 : version;
  vm_more_on_exit = 0;
  if (tovidebug) {
    (void)out_newline();
    (void)out_text("execution begins..\n");
  }
  tovi_break_clear();
  tovi_phase = 3;
  tovi_execute(f, 0);
  tovi_phase = -1;
  if (vm_more_on_exit) more_set(vm_more_on_exit_value);
  out_class = OUT_RESULT;
  if (vm_status != 0 && vm_status != VM_RETURN && vm_first_error != 0 &&
      vm_first_error != VM_SILENT_EXIT) {
    tovi_free_orphans();
    return std::abs(vm_first_error);
  }
  return 0;
}

int tovi_run_statement() {
  tovi_value *f = tovi_find_istmt();
  if (!tovi_stack) {
    out_line_in(OUT_ERROR, {"insufficient memory for tovi system stack"});
    // The compiled statement goes too: it never outlives its line.
    if (f) tovi_free_function(f);
    return 9801;
  }
  if (!f) return 0;
  const vm_saved saved = vm_save();
  ++f->refs;
  int code = tovi_execute_statement(f);
  if (code == 0 && break_pending) code = 1;
  tovi_fh_close_temp();
  tovi_stack_unwind(saved.top);
  --f->refs;
  tovi_free_function(f);
  vm_restore(saved);
  return code;
}

// ---- services of the built-ins ------------------------------------------------

int tovi_real_to_int(double x, int32_t *out) {
  // Tested as a double before converting: a cast of an out-of-range value
  // is undefined.
  if (!(x < sys_missing)) return 1;
  // Halves up, without the rounding error of floor(x + 0.5) just below a half.
  double r = std::floor(x);
  if (x - r >= 0.5) r += 1;
  if (!(r <= 2147483647.0) || r <= -2147483648.0) return 1;
  *out = (int32_t)r;
  return 0;
}

void tovi_path_dot(char *path, const char *suffix) {
  size_t n = strlen(path);
  if (n == 0) return;
  if (path[n - 1] == '.') {
    path[--n] = 0;
  } else if (suffix && !strchr(path, '.')) {
    path[n++] = '.';
    strcpy(path + n, suffix);
    n = strlen(path);
  }
  if (n > 0 && path[n - 1] == '.') path[n - 1] = 0;
}

int tovi_chdir(const char *path) {
  // Whole, however long: the system refuses what it cannot take.
  std::string buf(path);
  if (buf != "." && buf != "..") {
    for (int k = 0; k < 2 && !buf.empty() && buf.back() == '.'; ++k) buf.pop_back();
  }
  return chdir(buf.c_str()) == 0 ? 0 : 1;
}

extern "C" int xerbla_(const char *routine, const int *param, size_t len) {
  if (len == 0) len = strlen(routine);
  while (len > 0 && routine[len - 1] == ' ') --len;
  char msg[128];
  snprintf(msg, sizeof msg, "(** On entry to %.*s parameter %d had an illegal value)\n",
           (int)std::min<size_t>(len, 32), routine, *param);
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  (void)out_text(msg);
  out_class = saved;
  out_flush();
  return 3930;
}
