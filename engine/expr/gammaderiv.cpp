// The incomplete gamma integral with its first and second derivatives in
// the shape and the point (a power series for small x, the Legendre
// continued fraction for large x, each differentiated term by term), the
// derivative functions of the language, and the legacy gamma and
// chi-squared functions that keep the results of earlier releases.
#include <cmath>
#include <initializer_list>

#include "engine/core/cells.h"
#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

constexpr int KERNEL_STEPS = 1500;

bool bad(double x) { return is_missing(x) || std::isnan(x); }

// The kernels' loops only pump messages, at ten times the poll rate, and
// never test Break: they end within their step limit anyway.
inline void kernel_poll() {
  if (++poll_counter >= 10 * pollrate) poll_messages();
}

// The exponent L has lost its digits to cancellation.
bool lost(double L, double x, double a) {
  return 2 * std::fabs(L) / (x + a + 2) < 1e-13 && std::fabs(L) > 1e-13;
}

double checked(double v) { return bad(v) || !std::isfinite(v) ? sys_missing : v; }

// Elements 0 to 2 of both kernels: the density and its derivatives in x
// and in a and x.
double density_part(double a, double x, double lg, int which, bool test) {
  const double l = std::log(x);
  const double L = (a - 1) * l - lg - x;
  if (test && lost(L, x, a)) return sys_missing;
  const double f = math_exp(L);
  if (bad(f)) return sys_missing;
  switch (which) {
    case 0: return checked(f);
    case 1: return checked(((a - 1) / x - 1) * f);
    default: {
      const double psi = fn_digamma(a);
      return bad(psi) ? sys_missing : checked((l - psi) * f);
    }
  }
}

}  // namespace

double gam_series_deriv(double a, double x, double lg, int which) {
  if (which <= 2) return density_part(a, x, lg, which, a >= 1e-4);
  const double l = std::log(x);
  const double psi = fn_digamma(a), psi1 = fn_trigamma(a);
  if (bad(psi) || bad(psi1)) return sys_missing;
  double g;
  if (a >= 1e-4) {
    const double L = a * l - lg - x;
    if (lost(L, x, a)) return sys_missing;
    g = math_exp(L) / a;
  } else {
    const double lg1 = fn_lngamma(a + 1);
    if (bad(lg1)) return sys_missing;
    g = math_exp(-lg1) * math_exp(a * l) / math_exp(x);
  }
  if (bad(g)) return sys_missing;
  const double d = l - (1 / a + psi);
  const double g1 = g * d;
  const double g2 = g * d * d - g * (psi1 - 1 / (a * a));
  double c = 1, s = 1, c1 = 0, s1 = 0, c2 = 0, s2 = 0, n = a;
  for (int step = 0; step < KERNEL_STEPS; step++) {
    n += 1;
    const double f1 = c1 / c, f2 = c2 / c;
    c = c * x / n;
    c1 = c * (f1 - 1 / n);
    c2 = c1 * c1 / c + c * (1 / (n * n) + f2 - f1 * f1);
    s += c;
    s1 += c1;
    s2 += c2;
    kernel_poll();
    if (std::fabs(c) < 1e-16 * std::fabs(s)) {
      switch (which) {
        case 3: return checked(g * s1 + s * g1);
        case 4: return checked(g * s2 + 2 * g1 * s1 + s * g2);
        default: return checked(g * s);
      }
    }
  }
  return sys_missing;
}

double gam_cf_deriv(double a, double x, double lg, int which) {
  if (which <= 2) return density_part(a, x, lg, which, true);
  const double l = std::log(x);
  const double psi = fn_digamma(a), psi1 = fn_trigamma(a);
  if (bad(psi) || bad(psi1)) return sys_missing;
  const double L = a * l - lg - x;
  if (lost(L, x, a)) return sys_missing;
  const double g = math_exp(L);
  if (bad(g)) return sys_missing;
  const double g1 = g * (l - psi);
  double g2 = g1 * (l - psi) - g * psi1;
  if (g == 0 && g1 == 0) g2 = 0;
  if (g == 0 && g1 == 0 && g2 == 0) return 0;
  // Elements 1 to 6 of the convergents and their derivatives in a.
  double A[7] = {0, 1, x, x + 1, x * (x + 2 - a), 0, 0};
  double D1[7] = {0, 0, 0, 0, -x, 0, 0};
  double D2[7] = {0, 0, 0, 0, 0, 0, 0};
  double previous = (x + 1) / (x * (x + 2 - a));
  double u = a - 1, b = x + 2 - a, k = 0;
  for (int step = 0; step < KERNEL_STEPS; step++) {
    u -= 1;
    b += 2;
    k += 1;
    const double w = u * k;
    A[5] = w * A[1] + b * A[3];
    A[6] = w * A[2] + b * A[4];
    D1[5] = k * A[1] + w * D1[1] + b * D1[3] - A[3];
    D1[6] = k * A[2] + w * D1[2] + b * D1[4] - A[4];
    D2[5] = 2 * (k * D1[1] - D1[3]) + w * D2[1] + b * D2[3];
    D2[6] = 2 * (k * D1[2] - D1[4]) + w * D2[2] + b * D2[4];
    kernel_poll();
    if (A[6] != 0) {
      const double r = A[5] / A[6];
      if (std::fabs(r - previous) < 1e-16 * std::fabs(r)) {
        const double r1 = (D1[5] - r * D1[6]) / A[6];
        const double r2 = ((D2[5] - r * D2[6]) - 2 * r1 * D1[6]) / A[6];
        switch (which) {
          case 3: return checked(-g * r1 - r * g1);
          case 4: return checked(-g * r2 - 2 * r1 * g1 - r * g2);
          default: return checked(r * g);
        }
      }
      previous = r;
    }
    for (double *v : {A, D1, D2})
      for (int i = 1; i <= 4; i++) v[i] = v[i + 2];
    if (A[6] > 1e30)
      for (double *v : {A, D1, D2})
        for (int i = 1; i <= 4; i++) v[i] /= 1e30;
  }
  return sys_missing;
}

// The kernel for (a, x): the series for small x, the fraction otherwise.
static double gam_kernel(double a, double x, double lg, int which) {
  return x < a + 1 || x < 1 ? gam_series_deriv(a, x, lg, which) : gam_cf_deriv(a, x, lg, which);
}

// P (upper false) or Q of the legacy integral, with the normal
// approximation for large a and x when the kernels fail.
static double gam_old(double a, double x, bool upper) {
  if (bad(a) || !(a > 0) || bad(x)) return sys_missing;
  if (x <= 0) return upper ? 1 : 0;
  double v = sys_missing;
  if (!(a > 1e13 && x > 1e13)) {
    const double lg = fn_lngamma(a);
    if (bad(lg)) return sys_missing;
    const bool series = x < a + 1 || x < 1;
    const double k = gam_kernel(a, x, lg, 5);
    if (!bad(k)) v = series == upper ? 1 - k : k;
  }
  if (bad(v) && a > 1000 && x > 1000) {
    const double p = math_pow(x / a, 1.0 / 3);
    if (bad(p)) return sys_missing;
    const double z = 3 * std::sqrt(a) * (p - (1 - 1 / (9 * a)));
    v = fn_normal(upper ? -z : z);
  }
  return v;
}

double fn_gammap_old(double a, double x) { return gam_old(a, x, false); }
double gam_q_old(double a, double x) { return gam_old(a, x, true); }

double fn_chi2_old(double x, double df) {
  if (bad(x) || bad(df) || !(df > 0)) return sys_missing;
  if (x < 0) return 0;
  return fn_gammap_old(df / 2, x / 2);
}

double fn_chi2tail_old(double x, double df) {
  if (bad(x) || bad(df) || !(df > 0)) return sys_missing;
  if (x < 0) return 1;
  return gam_q_old(df / 2, x / 2);
}

// The derivative functions: which 0 dx, 1 dxdx, 2 dadx, 3 da, 4 dada.
static double gam_derivative(double a, double x, int which) {
  const double lo = which <= 1 ? 1e-10 : 1e-7;
  if (bad(a) || bad(x) || !(a >= lo && a <= 1e17)) return sys_missing;
  if (x < 0) return 0;
  if (x == 0) return a > 1 ? 0 : sys_missing;
  double v = sys_missing;
  if (!(a > 1e13 && x > 1e13)) {
    const double lg = fn_lngamma(a);
    if (bad(lg)) return sys_missing;
    v = gam_kernel(a, x, lg, which);
  }
  if (!bad(v) || !(x > 1000 && a > 1000) || (which != 0 && which != 3)) return v;
  const double phi_of = 1 / std::sqrt(2 * MATH_PI);
  if (which == 0) {
    const double w = math_pow(a / x, 1.0 / 3);
    const double z = std::sqrt(9 * a) * (1 / w - (1 - 1 / (9 * a)));
    return checked(phi_of * math_exp(-z * z / 2) * w * w / std::sqrt(a));
  }
  const double w = math_pow(x / a, 1.0 / 3);
  const double z = std::sqrt(9 * a) * (w - (1 - 1 / (9 * a)));
  return checked((z / (2 * a) - std::sqrt(1 / (9 * a)) * (1 / a + 3 * w)) * phi_of *
                 math_exp(-z * z / 2));
}

double fn_dgammapdx(double a, double x) { return gam_derivative(a, x, 0); }
double fn_dgammapdxdx(double a, double x) { return gam_derivative(a, x, 1); }
double fn_dgammapdadx(double a, double x) { return gam_derivative(a, x, 2); }
double fn_dgammapda(double a, double x) { return gam_derivative(a, x, 3); }
double fn_dgammapdada(double a, double x) { return gam_derivative(a, x, 4); }
