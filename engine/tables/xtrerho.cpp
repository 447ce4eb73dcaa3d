// _GetRho, the start of the random-effect variance at given coefficients
// (the grid search of the maximum-likelihood command), and _GetQuad, the
// Gauss-Hermite rule into two variables for later likelihood calls.
#include <cmath>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/estim/mlcontrol.h"
#include "engine/estim/mlmax.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/results.h"
#include "engine/interp/scalars.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "engine/tables/xtre.h"
#include "w/console.h"

namespace {

// One row for each model option: word and minlen go to opt_switch, code and panel are copied into
// the context, and start is the search that getrho_run calls last to obtain rho.
struct RhoModel {
  const char *word;
  int minlen;
  int32_t code;
  XtrePanelFn panel;
  int (*start)(const MlControl *, double *);
};

constexpr RhoModel RHO_MODELS[] = {
    {"probit", 3, XTRE_PROBIT, xtre_panel_probit, xtre_start_probit},
    {"logit", 4, XTRE_LOGIT, xtre_panel_logit, xtre_start_logit},
    {"poisson", 3, XTRE_POISSON, xtre_panel_poisson, xtre_start_poisson},
    {"cloglog", 3, XTRE_CLOGLOG, xtre_panel_cloglog, xtre_start_cloglog},
};

// Reads the options, builds the work variables, runs the model's search and stores the result
// twice, as the scalar rname and as the last element of the matrix bname. An error returns its
// code at once, so the scalar and the matrix are untouched until the search has succeeded.
int getrho_run(xtre_context *c, double *b) {
  rret_clear();
  MlControl ctl{};
  ctl.show_log = 1;
  if (int rc = xtre_parse_noif()) return rc;
  if (int rc = ml_maximize_options(&ctl, 4, 3, 4, 2, 2, 3)) return rc;
  c->offset_var = ctl.offset_var;
  c->constant = opt_switch("constant", 3, 1) == 1;
  int32_t v = 0;
  if (!xtre_one_var("w", 1, &c->weight_var)) return xtre_err_flushed("w() required ", 100);
  // Here -1 stands for an absent logF().
  c->logscale_var = xtre_one_var("logF", 4, &v) ? v : -1;
  char bname[33] = "", rname[33] = "";
  if (!opt_string("b", 1, bname, sizeof bname, 1) || !bname[0]) return err_required("b()");
  int32_t k = 0;
  if (int rc = xtre_load_b(bname, b, &k)) return rc;
  // The vector ends with the slot for the variance term, so k = 4 gives K = 3 coefficients and
  // b[3] is the element overwritten at the end.
  c->K = k - 1;
  const RhoModel *model = nullptr;
  int given = 0;
  // The loop has no break, because given must count each model named: two or more end in 198 and
  // none in 197, so model is not null past those checks.
  for (const RhoModel &row : RHO_MODELS)
    if (opt_switch(row.word, row.minlen, 0) == 1) {
      model = &row;
      ++given;
    }
  if (!opt_string("rho", 3, rname, sizeof rname, 1) || !rname[0]) return err_required("rho()");
  if (!xtre_one_var("ivar", 4, &c->panel_var))
    return err_line("ivar() required and must contain 1 variable", 100);
  int32_t avar = 0, wvar = 0;
  // The single & calls both readers even when the first finds nothing; && would leave wvar()
  // unread. With just one of the pair given, neither is used and the rule is computed here.
  const bool nodes_given = xtre_one_var("avar", 3, &avar) & xtre_one_var("wvar", 3, &wvar);
  c->n_nodes = opt_int("quad", 4, 12);
  c->outcome = parsed_varlist.vars[0];
  if (given > 1) {
    (void)err_line("too many type options", 198);
    return err_report(198);
  }
  if (given == 0) {
    (void)err_line("option logit, probit, poisson or cloglog required", 197);
    return err_report(197);
  }
  c->model = model->code;
  c->panel = model->panel;
  c->neq = 2;
  if (int rc = opt_finish()) return rc;
  const int nlist = parsed_varlist.count;
  for (int i = 1; i < nlist; ++i) c->cov.push_back(parsed_varlist.vars[(size_t)i]);
  if (int rc = xtre_check_shape(c, k, 1)) return rc;
  if (int rc = xtre_add_work(c, nodes_given ? avar : 0, nodes_given ? wvar : 0, 5)) return rc;
  if (!nodes_given)
    if (int rc = gh_nodes()) return rc;
  c->first = obs_range.first;
  c->last = obs_range.last;
  if (int rc = xtre_linear_predictor(b)) return rc;
  double rho = 0;
  if (int rc = model->start(&ctl, &rho)) return rc;
  // The logit of rho is the log of the variance ratio rho / (1 - rho): 0.2 gives log(0.25), about
  // -1.386. Zero would give minus infinity, so -14 stands in for it, a ratio of about 8e-7.
  const double lv = rho == 0 ? -14 : std::log(rho / (1 - rho));
  if (int rc = scalar_setnum(rname, lv)) return rc;
  b[c->K] = lv;
  mat_drop_user(bname);
  mat_cur_type = MAT_USER_TYPE;
  if (!mat_store_rowvec(bname, b, 0, k - 1)) return err_line("could not save beta matrix", 950);
  int rc = stripe_set_default1(bname, MAT_USER_TYPE, false, "r");
  if (!rc) rc = stripe_set_default1(bname, MAT_USER_TYPE, true, "r");
  // A matrix whose row or column names could not be set is not left behind.
  if (rc) mat_drop_user(bname);
  return rc;
}

}  // namespace

int getrho_cmd() {
  std::vector<double> b;
  if (!xtre_alloc(b, (size_t)matsize)) return err_report(909);
  xtre_context ctx;
  // gh_nodes takes no argument and reads xtre_ctx, so the context has to be in place before the
  // work starts. Declared after ctx, the scope ends before ctx does.
  const XtreContextScope scope(&ctx);
  (void)var_add_delete(0, false);
  return getrho_run(&ctx, b.data());
}

int getquad_cmd() {
  xtre_context ctx;
  const XtreContextScope scope(&ctx);
  (void)var_add_delete(0, false);
  cmd_state.varlist_mode = 0;
  cmd_state.if_mode = 0;
  cmd_state.in_mode = 0;
  cmd_state.weight_mode = 3;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  ctx.n_nodes = opt_int("quad", 4, 12);
  // gh_nodes writes node i into observation i, so the dataset needs at least as many observations
  // as there are nodes.
  if (ctx.n_nodes > dataset.N)
    return xtre_err_flushed(
        "number of quadrature points must be less than or equal to number of obs", 459);
  if (ctx.n_nodes > 195)
    return xtre_err_flushed("number of quadrature points must be less than or equal to 195", 459);
  if (!xtre_one_var("avar", 4, &ctx.node_abscissas))
    return err_line("avar() required and must contain 1 variable", 100);
  if (!xtre_one_var("wvar", 4, &ctx.node_weights))
    return err_line("wvar() required and must contain 1 variable", 100);
  if (int rc = opt_finish()) return rc;
  ctx.linpred = var_add_delete(TYPE_DOUBLE, false);
  // A negative index carries the error code with its sign turned, so -909 returns 909.
  if (ctx.linpred < 0) return -ctx.linpred;
  return gh_nodes();
}
