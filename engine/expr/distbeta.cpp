// The beta family: the incomplete beta and its tail, the F and Student t
// distributions and the binomial tails through the incomplete beta ratio,
// the beta, F and t densities, and the inverses by the bracketed bisection.
#include <cmath>

#include "engine/core/cells.h"
#include "engine/expr/distrib.h"
#include "engine/expr/distsearch.h"
#include "engine/expr/mathfuncs.h"
#include "engine/expr/specfun.h"

// Turns the F, t and binomial probabilities into calls of the incomplete beta ratio, and finds
// quantiles by searching those same forward functions with dist_bisect. bratio returns the ratio
// and its complement together, so a small tail is read directly instead of as 1 minus a number
// near 1. The inverse beta and inverse F come in lower and upper pairs, and each hands a
// probability above 0.5 to its partner, so the search runs on the smaller tail. The t quantiles go
// through F with 1 numerator degree of freedom, the binomial ones through the inverse beta.
static bool bad(double x) { return is_missing(x) || std::isnan(x); }
// Written as a negated range test so that a NaN, which fails both comparisons, counts as outside.
static bool out_of(double v, double lo, double hi) { return !(v >= lo && v <= hi); }

static double beta_ratio(double a, double b, double x, bool upper) {
  double w, w1;
  int32_t ierr;
  bratio(a, b, x, 1 - x, &w, &w1, &ierr);
  if (ierr != 0) return sys_missing;
  return upper ? w1 : w;
}

// P(F > f) with upper, else P(F <= f).
static double beta_f_ratio(double f, double df1, double df2, bool upper) {
  const double s = df1 * f, d = df2 + s;
  double w, w1;
  int32_t ierr;
  // Uses P(F > f) = I_x(df2/2, df1/2) with x = df2 / (df2 + df1 f). Both x and its complement are
  // formed as quotients, so neither loses digits to 1 - x. For df1 = df2 = 2 and f = 3, s = 6, d =
  // 8 and x = 0.25, which is also the upper tail.
  bratio(df2 / 2, df1 / 2, df2 / d, s / d, &w, &w1, &ierr);
  if (ierr != 0) return sys_missing;
  return upper ? w : w1;
}

static double ibeta_either(double a, double b, double x, bool upper) {
  // The shapes are checked before the ends of x, so an unusable a or b gives missing even where x
  // alone would settle the answer.
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(x) || bad(a) || bad(b) || bad(x) ||
      out_of(a, 1e-10, 1e17) || out_of(b, 1e-10, 1e17))
    return sys_missing;
  if (x <= 0) return upper ? 1 : 0;
  if (x >= 1) return upper ? 0 : 1;
  return beta_ratio(a, b, x, upper);
}

double fn_ibeta(double a, double b, double x) { return ibeta_either(a, b, x, false); }
double fn_ibetatail(double a, double b, double x) { return ibeta_either(a, b, x, true); }

// The limits are twice those of the beta shapes because df is halved before it becomes one.
static bool bad_df(double df) { return bad(df) || df <= 0 || out_of(df, 2e-10, 2e17); }

static double F_either(double f, double df1, double df2, bool upper) {
  if (bad(f) || bad_df(df1) || bad_df(df2)) return sys_missing;
  if (f <= 0) return upper ? 1 : 0;
  return beta_f_ratio(f, df1, df2, upper);
}

double fn_F(double f, double df1, double df2) { return F_either(f, df1, df2, false); }
double fn_Ftail(double f, double df1, double df2) { return F_either(f, df1, df2, true); }

// w, the two-sided probability, and w1 = 1 - w; false when not computable.
static bool t_ratio(double t, double df, double *w, double *w1) {
  if (bad(t) || bad_df(df)) return false;
  const double s = t * t, d = df + s;
  int32_t ierr;
  // The square of t follows F with 1 and df degrees of freedom, so the sign of t drops out here
  // and w is P(|T| > |t|). For df = 1 and t = 1 both ratios are 0.5, and so is w.
  bratio(df / 2, 0.5, df / d, s / d, w, w1, &ierr);
  return ierr == 0;
}

double fn_tprob(double t, double df) {
  double w, w1;
  return t_ratio(t, df, &w, &w1) ? w : sys_missing;
}

double fn_ttail(double t, double df) {
  double w, w1;
  if (!t_ratio(t, df, &w, &w1)) return sys_missing;
  // By symmetry half of w lies beyond |t|. For t <= 0 the tail also takes in the whole middle part
  // w1: df = 1, t = -1 gives 0.25 + 0.5 = 0.75.
  return t > 0 ? w / 2 : w / 2 + w1;
}

static bool bad_binomial(double n, double k, double p) {
  // k is not held to 0..n here, because each caller answers a k outside that range with 0 or 1
  // itself.
  return bad(n) || n < 0 || bad(k) || !(p >= 0 && p <= 1) || n > 1e17;
}

double fn_Binomial(double n, double k, double p) {
  if (bad_binomial(n, k, p)) return sys_missing;
  if (k <= 0) return 1;
  if (n < k) return 0;
  // P(K >= k) = I_p(k, n - k + 1). The two returns above keep both shapes positive. For n = 2, k =
  // 1, p = 0.5 this is 1 - 0.5^2 = 0.75.
  return fn_ibeta(k, n - k + 1, p);
}

double fn_binomial(double n, double k, double p) {
  if (bad_binomial(n, k, p)) return sys_missing;
  if (k < 0) return 0;
  if (n <= k) return 1;
  // P(K <= k) is the complement of P(K >= k + 1), hence the shift by one and the upper tail. The n
  // <= k return above keeps the second shape positive.
  return fn_ibetatail(k + 1, n - k, p);
}

double fn_betaden(double a, double b, double x) {
  if (bad(a) || bad(b) || !(a > 0) || !(b > 0) || bad(x)) return sys_missing;
  if (x < 0 || x > 1) return 0;
  const double ga = fn_lngamma(a), gb = fn_lngamma(b), gab = fn_lngamma(a + b);
  if (is_missing(ga) || is_missing(gb) || is_missing(gab)) return sys_missing;
  const double m = gab - ga - gb;
  if (is_missing(m)) return sys_missing;
  if (x == 0 || x == 1) {
    const double s = x == 0 ? a : b;
    // At an end the exponent of the vanishing factor decides: below 1 the density is infinite and
    // becomes missing, at 1 it is the constant 1/B(a, b), above 1 it is 0. For a = 1, b = 3, x = 0
    // the result is 3. Handling the ends here also keeps log(0) out of the general formula.
    return s < 1 ? sys_missing : s == 1 ? math_exp(m) : 0;
  }
  return math_exp((b - 1) * std::log(1 - x) + m + (a - 1) * std::log(x));
}

double fn_Fden(double df1, double df2, double f) {
  if (bad(df1) || bad(df2) || bad(f) || !(df1 > 0) || !(df2 > 0)) return sys_missing;
  if (f < 0) return 0;
  const double h = df1 / 2, k = df2 / 2;
  const double lhk = fn_lngamma(h + k), lh = fn_lngamma(h), lk = fn_lngamma(k);
  if (is_missing(lhk) || is_missing(lh) || is_missing(lk)) return sys_missing;
  // u gathers the factors free of f, (h/k)^h / B(h, k), and v below those that depend on it. That
  // makes u the whole density at f = 0 when h is 1, where the general form would multiply 0 by
  // log(0).
  const double u = math_exp(h * std::log(h / k) + lhk - lh - lk);
  if (is_missing(u)) return sys_missing;
  if (f == 0) return h < 1 ? sys_missing : h == 1 ? u : 0;
  const double v = math_exp((h - 1) * std::log(f) - (h + k) * std::log(f * h / k + 1));
  if (is_missing(v)) return sys_missing;
  const double r = u * v;
  return is_missing(r) || std::isnan(r) ? sys_missing : r;
}

double fn_tden(double df, double t) {
  if (bad(df) || bad(t) || !(df > 0)) return sys_missing;
  const double e = df / 2;
  const double l1 = fn_lngamma(e + 0.5), l2 = fn_lngamma(e);
  if (is_missing(l1) || is_missing(l2)) return sys_missing;
  // The normalising constant, which is also the density at t = 0; for df = 1 it is 1/pi.
  const double c = math_exp(l1 - l2 - std::log(df * MATH_PI) / 2);
  if (is_missing(c)) return sys_missing;
  if (t == 0) return c;
  const double d = math_exp((e + 0.5) * std::log(t * t / df + 1));
  if (is_missing(d)) return sys_missing;
  const double r = c / d;
  return is_missing(r) || std::isnan(r) ? sys_missing : r;
}

// ---- Inverses ------------------------------------------------------------------

static bool bad_shape(double a, double b) {
  // Repeats the range of ibeta_either, so that the shortcuts for a probability of 0 or 1 cannot
  // answer for shapes the forward function refuses.
  return bad(a) || bad(b) || !(a > 0) || !(b > 0) || out_of(a, 1e-10, 1e17) ||
         out_of(b, 1e-10, 1e17);
}

double fn_invibeta(double a, double b, double p) {
  if (bad_shape(a, b) || bad(p) || p < 0 || p > 1) return sys_missing;
  if (p == 0) return 0;
  if (p == 1) return 1;
  // The comparison is strict and the partner receives a value below 0.5, so the two inverses
  // cannot call each other endlessly. A p of 0.9 becomes an upper-tail search for 0.1.
  if (p > 0.5) return fn_invibetatail(a, b, 1 - p);
  // x is confined to 0..1, so the bracket is complete from the start and needs no expansion.
  return dist_bisect([&](double x) { return fn_ibeta(a, b, x); }, p, 0, 1,
                     BisectSpec{.increasing = true, .expand = false});
}

double fn_invibetatail(double a, double b, double q) {
  if (bad_shape(a, b) || bad(q) || q < 0 || q > 1) return sys_missing;
  if (q == 0) return 1;
  if (q == 1) return 0;
  if (q > 0.5) return fn_invibeta(a, b, 1 - q);
  return dist_bisect([&](double x) { return fn_ibetatail(a, b, x); }, q, 0, 1,
                     BisectSpec{.increasing = false, .expand = false});
}

double fn_invFtail(double df1, double df2, double q) {
  if (bad_df(df1) || bad_df(df2)) return sys_missing;
  if (q == 1) return 0;
  if (bad(q) || q <= 0 || q > 1) return sys_missing;
  if (q > 0.5) return fn_invF(df1, df2, 1 - q);
  // F has no upper bound, so the bracket starts at 0..500 and hi doubles while the tail there is
  // still at least q.
  return dist_bisect([&](double f) { return fn_Ftail(f, df1, df2); }, q, 0, 500,
                     BisectSpec{.increasing = false, .expand = true, .tail_ge = true});
}

double fn_invF(double df1, double df2, double p) {
  if (bad_df(df1) || bad_df(df2)) return sys_missing;
  if (p == 0) return 0;
  if (bad(p) || p < 0 || p >= 1) return sys_missing;
  if (p > 0.5) return fn_invFtail(df1, df2, 1 - p);
  return dist_bisect([&](double f) { return fn_F(f, df1, df2); }, p, 0, 500,
                     BisectSpec{.increasing = true, .expand = true});
}

double fn_invttail(double q, double df) {
  if (bad_df(df) || bad(q) || q <= 0 || q >= 1) return sys_missing;
  const bool flip = q > 0.5;
  // The two-sided probability 2q is looked up in F(1, df), and the square root undoes the square.
  // For df = 1 and q = 0.75, flip turns q into 0.25, the lookup of 0.5 gives g = 1, and the result
  // is -1.
  const double g = fn_invFtail(1, df, 2 * (flip ? 1 - q : q));
  if (is_missing(g) || g < 0) return sys_missing;
  const double t = std::sqrt(g);
  return flip ? -t : t;
}

double fn_invt(double p, double df) {
  if (bad_df(df) || bad(p)) return sys_missing;
  // Here p is the two-sided P(|T| <= t), unlike the one-sided q of fn_invttail, so the result is
  // never negative. A p outside 0..1, or equal to 1, is refused by fn_invFtail.
  const double g = fn_invFtail(1, df, 1 - p);
  if (is_missing(g) || g < 0) return sys_missing;
  return std::sqrt(g);
}

static bool bad_count(double n, double P) { return bad(n) || !(P > 0 && P < 1) || n <= 0 || n > 1e17; }

double fn_invbinomial(double n, double k, double P) {
  // Counts are made whole before the checks, so an n of 0.5 becomes 0 and is refused.
  n = std::floor(n);
  k = std::floor(k);
  if (bad_count(n, P) || bad(k) || k < 0 || n <= k) return sys_missing;
  if (k == 0) {
    // With k = 0 the equation is (1 - p)^n = P and has the closed solution 1 - P^(1/n): n = 2, P =
    // 0.25 gives 0.5.
    const double e = math_exp(std::log(P) / n);
    return is_missing(e) ? e : 1 - e;
  }
  return fn_invibetatail(k + 1, n - k, P);
}

double fn_invbinomialtail(double n, double k, double P) {
  n = std::floor(n);
  k = std::floor(k);
  // k = 0 is refused because P(K >= 0) is 1 for every p and cannot equal a P below 1.
  if (bad_count(n, P) || bad(k) || k <= 0 || n < k) return sys_missing;
  // Only n successes out of n remain, so p^n = P is solved directly; the other k need the search.
  if (n == k) return math_exp(std::log(P) / n);
  return fn_invibeta(k, n - k + 1, P);
}

double invbinomial_by_lower_tail(double n, double k, double P, bool bounded,
                                 double (*invibeta)(double, double, double)) {
  if (bad(n) || bad(k) || !(P > 0 && P < 1) || n <= 0 || k < 0 || n < k || (bounded && n > 1e17))
    return sys_missing;
  if (P <= 0.5) {
    if (k == 0) return 0;
    if (n == k) return math_exp(std::log(P) / n);
    return invibeta(k, n - k + 1, P);
  }
  // Above 0.5 the count moves up by one. With k = 0 that means 1 - (1 - p)^n = P, so n = 2 and P =
  // 0.75 give e = 0.5 and p = 0.5.
  if (k == 0) {
    const double e = math_exp(std::log(1 - P) / n);
    return is_missing(e) ? e : 1 - e;
  }
  if (n == k) return 1;
  return invibeta(k + 1, n - k, P);
}

double fn_invbinomial_pre10(double n, double k, double P) {
  return invbinomial_by_lower_tail(std::floor(n), std::floor(k), P, true, fn_invibeta);
}
