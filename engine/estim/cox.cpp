// The Cox regression command: its options and their checks, the result
// variables it is asked for, the estimation sample, the fit (starting
// values, the evaluate-only runs, the maximisation and the passes after
// it), the posting of the results and their display.
#include "engine/estim/cox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/text.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/estim/coxrun.h"
#include "engine/estim/esample.h"
#include "engine/estim/mlmax.h"
#include "engine/estim/mlpost.h"
#include "engine/estim/robust.h"
#include "engine/expr/compile.h"
#include "engine/expr/eval.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/scalars.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/coeftable.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/estpost.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// cox_estimate_run writes one of these to est_kind after a fit: KIND_COX_TVC when tvc() was given,
// else KIND_COX. cox_display refuses any other kind with 301 and chooses between a single table
// and one section per equation by it.
constexpr int KIND_COX = 5, KIND_COX_TVC = 24;
// Room for 32 characters and the closing zero.
constexpr int COX_NAME = 33;

// What the handler keeps besides the run record.
struct CoxOptions {
  // coef and header start as true because the table and its heading are shown unless switched off;
  // cox_cmd overwrites all three from the options.
  bool hr = false, coef = true, header = true;
  bool refine = false, evalonly = false;
  // An empty name means the result was not asked for. A name in any of the three sets evalonly,
  // and then the likelihood is evaluated once at the starting values and nothing is maximised or
  // posted.
  char lnf[COX_NAME] = {}, gradient[COX_NAME] = {}, hessian[COX_NAME] = {};
  bool has_matfrom = false;
  std::vector<double> matfrom;  // first row of the matfrom() matrix
  // Kept as text because it is used twice: compiled in cox_texp_eval, and posted as e(texp) for
  // the note under the table.
  std::string texp;
};

// Hands rc back, so that a caller can print its message and leave in one return statement.
int err_text(const char *text, int rc) {
  out_class = OUT_ERROR;
  out_text(text);
  out_newline();
  return rc;
}

// True without a by prefix, else only in the last group. New variables are created only then; in
// earlier groups their numbers stay 0, which the later passes read as not asked for.
bool last_group() { return !by_running() || by_state.last_group; }

// A new double variable filled with missing; its number, or the negated
// code of adding it.
int new_double(const char *name) {
  if (int rc = var_add(name, TYPE_DOUBLE)) return -rc;
  // var_add puts the new variable last, so the count is its number. Numbers are positive and error
  // codes come back negated, so callers need only test the sign.
  const int v = var_table.count;
  for (int32_t i = 1; i <= dataset.N; ++i) data_putnum(v, i, sys_missing);
  return v;
}

// basesurv(), basehc() (basehazard() before version 7) and basechazard().
int cox_baseline_vars(CoxSpec *s) {
  // Each row ties an option to the field of the spec that receives its variable number, so the
  // loop can treat the three alike. A field left at 0 makes cox_baseline skip that result.
  struct {
    const char *name;
    int minlen;
    int32_t *var;
  } opts[] = {{"basesurv", 5, &s->basesurv}, {"basehc", 6, &s->basehc},
              {"basechazard", 5, &s->basechazard}};
  for (auto &o : opts) {
    char name[64];
    if (!opt_text(o.name, o.minlen, name, sizeof name)) return 9701;
    if (!name[0] && o.var == &s->basehc && version < 700)
      if (!opt_text("basehazard", 5, name, sizeof name)) return 9701;
    if (!name[0] || !last_group()) continue;
    const int v = new_double(name);
    if (v < 0) return -v;
    *o.var = v;
  }
  return 0;
}

// The words of text split at blanks.
std::vector<std::string> words_of(const char *text) { return txt_words(text, " "); }

// One residual block: K new names, or stub* for stub1 .. stubK.  A text
// that does not fit the buffer is refused as any other bad shape.
int cox_residual_opt(const char *name, int minlen, int32_t K, int32_t *first, bool *req) {
  // Enough for one full-length name per matrix row, each followed by a blank or the final zero.
  const int size = matsize * COX_NAME;
  std::vector<char> buf((size_t)size);
  if (!opt_text(name, minlen, buf.data(), size)) return 9701;
  // An option given with nothing inside leaves the buffer empty, so opt_find tells it apart from
  // an absent option. It then has no words, fits neither shape below and is refused with 198.
  const bool present = buf[0] || opt_find(name, minlen, true);
  if (!present) return 0;
  std::vector<std::string> names;
  const std::vector<std::string> words = words_of(buf.data());
  if (words.size() == 1 && words[0].size() > 1 && words[0].back() == '*' &&
      words[0].size() <= (size_t)COX_NAME) {
    // With K = 3 the text "r*" gives r1, r2 and r3. The length test above allows a stub of 32
    // characters before the star.
    const std::string stub = words[0].substr(0, words[0].size() - 1);
    for (int32_t j = 1; j <= K; ++j) names.push_back(stub + std::to_string(j));
  } else if ((int32_t)words.size() == K && K > 0 &&
             std::none_of(words.begin(), words.end(),
                          [](const std::string &w) { return w.find('*') != std::string::npos; })) {
    names = words;
  } else {
    std::string msg = std::string(name) + "() incorrectly specified";
    return err_text(msg.c_str(), 198);
  }
  *req = true;
  // The request flag is set before this return, so that cox_refusals sees the option in every by
  // group, even where no variable is made.
  if (!last_group()) return 0;
  for (int32_t j = 0; j < K; ++j) {
    const int v = new_double(names[(size_t)j].c_str());
    if (v < 0) return -v;
    // Only the first number is kept. The K variables are added one after another, so the rest of
    // the block is reached as first + j; no other variable may be created inside this loop.
    if (j == 0) *first = v;
  }
  return 0;
}

// The two flags go back to cox_cmd because the exact methods must refuse these residuals even when
// the block number is still 0. K must be set before the call.
int cox_residual_opts(CoxSpec *s, bool *sch_req, bool *scaled_req) {
  if (int rc = cox_residual_opt("esr", 3, s->K, &s->esr, &s->esr_req)) return rc;
  if (int rc = cox_residual_opt("schoenfeld", 3, s->K, &s->sch, sch_req)) return rc;
  return cox_residual_opt("scaledsch", 3, s->K, &s->scaledsch, scaled_req);
}

// ---- the sample --------------------------------------------------------------

// Whether observation o's value of v leaves it out of the sample.  A string
// cell reads as missing, since a number is needed there; only the stratum
// and cluster variables (str_ok) take strings, missing when empty.
bool missing_in(int v, int32_t o, bool str_ok = false) {
  // Number 0 stands for an option that was not given, and such a variable excludes no observation.
  if (v <= 0) return false;
  if (type_is_str(var_table.types[v - 1])) return !str_ok || data_cellptr(v, o)[0] == 0;
  return is_missing(data_getnum(v, o));
}

// Marks the sample into "(e)" and the run record; 0, 498, 401, 402, or 1
// on Break.
int cox_mark_sample(CoxSpec *s, int e, const std::vector<int32_t> &resid_vars) {
  // obs, wt, t0, t1 and code run in parallel: position i in each belongs to the same sample
  // member, and obs[i] is its observation number. They must be cleared and filled together.
  s->obs.clear();
  s->wt.clear();
  s->t0.clear();
  s->t1.clear();
  s->code.clear();
  // The marker is cleared over the whole dataset, not only the range in use, so that no mark of an
  // earlier sample survives outside it.
  for (int32_t i = 1; i <= dataset.N; ++i) data_putbyte(e, i, 0);
  if (s->robust.score_var)
    for (int32_t i = 1; i <= dataset.N; ++i) data_putnum(s->robust.score_var, i, sys_missing);
  const uint8_t wtype = weight_spec.type;
  const ParsedVarlist &pv = parsed_varlist;
  for (int32_t o = obs_range.first; o <= obs_range.last; ++o) {
    if (poll_step()) return 1;
    if (!cmd_touse(o)) continue;
    bool out = false;
    for (int32_t j = 0; j < pv.count && !out; ++j) out = missing_in(pv.vars[(size_t)j], o);
    for (int32_t v : s->tvc) out = out || missing_in(v, o);
    for (int32_t v : s->strata) out = out || missing_in(v, o, true);
    out = out || missing_in(s->offsetvar, o) || missing_in(s->clustervar, o, true) ||
          missing_in(s->deadvar, o) || missing_in(s->idvar, o) || missing_in(s->t0var, o);
    if (out) continue;
    const double t1 = data_getnum(s->timevar, o);
    const double t0 = s->t0var ? data_getnum(s->t0var, o) : 0;
    // Written as a negation so that equal times fail too: an observation must be at risk for some
    // time. The test comes before the weight is read, so a zero weight does not excuse a bad pair
    // of times.
    if (s->t0var && !(t1 > t0)) {
      std::string msg = std::string("t0(") + var_table.names[s->t0var - 1] + ") >= " +
                        var_table.names[s->timevar - 1] + " in some obs.";
      return err_text(msg.c_str(), 498);
    }
    double w = 1;
    if (weight_spec.given) {
      w = eval_expr_double(&weight_spec.exp, o);
      // A missing or zero weight drops the observation quietly, while the negative and fractional
      // weights below stop the command. cox_mgale and cox_esr_unweight divide by the weight and
      // rely on no zero getting through.
      if (is_missing(w) || w == 0) continue;
      if (wtype != WGT_IW && w < 0) return err_report(402);
      if (wtype == WGT_FW && w != std::floor(w)) return err_report(401);
      data_putnum(sample_weight_var, o, w);
    }
    data_putbyte(e, o, 1);
    s->obs.push_back(o);
    s->wt.push_back(w);
    s->t0.push_back(t0);
    s->t1.push_back(t1);
    // Only a value of exactly 0 in dead() is a censoring; any other nonmissing value counts as a
    // failure. Without dead() every observation fails.
    s->code.push_back(s->deadvar && data_getnum(s->deadvar, o) == 0 ? COX_CENSOR : COX_FAIL);
    // Score and residual variables hold 0 inside the sample and missing outside it until the
    // passes after the fit write them.
    if (s->robust.score_var) data_putnum(s->robust.score_var, o, 0);
    for (int32_t v : resid_vars) data_putnum(v, o, 0);
  }
  s->n = (int32_t)s->obs.size();
  return 0;
}

// texp() at each failure (the exit time without texp()).
int cox_texp_eval(CoxSpec *s, const std::string &text) {
  // Without texp() the multiplier of the tvc() variables is the exit time itself, so tau is filled
  // before the early return.
  s->tau.assign(s->t1.begin(), s->t1.end());
  if (!s->has_texp) return 0;
  CompiledExpr rec;
  if (int rc = expr_compile_text(&rec, text.c_str(), EXPR_REQ_NUM)) {
    (void)err_text("texp() contains invalid expression", rc);
    return rc;
  }
  for (int32_t i = 0; i < s->n; ++i) {
    if (poll_step()) return 1;
    if (s->code[(size_t)i] != COX_FAIL) {
      // The sweep reads tau only at failures, so the expression is not evaluated at censored
      // observations and may be missing there without an error.
      s->tau[(size_t)i] = sys_missing;
      continue;
    }
    const double v = eval_expr_double(&rec, s->obs[(size_t)i]);
    if (is_missing(v)) return err_text("texp() evaluates to missing at one or more failure times", 459);
    s->tau[(size_t)i] = v;
  }
  return 0;
}

// ---- the fit -------------------------------------------------------------------

// "colnames" (with tvc() the equations "rh" and "t", "_bn" and "gamma").
int cox_post_names(const CoxSpec *s, const MlControl *ctl) {
  const bool tvc = !s->tvc.empty();
  // The old names go before the test for an empty model, or a fit without coefficients would keep
  // those of the fit before it.
  if (void *old = obj_lookup("colnames", EST_STRIPE_OBJTYPE)) obj_delete(old);
  const int32_t k = s->k;
  if (k == 0) return 0;
  StripeElement *cn = stripe_create("colnames", EST_STRIPE_OBJTYPE, k);
  if (!cn) return 950;
  memset(cn, 0, sizeof(StripeElement) * (size_t)k);
  const char *rh = tvc ? "rh" : "";
  // Starts at position 1 because position 0 of the variable list is the time variable.
  stripe_from_varlist(cn, rh, 1, parsed_varlist.count, false);
  int32_t p = (int32_t)s->cov.size();
  // The names follow the order in which design_row lays out a row: covariates, tvc() variables,
  // frailty groups. A change in one place needs the same change in the other, or coefficients get
  // wrong names.
  for (int32_t v : s->tvc) stripe_set(cn, p++, "t", "", var_table.names[v - 1]);
  for (int32_t g = 1; g <= s->G; ++g) {
    char name[32];
    snprintf(name, sizeof name, "__w_%d", (int)g);
    stripe_set(cn, p++, rh, "", name);
  }
  if (!tvc) return 0;
  if (int rc = eqlist_build(cn, k)) return rc;
  PostedHeader h;
  h.nobs = ctl->nobs;
  h.ncoef = k;
  h.has_eq = h.has_b = h.has_v = 1;
  snprintf(h.depname, sizeof h.depname, "%s", var_table.names[s->timevar - 1]);
  unsigned char packed[POSTED_HEADER_SIZE];
  posted_header_pack(&h, packed);
  if (!obj_create_copy("gamma", EST_POSTED_OBJTYPE, h.ncoef, 5, packed, POSTED_HEADER_SIZE))
    return 950;
  return 0;
}

// The robust variance from the score residuals of the esr block.
int cox_robust(CoxSpec *s, MlControl *ctl, double *H, int e) {
  RobustSpec *rs = &s->robust;
  robust_init(rs, e, 0, 1);
  // The frailty indicators are left out: the score block has columns only for the covariates and
  // the tvc() variables.
  rs->n_regressors = (int32_t)(s->cov.size() + s->tvc.size());
  rs->first_var = s->esr;
  rs->score_var = 0;
  rs->N = ctl->nobs;
  rs->constant = 0;
  rs->hc_mode = s->adjust ? 0 : 1;
  rs->fweighted = 0;
  sample_first = obs_range.first;
  sample_last = obs_range.last;
  return robust_variance(rs, H);
}

// Scaled Schoenfeld residuals: d times V times the Schoenfeld vector, plus b.
int cox_scaled_sch(const CoxSpec *s, const double *b, const double *V, int32_t K) {
  const int32_t kw = (int32_t)(s->cov.size() + s->tvc.size());
  const size_t ms = (size_t)matsize;
  double nfail = 0;
  for (int32_t i = 0; i < s->n; ++i) nfail += s->code[(size_t)i] == COX_FAIL ? 1 : 0;
  // Without schoenfeld() cox_score_resid has put the raw residuals in the scaledsch block, and
  // they are scaled in place here. With it they are read from their own block, which stays as it
  // is.
  const int32_t src = s->sch ? s->sch : s->scaledsch;
  std::vector<double> u((size_t)std::max(kw, 1)), out((size_t)std::max(kw, 1));
  // Indexed by observation number, which starts at 1, hence the extra element. It is 1 only for
  // failures in the sample; all other observations get missing.
  std::vector<uint8_t> in((size_t)dataset.N + 1, 0);
  for (int32_t i = 0; i < s->n; ++i) in[(size_t)s->obs[(size_t)i]] = s->code[(size_t)i] == COX_FAIL;
  for (int32_t o = 1; o <= dataset.N; ++o) {
    if (poll_step()) return 1;
    if (!in[(size_t)o]) {
      for (int32_t j = 0; j < K; ++j) data_putnum(s->scaledsch + j, o, sys_missing);
      continue;
    }
    for (int32_t j = 0; j < kw; ++j) u[(size_t)j] = data_getnum(src + j, o);
    for (int32_t j = 0; j < kw; ++j) {
      double t = 0;
      for (int32_t i = 0; i < kw; ++i) t += u[(size_t)i] * V[(size_t)i * ms + (size_t)j];
      // With 10 failures, one covariate, a residual of 0.2, a variance of 0.05 and b = 0.7, this
      // gives 10 * 0.01 + 0.7 = 0.8. Rows of V lie matsize apart, whatever the number of
      // coefficients.
      out[(size_t)j] = nfail * t + b[j];
    }
    for (int32_t j = 0; j < kw; ++j) data_putnum(s->scaledsch + j, o, out[(size_t)j]);
  }
  return 0;
}

// cox_score_resid builds the weight into the scores, and cox_robust has to read them in that form.
// The division therefore runs after it, and only when the user asked for esr() with weights.
int cox_esr_unweight(const CoxSpec *s) {
  for (int32_t i = 0; i < s->n; ++i) {
    if (poll_step()) return 1;
    const int32_t o = s->obs[(size_t)i];
    for (int32_t j = 0; j < s->K; ++j)
      data_putnum(s->esr + j, o, data_getnum(s->esr + j, o) / s->wt[(size_t)i]);
  }
  return 0;
}

int cox_estimate_run(CoxSpec *s, MlControl *ctl, const CoxOptions &opt, double *b, double *g,
                     double *H, int e) {
  // Frequency and importance weights count as their rounded total.
  ctl->nobs = s->n;
  if (weight_spec.given && (weight_spec.type == WGT_FW || weight_spec.type == WGT_IW)) {
    double sw = 0;
    for (double w : s->wt) sw += w;
    // Weights 1.4 and 2.3 add to 3.7 and count as 4 observations. A total that rounds to zero or
    // less, or does not fit 32 bits, leaves the plain count in place.
    const double r = std::round(sw);
    if (r > 0 && r < 2147483647.0) ctl->nobs = (int32_t)r;
  }
  const int32_t k = (int32_t)(s->cov.size() + s->tvc.size()) + s->G;
  if (k > matsize) return err_report(908);
  s->k = ctl->k = k;
  ctl->cons = 0;
  for (int32_t i = 0; i < k; ++i) b[i] = 0;
  // The matrix is used only when its width equals the number of coefficients; otherwise the start
  // stays at zero. A missing element also starts at zero.
  if (opt.has_matfrom && (int32_t)opt.matfrom.size() == k)
    for (int32_t i = 0; i < k; ++i) b[i] = is_missing(opt.matfrom[(size_t)i]) ? 0 : opt.matfrom[(size_t)i];
  double f = 0;
  if (int rc = cox_eval(ctl, b, &f, g, H, 0)) return rc;
  // cox_eval returns minus the log likelihood, so the sign is turned. The value belongs to the
  // starting vector: zeros, or the matfrom() row.
  const double ll_0 = is_missing(f) ? sys_missing : -f;
  if (opt.evalonly) {
    // The first call asked for the value alone and left g and H untouched, so they are formed here
    // by a second call with derivatives.
    if (int rc = cox_eval(ctl, b, &f, g, H, 1)) return rc;
    if (opt.lnf[0])
      if (int rc = scalar_setnum(opt.lnf, f)) return rc;
    if (opt.gradient[0] && k > 0) {
      mat_drop_user(opt.gradient);
      mat_cur_type = MAT_USER_TYPE;
      if (!mat_store_rowvec(opt.gradient, g, 0, k - 1)) return 950;
    }
    if (opt.hessian[0] && k > 0) {
      mat_drop_user(opt.hessian);
      mat_cur_type = MAT_USER_TYPE;
      if (!mat_store_sym(opt.hessian, H, 0, k - 1)) return 950;
    }
    return 0;
  }
  // A model without coefficients has nothing to maximise. The lambda then sets the criterion,
  // iteration count and state itself and prints the one log line, so the code after it need not
  // know the difference.
  auto maximise = [&]() -> int {
    if (k > 0) return nr_maximize(1, ctl, cox_eval, b, g, H, ML_END_AT_LIMIT | ML_END_FLAT);
    ctl->crit = ll_0;
    ctl->iter = 0;
    ctl->state = ML_STATE_COEF_TOL;
    if (ctl->show_log) {
      out_class = OUT_TEXT;
      out_text("Iteration 0:");
      out_spaces(3);
      out_text(ctl->crit_name);
      out_text(" = ");
      out_class = OUT_RESULT;
      out_number("%10.0g", ll_0);
      out_newline();
    }
    return 0;
  };
  if (int rc = maximise()) return rc;
  if (opt.refine) {
    if (ctl->show_log) {
      out_class = OUT_TEXT;
      out_text("Refining estimates:");
      out_newline();
      out_flush();
    }
    // The second run starts from the b the first one left.
    if (int rc = maximise()) return rc;
  }
  const int32_t kw = (int32_t)(s->cov.size() + s->tvc.size());
  const bool robust = s->robust.robust;
  // esr is also set when cox_fit made scratch variables for the robust variance, so the residual
  // pass runs then even if no residuals were requested.
  const bool resid = s->esr || s->sch || s->scaledsch;
  if (s->basesurv || s->basehc || s->basechazard)
    if (int rc = cox_baseline(s, b)) return rc;
  if (s->mgale)
    if (int rc = cox_mgale(s, b)) return rc;
  if (resid)
    if (int rc = cox_score_resid(s, b)) return rc;
  // The order of these passes matters: cox_robust needs the scores of cox_score_resid, the scaled
  // residuals then use the variance it leaves in H, and the weights are divided out of the scores
  // last.
  if (robust && kw > 0)
    if (int rc = cox_robust(s, ctl, H, e)) return rc;
  if (s->scaledsch)
    if (int rc = cox_scaled_sch(s, b, H, s->K)) return rc;
  if (s->esr_req && s->weighted)
    if (int rc = cox_esr_unweight(s)) return rc;
  ctl->ll_0 = ll_0;
  snprintf(ctl->failvar, sizeof ctl->failvar, "%s",
           s->deadvar ? var_table.names[s->deadvar - 1] : "");
  if (int rc = cox_post_names(s, ctl)) return rc;
  // Schoenfeld residuals exist only at failures, so the zeros stored for censored observations
  // become missing. This follows the scaling, which reads the same block.
  if (s->sch && s->deadvar)
    for (int32_t o = obs_range.first; o <= obs_range.last; ++o)
      if (data_getnum(s->deadvar, o) == 0)
        for (int32_t j = 0; j < s->K; ++j) data_putnum(s->sch + j, o, sys_missing);
  mat_cur_type = EST_POSTED_OBJTYPE;
  if (k > 0) {
    if (!mat_store_rowvec("_b", b, 0, k - 1)) return 950;
    mat_cur_type = EST_POSTED_OBJTYPE;
    if (!mat_store_sym("VCE", H, 0, k - 1)) return 950;
  }
  int32_t df = k;
  // The Wald statistic is computed only with a robust variance; otherwise it is posted as missing
  // and df stays k.
  double stat = sys_missing;
  if (robust && k > 0) {
    std::vector<double> bc(b, b + k);
    if (int rc = model_wald_test(&df, &stat, -1, k, false, bc.data(), H)) return rc;
  }
  if (int rc = est_post_ml_stats(robust, ctl->nobs, ll_0, ctl->crit, df, -1, stat, ctl->offset_var))
    return rc;
  // The control block is stored as bytes and outlives this call, so it must not carry a pointer
  // into the run.
  ctl->model_data = nullptr;
  if (int rc = ml_store_control(ctl)) return rc;
  int rc = eret_setstr("properties", "b V");
  if (!rc) rc = eret_setstr("predict", "cox_p");
  if (!rc) rc = eret_setstr("crittype", ctl->crit_name);
  if (!rc) rc = est_set_cmd_var("cox", s->timevar);
  if (rc) return rc;
  est_kind = s->tvc.empty() ? KIND_COX : KIND_COX_TVC;
  est_tsop = 0;
  return 0;
}

int cox_estimate(CoxSpec *s, MlControl *ctl, const CoxOptions &opt, int e) {
  MlArrays a;
  if (!a.H) return err_report(909);
  return cox_estimate_run(s, ctl, opt, a.b, a.g, a.H, e);
}

// e(strata) and S_E_svn: the stratum variables' names joined by blanks.
int cox_post_strata(const CoxSpec *s) {
  if (s->strata.empty()) return 0;
  std::string text;
  for (int32_t v : s->strata) {
    if (!text.empty()) text += ' ';
    text += var_table.names[v - 1];
  }
  if (macro_set("S_E_svn", text.c_str())) return 950;
  return eret_setstr("strata", text.c_str());
}

int cox_fit(CoxSpec *s, MlControl *ctl, const CoxOptions &opt,
            const std::vector<int32_t> &resid_vars) {
  // The marker variable must already exist when the fit starts; this function looks it up and does
  // not create it.
  const int e = var_index_last("(e)");
  if (!e) return err_report(2000);
  sample_marker_var = e;
  sample_outcome_var = 0;
  sample_weight_var = 0;
  if (weight_spec.given) {
    const int wv = var_add_delete(TYPE_DOUBLE, true);
    if (wv < 0) return -wv;
    // Observations that do not enter the sample keep a weight of 0.
    for (int32_t i = 1; i <= dataset.N; ++i) data_putnum(wv, i, 0);
    sample_weight_var = wv;
  }
  sample_first = obs_range.first;
  sample_last = obs_range.last;
  if (int rc = cox_mark_sample(s, e, resid_vars)) return rc;
  eret_clear();
  if (s->n < 2) {
    (void)err_report(s->n == 0 ? 2000 : 2001);
    return 2000;
  }
  // Event positions run to 2n in 32 bits.
  if (s->n >= (1 << 30)) return err_report(909);
  s->group.assign((size_t)s->n, 0);
  s->G = 0;
  if (s->has_theta) {
    for (int32_t i = 0; i < s->n; ++i) {
      const double v = data_getnum(s->gampenvar, s->obs[(size_t)i]);
      // The negated range test also turns away missing values and fractions, before the value is
      // cast to an integer and used as an index.
      if (!(v >= 1 && v < 2147483647.0 && std::trunc(v) == v))
        return err_text("gampen() variable not positive integers", 459);
      s->group[(size_t)i] = (int32_t)v;
      // G is the largest group number, not the count of distinct ones: groups 1 and 4 give G = 4
      // and four frailty coefficients.
      s->G = std::max(s->G, (int32_t)v);
    }
  }
  ctl->cons = 1;
  ctl->collinear = 0;
  ctl->model_kind = KIND_COX;
  if (int rc = ml_initial_values(true, ctl, true)) return rc < 0 ? 2000 : rc;
  // Read only after ml_initial_values, because the list may be shorter by then. K was fixed
  // earlier from the full list, so a residual block can be wider than the covariates that remain;
  // they fill its first places.
  s->cov.assign(parsed_varlist.vars.begin() + 1, parsed_varlist.vars.begin() + parsed_varlist.count);
  // The steps build on each other: texp() needs the sample, cox_implied_t0 numbers the strata and
  // sets the entry times, and cox_event_sort orders entries by those times.
  if (int rc = cox_texp_eval(s, opt.texp)) return rc;
  if (s->has_id)
    if (int rc = cox_implied_t0(s)) return rc;
  if (int rc = cox_event_sort(s)) return rc;
  // Scratch variables for the scores of the robust variance.
  if (s->robust.robust && !s->esr && s->K > 0) {
    // These go in the esr field so that cox_score_resid and cox_robust find them as usual. esr_req
    // stays false, which keeps cox_esr_unweight from running on them.
    for (int32_t j = 0; j < s->K; ++j) {
      const int v = var_add_delete(TYPE_DOUBLE, true);
      if (v < 0) return -v;
      if (j == 0) s->esr = v;
      for (int32_t i = 1; i <= dataset.N; ++i) data_putnum(v, i, sys_missing);
    }
    for (int32_t o : s->obs)
      for (int32_t j = 0; j < s->K; ++j) data_putnum(s->esr + j, o, 0);
  }
  if (int rc = cox_estimate(s, ctl, opt, e)) return rc;
  if (opt.evalonly) return 0;
  if (int rc = cox_post_strata(s)) return rc;
  if (!s->tvc.empty()) {
    // Without texp() the multiplier was the exit time, so the time variable's name is posted in
    // its place.
    const std::string t = s->has_texp ? opt.texp : std::string(var_table.names[s->timevar - 1]);
    if (int rc = eret_setstr("texp", t.c_str())) return rc;
  }
  // At most one branch applies, since cox_options looks for an identifier only when t0() is
  // absent.
  if (s->has_id) {
    if (macro_set("S_E_tvid", var_table.names[s->idvar - 1])) return 950;
    if (int rc = eret_setstr("tvid", var_table.names[s->idvar - 1])) return rc;
  } else if (s->t0var) {
    if (macro_set("S_E_t0", var_table.names[s->t0var - 1])) return 950;
    if (int rc = eret_setstr("t0", var_table.names[s->t0var - 1])) return rc;
  }
  // Indexed by the value of s->ties, so the order must match the COX_ constants; cox_display
  // compares its titles with these same words.
  static const char *const method[] = {"", "breslow", "efron", "marginal", "partial"};
  if (int rc = eret_setstr("method", method[s->ties])) return rc;
  // ties_seen is set by cox_eval once a failure group has two or more members. Without one the
  // methods agree on the untied data, and "none" is posted.
  return eret_setstr("ties", s->ties_seen ? method[s->ties] : "none");
}

// ---- display -------------------------------------------------------------------

int cox_display(bool coef, bool hr, bool header) {
  // Also reached when the command is typed without variables, so the last estimates may belong to
  // another command or not exist at all.
  if (est_kind != KIND_COX && est_kind != KIND_COX_TVC) return err_report(301);
  const void *p = obj_lookup("probit", EST_POSTED_OBJTYPE);
  if (!p) return err_report(301);
  MlControl ctl;
  // The bytes are copied into a local, so MlControl must stay a type that can be copied this way.
  memcpy(&ctl, p, sizeof ctl);
  est_stats_to_slots();
  // The result slots are filled before this return, so that a run with output suppressed still
  // leaves them for later commands.
  if (out_threshold >= 3) return 0;
  char strata[170], t0[33], tvid[33], ties[245];
  eret_getstr("strata", strata, sizeof strata);
  eret_getstr("t0", t0, sizeof t0);
  tvid[0] = 0;
  if (!t0[0]) eret_getstr("tvid", tvid, sizeof tvid);
  eret_getstr("ties", ties, sizeof ties);
  if (!coef) return 0;
  if (header) {
    std::string title = strata[0] ? "Stratified Cox regr." : "Cox regression";
    static const char *const names[][2] = {{"none", " -- no ties"},
                                           {"breslow", " -- Breslow method for ties"},
                                           {"efron", " -- Efron method for ties"},
                                           {"partial", " -- exact partial likelihood"},
                                           {"marginal", " -- exact marginal likelihood"}};
    for (const auto &n : names)
      if (!strcmp(ties, n[0])) title += n[1];
    out_class = OUT_TEXT;
    out_newline();
    out_text(title.c_str());
    const std::string second =
        tvid[0] ? "tvid(" + std::string(tvid) + ")" : "Entry time " + std::string(t0[0] ? t0 : "0");
    (void)ctab_header_nobs(&ctl, second.c_str());
    if (int rc = ctab_header_stats(&ctl)) return rc;
    if (poll_step()) return 1;
  }
  robust_footnote();
  (void)ctab_top();
  (void)ctab_title_row(-1, hr ? "Haz. Ratio" : "Coef.", ctl.depvar, nullptr, false, false);
  if (est_kind == KIND_COX) {
    (void)ctab_eq_row(nullptr);
    if (ctl.k > 0)
      if (ctab_coef_rows(hr, 0, 0)) return 1;
  } else {
    int32_t n = 0;
    const auto *cn = static_cast<const StripeElement *>(obj_find("colnames", EST_STRIPE_OBJTYPE, &n));
    const int32_t k = ctl.k;
    for (int32_t a = 0, run = 0; cn && a < k; ++run) {
      // Coefficients a to z - 1 share one equation name. Names rh, rh, t give the sections 0 to 1
      // and 2 to 2, numbered by run.
      int32_t z = a + 1;
      while (z < k && !strcmp(cn[z].eq, cn[a].eq)) ++z;
      (void)ctab_eq_row(cn[a].eq);
      if (int rc = ctab_rows_range(hr, 0, -1, 0, a, z, run, true)) return rc;
      a = z;
    }
  }
  (void)ctab_bottom();
  out_class = OUT_TEXT;
  if (strata[0]) {
    // The line ends in column 78; a longer text starts at the margin.
    const int pad = 64 - (int)strlen(strata);
    // The label has 14 characters, so a stratum text of 3 gets 61 blanks: 61 + 14 + 3 = 78.
    if (pad > 0) out_spaces(pad);
    out_text("Stratified by ");
    out_text(strata);
    out_newline();
  }
  if (est_kind == KIND_COX_TVC) {
    std::vector<char> texp(1000);
    eret_getstr("texp", texp.data(), texp.size());
    char lead[32];
    snprintf(lead, sizeof lead, "{p 0 6 0 %d}", (int)std::min<int32_t>(linesize, 78));
    std::string para = std::string(lead) +
                       "Note: second equation contains variables that continuously vary with "
                       "respect to time; variables are interacted with current values of " +
                       texp.data() + ".{p_end}";
    out_qtag(para.c_str());
    out_newline();
  }
  return poll_step();
}

// ---- the handler ---------------------------------------------------------------

int cox_options(CoxSpec *s, MlControl *ctl, CoxOptions *opt, bool *sch_req, bool *scaled_req) {
  const int nb = opt_switch("breslow", 3, 0) == 1, ne = opt_switch("efron", 3, 0) == 1;
  const int np = opt_switch("exactp", 6, 0) == 1, nm = opt_switch("exactm", 6, 0) == 1;
  // The switches are added up as 0 or 1, so any two together are refused, and the choice below
  // cannot depend on the order of its tests.
  if (nb + ne + np + nm > 1)
    return err_text("must choose only one of: breslow, efron, exactp, exactm", 198);
  s->ties = ne ? COX_EFRON : np ? COX_EXACTP : nm ? COX_EXACTM : COX_BRESLOW;
  ctl->show_log = 1;
  if (int rc = ml_maximize_options(ctl, 4, 3, 4, 2, 2, 3)) return rc;
  s->offsetvar = ctl->offset_var;
  if (int rc = robust_parse(&s->robust, 2, 1, 2, "mgale")) return rc;
  s->mgale = s->robust.score_given ? s->robust.score_var : 0;
  s->clustervar = s->robust.cluster_var;
  auto one_var = [](const char *name, int minlen) {
    int32_t v[2] = {0, 0};
    return opt_varlist(name, minlen, v, 1) == 1 ? v[0] : 0;
  };
  s->deadvar = one_var("dead", 1);
  s->t0var = one_var("t0", 2);
  if (!s->t0var) {
    s->idvar = one_var("id", 1);
    if (!s->idvar) s->idvar = one_var("tvid", 1);
    s->has_id = s->idvar != 0;
  }
  int32_t list[11];
  // The limit passed is one above the five allowed, so that a sixth variable is noticed and
  // refused; tvc() does the same with eleven and ten.
  const int ns = opt_varlist("strata", 2, list, 6);
  if (ns > 5) return err_report(103);
  s->strata.assign(list, list + ns);
  const int nt = opt_varlist("tvc", 3, list, 11);
  if (nt > 10) return err_report(103);
  s->tvc.assign(list, list + nt);
  std::vector<char> texp(1000);
  if (!opt_text("texp", 4, texp.data(), (int)texp.size())) return 9701;
  if (!texp[0] && opt_find("texp", 4, true))
    return err_text("texp() contains invalid expression", 198);
  opt->texp = texp.data();
  s->has_texp = texp[0] != 0;
  if (s->has_texp && s->tvc.empty())
    return err_text("may not specify option texp() without option tvc()", 198);
  double theta = 0;
  if (opt_reals("theta", 5, &theta, 1, true) == 1) {
    // The upper bound excludes missing values, which are stored as numbers from sys_missing
    // upwards.
    if (!(theta > 0 && theta < sys_missing))
      return err_text("theta must be strictly positive and nonmissing", 198);
    s->theta = theta;
    s->has_theta = true;
    int32_t gv[2] = {0, 0};
    // A penalty needs its groups, so theta() requires gampen() with exactly one variable. gampen()
    // is not read without theta().
    if (opt_varlist("gampen", 6, gv, 2) != 1) return err_invalid("gampen()");
    s->gampenvar = gv[0];
  }
  char name[64];
  if (!opt_text("matfrom", 7, name, sizeof name)) return 9701;
  if (name[0]) {
    MatrixView mv;
    mat_cur_type = MAT_USER_TYPE;
    if (int rc = mat_find_checked(name, &mv)) return rc;
    opt->has_matfrom = true;
    opt->matfrom.resize((size_t)mv.cols);
    for (int32_t j = 0; j < mv.cols; ++j) opt->matfrom[(size_t)j] = mat_el(&mv, 0, j);
  }
  struct {
    const char *name;
    int minlen;
    char *dst;
  } evals[] = {{"lnf", 3, opt->lnf}, {"gradient", 8, opt->gradient}, {"hessian", 7, opt->hessian}};
  for (auto &ev : evals) {
    if (!opt_text(ev.name, ev.minlen, name, sizeof name)) return 9701;
    if (!name[0]) continue;
    if (name_check(name, true)) return 198;
    // Copies at most 32 characters and closes the text on the next line, so a longer name is cut
    // to fit the field.
    memcpy(ev.dst, name, strnlen(name, COX_NAME - 1));
    ev.dst[strnlen(name, COX_NAME - 1)] = 0;
    opt->evalonly = true;
  }
  // Set to missing before the evaluation, so that a run which fails leaves no earlier value in the
  // scalar.
  if (opt->lnf[0])
    if (int rc = scalar_setnum(opt->lnf, sys_missing)) return rc;
  opt->refine = opt_switch("refine", 3, 0) == 1;
  s->adjust = opt_switch("adjust", 3, 0) == 1;
  // Must come before the residual options, which check their number of names against it.
  s->K = parsed_varlist.count - 1 + (int32_t)s->tvc.size();
  if (int rc = cox_baseline_vars(s)) return rc;
  if (int rc = cox_residual_opts(s, sch_req, scaled_req)) return rc;
  s->testb = opt_switch("TESTB", 5, 0) == 1;
  return 0;
}

// The combinations refused before the fit, each with 101.
int cox_refusals(const CoxSpec *s, bool sch_req, bool scaled_req) {
  const bool w = weight_spec.given != 0;
  const bool exact = s->ties == COX_EXACTP || s->ties == COX_EXACTM;
  const char letter = s->ties == COX_EXACTP ? 'p' : 'm';
  char buf[96];
  // This runs before the robust test, so weights reaching that test can only go with exactm, never
  // with exactp.
  if (w && s->ties == COX_EXACTP) return err_text("weights not allowed with exactp option", 101);
  if (w && s->ties == COX_EFRON) return err_text("weights not allowed with efron option", 101);
  if (exact && s->robust.robust) {
    snprintf(buf, sizeof buf, "may not specify both exact%c%s", letter,
             w ? " option and pweights" : " and robust options");
    return err_text(buf, 101);
  }
  if (exact && !s->tvc.empty()) {
    snprintf(buf, sizeof buf, "exact%c option not allowed with time varying covariates", letter);
    return err_text(buf, 101);
  }
  if (exact && (sch_req || scaled_req))
    return err_text("schoenfeld residuals not available with exact options", 101);
  if (s->robust.robust && w && weight_spec.type == WGT_IW) return err_report(5101);
  return 0;
}

}  // namespace

// Runs the command from parsing to display. Without a variable list it only shows the last results
// again. Otherwise it reads the options, refuses bad combinations, fits through cox_fit and
// displays. After an error or an evaluate-only run the posted results are cleared.
int cox_cmd() {
  (void)var_add_delete(0, false);
  bool have_list = false;
  if (int rc = est_parse_start(WGT_FW | WGT_PW | WGT_IW | WGT_AW, true, &have_list)) return rc;
  CoxOptions opt;
  opt.hr = opt_switch("hr", 2, 0) == 1;
  opt.coef = opt_switch("coef", 3, 1) == 1;
  opt.header = opt_switch("header", 4, 1) == 1;
  if (int rc = opt_level(1)) return rc;
  ctab_level = cmd_level;
  CoxSpec spec;
  MlControl ctl{};
  bool sch_req = false, scaled_req = false;
  if (have_list) {
    spec.timevar = parsed_varlist.vars[0];
    if (int rc = cox_options(&spec, &ctl, &opt, &sch_req, &scaled_req)) return rc;
  }
  // Taken after the options have created the requested variables and before the fit adds scratch
  // ones. Once the fit succeeds, the visible count is raised to this number, which covers the
  // former and leaves out the latter.
  const int32_t keep_count = var_table.count;
  if (int rc = opt_finish()) return rc;
  (void)weight_assume(WGT_FW);
  if (!have_list) return cox_display(opt.coef, opt.hr, opt.header);
  if (int rc = cox_refusals(&spec, sch_req, scaled_req)) return rc;
  spec.weighted = weight_spec.given != 0;
  ctl.nonfreq = weight_spec.given && weight_spec.type != WGT_FW;
  if (parsed_varlist.ntsops)
    if (int rc = ts_make_vars()) return rc;
  // Read again because ts_make_vars may have put new variables in the list.
  spec.timevar = parsed_varlist.vars[0];
  ml_crittype_pseudo(ctl.crit_name, spec.robust.robust, ctl.crit_given);
  std::vector<int32_t> resid_vars;
  // Lists every variable of each requested block, so that cox_mark_sample can set them to 0 in the
  // sample; a block number of 0 adds nothing.
  for (int32_t first : {spec.esr, spec.sch, spec.scaledsch})
    for (int32_t j = 0; first && j < spec.K; ++j) resid_vars.push_back(first + j);
  if (spec.mgale) resid_vars.push_back(spec.mgale);
  // The maximiser calls cox_eval with a fixed set of arguments, so the run record reaches it
  // through this global. It points at a local and is reset as soon as the fit returns, whatever
  // the code.
  cox_spec = &spec;
  const int rc = cox_fit(&spec, &ctl, opt, resid_vars);
  cox_spec = nullptr;
  if (rc) {
    eret_clear();
    return est_rc_byok(rc);
  }
  if (cmd_state.nvars_visible < keep_count) cmd_state.nvars_visible = keep_count;
  // The requested scalar and matrices are already stored, so there is nothing to post or display.
  if (opt.evalonly) {
    eret_clear();
    return 0;
  }
  return cox_display(opt.coef, opt.hr, opt.header);
}
