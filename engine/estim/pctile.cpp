// Percentiles of one variable: x(k), the k-th smallest selected value, is
// read through the sorted index variable.
#include "engine/estim/pctile.h"

#include <cmath>

#include "engine/core/cells.h"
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
