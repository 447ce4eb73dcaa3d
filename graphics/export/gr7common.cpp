// The page size options of the older graph commands and the random
// integers their jitter draws.
#include "graphics/export/gr7common.h"

#include <string>

#include "engine/core/options.h"
#include "engine/expr/mathfuncs.h"
#include "engine/output/output.h"

int gr7_opt_inches(const char *name, int minlen, double *value) {
  double v;
  if (opt_numlist(name, minlen, &v, 1, false) != 1) return 0;
  if (!(v >= 0.5 && v <= 20)) {
    const std::string msg = std::string(name) + "() must be between .5 and 20.0";
    (void)out_error(msg.c_str());
    out_newline();
    return 198;
  }
  *value = v;
  return 0;
}

int gr7_opt_size(double *xsize, double *ysize) {
  if (int rc = gr7_opt_inches("ysize", 4, ysize)) return rc;
  return gr7_opt_inches("xsize", 4, xsize);
}

int32_t gr7_rand_int(int32_t lo, int32_t hi) {
  const double u = rng_legacy_uniform();
  return lo + (int32_t)(u * ((double)hi - lo + 1));
}
