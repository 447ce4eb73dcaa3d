// Complex scalar kernels of the matrix language: product, quotient, power,
// exponential, logarithm, square root, sine, cosine, tangent and the
// logarithm of the gamma function, on (real, imaginary) pairs.
#include "tovi/numeric/complex.h"

#include <cmath>

#include "engine/core/cells.h"
#include "engine/expr/mathfuncs.h"

namespace {

constexpr double PI = 3.141592653589793;
constexpr double LN2 = 0.6931471805599453;
constexpr double LNPI = 1.1447298858494002;
constexpr double LN_SQRT_2PI = 0.9189385332046728;

bool miss(double x) { return !(x < sys_missing); }

void both_missing(double *re, double *im) { *re = *im = sys_missing; }

// Stores (x, y), or missing in both parts when either is not a finite
// value below ".".
void finish(double x, double y, double *re, double *im) {
  if (!std::isfinite(x) || !std::isfinite(y) || miss(x) || miss(y)) return both_missing(re, im);
  *re = x;
  *im = y;
}

// Sine or cosine of a real argument as a complex result.
void real_part_only(double v, double *re, double *im) {
  if (miss(v)) return both_missing(re, im);
  *re = v;
  *im = 0;
}

}  // namespace

void tovi_cmul(double a, double b, double c, double d, double *re, double *im) {
  if (miss(a) || miss(b) || miss(c) || miss(d)) return both_missing(re, im);
  finish(a * c - b * d, a * d + b * c, re, im);
}

void tovi_cdiv(double a, double b, double c, double d, double *re, double *im) {
  if (miss(a) || miss(b) || miss(c) || miss(d)) return both_missing(re, im);
  // Scaled by |c| + |d| so that neither the squares nor the products
  // overflow where the quotient itself is representable.
  const double s = std::fabs(c) + std::fabs(d);
  if (s == 0) return both_missing(re, im);
  const double cs = c / s, ds = d / s, as = a / s, bs = b / s, m = cs * cs + ds * ds;
  finish((cs * as + ds * bs) / m, (cs * bs - as * ds) / m, re, im);
}

void tovi_cexp(double x, double y, double *re, double *im) {
  if (miss(x) || miss(y)) return both_missing(re, im);
  const double e = math_exp(x);
  if (miss(e)) return both_missing(re, im);
  // Exact on the axes: the angle a whole number of quarter turns.
  const double turns = y / (2 * PI), halves = y / PI, quarters = 2 * y / PI;
  if (turns == std::floor(turns)) return finish(e, 0, re, im);
  if (halves == std::floor(halves)) return finish(-e, 0, re, im);
  if (quarters == std::floor(quarters)) {
    const double q = (quarters - 1) / 4;
    return finish(0, q == std::floor(q) ? e : -e, re, im);
  }
  const double c = safe_cos(y), s = safe_sin(y);
  if (miss(c) || miss(s)) return both_missing(re, im);
  finish(e * c, e * s, re, im);
}

void tovi_clog(double x, double y, double *re, double *im) {
  if (miss(x) || miss(y)) return both_missing(re, im);
  if (y == 0) {
    const double l = math_ln(x);
    if (!miss(l)) return finish(l, 0, re, im);
  }
  const double t = math_atan2(y, x);
  if (miss(t)) return both_missing(re, im);
  // The modulus from whichever of sine and cosine is away from 0, which
  // keeps it accurate near the axes.
  const double s = safe_sin(t), c = safe_cos(t);
  if (miss(s) || miss(c)) return both_missing(re, im);
  const double mod = std::fabs(s) > 0.3 ? y / s : x / c;
  const double l = math_ln(mod);
  if (miss(l)) return both_missing(re, im);
  finish(l, t, re, im);
}

void tovi_cpow(double a, double b, double c, double d, double *re, double *im) {
  if (miss(a) || miss(b) || miss(c) || miss(d)) return both_missing(re, im);
  if (b == 0 && d == 0) {
    const double p = math_pow(a, c);
    if (!miss(p)) return finish(p, 0, re, im);
    // A negative base with a fractional exponent: the principal value.
  }
  if (c == 0 && d == 0) return finish(1, 0, re, im);
  if (a == 0 && b == 0) return finish(0, 0, re, im);
  double lr, li;
  tovi_clog(a, b, &lr, &li);
  if (miss(lr)) return both_missing(re, im);
  double zr, zi;
  tovi_cmul(c, d, lr, li, &zr, &zi);
  if (miss(zr)) return both_missing(re, im);
  tovi_cexp(zr, zi, re, im);
}

void tovi_csqrt(double x, double y, double *re, double *im) {
  if (miss(x) || miss(y)) return both_missing(re, im);
  if (x == 0 && y == 0) return finish(0, 0, re, im);
  if (y == 0 && x > 0) return finish(math_sqrt(x), 0, re, im);
  double lr, li;
  tovi_clog(x, y, &lr, &li);
  if (miss(lr)) return both_missing(re, im);
  tovi_cexp(lr / 2, li / 2, re, im);
}

// sin z = (u - v) / 2i and cos z = (u + v) / 2 with u = e^(iz), v = e^(-iz).
static void sincos_parts(double x, double y, double *ur, double *ui, double *vr, double *vi) {
  tovi_cexp(-y, x, ur, ui);
  tovi_cexp(y, -x, vr, vi);
}

void tovi_csin(double x, double y, double *re, double *im) {
  if (miss(x) || miss(y)) return both_missing(re, im);
  if (y == 0) return real_part_only(safe_sin(x), re, im);
  double ur, ui, vr, vi;
  sincos_parts(x, y, &ur, &ui, &vr, &vi);
  if (miss(ur) || miss(vr)) return both_missing(re, im);
  tovi_cdiv(ur - vr, ui - vi, 0, 2, re, im);
}

void tovi_ccos(double x, double y, double *re, double *im) {
  if (miss(x) || miss(y)) return both_missing(re, im);
  if (y == 0) return real_part_only(safe_cos(x), re, im);
  double ur, ui, vr, vi;
  sincos_parts(x, y, &ur, &ui, &vr, &vi);
  if (miss(ur) || miss(vr)) return both_missing(re, im);
  tovi_cdiv(ur + vr, ui + vi, 2, 0, re, im);
}

void tovi_ctan(double x, double y, double *re, double *im) {
  if (miss(x) || miss(y)) return both_missing(re, im);
  if (y == 0) return real_part_only(safe_tan(x), re, im);
  // w = e^(2iz); tan z = -i (w - 1) / (w + 1).
  double wr, wi;
  tovi_cexp(-2 * y, 2 * x, &wr, &wi);
  if (miss(wr)) return both_missing(re, im);
  double qr, qi;
  tovi_cdiv(wr - 1, wi, wr + 1, wi, &qr, &qi);
  if (miss(qr)) return both_missing(re, im);
  finish(qi, -qr, re, im);
}

void tovi_clngamma(double x, double y, double *re, double *im) {
  both_missing(re, im);
  if (miss(x) || miss(y)) return;
  // Worked on the upper half plane; the conjugate's result is conjugated.
  const bool conjugate = y < 0;
  if (conjugate) y = -y;
  double r, s;
  if (x < -14) {
    // Reflection: lngamma(z) = ln pi - ln sin(pi z) - lngamma(1 - z).
    // Only the real axis has poles: a whole x with y not 0 is a regular point.
    const double t = std::floor(x);
    if (x == t && y == 0) return;
    double g1, g2;
    if (std::fabs(y) > 36.7) {
      // ln sin(pi z) ~ pi y - ln 2 + i (0.5 - x) pi, where sin would overflow.
      const double rr = PI * y - LN2, ss = (0.5 - x) * PI;
      tovi_clngamma(1 - x, -y, &g1, &g2);
      if (miss(g1)) return;
      r = LNPI - rr - g1;
      s = -ss - g2;
    } else {
      double s1, s2;
      tovi_csin(PI * (x - t), PI * y, &s1, &s2);
      if (miss(s1) || (s1 == 0 && s2 == 0)) return;
      tovi_clngamma(1 - x, -y, &g1, &g2);
      if (miss(g1)) return;
      double l1, l2;
      tovi_clog(s1, s2, &l1, &l2);
      if (miss(l1)) return;
      r = LNPI - l1 - g1;
      s = -l2 - g2 + PI * t;
    }
  } else {
    // Recurrence up to x >= 14: lngamma(z) = lngamma(z + k) - ln(z (z+1) ... (z+k-1)).
    double cr = 0, ci = 0;
    if (x < 14) {
      double pr = 1, pi = 0, angle = 0;
      int k = 0;
      for (; x + k < 14; ++k) {
        const double xk = x + k;
        if (xk == 0) return;
        const double nr = pr * xk - pi * y, ni = pr * y + pi * xk;
        pr = nr;
        pi = ni;
        angle += math_atan2(y, xk);
      }
      cr = -math_ln(std::sqrt(pr * pr + pi * pi));
      ci = -angle;
      if (miss(cr)) return;
      x = x + k;
    }
    // Stirling's series.
    if (x > 2.556348e305) return;
    double lr, li;
    tovi_clog(x, y, &lr, &li);
    if (miss(lr)) return;
    tovi_cmul(x - 0.5, y, lr, li, &r, &s);
    if (miss(r)) return;
    r = r - x + LN_SQRT_2PI + cr;
    s = s - y + ci;
    if (std::sqrt(x * x + y * y) <= 1e8) {
      static constexpr double c[6] = {-691.0 / 360360, 1.0 / 1188, -1.0 / 1680,
                                      1.0 / 1260,      -1.0 / 360, 1.0 / 12};
      double zr2, zi2, wr, wi;
      tovi_cmul(x, y, x, y, &zr2, &zi2);
      tovi_cdiv(1, 0, zr2, zi2, &wr, &wi);
      if (miss(wr)) return;
      double sr = c[0], si = 0;
      for (int k = 1; k < 6; ++k) {
        double tr, ti;
        tovi_cmul(sr, si, wr, wi, &tr, &ti);
        sr = tr + c[k];
        si = ti;
      }
      double qr, qi;
      tovi_cdiv(sr, si, x, y, &qr, &qi);
      if (miss(qr)) return;
      r += qr;
      s += qi;
    }
  }
  finish(r, conjugate ? -s : s, re, im);
}
