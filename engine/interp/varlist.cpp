// The variable-list parser.  A missing list stands for every variable of an
// existing-variable list; each word of a given list names variables.
#include "engine/interp/varlist.h"

#include <cstring>

#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/variables.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/settings.h"

ParsedVarlist parsed_varlist;

// The existing-variable delimiters (so ~, ?, * and . stay inside words),
// and the new-variable ones.
static const char varlist_chars_old[] = " \\\"'`:;,<>/!@|#$%^&()-+=[]{}";
static const char varlist_chars_new[] = " \\\"'`:;,<>/!@|#$%^&()-+=[]{}~?*";



static void append(int32_t v) {
  ParsedVarlist &pv = parsed_varlist;
  if ((size_t)pv.count >= pv.vars.size()) pv.vars.resize((size_t)pv.count + 16);
  pv.vars[(size_t)pv.count++] = v;
}

static void append_all() {
  const int32_t n = var_table.count;
  for (int32_t v = 1; v <= n; ++v) append(v);
}

int varlist_parse() {
  ParsedVarlist &pv = parsed_varlist;
  const bool existing = cmd_state.existing_vars != 0;
  const char *chars = existing ? varlist_chars_old : varlist_chars_new;
  pv.ntsops = 0;
  pv.ngroups = 0;
  for (int32_t &b : pv.bounds) b = 0;
  const char *tok = tok_next(chars);
  if (is_clause_start(tok)) {
    pv.count = 0;
    if (existing && cmd_state.varlist_mode != 3) append_all();
    tok_unget();
    if (cmd_state.varlist_mode == 1) return err_required("varlist");
    return 0;
  }
  pv.count = 0;
  if (cmd_state.varlist_mode == 3) return err_notallowed("varlist");
  pv.given = 1;
  for (; !is_clause_start(tok); tok = tok_next(chars)) {
    if (existing && tok[0] == '_' && !strcmp(tok, "_all")) {
      append_all();
      continue;
    }
    const int v = var_lookup(tok, VAR_EXISTING, !varabbrev);
    if (v < 0) return -v;
    append(v);
  }
  tok_unget();
  pv.bounds[pv.ngroups] = pv.count;
  return 0;
}
