// Renaming variables.
#include "engine/core/rename.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/chars.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/datamem.h"
#include "engine/core/objstore.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/settings.h"

// The rename command parses two names and passes the variable's position, counted from 1, to this
// function, which borrows a temporary last variable to vet the new name, then moves the attached
// objects and the table entry; a refusal by var_add returns before those moves.
int var_rename(int v, const char *name) {
  // Adding a variable of the new name checks it exactly as a new variable
  // is checked, the room for one more included; it is removed again below.
  if (int rc = var_add(name, TYPE_BYTE)) return rc;
  int added = var_table.count;
  data_touchvar(v);
  data_touchvar(added);
  // Points into the name table, not at a copy, so both lookups must come before the snprintf that
  // overwrites this entry.
  const char *old = var_table.names[v - 1];
  if (void *lab = obj_lookup(old, VARLAB_OBJTYPE)) obj_rename(lab, name);
  while (void *c = obj_lookup(old, CHAR_OBJTYPE)) obj_rename(c, name);
  // With 5 variables the added one is number 6, and the count returns to 5.
  var_table.count = added - 1;
  snprintf(var_table.names[v - 1], VAR_NAME_SIZE, "%s", name);
  dataset.vars_changed = true;
  return 0;
}

int rename_cmd() {
  if (by_state.pass != 0) return err_report(190);
  std::string old = tok_next(tok_chars_min);
  if (old.empty()) return err_required("varname");
  int v = var_lookup(old.c_str(), VAR_EXISTING, !varabbrev);
  // A negative result carries the error code with its sign turned.
  if (v < 0) return -v;
  std::string now = tok_next(tok_chars_min);
  if (now.empty()) return err_required("varname");
  if (name_check(now.c_str(), true)) return 198;
  std::string extra = tok_next(tok_chars_min);
  if (!extra.empty()) return err_notallowed(extra.c_str());
  return var_rename(v, now.c_str());
}
