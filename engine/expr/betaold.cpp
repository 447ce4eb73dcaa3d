// The legacy incomplete beta (a power series, two continued fractions and a
// swap of the parameters above the mean), the legacy F, t and binomial
// functions on it, and the legacy inverses with their simpler bisection;
// they keep the results of earlier releases under their underscore names.
#include <cmath>

#include "engine/core/cells.h"
#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"
#include "w/console.h"

namespace {

// The incomplete beta is evaluated in incbet_core, which picks a power series or one of two
// continued fractions and may exchange the parameters; two thin wrappers then decide from its
// swapped flag whether to form 1 - t. The F, t and binomial functions map their arguments onto
// those wrappers after rejecting missing input. The inverses feed a forward function to
// legacy_bisect, steered by a LegacySearch record, or transform the answer of another inverse.
// Failure travels as sys_missing, so callers test a result with bad before they scale or
// complement it.
constexpr double MACHEP = 1.1102230246251565e-16;  // 2^-53
constexpr double BIG = 9.223372036854776e18;       // 2^63
constexpr double BIGINV = 1.0842021724855044e-19;  // 2^-63
constexpr double MAXLOG = 709.782712893384, MINLOG = -708.3964185322641;
// Gamma overflows a double a little above 171.6, so a + b below this limit lets gamma_ratio_exp
// form Gamma(a + b) as a plain number.
constexpr double MAXGAM = 171.5;
constexpr int CF_STEPS = 400;

bool bad(double x) { return is_missing(x) || std::isnan(x); }

double gamma_ratio_exp(double a, double b) {
  // Gamma(a + b) / (Gamma(a) Gamma(b)), each Gamma as exp(lngamma).
  return std::exp(fn_lngamma(a + b)) / (std::exp(fn_lngamma(a)) * std::exp(fn_lngamma(b)));
}

double pseries(double a, double b, double x) {
  const double ai = 1 / a;
  double u = (1 - b) * x, v = u / (a + 1);
  const double t1 = v;
  double t = u, n = 2, s = 0;
  const double z = MACHEP * ai;
  // The stop test is relative to the leading term 1/a. For a whole number b the factor n - b
  // reaches zero and the series ends by itself.
  for (int k = 0; std::fabs(v) > z && k < 100000; k++) {
    u = (n - b) * x / n;
    t *= u;
    v = t / (a + n);
    s += v;
    n += 1;
  }
  // The first term and then 1/a are added last, so that the small later terms are summed before
  // they meet the large ones.
  s += t1;
  s += ai;
  u = a * std::log(x);
  if (a + b < MAXGAM && std::fabs(u) < MAXLOG) return s * gamma_ratio_exp(a, b) * math_pow(x, a);
  // Where Gamma(a + b) or x^a could leave the range of a double, the product is formed as a sum of
  // logarithms, and a result below MINLOG becomes 0.
  const double lt = fn_lngamma(a + b) - fn_lngamma(a) - fn_lngamma(b) + u + std::log(s);
  return lt < MINLOG ? 0 : std::exp(lt);
}

// The two continued fractions; the second works on z = x/(1 - x).
template <bool second>
double continued_fraction(double a, double b, double x) {
  double k1 = a, k2 = second ? b - 1 : a + b, k3 = a, k4 = a + 1, k5 = 1,
         k6 = second ? a + b : b - 1, k7 = second ? a + 1 : a + 1, k8 = a + 2;
  const double z = second ? x / (1 - x) : x;
  double pkm2 = 0, qkm2 = 1, pkm1 = 1, qkm1 = 1, ans = 1, r = 1;
  const double thresh = 3 * MACHEP;
  // Each pass applies one odd and one even coefficient of the fraction, keeping only the last two
  // numerators and denominators. If 400 passes do not meet the threshold, the latest ratio is
  // returned.
  for (int n = 0; n < CF_STEPS; n++) {
    double xk = -(z * k1 * k2) / (k3 * k4);
    double pk = pkm1 + pkm2 * xk, qk = qkm1 + qkm2 * xk;
    pkm2 = pkm1, pkm1 = pk, qkm2 = qkm1, qkm1 = qk;
    xk = (z * k5 * k6) / (k7 * k8);
    pk = pkm1 + pkm2 * xk;
    qk = qkm1 + qkm2 * xk;
    pkm2 = pkm1, pkm1 = pk, qkm2 = qkm1, qkm1 = qk;
    // A zero denominator keeps the previous ratio, and a zero ratio sets t to 1 below, so neither
    // divides by zero and the loop goes on.
    if (qk != 0) r = pk / qk;
    double t;
    if (r != 0) {
      t = std::fabs((ans - r) / r);
      ans = r;
    } else {
      t = 1;
    }
    if (t < thresh) break;
    k1 += 1;
    if (second) k2 -= 1;
    else k2 += 1;
    k3 += 2;
    k4 += 2;
    k5 += 1;
    if (second) k6 += 1;
    else k6 -= 1;
    k7 += 2;
    k8 += 2;
    // All four values are scaled by the same factor, which leaves pk/qk unchanged while keeping
    // the recurrence away from overflow here and from underflow in the next test.
    if (std::fabs(qk) + std::fabs(pk) > BIG) {
      pkm2 *= BIGINV, pkm1 *= BIGINV, qkm2 *= BIGINV, qkm1 *= BIGINV;
    }
    if (std::fabs(qk) < BIGINV || std::fabs(pk) < BIGINV) {
      pkm2 *= BIG, pkm1 *= BIG, qkm2 *= BIG, qkm1 *= BIG;
    }
  }
  return ans;
}

// Steps 2 to 5 of the legacy incomplete beta on (a, b, x) with xc = 1 - x
// as given; *swapped tells whether the parameters were exchanged.
double incbet_core(double a, double b, double x, double xc, bool *swapped) {
  *swapped = false;
  if (b * x <= 1 && x <= 0.95) return pseries(a, b, x);
  const double w0 = xc;
  // Above the mean a/(a + b) the complementary problem is solved instead. x takes the xc that was
  // passed in, not a fresh 1 - x, so a tiny complement keeps its digits.
  if (x > a / (a + b)) {
    std::swap(a, b);
    xc = x;
    x = w0;
    *swapped = true;
    if (b * x <= 1 && x <= 0.95) return pseries(a, b, x);
  }
  // The sign tells on which side of (a - 1)/(a + b - 2) x lies: below it the first fraction is
  // used, otherwise the second, whose value must also be divided by xc.
  double y = x * (a + b - 2) - (a - 1);
  const double w = y < 0 ? continued_fraction<false>(a, b, x) : continued_fraction<true>(a, b, x) / xc;
  y = a * std::log(x);
  const double u = b * std::log(xc);
  if (a + b < MAXGAM && std::fabs(y) < MAXLOG && std::fabs(u) < MAXLOG) {
    double t = math_pow(xc, b) * math_pow(x, a) / a * w;
    return t * gamma_ratio_exp(a, b);
  }
  const double lab = fn_lngamma(a + b);
  y = std::log(w / a) + y + u + lab - fn_lngamma(a) - fn_lngamma(b);
  // y is what remains after large log gammas cancel; if it is smaller than 1e-14 of lnGamma(a +
  // b), the result is given as missing.
  if (std::fabs(y) * 1e14 < std::fabs(lab)) return sys_missing;
  return y < MINLOG ? 0 : std::exp(y);
}

double beta_incbet_old(double a, double b, double x) {
  // Written as !(a > 0) so that a NaN parameter is rejected along with zero and negative ones.
  if (!(a > 0) || !(b > 0)) return sys_missing;
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  bool swapped;
  double t = incbet_core(a, b, x, 1 - x, &swapped);
  if (bad(t)) return sys_missing;
  // The floor of 2^-53 keeps the complement at or below the largest double under 1, so a swapped
  // result for x < 1 does not reach 1.
  if (swapped) t = 1 - (t > MACHEP ? t : MACHEP);
  return t;
}

// I_x(b, a) as 1 - I_(1-x)(a, b), formed only where the direct form would
// not form the complement.
double beta_incbet_rev_old(double a, double b, double x) {
  if (!(a > 0) || !(b > 0)) return sys_missing;
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  bool swapped;
  const double t = incbet_core(a, b, 1 - x, x, &swapped);
  if (bad(t)) return sys_missing;
  // The core was asked for I_(1-x)(a, b). If it swapped, it already holds I_x(b, a) and t is
  // returned as it is; otherwise the complement is taken here.
  return swapped ? t : 1 - (t > MACHEP ? t : MACHEP);
}

}  // namespace

double fn_ibeta_old(double a, double b, double x) {
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(x) || bad(a) || bad(b) || bad(x))
    return sys_missing;
  return beta_incbet_old(a, b, x);
}

static bool bad_f(double f, double df1, double df2) {
  return bad(f) || bad(df1) || bad(df2) || !(df1 > 0) || !(df2 > 0);
}

double fn_Ftail_old(double f, double df1, double df2) {
  if (bad_f(f, df1, df2)) return sys_missing;
  if (f <= 0) return 1;
  // The upper tail is I_x(df2/2, df1/2) at x = df2/(df2 + f df1). For f = 1 and df1 = df2 = 2, x
  // is 0.5 and the tail is 0.5.
  return fn_ibeta_old(df2 / 2, df1 / 2, df2 / (df2 + f * df1));
}

double fn_F_old(double f, double df1, double df2) {
  if (bad_f(f, df1, df2)) return sys_missing;
  if (f <= 0) return 0;
  // Passing df1 f/(df2 + df1 f) directly, instead of subtracting the tail's argument from 1, keeps
  // the digits of a small f.
  return beta_incbet_rev_old(df2 / 2, df1 / 2, df1 * f / (df2 + df1 * f));
}

double fn_ttail_old(double t, double df) {
  if (bad(t) || bad(df) || !(df > 0)) return sys_missing;
  const double r = fn_ibeta_old(df / 2, 0.5, df / (df + t * t));
  if (bad(r)) return sys_missing;
  // r is the probability of both tails together. For t = 0 the argument is 1, r is 1 and the
  // result is 0.5.
  return t > 0 ? r / 2 : 1 - r / 2;
}

double fn_Binomial_old(double n, double k, double p) {
  if (bad(n) || !(n > 0) || bad(k) || !(p >= 0 && p <= 1)) return sys_missing;
  // These two exits also keep both beta parameters positive. Otherwise P(K >= k) is I_p(k, n - k +
  // 1): n = 2, k = 1, p = 0.5 gives 0.75.
  if (k <= 0) return 1;
  if (n < k) return 0;
  return fn_ibeta_old(k, n - k + 1, p);
}

// ---- The legacy inverses -----------------------------------------------------------

namespace {

// Settings that let one bisection reproduce the stopping rules of the separate inverses.
// coarse_tol is an absolute error in F, while fine_tol is relative to the x found by the coarse
// phase.
struct LegacySearch {
  bool increasing;
  bool bracket;            // expand [0, 500] while on the near side
  bool near_ge = false;    // decreasing F: near side is F(hi) >= t (else >)
  double coarse_tol;
  bool counted = true;     // the coarse phase stops after 101 evaluations
  bool stop_on_missing;    // a missing value ends the search
  double fine_tol;
  bool fine_exhausted_missing = false;
  bool shrink_guard = false;  // the guards of the legacy F inverse
};

// Optionally doubles the bracket, then bisects until F is within coarse_tol of t, then goes on
// until the midpoint hardly moves. lo and hi must enclose the root when no bracket phase is asked
// for.
template <class F>
double legacy_bisect(F f, double t, const LegacySearch &s, double lo = 0, double hi = 500) {
  auto eval = [&](double x) {
    ++dist_search_evaluations;
    return f(x);
  };
  if (s.bracket) {
    double v = eval(hi);
    if (bad(v)) return sys_missing;
    auto near = [&](double v) { return s.increasing ? v <= t : s.near_ge ? v >= t : v > t; };
    // The old upper end becomes the lower one, so [0, 500] turns into [500, 1000], then [1000,
    // 2000], until F(hi) has passed the target.
    while (near(v)) {
      lo = hi;
      hi *= 2;
      v = eval(hi);
      if (poll_step() || bad(v) || !std::isfinite(hi)) return sys_missing;
    }
  }
  double e = 1, mid = 0;
  int evals = 0, same_exponent = 0;
  while (std::fabs(e) > s.coarse_tol) {
    if (s.counted && evals >= 101) return sys_missing;
    mid = (lo + hi) / 2;
    if (s.shrink_guard) {
      // A midpoint equal to an end means no double lies between them. The exponent count below
      // also bounds the search, since 53-bit numbers sharing an exponent cannot be halved apart
      // much more than 50 times.
      if (mid == lo || mid == hi) return sys_missing;
      int elo, ehi;
      std::frexp(lo, &elo);
      std::frexp(hi, &ehi);
      if (lo != 0 && elo == ehi && ++same_exponent >= 55) return sys_missing;
    }
    const double v = eval(mid);
    evals++;
    e = v - t;
    if (s.increasing ? e >= 0 : e < 0) hi = mid;
    else lo = mid;
    if (poll_step()) return sys_missing;
    if (s.stop_on_missing && bad(v)) return sys_missing;
  }
  // The tolerance is fixed from the coarse midpoint and is not updated as mid moves.
  const double xtol = s.fine_tol * std::fabs(mid);
  int j = 0;
  for (;;) {
    const double m = (lo + hi) / 2;
    if (std::fabs(m - mid) <= xtol) break;
    // After 60 refinements the last midpoint is accepted, unless the caller asked for a missing
    // value.
    if (j >= 60) {
      if (s.fine_exhausted_missing) return sys_missing;
      break;
    }
    const double v = eval(m);
    const double em = v - t;
    if (s.increasing ? em >= 0 : em < 0) hi = m;
    else lo = m;
    if (poll_step()) return sys_missing;
    j++;
    mid = m;
  }
  return bad(mid) ? sys_missing : mid;
}

}  // namespace

double fn_invgammap_old(double a, double p) {
  if (bad(p)) return sys_missing;
  if (p == 0) return 0;
  if (p < 0 || p >= 1) return sys_missing;
  return legacy_bisect([a](double x) { return fn_gammap_old(a, x); }, p,
                       LegacySearch{.increasing = true, .bracket = true, .coarse_tol = 1e-7,
                                    .stop_on_missing = false, .fine_tol = 1e-14});
}

double gam_invq_old(double a, double q) {
  if (bad(q)) return sys_missing;
  if (q == 1) return 0;
  // No finite x has Q(a, x) = 0.
  if (q <= 0 || q > 1) return sys_missing;
  return legacy_bisect([a](double x) { return gam_q_old(a, x); }, q,
                       LegacySearch{.increasing = false, .bracket = true, .coarse_tol = 1e-7,
                                    .stop_on_missing = false, .fine_tol = 1e-14});
}

double fn_invchi2_old(double df, double p) {
  if (bad(df) || bad(p)) return sys_missing;
  const double r = fn_invgammap_old(df / 2, p);
  // The test comes before the doubling so that a missing value is not scaled into an ordinary
  // number.
  return bad(r) ? sys_missing : 2 * r;
}

double fn_invchi2tail_old(double df, double q) {
  if (bad(df) || bad(q)) return sys_missing;
  const double r = gam_invq_old(df / 2, q);
  return bad(r) ? sys_missing : 2 * r;
}

double fn_invFtail_old(double df1, double df2, double q) {
  if (bad(q) || q <= 0 || q > 1) return sys_missing;
  auto F = [&](double f) { return fn_Ftail_old(f, df1, df2); };
  // The answer for q = 1 is 0, but the tail is still evaluated once so that bad degrees of freedom
  // give missing.
  if (q == 1) return bad(F(500)) ? sys_missing : 0;
  return legacy_bisect(F, q,
                       LegacySearch{.increasing = false, .bracket = true, .near_ge = true,
                                    .coarse_tol = 1e-6, .stop_on_missing = true, .fine_tol = 1e-15});
}

double fn_invF_old(double df1, double df2, double p) {
  if (bad(p) || p <= 0 || p >= 1) return sys_missing;
  // The coarse phase is not counted here, so shrink_guard is what ends a search that cannot reach
  // the tolerance.
  return legacy_bisect([&](double f) { return fn_F_old(f, df1, df2); }, p,
                       LegacySearch{.increasing = true, .bracket = true, .coarse_tol = 1e-6,
                                    .counted = false, .stop_on_missing = true,
                                    .fine_tol = 1.1102230246251565e-16, .shrink_guard = true});
}

double fn_invttail_old(double q, double df) {
  if (bad(df) || !(df > 0) || bad(q) || q <= 0 || q >= 1) return sys_missing;
  const bool flip = q >= 0.5;
  // The square of a t variable has an F(1, df) distribution, and its tail holds both t tails. For
  // q = 0.975 the F tail is 0.05 and the negative root is returned.
  const double g = fn_invFtail_old(1, df, 2 * (flip ? 1 - q : q));
  if (bad(g) || g < 0) return sys_missing;
  const double t = std::sqrt(g);
  return flip ? -t : t;
}

double fn_invibeta_old(double a, double b, double p) {
  if (bad(a) || bad(b) || bad(p) || p <= 0 || p >= 1 || !(a > 0) || !(b > 0)) return sys_missing;
  // The root lies in [0, 1], so no bracket is grown.
  return legacy_bisect([&](double x) { return fn_ibeta_old(a, b, x); }, p,
                       LegacySearch{.increasing = true, .bracket = false, .coarse_tol = 1e-6,
                                    .stop_on_missing = true, .fine_tol = 1e-15,
                                    .fine_exhausted_missing = true},
                       0, 1);
}

double fn_invbinomial_old(double n, double k, double P) {
  return invbinomial_by_lower_tail(math_trunc(n), math_trunc(k), P, false, fn_invibeta_old);
}
