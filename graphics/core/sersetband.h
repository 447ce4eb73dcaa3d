// Sersets derived from the current one for smoothed plots: the medians of
// x and y in equal bands of x, and a natural cubic spline through the points.
#pragma once
#include <cstdint>

#include "engine/core/cells.h"

constexpr int XMED_BANDS_MAX = 200;
constexpr int SPLINE_KNOTS_MAX = 200;

// serset create_xmedians yvar xvar [wvar] [, logx logy xmin(#) xmax(#)
// bands(#)] and serset create_cspline yvar xvar [, n(#)]: the new serset
// (y, x as float "%9.0g") is current, r(N), r(k), r(id) set.
[[nodiscard]] int serset_xmedians_cmd();
[[nodiscard]] int serset_cspline_cmd();

// Coefficients of the natural cubic spline through (x[i], y[i]), i < n
// (x increasing): on interval i, y[i] + b[i] t + c[i] t^2 + d[i] t^3 with
// t = x - x[i].
void spline_natural(int n, const double *x, const double *y, double *b, double *c, double *d);

// The weighted median of the values load gives for the observations held
// by entries first..last of index (load(obs, &value, &weight) is false for
// one that does not count): walking them and summing their weights, the
// value at which the sum first exceeds target (half the total); where the
// sum before an observation equals target exactly, the weight-weighted
// mean of its value and the previous one's.  Without weights the usual
// median, the mean of the two middle values for an even count.
template <class Load>
double weighted_median_walk(int index, int32_t first, int32_t last, double target, Load &&load) {
  double cum = 0, prev_v = sys_missing, prev_w = 0, last_v = sys_missing;
  bool have_prev = false;
  for (int32_t e = first; e <= last; ++e) {
    double v, w;
    if (!load(data_getlong(index, e), &v, &w)) continue;
    last_v = v;
    if (have_prev && cum == target) return (w * v + prev_w * prev_v) / (w + prev_w);
    cum += w;
    if (target < cum) return v;
    prev_v = v;
    prev_w = w;
    have_prev = true;
  }
  return last_v;
}
