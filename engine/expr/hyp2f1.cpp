// The Gauss hypergeometric function 2F1(a, b; c; x): the power series, the
// transformations of the argument and of c, and the digamma expansion for
// integer c - a - b; every overflow, divergence or excessive error estimate
// gives missing.
#include <cmath>
#include <initializer_list>

#include "engine/core/cells.h"
#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"

namespace {

// EPS decides when a parameter counts as an integer and ends the digamma series; ETHRESH is the
// largest accepted error estimate; MACHEP is 2^-53.
constexpr double EPS = 1e-13, ETHRESH = 1e-12, MACHEP = 1.1102230246251565e-16;
constexpr int SERIES_TERMS = 10000;

bool bad(double x) { return is_missing(x) || std::isnan(x) || !std::isfinite(x); }

double powd(double x, double y) { return math_pow(x, y); }

// The power series, with its error estimate in *err.
double hys2f1(double a, double b, double c, double x, double *err) {
  // The first term divides by c. An estimate of 1 is far above ETHRESH, so callers reject the
  // result by the estimate as well.
  if (std::fabs(c) < EPS) {
    *err = 1;
    return sys_missing;
  }
  double s = 1, u = 1, umax = 0, k = 0;
  int i = 0;
  do {
    const double m = k + 1;
    // Each term follows from the last by one ratio: for a = b = 1, c = 2, x = 0.5 the terms are 1,
    // 0.25, 0.0833. If a or b is a nonpositive integer, a factor becomes 0 and the series ends.
    u = u * ((a + k) * (b + k) * x / ((c + k) * m));
    s += u;
    // The largest term measures cancellation: digits lost when large terms nearly cancel show up
    // as umax / |s| in the estimate.
    if (std::fabs(u) > umax) umax = std::fabs(u);
    k = m;
    if (++i > SERIES_TERMS) {
      *err = 1;
      // The partial sum is a finite number, so callers must look at *err and not only at the
      // value.
      return s;
    }
  } while (s == 0 || std::fabs(u / s) > MACHEP);
  *err = MACHEP * umax / std::fabs(s) + MACHEP * i;
  return s;
}

// The series after the transformations for x < -0.5 and x > 0.9.
double hyt2f1(double a, double b, double c, double x, double *err) {
  *err = 0;
  const double s = 1 - x;
  // For x in [-1, -0.5) the argument -x / s lies between 1/3 and 1/2, where the series converges
  // quickly. The smaller of a and b becomes the exponent of 1 - x.
  if (x < -0.5) {
    double y;
    if (a < b) {
      const double f = powd(s, -a), h = hys2f1(a, c - b, c, -x / s, err);
      if (bad(f) || bad(h)) return sys_missing;
      y = f * h;
    } else {
      const double f = powd(s, -b), h = hys2f1(c - a, b, c, -x / s, err);
      if (bad(f) || bad(h)) return sys_missing;
      y = f * h;
    }
    return *err > ETHRESH ? sys_missing : y;
  }
  const double d = c - a - b, id = std::round(d);
  if (x <= 0.9) return hys2f1(a, b, c, x, err);
  // The direct series is tried first; if its estimate is too large, x near 1 is mapped to the
  // small argument s. This form needs gamma at d and -d, which has poles at integers, hence the
  // separate branch below.
  if (std::fabs(d - id) > EPS) {
    double y = hys2f1(a, b, c, x, err);
    if (!bad(y) && *err < ETHRESH) return y;
    // The handbook's 15.3.6: two series in 1 - x.
    double err1;
    const double g1 = math_gamma(d), g2 = math_gamma(c - a), g3 = math_gamma(c - b);
    const double g4 = math_gamma(-d), g5 = math_gamma(a), g6 = math_gamma(b), gc = math_gamma(c);
    double q = hys2f1(a, b, 1 - d, s, err);
    double r = hys2f1(c - a, c - b, d + 1, s, &err1);
    const double sd = powd(s, d);
    // Missing factors are caught before the products, which would hide them.
    for (double v : {g1, g2, g3, g4, g5, g6, gc, q, r, sd})
      if (bad(v)) return sys_missing;
    q *= g1 / (g2 * g3);
    r = sd * r * g4 / (g5 * g6);
    y = q + r;
    const double big = std::fabs(q) > std::fabs(r) ? std::fabs(q) : std::fabs(r);
    *err += err1 + MACHEP * big / y;
    y *= gc;
    return bad(y) ? sys_missing : y;
  }
  // The digamma expansions 15.3.10 to 15.3.12 for integer c - a - b.
  double e, d1, d2;
  int32_t aid;
  // One set of formulas serves both signs of d: e is its size, d1 shifts a and b in the infinite
  // series and d2 in the finite sum. For a = b = 1, c = 3, d is 1, so e = d1 = 1 and d2 = 0.
  if (id >= 0) {
    e = d, d1 = d, d2 = 0, aid = (int32_t)id;
  } else {
    e = -d, d1 = 0, d2 = d, aid = (int32_t)-id;
  }
  const double ax = std::log(s);
  double y = fn_digamma(1) + fn_digamma(1 + e) - fn_digamma(a + d1) - fn_digamma(b + d1) - ax;
  y /= math_gamma(e + 1);
  double p = (a + d1) * (b + d1) * s / math_gamma(e + 2), t = 1, q;
  int n = 0;
  do {
    const double r = fn_digamma(1 + t) + fn_digamma(1 + t + e) - fn_digamma(a + t + d1) -
                     fn_digamma(b + t + d1) - ax;
    q = p * r;
    y += q;
    p *= s * (a + t + d1) / (t + 1);
    p *= (b + t + d1) / (t + 1 + e);
    t += 1;
    if (++n > SERIES_TERMS || bad(y)) {
      *err = 1;
      return sys_missing;
    }
  } while (y == 0 || std::fabs(q / y) > EPS);
  // With d = 0 there is no finite sum, and gamma(e) below would be at its pole.
  if (id == 0) {
    y *= math_gamma(c) / (math_gamma(a) * math_gamma(b));
    return bad(y) ? sys_missing : y;
  }
  double y1 = 1;
  if (aid != 1) {
    t = 0;
    p = 1;
    for (int32_t i = 1; i < aid; i++) {
      // r runs from 1 - e up to -1, so it does not reach 0 within the aid - 1 passes.
      const double r = 1 - e + t;
      p *= s * (a + t + d2) * (b + t + d2) / r;
      t += 1;
      p /= t;
      y1 += p;
    }
  }
  const double gc = math_gamma(c);
  y1 *= math_gamma(e) * gc / (math_gamma(a + d1) * math_gamma(b + d1));
  y *= gc / (math_gamma(a + d2) * math_gamma(b + d2));
  // The infinite part carries the sign (-1)^aid. The power of 1 - x goes to it for positive id,
  // and to the finite sum for negative id, where that sum grows without bound as x nears 1.
  if (aid & 1) y = -y;
  const double sq = powd(s, id);
  if (id > 0) y *= sq;
  else y1 *= sq;
  y += y1;
  return bad(y) ? sys_missing : y;
}

// A result of hyt2f1, missing when its error estimate is too large.
double accepted(double y, double err) { return bad(y) || err > ETHRESH ? sys_missing : y; }

bool nonpositive_integer(double v) { return v <= 0 && std::fabs(v - std::round(v)) < EPS; }

}  // namespace

// Takes the size from the logarithm, which drops the sign, and restores it from the parity of
// floor(x): -0.5 gives a negative value, -1.5 a positive one. Poles and overflow give missing.
double math_gamma(double x) {
  if (is_missing(x) || std::isnan(x)) return sys_missing;
  if (x <= 0 && x == std::floor(x)) return sys_missing;
  const double lg = fn_lngamma(x);
  if (is_missing(lg)) return sys_missing;
  const double e = math_exp(lg);
  if (is_missing(e)) return sys_missing;
  if (x < 0 && (cvt_dbl_to_int32_round(-std::floor(x)) & 1)) return -e;
  return e;
}

double math_hyp2f1(double a, double b, double c, double x) {
  if (is_missing(a) || is_missing(b) || is_missing(c) || is_missing(x) || std::isnan(x) || x > 1)
    return sys_missing;
  if (x == 0) return 1;
  // Stricter than the function itself requires: 0 < b < c must hold.
  if (!(c > 0) || !(b > 0) || !(c - b > 0)) return sys_missing;
  // Maps x below -1 into (0.5, 1), for example -3 to 0.75 with the factor 4^-a. The new b is c -
  // b, which still meets the condition above, so the recursion goes one level deep.
  if (x < -1) {
    const double h = math_hyp2f1(a, c - b, c, x / (x - 1)), f = powd(1 - x, -a);
    if (bad(h) || bad(f)) return sys_missing;
    return h * f;
  }
  const double s = 1 - x;
  if (std::fabs(x) < 1) {
    if (std::fabs(b - c) < EPS) return accepted(powd(s, -a), 0);
    if (std::fabs(a - c) < EPS) return accepted(powd(s, -b), 0);
  }
  double err;
  // The series is then a polynomial and finite at x = 1 too, so this case precedes the divergence
  // tests.
  if (nonpositive_integer(a)) {
    const double y = hyt2f1(a, b, c, x, &err);
    return accepted(y, err);
  }
  if (std::fabs(x) > 1) return sys_missing;
  const bool flag = nonpositive_integer(c - a) || nonpositive_integer(c - b);
  const double d = c - a - b;
  if (std::fabs(std::fabs(x) - 1) < EPS) {
    if (x > 0) {
      if (flag) {
        if (d < 0) return sys_missing;
      } else {
        if (d <= 0) return sys_missing;
        // Gauss's value at x = 1, which needs d > 0: a = b = 1, c = 3 gives 2 * 1 / (1 * 1) = 2.
        const double g = math_gamma(c) * math_gamma(d) / (math_gamma(c - a) * math_gamma(c - b));
        return bad(g) ? sys_missing : g;
      }
    } else if (d <= -1) {
      return sys_missing;
    }
  }
  if (d < 0) {
    const double y = hyt2f1(a, b, c, x, &err);
    if (!bad(y) && err < ETHRESH) return y;
    // The recurrence on c.
    const int32_t m = (int32_t)(2 - std::round(d));
    // Starts high enough that c - a - b is at least 1.5, so the two recursive calls cannot come
    // back to this branch. For d = -1.3, m is 3 and the raised difference is 1.7.
    double e = c + m;
    double f2 = math_hyp2f1(a, b, e, x), f1 = math_hyp2f1(a, b, e + 1, x);
    if (bad(f1) || bad(f2)) return sys_missing;
    const double q = a + b + 1;
    double r = 0;
    for (int32_t i = 0; i < m; i++) {
      const double em1 = e - 1;
      // Gives the function at e - 1 from those at e and e + 1; after m passes e is back at c.
      r = (e * (em1 - (2 * e - q) * x) * f2 + (e - a) * (e - b) * x * f1) / (e * em1 * s);
      e = em1;
      f1 = f2;
      f2 = r;
    }
    return bad(r) ? sys_missing : r;
  }
  if (flag) {
    // Euler's transformation: the series in c - a and c - b terminates here, so it needs no care
    // near x = 1.
    const double f = powd(s, d), h = hys2f1(c - a, c - b, c, x, &err);
    if (bad(f) || bad(h) || err > ETHRESH) return sys_missing;
    return f * h;
  }
  const double y = hyt2f1(a, b, c, x, &err);
  return accepted(y, err);
}

// With these parameters c - a - b is 2/3, so the value at x = 1 is finite.
double fn_hyp2f1(double x) { return math_hyp2f1(2.0 / 3, 1.0 / 3, 5.0 / 3, x); }
