// The Cox proportional-hazards command and the kernels of its exact tie
// methods: the elementary symmetric functions of the risk scores (exact
// partial likelihood) and the quadrature of the exact marginal likelihood.
#pragma once
#include <cstdint>

// The command `cox`.
[[nodiscard]] int cox_cmd();

// Exact partial likelihood over a risk set of n members with risk scores
// r[0..n-1]: e_d, the sum over the d-subsets of the product of their
// scores; its derivative along the design column xf (d e_d / d b_f); and
// its second derivative along xf and xh.  The work arrays hold d + 1
// doubles each (three for cox_esf_d1, four for cox_esf_d2).  d = 0 gives 1,
// d > n gives 0.
double cox_esf(int32_t n, int32_t d, const double *r, double *B);
double cox_esf_d1(int32_t n, int32_t d, const double *r, const double *xf, double *B,
                  double *Bf);
double cox_esf_d2(int32_t n, int32_t d, const double *r, const double *xf, const double *xh,
                  double *B, double *Bf, double *Bh, double *Bfh);

// The 15-point Gauss-Laguerre rule (weight function e^-t).
extern const double cox_gl_nodes[15];
extern const double cox_gl_weights[15];

// Exact marginal likelihood of m tied failures with scores r[j] = exp(xb_j)
// and weights w[j], S the risk-set sum without them: Q, the quadrature of
// the integral over t of e^-t prod_j (1 - exp(-r_j t / S))^w_j.  The scores
// and S may share any scale.  The derivatives take the failures' design
// elements xf, xh and the risk set's (without the failures) weighted means
// mf, mh and covariance cfh of those elements, which keeps the digits that
// the raw sums S1/S and S2/S - S1 S1'/S^2 would lose.
double cox_exactm_q(int32_t m, const double *r, const double *w, double S);
double cox_exactm_d1(int32_t m, const double *r, const double *w, const double *xf, double mf,
                     double S);
double cox_exactm_d2(int32_t m, const double *r, const double *w, const double *xf,
                     const double *xh, double mf, double mh, double cfh, double S);
