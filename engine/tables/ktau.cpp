// Kendall's score by comparing every pair (no sorting), counting a pair
// only when both differences exceed a relative tie tolerance, and the six
// tie sums built from the caller's tie-group sizes.  S is held in 64 bits:
// it runs over n(n - 1)/2 pairs.
#include "engine/tables/ktau.h"

#include <cmath>
#include <cstdint>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/results.h"
#include "engine/interp/varlist.h"
#include "w/console.h"

int ktau_cmd() {
  cmd_state.varlist_mode = 1;
  cmd_state.if_mode = 3;
  cmd_state.weight_mode = 3;
  cmd_state.options_mode = 0;
  cmd_state.tsop_mode = 3;
  if (int rc = cmd_parse()) return rc;
  const ParsedVarlist &pv = parsed_varlist;
  if (pv.count < 4) return err_report(102);
  if (pv.count > 4) return err_report(103);
  const int xv = pv.vars[0], yv = pv.vars[1], txv = pv.vars[2], tyv = pv.vars[3];
  const int32_t first = obs_range.first;
  const int32_t last = opt_int("N", 1, obs_range.last);
  if (int rc = opt_finish()) return rc;
  if (last < first) return 0;

  const double tol = 10 * 0x1p-52;
  int64_t score = 0;
  // Sums of integers well inside 2^53: exact in doubles however large t is.
  double xt = 0, yt = 0, xt2 = 0, yt2 = 0, xt3 = 0, yt3 = 0;
  auto add_ties = [&](int32_t i) {
    const double tx = data_getnum(txv, i), ty = data_getnum(tyv, i);
    xt += (2 * tx + 5) * (tx - 1);
    yt += (2 * ty + 5) * (ty - 1);
    xt2 += tx - 1;
    yt2 += ty - 1;
    xt3 += (tx - 1) * (tx - 2);
    yt3 += (ty - 1) * (ty - 2);
  };
  add_ties(first);
  int brk = 0;
  for (int32_t i = first + 1; i <= last; ++i) {
    if (poll_step()) {
      brk = 1;
      break;
    }
    add_ties(i);
    const double xi = data_getnum(xv, i), yi = data_getnum(yv, i);
    const double xtol = tol * std::fabs(xi), ytol = tol * std::fabs(yi);
    for (int32_t j = first; j < i; ++j) {
      const double dx = data_getnum(xv, j) - xi, dy = data_getnum(yv, j) - yi;
      if (std::fabs(dx) > xtol && std::fabs(dy) > ytol) score += dx * dy > 0 ? 1 : -1;
    }
  }
  rret_clear();
  const struct {
    const char *name;
    double value;
  } results[] = {{"score", (double)score}, {"xt", xt}, {"yt", yt},    {"xt2", xt2},
                 {"yt2", yt2},             {"xt3", xt3}, {"yt3", yt3}};
  for (const auto &r : results)
    if (int rc = rret_setnum(r.name, r.value)) return rc;
  return brk;
}
