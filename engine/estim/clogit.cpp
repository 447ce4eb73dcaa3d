// _clogit: the fit driver (the sample in group order, regression starting
// values kept only when they beat zero, the Newton-Raphson maximiser),
// the posting of its results as estimation kind 6, and the display.
#include "engine/estim/clogit.h"

#include <cmath>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/estim/clogitlik.h"
#include "engine/estim/esample.h"
#include "engine/estim/mlmax.h"
#include "engine/estim/mlpost.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/coeftable.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// clogit_post stores this in est_kind, and clogit_display turns down results of another kind with
// 301.
constexpr int KIND_CLOGIT = 6;

// The starting values into b (k kept covariates): zero with an offset
// (then *ll0 becomes the log likelihood at zero), else the regression
// values of the kept covariates, found by name in the stripe of the
// set-up, unless zero is at least as good.  9000 when those are missing.
int clogit_start_values(MlControl *ctl, MlEvaluator eval, double *ll0, double *b, double *g,
                        double *H) {
  const int k = ctl->k;
  double f = 0;
  if (ctl->offset_var) {
    for (int i = 0; i < k; ++i) b[i] = 0;
    // The evaluators return minus the log likelihood in f, so the sign flips for *ll0. A need of 0
    // asks for neither gradient nor second derivatives.
    if (int rc = eval(ctl, b, &f, g, H, 0)) return rc;
    *ll0 = -f;
    return 0;
  }
  const auto *cn = static_cast<const StripeElement *>(obj_lookup("colnames", EST_STRIPE_OBJTYPE));
  MatrixView mv;
  mat_cur_type = EST_POSTED_OBJTYPE;
  mat_open("_b", &mv);
  if (!cn || !mv.hdr) return 9000;
  const int n = mv.cols;
  // The whole row is copied first, the constant's coefficient included, so b must hold n values
  // and not just k.
  for (int i = 0; i < n; ++i) b[i] = mat_el(&mv, 0, i);
  // Compacts b in place. This works because j never passes i, and it needs the kept covariates in
  // the same order as the stripe. With stripe x1, x2, _cons and x1 dropped by the group pass, k is
  // 1, the match comes at i = 1, and b[0] takes b[1].
  for (int i = 0, j = 0; i < n && j < k; ++i)
    if (strcmp(cn[i].name, var_table.names[parsed_varlist.vars[(size_t)j + 1] - 1]) == 0)
      b[j++] = b[i];
  if (int rc = eval(ctl, b, &f, g, H, 0)) return rc;
  // Both sides are minus log likelihoods, so smaller is better and a tie goes to zero. With *ll0 =
  // -50, an f of 52 resets b to zeros, while 48 keeps the regression values.
  if (-*ll0 <= f)
    for (int i = 0; i < k; ++i) b[i] = 0;
  return 0;
}

// Stores the fit in the order stripe, coefficients, variance matrix, control block, statistics. A
// failed store clears the estimation results before returning.
int clogit_post(MlControl *ctl, const ClogitWork *w, double nobs, const double *b,
                const double *H) {
  const int k = ctl->k;
  if (void *old = obj_lookup("colnames", EST_STRIPE_OBJTYPE)) obj_delete(old);
  StripeElement *cn = stripe_create("colnames", EST_STRIPE_OBJTYPE, k);
  if (!cn) return est_clear(false);
  // Names start at element 1 because element 0 of the list is the outcome, which has no
  // coefficient.
  stripe_from_varlist(cn, nullptr, 1, parsed_varlist.count, false);
  mat_cur_type = EST_POSTED_OBJTYPE;
  if (!mat_store_rowvec("_b", b, 0, k - 1)) return est_clear(false);
  mat_cur_type = EST_POSTED_OBJTYPE;
  if (!mat_store_sym("VCE", H, 0, k - 1)) return est_clear(false);
  // The pointer leads to a ClogitWork local to clogit_fit. It must be null before the control
  // block is copied, or the stored copy would outlive what it points to.
  ctl->model_data = nullptr;
  // clogit_display looks the control block up under this same name and type, so the two must
  // change together.
  void *p = obj_recreate("probit", EST_POSTED_OBJTYPE, k, 3, (uint32_t)sizeof(MlControl));
  if (!p) return est_clear(false);
  memcpy(p, ctl, sizeof(MlControl));
  if (int rc = est_post_ml_stats(false, nobs, ctl->ll_0, ctl->crit, k, -1, sys_missing,
                                 ctl->offset_var))
    return rc;
  if (int rc = eret_setstr("group", var_table.names[w->groupvar - 1])) return rc;
  if (int rc = eret_setstr("properties", "b V")) return rc;
  if (int rc = eret_setstr("predict", "clogit_p")) return rc;
  if (int rc = eret_setstr("crittype", ctl->crit_name)) return rc;
  if (int rc = est_set_cmd_var("clogit", w->depvar)) return rc;
  // Set after the steps that can fail, so a posting that stops early is not marked as a finished
  // clogit.
  est_kind = KIND_CLOGIT;
  est_tsop = 0;
  return 0;
}

int clogit_fit(int32_t groupvar, MlControl *ctl, bool warn, int32_t *marks, double *b, double *g,
               double *store, double *H) {
  ClogitWork w;
  w.index = sample_outcome_var;
  w.depvar = parsed_varlist.vars[0];
  w.groupvar = groupvar;
  w.weight = weight_spec.given ? sample_weight_var : 0;
  ClogitGroupResult res;
  // Fewer than two observations gives 2000, which becomes the negative code -2; other codes pass
  // through unchanged.
  if (int rc = clogit_order_sample(&w, true, false, &res.wtotal)) return rc == 2000 ? -2 : rc;
  int32_t offset = ctl->offset_var;
  if (int rc = clogit_groups(&w, true, warn, false, sample_marker_var, marks, store, &offset, &res))
    return rc;
  // clogit_groups sets the offset to 0 when it is constant within each kept group.
  ctl->offset_var = offset;
  w.offset = offset;
  // Read only now, because clogit_groups removes covariates without within-group variation from
  // parsed_varlist. Both this list and k have to reflect what is left.
  for (int e = 1; e < parsed_varlist.count; ++e) w.cov.push_back(parsed_varlist.vars[(size_t)e]);
  ctl->nobs = w.N;
  ctl->k = parsed_varlist.count - 1;
  ctl->n_cov = ctl->k;
  ctl->cons = 0;
  ctl->model_data = &w;
  (void)clogit_sample_block(&w);
  // Freed on every way out of the fit.
  struct BlockOwner {
    ClogitWork *w;
    // When the block was refused, X is null and this frees nothing; the evaluators then read the
    // covariates through the index.
    ~BlockOwner() { clogit_sample_block_free(w); }
  } owner{&w};
  // The single evaluator assumes one positive per group. The multi one needs the work variables
  // that clogit_groups adds when it sets w.multi.
  const MlEvaluator eval = w.multi ? clogit_eval_multi : clogit_eval_single;
  // The log likelihood at zero without an offset, from group sizes alone: an unweighted group of 4
  // with one positive contributes -ln 4, about -1.386.
  double ll0 = res.ll0;
  // Must come before est_clear, since it reads the coefficients and names the regression posted.
  if (int rc = clogit_start_values(ctl, eval, &ll0, b, g, H)) return rc;
  (void)est_clear(false);
  if (int rc = nr_maximize(1, ctl, eval, b, g, H)) return rc;
  double nobs = w.N;
  if (weight_spec.given && weight_spec.type == WGT_FW) {
    // The weighted count is kept whole in e(N); the header's counter holds
    // what fits it.
    nobs = math_round(res.wtotal, 1);
    ctl->nobs = cvt_dbl_to_int32_round(nobs);
  }
  // Has to be set before clogit_post, which both copies ctl and posts this value.
  ctl->ll_0 = ll0;
  if (int rc = clogit_post(ctl, &w, nobs, b, H)) return rc;
  return poll_step();
}

// Each allocation is tried only if the one before succeeded, so a non-null H means that all five
// buffers exist.
int clogit_fit_alloc(int32_t groupvar, MlControl *ctl, bool warn) {
  const size_t ms = (size_t)matsize;
  const uint32_t vec = (uint32_t)(ms * sizeof(double));
  auto *marks = static_cast<int32_t *>(mem_alloc((uint32_t)(ms * sizeof(int32_t))));
  auto *b = marks ? static_cast<double *>(mem_alloc(vec)) : nullptr;
  auto *g = b ? static_cast<double *>(mem_alloc(vec)) : nullptr;
  auto *store = g ? static_cast<double *>(mem_alloc(vec)) : nullptr;
  // Square in matsize, not k, because the evaluators step through H by rows of matsize.
  auto *H = store ? static_cast<double *>(mem_alloc((uint32_t)(ms * ms * sizeof(double)))) : nullptr;
  int rc = H ? clogit_fit(groupvar, ctl, warn, marks, b, g, store, H) : err_report(909);
  // Negative codes count too, so the regression results used for starting values do not remain
  // after a fit that stopped.
  if (rc) (void)est_clear(false);
  mem_free(H);
  mem_free(store);
  mem_free(g);
  mem_free(b);
  mem_free(marks);
  return rc;
}

int clogit_display(bool display, bool eform) {
  if (est_kind != KIND_CLOGIT) return err_report(301);
  const void *p = obj_lookup("probit", EST_POSTED_OBJTYPE);
  if (!p) return err_report(301);
  MlControl ctl;
  memcpy(&ctl, p, sizeof ctl);
  // Runs before the display test, so the statistics reach their slots even when nothing is
  // printed.
  est_stats_to_slots();
  if (!display || out_threshold >= 3) return poll_step();
  (void)ctab_header_nobs(&ctl, "Conditional (fixed-effects) logistic regression");
  if (int rc = ctab_header_stats(&ctl)) return rc;
  (void)ctab_top();
  (void)ctab_set_eq(ctl.depvar);
  (void)ctab_titles(eform ? "Odds Ratio" : "Coef.");
  (void)ctab_eq_row(nullptr);
  if (int rc = ctab_coef_rows(eform, 0, 0)) return rc;
  (void)ctab_bottom();
  return poll_step();
}

}  // namespace

// With a variable list this fits and then displays; without one it skips to the display and
// replays the posted results.
int clogit_cmd() {
  bool have_list = false;
  if (int rc = est_parse_start(WGT_FW | WGT_IW, false, &have_list)) return rc;
  const bool warn = opt_switch("warn", 4, 1) == 1;
  const bool eform = opt_switch("or", 2, 0) == 1;
  if (int rc = opt_level(1)) return rc;
  ctab_level = cmd_level;
  MlControl ctl{};
  int32_t groupvar = 0;
  if (have_list) {
    ctl.model_kind = KIND_CLOGIT;
    ctl.cons = 0;
    ctl.show_log = 1;
    // strata() is tried only when group() does not yield its one variable.
    if (opt_varlist("group", 2, &groupvar, 1) != 1 && opt_varlist("strata", 2, &groupvar, 1) != 1)
      return err_required("group");
    if (int rc = ml_maximize_options(&ctl, 4, 3, 4, 2, 2, 3)) return rc;
  }
  const bool display = opt_switch("display", 7, 1) == 1;
  if (int rc = opt_finish()) return rc;
  if (have_list) {
    (void)weight_assume(WGT_FW);
    ctl.nonfreq = weight_spec.given && weight_spec.type != WGT_FW;
    if (int rc = mark_sample(1, 3, 0, groupvar, ctl.offset_var)) return est_rc_byok(rc);
    // The starting values come from a regression with a constant; the
    // model itself has none.
    ctl.cons = 1;
    ctl.collinear = 0;
    if (int rc = ml_initial_values(true, &ctl, true)) return est_rc_byok(rc);
    // A group pass that finds no variation is a by-group to pass over.
    if (int rc = clogit_fit_alloc(groupvar, &ctl, warn)) return est_rc_byok(rc);
  }
  // Prints from the stored results even right after a fit, so a replay takes the same path.
  return clogit_display(display, eform);
}
