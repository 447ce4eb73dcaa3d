// The normal distribution: the inverse (algorithm AS 241, about 16
// significant digits), the cumulative by its series near 0 and a continued
// fraction in the tails, its logarithm, and the densities.
#include <cmath>

#include "engine/core/cells.h"
#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"

// Computes normal quantiles, probabilities, densities and absolute moments, choosing a formula by
// region so that small tails keep their digits. The cumulative and its logarithm share
// normal_series near 0 and normal_fraction further out, and differ in how the density factor is
// applied. Quantiles come from rational approximations in one pass, without a search. The moments
// add two mirrored series, one for each side of zero. Results that are not finite, or that reach
// the missing range, are turned into sys_missing by most of the wrappers.
double fn_invnormal(double p) {
  static constexpr double a[8] = {3.3871328727963666080e0, 1.3314166789178437745e+2,
                                  1.9715909503065514427e+3, 1.3731693765509461125e+4,
                                  4.5921953931549871457e+4, 6.7265770927008700853e+4,
                                  3.3430575583588128105e+4, 2.5090809287301226727e+3};
  static constexpr double b[8] = {1.0,
                                  4.2313330701600911252e+1, 6.8718700749205790830e+2,
                                  5.3941960214247511077e+3, 2.1213794301586595867e+4,
                                  3.9307895800092710610e+4, 2.8729085735721942674e+4,
                                  5.2264952788528545610e+3};
  static constexpr double c[8] = {1.42343711074968357734e0, 4.63033784615654529590e0,
                                  5.76949722146069140550e0, 3.64784832476320460504e0,
                                  1.27045825245236838258e0, 2.41780725177450611770e-1,
                                  2.27238449892691845833e-2, 7.74545014278341407640e-4};
  static constexpr double d[8] = {1.0,
                                  2.05319162663775882187e0, 1.67638483018380384940e0,
                                  6.89767334985100004550e-1, 1.48103976427480074590e-1,
                                  1.51986665636164571966e-2, 5.47593808499534494600e-4,
                                  1.05075007164441684324e-9};
  static constexpr double e[8] = {6.65790464350110377720e0, 5.46378491116411436990e0,
                                  1.78482653991729133580e0, 2.96560571828504891230e-1,
                                  2.65321895265761230930e-2, 1.24266094738807843860e-3,
                                  2.71155556874348757815e-5, 2.01033439929228813265e-7};
  static constexpr double f[8] = {1.0,
                                  5.99832206555887937690e-1, 1.36929880922735805310e-1,
                                  1.48753612908506148525e-2, 7.86869131145613259100e-4,
                                  1.84631831751005468180e-5, 1.42151175831644588870e-7,
                                  2.04426310338993978564e-15};
  // Degree-7 polynomial, coefficients from the constant term up.
  auto poly = [](const double *k, double r) {
    return ((((((k[7] * r + k[6]) * r + k[5]) * r + k[4]) * r + k[3]) * r + k[2]) * r + k[1]) * r +
           k[0];
  };
  if (!(p > 0) || !(p < 1)) return sys_missing;
  const double q = p - 0.5;
  // The centre covers p from 0.075 to 0.925. r is 0.425^2 - q^2, so it falls to 0 at the edges,
  // and p = 0.5 gives exactly 0 through the factor q.
  if (std::fabs(q) <= 0.425) {
    const double r = 0.180625 - q * q;
    return q * poly(a, r) / poly(b, r);
  }
  // Outside the centre the smaller tail drives the formula: p = 0.01 gives r = 2.146, and 0.546
  // enters the polynomials. The second set takes over at r > 5, a tail below about 1.4e-11.
  double r = std::sqrt(-std::log(q < 0 ? p : 1 - p));
  double v;
  if (r <= 5) {
    r -= 1.6;
    v = poly(c, r) / poly(d, r);
  } else {
    r -= 5;
    v = poly(e, r) / poly(f, r);
  }
  // v is the size of the quantile; the side of 0.5 that p lies on supplies the sign.
  return q < 0 ? -v : v;
}

double fn_normalden(double z) { return math_exp((-0.5 * z) * z) / DIST_K; }
double fn_lnnormalden(double z) { return (-0.5 * z) * z - math_ln(DIST_K); }

// Missing values are finite numbers from sys_missing upward, so both tests are needed to stop an
// overflow as well as a missing result.
static bool unusable(double x) { return !std::isfinite(x) || x >= sys_missing; }

double fn_normalden_ms(double x, double m, double s) {
  if (is_missing(x) || is_missing(m) || is_missing(s) || !(s > 0)) return sys_missing;
  const double d = fn_normalden((x - m) / s);
  if (unusable(d)) return sys_missing;
  // A very small s can push a usable density past the largest double, hence the second check.
  const double r = d / s;
  return unusable(r) ? sys_missing : r;
}

double fn_lnnormalden_ms(double x, double m, double s) {
  if (is_missing(x) || is_missing(m) || is_missing(s) || !(s > 0)) return sys_missing;
  const double d = fn_lnnormalden((x - m) / s);
  if (unusable(d)) return sys_missing;
  const double r = d - math_ln(s);
  return unusable(r) ? sys_missing : r;
}

namespace {

// The series x phi (1 + r/3 + r^2/15 + ...) of Phi(x) - 1/2, summed until
// it no longer changes.
double normal_series(double x, double r, double phi) {
  double t = x * phi, s = t, k = 3, previous;
  do {
    previous = s;
    // Each term is the previous one times r/k for k = 3, 5, 7 and so on. For x = 1 the factors 1 +
    // 1/3 + 1/15 already give 0.339 of the final 0.341. All terms share one sign, so nothing
    // cancels, and they shrink once k passes r.
    t = r / k * t;
    s = s + t;
    k += 2;
  } while (previous != s);
  return s;
}

// The continued fraction of the upper tail with the density factor a_1
// given: v_n = A_n / B_n, or 1 - A_n / B_n with one_minus; stops when the
// latest value equals one of the two before it (or, with stop_bad, is no
// longer finite).
double normal_fraction(double x, double r, double phi, bool one_minus, bool stop_bad) {
  auto value = [&](double A, double B) { return one_minus ? 1 - A / B : A / B; };
  // The first two convergents are written out, and the loop builds each later one from the two
  // before it. With phi = 1 and x = 3 they are 0.3333 and 0.3056, closing in on the true 0.3046.
  double A2 = phi, B2 = x;                      // n - 2
  double A1 = (r + 2) * phi, B1 = (r + 3) * x;  // n - 1
  double v2 = value(A2, B2), v1 = value(A1, B1);
  if (v1 == v2) return v1;
  double an = 0, step = -6;
  for (int n = 1;; n++) {
    // an runs -6, -20, -42, that is -2n(2n + 1), built by differences.
    an += step;
    step -= 8;
    const double bn = r + 4 * n + 3;
    double A = bn * A1 + an * A2, B = bn * B1 + an * B2;
    // Numerators and denominators grow without limit, but only their quotients matter, so both are
    // scaled alike. A2 and B2 are left alone because the next step drops them.
    if (B > 1e30) {
      A /= 1e30;
      A1 /= 1e30;
      B /= 1e30;
      B1 /= 1e30;
    }
    const double v = value(A, B);
    // Comparing with both earlier values also ends a sequence that flips between two neighbouring
    // doubles.
    if (v == v1 || v == v2 || (stop_bad && !std::isfinite(v))) return v;
    A2 = A1, B2 = B1, A1 = A, B1 = B;
    v2 = v1, v1 = v;
  }
}

}  // namespace

double fn_normal(double z) {
  if (is_missing(z) || std::isnan(z)) return sys_missing;
  if (z == 0) return 0.5;
  const bool neg = z < 0;
  const double x = std::fabs(z), r = x * x;
  const double phi = math_exp(-0.5 * r) / DIST_K;
  const double m = phi / x;
  // phi/x is an upper bound of the tail. Once it no longer changes 1, or has underflowed to 0, the
  // answer is settled without a loop.
  if (!neg && 1 - m == 1) return 1;
  if (neg && m == 0) return 0;
  // The negative side leaves the series earlier because 0.5 - s loses digits as s nears 0.5, while
  // 0.5 + s does not.
  if ((!neg && x <= 3.5) || (neg && x <= 2.32)) {
    const double s = normal_series(x, r, phi);
    return neg ? 0.5 - s : 0.5 + s;
  }
  return normal_fraction(x, r, phi, !neg, false);
}

double math_log1p_series(double y) {
  double s = y, t = y, p = y;  // p: y^k
  for (int k = 2;; k++) {
    // The series needs |y| below 1; fn_lnnormal passes the small negative value -R * phi. For y =
    // 0.1 the terms are 0.1, -0.005 and 0.000333.
    if (s + t == s) return s;
    p *= -y;
    t = p / k;
    s = s + t;
  }
}

double fn_lnnormal(double z) {
  if (is_missing(z) || std::isnan(z)) return sys_missing;
  if (z == 0) return math_ln(0.5);
  if (z > 100) return 0;
  const bool neg = z < 0;
  const double x = std::fabs(z), r = x * x;
  const double phi = math_exp(-0.5 * r) / DIST_K;
  double v;
  if ((!neg && x <= 3.5) || (neg && x <= 2.32)) {
    const double s = normal_series(x, r, phi);
    v = math_ln(neg ? 0.5 - s : 0.5 + s);
  } else {
    // With a density factor of 1, R is the tail divided by the density. The exponent is then added
    // as a logarithm, so z = -50 works although exp(-1250) underflows. stop_bad ends the loop on a
    // NaN, which would never equal an earlier value.
    const double R = normal_fraction(x, r, 1, false, true);
    v = neg ? math_ln(R) - 0.5 * r - math_ln(DIST_K) : math_log1p_series(-R * phi);
  }
  return unusable(v) ? sys_missing : v;
}

// One half of the absolute-moment series: the sum over i of (-u)^i divided
// by 2^f and by i!/k! Gamma(f), f = (k - i)/2 + 1, with Gamma(f)'s own
// sign, so that odd and fractional k give the moment itself; terms whose f
// is a non-positive integer (a pole) add nothing.
static double normal_absmoment_series(double u, double k) {
  double sum = 0, rel = 1;
  const double L = fn_lngamma(k + 1);
  if (unusable(L)) return sys_missing;
  for (int i = 0; rel > 1e-14; i++) {
    if (i == 1000) return sys_missing;
    const double f = (k - i) / 2 + 1;
    const double n = math_round(f, 1);
    // The pole test allows for rounding in f. Skipping leaves rel as it was, so the loop goes on
    // to the next term.
    if (n <= 0 && std::fabs(f - n) / (std::fabs(n) + 1) < 1e-12) continue;
    const double num = math_pow(-u, i), div = math_pow(2, f);
    const double lf = math_lnfactorial(i), lg = fn_lngamma(f);
    if (unusable(num) || unusable(div) || unusable(lf) || unusable(lg)) return sys_missing;
    double G = math_exp(lf - L + lg);
    if (unusable(G) || G == 0 || div == 0) return sys_missing;
    // fn_lngamma supplies only the size, so the sign is restored here: Gamma is negative for f in
    // (-1, 0), where -floor(f) is 1 and odd, and positive in (-2, -1).
    if (f < 0 && (cvt_dbl_to_int32_round(-std::floor(f)) & 1)) G = -G;
    const double w = num / div / G;
    if (!std::isfinite(w)) return sys_missing;
    sum += w;
    // A zero sum cannot serve as the divisor of the relative term size.
    if (sum == 0) return sys_missing;
    rel = std::fabs(w / sum);
    if (!std::isfinite(rel)) return sys_missing;
  }
  return sum;
}

double fn_normal_absmoment(double mu, double sigma, double k) {
  if (is_missing(mu) || is_missing(sigma) || is_missing(k) || std::isnan(mu) || std::isnan(sigma) ||
      std::isnan(k) || !(sigma > 0) || k < 0)
    return sys_missing;
  if (k == 0) return 1;
  const double u = mu / sigma;
  if (!std::isfinite(u)) return sys_missing;
  // The two series cover the two sides of zero, the second with the mean mirrored, in units of
  // sigma; sigma^k restores the scale. For mu = 0, sigma = 1, k = 2 each half is 1/4 divided by
  // 1/2, or 0.5, and the moment is 1.
  const double g = normal_absmoment_series(u, k), h = normal_absmoment_series(-u, k);
  if (unusable(g) || unusable(h)) return sys_missing;
  const double r = math_pow(sigma, k) * (g + h);
  return unusable(r) ? sys_missing : r;
}
