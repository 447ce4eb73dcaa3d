// Sersets derived from the current one for smoothed plots: the medians of
// x and y in equal bands of x, and a natural cubic spline through the points.
#pragma once
#include <cstdint>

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
