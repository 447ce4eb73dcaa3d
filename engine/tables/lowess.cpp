// The lowess smoother: the sample sorted by x (ties in observation order),
// and for each point a window of k neighbours on either side, re-summed
// from scratch, giving the weighted line at the point or the weighted mean.
#include "engine/tables/lowess.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/estim/esample.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/varlist.h"
#include "w/console.h"

namespace {

// Tricube; the constant cancels in every ratio the smoother forms.
double tricube(double u) {
  if (is_missing(u)) return sys_missing;
  const double a = std::fabs(u);
  if (!(a < 1)) return 0;
  const double t = 1 - a * a * a;
  return 0.864197530864197 * t * t * t;
}

struct LowessPoint {
  double x, y;
  int32_t obs;
};

// The smooth at position d of the sorted sample over positions lo..hi.
double lowess_at(const std::vector<LowessPoint> &p, size_t d, size_t lo, size_t hi, bool weighted,
                 bool mean) {
  if (lo == hi) return mean ? p[d].y : sys_missing;
  const double x0 = p[d].x;
  const double delta = 1.0001 * std::max(x0 - p[lo].x, p[hi].x - x0);
  // A window of equal x has no spread to weight by: every point counts the
  // same, and the line, which has no slope there, is the window's mean.
  const bool flat = delta < 1e-30;
  const bool use_w = weighted && !flat;
  double s0 = 0, s1 = 0, s2 = 0, t0 = 0, t1 = 0;
  for (size_t i = lo; i <= hi; ++i) {
    const double dx = p[i].x - x0;
    const double w = use_w ? tricube(dx / delta) : 1.0;
    s0 += w;
    t0 += w * p[i].y;
    if (!mean) {
      s1 += w * dx;
      s2 += w * dx * dx;
      t1 += w * p[i].y * dx;
    }
  }
  if (mean) return t0 / s0;
  const double den = s2 * s0 - s1 * s1;
  if (den == 0) return t0 / s0;
  return (s2 * t0 - s1 * t1) / den;
}

}  // namespace

int lowess_cmd() {
  cmd_state.varlist_mode = 1;
  cmd_state.weight_mode = 3;
  cmd_state.options_mode = 0;
  cmd_state.tsop_mode = 3;
  if (int rc = cmd_parse()) return rc;
  const ParsedVarlist &pv = parsed_varlist;
  if (pv.count < 2) return err_report(102);
  if (pv.count > 2) return err_report(103);
  for (int j = 0; j < 2; ++j) {
    const int v = pv.vars[(size_t)j];
    if (type_is_str(var_table.types[v - 1])) return err_numvar_expected(var_table.names[v - 1]);
  }
  const int yv = pv.vars[0], xv = pv.vars[1];
  if (int rc = mark_sample(0, 0, 0, 0, 0)) return est_rc_byok(rc);
  const int m = sample_marker_var;
  int32_t lv[2] = {0, 0};
  if (opt_varlist("lowess", 3, lv, 2) != 1 || type_is_str(var_table.types[lv[0] - 1]))
    return err_invalid("lowess()");
  double bw = 0;
  if (opt_numlist("bwidth", 2, &bw, 1, false) != 1 || is_missing(bw) || !(bw > 0))
    return err_invalid("bwidth()");
  const bool weighted = opt_switch("weight", 1, 1) != 0;
  const bool mean = opt_switch("mean", 1, 0) == 1;
  if (int rc = opt_finish()) return rc;
  const int out = lv[0];

  std::vector<LowessPoint> pts;
  for (int32_t i = 1; i <= dataset.N; ++i) {
    if (poll_step()) return 1;
    if (i >= sample_first && i <= sample_last && data_getbyte(m, i))
      pts.push_back({data_getnum(xv, i), data_getnum(yv, i), i});
    else
      data_putnum(out, i, sys_missing);
  }
  std::sort(pts.begin(), pts.end(), [](const LowessPoint &a, const LowessPoint &b) {
    return a.x < b.x || (a.x == b.x && a.obs < b.obs);
  });
  const size_t n = pts.size();
  const double kd = std::trunc(((double)n * bw - 0.5) / 2);
  const size_t k = kd < 0 ? 0 : kd >= (double)n ? n : (size_t)kd;
  for (size_t d = 0; d < n; ++d) {
    if (poll_step()) return 1;
    const size_t lo = d > k ? d - k : 0, hi = std::min(n - 1, d + k);
    double v = lowess_at(pts, d, lo, hi, weighted, mean);
    if (!(v < sys_missing)) v = sys_missing;
    data_putnum(out, pts[d].obs, v);
  }
  return 0;
}
