// The polynomial factor V(n, c) of the modified Bessel function of the
// second kind of half-integer order, with the first two derivatives of its
// logarithm, by recurrence; and the mean of 1/K over the positive values of
// a binomial or hypergeometric count K.
#include <cmath>
#include <initializer_list>

#include "engine/core/cells.h"
#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"
#include "w/console.h"

static bool bad(double x) { return is_missing(x) || std::isnan(x); }

// The recurrences overflow for large c n; an infinite or undefined value
// leaves as missing.
static double usable(double x) { return bad(x) || !std::isfinite(x) ? sys_missing : x; }

// The order m, or -1 when the arguments are refused.
static int32_t bk_order(double c, double n) {
  if (bad(c) || bad(n) || c < 0 || n < 0 || n > 65536) return -1;
  return (int32_t)n;
}

double fn_lnbk(double c, double n) {
  const int32_t m = bk_order(c, n);
  if (m < 0) return sys_missing;
  double v2 = 1, v1 = 1;  // v_(i-2), v_(i-1)
  for (int32_t i = 2; i <= m; i++) {
    const double v = v2 + (2.0 * i - 3) * c * v1;
    v2 = v1;
    v1 = v;
  }
  if (is_missing(usable(v1))) return sys_missing;
  return usable(math_ln(v1));
}

double fn_dibk(double c, double n) {
  const int32_t m = bk_order(c, n);
  if (m < 0) return sys_missing;
  if (m <= 1) return 0;
  double v2 = 1, v1 = 1 + c, d2 = 0, d1 = 1;
  for (int32_t i = 3; i <= m; i++) {
    const double v = v2 + (2.0 * i - 3) * c * v1;
    const double d = d2 + (2.0 * i - 3) * (v1 + c * d1);
    v2 = v1, v1 = v, d2 = d1, d1 = d;
  }
  return usable(d1 / v1);
}

double fn_tribk(double c, double n) {
  const int32_t m = bk_order(c, n);
  if (m < 0) return sys_missing;
  if (m <= 1) return 0;
  if (m == 2) return usable(-1 / ((1 + c) * (1 + c)));
  // v, v' and v'' at i - 2 and i - 1, from i = 2 and 3.
  double v2 = 1 + c, v1 = 1 + 3 * c + 3 * c * c;
  double d2 = 1, d1 = 3 + 6 * c;
  double s2 = 0, s1 = 6;
  for (int32_t i = 4; i <= m; i++) {
    const double v = v2 + (2.0 * i - 3) * c * v1;
    const double d = d2 + (2.0 * i - 3) * (v1 + c * d1);
    const double s = s2 + (2.0 * i - 3) * (2 * d1 + c * s1);
    v2 = v1, v1 = v, d2 = d1, d1 = d, s2 = s1, s1 = s;
  }
  return usable((s1 - d1 * d1 / v1) / v1);
}

// The three counts, each within rounding of a whole number.
static bool bad_counts(double N, double M, double n) {
  for (double v : {N, M, n})
    if (bad(v) || v != math_round(v, 1)) return true;
  return M > N || n > N || N < 1 || M < 1 || n < 1;
}

double fn_E1overkBin(double N, double M, double n) {
  if (bad_counts(N, M, n)) return sys_missing;
  if (N == 1 || n == 1) return 1;
  if (M == N) return 1 / n;
  const double p = M / N, q = (N - M) / N;
  const double lq = std::log(q), lp = std::log(p), lgn = fn_lngamma(n + 1);
  double sum = 0;
  for (double i = 1; i <= n - 1; i++) {
    if (poll_step()) return sys_missing;
    const double t = math_exp((n - i) * lq + i * lp + lgn - fn_lngamma(i + 1) - fn_lngamma(n - i + 1));
    if (bad(t)) return sys_missing;
    sum += t / i;
  }
  const double u = math_exp(n * lp), v = math_exp(n * lq);
  if (bad(u) || bad(v)) return sys_missing;
  return usable((sum + u / n) / (1 - v));
}

double fn_E1overkHyp(double N, double M, double n) {
  if (bad_counts(N, M, n)) return sys_missing;
  if (N == 1 || M == 1 || n == 1) return 1;
  if (N == n) return 1 / M;
  const double w = M + n - N;
  const double from = w > 1 ? w : 1, to = M < n ? M : n;
  const double common = fn_lngamma(M + 1) + fn_lngamma(N - M + 1) - fn_lngamma(N + 1) +
                        fn_lngamma(n + 1) + fn_lngamma(N - n + 1);
  double sum = 0;
  for (double i = from; i <= to; i++) {
    if (poll_step()) return sys_missing;
    const double t = math_exp(common - fn_lngamma(i + 1) - fn_lngamma(M - i + 1) -
                              fn_lngamma(n - i + 1) - fn_lngamma(N - M - n + i + 1));
    if (bad(t)) return sys_missing;
    sum += t / i;
  }
  if (w >= 1) return usable(sum);
  const double g = math_exp(fn_lngamma(N - M + 1) - fn_lngamma(n + 1) - fn_lngamma(N - M - n + 1) -
                            fn_lngamma(N + 1) + fn_lngamma(n + 1) + fn_lngamma(N - n + 1));
  if (bad(g)) return sys_missing;
  return usable(sum / (1 - g));
}
