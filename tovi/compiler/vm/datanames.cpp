// Dataset-name lookups of the built-ins: a variable by exact or
// abbreviated name, and a time-series operated name.
#include "tovi/compiler/vm/datanames.h"

#include <cstring>

#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/interp/tsops.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "tovi/compiler/vm/vmregs.h"

namespace {

// Variables whose names begin with name (an exact match counts alone).
int prefix_matches(const char *name) {
  int n = 0;
  for (int32_t i = 0; i < var_table.count; ++i) {
    if (std::strcmp(var_table.names[i], name) == 0) return 1;
    if (txt_isprefix(name, var_table.names[i])) ++n;
  }
  return n;
}

}  // namespace

int tovi_varindex(const char *name, bool allow_abbreviation, bool strict) {
  int v;
  if (!allow_abbreviation) {
    v = var_indexchk(name, strict);
  } else if (strict) {
    v = var_lookup(name, VAR_EXISTING, !varabbrev);
  } else {
    // The lookup's messages are not wanted: shown nowhere for the call.
    const unsigned char saved = out_threshold;
    out_threshold = 5;
    v = var_lookup(name, VAR_EXISTING, !varabbrev);
    out_threshold = saved;
    if (v == -111 && varabbrev && prefix_matches(name) > 1) v = -1;
  }
  if (strict && v < 0) vm_status = 3500;
  return v;
}

bool tovi_tsvarindex(tsop *op, int *var, const char *text, bool strict) {
  if (strict) {
    if (tsvar_parse(op, var, text) == 0) return false;
    vm_status = 3598;
    return true;
  }
  return tsvar_parse_quiet(op, var, text) != 0;
}
