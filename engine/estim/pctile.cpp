// Percentiles of one variable: x(k), the k-th smallest selected value, is
// read through the sorted index variable; the _pctile command over them.
#include "engine/estim/pctile.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/indexsort.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"
#include "engine/tables/obspass.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

struct Sorted {
  int var, index;
  int32_t n;
  // Row k held to 1..n, so that no rule can read outside the selection.
  int32_t row(int64_t k) const { return (int32_t)(k < 1 ? 1 : k > n ? n : k); }
  double x(int64_t k) const { return data_getnum(var, data_getlong(index, row(k))); }
  int32_t obs(int64_t k) const { return data_getlong(index, row(k)); }
};

// P = n p / scale: the mean of x(P) and x(P + 1) when P is an integer,
// else x(floor(P) + 1).
double pctile_default(const Sorted &s, double p, double scale) {
  const double np = (double)s.n * p;
  const double r = std::floor(np / scale + 0.5);
  if (std::fabs(scale * r - np) / (std::fabs(np) + 1) < 1e-15)
    return (s.x((int64_t)r) + s.x((int64_t)r + 1)) / 2;
  return s.x((int64_t)std::floor(np / scale) + 1);
}

// P = (n + 1) p / scale, interpolated between its neighbours.
double pctile_altdef(const Sorted &s, double p, double scale) {
  const double pos = ((double)s.n + 1) * p / scale;
  const double r = std::floor(pos + 0.5);
  if (pos == r) return s.x((int64_t)r);
  const double j = std::floor(pos), f = pos - j;
  if (j < 1) return s.x(1);
  if (j >= s.n) return s.x(s.n);
  return (1 - f) * s.x((int64_t)j) + f * s.x((int64_t)j + 1);
}

}  // namespace

int pctile_values(int var, int index, int32_t n, bool altdef, double scale, double total,
                  int count, double *values) {
  if (n < 1) return 0;
  const Sorted s{var, index, n};
  if (!weight_spec.given) {
    for (int i = 0; i < count; ++i)
      values[i] = altdef ? pctile_altdef(s, values[i], scale) : pctile_default(s, values[i], scale);
    return 0;
  }
  // The walk over cumulative weights goes on from where the last value left
  // it.  It ends at row n even when the weights, read again, no longer add
  // up to the total (a weight expression that reads differently each time).
  const double tol = scale * total * 1e-7;
  int32_t j = 0;
  double cum = 0, cum_prev = 0;  // weight through row j and through row j - 1
  for (int i = 0; i < count; ++i) {
    const double target = total * values[i];
    while (j < n && (j == 0 || scale * cum < target)) {
      if (poll_step()) return 1;
      double w;
      const int rc = weight_value(&w, s.obs(j + 1));
      if (rc > 0) return rc;
      cum_prev = cum;
      cum += rc < 0 ? 0 : w;
      ++j;
    }
    const double at = scale * cum, before = scale * cum_prev;
    double result = s.x(j);
    if (at >= target + tol) {
      if (before > target - tol && j >= 2) result = (s.x(j - 1) + s.x(j)) / 2;
    } else if ((before <= target - tol || at == target) && j < n) {
      result = (s.x(j) + s.x(j + 1)) / 2;
    }
    values[i] = result;
  }
  return 0;
}

int pctile_check_list(int count, const double *values) {
  for (int i = 0; i < count; ++i) {
    if (!(values[i] > 0 && values[i] < 100)) {
      out_class = OUT_ERROR;
      out_text("percentiles must be between 0 and 100\n");
      return 198;
    }
    if (i > 0 && values[i] < values[i - 1]) {
      out_class = OUT_ERROR;
      out_text("percentiles() must be in ascending order\n");
      return 198;
    }
  }
  return 0;
}

int pctile_compute(bool altdef, double scale, int count, double *values) {
  const int v = parsed_varlist.vars[0];
  const int index = var_add_delete(TYPE_LONG, false);
  if (index < 0) return -index;
  int32_t n = 0;
  CompensatedSum W;
  int rc = obs_pass(v, false, [&](int32_t i, double, double w) {
    if (weight_spec.given) W.add(w);
    data_putlong(index, ++n, i);
  });
  if (rc) return rc;
  double total = W.value();
  if (weight_spec.given && weight_spec.type == WGT_FW) total = std::floor(total + 0.5);
  rret_clear();
  if (n == 0) return err_noobs();
  if ((rc = sort_index_byvalue(v, index, n))) return cmd_said(rc);
  if ((rc = pctile_values(v, index, n, altdef, scale, total, count, values))) return rc;
  for (int i = 0; i < count; ++i) {
    char name[16];
    snprintf(name, sizeof name, "r%d", i + 1);
    if ((rc = rret_setnum(name, values[i]))) return rc;
    if (i < 20) ret_result_slots[i + 1] = values[i];
  }
  return 0;
}

namespace {

int pctile_run() {
  cmd_state.varlist_mode = 1;
  cmd_state.weight_mode = 0;
  cmd_state.weight_types = WGT_AW | WGT_FW | WGT_PW;
  cmd_state.options_mode = 0;
  int rc = cmd_parse();
  if (!rc && parsed_varlist.count != 1) rc = err_report(103);
  if (rc) return rc;
  (void)weight_assume(WGT_AW);
  constexpr int MAX_PCT = 1000;
  std::vector<double> p((size_t)MAX_PCT + 1);
  int count = opt_numlist("percentiles", 1, p.data(), MAX_PCT, false);
  double scale = 100;
  if (count > 0) {
    if ((rc = pctile_check_list(count, p.data()))) return rc;
  } else {
    const int nq = opt_int("nquantiles", 1, 2);
    if ((rc = chk_intrange("nquantiles()", nq, 2, 1001))) return rc;
    scale = nq;
    count = nq - 1;
    for (int i = 0; i < count; ++i) p[(size_t)i] = i + 1;
  }
  const bool altdef = !weight_spec.given && opt_switch("altdef", 3, 0) == 1;
  if ((rc = opt_finish())) return rc;
  return pctile_compute(altdef, scale, count, p.data());
}

}  // namespace

int pctile_cmd() {
  const int rc = pctile_run();
  if (rc) ret_clear_slots();
  return rc;
}
