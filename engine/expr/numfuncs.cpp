// Small numeric functions of the expression language: invalid or missing
// arguments give ".", or the argument itself where the rule says so.
#include "engine/expr/numfuncs.h"

#include <cmath>

#include "engine/core/cells.h"
#include "engine/expr/mathfuncs.h"
#include "engine/session/settings.h"

// Applies simple numeric rules to single values or to argument arrays, without keeping state
// between calls. Missing values are stored as large numbers, so functions that order or combine
// their arguments test for them first, while fn_inlist compares them like ordinary values.
// fn_recode and fn_irecode share the ascending check on their thresholds.
double fn_abs(double x) { return is_missing(x) ? sys_missing : std::fabs(x); }

double fn_sign(double x) {
  if (is_missing(x)) return sys_missing;
  return x < 0 ? -1 : x > 0 ? 1 : 0;
}

double fn_float(double x) {
  float f;
  cvt_dbl_to_float(x, &f);
  return cvt_float_to_dbl(&f);
}

double fn_log10(double x) {
  if (is_missing(x)) return sys_missing;
  double l = math_ln(x);
  return is_missing(l) ? sys_missing : l / math_ln(10);
}

double fn_mod(double x, double y) {
  if (is_missing(x) || is_missing(y) || y <= 0) return sys_missing;
  // Rounding in the quotient can leave r slightly negative; adding y brings it back up.
  double r = x - y * std::floor(x / y);
  return r < 0 ? y + r : r;
}

double fn_reldif(double x, double y) {
  // Equality has to be tested before the missing check, or two equal missing values would give
  // missing.
  if (version >= 800 && x == y) return 0;
  if (is_missing(x) || is_missing(y)) return sys_missing;
  return std::fabs(x - y) / (std::fabs(y) + 1);
}

double fn_minmax(const double *args, int n, bool want_max) {
  double best = sys_missing;
  bool found = false;
  for (int i = 0; i < n; ++i) {
    double v = args[i];
    if (is_missing(v)) continue;
    // Without found, the initial missing value would beat every candidate for a maximum.
    if (!found || (want_max ? v > best : v < best)) best = v;
    found = true;
  }
  return best;
}

// args[1..n-1] in ascending order.
static bool ascending(const double *args, int n) {
  // Equal neighbours pass, and so do fewer than two thresholds; the negated comparison refuses
  // NaN.
  for (int i = 2; i < n; ++i)
    if (!(args[i - 1] <= args[i])) return false;
  return true;
}

double fn_recode(const double *args, int n) {
  double x = args[0];
  if (is_missing(x)) return x;
  if (!ascending(args, n)) return sys_missing;
  for (int i = 1; i < n; ++i)
    if (x <= args[i]) return args[i];
  // Also reached with no thresholds, where n = 1 returns x itself.
  return args[n - 1];
}

double fn_irecode(const double *args, int n) {
  double x = args[0];
  if (is_missing(x) || !ascending(args, n)) return sys_missing;
  int below = 0;
  for (int i = 1; i < n; ++i)
    if (args[i] < x) ++below;
  return below;
}

double fn_inlist(const double *args, int n) {
  for (int i = 1; i < n; ++i)
    if (args[0] == args[i]) return 1;
  return 0;
}

double fn_autocode(double x, double n, double x0, double x1) {
  if (!(n > 0 && n < 1000) || x1 <= x0 || is_missing(x0) || is_missing(x1)) return sys_missing;
  if (is_missing(x)) return x;
  double w = (x1 - x0) / n;
  int steps = (int)n - 1;
  // For n = 4 from 0 to 10 the tops tried are 2.5, 5 and 7.5: x = 6 gives 7.5, and x = 9 falls
  // through to x1 = 10.
  for (int k = 1; k <= steps; ++k) {
    double v = x0 + k * w;
    if (v >= x) return v;
  }
  return x1;
}

double fn_inrange(double x, double a, double b) {
  if (is_missing(x)) return 0;
  if (!is_missing(a) && x < a) return 0;
  if (!is_missing(b) && x > b) return 0;
  return 1;
}

double fn_clip(double x, double a, double b) {
  bool has_a = !is_missing(a), has_b = !is_missing(b);
  if (is_missing(x) || (!has_a && !has_b)) return x;
  if (has_a && has_b && a > b) return sys_missing;
  if (has_a && x < a) return a;
  if (has_b && x > b) return b;
  return x;
}

double fn_chop(double x, double eps) {
  if (is_missing(x)) return x;
  if (is_missing(eps) || eps < 0) return sys_missing;
  double r = math_round(x, 1);
  double d = std::fabs(r - x);
  // With eps = 0.01, 2.999 becomes 3 and 2.98 stays.
  return d > 0 && d < eps ? r : x;
}
