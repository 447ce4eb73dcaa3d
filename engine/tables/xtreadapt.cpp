// Adaptive quadrature of the random-effects panels: each panel's integrand
// and its two derivatives in the effect, the posterior mode and curvature
// scale, the mean-variance iteration, and the _GetAdap command.
#include <cmath>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/matstore.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "engine/tables/xtre.h"
#include "engine/tables/xtreobs.h"
#include "w/console.h"

using namespace xtreobs;

namespace {

// The log density of observation i at z with its first and second
// derivatives in z.
template <class Member>
struct OneVarTerm {
  // Fills *l, *l1 and *l2 from one call of Member::prob, which also gives the slope lam and the
  // negated curvature kap. With Member::log_sum set, the outcome is read from y1_var and prob's
  // result is already a log. Otherwise the outcome is the -1/+1 of sign_var and the log is taken
  // here.
  static void at(const panel_integrand_ctx *c, int32_t i, double z, double *l, double *l1,
                 double *l2) {
    const double o =
        Member::log_sum ? data_getnum(c->y1_var, i) : (double)data_getlong(c->sign_var, i);
    double lam, kap;
    const double F = Member::prob(o, Member::aux(o), z, &lam, &kap);
    *l = Member::log_sum ? F : std::log(F);
    *l1 = lam;
    *l2 = -kap;
  }
};

// Has the same at() signature as OneVarTerm, so that walk() can take either one. It needs sigma_e,
// cens_var and both bounds set in the context.
struct IntervalTerm {
  static void at(const panel_integrand_ctx *c, int32_t i, double z, double *l, double *l1,
                 double *l2) {
    // A missing censoring type must not reach the integer cast. It becomes 0, which is none of the
    // codes 1 to 3 and so counts as an interval.
    const double ct = data_getnum(c->cens_var, i);
    const IntervalPoint pt{c->sigma_e, 0};
    double D[3], D2[6];
    *l = std::log(pt.eval(is_missing(ct) ? 0 : (int32_t)ct, data_getnum(c->y1_var, i),
                          data_getnum(c->y2_var, i), z, true, D, D2));
    *l1 = D[0];
    *l2 = D2[XX];
  }
};

// Sums over the panel of the log densities (order 0) or of their first
// (order 1) and second (order 2) derivatives at xb + u.
template <class Term>
int walk(double u, const panel_integrand_ctx *c, int order, double *S0, double *S1, double *S2) {
  double a = 0, b = 0, d = 0;
  for (int32_t i = c->first; i <= c->last; ++i) {
    // A Break leaves before the sums are stored, so the caller's outputs keep their old values.
    if (poll_inner_steps(1)) return 1;
    double l, l1, l2;
    Term::at(c, i, data_getnum(c->xb_var, i) + u, &l, &l1, &l2);
    a += l;
    b += l1;
    d += l2;
  }
  // The order decides which pointers are written, and the others may be null: order 0 writes S0,
  // order 1 writes S1, and order 2 writes both S1 and S2.
  if (order == 0) *S0 = a;
  if (order >= 1) *S1 = b;
  if (order == 2) *S2 = d;
  return 0;
}

// f from the panel sum L against the reference r; a sum or difference
// without a value (missing, or not a number) gives f = 0.
double integrand_value(double u, double L, double r, const panel_integrand_ctx *c) {
  // Subtracting the reference before exponentiating keeps long panels from underflowing. With L =
  // -120, r = -118, u = 0 and sigma_u = 1 the result is exp(-2) * 0.3989 = 0.054, while exp(-120)
  // alone would be about 1e-52.
  const double D = L - r;
  // The negated comparisons also catch NaN, which a plain >= test would let through.
  const double E = !(L < sys_missing) || !(D < sys_missing) ? 0 : math_exp(D);
  // An overflowing exponential is passed on as missing rather than multiplied by the normal
  // density, so that callers such as re_mode_grid can recognise and skip it.
  if (E >= sys_missing) return sys_missing;
  return E * std::exp(-u * u / (2 * c->sigma_u * c->sigma_u)) / (c->sigma_u * SQRT_2PI);
}

// The reference L0 is read at the panel's first observation, so logf_var has to hold the panel's
// value there. Without such a variable L0 is 0 and f is the unscaled integrand.
template <class Term>
int term_f(double u, double *out, panel_integrand_ctx *c) {
  double L = 0;
  if (int rc = walk<Term>(u, c, 0, &L, nullptr, nullptr)) return rc;
  const double L0 = c->logf_var >= 1 ? data_getnum(c->logf_var, c->first) : 0;
  *out = integrand_value(u, L, L0, c);
  return 0;
}

// Product rule on f = exp(L - L0) N(u): the likelihood contributes f * S1 and the normal density
// -u f / sigma_u^2. The constant L0 drops out of the derivative except through f itself.
template <class Term>
int term_d1(double u, double *out, panel_integrand_ctx *c) {
  double f = 0, S1 = 0;
  if (int rc = term_f<Term>(u, &f, c)) return rc;
  if (int rc = walk<Term>(u, c, 1, nullptr, &S1, nullptr)) return rc;
  *out = f * S1 - u * f / (c->sigma_u * c->sigma_u);
  return 0;
}

// Differentiates the expression of term_d1 once more. One call walks the panel four times, once in
// term_f, twice in term_d1 and once here, so second derivatives are the costly ones.
template <class Term>
int term_d2(double u, double *out, panel_integrand_ctx *c) {
  double f = 0, f1 = 0, S1 = 0, S2 = 0;
  if (int rc = term_f<Term>(u, &f, c)) return rc;
  if (int rc = term_d1<Term>(u, &f1, c)) return rc;
  if (int rc = walk<Term>(u, c, 2, nullptr, &S1, &S2)) return rc;
  const double v = c->sigma_u * c->sigma_u;
  *out = -f / v - u * f1 / v + f1 * S1 + f * S2;
  return 0;
}

// NaN compares false both ways and gives 0, like an exact zero.
inline double sgn(double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }

}  // namespace

// Wraps the templates in plain functions of type PanelIntegrandFn, which re_set_integrands can
// then store in the context.
#define RE_DEFINE(m, Term)                                                              \
  int re_##m##_f(double u, double *out, panel_integrand_ctx *c) {                       \
    return term_f<Term>(u, out, c);                                                     \
  }                                                                                     \
  int re_##m##_d1(double u, double *out, panel_integrand_ctx *c) {                      \
    return term_d1<Term>(u, out, c);                                                    \
  }                                                                                     \
  int re_##m##_d2(double u, double *out, panel_integrand_ctx *c) {                      \
    return term_d2<Term>(u, out, c);                                                    \
  }
RE_DEFINE(logit, OneVarTerm<LogitMember>)
RE_DEFINE(probit, OneVarTerm<ProbitMember>)
RE_DEFINE(cloglog, OneVarTerm<CloglogMember>)
RE_DEFINE(poisson, OneVarTerm<PoissonMember>)
RE_DEFINE(intreg, IntervalTerm)
#undef RE_DEFINE

int re_intreg_f_ref(double u, double *out, panel_integrand_ctx *c, double *ref, uint8_t update) {
  double L = 0;
  if (int rc = walk<IntervalTerm>(u, c, 0, &L, nullptr, nullptr)) return rc;
  *out = integrand_value(u, L, *ref, c);
  // *out has already been computed against the old reference; the new one takes effect from the
  // next call. A missing or NaN sum leaves *ref as it was.
  if (update && L < sys_missing) *ref = L;
  return 0;
}

// The default case takes every code not listed, not just XTRE_INTREG.
void re_set_integrands(panel_integrand_ctx *c, int32_t model) {
  switch (model) {
    case XTRE_PROBIT: c->f = re_probit_f, c->d1 = re_probit_d1, c->d2 = re_probit_d2; break;
    case XTRE_LOGIT: c->f = re_logit_f, c->d1 = re_logit_d1, c->d2 = re_logit_d2; break;
    case XTRE_CLOGLOG: c->f = re_cloglog_f, c->d1 = re_cloglog_d1, c->d2 = re_cloglog_d2; break;
    case XTRE_POISSON: c->f = re_poisson_f, c->d1 = re_poisson_d1, c->d2 = re_poisson_d2; break;
    default: c->f = re_intreg_f, c->d1 = re_intreg_d1, c->d2 = re_intreg_d2; break;
  }
}

// ---- the posterior mode -----------------------------------------------------------

int re_mode_grid(double *x, panel_integrand_ctx *c) {
  // Scans the whole numbers from -15 to 15 for the largest f, starting from f(0). The comparison
  // is strict, so if f underflows to 0 everywhere the answer stays 0.
  double best = 0, fb = 0;
  if (int rc = c->f(0, &fb, c)) return rc;
  for (int k = -15; k <= 15; ++k) {
    double fk = 0;
    if (int rc = c->f(k, &fk, c)) return rc;
    if (fk > fb && fk < sys_missing) {
      best = k;
      fb = fk;
    }
  }
  *x = best;
  return 0;
}

// Looks for a point where f' has the opposite sign to f' at *x, and moves *x there. The caller
// keeps the old *x as the other end of the bracket. *h is reduced in place by each retry.
int re_mode_bracket(double *x, panel_integrand_ctx *c, bool *fail, double *h) {
  for (;;) {
    *fail = false;
    double right = *x + *h, left = *x - *h, gL = 0, gR = 0, g0 = 0;
    if (int rc = c->d1(left, &gL, c)) return rc;
    if (int rc = c->d1(right, &gR, c)) return rc;
    if (int rc = c->d1(*x, &g0, c)) return rc;
    // A zero or NaN slope at the start has no sign to compare with, so the search reports failure
    // even if the start is itself a stationary point.
    if (!(std::fabs(g0) > 0)) {
      *fail = true;
      return 0;
    }
    const double s0 = sgn(g0);
    double sL = 0, sR = 0;
    // Each end is tested only when its derivative is not exactly 0.
    auto changed = [&](double g, double *s) {
      *s = std::fabs(g) > 0 ? sgn(g) : 0;
      return *s != 0 && *s != s0;
    };
    if (changed(gL, &sL)) {
      *x = left;
      return 0;
    }
    if (changed(gR, &sR)) {
      *x = right;
      return 0;
    }
    // Steps outward on both sides, up to 12 widths from the start. It gives up early once both
    // slopes are 0, as happens far out where f has underflowed.
    for (int it = 0; it < 11 && (sL != 0 || sR != 0); ++it) {
      right += *h;
      left -= *h;
      if (int rc = c->d1(right, &gR, c)) return rc;
      if (int rc = c->d1(left, &gL, c)) return rc;
      if (changed(gL, &sL)) {
        *x = left;
        return 0;
      }
      if (changed(gR, &sR)) {
        *x = right;
        return 0;
      }
    }
    // A tenth of the step can find a sign change that the wider one jumped over or placed where f'
    // had underflowed. Widths of 1e-7 or less are not reduced further.
    if (!(*h > 1e-7)) {
      *fail = true;
      return 0;
    }
    *h *= 0.1;
  }
}

// Narrows the bracket by at most 11 halvings, updating *lo and *hi in place for the Newton step
// that follows. A bracket from 2 to 3 ends 1/2048 wide.
int re_mode_bisect(double *lo, double *hi, double *x, panel_integrand_ctx *c, bool *fail) {
  *fail = false;
  double glo = 0, ghi = 0;
  if (int rc = c->d1(*lo, &glo, c)) return rc;
  if (int rc = c->d1(*hi, &ghi, c)) return rc;
  if (!(std::fabs(glo) > 0) || !(std::fabs(ghi) > 0)) {
    *fail = true;
    return 0;
  }
  const double slo = sgn(glo);
  double m = 0;
  for (int it = 0; it < 11; ++it) {
    m = (*lo + *hi) / 2;
    double gm = 0;
    if (int rc = c->d1(m, &gm, c)) return rc;
    if (gm == 0) break;
    // The end whose slope has the same sign as the midpoint's is replaced, so the sign change
    // stays between *lo and *hi.
    if (sgn(gm) == slo) *lo = m;
    else *hi = m;
  }
  *x = m;
  return 0;
}

// Takes a single Newton step on f' from the middle of the bracket. On failure *x is left alone.
int re_mode_newton(double lo, double hi, double *x, panel_integrand_ctx *c, bool *fail) {
  *fail = false;
  const double xm = (lo + hi) / 2;
  double f = 0, g = 0, H = 0, g1 = 0;
  if (int rc = c->f(xm, &f, c)) return rc;
  if (int rc = c->d1(xm, &g, c)) return rc;
  if (int rc = c->d2(xm, &H, c)) return rc;
  const double x1 = xm - g / H;
  // The finiteness test is needed because a NaN from 0/0 passes both range comparisons.
  if (x1 < lo || x1 > hi || !std::isfinite(x1)) {
    *fail = true;
    return 0;
  }
  if (int rc = c->d1(x1, &g1, c)) return rc;
  // The step is kept only if it does not make the slope steeper.
  if (std::fabs(g1) > std::fabs(g)) *fail = true;
  else *x = x1;
  return 0;
}

// Runs grid, bracket, bisection and Newton in that order, each stage starting from the previous
// result. A failed stage skips the rest and leaves location 0 and scale 1; only a Break or an
// integrand's code returns early.
int re_panel_mode(panel_integrand_ctx *c) {
  double h = 1, x = 0;
  bool fail = false;
  if (int rc = re_mode_grid(&x, c)) return rc;
  const double x0 = x;
  if (int rc = re_mode_bracket(&x, c, &fail, &h)) return rc;
  // An unmoved x means there is no interval to bisect.
  if (fail || x == x0) fail = true;
  double lo = std::fmin(x0, x), hi = std::fmax(x0, x);
  if (!fail)
    if (int rc = re_mode_bisect(&lo, &hi, &x, c, &fail)) return rc;
  if (!fail)
    if (int rc = re_mode_newton(lo, hi, &x, c, &fail)) return rc;
  double loc = 0, scale = 1;
  if (!fail) {
    double f = 0, g = 0, H = 0;
    if (int rc = c->f(x, &f, c)) return rc;
    if (int rc = c->d1(x, &g, c)) return rc;
    if (int rc = c->d2(x, &H, c)) return rc;
    c->f_loc = f;
    loc = x;
    // Positive curvature means the point is not a maximum, so the location returns to 0 and the
    // scale keeps its 1.
    if (H > 0) {
      loc = 0;
    } else {
      // This is the second derivative of ln f, f''/f - (f'/f)^2. With f' = 0 and f''/f = -4, q is
      // -4 and the scale is sqrt(1/4) = 0.5.
      const double q = H / f - (g / f) * (g / f);
      scale = math_sqrt(-1 / q);
      if (!std::isfinite(scale) || scale >= sys_missing) {
        scale = 1;
        loc = 0;
      }
      if (scale < 1e-6) scale = 1e-6;
    }
  }
  c->location = loc;
  c->scale = scale;
  return 0;
}

// ---- the mean-variance iteration -----------------------------------------------------

int re_panel_mvadapt(const xtre_context *qc, panel_integrand_ctx *c) {
  // The two tolerances are parsed on the first call and kept; a tol of 0 marks them as not yet
  // set.
  static double tol = 0, smin = 0;
  if (tol == 0) {
    (void)parse_hexreal("+1.0000000000000X-011", &tol);
    (void)parse_hexreal("+1.0000000000000X-012", &smin);
  }
  const bool interval = qc->model == XTRE_INTREG;
  const XtreCol cab = xtre_col(qc->node_abscissas), cw = xtre_col(qc->node_weights);
  // The previous values start away from m and s so that the first convergence test fails. With m =
  // 0 and mp = -1 the relative change is infinite, whereas mp = 0 would give 0/0, which the
  // negated test reads as converged.
  double m = 0, s = 1, mp = -1, sp = 0;
  double ref = c->logf_var >= 1 ? data_getnum(c->logf_var, c->first) : 0;
  int iter = 0, resets = 0;
  bool reset = false;
  double fx = 0;
  while (resets < 3) {
    if (!(std::fabs((m - mp) / m) > tol) && !(std::fabs((s - sp) / s) > tol)) break;
    if (iter >= 1000) break;
    if (s < smin) s = smin;
    mp = m;
    sp = s;
    double W = 0, M1 = 0, M2 = 0;
    for (int32_t j = 1; j <= qc->n_nodes; ++j) {
      if (poll_inner_steps(1)) return 1;
      const unsigned char *rec = data_recordptr(j);
      const double wj = xtre_get(cw, rec), aj = xtre_get(cab, rec);
      const double u = m + SQRT2 * s * aj;
      double fu = 0;
      // Update is off here, so all nodes of a pass share one reference. It then cancels in M1 / W
      // and M2 / W.
      if (int rc = interval ? re_intreg_f_ref(u, &fu, c, &ref, 0) : c->f(u, &fu, c)) return rc;
      // The factor exp(aj * aj) undoes the weight function built into the Gauss-Hermite rule, and
      // SQRT2 * s is the Jacobian of the change from node to u.
      const double t = SQRT2 * s * wj * std::exp(aj * aj) * fu;
      W += t;
      M1 += u * t;
      M2 += u * u * t;
    }
    // Mean and standard deviation come from the raw moments: W = 2, M1 = 2 and M2 = 4 give m = 1
    // and s = sqrt(2 - 1) = 1.
    m = M1 / W;
    s = math_sqrt(M2 / W - m * m);
    // One reset has already been used and the mean is again not finite, so the stored reference is
    // dropped and the iteration restarts from the smallest scale. Clearing logf_var changes the
    // caller's context and lasts after the return.
    if (resets == 1 && !std::isfinite(m)) {
      c->logf_var = -1;
      m = 0, mp = -1, s = smin, sp = -1;
      if (interval) {
        double best = -sys_missing, bx = 0;
        for (int p = 0; p < 31; ++p) {
          // Visits 0 to 15 and then -1 to -15. The reference is cleared at the start of each
          // direction, so each point is measured against its neighbour nearer 0.
          const double x = p <= 15 ? p : 15 - p;
          if (p == 0 || p == 16) ref = 0;
          if (int rc = re_intreg_f_ref(x, &fx, c, &ref, 1)) return rc;
          if (ref > best && ref != 0) {
            bx = x;
            best = ref;
          }
        }
        m = bx;
        ref = best == -sys_missing ? 0 : best;
        mp = m - 1;
      }
      reset = true;
    }
    if (!std::isfinite(m) || m >= sys_missing) {
      m = 0;
      mp = -1;
      reset = true;
    }
    // A variance without a value restarts the scale but does not count towards the three resets.
    if (!std::isfinite(s) || s >= sys_missing) {
      s = smin;
      sp = -1;
    }
    if (reset) {
      ++resets;
      reset = false;
    }
    // Moves the reference to the log likelihood at the new mean, keeping the exponents of the next
    // pass near 0.
    if (interval)
      if (int rc = re_intreg_f_ref(m, &fx, c, &ref, 1)) return rc;
    ++iter;
  }
  // A scale that has collapsed at mean 0 is taken as no usable result, and the unadapted nodes,
  // scale 1 and location 0, are returned instead.
  if (s < smin / 2 || (s == smin && m == 0)) {
    s = 1;
    m = 0;
  }
  c->scale = s;
  c->location = m;
  return 0;
}

// ---- _GetAdap -------------------------------------------------------------------

bool name_blanks_to_underscores(char *text) {
  if (!text) return false;
  bool any = false;
  for (char *p = text; *p; ++p)
    if (*p == ' ') {
      *p = '_';
      any = true;
    }
  return any;
}

namespace {

int getadap_run(double *b) {
  rret_clear();
  ret_clear_slots();
  if (int rc = xtre_parse_noif()) return rc;
  int32_t shat = 0, hh = 0, ivar = 0, v = 0;
  panel_integrand_ctx c;
  if (!xtre_one_var("shat", 4, &shat)) return err_required("shat()");
  if (!xtre_one_var("hh", 2, &hh)) return err_required("hh()");
  if (!xtre_one_var("ivar", 1, &ivar)) return err_required("ivar()");
  c.logf_var = xtre_one_var("logF", 4, &v) ? v : -1;
  const bool constant = opt_switch("constant", 3, 1) == 1;
  c.offset_var = xtre_one_var("offset", 3, &v) ? v : 0;
  static constexpr struct {
    const char *word;
    int minlen;
    int32_t code;
  } words[] = {{"probit", 3, XTRE_PROBIT},
               {"logit", 4, XTRE_LOGIT},
               {"poisson", 3, XTRE_POISSON},
               {"cloglog", 3, XTRE_CLOGLOG},
               {"intreg", 3, XTRE_INTREG}};
  int given = 0;
  int32_t model = 0;
  bool interval = false;
  for (const auto &w : words)
    if (opt_switch(w.word, w.minlen, 0) == 1) {
      ++given;
      model = w.code;
      interval = interval || w.code == XTRE_INTREG;
    }
  // Tested as soon as intreg is among the models given, so this message comes before those about
  // b() or about several models.
  if (interval && !xtre_one_var("cvar", 4, &c.cens_var))
    return xtre_err_flushed("cvar() required ", 101);
  char bname[33] = "";
  if (!opt_string("b", 1, bname, sizeof bname, 1) || !bname[0]) return err_required("b()");
  int32_t k = 0;
  if (int rc = xtre_load_b(bname, b, &k)) return rc;
  if (given > 1)
    return xtre_err_flushed("may only specify one of logit, probit, poisson, cloglog, intreg", 198);
  if (given == 0)
    return xtre_err_flushed("must specify one of logit, probit, poisson, cloglog, intreg", 197);
  const int nlist = parsed_varlist.count;
  if (interval && nlist < 2) return err_report(102);
  c.coef = b;
  c.y1_var = parsed_varlist.vars[0];
  if (interval) {
    c.y2_var = parsed_varlist.vars[1];
    c.sigma_e = b[k - 1];
  }
  re_set_integrands(&c, model);
  // The interval model ends b with sigma_u and sigma_e, the others with one log variance. With k =
  // 5, sigma_u comes from b[3] in the first case and from b[4] in the second.
  const int32_t vi = interval ? k - 2 : k - 1;
  int32_t sv = c.sign_var = var_add_delete(TYPE_LONG, false);
  sv = c.xb_var = var_add_delete(TYPE_DOUBLE, false);
  if (sv < 0) return -sv;
  const int32_t first = obs_range.first, last = obs_range.last;
  const int first_cov = interval ? 2 : 1;
  // The sign and linear predictor are stored once per observation, because the integrands read
  // them again at every trial value of u.
  for (int32_t i = first; i <= last; ++i) {
    data_putlong(c.sign_var, i, data_getnum(c.y1_var, i) == 0 ? -1 : 1);
    double xb = c.offset_var > 0 ? data_getnum(c.offset_var, i) : 0;
    int j = 0;
    for (int e = first_cov; e < nlist; ++e, ++j)
      xb += data_getnum(parsed_varlist.vars[(size_t)e], i) * b[j];
    // After the loop j equals the number of covariates, which is the constant's place in b.
    if (constant) xb += b[j];
    data_putnum(c.xb_var, i, xb);
  }
  // A log variance of -1.386 gives sigma_u = exp(-0.693) = 0.5; the interval model's parameter is
  // already a standard deviation.
  c.sigma_u = interval ? b[vi] : std::exp(b[vi] / 2);
  // A panel is a run of adjacent equal ids, so the data must be sorted by ivar; an id that comes
  // back later starts a new panel.
  for (int32_t s = first; s <= last;) {
    const double id = data_getnum(ivar, s);
    int32_t e = s;
    for (;;) {
      if (poll_step()) return 1;
      if (e >= last || data_getnum(ivar, e + 1) != id) break;
      ++e;
    }
    c.first = s;
    c.last = e;
    if (int rc = re_panel_mode(&c)) return rc;
    // Every observation of the panel gets the same scale and location.
    for (int32_t i = s; i <= e; ++i) {
      data_putnum(shat, i, c.scale);
      data_putnum(hh, i, c.location);
    }
    s = e + 1;
  }
  return break_pending ? 1 : 0;
}

}  // namespace

int getadap_cmd() {
  std::vector<double> b;
  // The buffer has matsize elements because xtre_load_b fills a row of that size, whatever the
  // number of columns used.
  if (!xtre_alloc(b, (size_t)matsize)) return err_report(909);
  (void)var_add_delete(0, false);
  return getadap_run(b.data());
}
