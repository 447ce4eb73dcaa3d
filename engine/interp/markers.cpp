// The mark, markout, marksample and markin commands, and the link that
// keeps a marker inside the current group of a recall by.
#include "engine/interp/markers.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/variables.h"
#include "engine/expr/compile.h"
#include "engine/expr/eval.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"
#include "w/console.h"

namespace {

// The by marker of a recall by and the current group number; var 0 when
// the program does not run under one (or the command said noby).
struct ByLink {
  // Variable numbers start at 1, as the v - 1 indexing of var_table shows, so 0 is free to mean no
  // link.
  int var = 0;
  int32_t group = 0;
};

// Hands rc back so that a caller can report and return in one statement.
int print_error(const std::string &text, int rc) {
  out_class = OUT_ERROR;
  out_text(text.c_str());
  out_newline();
  return rc;
}

// Finds the by marker that the local _byindex names.
int mark_by_group(ByLink *link) {
  const uint8_t kind = by_state.prog.kind;
  // For the other kinds link stays at its defaults and in_group accepts every observation.
  if (kind != 2 && kind != 3) return 0;
  // The first underscore marks a local in the macro store; the second belongs to the local's own
  // name.
  const char *name = macro_find("__byindex");
  if (!name) return err_macnotfound("__byindex");
  const int v = var_index(name);
  if (v == 0) return print_error(std::string("by variable ") + name + " not found", 111);
  // in_group reads the marker with data_getlong, so another storage type must be refused here.
  if (var_table.types[v - 1] != TYPE_LONG)
    return print_error(std::string("by variable ") + name + " does not contain a long", 197);
  link->var = v;
  link->group = by_state.prog.group;
  return 0;
}

bool in_group(const ByLink &link, int32_t i) {
  return link.var == 0 || data_getlong(link.var, i) == link.group;
}

// Runs handler on text as if it were the rest of a command line, with the
// tokenizer put back afterwards.
int run_on_line(int (*handler)(), const std::string &text) {
  tok_fullstate st;
  tok_save_all(&st);
  // The tokenizer works on this copy, which must live until the handler returns.
  std::string line = text;
  tok_set(line.data());
  // The handler starts from default parse settings. Only the tokenizer is restored afterwards, so
  // a caller must read its own options before coming here.
  cmd_state_defaults();
  const int rc = handler();
  tok_restore_all(&st);
  return rc;
}

// A line built for mark or markout may not reach a command line's length.
int append_checked(std::string *line, const std::string &text) {
  // A refused piece leaves the line as it was.
  if (line->size() + text.size() >= (size_t)line_capacity) return err_report(198);
  *line += text;
  return 0;
}

// Returns a copy, so the text does not depend on later changes to the macro; an absent local reads
// as empty.
std::string local_text(const char *name) {
  const std::string stored = std::string("_") + name;
  const char *text = macro_find(stored.c_str());
  return text ? text : "";
}

// The word must end at a blank or at the end of the text, so "in 1/5" begins with in but "income"
// does not.
bool begins_with_word(const std::string &text, const char *word) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  const size_t n = strlen(word);
  return text.compare(i, n, word) == 0 && (i + n == text.size() || text[i + n] == ' ');
}

}  // namespace

void cmd_state_defaults() {
  cmd_reset_state();
}

int mark_cmd() {
  char name[TOK_BUF_SIZE];
  snprintf(name, sizeof name, "%s", tok_next(tok_chars_name));
  if (int rc = var_add(name, TYPE_BYTE)) return rc;
  // The new variable stands last in the table, so the count is its number.
  const int mv = var_table.count;
  // The marker stays whatever happens after it was made.
  cmd_state.nvars_visible = var_table.count;
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 0;
  cmd_state.in_mode = 0;
  cmd_state.weight_mode = 0;
  cmd_state.weight_types = WGT_AW | WGT_FW | WGT_PW | WGT_IW;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  const bool zeroweight = opt_switch("zeroweight", 4, 0) != 0;
  const bool by = opt_switch("by", 2, 1) != 0;
  if (int rc = opt_finish()) return rc;
  (void)weight_assume(WGT_AW);
  ByLink link;
  if (by)
    if (int rc = mark_by_group(&link)) return rc;

  const bool weighted = weight_spec.given != 0;
  const uint8_t wtype = weight_spec.type;
  int rc = 0;
  // The loop covers the whole dataset, not just the range, so that each observation gets a value.
  // After an error it goes on and writes zeros to the rest.
  for (int32_t i = 1; i <= dataset.N; ++i) {
    int8_t mark = 0;
    // The range and the group are tested before the condition, so cmd_touse runs only for
    // observations that can still be marked.
    if (!rc && i >= obs_range.first && i <= obs_range.last && in_group(link, i)) {
      if (poll_step()) rc = 1;
      else if (cmd_touse(i)) {
        if (!weighted) {
          mark = 1;
        } else {
          // A missing weight gives mark 0 in either mode, and a weight of 0 gives 1 only with
          // zeroweight. Negative weights are refused except for WGT_IW, and WGT_FW also demands
          // whole numbers.
          const double w = eval_expr_double(&weight_spec.exp, i);
          if (w < 0 && wtype != WGT_IW) rc = err_report(402);
          else if (wtype == WGT_FW && !is_missing(w) && w != std::floor(w)) rc = err_report(401);
          else mark = zeroweight ? !is_missing(w) : (w != 0 && !is_missing(w));
        }
      }
    }
    data_putnum(mv, i, rc ? 0 : mark);
  }
  data_touchvar(mv);
  cmd_state.nvars_visible = var_table.count;
  return rc;
}

int markout_cmd() {
  cmd_state.varlist_mode = 1;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.options_mode = 0;
  cmd_state.tsop_mode = 0;
  if (int rc = cmd_parse()) return rc;
  const bool strok = opt_switch("strok", 1, 0) != 0;
  if (int rc = opt_finish()) return rc;
  ParsedVarlist &pv = parsed_varlist;
  // The first variable is the marker; the loop below starts at j = 1 to pass over it.
  const int mv = pv.vars[0];
  if (var_table.types[mv - 1] != TYPE_BYTE)
    return print_error(std::string(var_table.names[mv - 1]) + " not byte", 198);
  // A negative entry means no operator, so only the marker itself is barred from having one.
  if (!pv.opidx.empty() && pv.opidx[0] >= 0) {
    out_class = OUT_ERROR;
    out_text(var_table.names[mv - 1]);
    out_newline();
    return print_error("time-series operators not allowed", 101);
  }
  if (pv.count < 2) return 0;
  // Comes before the loop, which reads pv.vars as plain variable numbers.
  if (int rc = ts_make_vars()) return rc;
  data_touchvar(mv);
  for (int32_t i = 1; i <= dataset.N; ++i) {
    // Marks are only ever cleared here, so an observation already at 0 needs no look at its
    // variables.
    if (data_getnum(mv, i) == 0) continue;
    if (poll_step()) return 1;
    for (int32_t j = 1; j < pv.count; ++j) {
      const int v = pv.vars[(size_t)j];
      bool out;
      // With strok a string counts as missing when it is empty, which its first byte tells.
      if (strok && type_is_str(var_table.types[v - 1])) out = data_cellptr(v, i)[0] == 0;
      else out = is_missing(data_getnum(v, i));
      if (out) {
        data_putnum(mv, i, 0);
        // One missing value settles the observation.
        break;
      }
    }
  }
  return 0;
}

// Builds the command lines for mark and markout from the running program's locals and runs them in
// turn, so the marking rules stay in those two handlers.
int marksample_cmd() {
  char lcl[TOK_BUF_SIZE];
  snprintf(lcl, sizeof lcl, "%s", tok_next(tok_chars_name));
  if (int rc = name_check(lcl, true)) return rc;
  // The stored name is one character longer because of the leading underscore, hence the strict
  // limit.
  if (strlen(lcl) >= NAME_MAX_LEN) return err_report(198);
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  // The switches are kept in locals because run_on_line resets the command state.
  const bool zeroweight = opt_switch("zeroweight", 4, 0) != 0;
  const bool strok = opt_switch("strok", 1, 0) != 0;
  const bool varlist = opt_switch("varlist", 1, 1) != 0;
  const bool by = opt_switch("by", 2, 1) != 0;
  if (int rc = opt_finish()) return rc;

  char tmp[VAR_NAME_SIZE];
  tmp_varname(tmp);
  const std::string stored = std::string("_") + lcl;
  // The local gets the name before the variable exists, so it stays set even when mark fails
  // below.
  if (int rc = macro_set(stored.c_str(), tmp)) return rc;

  std::string line = tmp;
  int rc = 0;
  const std::string weight = local_text("weight"), exp = local_text("exp");
  const std::string ifcond = local_text("if"), inrange = local_text("in");
  if (!weight.empty()) {
    // The exp local may or may not carry its equals sign: with weight fweight, both "=pop" and
    // "pop" give " [fweight=pop]".
    const bool eq = exp.find_first_not_of(' ') != std::string::npos && exp[exp.find_first_not_of(' ')] == '=';
    rc = append_checked(&line, " [" + weight + (eq ? "" : "=") + exp + "]");
  }
  // The local may hold the whole qualifier or only its condition: "if x > 1" and "x > 1" both add
  // " if x > 1".
  if (!rc && !ifcond.empty())
    rc = append_checked(&line, std::string(" ") + (begins_with_word(ifcond, "if") ? "" : "if ") + ifcond);
  if (!rc && !inrange.empty())
    rc = append_checked(&line, std::string(" ") + (begins_with_word(inrange, "in") ? "" : "in ") + inrange);
  // The comma is added only when an option follows it.
  if (!rc && (zeroweight || !by)) {
    rc = append_checked(&line, ",");
    if (!rc && zeroweight) rc = append_checked(&line, " zeroweight");
    if (!rc && !by) rc = append_checked(&line, " noby");
  }
  if (rc) return rc;
  // mark must run first, since it creates the byte variable that markout then expects as its first
  // operand.
  if ((rc = run_on_line(mark_cmd, line))) return rc;
  if (!varlist) return 0;

  line = tmp;
  const std::string vars = local_text("varlist");
  // Without a varlist the line names only the marker, and markout returns before changing
  // anything.
  if (!vars.empty()) rc = append_checked(&line, " " + vars);
  if (!rc && strok) rc = append_checked(&line, ", strok");
  if (rc) return rc;
  return run_on_line(markout_cmd, line);
}

int markin_cmd() {
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 0;
  cmd_state.in_mode = 0;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  char name[NAME_MAX_LEN + 1];
  if (!opt_string("name", 1, name, sizeof name, 1)) return 9701;
  if (!name[0]) {
    // An empty name is an error when the option was given, while an absent option means the
    // default name in.
    if (opt_find("name", 1, true)) return err_report(198);
    strcpy(name, "in");
  }
  const bool by = opt_switch("by", 2, 1) != 0;
  if (int rc = opt_finish()) return rc;
  char stored[LMACNAME_SIZE];
  if (int rc = lmacname_check(stored, name)) return rc;
  ByLink link;
  if (by)
    if (int rc = mark_by_group(&link)) return rc;
  const int s = var_add_delete(TYPE_BYTE, false);
  // A negative result carries the error code with its sign turned.
  if (s < 0) return -s;

  const int32_t first = obs_range.first, last = obs_range.last;
  // Observations count from 1, so 0 means none found yet.
  int32_t f = 0, l = 0;
  for (int32_t i = first; i <= last; ++i) {
    const bool q = in_group(link, i) && cmd_touse(i);
    if (!f && !q) continue;
    if (!f) f = i;
    // From the first hit on, each result is stored for the comparison below. With hits at 3 and 7,
    // rows 4 to 6 hold 0 and the range becomes 3/7.
    data_putnum(s, i, q ? 1 : 0);
    if (q) l = i;
  }
  char text[64];
  if (!f) {
    snprintf(text, sizeof text, "in 1/1");
  } else {
    // A condition with running sums gives other values when evaluated from
    // another start: then only the whole range from its start is safe.
    if (f != first && obs_range.if_given) {
      // The sums are cleared so that this pass evaluates as a command starting at f would. Take a
      // running sum over 3, 3, 3 that must exceed 5: it first holds at row 2, but restarted there
      // it is only 3, so f goes back to 1 and the range is 1/3.
      expr_clear_sums();
      for (int32_t i = f; i <= l; ++i)
        if ((in_group(link, i) && cmd_touse(i)) != (data_getnum(s, i) != 0)) {
          f = first;
          break;
        }
    }
    snprintf(text, sizeof text, "in %d/%d", f, l);
  }
  return macro_set(stored, text);
}
