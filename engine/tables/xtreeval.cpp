// The sample of a random-effects fit: the context pointer, the panels as
// runs of the panel variable, the linear predictor, the evaluator the
// maximiser calls, and the grid search for the start of the variance.
#include <cmath>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/estim/mlcontrol.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/matrix/matstore.h"
#include "engine/expr/distrib.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "engine/tables/xtre.h"
#include "w/console.h"

xtre_context *xtre_ctx = nullptr;

// Variable numbers count from 1 while the tables are indexed from 0, so variable 1 reads slot 0. A
// number of zero or below means the column is absent and gives a default XtreCol, which callers
// avoid reading by testing the number first, as the offset is tested in xtre_linear_predictor.
XtreCol xtre_col(int32_t v) {
  if (v <= 0) return XtreCol{};
  return XtreCol{(size_t)var_table.offsets[v - 1], var_table.types[v - 1]};
}

const XtreCol *xtre_cov_cols(xtre_context *c) {
  std::vector<XtreCol> &cols = c->work.cols;
  // The cached columns are rebuilt only when their number differs from that of the covariates. A
  // changed record layout with the same number goes unnoticed here, which is why xtre_eval empties
  // the cache before each evaluation.
  if (cols.size() != c->cov.size()) {
    cols.resize(c->cov.size());
    for (size_t r = 0; r < cols.size(); ++r) cols[r] = xtre_col(c->cov[r]);
  }
  return cols.data();
}

int xtre_parse_noif() {
  cmd_state.if_mode = 3;
  cmd_state.weight_mode = 3;
  cmd_state.options_mode = 0;
  cmd_state.in_mode = 0;
  if (int rc = cmd_parse()) return rc;
  mat_cur_type = MAT_USER_TYPE;
  return 0;
}

// An allocation failure becomes a false return, so the caller can answer with an error code;
// xtllcalc_cmd turns it into 909.
bool xtre_alloc(std::vector<double> &v, size_t n) {
  try {
    v.assign(n, 0);
  } catch (...) {
    return false;
  }
  return true;
}

int xtre_one_var(const char *name, int minlen, int32_t *v) {
  int32_t list[2] = {};
  // The list has room for two so that a second variable shows up as a count other than 1. In that
  // case *v keeps the value the caller gave it.
  if (opt_varlist(name, minlen, list, 2) != 1) return 0;
  *v = list[0];
  return 1;
}

int xtre_err_flushed(const char *text, int rc) {
  (void)err_line(text, rc);
  out_flush();
  return rc;
}

int xtre_check_shape(const xtre_context *c, int32_t k, int nv) {
  // nv is the number of parameters after the coefficients. With 3 covariates, a constant and nv =
  // 1, b must have 5 columns.
  if ((int32_t)c->cov.size() + (c->constant ? 1 : 0) + nv != k) return err_report(503);
  // Node j lives in observation j of the node variables, so a rule with more nodes than
  // observations would have nowhere to be stored.
  if (c->n_nodes > dataset.N)
    return xtre_err_flushed(
        "number of quadrature points must be less than or equal to number of obs", 459);
  return 0;
}

int xtre_add_work(xtre_context *c, int32_t avar, int32_t wvar, int nsums) {
  // Only the last request's code is tested, as a refused addition is given
  // again by every later one.
  int32_t sv = 0;
  auto add = [&](int type) { return sv = var_add_delete(type, false); };
  c->linpred = add(TYPE_DOUBLE);
  // The caller's node variables are taken only as a pair; if either is absent, both are added as
  // new variables.
  const bool given = avar > 0 && wvar > 0;
  c->node_abscissas = given ? avar : add(TYPE_DOUBLE);
  c->node_weights = given ? wvar : add(TYPE_DOUBLE);
  c->node_values = add(TYPE_DOUBLE);
  c->sign_var = add(TYPE_LONG);
  for (int i = 0; i < nsums; ++i) c->scratch[i] = add(TYPE_DOUBLE);
  return sv < 0 ? -sv : 0;
}

namespace {

// Gauss-Hermite weights sum to the square root of pi, so dividing a node sum by this makes a
// constant integrand of 1 integrate to 1.
constexpr double SQRT_PI = 1.7724538509055160;

// Panel values compare as doubles; a missing value equals the same missing.
inline bool same_panel(double a, double b) {
  return a == b || (is_missing(a) && is_missing(b) && missing_code(a) == missing_code(b));
}

}  // namespace

// Returns the last observation of the run that starts at first, going no further than c->last. The
// data must be sorted by panel: values 1, 1, 2, 1 give three runs, not two.
int32_t panel_end(int32_t panel_var, int32_t first) {
  const xtre_context *c = xtre_ctx;
  const XtreCol cp = xtre_col(panel_var);
  const double v = xtre_get(cp, data_recordptr(first));
  int32_t j = first;
  while (j < c->last && same_panel(xtre_get(cp, data_recordptr(j + 1)), v)) ++j;
  return j;
}

int xtre_linear_predictor(const double *b) {
  xtre_context *c = xtre_ctx;
  const XtreCol *cols = xtre_cov_cols(c);
  const int ncov = (int)c->cov.size();
  const XtreCol cxb = xtre_col(c->linpred), coff = xtre_col(c->offset_var);
  const XtreCol cy = xtre_col(c->outcome), csg = xtre_col(c->sign_var);
  const bool sign = c->neq == 2 && c->sign_var > 0;
  // The constant is the last of the K coefficients, after those of the covariates.
  const double cons = c->constant ? b[c->K - 1] : 0;
  for (int32_t i = c->first; i <= c->last; ++i) {
    if (poll_step()) return 1;
    unsigned char *rec = data_recordptr(i);
    double xb = c->offset_var > 0 ? xtre_get(coff, rec) : 0;
    for (int r = 0; r < ncov; ++r) xb += xtre_get(cols[r], rec) * b[r];
    xtre_put(cxb, rec, xb + cons);
    if (sign) {
      // An outcome of exactly 0 gives -1 and anything else gives 1, so the likelihoods can use the
      // product q * z for both outcomes.
      const int32_t q = xtre_get(cy, rec) == 0 ? -1 : 1;
      memcpy(rec + csg.off, &q, sizeof q);
    }
  }
  return 0;
}

// Gives the maximiser minus the log likelihood, with g and H as its derivatives. Each panel
// evaluator adds its share to sum, g and H, so g and H are zeroed first. A return of 1 means the
// user broke in.
int xtre_eval(MlControl *ctl, double *b, double *f, double *g, double *H, int need) {
  xtre_context *c = xtre_ctx;
  const int k = ctl->k;
  const size_t ms = (size_t)matsize;
  if (need) {
    for (int i = 0; i < k; ++i) {
      g[i] = 0;
      for (int j = 0; j < k; ++j) H[(size_t)i * ms + (size_t)j] = 0;
    }
  }
  if (c->neq == 2) {
    // m refers into b itself, so the maximiser's own vector is changed: a value of 20 goes back as
    // 14.
    double &m = b[c->K];
    if (m <= -14) m = -14;
    else if (m >= 14) m = 14;
  }
  c->work.cols.clear();
  // A zero stale flag lets one evaluation reuse the linear predictor already in the data. The flag
  // is set again below, so the next call, with a new b, recomputes it.
  if (c->stale || c->neq == 3)
    if (int rc = xtre_linear_predictor(b)) return rc;
  c->floor_count = 0;
  double sum = 0;
  for (int32_t s = c->first; s <= c->last;) {
    if (poll_step()) return 1;
    const int32_t e = panel_end(c->panel_var, s);
    if (int rc = c->panel(s, e, b, need, &sum, g, H)) return rc;
    s = e + 1;
  }
  *f = -sum;
  c->stale = 1;
  // The panel evaluators fill only the upper triangle; the lower one is copied from it once the
  // panels are done.
  if (need)
    for (int i = 0; i < k; ++i)
      for (int j = 0; j < i; ++j) H[(size_t)i * ms + (size_t)j] = H[(size_t)j * ms + (size_t)i];
  return break_pending ? 1 : 0;
}

// ---- the variance start ---------------------------------------------------------

namespace {

// ln F of one observation at point z: q the sign, y the outcome; missing
// when the logarithm has no value.
double lnf_probit(double q, double, double z) { return fn_lnnormal(q * z); }
// For a very negative q * z, say -800, the exponential overflows to infinity and the logarithm is
// minus infinity, which start_ll treats as an unusable node.
double lnf_logit(double q, double, double z) { return std::log(1 / (std::exp(-q * z) + 1)); }
double lnf_cloglog(double q, double, double z) {
  if (q != 1) return -std::exp(z);
  // expm1 keeps the digits of a small probability: at z = -40 the plain 1 - exp(-exp(z)) would
  // round to 0.
  const double p = -std::expm1(-std::exp(z));
  return p > 0 ? std::log(p) : sys_missing;
}
double lnf_poisson(double, double y, double z) { return z * y - std::exp(z) - fn_lngamma(y + 1); }

using LnF = double (*)(double q, double y, double z);

int start_ll(LnF lnf, double *ll, double rho) {
  xtre_context *c = xtre_ctx;
  // The random effect has variance rho / (1 - rho), and the substitution for Gauss-Hermite adds
  // the factor 2. At rho = 0 the nodes coincide, and at 0.5 the scale is sqrt(2). rho must stay
  // below 1.
  const double s = std::sqrt(2 * rho / (1 - rho));
  const XtreCol cxb = xtre_col(c->linpred), csg = xtre_col(c->sign_var);
  const XtreCol cy = xtre_col(c->outcome), cls = xtre_col(c->logscale_var);
  double total = 0, shift = 0;
  for (int32_t o = c->first; o <= c->last;) {
    if (poll_step()) return 1;
    const int32_t e = panel_end(c->panel_var, o);
    if (c->logscale_var > 0) shift = xtre_get(cls, data_recordptr(o));
    const double omega = data_getnum(c->weight_var, o);
    double r = 0;
    for (int32_t j = 1; j <= c->n_nodes; ++j) {
      if (poll_inner_steps(1)) return 1;
      const double aj = data_getnum(c->node_abscissas, j), wj = data_getnum(c->node_weights, j);
      double S = 0;
      bool ok = true;
      for (int32_t t = o; t <= e && ok; ++t) {
        const unsigned char *rec = data_recordptr(t);
        const double q = c->sign_var > 0 ? xtre_get(csg, rec) : 1;
        const double l = lnf(q, xtre_get(cy, rec), xtre_get(cxb, rec) + aj * s);
        // One observation without a usable logarithm drops this node from the sum, while the
        // panel's other nodes still count.
        if (is_missing(l) || !std::isfinite(l)) ok = false;
        else S += l;
      }
      // The shift is taken out of the exponent here and added back to the logarithm below, which
      // keeps exp within range for long panels.
      if (ok) r += wj * std::exp(S - shift);
    }
    if (r <= 1e-307) {
      *ll = sys_missing;
      out_class = OUT_ERROR;
      out_text("cannot compute lnsig2u initial value ");
      out_newline();
      out_flush();
      return 430;
    }
    total += omega * (std::log(r / SQRT_PI) + shift);
    o = e + 1;
  }
  *ll = total;
  return 0;
}

// Climbs rho in steps of 0.1 until the likelihood stops rising or rho passes 0.75, then goes back
// one step. Values -100, -95, -93, -94 at 0 to 0.3 give 0.2. A fall at the first step still gives
// 0.1, and a steady rise ends at 0.8 and gives 0.7.
int start_search(const MlControl *ctl, int (*ll_at)(double *, double), int label, double *rho) {
  double ll = 0;
  if (int rc = ll_at(&ll, 0)) return rc;
  if (ctl->show_log) xtre_trace_line(ctl->crit_name, 0, ll, label);
  double r = 0, previous = 0;
  do {
    previous = ll;
    r += 0.1;
    if (int rc = ll_at(&ll, r)) return rc;
    if (ctl->show_log) xtre_trace_line(ctl->crit_name, r, ll, label);
  } while (!(previous >= ll || r >= 0.75));
  *rho = r - 0.1 < 0.1 ? 0.1 : r - 0.1;
  return 0;
}

}  // namespace

int xtre_startll_probit(double *ll, double rho) { return start_ll(lnf_probit, ll, rho); }
int xtre_startll_logit(double *ll, double rho) { return start_ll(lnf_logit, ll, rho); }
int xtre_startll_poisson(double *ll, double rho) { return start_ll(lnf_poisson, ll, rho); }
int xtre_startll_cloglog(double *ll, double rho) { return start_ll(lnf_cloglog, ll, rho); }

int xtre_start_probit(const MlControl *ctl, double *rho) {
  return start_search(ctl, xtre_startll_probit, 0, rho);
}
int xtre_start_logit(const MlControl *ctl, double *rho) {
  return start_search(ctl, xtre_startll_logit, 1, rho);
}
int xtre_start_poisson(const MlControl *ctl, double *rho) {
  return start_search(ctl, xtre_startll_poisson, 1, rho);
}
int xtre_start_cloglog(const MlControl *ctl, double *rho) {
  return start_search(ctl, xtre_startll_cloglog, 1, rho);
}

void xtre_trace_line(const char *crit_name, double rho, double ll, int label) {
  out_class = OUT_TEXT;
  out_text(label == 0 ? "rho = " : "tau = ");
  out_class = OUT_RESULT;
  out_number("%4.1f", rho);
  out_class = OUT_TEXT;
  out_spaces(5);
  out_text(crit_name);
  out_text(" = ");
  out_class = OUT_RESULT;
  out_number("%10.0g", ll);
  out_newline();
  out_flush();
}
