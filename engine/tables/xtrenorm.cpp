// _XTRENORM: the random-effects probit, logit, cloglog, Poisson, linear and
// interval models fitted by Newton-Raphson on consecutive panels, from the
// caller's starting vector, and posted as estimation kind 23.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/estim/esample.h"
#include "engine/estim/mlmax.h"
#include "engine/estim/mlpost.h"
#include "engine/estim/robust.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "engine/tables/xtre.h"
#include "w/console.h"

namespace {

// Serves both as ctl's model_kind and as est_kind, and est_kind takes it only after every result
// has been posted.
constexpr int KIND_XTRE = 23;

// One row holds what differs between the models, so read_options can copy its code, neq and panel
// function into the context while fit and post_results use the row's start and cmd directly.
struct ModelRow {
  const char *word;
  int minlen;
  int32_t code;
  // Counts the coefficient block as one equation and each trailing parameter as another: 2 leaves
  // one parameter after the coefficients, 3 leaves two.
  int32_t neq;
  XtrePanelFn panel;
  int (*start)(const MlControl *, double *);  // null: no start search
  const char *cmd;
};

constexpr ModelRow MODELS[] = {
    {"probit", 3, XTRE_PROBIT, 2, xtre_panel_probit, xtre_start_probit, "xtprobit"},
    {"logit", 4, XTRE_LOGIT, 2, xtre_panel_logit, xtre_start_logit, "xtlogit"},
    {"poisson", 3, XTRE_POISSON, 2, xtre_panel_poisson, xtre_start_poisson, "xtpoiss"},
    {"cloglog", 3, XTRE_CLOGLOG, 2, xtre_panel_cloglog, xtre_start_cloglog, "xtclog"},
    {"regress", 3, XTRE_REGRESS, 3, xtre_panel_regress, nullptr, "xtreg"},
    {"intreg", 3, XTRE_INTREG, 3, xtre_panel_intreg, nullptr, "xtintreg"},
};

// The scratch variables of the model, in the order they are added; only the
// last request's code is tested, as a refused addition is given again by
// every later one.
int add_scratch(xtre_context *c) {
  int v = 0;
  // Each call overwrites v, so after the last request v holds that request's result, a variable
  // number or a negative code.
  auto add = [&](int type) { return v = var_add_delete(type, false); };
  if (c->neq == 2 || c->model == XTRE_INTREG) {
    c->node_abscissas = add(TYPE_DOUBLE);
    c->node_weights = add(TYPE_DOUBLE);
    c->node_values = add(TYPE_DOUBLE);
  }
  // The one-variance models need the outcome's sign and, with the two requests below, five scratch
  // variables, because the quadrature panels write five sums per observation.
  if (c->neq == 2) {
    c->sign_var = add(TYPE_LONG);
    for (int i = 2; i < 5; ++i) c->scratch[i] = add(TYPE_DOUBLE);
  } else if (c->model == XTRE_INTREG) {
    for (int i = 2; i < 9; ++i) c->scratch[i] = add(TYPE_DOUBLE);
  }
  c->scratch[0] = add(TYPE_DOUBLE);
  c->scratch[1] = add(TYPE_DOUBLE);
  c->linpred = add(TYPE_DOUBLE);
  // A negative result is turned into the positive return code that fit passes up.
  return v < 0 ? -v : 0;
}

int post_results(xtre_context *c, MlControl *ctl, const ModelRow &row, const double *b,
                 const double *H) {
  const int k = ctl->k;
  // Set before ml_store_control runs, and replaced further down only when the caller gave ll_0.
  ctl->ll_0 = sys_missing;
  eret_clear();
  // A stripe left under this name is deleted first, so that the one created next is the only one.
  if (void *old = obj_lookup("colnames", EST_STRIPE_OBJTYPE)) obj_delete(old);
  StripeElement *cn = stripe_create("colnames", EST_STRIPE_OBJTYPE, k);
  bool stored = cn != nullptr;
  if (stored) {
    // Skips the variables that are not covariates: the outcome, or both bounds in the interval
    // model.
    const int first = c->model == XTRE_INTREG ? 2 : 1;
    stripe_from_varlist(cn, nullptr, first, parsed_varlist.count, c->constant != 0);
    if (c->neq == 2) {
      // The names follow the layout of b: covariates, then the constant if there is one, then the
      // trailing parameters. With two covariates, a constant and neq 2, k is 4 and this name goes
      // to element 3.
      stripe_elem_set_name(&cn[k - 1], "_atanrho");
    } else {
      stripe_elem_set_name(&cn[k - 2], "_lnsigu");
      stripe_elem_set_name(&cn[k - 1], "_lnsige");
    }
    mat_cur_type = EST_POSTED_OBJTYPE;
    stored = mat_store_rowvec("_b", b, 0, k - 1) != nullptr;
  }
  if (stored) {
    mat_cur_type = EST_POSTED_OBJTYPE;
    stored = mat_store_sym("VCE", H, 0, k - 1) != nullptr;
  }
  // If the stripe, the vector or the matrix could not be stored, the posting ends here, before any
  // statistic is added.
  if (!stored) return est_clear(false);
  if (int rc = ml_store_control(ctl)) return rc;
  // The model test: the covariates' coefficients against zero.
  const int32_t df = c->n_cov_named;
  std::vector<double> bw(b, b + k);
  std::vector<int32_t> excluded;
  // Lists every position that is not a covariate, closed by -1. With two covariates and k of 4 the
  // list is 2, 3, -1, so the constant and the trailing parameter stay out of the test.
  for (int32_t i = df; i < k; ++i) excluded.push_back(i);
  excluded.push_back(-1);
  int32_t rank = 0;
  double chi2 = sys_missing;
  if (int rc = wald_test_excluding(&rank, &chi2, -1, k, excluded.data(), bw.data(), H)) return rc;
  int rc = 0;
  // With a given ll_0 that value is posted and the chi-squared slot is passed as missing;
  // otherwise ll_0 is missing and the Wald chi-squared goes in. The rank comes from the Wald test
  // in both cases.
  if (c->ll0_given) {
    ctl->ll_0 = c->ll0;
    rc = est_post_ml_stats(false, c->N, c->ll0, ctl->crit, rank, -1, sys_missing, ctl->offset_var);
  } else {
    rc = est_post_ml_stats(true, c->N, sys_missing, ctl->crit, rank, -1, chi2, ctl->offset_var);
  }
  // The count of floored panel likelihoods is posted only when there were some.
  if (!rc && c->floor_count > 0) rc = eret_setnum("N_cd", c->floor_count);
  if (!rc) rc = eret_setstr("crittype", ctl->crit_name);
  if (!rc) rc = eret_setstr("properties", "b V");
  if (!rc) rc = est_set_cmd_var(row.cmd, c->outcome);
  if (rc) return rc;
  est_kind = KIND_XTRE;
  est_tsop = 0;
  return 0;
}

// Whether some observation of the range has its dependent value (the
// bounds its censoring type reads, for the interval model) and every
// covariate: the likelihood takes every observation as it is, and a range
// with none of them has nothing to fit.
bool any_complete(const xtre_context *c) {
  const XtreCol cy = xtre_col(c->outcome), cu = xtre_col(c->upper), cc = xtre_col(c->cens_var);
  for (int32_t i = c->first; i <= c->last; ++i) {
    const unsigned char *rec = data_recordptr(i);
    bool ok = true;
    if (c->model == XTRE_INTREG) {
      const double t = xtre_get(cc, rec);
      // Type 2 reads only the upper bound, types 1 and 3 only the lower one, and any other type
      // reads both, so a missing bound matters only where the type uses it.
      const bool lower = t != 2, upper = t != 1 && t != 3;
      ok = !(lower && is_missing(xtre_get(cy, rec))) && !(upper && is_missing(xtre_get(cu, rec)));
    } else {
      ok = !is_missing(xtre_get(cy, rec));
    }
    for (size_t r = 0; ok && r < c->cov.size(); ++r) ok = !is_missing(data_getnum(c->cov[r], i));
    if (ok) return true;
  }
  return false;
}

// Set-up, estimation and posting once the options are read.
int fit(xtre_context *c, MlControl *ctl, const ModelRow &row) {
  const int nlist = parsed_varlist.count;
  const bool interval = c->model == XTRE_INTREG;
  // The number of coefficients without the trailing parameters, equal to K below. For an outcome,
  // two covariates and a constant it is 3 - 1 + 1 = 3; the interval model also takes off its
  // second bound.
  const int32_t ncoef = nlist - 1 + (c->constant ? 1 : 0) - (interval ? 1 : 0);
  c->first = obs_range.first;
  c->last = obs_range.last;
  c->N = c->last - c->first + 1;
  // Needs at least one observation per coefficient. With no coefficients an empty range passes
  // this test and is refused by any_complete instead.
  if (c->N < ncoef) {
    if (c->N <= 0) (void)err_report(2000);
    else (void)err_report(2001);
    return 2000;
  }
  if (!any_complete(c)) {
    (void)err_report(2000);
    return 2000;
  }
  if (int rc = add_scratch(c)) return rc;
  // The whole range is marked as the sample, since the likelihood uses each of its observations.
  if (const int e = var_index_last("(e)")) {
    for (int32_t i = c->first; i <= c->last; ++i) data_putbyte(e, i, 1);
    esample_marked(e, c->first, c->last);
  }
  if (c->model != XTRE_REGRESS)
    if (int rc = gh_nodes()) return rc;
  eret_clear();
  const int k = ctl->k;
  ctl->model_kind = KIND_XTRE;
  ctl->n_cut = c->neq - 1;
  // K is both the length of the coefficient block and the index of the first trailing parameter in
  // b, which is how the panel functions find it.
  c->K = k - c->neq + 1;
  c->stale = 0;
  MlArrays arr;
  if (!arr.H) return err_report(909);
  ctl->nobs = c->N;
  c->stale = 1;
  MatrixView mv;
  mat_cur_type = MAT_USER_TYPE;
  mat_open(c->bname, &mv);
  // The starting vector must be a single row with exactly one element per parameter, trailing ones
  // included.
  if (!mv.el || mv.rows != 1 || mv.cols != k) return err_report(198);
  // Rows of H lie matsize apart, so a larger k would run one row into the next; the test comes
  // before anything is copied into the arrays.
  if (k > matsize) return err_report(908);
  double *b = arr.b;
  for (int j = 0; j < k; ++j) b[j] = mat_el(&mv, 0, j);
  c->stale = 0;
  // The panels read the linear predictor from a variable rather than computing it from b, so it
  // must be filled from the starting values before the start search.
  if (int rc = xtre_linear_predictor(b)) return rc;
  if (c->refine) {
    if (row.start) {
      double rho = 0;
      if (int rc = row.start(ctl, &rho)) return rc;
      // The parameter is the logit of rho, which the panels invert: rho = 0.2 gives ln(0.25) =
      // -1.386. Zero has no finite logit, so -14 stands in for it, a rho of about 8.3e-7.
      b[c->K] = rho == 0 ? -14 : std::log(rho / (1 - rho));
    } else {
      c->stale = 1;
    }
  }
  // Reset after the start search, so that floors counted before the maximiser starts are dropped.
  c->floor_count = 0;
  // The likelihoods are not concave far from their maximum (the linear and
  // interval models' in the constant and the standard deviations), so the
  // maximiser watches for parameters its inverse leaves behind.
  if (int rc = nr_maximize(2, ctl, xtre_eval, b, arr.g, arr.H)) return rc;
  // Reaching the iteration limit is reported but is not an error: the results are still posted.
  if (ctl->state == ML_STATE_ITER_LIMIT) {
    out_class = OUT_RESULT;
    out_text("convergence not achieved");
    out_newline();
  }
  if (int rc = post_results(c, ctl, row, b, arr.H)) return rc;
  // A pending break returns 1 even after posting, and the caller then clears what was posted.
  return break_pending ? 1 : 0;
}

// The options of a call with variables; 0 or the code to end with.
int read_options(xtre_context *c, MlControl *ctl, const ModelRow **model) {
  ctl->show_log = 1;
  if (int rc = ml_maximize_options(ctl, 4, 3, 4, 2, 2, 3)) return rc;
  c->offset_var = ctl->offset_var;
  c->constant = opt_switch("constant", 3, 1) == 1;
  int32_t v = 0;
  if (opt_varlist("i", 1, &v, 1) != 1) return 101;
  c->panel_var = v;
  if (opt_varlist("w", 1, &v, 1) != 1) return 101;
  c->weight_var = v;
  char name[33] = "";
  if (!opt_string("b", 1, name, sizeof name, 1) || !name[0]) return 110;
  snprintf(c->bname, sizeof c->bname, "%s", name);
  c->n_nodes = opt_int("quad", 4, 8);
  double ll0 = 0;
  c->ll0_given = opt_reals("ll_0", 3, &ll0, 1, true) == 1;
  c->ll0 = ll0;
  c->display = opt_switch("display", 4, 1) == 1;
  int given = 0;
  for (const ModelRow &row : MODELS)
    if (opt_switch(row.word, row.minlen, 0) == 1) {
      *model = &row;
      ++given;
    }
  // Exactly one model word must be given: two or more end with 198, none with 197.
  if (given > 1) return 198;
  if (given == 0) return 197;
  c->refine = opt_switch("refine", 6, 1) == 1;
  c->model = (*model)->code;
  c->neq = (*model)->neq;
  c->panel = (*model)->panel;
  if (c->model == XTRE_INTREG) {
    if (opt_varlist("cvar", 4, &v, 1) != 1) return 101;
    c->cens_var = v;
  }
  if (int rc = opt_finish()) return rc;
  // The interval model reads its upper bound from the second variable.
  if (c->model == XTRE_INTREG && parsed_varlist.count < 2) return err_report(102);
  // The nodes are kept at observations 1..n of their variables.
  if (c->model != XTRE_REGRESS) {
    if (c->n_nodes <= 0) return err_report(198);
    if (c->n_nodes > dataset.N)
      return err_line("number of quadrature points must be less than or equal to number of obs",
                      459);
  }
  const int nlist = parsed_varlist.count;
  const bool interval = c->model == XTRE_INTREG;
  c->outcome = parsed_varlist.vars[0];
  if (interval && nlist > 1) c->upper = parsed_varlist.vars[1];
  for (int e = interval ? 2 : 1; e < nlist; ++e) c->cov.push_back(parsed_varlist.vars[(size_t)e]);
  c->n_cov_named = (int32_t)c->cov.size();
  // Coefficients plus neq - 1 trailing parameters. An outcome, two covariates and a constant with
  // neq 2 give 3 + 1 + 2 - 2 = 4; two bounds, two covariates and a constant in the interval model
  // give 4 + 1 + 3 - 2 - 1 = 5.
  ctl->k = nlist + (c->constant ? 1 : 0) + c->neq - 2 - (interval ? 1 : 0);
  ctl->cons = c->constant;
  ctl->n_cov = c->n_cov_named;
  // Variable numbers start at 1 and the name table at 0.
  snprintf(ctl->depvar, sizeof ctl->depvar, "%s", var_table.names[c->outcome - 1]);
  return 0;
}

}  // namespace

int xtrenorm_cmd() {
  xtre_context ctx;
  // The panel functions take no context argument and read xtre_ctx instead, so the scope has to
  // last through the whole fit.
  const XtreContextScope scope(&ctx);
  (void)var_add_delete(0, false);  // forget an earlier refused scratch variable
  ret_clear_slots();
  if (int rc = esample_create()) return rc;
  // Marks are cleared over all observations first; fit later sets those of its own range.
  if (const int e = var_index_last("(e)")) esample_zero(e, 1, dataset.N);
  cmd_state.if_mode = 3;
  cmd_state.weight_mode = 3;
  cmd_state.tsop_mode = 3;
  cmd_state.varlist_mode = 0;
  cmd_state.in_mode = 0;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  if (int rc = opt_level(1)) return rc;
  if (!parsed_varlist.given || parsed_varlist.count == 0) return opt_finish();
  MlControl ctl{};
  const ModelRow *model = nullptr;
  int rc = read_options(&ctx, &ctl, &model);
  if (!rc) rc = fit(&ctx, &ctl, *model);
  // Any failure, even one partway through posting, removes the partial results and resets the
  // kind, so no half-filled estimation remains.
  if (rc) {
    eret_clear();
    est_kind = 0;
    return est_rc_byok(rc);
  }
  return 0;
}
