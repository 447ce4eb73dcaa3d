// _robust(): the middle matrix D of a sandwich variance, the sum over
// strata and stages of the centred outer products of the weighted unit
// totals of equation-level scores, with the two simple-random-sampling
// matrices, the sample counts and the design counts.
#include <algorithm>
#include <cmath>

#include "engine/core/cells.h"
#include "engine/estim/svyvar.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/survey.h"
#include "tovi/numeric/svydesign.h"

namespace {

constexpr int ROBUST_ARGS = 23;

// The sums the score functions and the SRS terms read.
struct robust_stats {
  svy_rows scores, X, post;
  const int32_t *eq = nullptr;  // the equation of each column of X
  const double *sizes = nullptr, *wsums = nullptr;
  double *T = nullptr;  // P x M poststratum score totals
  double *t = nullptr;  // the subpopulation score total
  double W = 0, W_sub = 0;
};

const robust_stats &stats_of(const svy_design &d) { return *static_cast<const robust_stats *>(d.stats); }

// Column j's score times the design matrix at row i.
inline double score_x(const robust_stats &s, int32_t i, int32_t j) {
  return s.scores.at(i, s.eq[j]) * s.X.at(i, j);
}

void score_plain(double *z, const svy_design &d, int32_t i, int64_t a) {
  const robust_stats &s = stats_of(d);
  if (a < 1) {
    std::fill_n(z, d.dim, 0.0);
    return;
  }
  const svy_cells sr = s.scores.row(i), xr = s.X.row(i);
  for (int32_t j = 0; j < d.dim; ++j) z[j] = sr[s.eq[j]] * xr[j];
}

void score_post(double *z, const svy_design &d, int32_t i, int64_t a) {
  const robust_stats &s = stats_of(d);
  const int32_t p = (int32_t)s.post.at(i, 0) - 1;
  const double Wp = s.wsums[p];
  if (Wp == 0) {
    std::fill_n(z, d.dim, 0.0);
    return;
  }
  const double f = s.sizes[p] / (Wp * Wp);
  const double *Tp = s.T + (int64_t)p * d.dim;
  const svy_cells sr = s.scores.row(i), xr = s.X.row(i);
  for (int32_t j = 0; j < d.dim; ++j) z[j] = ((a != 0 ? Wp * (sr[s.eq[j]] * xr[j]) : 0) - Tp[j]) * f;
}

void srs_terms(svy_design &d, const double *z, double v, int64_t a) {
  const robust_stats &s = stats_of(d);
  double *e = d.srsbuf;
  for (int32_t j = 0; j < d.dim; ++j) e[j] = s.W * z[j] - s.t[j];
  svy_outer_lower(d.dim, e, d.srs_all, (size_t)d.dim, v);
  const double dd = a == 1 ? 1 : 0;
  for (int32_t j = 0; j < d.dim; ++j) e[j] = s.W_sub * z[j] - dd * s.t[j];
  svy_outer_lower(d.dim, e, d.srs_sub, (size_t)d.dim, v);
}

// Every observation in an omitted stratum of the first stage.
int all_omitted(const svy_design &d) { return d.obs_omitted == d.n ? 2000 : 0; }

bool check_out(tovi_value *v) { return !tovi_require_matrix(v) && !tovi_require_array(v) && !tovi_require_real(v); }
bool check_in(tovi_value *v) { return !tovi_require_matrix(v) && !tovi_require_real(v); }
bool check_scalar(tovi_value *v) { return check_out(v) && !tovi_require_scalar(v); }

// The entry checks, in argument order.
bool robust_entry(tovi_value *const *a) {
  for (int k : {0, 1, 2, 3, 6, 7, 8})
    if (!check_out(a[k])) return false;
  // The poststratum outputs are only resized, never a function.
  for (int k : {4, 5})
    if (tovi_require_matrix(a[k])) return false;
  if (!check_in(a[9]) || !check_in(a[10]) || !check_out(a[11]) || !check_in(a[12]) || !check_in(a[13]))
    return false;
  if (!check_in(a[14])) return false;
  if (a[14]->cols != 1) return vm_status = 3203, false;
  if (!check_scalar(a[15]) || !check_scalar(a[16])) return false;
  for (int k : {17, 18, 19, 20})
    if (!check_in(a[k])) return false;
  if (!check_scalar(a[22]) || !check_scalar(a[21])) return false;
  static constexpr bool out[ROBUST_ARGS] = {true, true, true, true, true, true, true, true, true,
                                            false, false, false, true};
  return svy_outputs_apart(ROBUST_ARGS, out);
}

inline bool is_integer(double x) { return x < sys_missing && std::trunc(x) == x; }

// A marker view is written as the walk omits a stratum: when the weight or
// subpopulation view reads the same variable, in another row order a
// later stratum's cells may have changed by the time the walk reaches
// them, so their sums must come from a pass before the walk.
bool marker_shares(const svy_design &d) {
  const tovi_value *m = d.marker;
  if (!m || !tovi_is_view(m)) return false;
  const int32_t var = tovi_view_var(m, 0);
  for (const tovi_value *v : {d.weight, d.member})
    if (var && tovi_is_view(v) && tovi_view_var(v, 0) == var) return true;
  return false;
}

// The body after the name and the first poll; false with the status set.
bool robust_run(tovi_value *const *a) {
  if (!robust_entry(a)) return false;
  vm_status = 0;
  const double minus = tovi_reals(a[22])[0], method = tovi_reals(a[21])[0];
  if (!is_integer(minus) || minus < 0 || !is_integer(method) || method < 0 || method > 3)
    return vm_status = 3300, false;
  const double stages = tovi_reals(a[16])[0];
  if (!(stages >= 1) || stages >= 2147483648.0) return vm_status = 3300, false;
  const tovi_value *scores = a[9], *X = a[10], *ends = a[11];
  const int32_t N = scores->rows;
  if (N == 0) return svy_fail(2000), false;
  const int32_t E = scores->cols, M = X->cols;
  if (ends->rows != 1 || ends->cols != E) return vm_status = 3200, false;
  if (M == 0) return vm_status = 100, false;
  if (X->rows != N) return vm_status = 3200, false;
  const double *end = tovi_reals(ends);
  for (int32_t e = 0; e < E; ++e)
    if (!(end[e] > (e ? end[e - 1] : 0))) return vm_status = 3200, false;
  // Columns after the last equation would have no score column.
  if (E == 0 || end[E - 1] != M) return vm_status = 3200, false;
  const tovi_value *marker = a[12], *subpop = a[13], *weights = a[14];
  if ((marker->rows != 0 && (marker->rows != N || marker->cols != 1)) || subpop->rows != N ||
      subpop->cols != 1)
    return vm_status = 3200, false;

  svy_design d;
  robust_stats s;
  d.n = N;
  d.dim = M;
  d.weight = weights;
  d.member = subpop;
  d.marker = marker->rows ? a[12] : nullptr;
  d.stages = (int32_t)stages;
  d.method = (int32_t)method;
  d.minus = minus != 0;
  d.stats = &s;
  svy_block eq, t, q, frac, grand, units, scratch, T;
  if (!eq.take(M, 4)) return false;
  for (int32_t j = 0, e = 0; j < M; ++j) {
    if (e < E - 1 && j == end[e]) ++e;
    eq.i()[j] = e;
  }
  s.eq = eq.i();
  // The subpopulation total, the SRS outputs, D and the stage matrix.
  if (!t.take(M)) return false;
  s.t = t.d();
  d.want_srs = a[1]->rows > 0;
  const bool want_d = a[0]->rows > 0;
  if (d.want_srs && (!svy_zeroed(a[1], M, M) || !svy_zeroed(a[2], M, M))) return false;
  if (want_d && (!svy_zeroed(a[0], M, M) || !q.take((int64_t)M * M))) return false;
  d.stage_q = q.d();
  // Weights and their type.
  if (weights->rows != N) return vm_status = 3200, false;
  const double wtype = tovi_reals(a[15])[0];
  if (!is_integer(wtype) || wtype < 0 || wtype > 2) return vm_status = 3300, false;
  d.freq = wtype == 1;
  // Strata, units and fpc.
  double census = 0;
  if (!svy_design_args(d, a[17], a[18], a[19], &census, frac)) return false;
  // The per-stage outputs, the grand mean and the unit numbers.
  if (want_d && !svy_stage_setup(d, a[6], a[7], a[8], grand, units)) return false;
  // Poststrata.
  const tovi_value *post = a[20];
  int32_t P = 0;
  d.has_post = post->rows > 0;
  if (d.has_post) {
    if (post->rows != N || post->cols != 2) return vm_status = 3200, false;
    if ((P = svyvar_index_max(post, 0)) < 0) return false;
    if (!svy_zeroed(a[4], 1, P) || !svy_zeroed(a[5], 1, P) || !T.take((int64_t)P * M)) return false;
    s.sizes = tovi_reals(a[4]);
    s.wsums = tovi_reals(a[5]);
    s.T = T.d();
  }
  // The information vector, the scratch vectors and the readers.
  svy_reader(d, s.scores, scores);
  svy_reader(d, s.X, X);
  svy_reader(d, s.post, d.has_post ? post : nullptr);
  if (!svy_zeroed(a[3], 1, 9) || !svy_scratch(d, scratch)) return false;
  if (d.want_srs) {
    d.srs_all = tovi_reals(a[1]);
    d.srs_sub = tovi_reals(a[2]);
  }
  if (want_d) d.variance = tovi_reals(a[0]);
  // The poststratum pass.
  if (d.has_post) {
    if (int rc = svyvar_post_check(d, post, tovi_reals(a[4]), tovi_reals(a[5]), P)) return svy_fail(rc), false;
    if (tovi_break_poll()) return false;
  }
  // The weight pass, unless the walk's first pass takes the sums: only the
  // SRS terms, the grand mean, the poststratum totals and a marker that
  // writes what they read need them before the walk.
  double n_sub = 0;
  d.walk_sums = want_d && !d.has_post && !d.want_srs && !d.grand_mean && !marker_shares(d);
  for (int32_t i = 0; i < (d.walk_sums ? 0 : N); ++i) {
    const double w = d.weight_rows.at(i, 0);
    const bool in_sub = svy_membership(d, i) > 0;
    if (!d.has_post) {
      s.W += w;
      if (in_sub) {
        s.W_sub += w;
        if (w != 0) n_sub += 1;
      }
      continue;
    }
    const int32_t p = (int32_t)s.post.at(i, 0) - 1;
    const double Wp = s.wsums[p];
    const double fw = Wp == 0 ? 0 : s.sizes[p] * d.post_scale / Wp * w;
    s.W += fw;
    if (!in_sub) continue;
    if (w != 0) n_sub += 1;
    s.W_sub += fw;
    double *Tp = s.T + (int64_t)p * M;
    for (int32_t j = 0; j < M; ++j) {
      const double sx = score_x(s, i, j);
      s.t[j] += fw * sx;
      Tp[j] += d.post_scale * w * sx;
    }
  }
  if (!d.walk_sums && tovi_break_poll()) return false;
  d.total_weight = s.W;
  d.member_weight = s.W_sub;
  // The walk.
  if (want_d) {
    d.score = d.has_post ? score_post : score_plain;
    d.srs = srs_terms;
    if (!svy_grand_mean(d)) return false;
    if (int rc = svy_walk_all(d, all_omitted)) return svy_fail(rc), false;
  }
  if (d.walk_sums) {
    s.W = d.total_weight;
    s.W_sub = d.member_weight;
    n_sub = d.member_count;
  }
  // Counts by the weight type.
  double Nn = N;
  if (d.freq) {
    Nn = std::trunc(s.W);
    n_sub = std::trunc(s.W_sub);
  }
  const double wbar = s.W / N;
  if (want_d) {
    // The finish: the scale factors, then each matrix made whole.
    double h = minus < 2 ? 1 : (Nn - minus == 0 ? 0 : (Nn - 1) / (Nn - minus));
    double l = s.W * (Nn - 1), o = s.W_sub * (n_sub - 1);
    if (wtype == 2) {
      h = wbar == 0 ? 0 : h / (wbar * wbar);
      l *= wbar * wbar;
      o *= wbar * wbar;
    }
    const bool zero = d.method == 0 && d.singleton_seen != 0;
    const int64_t cells = (int64_t)M * M;
    for (int64_t k = 0; k < cells; ++k) {
      d.variance[k] = zero ? 0 : d.variance[k] * h;
      if (d.want_srs) {
        d.srs_all[k] = zero || l == 0 ? 0 : d.srs_all[k] / l;
        d.srs_sub[k] = zero || o == 0 ? 0 : d.srs_sub[k] / o;
      }
    }
    svyvar_mirror(d.variance, M);
    if (d.want_srs) {
      svyvar_mirror(d.srs_all, M);
      svyvar_mirror(d.srs_sub, M);
    }
  }
  // Omitted observations and the information vector.
  if (d.freq) d.obs_omitted = std::trunc(d.weight_omitted);
  const double info[9] = {Nn - d.obs_omitted, d.strata_used, d.units_used, s.W - d.weight_omitted,
                          n_sub, s.W_sub, census, d.singleton_seen, d.strata_omitted};
  std::copy_n(info, 9, tovi_reals(a[3]));
  return true;
}

}  // namespace

void tovi_bi__robust(int argc) { svy_handler(argc, "_robust()", ROBUST_ARGS, robust_run); }
