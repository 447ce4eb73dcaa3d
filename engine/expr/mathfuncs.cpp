// Elementary numeric routines.  Nothing here fails except through the
// system missing value; the weight check alone reports an error.
#include "engine/expr/mathfuncs.h"

#include <cmath>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/expr/eval.h"
#include "engine/interp/cmdparse.h"

// ---------------------------------------------------------------------------
// Primitives

bool expr_missing_flag = false;

double math_sqrt(double x) { return x < 0 ? sys_missing : std::sqrt(x); }

double math_ln(double x) { return x <= 0 ? sys_missing : std::log(x); }

double math_exp(double x) {
  if (x > 709) return sys_missing;
  if (x < -709) return 0;
  return std::exp(x);
}

// A product that left the double range, or reached the missing values.
static bool overflowed(double p) { return !std::isfinite(p) || p >= sys_missing; }

// f multiplied by itself n times, left to right; "." on overflow.
static double repeated_product(double f, int n) {
  double p = f;
  for (int i = 1; i < n; ++i) p *= f;
  return overflowed(p) ? sys_missing : p;
}

double math_pow(double x, double y) {
  if (y == 0) return 1;
  if (x == 0) return y > 0 ? 0 : sys_missing;
  bool integer = std::floor(y) == y;
  if (integer && y >= 1 && y <= 64) return repeated_product(x, (int)y);
  if (integer && y <= -1 && y >= -64) {
    double f = 1 / x;
    // A reciprocal beyond the double range (of a tiny x of either sign)
    // has no value.
    if (overflowed(f)) return sys_missing;
    return y == -1 ? f : repeated_product(f, (int)-y);
  }
  if (x > 0) return math_exp(y * math_ln(x));
  if (!integer) return sys_missing;
  double g = math_exp(y * std::log(-x));
  if (is_missing(g)) return sys_missing;
  return std::floor(y / 2) != y / 2 ? -g : g;
}

// ---------------------------------------------------------------------------
// Trigonometric and hyperbolic functions, the logit family

double math_atan(double x) { return is_missing(x) ? sys_missing : std::atan(x); }

// sqrt(1 - x^2), missing for |x| > 1 (and so for a missing x).
static double unit_cosine(double x) { return math_sqrt(1 - x * x); }

double math_asin(double x) {
  if (x == 1) return MATH_PI / 2;
  if (x == -1) return -MATH_PI / 2;
  double c = unit_cosine(x);
  return is_missing(c) ? sys_missing : math_atan(x / c);
}

double math_acos(double x) {
  if (x == 1) return 0;
  if (x == -1) return MATH_PI;
  double c = unit_cosine(x);
  return is_missing(c) ? sys_missing : MATH_PI / 2 - math_atan(x / c);
}

double math_atan2(double y, double x) {
  return is_missing(y) || is_missing(x) ? sys_missing : std::atan2(y, x);
}

// Beyond 1e18 the double's spacing exceeds the period: no meaningful value.
static bool trig_out_of_range(double x) { return !(x >= -1e18 && x <= 1e18); }

double safe_sin(double x) { return trig_out_of_range(x) ? sys_missing : std::sin(x); }

double safe_cos(double x) { return trig_out_of_range(x) ? sys_missing : std::cos(x); }

double safe_tan(double x) {
  if (trig_out_of_range(x)) return sys_missing;
  double c = std::cos(x);
  return c == 0 ? sys_missing : std::sin(x) / c;
}

// Outside the open interval (0, 1), missing values included.
static bool outside_unit(double x) { return !(x > 0 && x < 1); }

double math_logit(double x) {
  return outside_unit(x) ? sys_missing : std::log(x / (1 - x));
}

double math_invlogit(double x) {
  if (is_missing(x)) return sys_missing;
  if (x < 0) {
    double e = math_exp(x);
    return e / (e + 1);
  }
  if (x == 0) return 0.5;
  return 1 / (1 + math_exp(-x));
}

double math_cloglog(double x) {
  if (outside_unit(x)) return sys_missing;
  double c = math_ln(1 - x);
  return is_missing(c) ? sys_missing : math_ln(-c);
}

double math_invcloglog(double x) {
  if (is_missing(x)) return sys_missing;
  double a = math_exp(x);
  if (is_missing(a)) return sys_missing;
  double b = math_exp(-a);
  return is_missing(b) ? sys_missing : 1 - b;
}

double math_tanh(double x) {
  if (is_missing(x)) return sys_missing;
  if (x < 0) {
    double b = math_exp(2 * x);
    return (b - 1) / (b + 1);
  }
  if (x == 0) return 0;
  double b = math_exp(-2 * x);
  return (1 - b) / (1 + b);
}

double math_atanh(double x) {
  if (!(x > -1 && x < 1)) return sys_missing;
  double c = math_ln((1 + x) / (1 - x));
  return is_missing(c) ? sys_missing : c * 0.5;
}

// ---------------------------------------------------------------------------
// Hypotenuse (Moler-Morrison): cubically convergent, never squares a or b.

double math_pythag(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return sys_missing;
  double p = std::fmax(std::fabs(a), std::fabs(b));
  double q = std::fmin(std::fabs(a), std::fabs(b));
  if (p == 0) return 0;
  double r = (q / p) * (q / p);
  for (;;) {
    double t = 4 + r;
    // An infinite pair makes t NaN forever: stop with no value.
    if (std::isnan(t)) return sys_missing;
    if (t == 4) break;
    double s = r / t;
    double u = 1 + 2 * s;
    p = u * p;
    r = r * (s / u) * (s / u);
  }
  return p;
}

double math_hypot(double a, double b) {
  if (is_missing(a) || is_missing(b)) return sys_missing;
  return math_pythag(a, b);
}

double math_finite_or_missing(double x) {
  return std::isfinite(x) && x < sys_missing ? x : sys_missing;
}

// ---------------------------------------------------------------------------
// Helpers of the summary commands

int weight_check(double w, int wtype) {
  if (is_missing(w) || w == 0 || std::isnan(w)) return -1;
  if (w < 0 && wtype != WGT_IW) return err_report(402);
  if (wtype == WGT_FW && std::floor(w) != w) return err_report(401);
  return 0;
}

int weight_value(double *out, int32_t obs) {
  if (!weight_spec.given) {
    *out = 1;
    return 0;
  }
  *out = eval_expr_double(&weight_spec.exp, obs);
  return weight_check(*out, weight_spec.type);
}

// ---------------------------------------------------------------------------
// Legacy generator

static uint32_t legacy_state = 1001;

double rng_legacy_uniform() {
  // 69069 = 3533 + 65536; each product is reduced to 31 bits, then the sum.
  uint32_t s = legacy_state;
  uint32_t a = (3533u * s) & 0x7FFFFFFFu;
  uint32_t b = (65536u * s) & 0x7FFFFFFFu;
  legacy_state = (a + b) & 0x7FFFFFFFu;
  return legacy_state / 2147483648.0;
}

void rng_legacy_seed(int32_t seed) {
  uint32_t s = seed < 0 ? 0u - (uint32_t)seed : (uint32_t)seed;
  if (s == 0) s = 1001;
  legacy_state = s | 1u;
}
