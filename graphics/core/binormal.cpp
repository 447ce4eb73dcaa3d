// The bivariate normal probability: each argument's piece is a series in
// h and q = b / a (the larger argument first), joined with the univariate
// normal distribution and arccos(r) / (2 pi).
#include "graphics/core/binormal.h"

#include <algorithm>
#include <cmath>

#include "engine/core/cells.h"
#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"

namespace {

constexpr double TWO_PI = 6.283185307179586476925286766559;
constexpr double TINY = 1e-15;

double floor_tiny(double p) { return p < TINY ? 0 : p; }

}  // namespace

double binormal_series(double h, double q) {
  const double e = h * h / 2, E = std::exp(-e);
  const double h4 = 4 * h * h;
  const int32_t n = h4 < 2147483647.0 ? std::min((int32_t)h4, (int32_t)100) : 100;
  double sum = q * (1 - E), A = 1, p = 1, qpow = q, q2 = q * q;
  for (int32_t i = 1;; ++i) {
    if (i > 30000) return sys_missing;
    if (E > 0) {
      p = p * e / i;
      A += p;
    }
    qpow *= q2;
    const double term = (i % 2 ? -1 : 1) * qpow * (1 - E * A) / (2 * i + 1);
    sum += term;
    // A sum that is still 0 with a term of 0 (h = 0, or terms that
    // underflow) has settled at 0.
    if ((std::fabs(term) < 1e-15 * sum || (term == 0 && sum == 0)) && i > n) break;
  }
  return sum / TWO_PI;
}

double binormal_piece(double x, double y) {
  if (x == 0 || y == 0) return 0;
  const bool positive = (x > 0) == (y > 0);
  const double a = std::fabs(x), b = std::fabs(y);
  double v;
  if (a >= b) {
    v = binormal_series(a, b / a);
  } else {
    v = binormal_series(b, a / b);
    if (!is_missing(v)) v = (fn_normal(a) - 0.5) * (fn_normal(b) - 0.5) - v;
  }
  if (is_missing(v)) return a < 1e-6 || b < 1e-6 ? 0 : sys_missing;
  return positive ? v : -v;
}

double binormal_prob(double h, double k, double r) {
  if (is_missing(r) || is_missing(h) || is_missing(k)) return sys_missing;
  const double g = math_sqrt(1 - r * r);
  if (is_missing(g)) return sys_missing;
  if (h < -8 || k < -8) return 0;
  if (h > 8 || k > 8 || r == 1) return floor_tiny(fn_normal(std::min(h, k)));
  if (r == -1) return h + k <= 0 ? 0 : floor_tiny(fn_normal(h) + fn_normal(k) - 1);
  const double m = binormal_piece(h, (k - r * h) / g), o = binormal_piece(k, (h - r * k) / g);
  if (is_missing(m) || is_missing(o)) return sys_missing;
  return floor_tiny((fn_normal(h) + fn_normal(k)) * 0.5 + m + o - math_acos(r) / TWO_PI);
}

double circle_ordinate(double x) {
  const double x2 = x * x;
  return x2 <= 1 ? math_sqrt(1 - x2) : 0;
}
