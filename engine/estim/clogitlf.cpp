// _clogit_lf: the conditional-logit log likelihood at the caller's
// coefficients, with its gradient, minus its second derivatives and the
// scores, left in a scalar, user matrices and a new variable.  Estimation
// results are never touched.
#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/estim/clogit.h"
#include "engine/estim/clogitlik.h"
#include "engine/estim/esample.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/scalars.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/matstore.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

namespace {

// The run of one _clogit_lf.
struct ClogitLfSpec {
  int32_t groupvar = 0;
  int32_t offsetvar = 0;
  int32_t depvar = 0;
  int32_t mode = 0;  // 0 criterion, 1 also the gradient (and scores), 2 also H
  MatrixView beta;
  char lnf_name[33] = {}, grad_name[33] = {}, h_name[33] = {};
  int32_t nobs = 0;
  uint8_t want_lnf = 0, want_grad = 0;
  uint8_t sorted = 0;
  char beta_name[33] = {};
  int32_t scorevar = 0;
};

// name(text) of at most 32 characters into dst (33 bytes); a longer one is
// kept whole for the name check to refuse.  False when absent.
bool name_option(const char *name, int minlen, char *dst, char *longer, size_t size) {
  dst[0] = 0;
  if (!opt_string(name, minlen, longer, (int)size, 1) || !longer[0]) return false;
  const size_t n = strnlen(longer, 32);
  memcpy(dst, longer, n);
  dst[n] = 0;
  return true;
}

// score(newvar): the new double variable, missing everywhere; mode 1.
int clogit_lf_score_opt(ClogitLfSpec *sp) {
  sp->scorevar = 0;
  char name[33], text[128];
  if (!name_option("score", 2, name, text, sizeof text)) return 0;
  sp->mode = sp->mode > 1 ? sp->mode : 1;
  if (int rc = var_add(text, TYPE_DOUBLE)) return rc;
  const int v = var_table.count;
  for (int32_t i = 1; i <= dataset.N; ++i) data_putnum(v, i, sys_missing);
  // The variable outlives the command; the work variables after it do not.
  if (cmd_state.nvars_visible < v) cmd_state.nvars_visible = v;
  sp->scorevar = v;
  return 0;
}

// A user matrix of the name, made afresh with default stripes, from the
// k x k block of H (sym) or the row g.
int store_user(const char *name, bool sym, const double *src, int k) {
  MatrixView mv;
  mat_drop_ns(name, MAT_USER_TYPE);
  if (int rc = mat_create_user(&mv, name, sym ? MAT_SYMMETRIC : MAT_DENSE, sym ? k : 1, k))
    return rc;
  mat_cur_type = MAT_USER_TYPE;
  void *p = sym ? mat_store_sym(name, src, 0, k - 1) : mat_store_rowvec(name, src, 0, k - 1);
  return p ? 0 : 950;
}

int clogit_lf_eval(ClogitLfSpec *sp, double *b, double *g, double *H) {
  const int k = parsed_varlist.count - 1;
  const size_t ms = (size_t)matsize;
  // Opened again: adding the work variables may have moved the objects.
  mat_cur_type = MAT_USER_TYPE;
  mat_open(sp->beta_name, &sp->beta);
  for (int i = 0; i < k; ++i) b[i] = mat_el(&sp->beta, 0, i);
  ClogitWork w;
  w.index = sample_outcome_var;
  w.depvar = sp->depvar;
  w.groupvar = sp->groupvar;
  w.weight = weight_spec.given ? sample_weight_var : 0;
  w.offset = sp->offsetvar;
  w.scorevar = sp->scorevar;
  for (int e = 1; e <= k; ++e) w.cov.push_back(parsed_varlist.vars[(size_t)e]);
  ClogitGroupResult res;
  if (int rc = clogit_order_sample(&w, !sp->sorted, true, &res.wtotal)) return rc;
  if (int rc = clogit_groups(&w, false, true, sp->sorted, 0, nullptr, nullptr, nullptr, &res))
    return rc;
  sp->nobs = w.N;
  double lnl = res.ll0;
  if (k > 0 || sp->offsetvar) {
    int what = 0;
    if (sp->mode >= 1) what |= CLOGIT_GRAD | (sp->scorevar ? CLOGIT_SCORE : 0);
    if (sp->mode == 2) what |= CLOGIT_HESS;
    double f = 0;
    if (int rc = clogit_evaluate(&w, b, &f, g, H, what)) return rc;
    lnl = -f;
    for (int i = 0; i < k; ++i) g[i] = -g[i];
    // The matrix is stored from its lower triangle.
    for (int i = 0; i < k; ++i)
      for (int j = 0; j < i; ++j) H[(size_t)i * ms + (size_t)j] = H[(size_t)j * ms + (size_t)i];
    if (sp->want_grad)
      if (int rc = store_user(sp->grad_name, false, g, k)) return rc;
    if (sp->mode == 2)
      if (int rc = store_user(sp->h_name, true, H, k)) return rc;
  }
  if (sp->want_lnf) return scalar_setnum(sp->lnf_name, lnl);
  return 0;
}

int clogit_lf_run(ClogitLfSpec *sp) {
  const size_t ms = (size_t)matsize;
  const uint32_t vec = (uint32_t)(ms * sizeof(double));
  auto *b = static_cast<double *>(mem_alloc(vec));
  auto *g = b ? static_cast<double *>(mem_alloc(vec)) : nullptr;
  auto *H = g ? static_cast<double *>(mem_alloc((uint32_t)(ms * ms * sizeof(double)))) : nullptr;
  const int rc = H ? clogit_lf_eval(sp, b, g, H) : err_report(909);
  mem_free(H);
  mem_free(g);
  mem_free(b);
  return rc;
}

}  // namespace

int clogit_lf_cmd() {
  cmd_state.by_mode = 3;
  cmd_state.weight_types = WGT_FW | WGT_IW;
  cmd_state.weight_mode = 0;
  cmd_state.options_mode = 0;
  cmd_state.tsop_mode = 3;
  if (int rc = cmd_parse()) return rc;
  if (!parsed_varlist.given || parsed_varlist.count < 1) return err_required("varlist");
  ClogitLfSpec sp;
  if (opt_varlist("group", 2, &sp.groupvar, 1) != 1 && opt_varlist("strata", 2, &sp.groupvar, 1) != 1)
    return err_required("group");
  if (opt_varlist("offset", 3, &sp.offsetvar, 1) != 1) sp.offsetvar = 0;
  sp.depvar = parsed_varlist.vars[0];
  char text[128];
  char lnf_text[128] = "", grad_text[128] = "", h_text[128] = "";
  sp.want_lnf = name_option("lnf", 3, sp.lnf_name, lnf_text, sizeof lnf_text);
  sp.sorted = opt_switch("sorted", 4, 0) == 1;
  const int k = parsed_varlist.count - 1;
  if (k > 0) {
    if (!name_option("beta", 4, sp.beta_name, text, sizeof text)) return err_invalid("beta()");
    if (name_option("grad", 4, sp.grad_name, grad_text, sizeof grad_text)) {
      sp.want_grad = 1;
      sp.mode = 1;
    }
    if (int rc = clogit_lf_score_opt(&sp)) return rc;
    if (name_option("h", 1, sp.h_name, h_text, sizeof h_text)) sp.mode = 2;
  }
  if (int rc = opt_finish()) return rc;
  mat_cur_type = MAT_USER_TYPE;
  if (k > 0) {
    if (int rc = mat_find_checked(text, &sp.beta)) return rc;
    if (sp.beta.cols != k) {
      out_class = OUT_ERROR;
      out_text("dimension of beta incorrect");
      out_newline();
      return 503;
    }
  }
  // Missing once beta() is accepted, so that a run that fails from here
  // on leaves no older value to be read as this call's, while a refused
  // beta() leaves the scalar alone.
  if (sp.want_lnf) {
    if (int rc = name_check(lnf_text, true)) return rc;
    if (int rc = scalar_setnum(sp.lnf_name, sys_missing)) return rc;
  }
  if (sp.want_grad)
    if (int rc = name_check(grad_text, true)) return rc;
  if (sp.mode == 2)
    if (int rc = name_check(h_text, true)) return rc;
  (void)weight_assume(WGT_FW);
  if (int rc = mark_sample(0, 3, 0, sp.groupvar, sp.offsetvar)) return est_rc_byok(rc);
  const int rc = clogit_lf_run(&sp);
  if (rc == 0) data_touchnewvars(var_table.count);
  return rc;
}
