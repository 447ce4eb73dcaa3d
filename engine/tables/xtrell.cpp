// The panel evaluators of _XTLLCalc, by ordinary and by adaptive
// Gauss-Hermite quadrature, with the exact gradient and negative Hessian of
// the panel log likelihood in the coefficients and the variance parameters.
#include <cmath>

#include "engine/core/cells.h"
#include "engine/expr/mathfuncs.h"
#include "engine/session/settings.h"
#include "engine/tables/xtre.h"
#include "engine/tables/xtreobs.h"
#include "w/console.h"

using namespace xtreobs;

namespace {

// The terms of one observation at one node, laid out as
// [l, dl/dd for the ND directions, -d2l/dd dd' for d <= d' row by row];
// direction 0 is the linear predictor, direction v + 1 the variance
// parameter v as it acts through the observations.

// One-variance models: directions (xb, rho).  c = tau' a_k and c2 = tau'' a_k
// (both 0 in the adaptive rule, where the variance acts on the node weights
// only).
template <class Member>
struct OneVarObs {
  static constexpr int ND = 2, NV = 1;
  double c = 0, c2 = 0;
  static void load(xtre_context *x, int32_t s0, int32_t T, bool with_x) {
    // The log_sum flag decides both which column is read, outcome or sign, and whether prob
    // returns a logarithm or a probability, so terms() has to follow the same flag.
    const XtreCol cy = xtre_col(Member::log_sum ? x->outcome : x->sign_var);
    xtre_load_panel(x, s0, T, with_x, &cy, nullptr, nullptr);
    XtrePanelWork &w = x->work;
    // aux is worked out once per observation here, not at each node. It goes into y2, which these
    // models leave free because they have no upper limit.
    for (int32_t t = 0; t < T; ++t) w.y2[(size_t)t] = Member::aux(w.out[(size_t)t]);
  }
  void terms(const XtrePanelWork &w, size_t t, double z, bool, double *o) const {
    double lam, kap;
    const double F = Member::prob(w.out[t], w.y2[t], z, &lam, &kap);
    o[0] = Member::log_sum ? F : std::log(F);
    o[1] = lam;
    o[2] = c * lam;
    o[3] = kap;
    o[4] = c * kap;
    o[5] = c * c * kap - c2 * lam;
  }
};

// The interval model: directions (xb, sigma_u, sigma_e); pt.a2 is 0 in the
// adaptive rule.
struct IntervalObs {
  static constexpr int ND = 3, NV = 2;
  IntervalPoint pt{1, 0};
  static void load(xtre_context *x, int32_t s0, int32_t T, bool with_x) {
    const XtreCol cy1 = xtre_col(x->outcome), cy2 = xtre_col(x->upper);
    const XtreCol cct = xtre_col(x->cens_var);
    xtre_load_panel(x, s0, T, with_x, &cy1, &cy2, &cct);
  }
  void terms(const XtrePanelWork &w, size_t t, double z, bool deriv, double *o) const {
    o[0] = std::log(pt.eval(w.ctype[t], w.out[t], w.y2[t], z, deriv, o + 1, o + 4));
    // eval gives plain second derivatives, while the layout above wants their negatives.
    if (deriv)
      for (int i = 4; i < 10; ++i) o[i] = -o[i];
  }
};

// The ordinary rule places the nodes by the variance parameter, which then acts through each
// observation. The adaptive rule centres them at h with scale S, so the variance acts only through
// the normal density in the node weight. A panel that cannot be evaluated sets *Tot to missing and
// returns 0, so the caller carries on; a return of 1 means a break.
template <class Obs, bool Adapt>
int xtll_family(int32_t s0, int32_t e0, const double *b, int todo, double *Tot, double *g,
                double *H, double S, double h) {
  // With two directions NN is 3 and NO is 6; with three, 6 and 10.
  constexpr int ND = Obs::ND, NN = ND * (ND + 1) / 2, NO = 1 + ND + NN, NV = Obs::NV;
  constexpr bool interval = NV == 2;
  xtre_context *c = xtre_ctx;
  XtrePanelWork &w = c->work;
  const int32_t T = e0 - s0 + 1, K = c->K, n = c->n_nodes, P = K + NV;
  const size_t uT = (size_t)T, uK = (size_t)K, uP = (size_t)P, ms = (size_t)matsize;
  const bool deriv = todo != 0;
  Obs::load(c, s0, T, deriv);
  if (w.obs.size() < NO * uT) w.obs.resize(NO * uT);
  if (w.sums.size() < ND * uT) w.sums.resize(ND * uT);
  if (w.pair.size() < uP * uP) w.pair.resize(uP * uP);
  if (w.vec.size() < 2 * uP + NN) w.vec.resize(2 * uP + NN);
  double *ob = w.obs.data(), *Sn = w.sums.data(), *PR = w.pair.data();
  // One array holds three parts: U, the score at one node, SC, the node sum of scores, and VV, the
  // second derivatives among the variance parameters. U is left out of the clearing below because
  // it is zeroed at each node.
  double *U = w.vec.data(), *SC = U + P, *VV = SC + P;
  if (deriv) {
    for (size_t i = 0; i < ND * uT; ++i) Sn[i] = 0;
    for (size_t i = 0; i < uP * uP; ++i) PR[i] = 0;
    for (int i = 0; i < P + NN; ++i) SC[i] = 0;
  }
  const double omega = data_getnum(c->weight_var, s0);
  const double m = c->logscale_var > 0 ? data_getnum(c->logscale_var, s0) : 0;
  // The variance parameters, their chain factors to b and the node shift.
  double su, se = 1, ch[2] = {1, 1}, ch2 = 0, spread, tau1 = 0, tau2 = 0;
  if (interval) {
    su = std::fabs(b[K]);
    se = std::fabs(b[K + 1]);
    ch[0] = b[K] < 0 ? -1 : 1;
    ch[1] = b[K + 1] < 0 ? -1 : 1;
    spread = SQRT2 * su;
    // The adaptive weight divides by su, so a zero deviation has no value here.
    if (Adapt && su == 0) {
      *Tot = sys_missing;
      return 0;
    }
  } else {
    // b[K] is the logarithm of the variance. At b[K] = 0, E is 1, rho is 0.5 and the spread is
    // sqrt(2).
    const double E = std::exp(b[K]);
    const double rho = E / (E + 1), r1 = 1 / (E + 1);
    spread = std::sqrt(2 * E);
    su = std::sqrt(E);
    if (!Adapt) {
      // The chain from rho to b[K], and tau' and tau'' of tau = sqrt(2 rho / (1 - rho)).
      ch[0] = rho * r1;
      ch2 = (E - E * E) * r1 * r1 * r1;
      tau1 = 1 / std::sqrt(2 * rho * r1 * r1 * r1);
      tau2 = (4 * rho - 1) / std::sqrt(8 * rho * rho * rho * r1 * r1 * r1 * r1 * r1);
    }
  }
  // These are the first and second derivatives of su in its parameter. For su = exp(b / 2) they
  // are su / 2 and su / 4; in the interval model su is the parameter up to sign, hence 1 and 0.
  const double s1 = interval ? 1 : su / 2, s2 = interval ? 0 : su / 4;
  const double vu = su * su;
  const XtreCol cnv = xtre_col(c->node_values);
  const XtreCol cab = xtre_col(c->node_abscissas), cw = xtre_col(c->node_weights);
  Obs term;
  // This must be if constexpr, because the one-variance terms have no pt member and a plain if
  // would not compile for them.
  if constexpr (interval) term.pt.sig = se;
  double L = 0, NKK = 0;
  for (int32_t k = 1; k <= n; ++k) {
    if (poll_inner_steps(1)) return 1;
    unsigned char *nrec = data_recordptr(k);
    const double ak = xtre_get(cab, nrec), wk = xtre_get(cw, nrec);
    const double nu = Adapt ? SQRT2 * S * ak + h : spread * ak;
    if constexpr (interval) {
      term.pt.a2 = Adapt ? 0 : SQRT2 * ak;
    } else if (!Adapt) {
      term.c = tau1 * ak;
      term.c2 = tau2 * ak;
    }
    double u = 0;
    for (int32_t t = 0; t < T; ++t) {
      double *o = ob + NO * (size_t)t;
      term.terms(w, (size_t)t, w.xb[(size_t)t] + nu, deriv, o);
      u += o[0];
    }
    double v = 0;
    // A node whose log likelihood is missing or NaN fails this test and keeps v = 0, so it drops
    // out of the sum. An overflow of the exponential, in contrast, makes the whole total missing.
    if (u < sys_missing) {
      v = math_exp(u - m);
      if (!(v < sys_missing)) {
        *Tot = sys_missing;
        return 0;
      }
    }
    double ck = wk * v, r = 0, r1 = 0;
    if (Adapt) {
      // exp(ak * ak) undoes the weight function built into wk, and the rest is the normal density
      // at nu times the change of scale. L is therefore already normalised and is not divided by
      // SQRT_PI later.
      ck = S * wk * std::exp(ak * ak) * std::exp(-nu * nu / (2 * vu)) * v / (SQRT_PI * su);
      // r and r1 are the first and second derivatives in su of the log normal density at nu.
      r = nu * nu / (vu * su) - 1 / su;
      r1 = -3 * nu * nu / (vu * vu) + 1 / vu;
    }
    // The stored value depends on the rule: the full weighted term in the adaptive case, the bare
    // likelihood in the ordinary one.
    xtre_put(cnv, nrec, Adapt ? ck : v);
    L += ck;
    // Skipping zero terms does more than save time: an infinite derivative times a zero weight
    // would be NaN and spoil every sum.
    if (!deriv || ck == 0) continue;
    for (int i = 0; i < P; ++i) U[i] = 0;
    for (int32_t t = 0; t < T; ++t) {
      const double *o = ob + NO * (size_t)t;
      double *St = Sn + ND * (size_t)t;
      const double *on = o + 1 + ND;
      // Second derivatives that involve xb are kept per observation, as they must still be
      // multiplied by its covariates. The others need no covariates and are summed over the panel
      // in VV.
      for (int d = 0; d < ND; ++d) St[d] += ck * on[d];
      for (int d = ND; d < NN; ++d) VV[d - ND] += ck * on[d];
      const double fm = o[1];
      const double *xt = &w.x[(size_t)t * uK];
      for (int q = 0; q < K; ++q) U[q] += xt[q] * fm;
      for (int q = 0; q < NV; ++q) U[K + q] += o[2 + q];
    }
    if (Adapt) {
      U[K] += s1 * r;
      NKK -= ck * (s1 * s1 * r1 + s2 * r);
    }
    for (int i = 0; i < P; ++i) {
      const double cu = ck * U[i];
      SC[i] += cu;
      double *Pi = PR + (size_t)i * uP;
      for (int q = i; q < P; ++q) Pi[q] += cu * U[q];
    }
  }
  // Written as a negation so that a NaN also ends here. Unlike xtre_panel_intreg, a panel this
  // small makes the total missing instead of being raised to the floor.
  if (!(L > FLOOR)) {
    *Tot = sys_missing;
    return 0;
  }
  // Once the total is missing it stays missing through the later panels.
  if (*Tot < sys_missing) *Tot += omega * (std::log(Adapt ? L : L / SQRT_PI) + m);
  if (!deriv) return 0;
  if (poll_inner_steps((int64_t)T * K * (K + 1) / 2)) return 1;
  // PR becomes the sums of the negative second derivatives less the node
  // sums of the score outer products.
  for (size_t i = 0; i < uP * uP; ++i) PR[i] = -PR[i];
  XtreCol sc[ND];
  for (int d = 0; d < ND; ++d) sc[d] = xtre_col(c->scratch[d]);
  for (int32_t t = 0; t < T; ++t) {
    const double *St = Sn + ND * (size_t)t;
    unsigned char *rec = data_recordptr(s0 + t);
    for (int d = 0; d < ND; ++d) xtre_put(sc[d], rec, St[d]);
    const double *xt = &w.x[(size_t)t * uK];
    for (int r = 0; r < K; ++r) {
      double *Pr = PR + (size_t)r * uP;
      const double xs = xt[r] * St[0];
      for (int q = r; q < K; ++q) Pr[q] += xs * xt[q];
      for (int q = 0; q < NV; ++q) Pr[K + q] += xt[r] * St[1 + q];
    }
  }
  // VV is read in the order it was filled, row by row: for two variance parameters (K, K), (K, K +
  // 1), (K + 1, K + 1).
  for (int i = 0, d = 0; i < NV; ++i)
    for (int q = i; q < NV; ++q) PR[(uK + i) * uP + uK + q] += VV[d++];
  PR[uK * uP + uK] += NKK;
  for (int i = 0; i < P; ++i) SC[i] /= L;
  for (int i = 0; i < P; ++i) {
    const double ci = i < K ? 1 : ch[i - K];
    // g receives the gradient of the log likelihood itself, the opposite sign to the evaluators
    // that xtre_eval calls.
    g[i] += omega * ci * SC[i];
    double *Hi = H + (size_t)i * ms;
    const double *Pi = PR + (size_t)i * uP;
    for (int q = i; q < P; ++q) {
      const double cq = q < K ? 1 : ch[q - K];
      // This is the negative Hessian of ln L: the score product less L'' / L, with the minus
      // already inside PR. The line below adds the curvature of rho in b[K], which is zero unless
      // ch2 was set.
      double x = ci * cq * (SC[i] * SC[q] + Pi[q] / L);
      if (i == K && q == K) x -= ch2 * SC[K];
      Hi[q] += omega * x;
    }
  }
  return 0;
}

}  // namespace

// Defines both entry points of a model. A scale of 1 with location 0 stands for an unadapted
// panel, and the adaptive entry then hands over to the ordinary rule.
#define XTLL_DEFINE(m, Obs)                                                                  \
  int xtll_##m##_gh(int32_t first, int32_t last, const double *b, int todo, double *T,      \
                    double *g, double *H) {                                                 \
    return xtll_family<Obs, false>(first, last, b, todo, T, g, H, 1, 0);                    \
  }                                                                                         \
  int xtll_##m##_agh(int32_t first, int32_t last, const double *b, int todo, double *T,     \
                     double *g, double *H, double S, double h) {                            \
    if (S == 1 && h == 0) return xtll_##m##_gh(first, last, b, todo, T, g, H);              \
    return xtll_family<Obs, true>(first, last, b, todo, T, g, H, S, h);                     \
  }
XTLL_DEFINE(logit, OneVarObs<LogitMember>)
XTLL_DEFINE(probit, OneVarObs<ProbitMember>)
XTLL_DEFINE(cloglog, OneVarObs<CloglogMember>)
XTLL_DEFINE(poisson, OneVarObs<PoissonMember>)
XTLL_DEFINE(intreg, IntervalObs)
#undef XTLL_DEFINE
