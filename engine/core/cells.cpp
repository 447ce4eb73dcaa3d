// Rounding functions of the cell conversions.  They work on the engine's
// doubles; missing values are large doubles and pass through unchanged.
#include "engine/core/cells.h"

#include <cmath>

double math_floor(double x) { return std::floor(x); }

double math_trunc(double x) {
  double f = std::floor(x);
  return (f >= 0 || f == x) ? f : f + 1;
}

double math_ceil(double x) {
  double t = math_trunc(x);
  return (x == t || x <= 0) ? t : t + 1;
}

double math_round(double x, double y) {
  if (y == 0) return x;
  if (is_missing(y)) return sys_missing;
  if (is_missing(x)) return x;
  return y * std::floor(x / y + 0.5);
}

double math_abs(double x) { return x >= 0 ? x : -x; }
