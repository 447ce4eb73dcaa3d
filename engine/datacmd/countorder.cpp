// count, order, move and constraint get.
#include "engine/datacmd/countorder.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "engine/core/colmoves.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

// The count, order and move handlers set the parse modes, call cmd_parse and then work on the
// shared range or variable list it filled in. Reading back a constraint takes its words straight
// from the tokenizer. Counting and the constraint lookup answer through r(), while order and move
// rearrange the variables of the dataset.
int count_cmd() {
  cmd_state.by_mode = 0;
  cmd_state.varlist_mode = 3;
  if (int rc = cmd_parse()) return rc;
  int32_t n = 0;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) {
      // A Break leaves no partial count behind, nor an older one.
      rret_clear();
      return 1;
    }
    if (cmd_touse(i)) ++n;
  }
  rret_clear();
  if (int rc = rret_setnum("N", n)) return rc;
  char buf[16];
  snprintf(buf, sizeof buf, "%5d", (int)n);
  const unsigned char cls = out_class;
  out_class = OUT_RESULT;
  out_text(buf);
  // The line is left open while by_state.pass is nonzero.
  if (by_state.pass == 0) out_newline();
  out_class = cls;
  return 0;
}

// A required variable list and nothing else.
static int parse_varlist_only() {
  cmd_state.varlist_mode = 1;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  return cmd_parse();
}

int order_cmd() {
  if (int rc = parse_varlist_only()) return rc;
  if (varlist_to_result()) return err_report(103);
  if (var_order_list()) return err_report(901);
  return 0;
}

int move_cmd() {
  if (int rc = parse_varlist_only()) return rc;
  // Exactly two variables are needed: too few and too many have separate codes.
  if (parsed_varlist.count < 2) return err_report(102);
  if (parsed_varlist.count > 2) return err_report(103);
  if (var_move(parsed_varlist.vars[0], parsed_varlist.vars[1], false)) return err_report(901);
  return 0;
}

int constraint_get() {
  rret_clear();
  const char *word = tok_next(tok_chars_std);
  const char *end = word + strlen(word);
  int n = 0;
  const auto r = std::from_chars(word, end, n);
  // The whole word must be a number: "12a" and "1.5" stop early and are refused.
  if (r.ec != std::errc() || r.ptr != end || word == end || n < 1 || n > CONSTRAINT_MAX)
    return err_report(198);
  if (tok_next(tok_chars_std)[0]) return err_report(198);
  char name[16];
  // Printing the number again gives the stored name, so "007" finds constraint 7.
  snprintf(name, sizeof name, "%d", n);
  if (const char *text = (const char *)obj_lookup(name, CONSTRAINT_OBJTYPE)) {
    if (int rc = rret_setstr("contents", text)) return rc;
    return rret_setnum("defined", 1);
  }
  return rret_setnum("defined", 0);
}
