// The ordered-response estimators: one handler for _ologit and _oprobit.
// The categories are found in one pass, the cut points start at the
// category proportions (so the first criterion is the constant-only log
// likelihood), and each evaluation is one pass over the sample.
#include "engine/estim/ordered.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/expr/distrib.h"
#include "engine/estim/esample.h"
#include "engine/estim/mlmax.h"
#include "engine/estim/mlpost.h"
#include "engine/estim/robust.h"
#include "engine/estim/robustsvy.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varabbrev.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/coeftable.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// These go into model_kind and from there into est_kind, where a replay checks that the results
// belong to the command typed.
constexpr int KIND_OPROBIT = 13, KIND_OLOGIT = 14;
// The limit on distinct outcome values; meeting one more stops the fit with code 149.
constexpr int MAX_CATS = 50;

// What the evaluator reads besides the record.
struct OrderedWork {
  // Points at a local of ordered_fit_setup, so it is valid only while the fit runs.
  OrderedData *data = nullptr;
  std::vector<int32_t> cov;  // data variables of the covariates
  int32_t depvar = 0;
  // This and weight are variable numbers, not pointers. They go stale when score variables are
  // inserted, and ordered_fit_work then reads them again.
  int32_t outcome = 0;       // long marker, 0 outside the sample
  int32_t weight = 0;        // double weight variable, 0 unweighted
  bool logit = true;
};

// A by-group whose fit did not converge, remembered for the last group's
// return code.
bool by_failed = false;

// For very negative z the exponential overflows to infinity and the result is 0, so no special
// case is needed.
double logistic(double z) { return 1 / (1 + std::exp(-z)); }

// The category index of y: exact equality among the first m - 1 values,
// else the last.
int category_of(const OrderedData *d, double y) {
  // The last value is not compared, so a y that matches none of the earlier ones lands in the last
  // category. In the sample that can only be the last value itself, because the list was built
  // from the same observations.
  for (int j = 0; j < d->ncat - 1; ++j)
    if (d->values[j] == y) return j;
  return d->ncat - 1;
}

// Besides returning the index, this fills x with the covariates of observation i, which the
// callers use for the derivatives. x must hold at least p numbers.
double linear_index(const MlControl *ctl, const OrderedWork *w, const double *b, int32_t i,
                    double *x) {
  double xb = 0;
  const int p = (int)w->cov.size();
  for (int a = 0; a < p; ++a) {
    x[a] = data_getnum(w->cov[(size_t)a], i);
    xb += x[a] * b[a];
  }
  // The offset enters with a fixed coefficient of 1 and has no column in b.
  if (ctl->offset_var) xb += data_getnum(ctl->offset_var, i);
  return xb;
}

// Computes f = -lnL, its gradient g and its Hessian H, so the signs are those of a minimization. b
// holds p slopes, then m - 1 cut points. Inside the loop s is d lnP / d xb and dd is minus its
// second derivative. With need 0 only f is accumulated. The result is 1 on Break, and a point
// outside the domain is reported by a missing f with result 0.
int ordered_eval(MlControl *ctl, double *b, double *f, double *g, double *H, int need) {
  const OrderedWork *w = static_cast<const OrderedWork *>(ctl->model_data);
  const OrderedData *d = w->data;
  const int p = (int)w->cov.size(), m = d->ncat;
  const double *cut = b + p;
  const size_t ms = (size_t)matsize;
  ml_eval_init(ctl, f, g, H, need);
  // Cut points must be strictly ascending, otherwise a middle category would have zero or negative
  // probability.
  for (int j = 1; j < m - 1; ++j)
    if (cut[j] <= cut[j - 1]) {
      *f = sys_missing;
      return 0;
    }
  std::vector<double> x((size_t)p + 1);
  // Rows are matsize apart, not k. The loop writes only on and above the diagonal; ml_hessian_fill
  // is called at the end to finish the matrix.
  auto Hat = [&](int r, int c) -> double & { return H[(size_t)r * ms + (size_t)c]; };
  double sum = 0;
  bool bad = false;
  // Reset on each evaluation, so the count describes the latest point evaluated and does not add
  // up over iterations.
  ctl->ndet[1] = 0;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    if (data_getlong(w->outcome, i) == 0) continue;
    const int j = category_of(d, data_getnum(w->depvar, i));
    const double xb = linear_index(ctl, w, b, i, x.data());
    const double wt = w->weight ? data_getnum(w->weight, i) : 1;
    double P, s, dd;
    if (m == 1) {
      // One category has no cut points: every observation is certain.
      P = 1;
      s = dd = 0;
    } else if (j == 0 || j == m - 1) {
      // An end category touches a single cut point: column p for the first category, p + m - 2 for
      // the last. With m = 2 both are column p.
      const int c = j == 0 ? p : p + m - 2;
      const double z = xb - cut[c - p];
      if (j == 0) {
        if (w->logit) {
          const double e = std::exp(z);
          // The first category has P = Pr(u < cut - xb), which is 1 / (1 + exp(z)). If exp(z)
          // overflows, P is 0 and s is NaN, but the P > 0 tests keep that out of the sums.
          P = 1 / (1 + e);
          s = -P * e;
          dd = -P * s;
        } else {
          P = fn_normal(-z);
          s = -fn_normalden(z) / P;
          // Differentiating s = -density/P once more gives -s(s + z), and dd carries the opposite
          // sign.
          dd = s * (s + z);
        }
      } else if (w->logit) {
        const double e = std::exp(-z);
        P = 1 / (1 + e);
        s = e * P;
        dd = P * s;
      } else {
        P = fn_normal(z);
        s = fn_normalden(z) / P;
        dd = s * (z + s);
      }
      // A cut point moves z the opposite way to xb, so its gradient entry in -lnL is +s and its
      // cross term with a covariate is -x * dd.
      if (need && P > 0) {
        g[c] += s * wt;
        Hat(c, c) += dd * wt;
        for (int a = 0; a < p; ++a) Hat(a, c) -= x[(size_t)a] * dd * wt;
      }
    } else {
      // Middle category j lies between cut[j - 1] and cut[j]. With p = 2 and j = 1 these are
      // columns 2 and 3.
      const int lo = p + j - 1, up = p + j;
      const double z1 = xb - cut[j - 1], z2 = xb - cut[j];
      double a, c, e1, e2;
      if (w->logit) {
        const double F1 = logistic(z1), F2 = logistic(z2);
        P = F1 - F2;
        // a is the density at the lower cut point over P and c is minus the density at the upper
        // one over P; they are the gradient entries of -lnL for those two cut points. e1 and e2
        // are the matching diagonal Hessian terms, and a * c is the cross term.
        a = (1 - F1) * F1 / P;
        c = (F2 - 1) * F2 / P;
        e1 = a * a + (2 * F1 - 1) * a;
        e2 = c * c + (2 * F2 - 1) * c;
      } else {
        // The difference of upper tails when both indexes are positive,
        // so that neither probability cancels to nothing.
        P = z2 > 0 ? fn_normal(-z2) - fn_normal(-z1) : fn_normal(z1) - fn_normal(z2);
        a = fn_normalden(z1) / P;
        c = -fn_normalden(z2) / P;
        e1 = (z1 + a) * a;
        e2 = (z2 + c) * c;
      }
      if (need && P > 0) {
        g[lo] += a * wt;
        g[up] += c * wt;
        Hat(lo, lo) += e1 * wt;
        Hat(up, up) += e2 * wt;
        Hat(lo, up) += a * c * wt;
        for (int t = 0; t < p; ++t) {
          Hat(t, lo) -= x[(size_t)t] * (a * c + e1) * wt;
          Hat(t, up) -= x[(size_t)t] * (a * c + e2) * wt;
        }
      }
      // Moving xb shifts both indexes together, so its derivative is the sum of the two, and dd
      // collects both diagonal terms and the cross term twice.
      s = a + c;
      dd = 2 * a * c + e1 + e2;
    }
    // Written as a negation so that a NaN probability is caught as well. One such observation
    // makes the whole criterion missing, but the pass continues.
    if (!(P > 0)) {
      bad = true;
      continue;
    }
    // Counts observations whose fitted probability is practically 1; the total ends up in e(N_cd)
    // and in the note below the table.
    if (P > 0.999999) ++ctl->ndet[1];
    sum -= wt * std::log(P);
    if (!need) continue;
    // The covariate part is common to the three cases above, since s and dd already describe the
    // effect of xb.
    for (int t = 0; t < p; ++t) {
      g[t] -= x[(size_t)t] * s * wt;
      const double xd = x[(size_t)t] * dd * wt;
      for (int u = t; u < p; ++u) Hat(t, u) += xd * x[(size_t)u];
    }
  }
  *f = bad ? sys_missing : sum;
  return ml_hessian_fill(ctl, H, need);
}

// The scores of observation i: d lnL / d xb into variable first, d lnL /
// d cut_j into the m - 1 variables after it.
void ordered_score_obs(int first, const MlControl *ctl, const OrderedWork *w, int32_t i,
                       const double *b) {
  const OrderedData *d = w->data;
  const int p = (int)w->cov.size(), m = d->ncat;
  const double *cut = b + p;
  // An observation affects at most two cut points, so the rest must be set to 0 explicitly.
  for (int j = 1; j < m; ++j) data_putnum(first + j, i, 0);
  std::vector<double> x((size_t)p + 1);
  const int j = category_of(d, data_getnum(w->depvar, i));
  const double xb = linear_index(ctl, w, b, i, x.data());
  double xs;
  if (m == 1) {
    xs = 0;  // no cut points, and no cut scores to set
  } else if (j == 0) {
    const double z = xb - cut[0];
    double s;
    if (w->logit) {
      const double e = std::exp(z);
      // Once exp(z) overflows, e / (1 + e) would be infinity over infinity, so its limit 1 is
      // used.
      s = std::isinf(e) ? 1 : e / (1 + e);
    } else {
      // Far in the tail the density and the probability both underflow to 0; at z = 40 the
      // quotient would be 0/0. The ratio approaches z there, so z replaces it.
      s = z <= 35 ? fn_normalden(z) / fn_normal(-z) : z;
    }
    data_putnum(first + 1, i, s);
    // xb and the cut point enter through their difference, so their scores are equal and opposite.
    xs = -s;
  } else if (j == m - 1) {
    const double z = xb - cut[m - 2];
    double s;
    if (w->logit) {
      const double e = std::exp(-z);
      s = std::isinf(e) ? -1 : -e / (1 + e);
    } else {
      // The mirror image of the first category: for z far below zero the score approaches z, which
      // is negative.
      s = z >= -35 ? -fn_normalden(z) / fn_normal(z) : z;
    }
    data_putnum(first + m - 1, i, s);
    xs = -s;
  } else {
    const double z1 = xb - cut[j - 1], z2 = xb - cut[j];
    double lower, upper;
    if (w->logit) {
      // The quotients are rearranged to avoid subtracting two nearly equal probabilities. With xb
      // = 0 and cut points 0 and ln 2, e1 = 1, e2 = 0.5, q = 0.5 and r = 4/3, giving upper = 4/3,
      // lower = -3/2 and xs = 1/6. The three sum to 0, as they must because only differences of xb
      // and the cut points matter.
      const double e1 = std::exp(z1), e2 = std::exp(z2), e3 = std::exp(z1 + z2);
      const double q = std::exp(cut[j - 1] - cut[j]);
      const bool big = std::isinf(e1) || std::isinf(e2) || std::isinf(e3);
      if (!big) {
        const double r = (1 + e1) / (1 + e2);
        upper = q < 1 ? r * q / (1 - q) : sys_missing;
        lower = q < 1 ? 1 / ((q - 1) * r) : sys_missing;
        xs = (1 - e3) / ((1 + e2) * (1 + e1));
      } else {
        // The limits for large indexes, where r tends to 1 / q; they also sum to 0. If the cut
        // points are so close that q rounds to 1, the cut scores are set to missing.
        upper = q < 1 ? 1 / (1 - q) : sys_missing;
        lower = q < 1 ? q / (q - 1) : sys_missing;
        xs = -1;
      }
    } else {
      // Takes the tail in which the probabilities are small. With z1 = 10 and z2 = 9 both lower
      // tails round to 1 and their difference would be 0, while the upper tails still differ.
      const double P = z2 <= 0 ? fn_normal(z1) - fn_normal(z2) : fn_normal(-z2) - fn_normal(-z1);
      if (P > 0) {
        lower = -fn_normalden(z1) / P;
        upper = fn_normalden(z2) / P;
        xs = -(fn_normalden(z2) - fn_normalden(z1)) / P;
      } else if (z2 <= 0) {
        // With P underflowed to 0, the cut point nearer to xb dominates: the lower one for
        // negative indexes, the upper one otherwise. Its score tends to the index itself and the
        // other's to 0.
        upper = 0, lower = z1, xs = -z1;
      } else {
        lower = 0, upper = z2, xs = -z2;
      }
    }
    data_putnum(first + j, i, lower);
    data_putnum(first + j + 1, i, upper);
  }
  data_putnum(first, i, p == 0 ? 0 : xs);
}

// Observations outside the sample are skipped, so their score variables keep what they held
// before. Returns 1 on Break.
int ordered_score(int first, const MlControl *ctl, const OrderedWork *w, const double *b) {
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    if (data_getlong(w->outcome, i) == 0) continue;
    ordered_score_obs(first, ctl, w, i, b);
  }
  return 0;
}

// The robust variance of the fit through the survey engine: one equation
// for xb over the covariates (the first score variable) and one of the
// constant alone for each cut point, the clusters as PSUs.
int ordered_robust(const MlControl *ctl, const OrderedWork *w, int first, int cluster, double *H) {
  const int p = (int)w->cov.size(), m = w->data->ncat;
  SurveySpec spec;
  std::vector<int32_t> cols(w->cov.begin(), w->cov.end());
  svy_spec_init(&spec, first, cols);
  for (int j = 1; j < m; ++j) {
    // For p = 2 and m = 3 the covariates are columns 0 and 1, and the cut points become one-column
    // equations at 2 and 3. The 0 in col_vars stands for the constant.
    spec.score_vars.push_back(first + j);
    spec.col_vars.push_back(0);
    spec.eq_ranges.push_back({p + j - 1, p + j - 1});
  }
  spec.n_eq = m;
  spec.n_cols = spec.dim = ctl->k;
  if (p == 0) {
    // Without covariates the xb equation has no column.
    spec.score_vars.erase(spec.score_vars.begin());
    // Both lists lose their first entry together, so that scores and column ranges stay matched
    // and n_eq agrees with their length.
    spec.eq_ranges.erase(spec.eq_ranges.begin());
    spec.n_eq = m - 1;
  }
  spec.touse_var = w->outcome;
  spec.psu_var = cluster;
  spec.psu_label = 0;
  spec.N = ctl->nobs;
  if (w->weight) {
    spec.weight_var = w->weight;
    spec.weight_type = weight_spec.type;
    // The weights are summed over the estimation sample only; without weights the number of
    // observations takes their place.
    for (int32_t i = obs_range.first; i <= obs_range.last; ++i)
      if (data_getlong(w->outcome, i)) spec.sum_w += data_getnum(w->weight, i);
  } else {
    spec.sum_w = ctl->nobs;
  }
  // H goes in as the fit left it, and the caller stores it again as the VCE afterwards.
  return svy_engine_internal(&spec, H);
}

// The Wald test of the covariates (the cut points excluded), replacing the
// likelihood-ratio test.
int ordered_wald(const MlControl *ctl, int p, const double *b, const double *H) {
  std::vector<int32_t> list;
  // The excluded columns are listed by position and closed by -1: with p = 2 and k = 4 the list is
  // 2, 3, -1.
  for (int j = p; j < ctl->k; ++j) list.push_back(j);
  list.push_back(-1);
  // The test takes a non-const pointer, so it works on a copy and b is left alone.
  std::vector<double> bc(b, b + ctl->k);
  int32_t df = 0;
  double chi2 = sys_missing;
  if (int rc = wald_test_excluding(&df, &chi2, -1, ctl->k, list.data(), bc.data(), H)) return rc;
  return est_replace_test_stats(true, df, chi2);
}

// The data are stored byte for byte under "oprobit" for both models, and ordered_display copies
// them back the same way. The caller must clear model_data first, since it points at a local.
int store_objects(const MlControl *ctl, const OrderedData *d) {
  if (int rc = ml_store_control(ctl)) return rc;
  void *q = obj_recreate("oprobit", EST_POSTED_OBJTYPE, ctl->k, 7, (uint32_t)sizeof(OrderedData));
  if (!q) return 950;
  memcpy(q, d, sizeof(OrderedData));
  return 0;
}

// text is the score() option; first is filled in once the score variables exist, which also
// happens for a robust fit without score().
struct ScoreRequest {
  char text[1651] = {};
  int first = 0;  // first score variable, 0 none
};

// Runs the fit in a fixed order: find the categories, create score variables, set starting values,
// maximize, then store the results. Scores must be computed before the robust variance, which
// reads them. An error can leave results half posted; ordered_fit_setup clears them.
int ordered_fit_work(MlControl *ctl, OrderedWork *w, RobustSpec *rs, ScoreRequest *sr,
                     double *b, double *g, double *H) {
  OrderedData *d = w->data;
  d->ncat = 0;
  const int p = parsed_varlist.count - 1;
  double total = 0;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    if (data_getlong(w->outcome, i) == 0) continue;
    const double wt = w->weight ? data_getnum(w->weight, i) : 1;
    const double y = data_getnum(w->depvar, i);
    int j = 0;
    while (j < d->ncat && d->values[j] < y) ++j;
    // A new value is inserted so that the list stays ascending, each share moving with its value.
    // With values 1, 3 and y = 2, j is 1, the 3 moves up and 2 goes in with share 0 before its
    // weight is added.
    if (j == d->ncat || d->values[j] != y) {
      if (d->ncat == MAX_CATS) return err_report(149);
      // Checked before the insertion, while ncat is still the old count, so the coefficient vector
      // is known to fit within matsize.
      if (p + d->ncat + 1 > matsize) return err_report(908);
      for (int t = d->ncat; t > j; --t) d->values[t] = d->values[t - 1], d->props[t] = d->props[t - 1];
      d->values[j] = y;
      d->props[j] = 0;
      ++d->ncat;
    }
    d->props[j] += wt;
    total += wt;
  }
  const int m = d->ncat;
  for (int j = 0; j < m; ++j) d->props[j] /= total;
  ctl->n_cut = m - 1;
  // The p slopes plus m - 1 cut points; there is no separate constant.
  ctl->k = p + m - 1;
  const int k = ctl->k;
  // This has to wait until m is known, because m score variables are needed: one for xb and one
  // per cut point.
  if (sr->text[0] || rs->robust) {
    int32_t first = 0;
    if (int rc = robust_score_vars(&first, rs->robust, m, sr->text, 1)) return rc;
    sr->first = first;
    // Named score variables were put in front of the work variables.
    w->outcome = sample_outcome_var;
    if (w->weight) w->weight = sample_weight_var;
  }
  for (int a = 0; a < p; ++a) b[a] = 0;
  double c = 0;
  for (int j = 0; j < m - 1; ++j) {
    c += d->props[j];
    // Each cut point is the inverse distribution function of the cumulative share. Shares 0.2, 0.3
    // and 0.5 give logit cut points ln(0.25) = -1.386 and 0. If rounding brings the sum to 1 the
    // logit would be infinite, so 99 stands in.
    b[p + j] = w->logit ? (c < 1 ? std::log(c / (1 - c)) : 99) : fn_invnormal(c);
  }
  double f0 = 0;
  if (int rc = ordered_eval(ctl, b, &f0, g, H, 0)) return rc;
  // The evaluator returns -lnL, so the sign is turned here.
  ctl->ll_0 = is_missing(f0) ? sys_missing : -f0;
  if (int rc = nr_maximize(0, ctl, ordered_eval, b, g, H)) return rc;
  // The means of the covariates, missing for the cut points.
  std::vector<double> mns((size_t)k, sys_missing);
  {
    MatrixView mv;
    // mat_cur_type selects the kind of matrix for the calls that follow. The means are read before
    // eret_clear and before a row of the same name, k wide, is stored.
    mat_cur_type = EST_POSTED_OBJTYPE;
    mat_open("mns", &mv);
    for (int a = 0; a < p && mv.hdr && a < mv.cols; ++a) mns[(size_t)a] = mat_el(&mv, 0, a);
  }
  eret_clear();
  mat_cur_type = EST_POSTED_OBJTYPE;
  if (!mat_store_sym("VCE", H, 0, k - 1)) return 950;
  mat_cur_type = EST_POSTED_OBJTYPE;
  if (!mat_store_rowvec("mns", mns.data(), 0, k - 1)) return 950;
  mat_cur_type = EST_POSTED_OBJTYPE;
  if (!mat_store_rowvec("_b", b, 0, k - 1)) return 950;
  // An existing stripe under this name is deleted first, so the new one has exactly k columns.
  if (void *old = obj_lookup("colnames", EST_STRIPE_OBJTYPE)) obj_delete(old);
  StripeElement *cn = stripe_create("colnames", EST_STRIPE_OBJTYPE, k);
  if (!cn) return 950;
  stripe_from_varlist(cn, nullptr, 1, parsed_varlist.count, false);
  // With p = 2 and m = 3, _cut1 names column 2 and _cut2 column 3, right after the covariates.
  for (int j = 1; j < m; ++j) {
    char name[16];
    snprintf(name, sizeof name, "_cut%d", j);
    stripe_set(cn, p + j - 1, nullptr, "", name);
  }
  if (sr->first)
    if (int rc = ordered_score(sr->first, ctl, w, b)) return rc;
  // The pointer leads to a local object and must not be kept with the stored control record.
  ctl->model_data = nullptr;
  if (int rc = store_objects(ctl, d)) return rc;
  // k - m + 1 equals p, the number of covariates. The -1 asks for chi2 instead of F, here the
  // likelihood ratio against ll_0.
  if (int rc = est_post_ml_stats(false, ctl->nobs, ctl->ll_0, ctl->crit, k - m + 1, -1,
                                 sys_missing, ctl->offset_var))
    return rc;
  // The scores are in place by now, so the VCE can be overwritten and the likelihood-ratio test
  // replaced by a Wald test based on the new matrix.
  if (rs->robust) {
    if (int rc = ordered_robust(ctl, w, sr->first, rs->cluster_var, H)) return rc;
    mat_cur_type = EST_POSTED_OBJTYPE;
    if (!mat_store_sym("VCE", H, 0, k - 1)) return 950;
    if (int rc = ordered_wald(ctl, p, b, H)) return rc;
  } else if (ctl->offset_var) {
    // The starting cut points ignore the offset, so ll_0 is not a maximized constant-only value; a
    // Wald test replaces the likelihood ratio.
    if (int rc = ordered_wald(ctl, p, b, H)) return rc;
  }
  if (int rc = eret_setnum("k_cat", m)) return rc;
  // e(cat) is a 1 x m row of the outcome values in ascending order. The matrix type is restored
  // before the error check, so failure does not leave it changed.
  const int32_t saved = mat_cur_type;
  mat_cur_type = RES_EMAT;
  const bool ok = mat_store("cat", MAT_DENSE, d->values, m, 0, 0, 0, m - 1) != nullptr &&
                  stripe_set_default("cat", RES_EMAT) == 0;
  mat_cur_type = saved;
  if (!ok) return 950;
  mat_cur_type = EST_POSTED_OBJTYPE;
  return 0;
}

// The work arrays belong to this local and last for the whole fit. A null H means they could not
// be allocated.
int ordered_fit(MlControl *ctl, OrderedWork *w, RobustSpec *rs, ScoreRequest *sr) {
  MlArrays a;
  if (!a.H) return err_report(909);
  return ordered_fit_work(ctl, w, rs, sr, a.b, a.g, a.H);
}

int ordered_fit_setup(MlControl *ctl, RobustSpec *rs, ScoreRequest *sr, bool logit) {
  if (int rc = mark_sample(1, 3, 0, 0, ctl->offset_var)) return rc;
  // The constant is switched on only for the initial-values step; afterwards the cut points take
  // its place.
  ctl->cons = 1;
  int rc = ml_initial_values(true, ctl, true);
  // A negative code from that step is turned into 2000.
  if (rc < 0) rc = 2000;
  if (rc) return rc;
  ctl->cons = 0;
  OrderedData data{};
  OrderedWork w;
  w.data = &data;
  for (int e = 1; e < parsed_varlist.count; ++e) w.cov.push_back(parsed_varlist.vars[(size_t)e]);
  w.depvar = parsed_varlist.vars[0];
  w.outcome = sample_outcome_var;
  w.weight = weight_spec.given ? sample_weight_var : 0;
  w.logit = logit;
  // This is how ordered_eval reaches the work record, since the maximizer passes it only the
  // control record.
  ctl->model_data = &w;
  rc = ordered_fit(ctl, &w, rs, sr);
  if (rc) {
    // Nothing half posted survives a failed fit.
    eret_clear();
    return rc;
  }
  // Score variables are kept and listed in e(scorevars) only when score() named them; those made
  // just for the robust variance are not.
  if (sr->text[0]) {
    if (int src = robust_score_keep(data.ncat, sr->text)) return src;
    if (int src = est_post_scorevars(sr->first, data.ncat)) return src;
  }
  // Set only after the fit has succeeded; a later replay relies on it.
  est_kind = ctl->model_kind;
  est_tsop = 0;
  if (int src = eret_setstr("properties", "b V")) return src;
  if (int src = eret_setstr("predict", logit ? "ologit_p" : "oprobi_p")) return src;
  if (int src = eret_setstr("crittype", ctl->crit_name)) return src;
  if (int src = est_set_cmd_var(logit ? "ologit" : "oprobit", varlist_var(0))) return src;
  return eret_setnum("N_cd", ctl->ndet[1]);
}

// The category table below the coefficients.
void category_table(const MlControl *ctl, const OrderedData *d) {
  char buf[96];
  out_class = OUT_TEXT;
  out_newline();
  snprintf(buf, sizeof buf, "%12s", abbrev_name(ctl->depvar, 12));
  out_text(buf);
  out_text(" ");
  out_qtag("{c |}");
  out_spaces(6);
  out_text("Probability");
  out_spaces(12);
  out_text("Observed");
  out_newline();
  out_qtag("{hline 13}{c +}{hline 37}");
  out_newline();
  const int m = d->ncat;
  // Categories show their value labels when the dependent variable has them.
  const int dv = var_index(ctl->depvar);
  // An empty name means no value label, and the numbers are then shown themselves.
  const char *lname = dv > 0 && var_table.label_names ? var_table.label_names[dv - 1] : "";
  for (int j = 1; j <= m; ++j) {
    char num[40], text[40];
    out_class = OUT_RESULT;
    if (lname[0] && vlab_lookup_name(lname, d->values[j - 1], text, 13)) {
      snprintf(num, sizeof num, "%12s", text);
      out_text(num);
    } else {
      out_text(numfmt_number_to_n(num, sizeof num, "%12.0g", d->values[j - 1]));
    }
    out_class = OUT_TEXT;
    out_text(" ");
    out_qtag("{c |}");
    out_spaces(3);
    std::string formula;
    if (m == 1) {
      formula = std::string(13, ' ') + "1";
    } else {
      // With three categories the rows read Pr(xb+u<_cut1), Pr(_cut1<xb+u<_cut2) and
      // Pr(_cut2<xb+u). In the first, six blanks take the place of "_cut1<" to keep xb+u aligned.
      formula = "Pr(";
      if (j > 1) formula += "_cut" + std::to_string(j - 1) + "<";
      else formula += std::string(6, ' ');
      formula += "xb+u";
      if (j < m) formula += "<_cut" + std::to_string(j);
      formula += ")";
    }
    out_text(formula.c_str());
    // The longest formula, with cut points 48 and 49, has 22 characters, so the padding stays
    // positive.
    out_spaces(27 - (int)formula.size());
    out_class = OUT_RESULT;
    snprintf(buf, sizeof buf, "%7.4f", d->props[j - 1]);
    out_text(buf);
    out_newline();
  }
}

// Works solely from the stored objects, so a replay and a fresh fit print the same way. Code 301
// is returned when either object is absent.
int ordered_display(bool coef, bool table, bool eform) {
  const void *p = obj_lookup("probit", EST_POSTED_OBJTYPE);
  const void *q = obj_lookup("oprobit", EST_POSTED_OBJTYPE);
  if (!p || !q) return err_report(301);
  MlControl ctl;
  OrderedData d;
  memcpy(&ctl, p, sizeof ctl);
  memcpy(&d, q, sizeof d);
  est_stats_to_slots();
  // The category table sits inside this block, so leaving out the coefficients leaves it out too.
  if (coef && out_threshold < 3) {
    (void)ctab_header_nobs(&ctl, ctl.model_kind == KIND_OPROBIT ? "Ordered probit estimates"
                                                                : "Ordered logit estimates");
    if (int rc = ctab_header_stats(&ctl)) return rc;
    robust_footnote();
    (void)ctab_top();
    (void)ctab_set_eq(ctl.depvar);
    (void)ctab_titles(eform ? "Odds Ratio" : "Coef.");
    // Without covariates the separator of the cut points is the only one.
    if (ctl.k > ctl.n_cut) (void)ctab_eq_row(nullptr);
    if (int rc = ctab_coef_rows(eform, ctl.n_cut, 0)) return rc;
    (void)ctab_bottom();
    if (ctl.ndet[1] != 0) {
      char buf[32];
      out_class = OUT_TEXT;
      out_text("Note: ");
      out_class = OUT_RESULT;
      snprintf(buf, sizeof buf, "%d ", (int)ctl.ndet[1]);
      out_text(buf);
      out_class = OUT_TEXT;
      out_text(ctl.ndet[1] == 1 ? "observation" : "observations");
      out_text(" completely determined.  Standard errors questionable.");
      out_newline();
    }
    if (table) category_table(&ctl, &d);
  }
  // Checked after printing, so the user sees the results of a fit that did not converge together
  // with code 430.
  if (ctl.state == ML_STATE_ITER_LIMIT || ctl.state == ML_STATE_RIDGE) return err_report(430);
  return poll_step();
}

int ordered_cmd(bool logit) {
  // No time-series operators: the results carry no operator rows (est_tsop 0),
  // so an operated covariate would be shown under its base variable's name.
  bool have_list = false;
  if (int rc = est_parse_start(WGT_AW | WGT_FW | WGT_PW | WGT_IW, false, &have_list)) return rc;
  // Cleared outside by and on the first group, so a failure from an earlier command does not carry
  // over.
  if (!by_running() || by_state.pass == 1) by_failed = false;
  const bool coef = opt_switch("coef", 3, 1) == 1;
  const bool table = opt_switch("table", 1, 0) == 1;
  // For oprobit the or option is not read here at all, because the test stops at logit.
  const bool eform = logit && opt_switch("or", 2, 0) == 1;
  if (int rc = opt_level(1)) return rc;
  ctab_level = cmd_level;
  MlControl ctl{};
  RobustSpec rs;
  ScoreRequest sr;
  // Without a variable list the command is a replay: the fit is skipped and the stored results are
  // shown.
  if (have_list) {
    if (int rc = robust_parse(&rs, 2, 1, 0, nullptr)) return rc;
    // Sampling weights imply the robust variance. This must be settled before their type is
    // changed to analytic weights further down.
    if (rs.pweighted) rs.robust = 1;
    if (!opt_string("score", 2, sr.text, sizeof sr.text, 50)) return 9701;
    ctl.show_log = 1;
    ctl.model_kind = logit ? KIND_OLOGIT : KIND_OPROBIT;
    if (int rc = ml_maximize_options(&ctl, 4, 3, 4, 2, 2, 3)) return rc;
    ml_crittype_pseudo(ctl.crit_name, rs.robust, ctl.crit_given);
  }
  if (int rc = opt_finish()) return rc;
  if (have_list) {
    (void)weight_assume(version < 600 ? WGT_AW : WGT_FW);
    // Sampling weights weigh the likelihood as analytic weights do.
    if (weight_spec.given && weight_spec.type == WGT_PW) weight_spec.type = WGT_AW;
    ctl.nonfreq = weight_spec.given && weight_spec.type != WGT_FW;
    if (parsed_varlist.ntsops)
      if (int rc = ts_make_vars()) return rc;
    // A group skipped for want of observations has no fit that could have
    // failed to converge, but when it is the last it still ends the run
    // with the code of an earlier group that did not.
    if (int rc = ordered_fit_setup(&ctl, &rs, &sr, logit)) {
      // est_rc_byok may turn the code into 0 so that the remaining groups still run.
      rc = est_rc_byok(rc);
      if (rc == 0 && by_running() && by_state.last_group && by_failed) rc = err_report(430);
      return rc;
    }
  }
  // Refuses a replay when the last estimates came from another command, including the other one of
  // this pair.
  if (est_kind != (logit ? KIND_OLOGIT : KIND_OPROBIT)) return err_report(301);
  int rc = ordered_display(coef, table, eform);
  // Under by, one group's failure to converge is remembered and its code set to 0 so the next
  // groups run; the last group then returns 430.
  if (by_running() && rc == 430) {
    by_failed = true;
    rc = 0;
  }
  if (by_running() && by_state.last_group && by_failed) rc = err_report(430);
  return rc;
}

}  // namespace

int ologit_cmd() { return ordered_cmd(true); }
int oprobit_cmd() { return ordered_cmd(false); }
