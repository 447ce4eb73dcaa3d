// The binary-outcome estimators: one handler for _logit and _probit, the
// perfect-prediction screen, the two evaluators (one pass over the sample
// per evaluation), scores, posting and the display with its
// classification table.
#include "engine/estim/binary.h"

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
#include "engine/core/variables.h"
#include "engine/expr/distrib.h"
#include "engine/estim/esample.h"
#include "engine/estim/mlmax.h"
#include "engine/estim/mlpost.h"
#include "engine/estim/mlrules.h"
#include "engine/estim/robust.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/coeftable.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// Stored in model_kind for the fit and copied to est_kind when the results are posted. A replay
// compares est_kind with them to tell whether the last fit belongs to the command that was typed.
constexpr int KIND_PROBIT = 3, KIND_LOGIT = 4;

// What the evaluators read: the columns of the covariates, the outcome
// marker, the weights and the offset.
struct BinaryWork {
  // Entry j pairs with coefficient b[j]. The constant has no entry here; with ctl->cons it takes
  // the coefficient after the last covariate.
  std::vector<int32_t> cov;  // data variables of the covariates
  int32_t outcome = 0;       // long marker: 0 out, 1 y = 0, 2 y = 1
  int32_t weight = 0;        // double weight variable, 0 unweighted
  double bound = 18;         // |xb| beyond which an observation is determined
  bool logit = true;
};

// Valid only while a fit runs: model_data points at a local of binary_cmd, and binary_fit_work
// sets it to null before the control is stored.
BinaryWork *work_of(const MlControl *ctl) { return static_cast<BinaryWork *>(ctl->model_data); }

// The linear index of observation i without bound or counts.
double index_at(const MlControl *ctl, const BinaryWork *w, const double *b, int32_t i, double *x) {
  const int n = (int)w->cov.size();
  double xb = 0;
  for (int j = 0; j < n; ++j) {
    x[j] = data_getnum(w->cov[(size_t)j], i);
    xb += x[j] * b[j];
  }
  // The constant is written as one more column, so x needs room for one value more than there are
  // covariates. The evaluator's loops over k can then treat it like the others.
  if (ctl->cons) {
    x[n] = 1;
    xb += b[n];
  }
  if (ctl->offset_var) xb += data_getnum(ctl->offset_var, i);
  return xb;
}

// One observation for the evaluators: false when it is outside the sample
// or completely determined (counted), else y, x, xb (held to the bound)
// and w.
bool binary_obs(MlControl *ctl, const BinaryWork *w, const double *b, int32_t i, int *y,
                double *x, double *xb, double *wt) {
  // The marker holds the sample and the outcome in one number: 0 is out, 1 gives y = 0 and 2 gives
  // y = 1.
  const int32_t m = data_getlong(w->outcome, i);
  if (m == 0) return false;
  *y = m - 1;
  *xb = index_at(ctl, w, b, i, x);
  // Cell of the classification table: y picks the row and the sign of xb the column, as xb >= 0
  // means a probability of at least .5 in both models. With y = 1 and xb = -0.3 the cell is 2, a
  // success predicted below .5. It is counted before the bound is tested, so determined
  // observations are in the table too.
  const int cls = 2 * *y + (*xb >= 0 ? 1 : 0);
  ++ctl->nclass[cls];
  *wt = 1;
  if (w->weight) {
    *wt = data_getnum(w->weight, i);
    ctl->wclass[cls] += *wt;
  }
  // With the logit bound of 18, xb = 20 and y = 1 is a fit so close that the observation is only
  // counted in ndet[1] and adds nothing to the sums. With y = 0 the same xb is badly wrong, so the
  // observation stays in with xb held at 18, which keeps its log likelihood near -18.
  if (std::fabs(*xb) > w->bound) {
    if ((*xb >= 0) == (*y == 1)) {
      ++ctl->ndet[*y];
      ctl->wdet[*y] += *wt;
      return false;
    }
    *xb = *xb > 0 ? w->bound : -w->bound;
  }
  return true;
}

// Hands back the negative log likelihood in f, its gradient in g and its second derivatives in H,
// so signs are the reverse of those of s, the derivative of the log likelihood itself. The
// counters in ctl are refilled as a side effect, and after the fit they describe the last
// evaluation.
int binary_eval(MlControl *ctl, double *b, double *f, double *g, double *H, int need) {
  const BinaryWork *w = work_of(ctl);
  const int k = ctl->k;
  // Rows of H lie matsize apart whatever k is, so element (a, c) is at a * ms + c.
  const size_t ms = (size_t)matsize;
  // The row of the observation's covariates, kept from call to call: the
  // likelihood is evaluated a few times per fit, and under by per group.
  static std::vector<double> row;
  // Must come before data() is taken, since a larger matsize can move the storage.
  row.resize(ms);
  double *x = row.data();
  // The loop only adds to g, H and the counters, so their starting values have to be in place
  // before it.
  ml_eval_init(ctl, f, g, H, need);
  double sum = 0;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    // An interrupted evaluation leaves before f is written, so f is not to be used after a nonzero
    // return.
    if (poll_step()) return 1;
    int y = 0;
    double xb = 0, wt = 1;
    if (!binary_obs(ctl, w, b, i, &y, x, &xb, &wt)) continue;
    double s, d;
    if (w->logit) {
      // p and 1 - p each from the exponential, so neither loses digits.
      const double e = std::exp(xb);
      const double p = e / (1 + e), q = 1 / (1 + e);
      sum -= wt * std::log(y ? p : q);
      // At xb = 0 with weight 1, s is 0.5 for a success and -0.5 for a failure, and d is 0.25 for
      // both.
      s = y ? wt * q : -wt * p;
      d = wt * p * q;
    } else {
      // The sign lets one formula serve both outcomes: P is the probability of the outcome that
      // was observed, and the density is symmetric. At xb = 0 with y = 1, P = 0.5, lambda is about
      // 0.798 and d, for weight 1, about 0.637. The bound of 6 keeps P well above zero, so the
      // division and the logarithm stay finite.
      const double sign = y ? 1 : -1;
      const double P = fn_normal(sign * xb);
      const double lambda = sign * fn_normalden(xb) / P;
      sum -= wt * std::log(P);
      s = wt * lambda;
      d = wt * lambda * (lambda + xb);
    }
    // Without derivatives asked for, only the sum and the counters are needed, which saves the
    // loop over pairs of columns.
    if (!need) continue;
    for (int a = 0; a < k; ++a) {
      g[a] -= x[a] * s;
      const double dx = x[a] * d;
      double *row = H + (size_t)a * ms;
      // Row a is accumulated from column a on, since the matrix is symmetric; ml_hessian_fill gets
      // H once the loop is done.
      for (int c = a; c < k; ++c) row[c] += dx * x[c];
    }
  }
  *f = sum;
  return ml_hessian_fill(ctl, H, need);
}

// Each sample observation's d lnL / d xb into the score variable.
int binary_score(int score_var, MlControl *ctl, const double *b) {
  // The index comes from index_at and not from binary_obs, so the counters of the last evaluation
  // survive, and determined observations get a score as well, from an index that is not held to
  // the bound.
  const BinaryWork *w = work_of(ctl);
  std::vector<double> x((size_t)ctl->k + 1);
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    const int32_t m = data_getlong(w->outcome, i);
    // An observation outside the sample keeps whatever the score variable already holds.
    if (m == 0) continue;
    const double xb = index_at(ctl, w, b, i, x.data());
    const double wt = w->weight ? data_getnum(w->weight, i) : 1;
    double s;
    if (w->logit) {
      const double e = std::exp(xb);
      // When the exponential overflows to infinity, e / (1 + e) would be NaN, so its limit 1 is
      // used. The success branch needs no such test, as wt divided by infinity is 0.
      s = m == 2 ? wt / (1 + e) : -wt * (std::isinf(e) ? 1 : e / (1 + e));
    } else if (m == 2) {
      const double P = fn_normal(xb);
      // Far in the tail P can underflow to 0; the score is then set to 0 instead of dividing by
      // it. The failure branch below does the same with Q.
      s = P == 0 ? 0 : wt * fn_normalden(xb) / P;
    } else {
      const double Q = fn_normal(-xb);
      s = Q == 0 ? 0 : -wt * fn_normalden(xb) / Q;
    }
    data_putnum(score_var, i, s);
  }
  return 0;
}

// ---- the perfect-prediction screen ----------------------------------------------

// "outcome = name OP value predicts data perfectly" and the failure.
int separation(int elem, const char *op, double value) {
  char num[64], var[128];
  // The formatted number may start with blanks. They are skipped below so that one space separates
  // it from the operator.
  numfmt_number_to_n(num, sizeof num, "%9.0g", value);
  const char *v = num;
  while (*v == ' ') ++v;
  snprintf(var, sizeof var, "%s", tsop_elemname(elem));
  out_class = OUT_TEXT;
  out_text("outcome = ");
  out_text(var);
  out_text(" ");
  out_text(op);
  out_text(" ");
  out_text(v);
  out_text(" predicts data perfectly");
  out_newline();
  return -1;
}

}  // namespace

// Each pass finds the extremes of every covariate by outcome, applies at most one rule and starts
// over, because the dropped observations change the extremes of the covariates that remain. The
// loop ends with the first pass that applies nothing; every applied rule takes a covariate off the
// list, so the passes cannot go on without end.
int perfect_screen(MlControl *ctl) {
  const int outcome = sample_outcome_var, marker = sample_marker_var;
  for (;;) {
    // Element 0 of the list is the outcome, so covariate j below is element j + 1.
    const int n = parsed_varlist.count - 1;  // covariates
    // Tested on every pass, since the rules can remove the last covariate, and without a constant
    // nothing would be left to estimate.
    if (parsed_varlist.count < 2 && !ctl->cons) return err_report(102);
    // Per covariate and outcome the extremes, in single precision.
    std::vector<float> mn[2], mx[2];
    for (int y = 0; y < 2; ++y) mn[y].assign((size_t)n, 1e30f), mx[y].assign((size_t)n, -1e30f);
    double count[2] = {0, 0};
    for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
      if (poll_step()) return 1;
      // Without an outcome marker every observation counts as outside the sample, which ends in
      // the branch for no observations.
      const int32_t m = outcome ? data_getlong(outcome, i) : 0;
      if (m == 0) continue;
      const int y = m - 1;
      count[y] += 1;
      for (int j = 0; j < n; ++j) {
        const float v = (float)data_getnum(parsed_varlist.vars[(size_t)j + 1], i);
        if (v < mn[y][(size_t)j]) mn[y][(size_t)j] = v;
        if (v > mx[y][(size_t)j]) mx[y][(size_t)j] = v;
      }
    }
    if (count[0] + count[1] == 0) {
      (void)err_report(2000);
      return -1;
    }
    if (count[0] == 0 || count[1] == 0) {
      out_class = OUT_TEXT;
      out_text("outcome does not vary; remember:");
      out_newline();
      out_spaces(34);
      out_text("0 = negative outcome,");
      out_newline();
      out_spaces(8);
      out_text("all other nonmissing values = positive outcome");
      out_newline();
      return -1;
    }
    bool applied = false;
    for (int j = 0; j < n && !applied; ++j) {
      const float min0 = mn[0][(size_t)j], max0 = mx[0][(size_t)j];
      const float min1 = mn[1][(size_t)j], max1 = mx[1][(size_t)j];
      // The covariate has one and the same value throughout the sample, so it says nothing about
      // the outcome and no rule applies.
      if (min0 == max0 && min1 == max1 && min0 == min1) continue;
      MlRule r{};
      // All failures share one value, and it is an end of the successes' range. If x is 0 in every
      // failure and runs from 0 to 1 in the successes, any x other than 0 means success; those
      // observations go and the ones with x = 0 stay.
      if (min0 == max0 && (min1 == min0 || max1 == min0)) {
        r.kind = RULE_PREDICTS, r.flag = 1, r.value = min0;
      } else if (min1 == max1 && (min0 == min1 || max0 == min1)) {
        // The mirror case: x is 1 in every success and runs from 0 to 1 in the failures, so any
        // other value means failure.
        r.kind = RULE_PREDICTS, r.flag = 0, r.value = min1;
      } else if (max0 == min1) {
        // The two ranges touch at one value. With failures from 1 to 3 and successes from 3 to 5,
        // x above 3 means success and x below 3 failure, and only the observations at 3 are
        // undecided.
        r.kind = RULE_ABOVE, r.flag = 2, r.value = max0;
      } else if (max1 == min0) {
        r.kind = RULE_BELOW, r.flag = 2, r.value = max1;
      } else if (min1 > max0) {
        // The ranges do not meet at all, so no undecided observation would remain. With failures
        // up to 2 and successes from 5 the message reads "> 2", and the whole screen stops with
        // -1.
        return separation(j + 1, ">", max0);
      } else if (min0 > max1) {
        return separation(j + 1, "<=", max1);
      } else {
        continue;
      }
      // The observations the covariate predicts leave the sample.
      const int v = parsed_varlist.vars[(size_t)j + 1];
      // Every kind of rule keeps just the observations equal to its value. The comparison is in
      // single precision because the extremes were taken that way; a double such as 0.1 would not
      // equal its own rounded copy.
      const float keep = (float)r.value;
      int32_t dropped = 0;
      for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
        if (poll_step()) return 1;
        if (data_getlong(outcome, i) == 0) continue;
        if ((float)data_getnum(v, i) == keep) continue;
        // Outcome marker, sample marker and weight are cleared together, so that later loops agree
        // on the sample whichever of them they read.
        data_putlong(outcome, i, 0);
        data_putbyte(marker, i, 0);
        if (sample_weight_var) data_putnum(sample_weight_var, i, 0);
        ++dropped;
      }
      r.nobs_dropped = dropped;
      // Name and operator are copied before the element is removed, while position j + 1 still
      // refers to this covariate.
      snprintf(r.name, sizeof r.name, "%s", var_table.names[varlist_var(j + 1) - 1]);
      snprintf(r.op, sizeof r.op, "%s", tsop_text(ts_opvar(j + 1), false));
      ml_varlist_remove(j + 1);
      if (int rc = rule_record_note(&r)) return rc;
      applied = true;
    }
    if (!applied) return 0;
  }
}

namespace {

// ---- fit, post and display ----------------------------------------------------

int binary_fit_work(MlControl *ctl, RobustSpec *rs, double *b, double *g, double *H) {
  BinaryWork *w = work_of(ctl);
  const int k = ctl->k;
  // The sum of the offset over the sample divided by nobs, or 0 without an offset. It is taken off
  // the starting constant, and it decides below how the model test is made.
  double m = 0;
  if (ctl->offset_var) {
    const int e = sample_marker_var;
    for (int32_t i = obs_range.first; i <= obs_range.last; ++i)
      if (data_getbyte(e, i)) m += data_getnum(ctl->offset_var, i);
    m /= ctl->nobs;
  }
  for (int i = 0; i < k; ++i) b[i] = 0;
  // With 30 successes and 70 failures p is 0.3, and with no offset the constant starts at about
  // -0.847 for logit or -0.524 for probit. The slopes start at 0, so this is the constant-only
  // model.
  const double p = ctl->n_pos / (ctl->n_pos + ctl->n_neg);
  if (ctl->cons) b[k - 1] = (w->logit ? std::log(p / (1 - p)) : fn_invnormal(p)) - m;
  if (int rc = nr_maximize(1, ctl, binary_eval, b, g, H)) return rc;
  // The scores have to be written before the robust step, because rs carries the score variable to
  // it.
  if (rs->score_var)
    if (int rc = binary_score(rs->score_var, ctl, b)) return rc;
  if (rs->robust || rs->score_var) {
    robust_init(rs, sample_marker_var, sample_weight_var, parsed_varlist.count);
    rs->N = ctl->nobs;
    rs->constant = ctl->cons;
    rs->fweighted = weight_spec.given && weight_spec.type == WGT_FW;
    if (rs->robust)
      if (int rc = robust_variance(rs, H)) return rc;
    if (rs->score_given)
      if (int rc = robust_score_scale(rs)) return rc;
  }
  if (weight_spec.given && weight_spec.type == WGT_FW) {
    // Frequency-weighted counts can pass the range of the counters.
    for (int y = 0; y < 2; ++y)
      ctl->ndet[y] = ctl->wdet[y] < 2147483647.0 ? (int32_t)ctl->wdet[y] : 2147483647;
  }
  // The constant-only log likelihood has this closed form only with a constant and without a shift
  // from the offset; otherwise it is posted as missing. For 30 successes and 70 failures it is
  // about -61.09.
  ctl->ll_0 = ctl->cons && m == 0 ? ctl->n_pos * std::log(p) + ctl->n_neg * std::log(1 - p)
                                  : sys_missing;
  mat_cur_type = EST_POSTED_OBJTYPE;
  if (!mat_store_rowvec("_b", b, 0, k - 1)) return 950;
  mat_cur_type = EST_POSTED_OBJTYPE;
  if (!mat_store_sym("VCE", H, 0, k - 1)) return 950;
  int32_t df = parsed_varlist.count - 1;
  int rc = 0;
  // With robust variance or a nonzero mean offset the model test is a Wald test, computed here;
  // otherwise chi2 is passed as missing along with both log likelihoods. Coefficients and variance
  // are already stored at this point, and the test gets its own copy of b.
  if (rs->robust || m != 0) {
    std::vector<double> bc(b, b + k);
    double chi2 = sys_missing;
    if (int wrc = model_wald_test(&df, &chi2, -1, k, ctl->cons != 0, bc.data(), H)) return wrc;
    rc = est_post_ml_stats(true, ctl->nobs, ctl->ll_0, ctl->crit, df, -1, chi2, ctl->offset_var);
  } else {
    rc = est_post_ml_stats(false, ctl->nobs, ctl->ll_0, ctl->crit, df, -1, sys_missing,
                           ctl->offset_var);
  }
  if (rc) return rc;
  // The pointer leads to a local of binary_cmd, and the stored control outlives that call.
  ctl->model_data = nullptr;
  if (int src = ml_store_control(ctl)) return src;
  est_kind = ctl->model_kind;
  est_tsop = parsed_varlist.ntsops > 0 ? 1 : 0;
  const bool logit = ctl->model_kind == KIND_LOGIT;
  // From here the first failing step sets rc and the rest are skipped.
  if (!rc) rc = eret_setstr("estat_cmd", logit ? "logit_estat" : "probit_estat");
  if (!rc) rc = eret_setstr("properties", "b V");
  if (!rc) rc = eret_setstr("predict", logit ? "logit_p" : "probit_p");
  if (!rc) rc = eret_setstr("crittype", ctl->crit_name);
  if (!rc) rc = eret_setnum("N_cdf", ctl->ndet[0]);
  if (!rc) rc = eret_setnum("N_cds", ctl->ndet[1]);
  if (!rc) rc = est_set_cmd(logit ? "logit" : "probit", ctl->depvar);
  return rc;
}

int binary_fit(MlControl *ctl, RobustSpec *rs) {
  MlArrays a;
  // A null H ends the fit with 909 before anything is posted.
  if (!a.H) return err_report(909);
  return binary_fit_work(ctl, rs, a.b, a.g, a.H);
}

// The classification table of the last fit.
void class_table(const MlControl *ctl, bool logit) {
  (void)logit;
  const bool fw = weight_spec.given && weight_spec.type == WGT_FW;
  // Frequency weights go into the counts themselves, so separate weight rows appear only for the
  // other weight types.
  const bool wrows = ctl->weighted && !fw;
  char buf[128];
  out_class = OUT_TEXT;
  out_newline();
  out_spaces(4);
  out_text("Comparison of Outcomes and Probabilities");
  out_newline();
  out_newline();
  out_text("     Outcome ");
  out_qtag("{c |}");
  out_spaces(4);
  out_text("Pr < .5");
  out_spaces(4);
  out_text("Pr >= .5");
  out_text(" ");
  out_qtag("{c |}");
  out_spaces(6);
  out_text("Total");
  out_newline();
  auto rule = [&] {
    out_class = OUT_TEXT;
    // The widths follow count_row: 13 for the label, 24 for the two counts with their blanks (1 +
    // 10 + 2 + 10 + 1) and 11 for the total. Change them together.
    snprintf(buf, sizeof buf, "{hline 13}{c +}{hline %d}", 24);
    out_qtag(buf);
    out_qtag("{c +}{hline 11}");
    out_newline();
  };
  auto count_of = [&](int c) -> double {
    // The index is the cell number set in binary_obs: 0 and 1 are failures below and from .5 on, 2
    // and 3 the successes.
    return fw ? std::trunc(ctl->wclass[c]) : (double)ctl->nclass[c];
  };
  auto count_row = [&](const char *label, double a, double c) {
    out_class = OUT_TEXT;
    snprintf(buf, sizeof buf, "%12s ", label);
    out_text(buf);
    out_qtag("{c |}");
    out_class = OUT_RESULT;
    snprintf(buf, sizeof buf, " %10.0f  %10.0f ", a, c);
    out_text(buf);
    out_class = OUT_TEXT;
    out_qtag("{c |}");
    out_class = OUT_RESULT;
    snprintf(buf, sizeof buf, " %10.0f", a + c);
    out_text(buf);
    out_newline();
  };
  auto weight_row = [&](double a, double c) {
    char na[40], nc[40], ns[40];
    numfmt_number_to_n(na, sizeof na, "%10.0g", a);
    numfmt_number_to_n(nc, sizeof nc, "%10.0g", c);
    numfmt_number_to_n(ns, sizeof ns, "%10.0g", a + c);
    out_class = OUT_TEXT;
    out_spaces(3);
    out_text("(wgt) ");
    out_qtag("{c |}");
    out_text(" ");
    out_class = OUT_RESULT;
    out_text(na);
    out_spaces(2);
    out_text(nc);
    out_text(" ");
    out_class = OUT_TEXT;
    out_qtag("{c |}");
    out_text(" ");
    out_class = OUT_RESULT;
    out_text(ns);
    out_newline();
  };
  rule();
  count_row("Failure", count_of(0), count_of(1));
  if (wrows) {
    weight_row(ctl->wclass[0], ctl->wclass[1]);
    out_class = OUT_TEXT;
    out_spaces(9);
    out_qtag("{c |}");
    out_spaces(24);
    out_qtag("{c |}");
    out_newline();
  }
  count_row("Success", count_of(2), count_of(3));
  if (wrows) weight_row(ctl->wclass[2], ctl->wclass[3]);
  rule();
  count_row("Total", count_of(0) + count_of(2), count_of(1) + count_of(3));
  if (wrows) weight_row(ctl->wclass[0] + ctl->wclass[2], ctl->wclass[1] + ctl->wclass[3]);
  out_newline();
}

// Serves both a new fit and a replay, so it works from the posted results alone and not from the
// variables of the fit.
int binary_display(bool coef, bool tabulate, bool eform, bool grouped) {
  if (est_kind != KIND_PROBIT && est_kind != KIND_LOGIT) return err_report(301);
  // The control is looked up under this one name for both models; est_kind tells which of them it
  // belongs to.
  const void *p = obj_lookup("probit", EST_POSTED_OBJTYPE);
  if (!p) return err_report(301);
  MlControl ctl;
  // A byte copy, so MlControl has to remain trivially copyable.
  memcpy(&ctl, p, sizeof ctl);
  // The matrix size may have been lowered since the fit, so it is tested again.
  if (ctl.k > matsize) return err_report(908);
  est_stats_to_slots();
  // The result slots are filled first, so they are set even when nothing is shown.
  if (out_threshold >= 3) return 0;
  const bool logit = est_kind == KIND_LOGIT;
  if (coef) {
    std::string title = logit ? "Logistic regression" : "Probit regression";
    if (grouped) title += " for grouped data";
    (void)ctab_header_nobs(&ctl, title.c_str());
    if (int rc = ctab_header_stats(&ctl)) return rc;
    robust_footnote();
    (void)ctab_top();
    (void)ctab_title_row(-1, eform ? "Odds Ratio" : "Coef.", ctl.depvar, nullptr, false, false);
    (void)ctab_eq_row(nullptr);
    if (int rc = ctab_coef_rows(eform, 0, 0)) return rc;
    (void)ctab_bottom();
    if (ctl.ndet[0] + ctl.ndet[1] != 0) {
      char buf[160];
      // Counts of 1 and 2 give "Note: 1 failure and 2 successes completely determined."
      snprintf(buf, sizeof buf, "Note: %d failure%s and %d success%s completely determined.",
               (int)ctl.ndet[0], ctl.ndet[0] == 1 ? "" : "s", (int)ctl.ndet[1],
               ctl.ndet[1] == 1 ? "" : "es");
      out_class = OUT_TEXT;
      out_text(buf);
      out_newline();
    }
  }
  if (tabulate) class_table(&ctl, logit);
  return poll_step();
}

// Without a variable list the command replays the last fit; with one it marks the sample, sets
// starting values, fits, posts and then shows the result through the same display function.
int binary_cmd(bool logit) {
  (void)var_add_delete(0, false);  // forget an earlier refused scratch variable
  bool have_list = false;
  // Analytic weights are accepted only when the version in force is below 910.
  if (int rc = est_parse_start(WGT_FW | WGT_PW | WGT_IW | (version < 910 ? WGT_AW : 0), true, &have_list))
    return rc;
  const bool tabulate = opt_switch("tabulate", 2, 0) == 1;
  const bool coef = opt_switch("coef", 3, 1) == 1;
  bool eform = false;
  if (logit) {
    eform = opt_switch("or", 2, 0) == 1;
    (void)opt_switch("alttitle", 8, 0);
  }
  const bool grouped = opt_switch("grouped", 7, 0) == 1;
  if (int rc = opt_level(1)) return rc;
  ctab_level = cmd_level;
  MlControl ctl{};
  RobustSpec rs;
  // Options that concern the fit are read only when there is a variable list, so a replay leaves
  // them unread when opt_finish is called.
  if (have_list) {
    if (int rc = robust_parse(&rs, 2, 1, 2, nullptr)) return rc;
    ctl.cons = opt_switch("constant", 3, 1) == 1;
    if (parsed_varlist.count == 1 && !ctl.cons) return err_report(102);
    ctl.show_log = 1;
    ctl.model_kind = logit ? KIND_LOGIT : KIND_PROBIT;
    if (int rc = ml_maximize_options(&ctl, 4, 3, 4, 2, 2, 3)) return rc;
    if (opt_switch("asis", 4, 0) == 1) ctl.model_kind = logit ? 22 : 21;
  }
  if (int rc = opt_finish()) return rc;
  (void)weight_assume(version < 500 ? WGT_AW : WGT_FW);
  ctl.nonfreq = weight_spec.given && weight_spec.type != WGT_FW;
  if (!have_list) {
    // logit replays only a logit fit and probit only a probit fit.
    if (est_kind != (logit ? KIND_LOGIT : KIND_PROBIT)) return err_report(301);
    if (int rc = rules_replay()) return rc;
    return binary_display(coef, tabulate, eform, grouped);
  }
  if (parsed_varlist.ntsops)
    if (int rc = ts_make_vars()) return rc;
  if (rs.robust && weight_spec.given && weight_spec.type == WGT_IW) {
    out_class = OUT_ERROR;
    out_text("iweights not allowed with robust");
    out_newline();
    return 101;
  }
  if (int rc = mark_sample(1, 3, 0, rs.cluster_var, ctl.offset_var)) return est_rc_byok(rc);
  if (rs.score_given) cmd_state.nvars_visible = var_table.count;
  if (int rc = robust_score_var(&rs)) return rc;
  if (int rc = ml_initial_values(true, &ctl, true)) return est_rc_byok(rc);
  // Sampling weights count observations, not the weights' total.
  if (weight_spec.given && weight_spec.type == WGT_PW) {
    int32_t n = 0;
    for (int32_t i = obs_range.first; i <= obs_range.last; ++i)
      if (data_getlong(sample_outcome_var, i)) ++n;
    ctl.nobs = n;
  }
  ml_crittype_pseudo(ctl.crit_name, rs.robust, ctl.crit_given);
  BinaryWork w;
  // Copied only now, so that the list is taken as it stands after the sample and the starting
  // values are settled. Element 0, the outcome, is left out.
  for (int e = 1; e < parsed_varlist.count; ++e) w.cov.push_back(parsed_varlist.vars[(size_t)e]);
  w.outcome = sample_outcome_var;
  w.weight = weight_spec.given ? sample_weight_var : 0;
  w.logit = logit;
  // At these bounds the less likely outcome has a probability of about 1.5e-8 for logit and 1e-9
  // for probit.
  w.bound = logit ? 18 : 6;
  ctl.model_data = &w;
  if (int rc = binary_fit(&ctl, &rs)) {
    // The fit may have stored coefficients before it failed, so the partial results are cleared.
    eret_clear();
    return est_rc_byok(rc);
  }
  if (rs.score_given)
    if (int rc = est_post_scorevars(rs.score_var, 1)) return rc;
  if (int rc = rules_post()) return rc;
  return binary_display(coef, tabulate, eform, grouped);
}

}  // namespace

int logit_cmd() { return binary_cmd(true); }
int probit_cmd() { return binary_cmd(false); }
