// datatimer, an internal command that repeats one cell access many times so
// that its cost can be timed, and sortmapj, which only prints a note here.
#include "engine/datacmd/datatimer.h"

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/expr/eval.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"

// Kept out of line, so that the null repetitions still make a call.
[[gnu::noinline]] static void datatimer_null(int v, int32_t obs) {
  // The empty asm takes both arguments as register inputs and declares that memory may change, so
  // the compiler cannot treat the call as having no effect and drop the loop around it.
  asm volatile("" : : "r"(v), "r"(obs) : "memory");
}

static void usage() {
  out_class = OUT_TEXT;
  out_text("datatimer varname =<exp>, store rep(#)\ndatatimer varname, rep(#)\n"
           "datatimer varname, rep(#) null\n\nremember, rep() is multiplied by 1,000,000\n"
           "          obs. nobs1 is used (specify in)\n");
}

// Prints the line in the error class and hands back 198, so that a caller can report and return in
// one statement.
static int error_line(const char *text) {
  out_class = OUT_ERROR;
  out_text(text);
  out_newline();
  return 198;
}

int datatimer_cmd() {
  cmd_state.varlist_mode = 1;
  cmd_state.exp_mode = 0;
  cmd_state.if_mode = 3;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) {
    usage();
    return rc;
  }
  const int rep = opt_int("rep", 3, 0);
  const bool store = opt_switch("store", 3, 0) != 0;
  const bool null = !store && opt_switch("null", 3, 0) != 0;
  if (int rc = opt_finish()) return rc;
  if (parsed_varlist.count != 1) return err_report(103);
  if (int rc = chk_intrange("rep", rep, 1, 1000000)) return rc;
  // The cast comes before the multiplication because the largest rep, 1000000, gives 10^12
  // repetitions, far beyond 32 bits.
  const int64_t count = (int64_t)rep * 1000000;
  const int v = parsed_varlist.vars[0];
  const int32_t obs = obs_range.first;
  const bool with_exp = weight_spec.given != 0;
  if (null) {
    if (with_exp) return error_line("may not specify =<exp> with datatime, null");
    for (int64_t k = 0; k < count; k++) datatimer_null(v, obs);
    return 0;
  }
  if (store) {
    if (!with_exp) return error_line("must specify =<exp> with datatime, sto");
    // The expression is evaluated once, ahead of the loop, so the repetitions contain the writing
    // of the cell and no evaluation.
    const double x = eval_expr_double(&weight_spec.exp, 1);
    for (int64_t k = 0; k < count; k++) data_putnum(v, obs, x);
    return 0;
  }
  if (with_exp) return error_line("may not specify =<exp> without sto option");
  // Each assignment to a volatile must really be made, which keeps the reads from being folded
  // into one or removed although their value is not used.
  volatile double sink = 0;
  for (int64_t k = 0; k < count; k++) sink = data_getnum(v, obs);
  (void)sink;
  return 0;
}

// Succeeds with 0 after the note, so a program that calls it goes on.
int sortmapj_cmd() {
  out_note({"note: -sortmapj- is only available under Nuvra/Grid"});
  return 0;
}
