// Command lines run from Tovi code and texts whose macros Tovi code has
// expanded: the text goes into the engine's command-line buffer, is
// expanded there and, for the command built-ins, dispatched as a line of a
// program would be.  The plain forms stop on a nonzero return code, the
// underscore forms hand it back.
#include <cstring>
#include <string_view>

#include "engine/core/memory.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macexpand.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "tovi/compiler/values/dictionary.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/strings.h"
#include "tovi/system/engineobjs.h"

namespace {

// The stamp that dates cached lookups restarts before it would overflow.
constexpr int32_t STAMP_TOP = 2147483646;

// A flag argument, on when not 0: a value (3102), real (3253), 1 x 1
// (3204), a view read through the dataset.
bool flag_arg(const tovi_value *v, bool *on) {
  *on = false;
  if (!v) return false;
  if (tovi_require_matrix(v) || tovi_require_real(v) || tovi_require_scalar(v)) return true;
  *on = (tovi_is_view(v) ? tovi_view_get(v, 0, 0) : tovi_reals(v)[0]) != 0;
  return false;
}

// The output threshold of a command run without output, put back on every
// way out of the dispatch.
struct ThresholdHold {
  bool held;
  unsigned char saved = out_threshold;
  explicit ThresholdHold(bool hide) : held(hide) {
    if (hide) out_threshold = 5;
  }
  ~ThresholdHold() {
    if (held) out_threshold = saved;
  }
};

}  // namespace

bool tovi_run_cmdline(int *rc_out, bool run, const tovi_value *text, const tovi_value *nooutput,
                      const tovi_value *nomacroexpand) {
  *rc_out = 0;
  if (tovi_require_matrix(text) || tovi_require_string(text) || tovi_require_scalar(text)) return true;
  char buf[TOVI_SVIEW_BUF];
  int32_t len = 0;
  const char *t = tovi_str_element(text, 0, 0, buf, &len);
  bool hide, raw;
  if (flag_arg(nooutput, &hide) || flag_arg(nomacroexpand, &raw)) return true;
  std::string_view line(t, (size_t)len);
  line = line.substr(0, line.find('\0'));
  const size_t lead = line.find_first_not_of(' ');
  if (lead == std::string_view::npos) {
    if (cmd_line) cmd_line[0] = 0;
    return false;
  }
  line.remove_prefix(lead);
  if (!cmd_line || line.size() >= (size_t)line_bufsize) {
    vm_status = 3300;
    return true;
  }
  memcpy(cmd_line, line.data(), line.size());
  cmd_line[line.size()] = 0;
  if (!raw && (*rc_out = macro_expand()) != 0) return false;
  if (!run) return false;

  tok_set(cmd_line);
  cmd_set_word(tok_next(tok_chars_std));
  const unsigned char cls = out_class;
  cmd_reset_state();
  cmd_state.out_class = out_class = cls;
  {
    const ThresholdHold hold(hide);
    *rc_out = cmd_dispatch();
  }
  cmd_drop_unkept_vars();
  // The command may have defined or dropped Tovi functions and globals.
  if (tovi_stamp >= STAMP_TOP - 1) tovi_stamp_reset();
  else ++tovi_stamp;
  return false;
}

namespace {

void run_builtin(int argc, bool underscore) {
  vm_builtin_name = underscore ? "_nuvra()" : "nuvra()";
  int rc;
  if (tovi_run_cmdline(&rc, true, tovi_arg(argc, 0), argc > 1 ? tovi_arg(argc, 1) : nullptr,
                       argc > 2 ? tovi_arg(argc, 2) : nullptr))
    return;
  if (underscore) {
    (void)tovi_return_real(argc, rc);
    return;
  }
  if (rc) {
    vm_status = 3598;
    return;
  }
  (void)tovi_return_void(argc);
}

}  // namespace

void tovi_bi_nuvra(int argc) { run_builtin(argc, false); }
void tovi_bi__nuvra(int argc) { run_builtin(argc, true); }

void tovi_bi_nv_macroexpand(int argc) {
  vm_builtin_name = "nv_macroexpand()";
  int rc;
  if (tovi_run_cmdline(&rc, false, *vm_top, nullptr, nullptr)) return;
  if (rc) {
    vm_status = 3598;
    return;
  }
  tovi_value *r = tovi_new_string(cmd_line ? cmd_line : "", cmd_line ? strlen(cmd_line) : 0);
  if (r) (void)tovi_return(argc, r);
}

void tovi_bi__nv_macroexpand(int argc) {
  vm_builtin_name = "_nv_macroexpand()";
  tovi_value *s = tovi_arg(2, 0);
  if (tovi_require_matrix(s)) return;
  int rc;
  if (tovi_run_cmdline(&rc, false, *vm_top, nullptr, nullptr)) return;
  tovi_resize(s, TV_STRING, TV_ARRAY, 1, 1);
  if (vm_status) return;
  if (rc == 0 && cmd_line && cmd_line[0] &&
      tovi_str_set(tovi_strs(s), 0, cmd_line, (int32_t)strlen(cmd_line)))
    return;
  (void)tovi_return_real(argc, rc);
}
