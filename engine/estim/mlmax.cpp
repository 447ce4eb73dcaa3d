// Likelihood fitting shared by the estimators.  The maximiser keeps two
// vectors (the step and the saved parameters) and inverts H in place; the
// set-up accumulates one cross-product array and sweeps it once.
#include "engine/estim/mlmax.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/expr/mathfuncs.h"
#include "engine/estim/binary.h"
#include "engine/estim/esample.h"
#include "engine/estim/mlrules.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/matrix/matwork.h"
#include "engine/multivar/xprod.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "engine/tables/tolopt.h"
#include "w/console.h"

// ---- options -------------------------------------------------------------------

int ml_maximize_options(MlControl *ctl, int iter_min, int tol_min, int ltol_min, int trace_min,
                        int log_min, int offset_min) {
  constexpr int absent = -2147483647 - 1;
  const int it = opt_int("iterate", iter_min, absent);
  ctl->iterate = maxiter;
  if (it != absent) {
    if (int rc = chk_intrange("iterate", it, 0, 16000)) return rc;
    ctl->iterate = it;
  }
  bool given = false;
  if (int rc = ml_tolerance_option("tolerance", tol_min, &ctl->tol, &given, 1e-4)) return rc;
  ctl->tol_given = given;
  if (int rc = ml_tolerance_option("ltolerance", ltol_min, &ctl->ltol, &given, 0)) return rc;
  ctl->ltol_given = given;
  ctl->trace = opt_switch("trace", trace_min, 0) != 0;
  ctl->show_log = opt_switch("log", log_min, ctl->show_log) != 0;
  if (ctl->trace) ctl->show_log = 1;
  ctl->offset_var = 0;
  if (offset_min > 0) {
    int32_t v = 0;
    if (opt_varlist("offset", offset_min, &v, 1) == 1) ctl->offset_var = v;
  }
  char text[512];
  ctl->crit_given = 0;
  snprintf(ctl->crit_name, sizeof ctl->crit_name, "%s", "log likelihood");
  if (opt_string("crittype", 8, text, sizeof text, 100) && text[0]) {
    snprintf(ctl->crit_name, sizeof ctl->crit_name, "%.*s", (int)sizeof ctl->crit_name - 1, text);
    ctl->crit_given = 1;
  }
  return 0;
}

void ml_crittype_pseudo(char *crit_name, bool pseudo, bool crit_given) {
  if (!crit_given && pseudo) snprintf(crit_name, 32, "%s", "log pseudolikelihood");
}

// ---- evaluator helpers ------------------------------------------------------------

void ml_eval_init(MlControl *ctl, double *f, double *g, double *H, int need) {
  for (int i = 0; i < 4; ++i) ctl->nclass[i] = 0;
  ctl->ndet[0] = ctl->ndet[1] = 0;
  if (weight_spec.given) {
    for (int i = 0; i < 4; ++i) ctl->wclass[i] = 0;
    ctl->wdet[0] = ctl->wdet[1] = 0;
  }
  *f = 0;
  if (!need) return;
  const int k = ctl->k;
  for (int i = 0; i < k; ++i) {
    g[i] = 0;
    double *row = H + (size_t)i * (size_t)matsize;
    for (int j = need == 1 ? i : 0; j < k; ++j) row[j] = 0;
  }
}

int ml_hessian_fill(const MlControl *ctl, double *H, int need) {
  if (need) {
    const size_t ms = (size_t)matsize;
    for (int i = 0; i < ctl->k; ++i)
      for (int j = i + 1; j < ctl->k; ++j) H[j * ms + (size_t)i] = H[(size_t)i * ms + j];
  }
  return break_pending ? 1 : 0;
}

// ---- the maximiser ----------------------------------------------------------------

namespace {

double sanitise(double f) { return std::isfinite(f) && f < sys_missing ? f : sys_missing; }

bool worse(double f, double f_old) { return f - f_old >= 1e-12 * std::fabs(f_old); }

// Set when the covariates of the estimation had to be accumulated at a
// scale of their own: the Hessians are then inverted at the scale of their
// diagonal.
bool ml_scaled = false;

// pref: pivots the generalised inverse sweeps first (ended by -1), or null.
int invert(int inv_mode, double *H, int k, const int32_t *pref = nullptr) {
  const auto inv = [&] {
    if (inv_mode == 0) return mat_invsym_ridge(H, 0, k - 1, -1);
    // Mode 2 is mode 1 watched for stalled pivots (find_stalled).
    return pref ? mat_sweep(H, 0, k - 1, pref, -1) : mat_invsym(H, 0, k - 1, -1);
  };
  if (!ml_scaled) return inv();
  std::vector<int> ex((size_t)k);
  mat_diag_exps(H, 0, k - 1, ex.data());
  mat_scale_block(H, 0, k - 1, ex.data());
  if (int rc = inv()) return rc;
  return mat_unscale_inverse(H, 0, k - 1, ex.data());
}

// Every relative change |s step_i| / (|b_i| + .001) within tol.
bool step_ok(const double *b, const double *step, int k, double s, double tol) {
  for (int i = 0; i < k; ++i) {
    const double r = std::fabs(s * step[i]) / (std::fabs(b[i]) + 0.001);
    if (!(r <= tol)) return false;
  }
  return true;
}

// The log line of one iteration and, with trace, the parameters.
int log_iteration(const MlControl *ctl, int iteration, double f, const double *b) {
  if (!ctl->show_log) return 0;
  // Output that is not shown is written all the same (the writes keep the
  // windows responsive) but is not formatted: quietly under by, the log of
  // every group's iterations would cost more than a small group's fit.
  char label[32] = "";
  out_class = OUT_TEXT;
  if (out_shown()) snprintf(label, sizeof label, "Iteration %d:", iteration);
  out_text(label);
  const int pad = 15 - (int)strlen(label);
  out_spaces(pad > 0 ? pad : 1);
  out_text(ctl->crit_name);
  out_text(" = ");
  out_class = OUT_RESULT;
  if (out_shown()) out_number("%10.0g", is_missing(f) ? sys_missing : -f);
  else out_text("");
  out_newline();
  if (ctl->trace) {
    for (int i = 0; i < ctl->k; ++i) {
      out_spaces(i % 5 == 0 ? 12 : 2);
      out_number("%9.0g", b[i]);
      if (i % 5 == 4 || i == ctl->k - 1) out_newline();
    }
    if (poll_step()) return 1;
  }
  out_flush();
  return 0;
}

// The convergence decision after a step from f_old to f.  While a
// parameter is stalled (below) neither tolerance ends the iterations.
int decide(const MlControl *ctl, double f, double f_old, int iteration, int halvings,
           const double *b, const double *step, bool stalled, bool limit_later) {
  if (ctl->stop_at_zero && f == 0) return ML_STATE_CRIT_TOL;
  if (!stalled && f <= f_old && f_old - f <= ctl->ltol * std::fabs(f_old))
    return ML_STATE_CRIT_TOL;
  if (!limit_later && iteration >= ctl->iterate) return ML_STATE_ITER_LIMIT;
  if (stalled) return ML_STATE_RUNNING;
  if (halvings >= 50) return ML_STATE_CRIT_TOL;
  return step_ok(b, step, ctl->k, 1, ctl->tol) ? ML_STATE_COEF_TOL : ML_STATE_RUNNING;
}

// The generalised inverse drops a pivot whose diagonal is not positive once
// the others are swept, and that parameter does not move.  Where the
// Hessian is not positive definite (far from the maximum) that is a
// parameter the criterion still depends on, not a collinear one.  After an
// inversion, Hs the Hessian before it (its upper triangle is read): the
// dropped parameters whose gradient is not explained by the others' step,
// g_i - sum_j H_ij step_j, to 4 digits, and would change f by more than its
// rounding over a move of the coefficient tolerance, are stalled.  They are
// listed in pref (ended by -1) to be swept first at the next inversion; one
// whose own curvature is negative, which no pivot order sweeps, is stepped
// downhill by its remaining gradient over the size of its curvature.  True
// when a parameter is stalled.
bool find_stalled(const MlControl *ctl, const double *Hinv, const double *Hs, const double *g,
                  const double *b, double *step, double f, int32_t *pref) {
  const int k = ctl->k;
  const size_t ms = (size_t)matsize;
  const auto h = [&](int i, int j) {
    return i <= j ? Hs[(size_t)i * (size_t)k + (size_t)j] : Hs[(size_t)j * (size_t)k + (size_t)i];
  };
  int n = 0;
  for (int i = 0; i < k; ++i) {
    if (Hinv[(size_t)i * ms + (size_t)i] != 0) continue;
    double explained = 0, size = std::fabs(g[i]);
    for (int j = 0; j < k; ++j) {
      explained += h(i, j) * step[j];
      size += std::fabs(h(i, j) * step[j]);
    }
    const double r = g[i] - explained;
    if (!(std::fabs(r) > 1e-4 * size) ||
        !(std::fabs(r) * ctl->tol * (std::fabs(b[i]) + 0.001) > 1e-12 * std::fabs(f)))
      continue;
    pref[n++] = i;
    if (h(i, i) < 0) step[i] = r / -h(i, i);
  }
  pref[n] = -1;
  return n > 0;
}

}  // namespace

int nr_maximize(int inv_mode, MlControl *ctl, MlEvaluator eval, double *b, double *g, double *H,
                int flags) {
  const int k = ctl->k;
  const uint32_t bytes = (uint32_t)((size_t)matsize * sizeof(double));
  double *step = static_cast<double *>(mem_alloc(bytes));
  double *saved = step ? static_cast<double *>(mem_alloc(bytes)) : nullptr;
  if (!saved) {
    if (step) mem_free(step);
    return err_report(909);
  }
  struct Free {
    double *a, *b;
    ~Free() {
      mem_free(a);
      mem_free(b);
    }
  } guard{step, saved};

  // The generalised inverse's dropped parameters: the Hessian before each
  // inversion (k x k) and the stalled pivots to sweep first at the next.
  // Without the memory for them the pivots are dropped as they fall.
  std::vector<double> Hs;
  std::vector<int32_t> pref;
  if (inv_mode == 2) {
    try {
      Hs.resize((size_t)k * (size_t)k);
      pref.assign((size_t)k + 1, -1);
    } catch (const std::bad_alloc &) {
      Hs.clear();
    }
  }
  const bool watch = !Hs.empty();
  bool stalled = false;

  double f = 0;
  if (int rc = eval(ctl, b, &f, g, H, 1)) return rc;
  f = sanitise(f);
  // The watched mode's criteria start nowhere their value is missing.
  if (inv_mode == 2 && is_missing(f)) return err_report(1400);
  bool fresh = true;  // H holds a Hessian not yet inverted
  int iteration = -1, state = ML_STATE_RUNNING;
  while (state == ML_STATE_RUNNING) {
    ++iteration;
    const double f_old = f;
    int halvings = 0;
    if (int rc = log_iteration(ctl, iteration, f, b)) return rc;
    if ((flags & ML_END_AT_LIMIT) && iteration >= ctl->iterate) {
      state = ML_STATE_ITER_LIMIT;
      break;
    }
    const size_t ms = (size_t)matsize;
    if (watch)
      for (int i = 0; i < k; ++i)
        std::copy(H + (size_t)i * ms, H + (size_t)i * ms + k, Hs.begin() + (ptrdiff_t)i * k);
    if (int rc = invert(inv_mode, H, k, stalled ? pref.data() : nullptr)) return rc;
    fresh = false;
    for (int i = 0; i < k; ++i) {
      double s = 0;
      const double *row = H + (size_t)i * ms;
      for (int j = 0; j < k; ++j) s += row[j] * g[j];
      step[i] = s;
      saved[i] = b[i];
      b[i] -= s;
    }
    if (watch) {
      stalled = find_stalled(ctl, H, Hs.data(), g, saved, step, f, pref.data());
      for (int i = 0; i < k; ++i) b[i] = saved[i] - step[i];
    }
    if (!stalled && step_ok(b, step, k, 1, ctl->tol)) {
      state = ML_STATE_COEF_TOL;
      break;
    }
    if (int rc = eval(ctl, b, &f, g, H, 1)) return rc;
    f = sanitise(f);
    fresh = true;
    if (worse(f, f_old)) {
      double scale = 1;
      while (worse(f, f_old)) {
        if (++halvings > 50) break;
        scale /= 2;
        for (int i = 0; i < k; ++i) b[i] = saved[i] - scale * step[i];
        if (!stalled && step_ok(b, step, k, scale, ctl->tol)) {
          if (int rc = invert(inv_mode, H, k)) return rc;
          fresh = false;
          break;
        }
        if (int rc = eval(ctl, b, &f, g, H, 1)) return rc;
        f = sanitise(f);
        fresh = true;
      }
      // Halving that gave up at a point that is not finite (a gradient or
      // Hessian that was not) goes back to the last good point, so that
      // the estimates, f and H reported agree and are finite.
      bool finite = true;
      for (int i = 0; i < k; ++i) finite = finite && std::isfinite(b[i]);
      if (halvings > 50 && !finite) {
        for (int i = 0; i < k; ++i) b[i] = saved[i];
        if (int rc = eval(ctl, b, &f, g, H, 1)) return rc;
        f = sanitise(f);
        fresh = true;
      }
      for (int i = 0; i < k; ++i) step[i] = b[i] - saved[i];
    }
    state = decide(ctl, f, f_old, iteration, halvings, b, step, stalled,
                   (flags & ML_END_AT_LIMIT) != 0);
  }
  // The variance is the inverse of the Hessian at the estimates.
  if (fresh)
    if (int rc = invert(inv_mode, H, k)) return rc;
  if (inv_mode == 0 && ridge_applied) {
    state = ML_STATE_RIDGE;
    for (int i = 0; i < k; ++i) H[(size_t)i * (size_t)matsize + (size_t)i] = 0;
  }
  if ((flags & ML_END_FLAT) && state != ML_STATE_ITER_LIMIT)
    for (int i = 0; i < k; ++i)
      if (H[(size_t)i * (size_t)matsize + (size_t)i] == 0) state = ML_STATE_RIDGE;
  ctl->iter = iteration;
  ctl->state = (uint8_t)state;
  ctl->crit = is_missing(f) ? sys_missing : -f;
  return poll_step();
}

MlArrays::MlArrays() {
  const uint32_t vec = (uint32_t)((size_t)matsize * sizeof(double));
  b = static_cast<double *>(mem_alloc(vec));
  g = b ? static_cast<double *>(mem_alloc(vec)) : nullptr;
  // The Hessian's matsize x matsize area is the matrix work block, which is
  // kept for the next fit.
  H = g ? mat_work_alloc() : nullptr;
  if (!H) {
    if (g) mem_free(g);
    if (b) mem_free(b);
    b = g = nullptr;
  }
}

MlArrays::~MlArrays() {
  if (!H) return;
  mat_work_free(H);
  mem_free(g);
  mem_free(b);
}

int ml_store_control(const MlControl *ctl) {
  void *p = obj_recreate("probit", EST_POSTED_OBJTYPE, ctl->k, 3, (uint32_t)sizeof(MlControl));
  if (!p) return 950;
  MlControl kept = *ctl;
  kept.model_data = nullptr;
  memcpy(p, &kept, sizeof kept);
  return 0;
}

// ---- set-up and the collinearity screen ---------------------------------------------

// Removes element e of the parsed variable list.
void ml_varlist_remove(int e) {
  ParsedVarlist &pv = parsed_varlist;
  if (e < 0 || e >= pv.count) return;
  auto cut = [&](std::vector<int32_t> &v) {
    if ((size_t)e < v.size()) v.erase(v.begin() + e);
  };
  cut(pv.vars);
  cut(pv.opidx);
  cut(pv.basevars);
  --pv.count;
  for (int g = 0; g <= pv.ngroups && g <= VARLIST_MAX_GROUPS; ++g)
    if (pv.bounds[g] > e) --pv.bounds[g];
}

namespace {

// The note (and with clear the rule) of the covariate at position i of the
// array, list element i - 1, or the constant past the list.
int collinear_note(bool clear, int elem) {
  MlRule r{};
  r.kind = RULE_COLLINEAR;
  if (elem < parsed_varlist.count) {
    snprintf(r.name, sizeof r.name, "%s", var_table.names[varlist_var(elem) - 1]);
    snprintf(r.op, sizeof r.op, "%s", tsop_text(ts_opvar(elem), false));
  } else {
    snprintf(r.name, sizeof r.name, "%s", "_cons");
  }
  if (clear) return rule_record_note(&r);
  rule_print_note(&r);
  return 0;
}

int start_values(bool clear, MlControl *ctl, double *XX) {
  const CorrExtremes ext;
  if (!ext.max) return err_report(909);
  const bool binary = ctl->model_kind == 3 || ctl->model_kind == 4;
  if (int rc = corr_accumulate(XX, ext.min, ext.max, false, binary ? 2 : 1, false)) return rc;
  const size_t ms = (size_t)matsize;
  auto at = [&](int i, int j) -> double & { return XX[(size_t)i * ms + (size_t)j]; };
  const double N = at(0, 0);
  // The sums are those of the columns at their scale (exponents ex, 0 for
  // the constant); the likelihood itself is evaluated on the data, so a
  // column whose squares leave the range of doubles cannot be fitted.
  std::vector<int> ex((size_t)parsed_varlist.count + 2, 0);
  if (const int *e = xprod_col_exps()) {
    for (int i = 1; i <= parsed_varlist.count; ++i) {
      ex[(size_t)i] = e[i];
      if (e[i] > 510 || 2 - 2 * e[i] + std::log2(std::max(N, 1.0)) > 1020) return err_report(1400);
    }
  }
  ml_scaled = xprod_col_exps() != nullptr;
  ctl->ybar = std::ldexp(at(0, 1) / N, -ex[1]);
  // A rounding error below zero gives a missing value, never a NaN.
  const double sd = math_sqrt(at(1, 1) / N - at(0, 1) / N * (at(0, 1) / N));
  ctl->ysd = is_missing(sd) ? sd : std::ldexp(sd, -ex[1]);
  ctl->nobs = cvt_dbl_to_int32_round(N);
  ctl->n_pos = std::ldexp(at(0, 1), -ex[1]);
  ctl->n_neg = N - ctl->n_pos;

  int s = parsed_varlist.count;
  if (ctl->cons) {
    ++s;
    for (int j = 0; j < s; ++j) at(s, j) = at(0, j), at(j, s) = at(j, 0);
    at(s, s) = at(0, 0);
  }
  // The constant first, then the covariates in the order of the list, so
  // that of two collinear covariates the later one is the one dropped.
  std::vector<int32_t> order;
  if (ctl->cons) order.push_back(s);
  for (int i = 2; i <= s - (ctl->cons ? 1 : 0); ++i) order.push_back(i);
  order.push_back(-1);
  if (s >= 2)
    if (int rc = mat_sweep(XX, 2, s, order.data(), -1)) return rc;
  // Coefficients and means back in the units of the data.
  ex.resize((size_t)s + 1, 0);
  for (int i = 2; i <= s; ++i) {
    double beta = 0;
    for (int j = 2; j <= s; ++j) beta += at(j, 1) * at(i, j);
    at(1, i) = std::ldexp(beta, ex[(size_t)i] - ex[1]);
    at(0, i) = std::ldexp(at(0, i) / N, -ex[(size_t)i]);
  }
  if (ctl->collinear != 1) {
    const int s0 = s;
    for (int j = 2, i = 2; j <= s0; ++j) {
      if (break_pending) return 1;
      if (at(j, j) != 0) {
        ++i;
        continue;
      }
      if (int rc = collinear_note(clear, i - 1)) return rc;
      if (i == s && ctl->cons) ctl->cons = 0;
      else ml_varlist_remove(i - 1);
      for (int c = i; c < s; ++c) at(0, c) = at(0, c + 1), at(1, c) = at(1, c + 1);
      --s;
    }
  }
  if (!clear) return break_pending ? 1 : 0;

  ctl->k = s - 1;
  ctl->n_cov = ctl->k - ctl->cons;
  if (void *old = obj_lookup("colnames", EST_STRIPE_OBJTYPE)) obj_delete(old);
  StripeElement *cn = stripe_create("colnames", EST_STRIPE_OBJTYPE, ctl->k);
  if (!cn) return 950;
  stripe_from_varlist(cn, nullptr, 1, parsed_varlist.count, ctl->cons != 0);
  mat_cur_type = EST_POSTED_OBJTYPE;
  if (s >= 2) {
    if (!mat_store_rowvec("_b", XX + ms, 2, s)) return 950;
    mat_cur_type = EST_POSTED_OBJTYPE;
    if (!mat_store_rowvec("mns", XX, 2, s)) return 950;
  }
  snprintf(ctl->depvar, sizeof ctl->depvar, "%s", parsed_varlist.count ? tsop_elemname(0) : "");
  return break_pending ? 1 : 0;
}

}  // namespace

int ml_initial_values(bool clear, MlControl *ctl, bool newline) {
  const bool screen = ctl->model_kind == 3 || ctl->model_kind == 4;
  if (ctl->model_kind == 22) ctl->model_kind = 4;
  if (ctl->model_kind == 21) ctl->model_kind = 3;
  if (ctl->collinear > 1) ctl->collinear = 0;
  if (parsed_varlist.count > matsize - 2) return err_report(908);
  if (newline && (by_running() || ctl->show_log)) out_newline();
  out_class = OUT_TEXT;
  int rc = 0;
  ml_scaled = false;
  if (clear) eret_clear();
  if (clear && screen) rc = perfect_screen(ctl);
  if (rc) {
  } else if (parsed_varlist.count < 2 && !ctl->cons) {
    rc = err_report(102);
  } else {
    double *XX = mat_work_alloc();
    if (!XX) {
      rc = err_report(909);
    } else {
      rc = start_values(clear, ctl, XX);
      mat_work_free(XX);
    }
  }
  ctl->stop_at_zero = 1;
  ctl->n_cut = 0;
  ctl->weighted = weight_spec.given != 0;
  out_class = OUT_TEXT;
  if (rc || break_pending) {
    eret_clear();
    return break_pending ? 1 : rc;
  }
  return 0;
}
