// Small arithmetic shared by the files of the incomplete beta and gamma
// ratios, and the flag their capped loops raise.
#pragma once
#include <cmath>
#include <cstdint>
#include <utility>

// Set by a series or continued fraction that ran out of steps; the entry
// points clear it first and turn it into their error result.
extern bool specfun_steps_exhausted;

inline double sf_no_convergence() {
  specfun_steps_exhausted = true;
  return 0;
}
// The larger of two doubles (the first on a tie), the smaller (the second on
// a tie).
inline double sf_max(double a, double b) { return a >= b ? a : b; }
inline double sf_min(double a, double b) { return a < b ? a : b; }
// Truncation toward zero into 32 bits; values beyond the range saturate.
inline int32_t sf_trunc(double x) {
  if (!(x > -2147483648.0)) return x < 0 ? INT32_MIN : 0;
  if (x >= 2147483647.0) return INT32_MAX;
  return (int32_t)x;
}

// P(a, x) and Q(a, x) for a below 1 and x below 1.1 by the Taylor series of
// P(a, x) / x^a to the tolerance given; false when it did not converge.
bool sf_small_a_series(double a, double x, double tol, double *p, double *q);
// The continued fraction of Q(a, x) / r to the relative tolerance given;
// -1 when it did not converge.
double sf_gamma_fraction(double a, double x, double tol);
