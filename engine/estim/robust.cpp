// The sandwich variance f V M V of the built-in estimators: M sums the
// outer products of score-weighted regressor vectors over observations or
// clusters, f is the small-sample factor.  Sums run in long double so that
// the meat keeps the digits the bread has.
#include "engine/estim/robust.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/colmoves.h"
#include "engine/core/variables.h"
#include "engine/estim/esample.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/results.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matwork.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

int robust_parse(RobustSpec *rs, int minlen_cluster, int minlen_robust, int minlen_score,
                 const char *score_name) {
  // Two slots let a second name show up as a count above 1, so cluster(a b) ends in 103.
  int32_t cl[2] = {0, 0};
  const int got = opt_varlist("cluster", minlen_cluster, cl, 2);
  if (got > 1) return err_report(103);
  rs->cluster_var = got == 1 ? cl[0] : 0;
  // Under by the fit turns pweights into aweights in the first group; the
  // later groups read the type the user gave.
  static uint8_t first_type = 0;
  if (cmd_state.by_pass == 2) weight_spec.type = first_type;
  else first_type = weight_spec.type;
  const bool pw = weight_spec.given && weight_spec.type == WGT_PW;
  rs->pweighted = pw;
  // The default depends on the weights: with pweights robust is already on, so a 0 here can only
  // come from an explicit norobust, which is the case refused with 403.
  const int r = opt_switch("robust", minlen_robust, pw ? 1 : 0);
  if (pw && r == 0) return err_report(403);
  // A cluster variable switches robust on by itself, even after norobust, because the clustered
  // sum is formed inside the sandwich.
  rs->robust = r == 1 || rs->cluster_var != 0;
  if (minlen_score) {
    char name[64];
    if (!opt_text(score_name ? score_name : "score", minlen_score, name, sizeof name)) return 9701;
    // In earlier by-groups score_given stays 0, so robust_score_var supplies a scratch variable
    // instead and the named one is added just once.
    if (name[0] && (!by_running() || by_state.last_group)) {
      if (int rc = var_add(name, TYPE_DOUBLE)) return rc;
      // The new variable is taken to be the last in the table, so nothing may be added between
      // var_add and this read.
      const int v = var_table.count;
      for (int32_t i = 1; i <= dataset.N; ++i) data_putnum(v, i, sys_missing);
      rs->score_var = v;
      rs->score_given = 1;
    }
  }
  return 0;
}

int robust_score_var(RobustSpec *rs) {
  if (!rs->robust || rs->score_given) return 0;
  const int v = var_add_delete(TYPE_DOUBLE, true);
  // A negative result carries the error code with its sign turned; variable numbers are positive.
  if (v < 0) return -v;
  rs->score_var = v;
  return 0;
}

// Resets the fit's own fields but leaves those filled by robust_parse and robust_score_var
// (cluster, robust, score) as they are. nvars counts the dependent variable too, hence the minus
// 1. The caller still has to set N and k before robust_variance: with N left at 0 an unclustered
// run gets the factor 0 and a zero matrix.
void robust_init(RobustSpec *rs, int32_t marker, int32_t weight_var, int32_t nvars) {
  rs->touse_var = marker;
  rs->n_index = 0;
  rs->weight_var = weight_var;
  rs->n_regressors = nvars - 1;
  rs->constant = 1;
  rs->N = 0;
  rs->k = 1;
  rs->first_var = 0;
  rs->project = rs->regress_adj = rs->hc3 = rs->lev_one = rs->hc_mode = 0;
}

namespace {

// Cluster values compare as numbers or, for a string variable, as text.
bool same_cluster(int v, int32_t a, int32_t b) {
  // For a string variable the type code is also the width of the cell, so it bounds the
  // comparison.
  if (type_is_str(var_table.types[v - 1]))
    return strncmp((const char *)data_cellptr(v, a), (const char *)data_cellptr(v, b), (size_t)var_table.types[v - 1]) == 0;
  return data_getnum(v, a) == data_getnum(v, b);
}
// Must agree with same_cluster about which values are equal: clusters are found as runs of
// neighbours after sorting with this order, and a disagreement would split one cluster into
// several.
bool cluster_less(int v, int32_t a, int32_t b) {
  if (type_is_str(var_table.types[v - 1]))
    return strncmp((const char *)data_cellptr(v, a), (const char *)data_cellptr(v, b), (size_t)var_table.types[v - 1]) < 0;
  return data_getnum(v, a) < data_getnum(v, b);
}

// pos counts regressors from 0. Element 0 of the parsed list is the dependent variable, so pos 0
// reads element 1; with first_var 12 the same pos gives variable 12.
int list_var(const RobustSpec *rs, int32_t pos) {
  return rs->first_var ? rs->first_var + pos : parsed_varlist.vars[(size_t)pos + 1];
}

}  // namespace

// On entry V is the bread and rs->N the number of observations; on return V is the sandwich,
// rs->df is set and, after a clustered run, rs->N holds the number of clusters. A caller that
// still needs the observation count must keep its own copy.
int robust_variance(RobustSpec *rs, double *V) {
  const int32_t n = rs->n_regressors + rs->constant, ms = matsize;
  std::vector<double> P;
  int32_t L = 0;
  if (rs->project) {
    MatrixView pv;
    mat_cur_type = 5;
    mat_open(rs->proj_name, &pv);
    if (!pv.hdr) return 9772;
    L = pv.cols;
    P.resize((size_t)pv.rows * (size_t)L);
    mat_copy_view(&pv, P.data());
  }
  mat_cur_type = 5;
  // V is stored under "VCE" before anything else, because the last step below overwrites it.
  if (!mat_store_sym("VCE", V, 0, n - 1)) return 950;
  std::vector<long double> M((size_t)n * (size_t)n, 0.0L), s((size_t)n, 0.0L);
  std::vector<double> x((size_t)n), z((size_t)std::max(L, 1));
  auto regressors = [&](int32_t i) {
    // For two-stage least squares the regressor vector is P z, with z the observation's
    // instruments. P needs one row per coefficient and one column per instrument, the constant
    // last, so L includes the constant and nz does not.
    if (rs->project) {
      const int32_t nz = L - rs->constant;
      for (int32_t l = 0; l < nz; ++l)
        z[(size_t)l] = data_getnum(parsed_varlist.vars[(size_t)(rs->instr_first + l)], i);
      if (rs->constant) z[(size_t)nz] = 1;
      for (int32_t r = 0; r < n; ++r) {
        long double t = 0;
        for (int32_t l = 0; l < L; ++l) t += (long double)P[(size_t)r * L + l] * z[(size_t)l];
        x[(size_t)r] = (double)t;
      }
      return;
    }
    for (int32_t j = 0; j < rs->n_regressors; ++j) x[(size_t)j] = data_getnum(list_var(rs, j), i);
    if (rs->constant) x[(size_t)n - 1] = 1;
  };
  auto score = [&](int32_t i) { return rs->score_var ? data_getnum(rs->score_var, i) : 1.0; };
  std::vector<int32_t> obs;
  for (int32_t i = sample_first; i <= sample_last; ++i)
    if (data_getnum(rs->touse_var, i) != 0) obs.push_back(i);
  // Kept because a clustered run replaces rs->N, while the regression adjustment below needs the
  // observation count.
  const double N0 = rs->N;
  if (!rs->cluster_var) {
    for (int32_t i : obs) {
      if (poll_step()) return 1;
      const double u = score(i);
      const double fw = rs->fweighted && rs->weight_var ? data_getnum(rs->weight_var, i) : 1.0;
      // The score already contains the weight. A frequency weight w stands for w equal
      // observations, which add w e^2 and not (w e)^2, so one w is divided out: w = 3 and e = 2
      // give u = 6 and 36 / 3 = 12 = 3 * 4. Other weights stay squared.
      const long double m = (long double)u * u / fw;
      if (m == 0) continue;
      regressors(i);
      // Fills the lower triangle only; the upper one is mirrored after both branches.
      for (int32_t a = 0; a < n; ++a)
        for (int32_t b = 0; b <= a; ++b) M[(size_t)a * n + b] += m * x[(size_t)a] * x[(size_t)b];
    }
  } else {
    const int cv = rs->cluster_var;
    // Sorts the index, not the data. Each cluster becomes one unbroken run, and the stable sort
    // keeps data order within it, so the sums are added in a fixed order.
    std::stable_sort(obs.begin(), obs.end(),
                     [cv](int32_t a, int32_t b) { return cluster_less(cv, a, b); });
    double clusters = 0;
    for (size_t t = 0; t < obs.size(); ++t) {
      if (poll_step()) return 1;
      const int32_t i = obs[t];
      // s gathers the score vectors of one cluster, and its outer product enters M when the run
      // ends. Scores 2 and -2 with x = 1 therefore cancel and add 0, where the unclustered sum
      // would add 4 + 4 = 8.
      if (t == 0 || !same_cluster(cv, obs[t - 1], i)) std::fill(s.begin(), s.end(), 0.0L);
      const double u = score(i);
      regressors(i);
      for (int32_t a = 0; a < n; ++a) s[(size_t)a] += (long double)u * x[(size_t)a];
      if (t + 1 == obs.size() || !same_cluster(cv, obs[t + 1], i)) {
        clusters += 1;
        for (int32_t a = 0; a < n; ++a)
          for (int32_t b = 0; b <= a; ++b) M[(size_t)a * n + b] += s[(size_t)a] * s[(size_t)b];
      }
    }
    rs->N = clusters;
  }
  const double c = rs->cluster_var ? 1 : rs->k;
  const double N = rs->N;
  // N = 100 and k = 4 give 100/96; 20 clusters give 20/19, times 99/96 with regress_adj. With a
  // single cluster, or N not above k, the factor is 0, so the variance becomes 0 instead of
  // dividing by zero or turning negative.
  double f = c < N ? N / (N - c) : 0;
  rs->df = N - c > 0 ? (int32_t)(N - c) : 0;
  if (rs->cluster_var && rs->regress_adj) f *= N0 - rs->k != 0 ? (N0 - 1) / (N0 - rs->k) : 0;
  // Leverage 1 takes precedence over hc_mode, and both override the factor computed above.
  if (rs->lev_one) f = 0;
  else if (rs->hc_mode) f = 1;
  for (int32_t a = 0; a < n; ++a)
    for (int32_t b = 0; b < a; ++b) M[(size_t)b * n + a] = M[(size_t)a * n + b];
  // V M V in long double: T = V M, then T V.
  std::vector<long double> T((size_t)n * (size_t)n);
  for (int32_t a = 0; a < n; ++a)
    for (int32_t b = 0; b < n; ++b) {
      long double t = 0;
      for (int32_t h = 0; h < n; ++h) t += (long double)V[(int64_t)a * ms + h] * M[(size_t)h * n + b];
      T[(size_t)a * n + b] = t;
    }
  // The product reads V while its result is written into V, so it needs this copy; otherwise later
  // elements would use entries already replaced.
  std::vector<double> V0((size_t)n * (size_t)n);
  for (int32_t a = 0; a < n; ++a)
    for (int32_t b = 0; b < n; ++b) V0[(size_t)a * n + b] = V[(int64_t)a * ms + b];
  for (int32_t a = 0; a < n; ++a)
    for (int32_t b = 0; b <= a; ++b) {
      long double t = 0;
      for (int32_t h = 0; h < n; ++h) t += T[(size_t)a * n + h] * V0[(size_t)h * n + b];
      const double r = (double)(t * f);
      // One value is written to both places, which keeps V exactly symmetric.
      V[(int64_t)a * ms + b] = V[(int64_t)b * ms + a] = r;
    }
  if (rs->cluster_var) {
    if (int rc = eret_set_clustvar(var_table.names[rs->cluster_var - 1])) return rc;
    if (int rc = eret_set_nclust((int32_t)rs->N)) return rc;
  }
  return eret_set_vcetype("Robust");
}

// Works in two passes on a scratch copy of V: a sweep finds the collinear coefficients, then the
// matrix without them and without the excluded ones is inverted for b'V^-1 b. With b = (2, 3) and
// variances 4 and 9, uncorrelated, chi2 is 1 + 1 = 2 on 2 degrees. On an error *df and *chi2 are
// not set.
int wald_test_excluding(int32_t *df, double *chi2, int32_t expected, int32_t n,
                        const int32_t *list, double *b, const double *V) {
  double *w = mat_work_alloc();
  if (!w) return err_report(909);
  const int32_t ms = matsize;
  std::vector<uint8_t> excluded((size_t)n, 0);
  for (const int32_t *p = list; *p >= 0; ++p)
    if (*p < n) excluded[(size_t)*p] = 1;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) w[(int64_t)i * ms + j] = V[(int64_t)i * ms + j];
  std::vector<int32_t> pref;
  for (const int32_t *p = list; *p >= 0; ++p) pref.push_back(*p);
  pref.push_back(-1);
  // A variance matrix is swept at the scale of its diagonal when that lies
  // far from 1: the sweep's tolerance floor would take a coefficient in
  // large units for a collinear one.
  std::vector<int> ex((size_t)n);
  (void)mat_far_diag_exps(w, 0, n - 1, ex.data());
  int rc = mat_sweep_scaled(w, 0, n - 1, pref.data(), -1, ex.data());
  bool collinear = false;
  std::vector<uint8_t> dropped((size_t)n, 0);
  if (!rc)
    for (int32_t i = 0; i < n; ++i)
      if (w[(int64_t)i * ms + i] == 0) {
        // A zero diagonal after the sweep marks a dropped coefficient. It counts as collinearity
        // only if it belongs to the test.
        dropped[(size_t)i] = 1;
        if (!excluded[(size_t)i]) collinear = true;
      }
  if (!rc) {
    // The sweep worked in place, so V is loaded again before the inversion.
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < n; ++j) w[(int64_t)i * ms + j] = V[(int64_t)i * ms + j];
    for (int32_t i = 0; i < n; ++i)
      if (dropped[(size_t)i] || excluded[(size_t)i]) {
        // Clearing rows and columns before inverting gives the inverse of the tested block of V;
        // taking that block out of the full inverse would test something else. Zeros in b keep
        // these coefficients out of the quadratic form.
        b[i] = 0;
        for (int32_t j = 0; j < n; ++j) w[(int64_t)i * ms + j] = w[(int64_t)j * ms + i] = 0;
      }
    rc = mat_invsym_scaled(w, 0, n - 1, -1, ex.data());
  }
  if (!rc) {
    int32_t rank = 0;
    for (int32_t i = 0; i < n; ++i)
      if (w[(int64_t)i * ms + i] != 0) ++rank;
    *df = rank;
    // Without an expected rank, the rank found is accepted as long as no tested coefficient was
    // dropped.
    if (expected == -1 && !collinear) expected = rank;
    if (expected == -1 || rank < expected) {
      *chi2 = sys_missing;
    } else {
      long double q = 0;
      for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) q += (long double)b[i] * w[(int64_t)i * ms + j] * b[j];
      *chi2 = (double)q;
    }
  }
  mat_work_free(w);
  return rc;
}

int model_wald_test(int32_t *df, double *chi2, int32_t expected, int32_t n, bool constant,
                    double *b, const double *V) {
  // The constant is the last coefficient: n = 4 gives the list 3, -1. Without a constant the list
  // ends at once and every coefficient is tested.
  const int32_t list[2] = {constant ? n - 1 : -1, -1};
  return wald_test_excluding(df, chi2, expected, n, list, b, V);
}

void robust_footnote() {
  char prefix[245], name[245], count[245];
  eret_get_prefix(prefix);
  eret_get_clustvar(name);
  if (!name[0]) return;
  eret_get_nclust(count);
  const bool rep = !strcmp(prefix, "bootstrap") || !strcmp(prefix, "jackknife");
  const char *lead = rep ? "(Replications based on " : "(Std. Err. adjusted for ";
  char line[600];
  // The whole line is built only to measure it; the output below goes out in pieces because the
  // count and the name have another text class. Both versions must be changed together.
  if (count[0])
    snprintf(line, sizeof line, "%s%s clusters in %s)", lead, count, name);
  else
    snprintf(line, sizeof line, "%sclustering on %s)", lead, name);
  const int width = (int)strlen(line);
  out_class = OUT_TEXT;
  // Right-aligns the note at column 78: "(Std. Err. adjusted for 20 clusters in id)" has 42
  // characters and gets 36 spaces. Longer notes start at the margin.
  if (width < 78) out_spaces(78 - width);
  out_text(lead);
  if (count[0]) {
    out_class = OUT_RESULT;
    out_text(count);
    out_class = OUT_TEXT;
    out_text(" clusters in ");
  } else {
    out_text("clustering on ");
  }
  out_class = OUT_RESULT;
  out_text(name);
  out_class = OUT_TEXT;
  out_text(")");
  out_newline();
}

// Has to run after robust_variance, which reads the same variable and expects the weight still in
// the score.
int robust_score_scale(const RobustSpec *rs) {
  if (!rs->score_given || !rs->score_var || !weight_spec.given || !rs->weight_var) return 0;
  for (int32_t i = sample_first; i <= sample_last; ++i) {
    if (poll_step()) return 1;
    if (data_getnum(rs->touse_var, i) == 0) continue;
    const double w = data_getnum(rs->weight_var, i);
    // A score with weight 0 is left as it is, which avoids a division by zero.
    if (w != 0) data_putnum(rs->score_var, i, data_getnum(rs->score_var, i) / w);
  }
  return 0;
}

namespace {
int score_keep_last = 0;  // the last named score variable made
}  // namespace

int robust_score_vars(int32_t *first, bool scratch, int count, const char *text, int start) {
  *first = 0;
  // In earlier by-groups the text is not even checked: the call falls through to scratch
  // variables, or returns with *first 0.
  const bool named = text && text[0] && (!by_running() || by_state.last_group);
  std::vector<std::string> names;
  if (named) {
    std::vector<std::string> words;
    std::string cur;
    // The loop also handles the terminating zero, so the last word is stored; repeated spaces
    // yield no empty words.
    for (const char *p = text;; ++p) {
      if (*p == ' ' || *p == 0) {
        if (!cur.empty()) words.push_back(cur);
        cur.clear();
        if (!*p) break;
      } else {
        cur += *p;
      }
    }
    // "sc*" with count 3 and start 1 gives sc1, sc2 and sc3.
    if (words.size() == 1 && words[0].size() > 1 && words[0].back() == '*') {
      const std::string stub = words[0].substr(0, words[0].size() - 1);
      if (stub.size() > (count >= 10 ? 6u : 7u)) return err_invalid("score()");
      for (int j = 0; j < count; ++j) names.push_back(stub + std::to_string(start + j));
    } else if ((int)words.size() == count) {
      names = words;
    } else {
      return err_invalid("score()");
    }
  } else if (!scratch) {
    return 0;
  }
  // Named variables go in front of the work variables of the sample, so
  // that keeping them keeps nothing else.
  int lowest = var_table.count + 1;
  // Finds the lowest work variable above the visible ones; a marker of 0 never qualifies. If there
  // is none, lowest stays past the end and nothing is moved.
  for (int v : {sample_marker_var, sample_outcome_var, sample_weight_var})
    if (v > cmd_state.nvars_visible && v < lowest) lowest = v;
  for (int j = 0; j < count; ++j) {
    int v = 0;
    if (named) {
      if (int rc = var_add(names[(size_t)j].c_str(), TYPE_DOUBLE)) return rc;
      v = var_table.count;
      // With 10 visible variables, the marker at 11 and the weight at 12, the first score is added
      // as 13 and moved to 11, and the marker and weight become 12 and 13. Only the three globals
      // are renumbered, so a number copied from them earlier, as into a RobustSpec, would be out
      // of date.
      if (lowest + j < v) {
        if (var_move(v, lowest + j, false)) return err_report(909);
        for (int *w : {&sample_marker_var, &sample_outcome_var, &sample_weight_var})
          if (*w >= lowest + j) ++*w;
        v = lowest + j;
      }
      score_keep_last = v;
    } else {
      v = var_add_delete(TYPE_DOUBLE, true);
      if (v < 0) return -v;
    }
    for (int32_t i = 1; i <= dataset.N; ++i) data_putnum(v, i, sys_missing);
    if (j == 0) *first = v;
  }
  return 0;
}

int robust_score_keep(int count, const char *text) {
  (void)count;
  if (!text || !text[0] || (by_running() && !by_state.last_group) || !score_keep_last) return 0;
  // Raising the count to the last named score takes in all of them, since they lie together below
  // the work variables: scores at 11 and 12 give 12, and a marker at 13 stays outside.
  if (cmd_state.nvars_visible < score_keep_last) cmd_state.nvars_visible = score_keep_last;
  score_keep_last = 0;
  return 0;
}
