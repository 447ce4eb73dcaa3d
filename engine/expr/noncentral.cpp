// The noncentral chi-squared distribution (a Poisson-weighted series with
// integer degrees of freedom) and its quantile and noncentrality searches,
// and the noncentral beta and F distributions as Poisson mixtures of central
// beta probabilities, with their densities and inverses; each search in a
// current and a legacy form.
#include <cmath>

#include "engine/core/cells.h"
#include "engine/expr/distrib.h"
#include "engine/expr/distsearch.h"
#include "engine/expr/mathfuncs.h"
#include "engine/session/startup.h"
#include "w/console.h"

// Evaluates noncentral chi-squared, beta and F probabilities and densities as Poisson-weighted
// sums, and inverts them by bracketing a root and halving. F is mapped onto beta, so fn_nFtail and
// fn_nFden end in the beta routines and take over their limits and missing results. The inverses
// call the forward functions at each trial point, and invalid parameters mostly surface there as
// missing. A missing value is stored as a large number, so it has to be caught here, along with
// NaN, before it can pass for a probability. Between calls only the normal quantile cached in
// poisson_hi persists.
static bool bad(double x) { return is_missing(x) || std::isnan(x); }

// ---- Noncentral chi-squared -----------------------------------------------------

// The degrees of freedom as a whole number from 1 to 200, or 0.
static int32_t nchi2_df(double df) {
  const double n = math_round(df, 1);
  // The closeness test is relative: 3.00002 is taken as 3 (error 6.7e-6), 3.0001 is refused
  // (3.3e-5). The negated comparison also refuses NaN, and the upper limit has to be tested before
  // the cast to int32_t.
  if (!(n >= 1) || std::fabs(n - df) / n >= 1e-5 || n > 2147483647.0) return 0;
  const int32_t m = (int32_t)n;
  return m > 200 ? 0 : m;
}

double fn_nchi2(double df, double lambda, double x) {
  // The negated test catches a NaN lambda as well as a negative one; a missing lambda is large and
  // falls to the limit of 1000 below.
  if (bad(df) || bad(x) || !(lambda >= 0)) return sys_missing;
  const int32_t m = nchi2_df(df);
  if (m == 0 || !(lambda <= 1000)) return sys_missing;
  if (x <= 0) return 0;
  if (lambda == 0) return fn_chi2(x, m);
  const double o = x / 2;
  // c - h equals m/2 for either parity: m = 5 gives 3 - 0.5, m = 4 gives 2 - 0. One recurrence
  // then serves both.
  const double h = m % 2 ? 0.5 : 0;
  const int32_t c = (m + 1) / 2;
  double r = math_exp(-o);
  // Past x = 1418 exp(-x/2) underflows: carry r as a logarithm there, up to
  // x = 10000, from which 1 is exact for every df and lambda allowed.
  const bool in_logs = r == 0;
  if (in_logs && x >= 10000) return 1;
  double lr = -o;
  if (m % 2) {
    if (in_logs) lr -= 0.5 * std::log(o * MATH_PI);
    else r /= std::sqrt(o * MATH_PI);
  }
  // Leaves r = o^(m/2) exp(-o) / Gamma(m/2 + 1), the first series term. For m = 4 and x = 6, o is
  // 3 and r = exp(-3) * 3/1 * 3/2 = 4.5 exp(-3).
  for (int32_t i = 1; i <= c; i++) {
    if (in_logs) lr += std::log(o / (i - h));
    else r *= o / (i - h);
  }
  const double u = lambda / 2;
  // w is the Poisson weight of term i and W the sum of the weights so far. A central probability
  // with m + 2j degrees of freedom is the sum of the terms from j on, so swapping the two sums
  // multiplies term i by W.
  double w = std::exp(-u), W = w;
  const double N = std::trunc(x > lambda ? x : lambda);
  double sum = in_logs ? std::exp(lr) * w : r * w;
  for (int32_t i = 1; i <= 10000; i++) {
    w = w * u / i;
    double B;
    if (in_logs) {
      lr += std::log(o / (c + i - h));
      W += w;
      B = std::exp(lr) * W;
    } else {
      r = r * o / (c + i - h);
      W += w;
      B = r * W;
    }
    sum += B;
    // Terms can rise before they fall, so a small B proves nothing until i has passed both x and
    // lambda.
    if (i > N && B < 1e-10) return sum;
  }
  return sys_missing;
}

double fn_invnchi2(double df, double lambda, double p) {
  if (bad(p) || p < 0 || p >= 1) return sys_missing;
  const double v = fn_nchi2(df, lambda, 720);
  // This evaluation also validates df and lambda, which is why it comes before the shortcut for p
  // = 0.
  if (bad(v)) return sys_missing;
  if (p == 0) return 0;
  if (lambda == 0) return fn_invchi2(df, p);
  auto F = [&](double x) { return fn_nchi2(df, lambda, x); };
  double lo = 0, hi = 720;
  // The distribution function rises with x, so a value below p at 720 puts the quantile above it.
  // The doubling ends at 11520 at the latest, where the function is exactly 1 and p is less than
  // 1.
  if (v - p < 0) {
    lo = 720;
    hi = 1440;
    // Quantiles past 1440: double the upper end while the value there is
    // still below p (the series reaches 1 exactly from x = 10000).
    for (double fh = F(hi); fh < p; fh = F(hi)) {
      if (bad(fh) || poll_step()) return sys_missing;
      lo = hi;
      hi *= 2;
    }
  }
  // The error at 720 is already known, so it is handed over as the starting point.
  return dist_bisect(F, p, lo, hi,
                     BisectSpec{.increasing = true, .expand = false, .has_start = true,
                                .first_mid = 720, .first_error = v - p, .no_stall_check = true});
}

double fn_npnchi2(double df, double x, double p) {
  if (bad(p) || bad(x) || p <= 0 || p >= 1 || x <= 0) return sys_missing;
  const double v = fn_nchi2(df, 1000, x);
  if (bad(v)) return sys_missing;
  const double d = math_round(df, 1);
  const double c = fn_chi2(x, d);
  // At a fixed x the probability falls as lambda grows, so the reachable values run from v at
  // lambda = 1000 up to c at lambda = 0.
  if (bad(c) || p < v || p > c) return sys_missing;
  // Scaled to the nearer tail: p = 0.5 gives 5e-7 and p = 0.999 gives 1e-9.
  double tol = 1e-6 * (p > 0.5 ? 1 - p : p);
  if (tol < eng_fplimits.tiny_bound) tol = eng_fplimits.tiny_bound;
  if (std::fabs(c - p) <= tol) return 0;
  return dist_bisect([&](double lambda) { return fn_nchi2(d, lambda, x); }, p, 0, 1000,
                     BisectSpec{.increasing = false, .expand = false, .small_limit = 100});
}

// The legacy searches loop to their value tolerance; a bracket that no
// longer shrinks cannot meet it and ends with missing.
static double legacy_halving(double lo, double hi, double tol, bool rise_moves_lo, auto error) {
  // Starting e at 1, above the tolerances passed in, forces at least one evaluation.
  double e = 1, mid = 0;
  while (std::fabs(e) > tol) {
    const double m = (lo + hi) / 2;
    if (m == lo || m == hi) return sys_missing;
    mid = m;
    e = error(mid);
    if (bad(e)) return sys_missing;
    // rise_moves_lo is true for a function that increases with the position: a negative error then
    // means the root lies higher. For a decreasing function a nonnegative error means that.
    if (rise_moves_lo ? e < 0 : e >= 0) lo = mid;
    else hi = mid;
    if (poll_step()) return sys_missing;
  }
  return mid;
}

double fn_invnchi2_old(double df, double lambda, double p) {
  if (bad(p) || p < 0 || p >= 1) return sys_missing;
  const double v = fn_nchi2(df, lambda, 720);
  if (bad(v)) return sys_missing;
  if (p == 0) return 0;
  const double e = v - p;
  if (!(std::fabs(e) > 1e-5)) return 720;
  auto err = [&](double x) { return fn_nchi2(df, lambda, x) - p; };
  // The upper bracket is not extended here: when p exceeds the value at 1440 by more than the
  // tolerance, the halving closes on 1440 and gives missing.
  return e < 0 ? legacy_halving(720, 1440, 1e-5, true, err) : legacy_halving(0, 720, 1e-5, true, err);
}

double fn_npnchi2_old(double df, double x, double p) {
  if (bad(p) || bad(x) || p <= 0 || p >= 1 || x <= 0) return sys_missing;
  const double v = fn_nchi2(df, 1000, x);
  if (bad(v)) return sys_missing;
  const double d = math_round(df, 1);
  const double tail = fn_chi2tail_old(x, d);
  if (bad(tail)) return sys_missing;
  const double c = 1 - tail;
  // Tested before the range, so a p up to 1e-6 above c still gives 0; fn_npnchi2 refuses any p
  // above c first.
  if (std::fabs(c - p) <= 1e-6) return 0;
  if (p < v || p > c) return sys_missing;
  return legacy_halving(0, 1000, 1e-6, false, [&](double lambda) { return fn_nchi2(d, lambda, x) - p; });
}

// ---- Noncentral beta and F -----------------------------------------------------------

static bool bad_nbeta(double a, double b, double lambda, double x) {
  return bad(a) || bad(b) || bad(lambda) || bad(x) || !(a > 0) || !(b > 0) || lambda < 0 ||
         lambda > 1000;
}

// The Poisson terms' upper index: ten times past g + q sqrt(g).
static double poisson_hi(double g) {
  static const double q = fn_invnormal(1 - 1e-10);
  // With q about 6.36, g = 4 gives trunc(16.7) + 1 = 17 and so an index of 170. This is only a
  // backstop, since the callers normally stop on accumulated mass.
  return 10 * (std::trunc(g + q * std::sqrt(g)) + 1);
}

double fn_nibeta(double a, double b, double lambda, double x) {
  if (bad_nbeta(a, b, lambda, x)) return sys_missing;
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  if (lambda == 0) return fn_ibeta(a, b, x);
  const double g = lambda / 2;
  // Summation starts at the centre of the Poisson weights and runs outwards, so the largest
  // weights come first and one central beta evaluation is enough.
  const double i0 = std::trunc(g);
  const double q = fn_invnormal(1 - 1e-10);
  double lo = std::trunc(g - q * std::sqrt(g));
  if (lo < 0) lo = 0;
  const double hi = poisson_hi(g);
  const double B0 = fn_ibeta(a + i0, b, x);
  const double P0 = math_exp(i0 * math_ln(g) - g - fn_lngamma(i0 + 1));
  // T0 is the drop in the central beta probability when its first parameter goes from a + i0 to a
  // + i0 + 1; the loops use it to step B without calling fn_ibeta again.
  const double T0 = math_exp(((fn_lngamma(a + b + i0) - fn_lngamma(a + i0 + 1)) - fn_lngamma(b)) +
                             math_ln(x) * (a + i0) + math_ln(1 - x) * b);
  if (bad(B0) || bad(P0) || bad(T0)) return sys_missing;
  double total = P0 * B0, mass = P0;
  double B = B0, P = P0, T = T0;
  for (double j = i0 - 1; j >= lo; j--) {
    const double k = j + 1;
    // T has to be moved down to index j before it is added, because B at j is B at j + 1 plus T at
    // j.
    T = T / (((a + b + k - 1) * x) / (a + k));
    B = B + T;
    P = P / (g / k);
    mass += P;
    total += P * B;
  }
  // The upward pass restarts from the centre values but keeps total and mass.
  B = B0, P = P0, T = T0;
  for (double i = i0 + 1; i <= hi && mass < 1 - 1e-10; i++) {
    // Rounding can leave T larger than the remaining B; stopping here keeps the probability from
    // going negative.
    if (T > B) break;
    // The reverse order of the downward pass: B uses the T of index i - 1, and only then is T
    // advanced to i.
    B = B - T;
    T = T * (((a + b + i - 1) * x) / (a + i));
    P = P * (g / i);
    mass += P;
    total += P * B;
    if (poll_step()) return sys_missing;
  }
  return total > 1 ? 1 : total;
}

double fn_nbetaden(double a, double b, double lambda, double x) {
  if (bad_nbeta(a, b, lambda, x)) return sys_missing;
  if (x <= 0 || x >= 1) return 0;
  if (lambda == 0) return fn_betaden(a, b, x);
  const double g = lambda / 2, hi = poisson_hi(g);
  double d = fn_betaden(a, b, x);
  if (bad(d)) return sys_missing;
  // Starts at index 0 rather than at the centre; lambda is at most 1000, so exp(-g) is at least
  // exp(-500) and does not underflow.
  double P = math_exp(-g), mass = P, total = P * d;
  for (double i = 1; i <= hi && mass < 1 - 1e-10; i++) {
    // Ratio of the central beta densities with first parameters a + i and a + i - 1.
    d = d * (((a + b + i - 1) * x) / (a + i - 1));
    P = P * (g / i);
    mass += P;
    total += P * d;
    if (poll_step()) return sys_missing;
  }
  return bad(total) ? sys_missing : total;
}

double fn_nFtail(double df1, double df2, double lambda, double f) {
  if (bad(df1) || bad(df2) || bad(lambda) || bad(f) || !(df1 > 0) || !(df2 > 0) || lambda < 0 ||
      lambda > 1000)
    return sys_missing;
  if (f <= 0) return 1;
  if (lambda == 0) return fn_Ftail(f, df1, df2);
  const double e = df1 * f;
  // Maps f to the beta scale: df1 = 4, df2 = 8 and f = 2 give e = 8 and x = 8/16 = 0.5.
  const double o = fn_nibeta(df1 / 2, df2 / 2, lambda, e / (df2 + e));
  if (bad(o) || o < 0 || o > 1) return sys_missing;
  return 1 - o;
}

double fn_nFden(double df1, double df2, double lambda, double f) {
  if (bad(df1) || bad(df2) || bad(lambda) || bad(f) || !(df1 > 0) || !(df2 > 0) || lambda < 0)
    return sys_missing;
  if (f < 0) return 0;
  const double e = f * df1 / df2;
  const double d = fn_nbetaden(df1 / 2, df2 / 2, lambda, e / (e + 1));
  if (bad(d)) return sys_missing;
  // Changing variable from x = e/(e + 1) back to f multiplies the density by dx/df = (df1/df2)/(e
  // + 1)^2.
  const double r = d * (df1 / df2 / ((e + 1) * (e + 1)));
  return bad(r) ? sys_missing : r;
}

// The earlier inverses: a bisection to a value error of 1e-6 in at most 100
// halvings, then up to 60 halvings to a relative position of 1e-15.
template <class F>
static double old_noncentral_bisect(F f, double p, double lo, double hi, bool decreasing) {
  double x = 0, diff = 1;
  int count = 0;
  while (std::fabs(diff) > 1e-6) {
    x = (lo + hi) / 2;
    const double v = f(x);
    diff = v - p;
    // An increasing f lowers hi when the value is at or above p; a decreasing one lowers hi when
    // it is below p.
    if ((diff >= 0) != decreasing) hi = x;
    else lo = x;
    if (poll_step() || bad(v) || ++count > 100) return sys_missing;
  }
  const double tol = std::fabs(x * 1e-15);
  // Where f is flat, a value error of 1e-6 leaves x loose, so the same bracket is narrowed further
  // by position.
  for (int k = 0; k < 60; k++) {
    const double m = (lo + hi) / 2;
    if (std::fabs(m - x) <= tol) break;
    x = m;
    diff = f(x) - p;
    if ((diff >= 0) != decreasing) hi = x;
    else lo = x;
    if (poll_step()) return sys_missing;
  }
  return x;
}

double fn_invnibeta_old(double a, double b, double lambda, double p) {
  if (bad(p) || !(p > 0 && p < 1)) return sys_missing;
  return old_noncentral_bisect([&](double x) { return fn_nibeta(a, b, lambda, x); }, p, 0, 1, false);
}

// Moves the bracket [0, 2 (df1 + lambda)/df1] up while the tail at its top
// is still at least p; false on a missing value or a Break.
static bool nF_bracket(double df1, double df2, double lambda, double p, double *lo, double *hi) {
  *lo = 0;
  *hi = 2 * (df1 + lambda) / df1;
  for (;;) {
    const double t = fn_nFtail(df1, df2, lambda, *hi);
    // Has to come before the comparison with p: a missing tail is large and would look like a
    // reason to keep doubling. It also stops on invalid df1, df2 or lambda.
    if (bad(t)) return false;
    // The tail falls as f grows, so a top below p closes the bracket. With df1 = 5 and lambda = 10
    // the first bracket is [0, 6], the next [6, 12].
    if (!(p <= t)) return true;
    *lo = *hi;
    *hi *= 2;
    if (poll_step() || !std::isfinite(*hi)) return false;
  }
}

double fn_invnFtail_old(double df1, double df2, double lambda, double p) {
  if (bad(p) || !(p > 0 && p < 1)) return sys_missing;
  double lo, hi;
  if (!nF_bracket(df1, df2, lambda, p, &lo, &hi)) return sys_missing;
  return old_noncentral_bisect([&](double f) { return fn_nFtail(df1, df2, lambda, f); }, p, lo, hi,
                               true);
}

double fn_invnibeta(double a, double b, double lambda, double p) {
  if (bad(p) || p < 0 || p > 1 || !(lambda <= 1000)) return sys_missing;
  if (p == 0 || p == 1) return p;
  if (lambda == 0) return fn_invibeta(a, b, p);
  return dist_bisect([&](double x) { return fn_nibeta(a, b, lambda, x); }, p, 0, 1,
                     BisectSpec{.increasing = true, .expand = false, .smallest_tol = true});
}

double fn_invnFtail(double df1, double df2, double lambda, double p) {
  if (bad(p) || p <= 0 || p > 1 || !(lambda <= 1000)) return sys_missing;
  // The whole distribution lies above 0, so a tail of 1 needs no search.
  if (p == 1) return 0;
  if (lambda == 0) return fn_invFtail(df1, df2, p);
  double lo, hi;
  if (!nF_bracket(df1, df2, lambda, p, &lo, &hi)) return sys_missing;
  return dist_bisect([&](double f) { return fn_nFtail(df1, df2, lambda, f); }, p, lo, hi,
                     BisectSpec{.increasing = false, .expand = false, .smallest_tol = true});
}
