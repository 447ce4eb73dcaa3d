// The quadrature panel likelihoods of the random-effects probit, logit,
// complementary log-log and Poisson models: one family over the nodes of the
// rule, each member giving the probability of an observation at a point and
// the first two derivatives of its logarithm there.
#include <cmath>

#include "engine/core/cells.h"
#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"
#include "engine/session/settings.h"
#include "engine/tables/xtre.h"
#include "engine/tables/xtreobs.h"
#include "w/console.h"

using namespace xtreobs;

namespace {

// One panel of a one-variance model.  Per node j the panel product T_j and,
// with derivatives, the sums over the panel that the Hessian needs: the
// per-observation sums S1..S5 over the nodes, and over the nodes the outer
// products of M_j = sum_t x_t lambda_tj (so the coefficient block costs
// O(k^2) per node and per observation instead of per node and observation).
template <class Member>
int panel_family(int32_t s0, int32_t e0, double *b, int deriv, double *sum, double *g,
                 double *H) {
  // The function adds the weighted log-likelihood to sum, but puts the gradient and Hessian of its
  // negative into g and H, filling only the upper triangle of H.
  xtre_context *c = xtre_ctx;
  XtrePanelWork &w = c->work;
  const int32_t T = e0 - s0 + 1, K = c->K, n = c->n_nodes;
  const int ncov = (int)c->cov.size();
  const size_t ms = (size_t)matsize, uK = (size_t)K;
  const XtreCol cxb = xtre_col(c->linpred);
  const XtreCol cout = xtre_col(Member::log_sum ? c->outcome : c->sign_var);
  // These five buffers grow together, so the size of xb stands for all of them. They never shrink,
  // and a shorter panel uses just their front part.
  if (w.xb.size() < (size_t)T) {
    w.xb.resize((size_t)T);
    w.out.resize((size_t)T);
    w.y2.resize((size_t)T);
    w.obs.resize(2 * (size_t)T);
    w.sums.resize(5 * (size_t)T);
  }
  if (w.x.size() < (size_t)T * uK) w.x.resize((size_t)T * uK);
  if (w.pair.size() < uK * uK) w.pair.resize(uK * uK);
  if (w.vec.size() < 4 * uK) w.vec.resize(4 * uK);
  const XtreCol *cols = xtre_cov_cols(c);
  for (int32_t t = 0; t < T; ++t) {
    const unsigned char *rec = data_recordptr(s0 + t);
    w.xb[(size_t)t] = xtre_get(cxb, rec);
    w.out[(size_t)t] = xtre_get(cout, rec);
    if (Member::log_sum) w.y2[(size_t)t] = Member::aux(w.out[(size_t)t]);
    if (!deriv) continue;
    double *xt = &w.x[(size_t)t * uK];
    for (int r = 0; r < ncov; ++r) xt[r] = xtre_get(cols[r], rec);
    // The constant is the last column of the coefficient block, matching its place in b.
    if (c->constant) xt[K - 1] = 1;
  }
  // The weight is read from the panel's first observation alone and applies to the whole panel, so
  // it has to be constant within a panel.
  const double omega = data_getnum(c->weight_var, s0);
  const double m = b[K], em = std::exp(m);
  // p inverts the logit in b[K], and 1 - p is computed directly because subtracting would lose
  // digits when p is near 1.
  const double p = em / (em + 1), p1 = 1 / (em + 1);  // p and 1 - p
  // The factor that turns a node abscissa into a shift of the linear predictor. For p = 0.2, em is
  // 0.25 and s is 0.7071, so a node at 1 shifts each observation by 0.7071.
  const double s = std::sqrt(2 * em);                 // sqrt(2p / (1 - p))
  // A and A2 are the first and second derivatives of s in p; at p = 0.2 A is 1 / sqrt(0.2048) =
  // 2.21.
  const double A = 1 / std::sqrt(2 * p * p1 * p1 * p1);
  const double A2 = (4 * p - 1) / std::sqrt(8 * p * p * p * p1 * p1 * p1 * p1 * p1);
  // v and Z are the first and second derivatives of p in m, used at the end to move from p to the
  // fitted parameter. At p = 0.2 they are 0.16 and 0.096.
  const double v = p * p1, Z = (em - em * em) / ((em + 1) * (em + 1) * (em + 1));
  double *lam = w.obs.data(), *kap = lam + T;
  double *S1 = w.sums.data(), *S2 = S1 + T, *S3 = S2 + T, *S4 = S3 + T, *S5 = S4 + T;
  double *P = w.pair.data(), *M = w.vec.data(), *Q = M + K, *G = Q + K, *X5 = G + K;
  // The work buffers keep the previous panel's values, so the sums must be cleared before they
  // accumulate.
  if (deriv) {
    for (size_t i = 0; i < 5 * (size_t)T; ++i) S1[i] = 0;
    for (size_t i = 0; i < uK * uK; ++i) P[i] = 0;
    for (size_t i = 0; i < 4 * uK; ++i) M[i] = 0;
  }
  double Rsum = 0, L = 0;
  const XtreCol cnv = xtre_col(c->node_values);
  const XtreCol cab = xtre_col(c->node_abscissas), cw = xtre_col(c->node_weights);
  for (int32_t j = 1; j <= n; ++j) {
    // An interrupt here leaves before sum, g or H has been changed.
    if (poll_inner_steps(1)) return 1;
    unsigned char *nrec = data_recordptr(j);
    const double aj = xtre_get(cab, nrec), wj = xtre_get(cw, nrec);
    const double shift = aj * s;
    double Tj = Member::log_sum ? 0 : 1;
    for (int32_t t = 0; t < T; ++t) {
      const double F = Member::prob(w.out[(size_t)t], w.y2[(size_t)t], w.xb[(size_t)t] + shift,
                                    &lam[t], &kap[t]);
      if (Member::log_sum) Tj += F;
      else Tj *= F;
    }
    if (Member::log_sum) {
      Tj = std::exp(Tj);
      // Keeps the exponential of a very negative sum from becoming 0: a sum of -800 gives 1e-307.
      if (Tj < FLOOR) Tj = FLOOR;
    }
    xtre_put(cnv, nrec, Tj);
    const double cj = wj * Tj;
    L += cj;
    if (!deriv) continue;
    // d and e3 are the first and second derivatives of this node's shift in p.
    const double d = aj * A, e3 = aj * A2;
    for (int r = 0; r < K; ++r) M[r] = 0;
    double Lam = 0;
    for (int32_t t = 0; t < T; ++t) {
      const double l = lam[t], k = kap[t];
      S1[t] += cj * l;
      S2[t] += cj * k;
      // Minus the second derivative of ln F in p, by the chain rule through the shift.
      S3[t] += cj * (k * d * d - l * e3);
      S4[t] += cj * l * d;
      S5[t] += cj * k * d;
      Lam += l;
      const double *xt = &w.x[(size_t)t * uK];
      for (int r = 0; r < K; ++r) M[r] += xt[r] * l;
    }
    const double dl = d * Lam;
    for (int r = 0; r < K; ++r) {
      const double cm = cj * M[r];
      double *Pr = P + (size_t)r * uK;
      for (int q = r; q < K; ++q) Pr[q] += cm * M[q];
      Q[r] += cm * dl;
    }
    Rsum += cj * dl * dl;
  }
  // The floor keeps the logarithm and the divisions by L finite, and the count ends up in the
  // posted N_cd.
  if (L <= FLOOR) {
    L = FLOOR;
    ++c->floor_count;
  }
  *sum += omega * std::log(L / SQRT_PI);
  if (!deriv) return 0;
  // Announces the work of the loop below, one step per observation and coefficient pair. By now
  // sum has been updated, but g and H have not.
  if (poll_inner_steps((int64_t)T * K * (K + 1) / 2)) return 1;
  // The per-observation sums go to the scratch variables.
  XtreCol sc[5];
  for (int i = 0; i < 5; ++i) sc[i] = xtre_col(c->scratch[i]);
  double Gp = 0, S3sum = 0;
  for (int32_t t = 0; t < T; ++t) {
    unsigned char *rec = data_recordptr(s0 + t);
    const double sv[5] = {S1[t], S2[t], S3[t], S4[t], S5[t]};
    // Stored as raw node sums, neither divided by L nor weighted.
    for (int i = 0; i < 5; ++i) xtre_put(sc[i], rec, sv[i]);
    const double *xt = &w.x[(size_t)t * uK];
    for (int r = 0; r < K; ++r) {
      G[r] += xt[r] * S1[t];
      X5[r] += xt[r] * S5[t];
      const double xs = xt[r] * S2[t] / L * omega;
      double *Hr = H + (size_t)r * ms;
      for (int q = r; q < K; ++q) Hr[q] += xs * xt[q];
    }
    Gp += S4[t];
    S3sum += S3[t];
  }
  for (int r = 0; r < K; ++r) G[r] /= L;
  Gp /= L;
  for (int r = 0; r < K; ++r) {
    double *Hr = H + (size_t)r * ms;
    const double *Pr = P + (size_t)r * uK;
    // Minus the second derivative of ln L: the kappa part was added above, and this adds the
    // product of the gradients less the node average of M M'.
    for (int q = r; q < K; ++q) Hr[q] += omega * (G[r] * G[q] - Pr[q] / L);
    g[r] -= omega * G[r];
    Hr[K] += omega * v * (X5[r] / L + Gp * G[r]) - omega * v * Q[r] / L;
  }
  g[K] -= omega * v * Gp;
  // D is the second derivative of ln L in p; the last line converts it to m as D v^2 + Z Gp.
  const double D = -(S3sum / L + Gp * Gp) + Rsum / L;
  H[uK * ms + uK] -= omega * (D * v * v + Z * Gp);
  return 0;
}

}  // namespace

// The derivative of ln Phi(q z) in z. Below -30 the series replaces the quotient, whose two parts
// both vanish further out: at q = 1, z = -40 it would be 0 / 0, while the series gives about
// 40.025.
double lnphi_deriv(double q, double z) {
  if (q * z < -30) return mills_series(q, z);
  return q * std::exp(-z * z / 2) / SQRT_2PI / fn_normal(q * z);
}

int xtre_panel_probit(int32_t first, int32_t last, double *b, int deriv, double *sum, double *g,
                      double *H) {
  return panel_family<ProbitMember>(first, last, b, deriv, sum, g, H);
}
int xtre_panel_logit(int32_t first, int32_t last, double *b, int deriv, double *sum, double *g,
                     double *H) {
  return panel_family<LogitMember>(first, last, b, deriv, sum, g, H);
}
// The member compares q with 1 exactly, so any other sign value takes the branch for the
// complementary outcome.
int xtre_panel_cloglog(int32_t first, int32_t last, double *b, int deriv, double *sum, double *g,
                       double *H) {
  return panel_family<CloglogMember>(first, last, b, deriv, sum, g, H);
}
// Unlike the other three, this one reads the outcome itself as a count and sums logarithms over
// the panel instead of multiplying probabilities.
int xtre_panel_poisson(int32_t first, int32_t last, double *b, int deriv, double *sum, double *g,
                       double *H) {
  return panel_family<PoissonMember>(first, last, b, deriv, sum, g, H);
}
