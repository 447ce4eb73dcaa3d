// The linearised survey variance: the sample pass of _robust, the engine
// that walks the design in (stratum, PSU) order accumulating the variance
// of the score totals, and the sandwich with the input variance.  One
// matsize-strided array holds the design meat in its lower triangle and
// the off-diagonal part of the SRS meat in its strict upper triangle.
#include "engine/estim/robustsvy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/estim/svyvar.h"
#include "engine/expr/eval.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/matrix/matwork.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

int say(const char *msg, int rc) {
  out_class = OUT_ERROR;
  out_text(msg);
  out_newline();
  return rc;
}

// A null unit lets psu_label choose the noun, so a design given through cluster() reads "stratum
// with only one cluster detected"; strata without PSUs pass "observation" instead.
int unit_error(const SurveySpec *s, const char *lead, const char *unit) {
  std::string m = std::string(lead) + " " + (unit ? unit : (s->psu_label ? "PSU" : "cluster")) + " detected";
  return say(m.c_str(), 460);
}

// Lexicographic (strata, PSU) order; strings compare as texts.
bool value_less(int v, int32_t a, int32_t b, int *cmp) {
  // Variable 0 means that this design level is absent. The two observations then compare equal,
  // and the caller's sort falls through to its next key.
  if (!v) {
    *cmp = 0;
    return false;
  }
  // For a string variable the type code is also the cell's width, so it bounds the comparison when
  // a text fills the cell with no terminator.
  if (type_is_str(var_table.types[v - 1])) {
    const int c = strncmp((const char *)data_cellptr(v, a), (const char *)data_cellptr(v, b),
                          (size_t)var_table.types[v - 1]);
    *cmp = c;
    return c < 0;
  }
  const double x = data_getnum(v, a), y = data_getnum(v, b);
  *cmp = x < y ? -1 : x > y ? 1 : 0;
  return x < y;
}

// Shared state of the three walks: d is one observation's score columns, q the running total of
// the current PSU and r the total of the current stratum. Each has dim entries. A receives both
// meats, so the design terms must stay in its lower triangle.
struct Walker {
  SurveySpec *s;
  double *A;
  double *diag;  // SRS diagonal, with vsrs
  std::vector<double> d, q, r;
  // A frequency weight w stands for w identical observations and adds w dd', while other weights
  // multiply the score itself and add (w d)(w d)'. With w = 3 that is 3 dd' against 9 dd'.
  bool fw;
  Walker(SurveySpec *spec, double *a, double *dg)
      : s(spec), A(a), diag(dg), d((size_t)spec->dim), q((size_t)spec->dim), r((size_t)spec->dim),
        fw(spec->weight_type == WGT_FW) {}
  double weight(int32_t i) const { return s->weight_var ? data_getnum(s->weight_var, i) : 1.0; }
  bool in_sub(int32_t i) const { return !s->subpop_var || data_getnum(s->subpop_var, i) != 0; }
  // The score-weighted columns of observation i into d.
  void make_d(int32_t i) {
    // Each equation's score multiplies the columns in that equation's inclusive range, and column
    // variable 0 is the constant. A score of 0.5 over a column worth 4 and the constant gives d =
    // (2, 0.5).
    for (int32_t e = 0; e < s->n_eq; ++e) {
      const double u = data_getnum(s->score_vars[(size_t)e], i);
      for (int32_t c = s->eq_ranges[(size_t)e].first; c <= s->eq_ranges[(size_t)e].second; ++c) {
        const int32_t v = s->col_vars[(size_t)c];
        d[(size_t)c] = u * (v ? data_getnum(v, i) : 1.0);
      }
    }
  }
  // Takes d before any weighting and applies w once, so callers must run it before they multiply d
  // by the weight.
  void srs(double w) {
    if (s->vsrs) rob_accum_outer(s->dim, d.data(), diag, A, w);
  }
  // q += w d over one observation of the subpopulation (with the SRS terms).
  void add_total(int32_t i, std::vector<double> &t) {
    // An observation outside the subpopulation adds nothing to the total, but its PSU has already
    // been counted by the caller, which tests for a new group first.
    if (!in_sub(i)) return;
    const double w = weight(i);
    make_d(i);
    srs(w);
    for (int32_t c = 0; c < s->dim; ++c) t[(size_t)c] += w * d[(size_t)c];
  }
};

// Without strata or PSUs each observation is its own unit and its outer product goes straight into
// A, not centred about a mean. The index order does not affect the grouping here.
int no_design(Walker &W, SurveySpec *s) {
  double prev = -1;
  for (int32_t i : s->index) {
    if (poll_step()) return 1;
    // The fpc is checked before the subpopulation test, so observations outside the subpopulation
    // are held to it too.
    if (s->fpc_var)
      if (int rc = svy_fpc_check(&prev, s->fpc_var, i)) return rc;
    if (!W.in_sub(i)) continue;
    const double w = W.weight(i);
    W.make_d(i);
    W.srs(w);
    if (W.fw) {
      rob_accum_plain(s->dim, W.d.data(), W.A, w);
    } else {
      for (double &x : W.d) x *= w;
      rob_accum_plain(s->dim, W.d.data(), W.A, 1);
    }
  }
  const double N = s->N;
  double f = 0;
  // With too few observations the command stops with 461 if fatal is set; otherwise f stays 0 and
  // the scaling below turns the design meat into zeros.
  if (N <= s->minus) {
    if (s->fatal) {
      char buf[120];
      snprintf(buf, sizeof buf, "number of obs must be greater than %d for robust variance computation", (int)s->minus);
      return say(buf, 461);
    }
  } else {
    // The small-sample factor: N = 100 with minus = 1 gives 100/99, and minus = 0 gives 1.
    f = N / (N - s->minus);
  }
  if (s->fpc_var) {
    double state = -1;
    if (int rc = svy_fpc_factor(&f, &state, prev, N)) return rc;
  }
  // Only the lower triangle is scaled; the SRS terms above the diagonal get their own factor in
  // svy_engine.
  svy_scale_lower(s->dim, W.A, f);
  s->n_psu = N;
  s->n_strata = 1;
  return 0;
}

// Sums the scores within each PSU and adds the outer product of each total. PSUs are recognised by
// a change between neighbours, so the index must already be sorted by PSU.
int psu_only(Walker &W, SurveySpec *s) {
  double prev = -1, G = 0;
  std::fill(W.q.begin(), W.q.end(), 0.0);
  for (size_t t = 0; t < s->index.size(); ++t) {
    if (poll_step()) return 1;
    const int32_t i = s->index[t];
    // The first observation is passed negated to start the comparison and its result is ignored.
    // After that svy_group_changed returns nonzero while the observation is still in the same
    // group, despite its name, so a zero marks a new PSU.
    if (t == 0) {
      (void)svy_group_changed(0, s->psu_var, -i);
      G = 1;
    } else if (!svy_group_changed(0, s->psu_var, i)) {
      // The finished PSU is added and q cleared before the current observation joins, so that
      // observation opens the new total.
      rob_accum_plain(s->dim, W.q.data(), W.A, 1);
      std::fill(W.q.begin(), W.q.end(), 0.0);
      G += 1;
    }
    if (s->fpc_var)
      if (int rc = svy_fpc_check(&prev, s->fpc_var, i)) return rc;
    W.add_total(i, W.q);
  }
  // No change of group follows the last PSU, so its total is added here.
  rob_accum_plain(s->dim, W.q.data(), W.A, 1);
  const double N = s->N;
  double f = 1;
  if (s->minus != 0) {
    if (s->minus >= N) {
      if (s->fatal) {
        char buf[120];
        snprintf(buf, sizeof buf, "number of obs must be greater than %d for robust variance computation", (int)s->minus);
        return say(buf, 461);
      }
      f = 0;
    } else if (G <= 1) {
      if (s->fatal) return unit_error(s, "only one", nullptr);
      f = 0;
    } else {
      // Both forms agree at minus = 1. With N = 100, G = 10 and minus = 3 the factor is 99·10 /
      // (97·9), about 1.134.
      f = s->minus == 1 ? G / (G - 1) : (N - 1) * G / ((N - s->minus) * (G - 1));
    }
  }
  if (s->fpc_var) {
    double state = -1;
    if (int rc = svy_fpc_factor(&f, &state, prev, G)) return rc;
  }
  svy_scale_lower(s->dim, W.A, f);
  s->n_psu = G;
  s->n_strata = 1;
  return 0;
}

// Strata, with PSUs or each observation its own PSU.
int strata_walk(Walker &W, SurveySpec *s) {
  // Handles one stratum at a time in two passes: the first finds the stratum total and the unit
  // count, which the second needs to centre each unit's total. The index must be sorted by
  // stratum, then by PSU.
  const double N = s->N;
  double g = s->minus <= 1 ? 1 : (N - 1) / (N - s->minus);
  // When N equals minus the division above may be by zero; this branch either returns or replaces
  // g with 0 before it is used.
  if (N <= s->minus) {
    if (s->fatal) {
      char buf[120];
      snprintf(buf, sizeof buf, "number of obs must be greater than %d for robust variance computation", (int)s->minus);
      return say(buf, 461);
    }
    g = 0;
  }
  const bool psus = s->psu_var != 0;
  // Unlike prev, which starts afresh in each stratum, state is carried from one stratum's fpc
  // factor to the next.
  double state = -1, total_psu = 0;
  int32_t nstrata = 0;
  const size_t n = s->index.size();
  size_t start = 0;
  while (start < n) {
    // The stratum runs from start to end - 1.
    size_t end = start + 1;
    (void)svy_group_changed(2, s->strata_var, -s->index[start]);
    while (end < n && svy_group_changed(2, s->strata_var, s->index[end])) ++end;
    // Pass 1: the stratum total and its PSU count.
    std::fill(W.r.begin(), W.r.end(), 0.0);
    double nh = 0, prev = -1;
    // Units are counted before the subpopulation test, so a unit with no member in the
    // subpopulation still raises nh. The first observation of a stratum opens a new PSU even if
    // its PSU value equals the last one of the stratum before.
    for (size_t t = start; t < end; ++t) {
      if (poll_step()) return 1;
      const int32_t i = s->index[t];
      if (psus) {
        if (t == start) {
          (void)svy_group_changed(1, s->psu_var, -i);
          nh = 1;
        } else if (!svy_group_changed(1, s->psu_var, i)) {
          nh += 1;
        }
      } else {
        // Without PSUs a frequency weight of 3 counts as three units, matching the
        // repeated-observation reading of such weights.
        nh += W.fw ? W.weight(i) : 1;
      }
      if (s->fpc_var)
        if (int rc = svy_fpc_check(&prev, s->fpc_var, i)) return rc;
      if (!W.in_sub(i)) continue;
      const double w = W.weight(i);
      W.make_d(i);
      for (int32_t c = 0; c < s->dim; ++c) W.r[(size_t)c] += w * W.d[(size_t)c];
    }
    double factor = 0;
    // A stratum with a single unit has no spread to measure. When fatal is off, g becomes 0 and
    // stays 0, so the end of the walk clears the whole design meat, not just this stratum's part.
    if (nh <= 1) {
      if (s->fatal) return unit_error(s, "stratum with only one", psus ? nullptr : "observation");
      g = 0;
    } else {
      // The extra nh in the divisor suits deviations left multiplied by nh: nh/(nh-1)·(q - r/nh)²
      // equals (nh·q - r)² / ((nh-1)·nh). With nh = 4, q = 3 and r = 8 both sides are 4/3. For
      // minus = 0 the divisor nh² undoes that multiplication and leaves no correction.
      factor = s->minus == 0 ? 1 / (nh * nh) : g / ((nh - 1) * nh);
    }
    if (s->fpc_var)
      if (int rc = svy_fpc_factor(&factor, &state, prev, nh)) return rc;
    // Pass 2: each PSU's total about the stratum's.
    std::fill(W.q.begin(), W.q.end(), 0.0);
    for (size_t t = start; t < end; ++t) {
      if (poll_step()) return 1;
      const int32_t i = s->index[t];
      if (psus) {
        if (t == start) {
          (void)svy_group_changed(3, s->psu_var, -i);
        } else if (!svy_group_changed(3, s->psu_var, i)) {
          // A PSU with no subpopulation member arrives here with q = 0 and still contributes,
          // since zero also deviates from the stratum mean.
          rob_accum_centered(s->dim, W.q.data(), W.r.data(), W.A, nh, factor);
          std::fill(W.q.begin(), W.q.end(), 0.0);
        }
        W.add_total(i, W.q);
        continue;
      }
      const double w = W.weight(i);
      if (W.in_sub(i)) {
        W.make_d(i);
        // The SRS terms are taken while d is still unweighted; the line that multiplies d by w
        // must come later.
        W.srs(w);
        if (W.fw) {
          rob_accum_centered(s->dim, W.d.data(), W.r.data(), W.A, nh, factor * w);
        } else {
          for (double &x : W.d) x *= w;
          rob_accum_centered(s->dim, W.d.data(), W.r.data(), W.A, nh, factor);
        }
      } else {
        // A unit outside the subpopulation has total 0, so its deviation scaled by nh is -r. The
        // sign cancels in the outer product and r itself can be accumulated.
        rob_accum_plain(s->dim, W.r.data(), W.A, W.fw ? factor * w : factor);
      }
    }
    // The stratum's last PSU has no later observation to trigger its accumulation.
    if (psus) rob_accum_centered(s->dim, W.q.data(), W.r.data(), W.A, nh, factor);
    total_psu += nh;
    ++nstrata;
    start = end;
  }
  // g is 0 if N was not above minus or if some stratum had one unit. Strata handled before or
  // after that one may have added terms, so they are cleared together.
  if (g == 0) svy_scale_lower(s->dim, W.A, 0);
  s->n_psu = total_psu;
  s->n_strata = nstrata;
  return 0;
}

// V X V for the symmetric X (lower triangle of A, or the SRS meat) into out.
void sandwich(int n, const double *V, const std::vector<double> &X, double *out) {
  // V is stepped by matsize while X, T and out are packed n by n. No transpose is taken, so the
  // result is symmetric only for a symmetric V. The result goes to a separate buffer because V is
  // read throughout.
  const size_t ms = (size_t)matsize;
  std::vector<long double> T((size_t)n * (size_t)n);
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b) {
      long double t = 0;
      for (int h = 0; h < n; ++h) t += (long double)V[(size_t)a * ms + h] * X[(size_t)h * n + b];
      T[(size_t)a * n + b] = t;
    }
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b) {
      long double t = 0;
      for (int h = 0; h < n; ++h) t += T[(size_t)a * n + h] * V[(size_t)h * ms + b];
      out[(size_t)a * n + b] = (double)t;
    }
}

}  // namespace

void svy_spec_init(SurveySpec *spec, int32_t score, const std::vector<int32_t> &cols) {
  *spec = SurveySpec{};
  spec->n_eq = 1;
  spec->score_vars = {score};
  spec->col_vars = cols;
  spec->n_cols = spec->dim = (int32_t)cols.size();
  // Ranges include their last column: three columns give {0, 2}.
  spec->eq_ranges = {{0, spec->dim - 1}};
}

// Builds or takes over the index, sorts it, lets one of the three walks fill A, then forms the
// sandwiches. V is overwritten only after the walk and the weight rescaling have succeeded, so an
// error from those steps leaves the caller's variance as it was.
int svy_engine(SurveySpec *s, double *V) {
  const int n = s->dim;
  const size_t ms = (size_t)matsize;
  double *A = mat_work_alloc();
  if (!A) return err_report(909);
  std::vector<double> diag((size_t)n, 0.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) A[(size_t)i * ms + j] = 0;
  // Used when the caller supplies a marker variable and no index; robust_cmd arrives with the
  // index already filled by sample_pass.
  if (s->index.empty() && s->touse_var) {
    for (int32_t i = obs_range.first; i <= obs_range.last; ++i)
      if (data_getnum(s->touse_var, i) != 0) s->index.push_back(i);
  }
  // The walks find groups by comparing neighbours, so equal strata and PSUs must be adjacent. The
  // stable sort keeps ties in their earlier order, which makes the order of summation repeatable.
  if (s->strata_var || s->psu_var) {
    const int sv = s->strata_var, pv = s->psu_var;
    std::stable_sort(s->index.begin(), s->index.end(), [sv, pv](int32_t a, int32_t b) {
      int c = 0;
      if (value_less(sv, a, b, &c)) return true;
      if (c != 0) return false;
      return value_less(pv, a, b, &c);
    });
  }
  Walker W(s, A, diag.data());
  // Strata take precedence: strata_walk handles a PSU variable itself, and psu_only runs only when
  // there are no strata.
  int rc = !s->strata_var && !s->psu_var ? no_design(W, s)
           : s->strata_var             ? strata_walk(W, s)
                                       : psu_only(W, s);
  const bool aw = s->weight_type == WGT_AW;
  if (!rc && aw) {
    // Analytic weights are rescaled to sum to N. The weight enters the meat twice, so the factor
    // is squared: N = 50 and a weight sum of 200 give 0.25² = 0.0625.
    if (s->sum_w == 0) rc = say("sum of weights equals zero", 463);
    else svy_scale_lower(n, A, (s->N / s->sum_w) * (s->N / s->sum_w));
  }
  if (rc) {
    mat_work_free(A);
    return rc;
  }
  std::vector<double> M((size_t)n * (size_t)n), out((size_t)n * (size_t)n);
  // Mirrors the lower triangle into a full matrix; the entries above the diagonal of A belong to
  // the SRS meat and must not be read here.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) M[(size_t)i * n + j] = M[(size_t)j * n + i] = A[(size_t)i * ms + j];
  if (s->vsrs) {
    std::vector<double> S((size_t)n * (size_t)n);
    // The SRS meat is put together from its separate diagonal and the strict upper triangle of A.
    for (int i = 0; i < n; ++i) {
      S[(size_t)i * n + i] = diag[(size_t)i];
      for (int j = i + 1; j < n; ++j) S[(size_t)i * n + j] = S[(size_t)j * n + i] = A[(size_t)i * ms + j];
    }
    const bool weighted = s->weight_var != 0;
    const double e = s->minus != 0 ? 1 : 0;
    double nn, WW;
    // nn is the sample size and WW the estimated population size. With srssubpop both are taken
    // from the subpopulation instead of the whole sample.
    if (s->srssubpop && s->subpop_var) {
      nn = W.fw ? s->sum_wsub : s->n_sub;
      WW = weighted ? s->sum_wsub : nn;
    } else {
      nn = s->N;
      WW = weighted ? s->sum_w : s->N;
    }
    // With nn = 100, WW = 500 and minus nonzero, o is 500/99, about 5.05. The fpc then multiplies
    // it by 1 - 100/500 = 0.8. An empty or too small base gives 0 instead of a division by zero.
    double o = WW == 0 || nn <= e ? 0 : WW / (nn - e);
    if (s->fpc_var && WW != 0) o *= 1 - nn / WW;
    if (aw && s->sum_w != 0) o *= (s->N / s->sum_w) * (s->N / s->sum_w);
    for (double &x : S) x *= o;
    // This must come before V is replaced below, because both sandwiches need the input variance.
    sandwich(n, V, S, out.data());
    if (s->vsrs_name[0]) {
      mat_cur_type = MAT_USER_TYPE;
      if (!mat_store(s->vsrs_name, MAT_DENSE, out.data(), n, 0, n - 1, 0, n - 1)) rc = 950;
    }
  }
  sandwich(n, V, M, out.data());
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) V[(size_t)i * ms + j] = out[(size_t)i * n + j];
  mat_work_free(A);
  return rc;
}

int svy_engine_internal(SurveySpec *spec, double *V) {
  spec->vin_type = 19;
  if (int rc = svy_engine(spec, V)) return rc;
  // The old cluster entries are dropped first, so a run without a PSU variable does not keep those
  // of an earlier one.
  eret_drop_clustvar();
  eret_drop_nclust();
  if (spec->psu_var) {
    if (int rc = eret_set_clustvar(var_table.names[spec->psu_var - 1])) return rc;
    if (int rc = eret_set_nclust((int32_t)spec->n_psu)) return rc;
  }
  return eret_set_vcetype("Robust");
}

namespace {

// The sample of the command: observations of the range that pass if, with
// every score, column and design variable present and a usable weight.
int sample_pass(SurveySpec *s) {
  // Applies the sample rules, fills the index in dataset order and gathers the counts and weight
  // sums that the engine's factors use.
  const bool weighted = weight_spec.given != 0;
  const uint8_t wt = weighted ? weight_spec.type : 0;
  s->weight_type = wt;
  if (weighted) {
    // The weight expression is evaluated once per observation into this new variable, from which
    // the walks read it back. A negative return carries the error code with its sign reversed.
    const int v = var_add_delete(TYPE_DOUBLE, true);
    if (v < 0) return -v;
    s->weight_var = v;
  }
  s->sum_w = s->sum_wsub = 0;
  s->n_sub = 0;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    if (!cmd_touse(i)) continue;
    bool ok = true;
    for (int32_t v : s->score_vars) ok = ok && svy_value_present(v, i, false);
    for (int32_t v : s->col_vars) ok = ok && (v == 0 || svy_value_present(v, i, false));
    ok = ok && svy_value_present(s->strata_var, i, true) && svy_value_present(s->psu_var, i, true) &&
         svy_value_present(s->fpc_var, i, false) && svy_value_present(s->subpop_var, i, false);
    if (!ok) continue;
    double w = 1;
    if (weighted) {
      w = eval_expr_double(&weight_spec.exp, i);
      if (is_missing(w)) continue;
      // zeroweight keeps observations of weight 0 in the sample, where they still count as units,
      // but a zero frequency weight is dropped regardless.
      if (w == 0 && (!s->zeroweight || wt == WGT_FW)) continue;
      // Weight errors are raised only for observations that passed the tests above, so a negative
      // or fractional weight on an excluded observation does no harm.
      if (w < 0 && wt != WGT_IW) return err_report(402);
      if (wt == WGT_FW && w != std::floor(w)) return err_report(401);
      data_putnum(s->weight_var, i, w);
    }
    s->index.push_back(i);
    s->sum_w += w;
    if (!s->subpop_var || data_getnum(s->subpop_var, i) != 0) {
      ++s->n_sub;
      s->sum_wsub += w;
    }
  }
  s->N = (double)s->index.size();
  // For frequency weights N is the number of observations represented: weights 2, 3 and 1 give N =
  // 6 although the index holds three entries.
  if (wt == WGT_FW) {
    s->sum_w = std::round(s->sum_w);
    s->sum_wsub = std::round(s->sum_wsub);
    s->N = s->sum_w;
  }
  if (!weighted) s->sum_w = s->N, s->sum_wsub = s->n_sub;
  return 0;
}

// Asks for up to two variables so that a second one can be noticed and refused with 103. An absent
// option yields 0, which the rest of the code reads as no such variable.
int one_var_option(const char *name, int minlen, int32_t *out) {
  int32_t v[2] = {0, 0};
  const int got = opt_varlist(name, minlen, v, 2);
  if (got > 1) return err_report(103);
  if (got < 0) return 198;
  *out = got == 1 ? v[0] : 0;
  return 0;
}

// The named results stop at the first failure, but the numbered slots are filled in any case.
// Without a subpopulation slots 5 and 6 hold missing.
int post_results(const SurveySpec *s) {
  double *slot = ret_result_slots;
  const bool sub = s->subpop_var != 0;
  int rc = rret_setnum("N", s->N);
  if (!rc) rc = rret_setnum("N_strata", s->n_strata);
  if (!rc) rc = rret_setnum("N_clust", s->n_psu);
  if (!rc) rc = rret_setnum("sum_w", s->sum_w);
  if (!rc && sub) rc = rret_setnum("N_sub", s->weight_type == WGT_FW ? s->sum_wsub : s->n_sub);
  if (!rc && sub) rc = rret_setnum("sum_wsub", s->sum_wsub);
  slot[1] = s->N;
  slot[2] = s->n_strata;
  slot[3] = s->n_psu;
  slot[4] = s->sum_w;
  slot[5] = sub ? (s->weight_type == WGT_FW ? s->sum_wsub : s->n_sub) : sys_missing;
  slot[6] = sub ? s->sum_wsub : sys_missing;
  return rc;
}

}  // namespace

// Parses the options, loads the input variance, derives the equations from its column names, draws
// the sample, runs the engine on a working copy and writes the result back where the input came
// from.
int robust_cmd() {
  cmd_state.weight_types = WGT_AW | WGT_FW | WGT_PW | WGT_IW;
  cmd_state.weight_mode = 0;
  cmd_state.options_mode = 0;
  cmd_state.varlist_mode = 1;
  if (int rc = cmd_parse()) return rc;
  if (parsed_varlist.count > 200) return err_report(103);
  (void)weight_assume(WGT_PW);
  SurveySpec s;
  if (int rc = one_var_option("strata", 3, &s.strata_var)) return rc;
  if (int rc = one_var_option("psu", 3, &s.psu_var)) return rc;
  // cluster() is consulted only when psu() named no variable; it fills the same field and changes
  // only the noun used in messages.
  if (!s.psu_var) {
    if (int rc = one_var_option("cluster", 2, &s.psu_var)) return rc;
    if (s.psu_var) s.psu_label = 0;
  }
  if (int rc = one_var_option("fpc", 3, &s.fpc_var)) return rc;
  if (int rc = one_var_option("subpop", 3, &s.subpop_var)) return rc;
  double minus = 1;
  if (opt_reals("minus", 5, &minus, 1, true) == 1) {
    if (minus < 0) return say("minus() must be >= 0", 198);
    // The value must be whole and within the int32_t range, or the cast below would alter it.
    if (minus != std::floor(minus) || minus > 2147483647.0) return err_report(198);
  }
  s.minus = (int32_t)minus;
  s.zeroweight = opt_switch("zeroweight", 4, 0) == 1;
  if (!opt_string("variance", 1, s.vin_name, sizeof s.vin_name, 1)) return 9701;
  if (!opt_string("vsrs", 4, s.vsrs_name, sizeof s.vsrs_name, 1)) return 9701;
  s.vsrs = s.vsrs_name[0] != 0;
  if (s.vsrs && s.subpop_var) s.srssubpop = opt_switch("srssubpop", 3, 0) == 1;
  // On by default. When switched off, designs with too few units yield a zero variance instead of
  // an error.
  s.fatal = opt_switch("fatal", 5, 1) == 1;
  if (int rc = opt_finish()) return rc;
  if (s.vsrs)
    if (int rc = mat_find_checked(s.vsrs_name, nullptr)) return rc;

  // The variance and its column stripe.
  MatrixView vin;
  const StripeElement *stripe = nullptr;
  int32_t ncols = 0;
  if (s.vin_name[0]) {
    mat_cur_type = MAT_USER_TYPE;
    if (int rc = mat_find_checked(s.vin_name, &vin)) return rc;
    // Symmetry is required because the engine multiplies by V on both sides without transposing.
    if (vin.rows != vin.cols || !mat_is_symmetric(s.vin_name, MAT_USER_TYPE)) return err_report(505);
    s.vin_type = MAT_USER_TYPE;
    stripe = stripe_of(s.vin_name, MAT_USER_TYPE, true, &ncols);
  } else {
    const int cls = est_kind_class();
    if (cls != 6 && cls != 7) return err_report(301);
    mat_cur_type = EST_POSTED_OBJTYPE;
    mat_open("VCE", &vin);
    if (!vin.hdr) return err_report(301);
    s.vin_type = EST_POSTED_OBJTYPE;
    void *cn = obj_find("colnames", EST_STRIPE_OBJTYPE, &ncols);
    if (cn) ncols = (int32_t)(obj_head(cn)->size / sizeof(StripeElement));
    stripe = static_cast<const StripeElement *>(cn);
  }
  s.dim = vin.rows;
  if (!stripe || ncols != s.dim) return err_report(198);
  s.col_vars.assign((size_t)s.dim, 0);
  bool any_op = false;
  if (int rc = stripe_resolve_vars(stripe, s.dim, false, false, nullptr, s.col_vars.data(), &any_op))
    return rc;
  s.n_cols = s.dim;
  // Neighbouring columns with the same equation name form one range: names a, a, b give {0, 1} and
  // {2, 2}. Only neighbours are compared, so a name that returns later starts another range.
  for (int32_t c = 0; c < s.dim; ++c) {
    const char *eq = stripe_get_eq(stripe, c);
    if (c == 0 || strcmp(eq, stripe_get_eq(stripe, c - 1)) != 0) s.eq_ranges.push_back({c, c});
    else s.eq_ranges.back().second = c;
  }
  for (int e = 0; e < parsed_varlist.count; ++e) s.score_vars.push_back(parsed_varlist.vars[(size_t)e]);
  s.n_eq = (int32_t)s.score_vars.size();
  // Scores are matched to equations by position, so the counts have to agree before the engine
  // indexes both lists together.
  if ((size_t)s.n_eq != s.eq_ranges.size())
    return say("number of scores must equal number of equations", 198);
  rret_clear();
  if (s.dim > matsize) return err_report(908);
  double *V = mat_work_alloc();
  if (!V) return err_report(909);
  const size_t ms = (size_t)matsize;
  // Spreads the input into a full matsize-strided copy. The engine works on this copy, and the
  // source matrix is written only after success.
  for (int i = 0; i < s.dim; ++i)
    for (int j = 0; j < s.dim; ++j) V[(size_t)i * ms + j] = mat_el(&vin, i, j);
  int rc = sample_pass(&s);
  // An empty sample reports no observations, posts N = 0 and returns 0, leaving the input variance
  // unchanged.
  if (!rc && s.index.empty()) {
    mat_work_free(V);
    (void)err_noobs();
    (void)rret_setnum("N", 0);
    ret_result_slots[1] = 0;
    return 0;
  }
  if (!rc) rc = svy_engine(&s, V);
  if (!rc && s.vsrs && s.vsrs_name[0]) {
    // The SRS matrix takes the input's names.
    if (s.vin_type == MAT_USER_TYPE) {
      // If either the column or the row names cannot be copied, the SRS matrix is dropped so that
      // it does not remain without its proper names.
      if (stripe_copy_user(s.vsrs_name, true, s.vin_name, true) ||
          stripe_copy_user(s.vsrs_name, false, s.vin_name, false)) {
        mat_drop_user(s.vsrs_name);
        rc = 950;
      }
    } else {
      StripeElement *cs = stripe_reuse(s.vsrs_name, MAT_USER_TYPE, true, s.dim);
      StripeElement *rs = stripe_reuse(s.vsrs_name, MAT_USER_TYPE, false, s.dim);
      if (!cs || !rs) {
        mat_drop_user(s.vsrs_name);
        rc = 950;
      } else {
        // The posted variance has one set of names here, used for both rows and columns.
        for (int32_t c = 0; c < s.dim; ++c) cs[c] = rs[c] = stripe[c];
      }
    }
  }
  if (!rc) {
    if (s.vin_type == MAT_USER_TYPE) {
      // The user matrix is replaced with its names kept.
      MatrixView out;
      mat_cur_type = MAT_USER_TYPE;
      mat_open(s.vin_name, &out);
      if (out.el && out.kind == MAT_DENSE) {
        // The two matrices differ in stride: V steps by matsize, the stored matrix by dim.
        for (int i = 0; i < s.dim; ++i)
          for (int j = 0; j < s.dim; ++j) out.el[(size_t)i * s.dim + j] = V[(size_t)i * ms + j];
      } else {
        rc = 950;
      }
    } else {
      mat_cur_type = EST_POSTED_OBJTYPE;
      if (!mat_store_sym("VCE", V, 0, s.dim - 1)) {
        // If the new variance cannot be stored, the estimation results are cleared as a whole
        // instead of being left without a valid one.
        eret_clear();
        rc = 950;
      }
      if (!rc) rc = eret_set_vcetype("Robust");
      eret_drop_clustvar();
      eret_drop_nclust();
      if (!rc && s.psu_var) {
        rc = eret_set_clustvar(var_table.names[s.psu_var - 1]);
        if (!rc) rc = eret_set_nclust((int32_t)s.n_psu);
      }
    }
  }
  mat_work_free(V);
  if (rc) return rc;
  return post_results(&s);
}
