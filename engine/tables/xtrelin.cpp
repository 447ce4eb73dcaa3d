// The panel likelihoods of the random-effects linear model (closed form) and
// of the random-effects interval model (point, left-, right-censored and
// interval observations, by quadrature), with their exact derivatives in the
// coefficients and the two standard deviations, taken in absolute value.
#include <cmath>

#include "engine/core/cells.h"
#include "engine/expr/distrib.h"
#include "engine/session/settings.h"
#include "engine/tables/xtre.h"
#include "engine/tables/xtreobs.h"
#include "w/console.h"

using namespace xtreobs;

// Reads the panel's linear predictor, covariates (with the constant's 1)
// and the columns asked for into the work arrays.
void xtre_load_panel(xtre_context *c, int32_t s0, int32_t T, bool with_x, const XtreCol *y1,
                const XtreCol *y2, const XtreCol *ct) {
  XtrePanelWork &w = c->work;
  const size_t uK = (size_t)c->K;
  // The arrays grow but do not shrink, so after a long panel they hold old values beyond T and
  // loops must be bounded by T, not by size(). The size of xb stands for all four, which therefore
  // have to be resized together.
  if (w.xb.size() < (size_t)T) {
    w.xb.resize((size_t)T);
    w.out.resize((size_t)T);
    w.y2.resize((size_t)T);
    w.ctype.resize((size_t)T);
  }
  if (w.x.size() < (size_t)T * uK) w.x.resize((size_t)T * uK);
  const XtreCol cxb = xtre_col(c->linpred);
  const XtreCol *cols = xtre_cov_cols(c);
  const int ncov = (int)c->cov.size();
  for (int32_t t = 0; t < T; ++t) {
    const unsigned char *rec = data_recordptr(s0 + t);
    w.xb[(size_t)t] = xtre_get(cxb, rec);
    if (y1) w.out[(size_t)t] = xtre_get(*y1, rec);
    if (y2) w.y2[(size_t)t] = xtre_get(*y2, rec);
    if (ct) {
      const double v = xtre_get(*ct, rec);
      // A missing code is turned into 0 before the cast, because converting a double outside the
      // range of int32_t is undefined.
      w.ctype[(size_t)t] = is_missing(v) ? 0 : (int32_t)v;
    }
    if (!with_x) continue;
    // x holds one row of K values per observation, in the order of b, so the constant's 1 sits at
    // K - 1.
    double *xt = &w.x[(size_t)t * uK];
    for (int r = 0; r < ncov; ++r) xt[r] = xtre_get(cols[r], rec);
    if (c->constant) xt[c->K - 1] = 1;
  }
}

// The panel's covariance is Ve on the diagonal plus Vu everywhere, so its determinant and inverse
// have closed forms and the likelihood needs only the sum R1 and the sum of squares R2 of the
// residuals.
int xtre_panel_regress(int32_t s0, int32_t e0, double *b, int deriv, double *sum, double *g,
                       double *H) {
  xtre_context *c = xtre_ctx;
  XtrePanelWork &w = c->work;
  const int32_t T = e0 - s0 + 1, K = c->K;
  const size_t uK = (size_t)K, ms = (size_t)matsize;
  const XtreCol cy = xtre_col(c->outcome);
  xtre_load_panel(c, s0, T, deriv != 0, &cy, nullptr, nullptr);
  // The weight is read from the panel's first observation and applied to the whole panel, so it
  // has to be constant within panels.
  const double omega = data_getnum(c->weight_var, s0);
  const double su = b[K], se = b[K + 1];
  const double sa = std::fabs(su), sb = std::fabs(se);
  // The deviations enter by absolute value, so derivatives in b carry the sign of the parameter;
  // zero counts as positive.
  const double sgu = su < 0 ? -1 : 1, sge = se < 0 ? -1 : 1;
  // G is the eigenvalue of the covariance along the panel mean, and Ve that of the other T - 1
  // directions. With T = 4, Ve = 1 and Vu = 0.5, G is 3.
  const double Vu = sa * sa, Ve = sb * sb, G = Ve + T * Vu;
  double R1 = 0, R2 = 0;
  for (int32_t t = 0; t < T; ++t) {
    const double r = w.out[(size_t)t] - w.xb[(size_t)t];
    R1 += r;
    R2 += r * r;
  }
  *sum += -omega / 2 *
          (T * std::log(TWO_PI * Ve) + std::log(1 + T * Vu / Ve) + (R2 - (Vu / G) * R1 * R1) / Ve);
  if (!deriv) return 0;
  if (w.vec.size() < 2 * uK) w.vec.resize(2 * uK);
  if (w.pair.size() < uK * uK) w.pair.resize(uK * uK);
  // The pointers are taken after the resizes, which may move the storage. X gathers the sums of x,
  // XR those of x times the residual, and XX the upper triangle of the cross products.
  double *X = w.vec.data(), *XR = X + K, *XX = w.pair.data();
  for (size_t i = 0; i < 2 * uK; ++i) X[i] = 0;
  for (size_t i = 0; i < uK * uK; ++i) XX[i] = 0;
  const XtreCol c1 = xtre_col(c->scratch[0]), c2 = xtre_col(c->scratch[1]);
  for (int32_t t = 0; t < T; ++t) {
    const double r = w.out[(size_t)t] - w.xb[(size_t)t];
    unsigned char *rec = data_recordptr(s0 + t);
    xtre_put(c1, rec, r);
    xtre_put(c2, rec, r * r);
    const double *xt = &w.x[(size_t)t * uK];
    for (int i = 0; i < K; ++i) {
      X[i] += xt[i];
      XR[i] += xt[i] * r;
      double *row = XX + (size_t)i * uK;
      for (int j = i; j < K; ++j) row[j] += xt[i] * xt[j];
    }
  }
  if (poll_inner_steps((int64_t)T * K * (K + 1) / 2)) return 1;
  // B is the between part and Q the within part of the squared residuals. The log likelihood is
  // then -0.5 * ((T - 1) ln Ve + ln G + Q / Ve + B / G) plus a constant, and the l_ terms are its
  // derivatives in the variances Vu and Ve, not yet in the deviations.
  const double B = R1 * R1 / T, Q = R2 - B;
  const double G2 = G * G, G3 = G2 * G;
  const double l_u = -(T / 2.0) * (1 / G - B / G2);
  const double l_e = -0.5 * ((T - 1) / Ve + 1 / G - Q / (Ve * Ve) - B / G2);
  const double l_uu = (T * T / 2.0) * (1 / G2 - 2 * B / G3);
  const double l_ue = (T / 2.0) * (1 / G2 - 2 * B / G3);
  const double l_ee = -0.5 * (-(T - 1) / (Ve * Ve) - 1 / G2 + 2 * Q / (Ve * Ve * Ve) + 2 * B / G3);
  const double h = Vu / G;
  for (int i = 0; i < K; ++i) {
    g[i] -= omega * (XR[i] - h * R1 * X[i]) / Ve;
    double *Hi = H + (size_t)i * ms;
    const double *row = XX + (size_t)i * uK;
    // The inverse covariance is (I - h 11') / Ve, which turns the cross products into this form.
    // Only j >= i is filled, and xtre_eval mirrors the rest.
    for (int j = i; j < K; ++j) Hi[j] += omega * (row[j] - h * X[i] * X[j]) / Ve;
    const double l_iu = -R1 * X[i] / G2;
    const double l_ie = -XR[i] / (Ve * Ve) + (R1 * X[i] / T) * (1 / (Ve * Ve) - 1 / G2);
    // The factor 2 * sa * sgu is the derivative of Vu in b[K]; the next line does the same for Ve
    // and b[K + 1].
    Hi[K] -= omega * sgu * 2 * sa * l_iu;
    Hi[K + 1] -= omega * sge * 2 * sb * l_ie;
  }
  g[K] -= omega * sgu * 2 * sa * l_u;
  g[K + 1] -= omega * sge * 2 * sb * l_e;
  double *HK = H + uK * ms, *HK1 = H + (uK + 1) * ms;
  // The chain rule for a squared parameter gives two terms: twice the first derivative in Vu, and
  // 4 * Vu times the second.
  HK[K] -= omega * (2 * l_u + 4 * Vu * l_uu);
  HK[K + 1] -= omega * sgu * sge * 4 * sa * sb * l_ue;
  HK1[K + 1] -= omega * (2 * l_e + 4 * Ve * l_ee);
  return 0;
}

int xtre_panel_intreg(int32_t s0, int32_t e0, double *b, int deriv, double *sum, double *g,
                      double *H) {
  xtre_context *c = xtre_ctx;
  XtrePanelWork &w = c->work;
  const int32_t T = e0 - s0 + 1, K = c->K, n = c->n_nodes, P2 = K + 2;
  const size_t uK = (size_t)K, uP = (size_t)P2, ms = (size_t)matsize;
  const XtreCol cy1 = xtre_col(c->outcome), cy2 = xtre_col(c->upper), cct = xtre_col(c->cens_var);
  xtre_load_panel(c, s0, T, deriv != 0, &cy1, &cy2, &cct);
  // Nine values per observation: three first derivatives of its log likelihood, in xb, sigma_u and
  // sigma_e, then the six distinct second ones.
  if (w.obs.size() < 9 * (size_t)T) w.obs.resize(9 * (size_t)T);
  if (w.sums.size() < 9 * (size_t)T) w.sums.resize(9 * (size_t)T);
  if (w.pair.size() < uP * uP) w.pair.resize(uP * uP);
  if (w.vec.size() < 2 * uP) w.vec.resize(2 * uP);
  const double omega = data_getnum(c->weight_var, s0);
  const double su = b[K], se = b[K + 1];
  const double sa = std::fabs(su), sb = std::fabs(se);
  // Node a moves the linear predictor by sqrt(2) * sigma_u * a, so the derivative of the move in
  // sigma_u is sqrt(2) * a, which is handed to IntervalPoint below.
  const double s = SQRT2 * sa;
  double *ob = w.obs.data(), *S = w.sums.data(), *P = w.pair.data(), *V = w.vec.data();
  double *G = V + P2;
  if (deriv) {
    for (size_t i = 0; i < 9 * (size_t)T; ++i) S[i] = 0;
    for (size_t i = 0; i < uP * uP; ++i) P[i] = 0;
  }
  const XtreCol cnv = xtre_col(c->node_values);
  const XtreCol cab = xtre_col(c->node_abscissas), cw = xtre_col(c->node_weights);
  double L = 0;
  for (int32_t j = 1; j <= n; ++j) {
    if (poll_inner_steps(1)) return 1;
    unsigned char *nrec = data_recordptr(j);
    const double aj = xtre_get(cab, nrec), wj = xtre_get(cw, nrec);
    const IntervalPoint pt{sb, SQRT2 * aj};
    double Tj = 1;
    for (int32_t t = 0; t < T; ++t) {
      double *o = ob + 9 * (size_t)t;
      // eval returns the observation's likelihood factor, so Tj becomes the likelihood of the
      // whole panel at this node.
      Tj *= pt.eval(w.ctype[(size_t)t], w.out[(size_t)t], w.y2[(size_t)t],
                    w.xb[(size_t)t] + aj * s, deriv != 0, o, o + 3);
    }
    xtre_put(cnv, nrec, Tj);
    const double cj = wj * Tj;
    L += cj;
    if (!deriv) continue;
    for (int i = 0; i < P2; ++i) V[i] = 0;
    for (int32_t t = 0; t < T; ++t) {
      const double *o = ob + 9 * (size_t)t;
      double *St = S + 9 * (size_t)t;
      for (int i = 0; i < 9; ++i) St[i] += cj * o[i];
      const double *xt = &w.x[(size_t)t * uK];
      // V is the panel's score at this node: the first derivatives summed over its observations,
      // with those in xb multiplied by the covariates.
      for (int r = 0; r < K; ++r) V[r] += xt[r] * o[0];
      V[K] += o[1];
      V[K + 1] += o[2];
    }
    for (int i = 0; i < P2; ++i) {
      const double cv = cj * V[i];
      double *Pi = P + (size_t)i * uP;
      // The outer product of the scores is needed because the second derivative of a product is
      // the product times (V V' + the second derivatives of its logarithm).
      for (int q = i; q < P2; ++q) Pi[q] += cv * V[q];
    }
  }
  // Raising L to the floor keeps the logarithm and the divisions by L below finite. The count
  // tells how many panels needed it in this evaluation, as xtre_eval resets it at the start.
  if (L <= FLOOR) {
    L = FLOOR;
    ++c->floor_count;
  }
  *sum += omega * std::log(L / SQRT_PI);
  if (!deriv) return 0;
  if (poll_inner_steps((int64_t)T * K * (K + 1) / 2)) return 1;
  // E: the second derivatives of ln L, gathered in P's upper triangle.
  for (int i = 0; i < P2; ++i) G[i] = 0;
  XtreCol sc[9];
  for (int i = 0; i < 9; ++i) sc[i] = xtre_col(c->scratch[i]);
  // P is divided before the loop because the terms added there are each divided by L already.
  for (size_t i = 0; i < uP * uP; ++i) P[i] /= L;
  for (int32_t t = 0; t < T; ++t) {
    const double *St = S + 9 * (size_t)t;
    unsigned char *rec = data_recordptr(s0 + t);
    // The columns receive the node sums as they are, before division by L, and nine scratch
    // variables must exist.
    for (int i = 0; i < 9; ++i) xtre_put(sc[i], rec, St[i]);
    const double *xt = &w.x[(size_t)t * uK];
    const double *D2 = St + 3;
    for (int r = 0; r < K; ++r) {
      G[r] += xt[r] * St[0];
      double *Pr = P + (size_t)r * uP;
      // XX is the slot of the second derivative in xb twice within the six, unlike the local
      // matrix of that name in xtre_panel_regress.
      const double xs = xt[r] * D2[XX] / L;
      for (int q = r; q < K; ++q) Pr[q] += xs * xt[q];
      Pr[K] += xt[r] * D2[XU] / L;
      Pr[K + 1] += xt[r] * D2[XE] / L;
    }
    G[K] += St[1];
    G[K + 1] += St[2];
    P[uK * uP + uK] += D2[UU] / L;
    P[uK * uP + uK + 1] += D2[UE] / L;
    P[(uK + 1) * uP + uK + 1] += D2[EE] / L;
  }
  for (int i = 0; i < P2; ++i) G[i] /= L;
  auto sign = [&](int i) { return i < K ? 1.0 : i == K ? (su < 0 ? -1.0 : 1.0) : (se < 0 ? -1.0 : 1.0); };
  for (int i = 0; i < P2; ++i) {
    g[i] -= omega * sign(i) * G[i];
    double *Hi = H + (size_t)i * ms;
    const double *Pi = P + (size_t)i * uP;
    // The second derivative of ln L is L'' / L less the product of the scores. It is subtracted
    // because H belongs to minus the log likelihood; the two signs cancel on the diagonal.
    for (int q = i; q < P2; ++q) Hi[q] -= omega * sign(i) * sign(q) * (Pi[q] - G[i] * G[q]);
  }
  return 0;
}
