// The kernels of the exact tie methods of Cox regression: the elementary
// symmetric functions of the risk scores with their first and second
// derivatives (exact partial likelihood), and the Gauss-Laguerre quadrature
// of the exact marginal likelihood with its derivatives.
#include "engine/estim/cox.h"

#include <algorithm>
#include <cmath>

#include "engine/expr/mathfuncs.h"

namespace {

// Member i (1-based) of n changes the orders from min(i, d) down to the
// lowest that can still reach d with the members after it.
inline int32_t esf_low(int32_t i, int32_t n, int32_t d) { return std::max(1, i - (n - d)); }

}  // namespace

double cox_esf(int32_t n, int32_t d, const double *r, double *B) {
  if (d > n) return 0;
  if (d <= 0) return 1;
  B[0] = 1;
  for (int32_t j = 1; j <= d; ++j) B[j] = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const double ri = r[i - 1];
    for (int32_t j = std::min(i, d); j >= esf_low(i, n, d); --j) B[j] += ri * B[j - 1];
  }
  return B[d];
}

double cox_esf_d1(int32_t n, int32_t d, const double *r, const double *xf, double *B,
                  double *Bf) {
  if (d > n || d <= 0) return 0;
  B[0] = 1;
  Bf[0] = 0;
  for (int32_t j = 1; j <= d; ++j) B[j] = Bf[j] = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const double ri = r[i - 1], x = xf[i - 1];
    for (int32_t j = std::min(i, d); j >= esf_low(i, n, d); --j) {
      Bf[j] += ri * (Bf[j - 1] + B[j - 1] * x);
      B[j] += ri * B[j - 1];
    }
  }
  return Bf[d];
}

double cox_esf_d2(int32_t n, int32_t d, const double *r, const double *xf, const double *xh,
                  double *B, double *Bf, double *Bh, double *Bfh) {
  if (d > n || d <= 0) return 0;
  B[0] = 1;
  Bf[0] = Bh[0] = Bfh[0] = 0;
  for (int32_t j = 1; j <= d; ++j) B[j] = Bf[j] = Bh[j] = Bfh[j] = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const double ri = r[i - 1], a = xf[i - 1], c = xh[i - 1];
    for (int32_t j = std::min(i, d); j >= esf_low(i, n, d); --j) {
      Bfh[j] += ri * (Bfh[j - 1] + B[j - 1] * a * c + a * Bh[j - 1] + c * Bf[j - 1]);
      Bf[j] += ri * (Bf[j - 1] + B[j - 1] * a);
      Bh[j] += ri * (Bh[j - 1] + B[j - 1] * c);
      B[j] += ri * B[j - 1];
    }
  }
  return Bfh[d];
}

const double cox_gl_nodes[15] = {
    0.093307812017,  0.492691740302,  1.215595412071,  2.269949526204,  3.667622721751,
    5.425336627414,  7.565916226613,  10.120228568019, 13.130282482176, 16.654407708330,
    20.776478899449, 25.623894226729, 31.407519169754, 38.530683306486, 48.026085572686};
const double cox_gl_weights[15] = {
    2.1823488594e-1,  3.42210177923e-1, 2.63027577942e-1, 1.26425818106e-1, 4.0206864921e-2,
    8.56387780361e-3, 1.21243614721e-3, 1.11674392344e-4, 6.45992676202e-6, 2.2263169071e-7,
    4.22743038498e-9, 3.92189726704e-11, 1.45651526407e-13, 1.48302705111e-16,
    1.60059490621e-20};

namespace {

// 1 - exp(-a) without the cancellation of a small a.
inline double one_less_exp(double a) { return -std::expm1(-a); }

// The product over the failures of (1 - exp(-a_j))^w_j at node t.
double exactm_product(int32_t m, const double *r, const double *w, double t, double S) {
  double P = 1;
  for (int32_t j = 0; j < m; ++j) P *= math_pow(one_less_exp(r[j] * t / S), w[j]);
  return P;
}

}  // namespace

double cox_exactm_q(int32_t m, const double *r, const double *w, double S) {
  double Q = 0;
  for (int i = 0; i < 15; ++i) Q += cox_gl_weights[i] * exactm_product(m, r, w, cox_gl_nodes[i], S);
  return Q;
}

double cox_exactm_d1(int32_t m, const double *r, const double *w, const double *xf, double mf,
                     double S) {
  double Q = 0;
  for (int i = 0; i < 15; ++i) {
    const double t = cox_gl_nodes[i];
    double D = 0;
    for (int32_t j = 0; j < m; ++j) {
      const double a = r[j] * t / S, l = std::exp(-a);
      D += w[j] * (l * a / one_less_exp(a)) * (xf[j] - mf);
    }
    Q += cox_gl_weights[i] * exactm_product(m, r, w, t, S) * D;
  }
  return Q;
}

double cox_exactm_d2(int32_t m, const double *r, const double *w, const double *xf,
                     const double *xh, double mf, double mh, double cfh, double S) {
  double Q = 0;
  const double dv = -cfh;
  for (int i = 0; i < 15; ++i) {
    const double t = cox_gl_nodes[i];
    double D = 0, Dh = 0, T = 0;
    for (int32_t j = 0; j < m; ++j) {
      const double a = r[j] * t / S, l = std::exp(-a), nl = one_less_exp(a);
      const double u = l * a / nl;
      const double v = xf[j] - mf, vh = xh[j] - mh;
      D += w[j] * u * v;
      Dh += w[j] * u * vh;
      T += w[j] * (l * a * (-a * v * vh + v * vh + dv) / nl - (u * v) * (u * vh));
    }
    Q += cox_gl_weights[i] * exactm_product(m, r, w, t, S) * (D * Dh + T);
  }
  return Q;
}
