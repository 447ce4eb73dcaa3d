// The logarithm of the gamma function (reflection below -34, a rational
// approximation on [2, 3] reached by recurrence below 13, the Stirling
// series above), the log-factorial, and the digamma and trigamma functions.
#include <cmath>

#include "engine/core/cells.h"
#include "engine/estim/polyeval.h"
#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"

// Stirling correction, and numerator and monic denominator on [2, 3].
static constexpr double LG_S[5] = {8.11614167470508450300e-4, -5.95061904284301438324e-4,
                                   7.93650340457716943945e-4, -2.77777777730099687205e-3,
                                   8.33333333333331927722e-2};
static constexpr double LG_N[6] = {-1.37825152569120859100e3, -3.88016315134637840924e4,
                                   -3.31612992738871184744e5, -1.16237097492762307383e6,
                                   -1.72173700820839662146e6, -8.53555664245765465627e5};
static constexpr double LG_D[6] = {-3.51815701436523470549e2, -1.70642106651881159223e4,
                                   -2.20528590553854454839e5, -1.13933444367982507207e6,
                                   -2.53252307177582951285e6, -2.01889141433532773231e6};
static constexpr double LN_PI = 1.1447298858494002;
static constexpr double LN_SQRT_2PI = 0.9189385332046728;

// Returns the logarithm of the absolute value of gamma, so callers that need the sign must find it
// themselves. Poles and overflow give missing.
double lngamma_core(double x) {
  if (is_missing(x) || std::isnan(x)) return sys_missing;
  if (x < -34) {
    const double q = -x;
    // q is above 34, so this call ends in the Stirling part and does not reflect again.
    const double w = lngamma_core(q);
    if (is_missing(w)) return sys_missing;
    double p = std::floor(q);
    if (p == q) return sys_missing;
    double z = q - p;
    // Folds the distance to the nearest integer into [0, 0.5], where the sine is accurate and not
    // negative: 34.3 and 34.7 both give z = 0.3.
    if (z > 0.5) {
      p += 1;
      z = p - q;
    }
    z = q * std::sin(MATH_PI * z);
    if (z == 0) return sys_missing;
    return LN_PI - std::log(z) - w;
  }
  if (x < 13) {
    // z collects the recurrence factors until u lies in [2, 3). For x = 5.5 it becomes 4.5 * 3.5 *
    // 2.5 = 39.375 with u = 2.5, and ln 39.375 + ln gamma(2.5) = 3.958. Recomputing u from x keeps
    // rounding from adding up.
    double z = 1, p = 0, u = x;
    while (u >= 3) {
      p -= 1;
      u = x + p;
      z *= u;
    }
    while (u < 2) {
      // Only zero and negative integers arrive here exactly, and these are the poles.
      if (u == 0) return sys_missing;
      z /= u;
      p += 1;
      u = x + p;
    }
    // Negative x can leave a negative product, and the logarithm is of the absolute value.
    z = std::fabs(z);
    if (u == 2) return std::log(z);
    // Makes y = u - 2, the offset into [2, 3]; the factor y makes the approximation vanish at 2,
    // where gamma is 1.
    p -= 2;
    const double y = x + p;
    return std::log(z) + y * poly_eval(y, LG_N, 5) / poly_eval_monic(y, LG_D, 6);
  }
  // Beyond this the product with the logarithm would overflow.
  if (x > 2.556348e305) return sys_missing;
  double q = (x - 0.5) * std::log(x) - x + LN_SQRT_2PI;
  // The next term, 1 / (12x), is then below 1e-9 while q exceeds 1e9, so it is lost in rounding.
  if (x > 1e8) return q;
  const double p = 1 / (x * x);
  if (x >= 1000)
    q += ((7.9365079365079365079365e-4 * p - 2.7777777777777777777778e-3) * p +
          0.0833333333333333333333) / x;
  else
    q += poly_eval(p, LG_S, 4) / x;
  return q;
}

double fn_lngamma(double x) {
  if (is_missing(x) || std::isnan(x) || x < -2147483648.0) return sys_missing;
  // Exact zeros, free of rounding from the approximation.
  if (x == 1 || x == 2) return 0;
  return lngamma_core(x);
}

double math_lnfactorial(double n) {
  if (is_missing(n) || std::isnan(n)) return sys_missing;
  const double r = math_round(n, 1);
  const double c = r > 1 ? r : 1;
  // The allowed distance from an integer grows with r: 3.00002 passes at 6.7e-6, 3.0001 fails at
  // 3.3e-5. For r up to 1 it is absolute.
  if (!(std::fabs(r - n) / c < 1e-5)) return sys_missing;
  if (r < 0) return sys_missing;
  if (r == 0) return 0;
  // Up to 166 the factorial itself fits in a double, so the product is formed and one logarithm
  // taken.
  if (r > 166) return fn_lngamma(r + 1);
  double prod = 1;
  for (double k = 2; k <= r; k++) prod *= k;
  return std::log(prod);
}

double math_lnfactorial_int(double x) {
  // Unlike math_lnfactorial this demands an exact integer. The negated test rejects NaN as well as
  // negative values.
  if (!(x >= 0) || x > 1e304 || std::trunc(x) != x) return sys_missing;
  return lngamma_core(x + 1);
}

double fn_digamma(double x) {
  static constexpr double EULER = 0.5772156649015329;
  static constexpr double zeta_m1[9] = {0.20205690316, 0.036927755143, 0.008349277382,
                                        0.002008392826, 0.000494188604, 0.000122713348,
                                        3.0588236e-5,  7.637198e-6,    1.908213e-6};
  if (is_missing(x) || std::isnan(x) || x == 0) return sys_missing;
  if (x < 0 && (x == std::floor(x) || x < -1e7)) return sys_missing;
  // Reflection: digamma(x) = digamma(1 - x) - pi / tan(pi x). As 1 - x is above 0.5, the call does
  // not reflect again.
  if (x < 0.5) {
    const double t = safe_tan(MATH_PI * x);
    const double d = fn_digamma(1 - x);
    if (is_missing(t) || is_missing(d)) return sys_missing;
    return d - MATH_PI / t;
  }
  if (x <= 1.5) {
    const double d = x - 1;
    // Close to 1 the terms 0.5 / d and (pi / 2) / t below grow large and cancel, and at d = 0 they
    // are undefined, so a short Taylor series takes over.
    if (std::fabs(d) <= 0.001)
      return d / x - EULER + d * (0.644934066848 - d * (0.20205690316 - d * 0.082323233711));
    const double h = d * d;
    const double t = safe_tan(MATH_PI * d);
    if (is_missing(t)) return sys_missing;
    double sum = 0, hk = 1;
    // hk is multiplied before use, so the first coefficient goes with d^2, the second with d^4.
    for (double c : zeta_m1) sum += c * (hk *= h);
    return (1 - EULER) + 0.5 / d - (MATH_PI / 2) / t - 1 / (1 - h) - sum;
  }
  if (x < 2.5) {
    const double d = fn_digamma(x - 1);
    return is_missing(d) ? d : d + 1 / (x - 1);
  }
  if (x <= 10) {
    // Moves x into [1, 2) and adds the reciprocals passed on the way: 3.7 gives m = 2, e = 1.7 and
    // the terms 1/1.7 + 1/2.7.
    const int m = (int)std::trunc(x) - 1;
    const double e = x - m;
    double s = fn_digamma(e);
    for (int i = 0; i < m; i++) s += 1 / (e + i);
    return s;
  }
  // Above 10 the asymptotic series in 1 / x^2 is short enough to use directly.
  const double u = 1 / x, v = u * u;
  return std::log(x) - 0.5 * u -
         0.083333333333 * v * (1 - v * (0.1 - v * (0.047619047619 - v * (0.05 - v * 0.090909090909))));
}

double fn_trigamma(double x) {
  static constexpr double tk[9] = {0.20205690316, 0.073855510287, 0.025047832146,
                                   0.008033571304, 0.00247094302, 0.00073628008,
                                   0.00021411765, 6.1097581e-5,  1.7173914e-5};
  if (is_missing(x) || std::isnan(x)) return sys_missing;
  // The function grows like 1 / x^2 near 0, which would come close to overflow here.
  if (x >= 0 && x < 1e-153) return sys_missing;
  if (x < 0 && (x > -1e-153 || x == std::floor(x) || x < -1e7)) return sys_missing;
  if (x < 0.5) {
    const double sn = safe_sin(MATH_PI * x);
    const double t = fn_trigamma(1 - x);
    if (is_missing(sn) || is_missing(t)) return sys_missing;
    // Reflection for the derivative: the square of pi / sin(pi x) minus the value at 1 - x.
    const double s = MATH_PI / sn;
    return s * s - t;
  }
  if (x <= 1.5) {
    const double d = x - 1;
    // The same change of method near 1 as in fn_digamma, since -0.5 / h and 0.5 s^2 cancel there.
    if (std::fabs(d) <= 0.001)
      return 1 / (x * x) + 0.644934066848 -
             d * (0.404113806319 - d * (0.246969701133 - d * 0.147711020573));
    const double h = d * d, w = 1 / (1 - h);
    const double sn = safe_sin(MATH_PI * d);
    if (is_missing(sn)) return sys_missing;
    const double s = MATH_PI / sn;
    // This sum is the derivative of the one in fn_digamma, so it has odd powers of d and dk starts
    // with the sign of d.
    double sum = 0, dk = d;  // d^(2k-1)
    for (double t : tk) {
      sum += t * 2 * dk;
      dk *= h;
    }
    return -0.5 / h - 2 * d * w * w + 0.5 * s * s - sum;
  }
  if (x < 2.5) {
    const double t = fn_trigamma(x - 1);
    return is_missing(t) ? t : t - 1 / ((x - 1) * (x - 1));
  }
  if (x <= 10) {
    const int m = (int)std::trunc(x) - 1;
    double s = fn_trigamma(x - m);
    // The recurrence subtracts here: 3.7 gives the value at 1.7 minus 1/2.7^2 and 1/1.7^2.
    for (int i = 1; i <= m; i++) s -= 1 / ((x - i) * (x - i));
    return s;
  }
  const double u = 1 / x, v = u * u;
  return u * ((1 + 0.5 * u) +
              0.166666666667 * v *
                  (1 - v * (0.2 - v * (0.142857142857 - v * (0.2 - v * 0.454545454545)))));
}
