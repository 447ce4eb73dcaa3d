// The gamma and chi-squared distributions through the incomplete gamma
// ratio, their inverses by the bracketed bisection, and the gamma density.
#include <cmath>

#include "engine/core/cells.h"
#include "engine/expr/distrib.h"
#include "engine/expr/distsearch.h"
#include "engine/expr/mathfuncs.h"
#include "engine/expr/specfun.h"

// Reads both tails of the gamma distribution from one gratio call and reaches chi-squared by
// halving x and df. The inverses search the forward functions with dist_bisect and pass a
// probability above 0.5 to the opposite tail; the chi-squared inverses double the gamma result.
// This counter is raised by dist_bisect on each evaluation, for every family that searches through
// it.
long dist_search_evaluations = 0;

static bool bad(double x) { return is_missing(x) || std::isnan(x); }

// P or Q of the incomplete gamma ratio; "." when it reports an error.
static double gamma_ratio(double a, double x, bool upper) {
  double p = 0, q = 0;
  gratio(a, x, &p, &q, 0);
  // A p of 2, which no probability can be, is how gratio reports failure.
  if (p == 2) return sys_missing;
  return upper ? q : p;
}

static double gammap_either(double a, double x, bool upper) {
  if (bad(a) || bad(x) || a < 1e-10 || a > 1e17) return sys_missing;
  if (x <= 0) return upper ? 1 : 0;
  return gamma_ratio(a, x, upper);
}

double fn_gammap(double a, double x) { return gammap_either(a, x, false); }
double fn_gammaptail(double a, double x) { return gammap_either(a, x, true); }

static double chi2_either(double x, double df, bool upper) {
  if (bad(x) || bad(df) || df <= 0 || df < 2e-10 || df > 2e17) return sys_missing;
  if (x < 0) return upper ? 1 : 0;
  return gammap_either(df / 2, x / 2, upper);
}

double fn_chi2(double x, double df) { return chi2_either(x, df, false); }
double fn_chi2tail(double x, double df) { return chi2_either(x, df, true); }

double fn_invgammap(double a, double p) {
  if (bad(a) || bad(p) || a > 1e17 || a < 1e-10 || p < 0 || p >= 1) return sys_missing;
  if (p == 0) return 0;
  if (p > 0.5) return fn_invgammaptail(a, 1 - p);
  // hi doubles from 500 until the probability there exceeds p; at the cap of 1e17 the search gives
  // up with missing.
  return dist_bisect([a](double x) { return fn_gammap(a, x); }, p, 0, 500,
                     BisectSpec{.increasing = true, .expand = true, .cap = true});
}

double fn_invgammaptail(double a, double q) {
  if (bad(a) || bad(q) || a < 1e-10 || a > 1e17 || q <= 0 || q > 1) return sys_missing;
  if (q == 1) return 0;
  if (q > 0.5) return fn_invgammap(a, 1 - q);
  // The fixed limit of 60 fine steps holds even for a root near 0, where the lower-tail inverse is
  // allowed 200.
  return dist_bisect([a](double x) { return fn_gammaptail(a, x); }, q, 0, 500,
                     BisectSpec{.increasing = false, .expand = true, .cap = true, .fine_limit = 60});
}

// Doubling a missing value would turn it into some other number, so it is passed on unscaled.
static double twice(double y) { return is_missing(y) ? sys_missing : 2 * y; }

static bool bad_df(double df) { return bad(df) || df < 2e-10 || df > 2e17; }

double fn_invchi2(double df, double p) {
  if (bad_df(df) || bad(p)) return sys_missing;
  return twice(fn_invgammap(df / 2, p));
}
double fn_invchi2tail(double df, double q) {
  if (bad_df(df) || bad(q)) return sys_missing;
  return twice(fn_invgammaptail(df / 2, q));
}
double fn_invchi(double df, double q) {
  if (bad_df(df) || bad(q)) return sys_missing;
  // q is an upper-tail probability, so the lower-tail inverse is asked for 1 - q.
  return twice(fn_invgammap(df / 2, 1 - q));
}

double fn_gammaden(double a, double b, double g, double x) {
  if (bad(a) || bad(b) || bad(g) || bad(x) || a <= 0 || b <= 0) return sys_missing;
  if (x < g) return 0;
  const double y = x - g;
  // At the origin the density is infinite for a < 1, 1/b for a = 1 and 0 above; returning here
  // also avoids log(0) below.
  if (y == 0) return a < 1 ? sys_missing : a == 1 ? 1 / b : 0;
  const double lg = fn_lngamma(a);
  if (is_missing(lg)) return sys_missing;
  // Summed as logarithms so that a large power and a large gamma function can cancel before
  // anything overflows.
  return math_exp((a - 1) * std::log(y) - lg - a * std::log(b) - y / b);
}
