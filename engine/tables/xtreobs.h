// The per-observation terms of the random-effects panel models, shared by
// the maximum-likelihood panels, the likelihood command's evaluators and the
// adaptive integrands: each model's probability at a point and the first two
// derivatives of its logarithm.
#pragma once
#include <cmath>

#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"
#include "engine/tables/xtre.h"

namespace xtreobs {

constexpr double TWO_PI = 6.283185307179586;
constexpr double SQRT_2PI = 2.5066282746310002;  // sqrt(2 x 3.141592653589793)
constexpr double SQRT_PI = 1.7724538509055160;
constexpr double SQRT2 = 1.4142135623730951;
constexpr double FLOOR = 1e-307;

// Second-derivative slots over (xb, sigma_u, sigma_e).
enum { XX, XU, XE, UU, UE, EE };

// The Mills-ratio series of q phi(z) / Phi(q z) far in the lower tail.
inline double mills_series(double q, double z) {
  const double h = 1 / (z * z);
  return q * std::fabs(z) / (1 - h * (1 - 3 * h * (1 - 5 * h * (1 - 7 * h * (1 - 9 * h)))));
}

// The members: at observation outcome o (sign or count) and point z, the
// probability F (the Poisson member: its logarithm), lambda = d ln F / dz
// and kappa = -d lambda / dz.
struct ProbitMember {
  static constexpr bool log_sum = false;
  static double aux(double) { return 0; }
  static double prob(double q, double, double z, double *lam, double *kap) {
    const double F = fn_normal(q * z);
    const double l = q * z < -30 ? mills_series(q, z) : q * std::exp(-z * z / 2) / SQRT_2PI / F;
    *lam = l;
    *kap = l * (z + l);
    return F;
  }
};

struct LogitMember {
  static constexpr bool log_sum = false;
  static double aux(double) { return 0; }
  static double prob(double q, double, double z, double *lam, double *kap) {
    const double e = std::exp(q * z);
    const double l = q / (e + 1);
    *lam = l;
    // (exp(z) - 1) / (exp(z) + 1), which stays finite where exp(z) does not.
    *kap = l * (l + std::tanh(z / 2));
    return 1 / (1 + 1 / e);
  }
};

struct CloglogMember {
  static constexpr bool log_sum = false;
  static double aux(double) { return 0; }
  static double prob(double q, double, double z, double *lam, double *kap) {
    const double ez = std::exp(z);
    double F, l;
    if (q == 1) {
      // 1 - exp(-exp(z)) and exp(z - exp(z)) / F = exp(z) / (exp(exp(z)) - 1),
      // whose limit is 1 where exp(z) underflows.
      F = -std::expm1(-ez);
      l = ez == 0 ? 1 : ez / std::expm1(ez);
    } else {
      F = std::exp(-ez);
      l = -ez;
    }
    *lam = l;
    *kap = l * (l + ez - 1);
    return F;
  }
};

struct PoissonMember {
  static constexpr bool log_sum = true;
  static double aux(double y) { return fn_lngamma(y + 1); }
  static double prob(double y, double lgy, double z, double *lam, double *kap) {
    const double ez = std::exp(z);
    *lam = y - ez;
    *kap = ez;
    return z * y - ez - lgy;
  }
};

// ln f of one interval-model observation at node point z, with its first
// derivatives D (xb, sigma_u, sigma_e) and second derivatives D2; the
// probability itself is returned.
struct IntervalPoint {
  double sig, a2;  // sigma_e and sqrt(2) a_j
  // u = (y - z) / sigma_e: its derivatives in (xb, sigma_u, sigma_e), and
  // the second derivatives that are not 0.
  void du(double u, double *d) const { d[0] = -1 / sig, d[1] = -a2 / sig, d[2] = -u / sig; }
  void d2u(double u, double *h) const {
    const double s2 = sig * sig;
    h[XX] = 0, h[XU] = 0, h[XE] = 1 / s2, h[UU] = 0, h[UE] = a2 / s2, h[EE] = 2 * u / s2;
  }
  static void outer(double *h, const double *a, const double *b, double f) {
    h[XX] += f * a[0] * b[0], h[XU] += f * a[0] * b[1], h[XE] += f * a[0] * b[2];
    h[UU] += f * a[1] * b[1], h[UE] += f * a[1] * b[2], h[EE] += f * a[2] * b[2];
  }
  double eval(int type, double y1, double y2, double z, bool deriv, double *D, double *D2) const {
    const double s2 = sig * sig;
    if (type == 1) {
      const double e = (y1 - z) / sig;
      const double f = std::exp(-(std::log(TWO_PI * s2) + e * e) / 2);
      if (deriv) {
        D[0] = e / sig, D[1] = a2 * e / sig, D[2] = (e * e - 1) / sig;
        D2[XX] = -1 / s2, D2[XU] = -a2 / s2, D2[XE] = -2 * e / s2;
        D2[UU] = -a2 * a2 / s2, D2[UE] = -2 * a2 * e / s2, D2[EE] = (1 - 3 * e * e) / s2;
      }
      return f;
    }
    if (type == 2 || type == 3) {
      const double q = type == 2 ? 1 : -1;
      const double u = ((type == 2 ? y2 : y1) - z) / sig;
      const double f = fn_normal(q * u);
      if (deriv) {
        const double l = lnphi_deriv(q, u), g2 = -l * (u + l);
        double d[3];
        du(u, d);
        d2u(u, D2);
        for (int i = 0; i < 6; ++i) D2[i] *= l;
        for (int i = 0; i < 3; ++i) D[i] = l * d[i];
        outer(D2, d, d, g2);
      }
      return f;
    }
    const double u1 = (y1 - z) / sig, u2 = (y2 - z) / sig;
    // The difference taken on the side of the median where it keeps its digits.
    const double f = u1 > 0 ? fn_normal(-u1) - fn_normal(-u2) : fn_normal(u2) - fn_normal(u1);
    if (deriv) {
      for (int i = 0; i < 3; ++i) D[i] = 0;
      for (int i = 0; i < 6; ++i) D2[i] = 0;
      if (f <= FLOOR) return f;
      const double p1 = std::exp(-u1 * u1 / 2) / SQRT_2PI, p2 = std::exp(-u2 * u2 / 2) / SQRT_2PI;
      double d1[3], d2[3], h1[6], h2[6];
      du(u1, d1);
      du(u2, d2);
      d2u(u1, h1);
      d2u(u2, h2);
      for (int i = 0; i < 3; ++i) D[i] = (p2 * d2[i] - p1 * d1[i]) / f;
      for (int i = 0; i < 6; ++i) D2[i] = (p2 * h2[i] - p1 * h1[i]) / f;
      outer(D2, d2, d2, -u2 * p2 / f);
      outer(D2, d1, d1, u1 * p1 / f);
      outer(D2, D, D, -1);
    }
    return f;
  }
};

}  // namespace xtreobs
