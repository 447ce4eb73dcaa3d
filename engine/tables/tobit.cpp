// _tobit and _cnreg: one handler, the censored-normal likelihood with its
// analytic gradient and Hessian (one pass over the sample per evaluation),
// the constant-only fit with its start-value search, the Newton-Raphson fit
// of the full model, posting, and the table with its censoring summary.
#include "engine/tables/tobit.h"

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
#include "engine/estim/esample.h"
#include "engine/estim/mlmax.h"
#include "engine/estim/mlpost.h"
#include "engine/expr/distrib.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/results.h"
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

// These values land in ctl.model_kind and, through store_results, in est_kind, which censored_cmd
// compares before it displays anything.
constexpr int KIND_TOBIT = 8, KIND_CNREG = 9;
constexpr int POSTED = EST_POSTED_OBJTYPE;
constexpr double LN_2PI = 1.8378770664093453;  // ln(2 x 3.141592653589793)

// The values index Sums::count and CensorLimits::count, so their order has to match how tobit_fit
// copies the counts and display reads them.
enum { LEFT = 0, UNCENSORED = 1, RIGHT = 2 };

// A non-convergence seen in an earlier group of the by-loop.
bool by_failed = false;

// model_data points at a local of estimate, so this works only while tobit_fit runs; it is null
// before and after.
TobitWork *work_of(const MlControl *ctl) { return static_cast<TobitWork *>(ctl->model_data); }

// The class of an observation with dependent value y and, under _cnreg,
// censoring value c.
inline int censor_class_of(const CensorLimits *lim, double y, double c) {
  // A censoring variable overrides the limits, and only its sign counts: -1 is left, 0 uncensored,
  // 1 right.
  if (lim->censvar) return c < 0 ? LEFT : c > 0 ? RIGHT : UNCENSORED;
  // A value equal to a limit is censored: with ll = 0, y = 0 is LEFT and y = 0.1 is not. The left
  // limit is tested first, so it wins if the two limits overlap.
  if (lim->ll_given && y <= lim->ll) return LEFT;
  if (lim->ul_given && y >= lim->ul) return RIGHT;
  return UNCENSORED;
}

int censor_class(const TobitWork *w, int32_t i, double y) {
  const CensorLimits *lim = w->lim;
  return censor_class_of(lim, y, lim->censvar ? data_getnum(lim->censvar, i) : 0);
}

double weight_at(const TobitWork *w, int32_t i) { return w->weight ? data_getnum(w->weight, i) : 1.0; }

}  // namespace

// Sums minus the log likelihood into f and, when need is nonzero, its gradient and Hessian. b
// holds the slopes, then the constant if there is one, then sigma last at k - 1. The number of
// coefficients comes from ctl->k and the regressors from w->cov, so the two must agree.
int tobit_eval(MlControl *ctl, double *b, double *f, double *g, double *H, int need) {
  const TobitWork *w = work_of(ctl);
  const int k = ctl->k;
  const int nx = k - 1;  // coefficients of the index
  const int ncov = (int)w->cov.size();
  const size_t ms = (size_t)matsize;
  ml_eval_init(ctl, f, g, H, need);
  const double sigma = b[k - 1];
  // A sigma that is not positive is no error: f goes back missing with code 0, which the
  // start-value searches take as a step that did not improve.
  if (!(sigma > 0) || is_missing(sigma)) {
    *f = sys_missing;
    return 0;
  }
  // Sized by matsize, not k; estimate has checked that k does not exceed it. Every exit from here
  // on has to free it.
  double *x = static_cast<double *>(mem_alloc((uint32_t)(ms * sizeof(double))));
  if (!x) return err_report(909);
  // Each observation's record is found once; the cells are read at their
  // offsets in it.
  struct Cell {
    size_t off = 0;
    int type = 0;
  };
  // Variable numbers count from 1 and 0 means none. The empty Cell for 0 is never read, because
  // each optional cell is fetched only under a test of its variable.
  auto cell = [](int v) {
    return v > 0 ? Cell{(size_t)var_table.offsets[v - 1], var_table.types[v - 1]} : Cell{};
  };
  std::vector<Cell> cov((size_t)ncov);
  for (int j = 0; j < ncov; ++j) cov[(size_t)j] = cell(w->cov[(size_t)j]);
  const Cell dep = cell(w->depvar), wcell = cell(w->weight), off = cell(ctl->offset_var),
             cens = cell(w->lim->censvar);
  const size_t mark = (size_t)var_table.offsets[w->marker - 1];
  const CensorLimits *lim = w->lim;
  const bool tobit = lim->censvar == 0;
  const double ln_sigma = std::log(sigma);
  double sum = 0;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) {
      mem_free(x);
      return 1;
    }
    const unsigned char *rec = data_recordptr(i);
    if (!rec[mark]) continue;
    double wt = w->weight ? cell_value(rec + wcell.off, wcell.type) : 1.0;
    double sig = sigma, s = 1, ln_sig = ln_sigma;
    // An analytic weight divides the variance: a weight of 4 gives s = 0.5 and half of sigma for
    // this observation. The weight is then spent, so wt becomes 1, and s remains as the chain-rule
    // factor in the derivatives by sigma.
    if (w->aweights) {
      s = 1 / std::sqrt(wt);
      sig = sigma * s;
      ln_sig = std::log(sig);
      wt = 1;
    }
    double eta = 0;
    for (int j = 0; j < ncov; ++j) {
      x[j] = cell_value(rec + cov[(size_t)j].off, cov[(size_t)j].type);
      eta += x[j] * b[j];
    }
    if (ctl->cons) {
      // The constant is treated as a regressor equal to 1 in slot ncov, so the derivative loops
      // need no special case for it.
      x[ncov] = 1;
      eta += b[ncov];
    }
    if (ctl->offset_var) eta += cell_value(rec + off.off, off.type);
    const double y = cell_value(rec + dep.off, dep.type);
    const int cls = censor_class_of(lim, y, tobit ? 0 : cell_value(rec + cens.off, cens.type));
    double ystar = y;
    // A value beyond a limit counts as the limit itself: with ll = 10, y = 7 enters as 10. Under
    // _cnreg the recorded y already is the censoring point and stays.
    if (tobit && cls == LEFT) ystar = lim->ll;
    if (tobit && cls == RIGHT) ystar = lim->ul;
    const double z = (ystar - eta) / sig;
    // l is the observation's log likelihood, m and o its first and second derivatives with respect
    // to z. All derivatives by the coefficients and sigma below are built from these three.
    double l, m, o;
    if (cls == UNCENSORED) {
      l = -0.5 * (LN_2PI + z * z) - ln_sig;
      m = -z;
      o = -1;
    } else if ((cls == LEFT && z > 6) || (cls == RIGHT && z < -6)) {
      // The probability of being censored is within about 1e-9 of 1 here, so its logarithm and the
      // derivatives are taken as zero and the observation adds nothing.
      continue;
    } else if ((cls == LEFT && z < -10) || (cls == RIGHT && z > 10)) {
      // Far in the tail the probability is taken as its logarithm (a
      // series of the Mills ratio truncated after 105/z^8 is off by 1e-8
      // there), and the ratio of density to probability from the two logs.
      const double lp = fn_lnnormal(cls == LEFT ? z : -z);
      l = lp;
      m = (cls == LEFT ? 1 : -1) * std::exp(fn_lnnormalden(z) - lp);
      o = -m * (z + m);
    } else {
      // Right censoring has probability 1 - Phi(z) = Phi(-z), hence the turned sign. The density
      // is symmetric and can take z as it is; only m needs the sign of the side.
      const double u = cls == LEFT ? z : -z;
      const double P = fn_normal(u);
      l = std::log(P);
      m = (cls == LEFT ? 1 : -1) * fn_normalden(z) / P;
      o = -m * (z + m);
    }
    sum -= wt * l;
    // With need 0 neither g nor H is touched in this loop, which lets value_at pass a single
    // number and a null pointer for them.
    if (!need) continue;
    // The derivative of l by sig, from dz/dsig = -z/sig; the extra -1/sig comes from the -ln(sig)
    // term that only uncensored observations have.
    const double v = -m * z / sig - (cls == UNCENSORED ? 1 / sig : 0);
    const double gm = wt * m / sig, ho = wt * o / (sig * sig);
    // The mixed derivative by the index and sigma. One s turns a derivative by sig into one by
    // sigma; the diagonal element for sigma below needs s twice.
    const double hs = wt * s * (o * z + m) / (sig * sig);
    for (int j = 0; j < nx; ++j) {
      g[j] += gm * x[j];
      double *row = H + (size_t)j * ms;
      const double hx = ho * x[j];
      // Only the upper triangle is summed, in rows matsize apart rather than k apart. The signs
      // are reversed because f is minus the log likelihood.
      for (int c = j; c < nx; ++c) row[c] -= hx * x[c];
      row[k - 1] -= hs * x[j];
    }
    g[k - 1] -= wt * s * v;
    H[(size_t)(k - 1) * ms + (size_t)(k - 1)] -= wt * s * s * (-v + (o * z + m) * z / sig) / sig;
  }
  *f = sum;
  mem_free(x);
  return ml_hessian_fill(ctl, H, need);
}

namespace {

// ---- the fit ----------------------------------------------------------------------

// f at b alone; missing when the evaluator gives no number.
int value_at(MlControl *ctl, double *b, double *f) {
  double g0 = 0;
  return tobit_eval(ctl, b, f, &g0, nullptr, 0);
}

// Steps from b[i] by c, 2c, 4c ... upward (dir 1) or downward (-1) while
// each is better; true when the first step was.
int line_steps(MlControl *ctl, double *b, int i, double c, int dir, double *f, bool *moved) {
  *moved = false;
  // Each step starts from the last accepted point: from b[i] = 2 with c = 1 the trials are 3, 5
  // and 9. If 9 is no better, b[i] goes back to 5, so b and *f always describe the same point on a
  // normal return.
  double step = c;
  for (;;) {
    const double keep = b[i];
    b[i] = keep + dir * step;
    double t = 0;
    if (int rc = value_at(ctl, b, &t)) return rc;
    if (!(t < *f) || is_missing(t)) {
      b[i] = keep;
      return 0;
    }
    *f = t;
    *moved = true;
    step *= 2;
    if (poll_step()) return 1;
  }
}

// The search along the constant b[0] of the constant-only model.
int search_constant(MlControl *ctl, double *b, double *f) {
  // The first step is half the size of the constant. From a constant of 0 there is no step to
  // take, so it is left alone.
  const double c = std::fabs(b[0] / 2);
  if (c == 0) return 0;
  bool moved = false;
  if (int rc = line_steps(ctl, b, 0, c, 1, f, &moved)) return rc;
  // Downward is tried only if the first upward step failed; once upward has gained, the near side
  // is not searched again.
  if (!moved)
    if (int rc = line_steps(ctl, b, 0, c, -1, f, &moved)) return rc;
  return 0;
}

// Doubling, else halving, sigma (b[1]) while the value improves.
int search_sigma(MlControl *ctl, double *b, double *f) {
  // Halving is tried only when the first doubling brought no gain. Both moves keep sigma positive,
  // which tobit_eval requires.
  for (int dir = 0; dir < 2; ++dir) {
    bool moved = false;
    for (;;) {
      const double keep = b[1];
      b[1] = dir == 0 ? keep * 2 : keep / 2;
      double t = 0;
      if (int rc = value_at(ctl, b, &t)) return rc;
      if (is_missing(t) || !(t < *f)) {
        b[1] = keep;
        break;
      }
      *f = t;
      moved = true;
      if (poll_step()) return 1;
    }
    if (moved) break;
  }
  return 0;
}

// Totals of one pass over the sample, kept apart because weights enter them differently: a
// frequency weight of 3 adds 1 to rows and 3 to n and count, an importance weight of 0.5 adds 1 to
// rows and n but 0.5 to count.
struct Sums {
  double n = 0;                 // observations (sum of frequency weights)
  double count[3] = {0, 0, 0};  // class counts
  double S1 = 0, S2 = 0;        // sums of w y and w y^2 over the uncensored
  int64_t rows = 0;             // observations read
};

int class_pass(const TobitWork *w, bool fweights, Sums *s) {
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    if (!data_getbyte(w->marker, i)) continue;
    const double wt = weight_at(w, i);
    const double y = data_getnum(w->depvar, i);
    const int cls = censor_class(w, i, y);
    ++s->rows;
    s->n += fweights ? wt : 1;
    // Analytic weights count each observation once here, though they do enter S1 and S2 below.
    s->count[cls] += w->aweights ? 1 : wt;
    if (cls == UNCENSORED) {
      s->S1 += wt * y;
      s->S2 += wt * y * y;
    }
  }
  return 0;
}

// Replaces the previous estimates with this fit: matrices and stripe first, then the two objects
// display reads, then the statistics and e() entries. A failure part way leaves a partial set,
// which estimate clears on any nonzero code.
int store_results(MlControl *ctl, TobitWork *w, const double *b, const double *H,
                  const Sums &s) {
  const int k = ctl->k;
  // Means of the regressors as the set-up stored them, sigma's missing.
  std::vector<double> mns((size_t)k, sys_missing);
  MatrixView mv;
  // The namespace is set again before each matrix call, so none of them depends on what the call
  // before left current. The means have to be read before eret_clear_estimates.
  mat_cur_type = POSTED;
  mat_open("mns", &mv);
  for (int j = 0; j < k - 1 && mv.el && j < mv.cols; ++j) mns[(size_t)j] = mat_el(&mv, 0, j);
  eret_clear_estimates();
  mat_cur_type = POSTED;
  if (!mat_store_sym("VCE", H, 0, k - 1)) return 950;
  mat_cur_type = POSTED;
  if (!mat_store_rowvec("mns", mns.data(), 0, k - 1)) return 950;
  mat_cur_type = POSTED;
  if (!mat_store_rowvec("_b", b, 0, k - 1)) return 950;
  if (void *old = obj_lookup("colnames", EST_STRIPE_OBJTYPE)) obj_delete(old);
  StripeElement *cn = stripe_create("colnames", EST_STRIPE_OBJTYPE, k);
  if (!cn) return 950;
  stripe_from_varlist(cn, nullptr, 1, parsed_varlist.count, ctl->cons != 0);
  // The last name, after the regressors and the constant, belongs to sigma.
  stripe_elem_set_name(&cn[k - 1], "_se");
  const CensorLimits *lim = w->lim;
  void *t = obj_recreate("tobit", POSTED, k, 6, (uint32_t)sizeof(CensorLimits));
  if (!t) return 950;
  memcpy(t, lim, sizeof *lim);
  // The struct is about to be copied into an object that outlives this command, and model_data
  // points at a local of estimate; cleared first, the copy holds no dangling pointer.
  ctl->model_data = nullptr;
  void *p = obj_recreate("probit", POSTED, k, 3, (uint32_t)sizeof(MlControl));
  if (!p) return 950;
  memcpy(p, ctl, sizeof *ctl);
  int rc = est_post_ml_stats(false, s.n, ctl->ll_0, ctl->crit, k - 2, s.n - (k - 2), sys_missing,
                             ctl->offset_var);
  if (rc) return rc;
  // Set after the objects exist, since est_kind is what lets a later call without a variable list
  // go on to display.
  est_kind = ctl->model_kind;
  est_tsop = 0;
  const bool tobit = ctl->model_kind == KIND_TOBIT;
  if (!tobit) {
    rc = eret_setstr("censored", var_table.names[lim->censvar - 1]);
  } else {
    if (lim->ll_given) rc = eret_setnum("llopt", lim->ll);
    if (!rc && lim->ul_given) rc = eret_setnum("ulopt", lim->ul);
  }
  if (!rc) rc = eret_setstr("properties", "b V");
  if (!rc) rc = eret_setstr("predict", "tobit_p");
  if (!rc) rc = eret_setstr("crittype", ctl->crit_name);
  if (!rc) rc = est_set_cmd(tobit ? "tobit" : "cnreg", ctl->depvar);
  return rc;
}

// Counts the classes, fits the constant-only model when there is a constant, and starts the full
// model from its result. On success everything is stored; on failure the caller clears.
int tobit_fit(MlControl *ctl, TobitWork *w, bool fweights) {
  Sums s;
  if (int rc = class_pass(w, fweights, &s)) return rc;
  // Copied into the limits because that struct is stored whole, and display takes its censoring
  // summary from there.
  w->lim->count[0] = s.count[0];
  w->lim->count[1] = s.count[1];
  w->lim->count[2] = s.count[2];
  // More observations than parameters: the dependent variable and the
  // regressors, and one more with a constant.
  const int nvar = parsed_varlist.count;
  // Rows are compared, not weighted totals. With y, two regressors and a constant, nvar is 3 and
  // at least 5 rows are needed for the 4 parameters.
  if (!(s.rows > nvar + (ctl->cons ? 1 : 0))) {
    (void)err_report(2001);
    return 2000;
  }
  // The sum of frequency weights can exceed 32 bits, and converting such a double to int32_t would
  // be undefined.
  ctl->nobs = s.n < 2147483647.0 ? (int32_t)s.n : 2147483647;
  const size_t ms = (size_t)matsize;
  const uint32_t vec = (uint32_t)(ms * sizeof(double));
  // The destructor releases the three buffers on every return below, including a failed
  // allocation.
  struct Buffers {
    double *b, *g, *H;
    ~Buffers() {
      mem_free(H);
      mem_free(g);
      mem_free(b);
    }
  } buf{static_cast<double *>(mem_alloc(vec)), static_cast<double *>(mem_alloc(vec)),
        static_cast<double *>(mem_alloc((uint32_t)(ms * ms * sizeof(double))))};
  if (!buf.b || !buf.g || !buf.H) return err_report(909);
  double *b = buf.b;
  const int k = ctl->k;
  const double nu = s.count[UNCENSORED];
  double cons = 0, sigma = 0;
  if (ctl->cons) {
    const double mean = s.S1 / nu;
    double sd = std::sqrt(s.S2 / nu - mean * mean);
    // One uncensored value, or several equal ones, gives 0, and rounding can put a negative number
    // under the root. Either way the start becomes 1, as sigma must be positive.
    if (!(sd > 0) || is_missing(sd)) sd = 1;
    // The constant-only model runs through the same evaluator: with no regressors and k = 2, b is
    // just the constant and sigma. An offset still enters the index.
    const std::vector<int32_t> cov = w->cov;
    w->cov.clear();
    ctl->k = 2;
    b[0] = mean;
    b[1] = sd;
    double f = 0;
    int rc = value_at(ctl, b, &f);
    if (!rc) rc = search_constant(ctl, b, &f);
    if (!rc) rc = search_sigma(ctl, b, &f);
    // The constant is searched again because a changed sigma can move its best value.
    if (!rc) rc = search_constant(ctl, b, &f);
    const uint8_t show = ctl->show_log;
    ctl->show_log = 0;
    if (!rc) rc = nr_maximize(0, ctl, tobit_eval, b, buf.g, buf.H);
    ctl->show_log = show;
    // Restored before rc is looked at, so cov, k and show_log are whole again on the error path
    // too.
    w->cov = cov;
    ctl->k = k;
    if (rc) return rc;
    if (ctl->state == ML_STATE_ITER_LIMIT || ctl->state == ML_STATE_RIDGE) return 9477;
    // Saved now because the full fit below puts its own value in crit.
    ctl->ll_0 = ctl->crit;
    cons = b[0];
    sigma = b[1];
  } else {
    ctl->ll_0 = sys_missing;
    sigma = s.S2 / nu;
  }
  // The slopes start at 0, so with two regressors and a constant b is {0, 0, cons, sigma}: the
  // full fit begins exactly at the constant-only solution.
  for (int j = 0; j < k; ++j) b[j] = 0;
  if (ctl->cons) b[k - 2] = cons;
  b[k - 1] = sigma;
  if (int rc = nr_maximize(0, ctl, tobit_eval, b, buf.g, buf.H)) return rc;
  return store_results(ctl, w, b, buf.H, s);
}

// The extremes of the dependent variable and the count of uncensored
// observations over the sample.
int limits_pass(TobitWork *w, double *lo, double *hi) {
  *lo = sys_missing;
  *hi = -sys_missing;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    if (!data_getbyte(w->marker, i)) continue;
    const double y = data_getnum(w->depvar, i);
    // sys_missing serves as the largest number and its negative as the smallest, so the first
    // value in the sample replaces both.
    if (y < *lo) *lo = y;
    if (y > *hi) *hi = y;
  }
  return 0;
}

// Counts rows without weights. The limits must be filled in before the call, since censor_class
// compares y with them.
int count_uncensored(TobitWork *w, int64_t *n) {
  *n = 0;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    if (!data_getbyte(w->marker, i)) continue;
    if (censor_class(w, i, data_getnum(w->depvar, i)) == UNCENSORED) ++*n;
  }
  return 0;
}

// Marks the sample, settles the limits, builds the coefficient layout and runs the fit. w lives on
// this stack frame and is lent to the evaluator through ctl->model_data for the length of
// tobit_fit.
int estimate(MlControl *ctl, CensorLimits *lim) {
  if (int rc = mark_sample(1, 1, lim->censvar, 0, ctl->offset_var)) return rc;
  TobitWork w;
  w.depvar = parsed_varlist.vars[0];
  w.marker = sample_marker_var;
  w.weight = weight_spec.given ? sample_weight_var : 0;
  w.aweights = weight_spec.given && weight_spec.type == WGT_AW;
  w.lim = lim;
  // The passes before the fit stop only at a Break, which leaves no results
  // of an earlier fit behind: "(e)" already holds this fit's sample.
  double lo = 0, hi = 0;
  if (int rc = limits_pass(&w, &lo, &hi)) {
    eret_clear();
    return rc;
  }
  // A limit named without a number becomes the extreme of the sample: if y runs from 0 to 10, a
  // bare ll means 0 and a bare ul means 10, and observations at that value are censored.
  if (lim->ll_given && is_missing(lim->ll)) lim->ll = lo;
  if (lim->ul_given && is_missing(lim->ul)) lim->ul = hi;
  int64_t nu = 0;
  if (int rc = count_uncensored(&w, &nu)) {
    eret_clear();
    return rc;
  }
  if (nu == 0) {
    out_class = OUT_TEXT;
    out_text("no uncensored observations");
    out_newline();
    return 2000;
  }
  if (int rc = ml_initial_values(true, ctl, true)) return rc <= 0 ? 2000 : rc;
  ctl->stop_at_zero = 0;
  // One ancillary parameter, sigma, follows the coefficients.
  ctl->n_cut = 1;
  // Element 0 is the dependent variable. store_results names the coefficients from the same
  // parsed_varlist, so the list must not change between here and there.
  for (int e = 1; e < parsed_varlist.count; ++e) w.cov.push_back(parsed_varlist.vars[(size_t)e]);
  ctl->k = (int)w.cov.size() + (ctl->cons ? 1 : 0) + 1;
  // The evaluator's row buffer and the stride of H are both matsize, so a larger k would write
  // past them.
  if (ctl->k > matsize) return err_report(908);
  ctl->model_data = &w;
  const bool fweights = weight_spec.given && weight_spec.type == WGT_FW;
  const int rc = tobit_fit(ctl, &w, fweights);
  ctl->model_data = nullptr;
  if (rc) eret_clear();
  return rc;
}

// ---- display ----------------------------------------------------------------------

void summary_line(bool *first, double count, const char *kind, const char *op, double limit,
                  const char *depvar) {
  // An empty class gets no line, so the heading goes with whichever class prints first; the 17
  // spaces on later lines match its width.
  if (count == 0) return;
  out_class = OUT_TEXT;
  if (*first) out_text("  Obs. summary:  ");
  else out_spaces(17);
  *first = false;
  out_class = OUT_RESULT;
  out_number("%9.0g", count);
  out_class = OUT_TEXT;
  out_text(kind);
  out_text("censored observation");
  // The blank stands in for the plural s, so the limits line up whether the count is 1 or more.
  out_text(count == 1 ? " " : "s");
  if (op) {
    out_text(" at ");
    out_class = OUT_RESULT;
    char num[64];
    // The format pads on the left; the blanks are skipped so that the text reads like mpg<=17.
    numfmt_number_to_n(num, sizeof num, "%9.0g", limit);
    const char *p = num;
    while (*p == ' ') ++p;
    std::string text = abbrev_name(depvar, 8);
    text += op;
    text += p;
    out_text(text.c_str());
  }
  out_newline();
}

// Prints from the stored objects alone, so a repeat without a variable list shows the same table
// as the fit did. Returns 430 after printing when the maximization stopped short of convergence.
int display(bool coef) {
  const void *p = obj_lookup("probit", POSTED);
  const void *t = obj_lookup("tobit", POSTED);
  if (!p || !t) return err_report(301);
  MlControl ctl;
  CensorLimits lim;
  memcpy(&ctl, p, sizeof ctl);
  memcpy(&lim, t, sizeof lim);
  // matsize is a setting and can be smaller now than when the fit was stored.
  if (ctl.k > matsize) return err_report(908);
  est_stats_to_slots();
  const bool tobit = ctl.model_kind == KIND_TOBIT;
  if (coef && out_threshold < 3) {
    (void)ctab_header_nobs(&ctl, tobit ? "Tobit estimates" : "Censored normal regression");
    if (int rc = ctab_header_stats(&ctl)) return rc;
    (void)ctab_top();
    (void)ctab_set_eq(ctl.depvar);
    (void)ctab_titles("Coef.");
    (void)ctab_eq_row(nullptr);
    if (int rc = ctab_coef_rows(false, 1, 0)) return rc;
    (void)ctab_bottom();
    out_newline();
    bool first = true;
    summary_line(&first, lim.count[LEFT], "  left-", tobit ? "<=" : nullptr, lim.ll, ctl.depvar);
    summary_line(&first, lim.count[UNCENSORED], "     un", nullptr, 0, ctl.depvar);
    summary_line(&first, lim.count[RIGHT], " right-", tobit ? ">=" : nullptr, lim.ul, ctl.depvar);
  }
  if (ctl.state == ML_STATE_ITER_LIMIT || ctl.state == ML_STATE_RIDGE) return 430;
  return break_pending ? 1 : 0;
}

// With a variable list it fits and then displays; without one it only displays the last fit of the
// same kind. Options are read before opt_finish, and nothing is estimated until that has passed.
int censored_cmd(bool tobit) {
  (void)var_add_delete(0, false);  // forget an earlier refused scratch variable
  bool have_list = false;
  if (int rc = est_parse_start(WGT_AW | WGT_FW | WGT_IW, false, &have_list)) return rc;
  // The flag outlives a single call, so it is reset outside a by-loop and at the first group, but
  // not between groups.
  if (!by_running() || by_state.pass == 1) by_failed = false;
  const bool coef = opt_switch("coef", 3, 1) == 1;
  if (int rc = opt_level(1)) return rc;
  ctab_level = cmd_level;
  MlControl ctl{};
  CensorLimits lim{};
  lim.ul = lim.ll = sys_missing;
  if (have_list) {
    ctl.model_kind = tobit ? KIND_TOBIT : KIND_CNREG;
    (void)weight_assume(WGT_AW);
    ctl.cons = opt_switch("constant", 3, 1) == 1;
    if (parsed_varlist.count == 1 && !ctl.cons) return err_report(102);
    ctl.show_log = 0;
    if (int rc = ml_maximize_options(&ctl, 4, 3, 4, 2, 2, 3)) return rc;
    if (tobit) {
      for (int side = 0; side < 2; ++side) {
        const char *name = side == 0 ? "ul" : "ll";
        double v = sys_missing;
        bool given = opt_reals(name, 2, &v, 1, true) == 1;
        // The option may carry a number or stand bare. A bare one is given with a missing limit,
        // which estimate replaces by the sample's extreme.
        if (!given) given = opt_find(name, 2, false) != 0;
        (side == 0 ? lim.ul_given : lim.ll_given) = given;
        (side == 0 ? lim.ul : lim.ll) = given ? v : sys_missing;
      }
      if (!lim.ul_given && !lim.ll_given) return err_report(198);
    } else {
      int32_t v = 0;
      if (opt_varlist("censored", 3, &v, 1) != 1) return err_report(198);
      lim.censvar = v;
    }
  }
  if (int rc = opt_finish()) return rc;
  if (have_list) {
    ctl.nonfreq = weight_spec.given && weight_spec.type != WGT_FW;
    if (int rc = estimate(&ctl, &lim)) {
      // A skipped last group still reports an earlier group's non-convergence.
      rc = est_rc_byok(rc);
      if (!rc && by_failed && by_state.last_group) rc = err_report(430);
      return rc;
    }
  }
  // Repeating _cnreg after a _tobit fit, or the reverse, is refused here.
  if (est_kind != (tobit ? KIND_TOBIT : KIND_CNREG)) return err_report(301);
  int rc = display(coef);
  // Non-convergence does not stop a by-loop: the code is held in by_failed and reported with the
  // last group, or at once outside a loop.
  if (rc == 430) {
    by_failed = true;
    rc = 0;
  }
  if (by_failed && (!by_running() || by_state.last_group)) rc = err_report(430);
  return rc;
}

}  // namespace

int tobit_cmd() { return censored_cmd(true); }
int cnreg_cmd() { return censored_cmd(false); }
