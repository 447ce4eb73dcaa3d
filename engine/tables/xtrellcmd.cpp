// _XTLLCalc: the panel log likelihood of a random-effects logit, probit,
// cloglog, Poisson or interval model at the caller's coefficients and linear
// predictor, by ordinary or adaptive quadrature, with its gradient and
// negative Hessian stored as matrices named after b's columns.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/estim/esample.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "engine/tables/xtre.h"
#include "w/console.h"

namespace {

struct LlModel {
  const char *word;
  int minlen;
  int32_t code;
  XtllGhFn gh;
  XtllAghFn agh;
};

constexpr LlModel LL_MODELS[] = {
    {"logit", 4, XTRE_LOGIT, xtll_logit_gh, xtll_logit_agh},
    {"probit", 3, XTRE_PROBIT, xtll_probit_gh, xtll_probit_agh},
    {"cloglog", 3, XTRE_CLOGLOG, xtll_cloglog_gh, xtll_cloglog_agh},
    {"poisson", 3, XTRE_POISSON, xtll_poisson_gh, xtll_poisson_agh},
    {"intreg", 3, XTRE_INTREG, xtll_intreg_gh, xtll_intreg_agh},
};

// The matsize work arrays of one run.
struct LlArrays {
  std::vector<double> b, g, H;
  // Members are initialised in the order of declaration, so ok has to stay after the vectors it
  // fills. H is a full matsize square because the evaluators step from row to row by matsize, not
  // by the number of parameters.
  bool ok = xtre_alloc(b, (size_t)matsize) && xtre_alloc(g, (size_t)matsize) &&
            xtre_alloc(H, (size_t)matsize * (size_t)matsize);
};

// fmt must take exactly one string. A longer text is cut to the buffer, and rc comes back so that
// callers can return the call directly.
int msg_named(const char *fmt, const char *name, int rc, bool newline) {
  char buf[96];
  snprintf(buf, sizeof buf, fmt, name);
  out_class = OUT_ERROR;
  out_text(buf);
  if (newline) out_newline();
  out_flush();
  return rc;
}

// b's column names (the name part), "c1", "c2", ... where it has none.
std::vector<std::string> coef_names(const char *bname, int32_t k) {
  int32_t n = 0;
  const StripeElement *s = stripe_of(bname, MAT_USER_TYPE, true, &n);
  std::vector<std::string> names((size_t)k);
  for (int32_t i = 0; i < k; ++i) {
    // The fallback goes by position and column by column, so a b with only its third name unusable
    // gets "c3" there and keeps the others.
    if (s && i < n && s[i].kind == 0 && s[i].name[0]) names[(size_t)i] = s[i].name;
    else names[(size_t)i] = "c" + std::to_string(i + 1);
  }
  return names;
}

int name_side(const char *mname, bool columns, const std::vector<std::string> &names) {
  // The old names are deleted before the stripe is set up again for the new count.
  if (StripeElement *old = stripe_of(mname, MAT_USER_TYPE, columns, nullptr)) obj_delete(old);
  StripeElement *s = stripe_reuse(mname, MAT_USER_TYPE, columns, (int32_t)names.size());
  if (!s) return 950;
  for (size_t i = 0; i < names.size(); ++i) stripe_elem_set_name(&s[i], names[i].c_str());
  return 0;
}

int store_results(const char *bname, const char *gname, const char *hname, int32_t k,
                  const double *g, const double *H) {
  // The names are copied before anything is dropped, so they survive even if hname or gname is the
  // name of b itself.
  const std::vector<std::string> names = coef_names(bname, k);
  mat_drop_user(hname);
  mat_cur_type = MAT_USER_TYPE;
  if (!mat_store_sym(hname, H, 0, k - 1))
    return msg_named("could not save matrix %s", hname, 950, false);
  // A matrix that could not be named is removed again, so no half-named result stays behind. If
  // the vector fails later, the matrix stored here remains.
  if (name_side(hname, false, names) || name_side(hname, true, names)) {
    mat_drop_user(hname);
    return 950;
  }
  mat_drop_user(gname);
  mat_cur_type = MAT_USER_TYPE;
  if (!mat_store_rowvec(gname, g, 0, k - 1))
    return msg_named("could not save vector %s", gname, 950, false);
  int rc = stripe_set_default1(gname, MAT_USER_TYPE, false, "r");
  if (!rc) rc = name_side(gname, true, names);
  if (rc) {
    mat_drop_user(gname);
    return 950;
  }
  return 0;
}

int run(xtre_context *c, LlArrays &arr) {
  if (int rc = xtre_parse_noif()) return rc;
  int32_t xbeta = 0, lnf = 0, shat = 0, hh = 0, avar = 0, wvar = 0, v = 0;
  if (!xtre_one_var("xbeta", 5, &xbeta) || !xtre_one_var("w", 1, &c->weight_var) ||
      !xtre_one_var("lnf", 3, &lnf))
    return 101;
  // -1 marks that no log scale was given; the evaluators test for a positive number and otherwise
  // use a shift of 0.
  c->logscale_var = xtre_one_var("logF", 4, &v) ? v : -1;
  const bool adapt = opt_switch("noadapt", 4, 0) != 1;
  if (adapt) {
    if (!xtre_one_var("shat", 4, &shat)) return err_required("shat()");
    if (!xtre_one_var("hh", 2, &hh)) return err_required("hh()");
  }
  c->offset_var = xtre_one_var("offset", 3, &v) ? v : 0;
  // The single & is deliberate: && would skip reading wvar when avar is absent.
  const bool nodes_given = xtre_one_var("avar", 3, &avar) & xtre_one_var("wvar", 3, &wvar);
  char bname[33] = "", gname[33] = "", hname[33] = "";
  if (!opt_string("b", 1, bname, sizeof bname, 1) || !bname[0]) return err_required("b()");
  double *b = arr.b.data(), *g = arr.g.data(), *H = arr.H.data();
  int32_t k = 0;
  if (int rc = xtre_load_b(bname, b, &k)) return rc;
  // Assumes one variance parameter after the coefficients. The interval model has two, and K is
  // lowered to k - 2 once the model is known.
  c->K = k - 1;
  if (!opt_string("g", 1, gname, sizeof gname, 1) || !gname[0]) return err_required("g()");
  if (!opt_string("negH", 4, hname, sizeof hname, 1) || !hname[0]) return err_required("negH()");
  c->n_nodes = opt_int("quad", 4, 12);
  const int todo = opt_int("todo", 4, 1);
  if (!xtre_one_var("ivar", 4, &c->panel_var))
    return err_line("ivar() required and must contain 1 variable", 100);
  c->constant = opt_switch("constant", 3, 1) == 1;
  if (int rc = esample_create()) return rc;
  const int e = var_index_last("(e)");
  double ll0 = 0;
  c->ll0_given = opt_reals("ll_0", 3, &ll0, 1, true) == 1;
  c->ll0 = ll0;
  const LlModel *model = nullptr;
  int given = 0;
  // The loop runs on after a match so that two model words are noticed: more than one gives 198
  // and none gives 197.
  for (const LlModel &row : LL_MODELS)
    if (opt_switch(row.word, row.minlen, 0) == 1) {
      model = &row;
      ++given;
    }
  const bool madapt = opt_switch("madapt", 3, 0) == 1;
  // model is read only when exactly one word matched, so the pointer is not null here.
  const bool interval = given == 1 && model->code == XTRE_INTREG;
  if (interval) {
    if (!xtre_one_var("cvar", 4, &c->cens_var)) return 101;
    c->K = k - 2;
  }
  if (given > 1) return 198;
  if (given == 0) return 197;
  c->model = model->code;
  const int nlist = parsed_varlist.count;
  if (interval && nlist < 2) return err_report(102);
  c->outcome = parsed_varlist.vars[0];
  if (interval) c->upper = parsed_varlist.vars[1];
  // The covariates follow the outcome, or both limits in the interval model, and must stay in the
  // order of b's coefficients.
  for (int i = interval ? 2 : 1; i < nlist; ++i) c->cov.push_back(parsed_varlist.vars[(size_t)i]);
  if (int rc = xtre_check_shape(c, k, interval ? 2 : 1)) return rc;
  c->first = obs_range.first;
  c->last = obs_range.last;
  if (int rc = xtre_add_work(c, nodes_given ? avar : 0, nodes_given ? wvar : 0, 9)) return rc;
  const XtreCol cy = xtre_col(c->outcome), csg = xtre_col(c->sign_var);
  // The signs are set here because the linear predictor comes from the caller and
  // xtre_linear_predictor, which would otherwise set them, is not called.
  for (int32_t i = c->first; i <= c->last; ++i) {
    unsigned char *rec = data_recordptr(i);
    const int32_t q = xtre_get(cy, rec) == 0 ? -1 : 1;
    memcpy(rec + csg.off, &q, sizeof q);
  }
  if (e > 0) {
    esample_zero(e, 1, dataset.N);
    for (int32_t i = c->first; i <= c->last; ++i) data_putbyte(e, i, 1);
    esample_marked(e, c->first, c->last);
  }
  // Node variables that came from the caller are used as they stand.
  if (!nodes_given)
    if (int rc = gh_nodes()) return rc;
  // Has to follow xtre_add_work, which points linpred at a new scratch variable; from here on the
  // evaluators read the caller's column.
  c->linpred = xbeta;
  panel_integrand_ctx pc;
  pc.coef = b;
  pc.xb_var = xbeta;
  pc.y1_var = c->outcome;
  pc.y2_var = c->upper;
  pc.cens_var = c->cens_var;
  pc.sign_var = c->sign_var;
  pc.offset_var = c->offset_var;
  // The one-variance models hold the logarithm of the variance, so a parameter of 0 means a
  // deviation of 1. The interval model holds the deviation itself.
  pc.sigma_u = interval ? b[c->K] : std::exp(b[c->K] / 2);
  if (interval) pc.sigma_e = b[c->K + 1];
  re_set_integrands(&pc, c->model);
  double T = 0;
  // Walks the panels as runs of equal values, so the data must be sorted by the panel variable. T,
  // g and H add up over all of them.
  for (int32_t s = c->first; s <= c->last;) {
    const int32_t last = panel_end(c->panel_var, s);
    if (poll_inner_steps(last - s + 1)) return 1;
    int rc = 0;
    if (!adapt) {
      rc = model->gh(s, last, b, todo, &T, g, H);
    } else {
      // Scale and location are read at the panel's first observation only.
      double S = data_getnum(shat, s), h = data_getnum(hh, s);
      if (madapt) {
        pc.first = s;
        pc.last = last;
        pc.logf_var = c->logscale_var;
        if (int mrc = re_panel_mvadapt(c, &pc)) return mrc;
        S = pc.scale;
        h = pc.location;
        // The new scale and location are written to every observation of the panel, so the
        // caller's variables end up with the values actually used.
        for (int32_t i = s; i <= last; ++i) {
          data_putnum(shat, i, S);
          data_putnum(hh, i, h);
        }
      }
      rc = model->agh(s, last, b, todo, &T, g, H, S, h);
    }
    if (rc) return rc;
    for (int32_t i = s; i <= last; ++i) data_putnum(lnf, i, 0);
    // T is not reset between panels, so this is the running total: panels worth -3 and -5 leave -3
    // and -8 in their last observations and 0 elsewhere. After a panel without a value, the later
    // entries are missing too.
    data_putnum(lnf, last, T);
    s = last + 1;
  }
  const size_t ms = (size_t)matsize;
  // NaN, infinities and anything from the missing value upwards become the one system missing
  // value before the results are stored.
  auto clean = [](double x) { return std::isfinite(x) && x < sys_missing ? x : sys_missing; };
  for (int32_t r = 0; r < k; ++r) {
    g[r] = clean(g[r]);
    for (int32_t q = r; q < k; ++q) {
      // x refers to the upper element, so it is replaced in place and then copied to the lower
      // triangle, which the evaluators leave at zero.
      double &x = H[(size_t)r * ms + (size_t)q];
      x = clean(x);
      H[(size_t)q * ms + (size_t)r] = x;
    }
  }
  return store_results(bname, gname, hname, k, g, H);
}

}  // namespace

// Loads a named row vector into b, which needs matsize room. *k is set only on success; an empty
// matrix or one with several rows gives 198.
int xtre_load_b(const char *name, double *b, int32_t *k) {
  mat_cur_type = MAT_USER_TYPE;
  MatrixView v;
  if (int rc = mat_find_checked(name, &v)) return rc;
  mat_cur_type = MAT_USER_TYPE;
  if (mat_copy_dense(name, b)) return msg_named("could not load vector %s ", name, 198, true);
  if ((int64_t)v.rows * v.cols == 0) return msg_named("could not load matrix %s", name, 198, true);
  if (v.rows != 1) return msg_named("%srowsof(beta) not 1 ", "", 198, true);
  *k = v.cols;
  return 0;
}

int xtllcalc_cmd() {
  LlArrays arr;
  if (!arr.ok) return err_report(909);
  xtre_context ctx;
  // Declared after ctx and so destroyed before it, which ends the scope while the context still
  // exists. It must be in place before run(), because panel_end and the evaluators reach the
  // context through xtre_ctx.
  const XtreContextScope scope(&ctx);
  (void)var_add_delete(0, false);  // forget an earlier refused scratch variable
  return run(&ctx, arr);
}
