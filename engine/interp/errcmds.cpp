// error, assert, discard and the shell escapes, with the clean-up services
// that discard and the estimators share.
#include "engine/matrix/estholds.h"
#include "engine/interp/errcmds.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "dialog/dlgtable.h"
#include "engine/class/clsstore.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/expr/compile.h"
#include "engine/expr/eval.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/plugins.h"
#include "engine/interp/programs.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/estpost.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/settings.h"
#include "graphics/core/gph.h"
#include "graphics/core/serset.h"
#include "tovi/compiler/values/dictionary.h"
#include "w/console.h"
#include "w/shell.h"

// Handlers for error, assert and discard parse their line with cmd_parse and work from what it
// leaves in weight_spec and obs_range; the shell escapes pass their text on unparsed. A handler's
// result is the command's return code, so error_cmd ends with a chosen code simply by returning
// it. The numbered slots are shared state beside r(): ret_post_slots fills both and
// ret_clear_slots resets both. discard_cmd only parses, and discard_all does the clearing in an
// order that matters.
double ret_result_slots[RESULT_SLOTS];

// ---- error -------------------------------------------------------------------------

int error_exit(double x) {
  // Out-of-range and missing values are tested as doubles, before any
  // conversion could overflow.
  int32_t n;
  // The upper bound allows for rounding: 100000.4 still rounds to 100000, while 100000.5 would
  // round to 100001 and is replaced.
  if (std::isnan(x) || x < -0.5 || x >= 100000.5) n = 100000;
  else n = (int32_t)std::lround(x);
  if (n == 0) return 0;
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  // Kept apart from the message: 111 prints the text of 198 but still returns 111.
  int rc = n;
  switch (n) {
    case 100: case 101: case 110: case 111: case 132: case 133:
      (void)err_report(198);
      break;
    case 106: (void)err_report(109); break;
    case 180: (void)err_report(7196); break;
    case 182: (void)err_name(6, ""); break;
    case 303: (void)err_eqnotfound(nullptr); break;
    case 601: case 602: case 603: case 608: case 609: case 610:
    case 688: case 692: case 693: case 699:
      (void)file_error(n, nullptr);
      break;
    case 950:
      out_text("insufficient memory");
      out_newline();
      break;
    default:
      (void)err_report(n);
      // Under by these two codes print their message but return 0; cmd_leave_source carries the
      // request to stop instead.
      if ((n == 2000 || n == 2001) && by_running()) {
        cmd_leave_source = 1;
        rc = 0;
      }
      break;
  }
  out_class = saved;
  return rc;
}

int error_cmd() {
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.exp_mode = 1;
  // The pushed-back "=" makes "error 198" parse as "= 198", which puts the expression in
  // weight_spec.exp. Any parse failure becomes 197, whatever cmd_parse returned.
  tok_pushback("=");
  if (cmd_parse() != 0) return 197;
  return error_exit(eval_expr_double(&weight_spec.exp, 1));
}

// ---- assert -------------------------------------------------------------------------

bool assert_reads_obs(const CompiledExpr &rec) {
  for (int32_t i = 0; i <= rec.code_last; ++i) {
    const int op = rec.code[i];
    if (op == 20 || op == 22 || op == 37 || op == 74 || op == 76 || op == 109) return true;
    // With the loop's ++i this lands on the next operation: two operands after an operation at 5
    // move i to 7, then 8.
    i += expr_operand_count(op);
  }
  return false;
}

int assert_cmd() {
  cmd_state.varlist_mode = 3;
  cmd_state.exp_mode = 1;
  cmd_state.options_mode = 0;
  cmd_implicit_equals();
  int rc = cmd_parse();
  if (rc) return rc;
  const bool rc0 = opt_switch("rc0", 1, 0) != 0;
  const bool null_rc = opt_switch("null", 1, 0) != 0;
  if ((rc = opt_finish())) return rc;
  CompiledExpr &rec = weight_spec.exp;

  // An expression that reads no observation (and no if) is evaluated once.
  const bool once =
      !assert_reads_obs(rec) && !(obs_range.if_given && assert_reads_obs(obs_range.ifexp));
  if (once && debug) out_text("*");
  int64_t nobs = 0, contradictions = 0;
  const int32_t first = obs_range.first, last = obs_range.last;
  double once_value = 0;
  bool evaluated = false;
  for (int32_t i = first; i <= last; ++i) {
    if (poll_step()) return 1;
    if (!cmd_touse(i)) continue;
    ++nobs;
    // A constant expression is evaluated at the first selected observation, and its value then
    // counts for each one: a false constant over 74 observations gives 74 contradictions. With
    // nothing selected it is never evaluated.
    if (!once || !evaluated) {
      once_value = eval_expr_double(&rec, i);
      evaluated = true;
    }
    // Only exactly 0 is false; 0.5 or -1 passes.
    if (once_value == 0) ++contradictions;
  }
  if (out_threshold < 3) {
    // The count is left out for a single observation, where it would add nothing to the error
    // message below.
    if (nobs > 0 && contradictions > 0 && nobs > 1) {
      char line[120];
      snprintf(line, sizeof line, "%lld contradiction%s in %lld observations",
               (long long)contradictions, contradictions == 1 ? "" : "s", (long long)nobs);
      out_note({line});
    } else if (nobs == 0) {
      out_class = OUT_TEXT;
      out_text("(null assertion)");
      out_newline();
    }
  }
  if (contradictions > 0) {
    out_class = OUT_ERROR;
    out_text("assertion is false");
    out_newline();
    // rc0 changes only the return code; the message has already been printed.
    return rc0 ? 0 : 9;
  }
  // An assertion over no observations passes unless null was given, which turns it into code 8.
  if (nobs == 0 && null_rc) return 8;
  return 0;
}

// ---- discard -------------------------------------------------------------------------

void ret_clear_slots() {
  rret_clear();
  for (double &v : ret_result_slots) v = sys_missing;
}

int ret_post_slots(const SlotResult *results, int count) {
  for (int k = 0; k < count; ++k) {
    // r() is set before the slot, so a failure leaves this result's slot untouched, while earlier
    // results stay posted.
    if (int rc = rret_setnum(results[k].name, results[k].value)) return rc;
    const int slot = results[k].slot;
    if (slot > 0 && slot < RESULT_SLOTS) ret_result_slots[slot] = results[k].value;
  }
  return 0;
}

int est_clear(bool drop_marker) {
  if (drop_marker) esample_drop();
  eret_clear();
  // Nonzero even though the clearing is done, so that a failure path can return this call
  // directly; discard_all ignores the value.
  return break_pending ? 1 : 950;
}

void prog_discard_ado() {
  // Each drop restarts the walk, because the iteration continues from an object that may just have
  // been deleted. The loop ends after a pass that drops nothing.
  for (bool again = true; again;) {
    again = false;
    char name[OBJ_NAME_MAX + 1];
    int32_t attr;
    for (void *o = obj_iterate(nullptr, name, PROG_TYPE, &attr); o;
         o = obj_iterate(o, name, PROG_TYPE, &attr)) {
      auto *p = static_cast<prog_record *>(o);
      if (p->load_stamp == 0 || p->in_use || p->class_member) continue;
      // Subprograms go with their owner.
      const char *top = p->owner[0] ? p->owner : name;
      // Copied because top may point into the record that the drop deletes.
      char victim[OBJ_NAME_MAX + 1];
      snprintf(victim, sizeof victim, "%s", top);
      // A subprogram whose file defined no program of the file's name has
      // no owner to go with: it goes alone.
      const bool orphan = p->owner[0] && !prog_find(p->owner, "", 3);
      if (orphan) obj_delete(o);
      // For an orphan the test stops before prog_drop, as its record is already gone. If prog_drop
      // returns false, the walk moves on to the next program.
      if (orphan || prog_drop(victim)) {
        again = true;
        break;
      }
    }
    // Plug-ins declared by an ado-file go like its programs.
    for (void *o = obj_iterate(nullptr, name, PLUGIN_TYPE, &attr); o && !again;) {
      void *next = obj_iterate(o, name, PLUGIN_TYPE, &attr);
      if (static_cast<plugin_record *>(o)->load_stamp != 0) {
        plugin_drop(o);
        again = true;
      }
      o = next;
    }
  }
}

// Programs in use survive, so the program that issued discard can carry on.
void discard_all() {
  est_dropall();
  (void)est_clear(true);
  obj_delete_type(3);  // variable lists
  obj_delete_type(4);  // last commands
  ret_clear_slots();
  prog_discard_ado();
  tovi_unload_autoloaded();  // the matrix language's droppable functions
  gdi_close();
  gph_window_close(nullptr);  // every graph window, the one just ended too
  dlgtab_cancel_all();  // before the dialog objects go with the class store
  cls_clear_all();
  serset_drop_all();
}

int discard_cmd() {
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  // A line that does not parse returns here, before anything is discarded.
  if (int rc = cmd_parse()) return rc;
  discard_all();
  return 0;
}

// ---- shell ---------------------------------------------------------------------------

int xshell_cmd() { return shell_run(tok_skip_blanks()); }

int shell_cmd() {
  // "!!" arrives as the word "!" followed by "!".
  if (tok_peek() == '!') tok_skip_char('!');
  // For "!!ls" the second "!" has been consumed by now, so it does not become part of the command
  // text.
  return xshell_cmd();
}
