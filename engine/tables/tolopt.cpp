// The tolerance options of the likelihood estimators.
#include "engine/tables/tolopt.h"

#include "engine/core/options.h"
#include "engine/output/output.h"

int ml_tolerance_option(const char *name, int minlen, double *value, bool *given, double dflt) {
  double x = 0;
  *given = false;
  *value = dflt;
  if (opt_reals(name, minlen, &x, 1, false) != 1) return 0;
  // The bound is computed, so that it is the double nearest one tenth.
  const double one = 1, ten = 10;
  if (!(x >= 0 && x <= one / ten)) {
    out_class = OUT_ERROR;
    out_text(name);
    out_text(" must be between ");
    out_text("0");
    out_text(" and ");
    out_text(".1");
    out_newline();
    return 198;
  }
  *value = x;
  *given = true;
  return 0;
}
