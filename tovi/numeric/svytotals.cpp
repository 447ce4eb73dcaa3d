// _svy(): design-based totals, means and ratios of K variables in G groups,
// directly standardised or poststratified, with the linearised variance of
// the design walk, the two simple-random-sampling matrices, the group
// counts and weight sums, and the design counts.
#include <algorithm>
#include <cmath>

#include "engine/core/cells.h"
#include "engine/estim/svyvar.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/survey.h"
#include "tovi/numeric/svydesign.h"

namespace {

// Arguments 0 to 14 are outputs and 17, the marker, is written by the walk; the rest are read
// only. Matrices with one column per variable and group store element e = v * G + g, group within
// variable: with G = 3, variable 1 in group 2 is element 5.
constexpr int SVY_ARGS = 29;
enum : int { ST_TOTAL = 1, ST_MEAN = 2, ST_RATIO = 3 };

// The sums of the weight pass; cells of the poststrata are r = p + P s with
// standard strata, else p.
struct svy_stats {
  // A reader bound to a null argument has no rows, so stdst is read only when Q > 0 and post only
  // with poststrata.
  svy_rows Y, stdst, post;
  int stat = ST_MEAN;
  int32_t G = 0, K = 0, Q = 0, P = 0;
  int64_t GK = 0;
  double *T = nullptr;              // 1 x GK
  // SW holds the standardisation weight of each standard stratum and group, WS the sum of adjusted
  // observation weights there. Both point into output arguments, so what the passes leave in them
  // is what the caller receives.
  double *SW = nullptr, *WS = nullptr;  // Q x G
  double *TS = nullptr;             // Q x GK
  double *WP = nullptr;             // cells x G
  double *TP = nullptr;             // cells x GK
  const double *sizes = nullptr, *wsums = nullptr;  // P
  // Points at the first G elements of the output of weight sums, which svy_run later extends to L
  // elements without touching these.
  const double *Wgrp = nullptr;     // the G group weight sums
  double W = 0;
};

const svy_stats &stats_of(const svy_design &d) { return *static_cast<const svy_stats *>(d.stats); }

inline double y_at(const svy_stats &s, int32_t i, int64_t v) { return s.Y.at(i, (int32_t)v); }
inline int32_t std_of(const svy_stats &s, int32_t i) { return (int32_t)s.stdst.at(i, 0) - 1; }
inline int32_t post_of(const svy_stats &s, int32_t i) { return (int32_t)s.post.at(i, 0) - 1; }
// The common last step of the linearised ratios: the derivative of N / D is (D dN - N dD) / D^2. A
// zero denominator gives a zero score, so an empty group adds nothing to the variance instead of a
// division by zero.
inline double q_over(double num, double den) { return den == 0 ? 0 : num / (den * den); }

// The start of every score: z zeroed.  A plain form goes on for a row in a
// group; a poststratified one for a row whose poststratum has weight, with
// its poststratum p, weight sum Wp and factor fp = size_p / W_p^2.
bool in_group(double *z, const svy_design &d, int64_t h) {
  // The plain scores write only the elements of group h, so the others must be cleared here even
  // for a row that belongs to a group.
  std::fill_n(z, d.dim, 0.0);
  return h >= 0 && h < d.groups;
}
struct post_row {
  int32_t p = 0;
  double Wp = 0, fp = 0;
};
bool post_start(double *z, const svy_design &d, int32_t i, post_row *r) {
  // Cleared before the weight test, so a row whose poststratum has no weight leaves a zero score
  // when the caller returns early.
  std::fill_n(z, d.dim, 0.0);
  const svy_stats &s = stats_of(d);
  r->p = post_of(s, i);
  r->Wp = s.wsums[r->p];
  if (r->Wp == 0) return false;
  r->fp = s.sizes[r->p] / (r->Wp * r->Wp);
  return true;
}

// The cell total of poststratum p over every standard stratum (totals
// ignore the standardisation).
double tp_all(const svy_stats &s, int32_t p, int64_t e) {
  // Without standard strata TP has one layer of P rows. With them svy_sums spreads each
  // poststratum over Q layers, which are added back here: with P = 3 and Q = 2, poststratum 1 is
  // rows 1 and 4.
  if (!s.Q) return s.TP[(int64_t)p * s.GK + e];
  double t = 0;
  for (int32_t k = 0; k < s.Q; ++k) t += s.TP[((int64_t)p + (int64_t)s.P * k) * s.GK + e];
  return t;
}

void score_total(double *z, const svy_design &d, int32_t i, int64_t h) {
  const svy_stats &s = stats_of(d);
  if (!in_group(z, d, h)) return;
  // A total is linear in the weights, so the score is the value itself, placed in the row's own
  // group for every variable.
  for (int32_t v = 0; v < s.K; ++v) z[v * s.G + h] = y_at(s, i, v);
}

void score_total_post(double *z, const svy_design &d, int32_t i, int64_t h) {
  const svy_stats &s = stats_of(d);
  post_row r;
  if (!post_start(z, d, i, &r)) return;
  const int32_t p = r.p;
  const double Wp = r.Wp, fp = r.fp;
  for (int32_t v = 0; v < s.K; ++v) {
    const double y = y_at(s, i, v);
    // Every group gets a value, not only h: a row also shifts the weight sum of its poststratum,
    // which rescales the totals of all groups in it. A row in no group therefore still scores.
    for (int32_t g = 0; g < s.G; ++g) {
      const int64_t e = (int64_t)v * s.G + g;
      // With size 20, Wp = 10, a cell total of 12 and y = 3, fp is 0.2: the row's own group gets
      // (30 - 12) * 0.2 = 3.6 and each other group with that cell total gets -2.4.
      z[e] = ((g == h ? Wp * y : 0) - tp_all(s, p, e)) * fp;
    }
  }
}

void score_mean(double *z, const svy_design &d, int32_t i, int64_t h) {
  const svy_stats &s = stats_of(d);
  if (!in_group(z, d, h)) return;
  const double Wg = s.Wgrp[h];
  for (int32_t v = 0; v < s.K; ++v) {
    const int64_t e = (int64_t)v * s.G + h;
    // Equals (y - mean) / Wg: with Wg = 10, T = 40 and y = 6 it is (60 - 40) / 100 = 0.2, the same
    // as (6 - 4) / 10.
    z[e] = q_over(Wg * y_at(s, i, v) - s.T[e], Wg);
  }
}

void score_mean_post(double *z, const svy_design &d, int32_t i, int64_t h) {
  const svy_stats &s = stats_of(d);
  post_row r;
  if (!post_start(z, d, i, &r)) return;
  const int32_t p = r.p;
  const double Wp = r.Wp, fp = r.fp;
  for (int32_t v = 0; v < s.K; ++v) {
    const double y = y_at(s, i, v);
    for (int32_t g = 0; g < s.G; ++g) {
      const int64_t e = (int64_t)v * s.G + g;
      const double Wg = s.Wgrp[g];
      // A is the row's effect on the poststratified total and B its effect on the group's weight
      // sum, both short of the factor fp. The mean is the ratio of the two sums, so both effects
      // enter its derivative.
      const double A = (g == h ? Wp * y : 0) - s.TP[(int64_t)p * s.GK + e];
      const double B = (g == h ? Wp : 0) - s.WP[(int64_t)p * s.G + g];
      z[e] = q_over(Wg * A - B * s.T[e], Wg) * fp;
    }
  }
}

void score_mean_std(double *z, const svy_design &d, int32_t i, int64_t h) {
  const svy_stats &s = stats_of(d);
  if (!in_group(z, d, h)) return;
  // A row affects only the mean of its own standard stratum. Its score is that stratum's
  // linearised mean times the standardisation weight, which std_normalize has already scaled by
  // the time the walk calls this.
  const int32_t st = std_of(s, i);
  const double ws = s.WS[(int64_t)st * s.G + h], sw = s.SW[(int64_t)st * s.G + h];
  for (int32_t v = 0; v < s.K; ++v) {
    const int64_t e = (int64_t)v * s.G + h;
    z[e] = sw * q_over(ws * y_at(s, i, v) - s.TS[(int64_t)st * s.GK + e], ws);
  }
}

void score_mean_post_std(double *z, const svy_design &d, int32_t i, int64_t h) {
  const svy_stats &s = stats_of(d);
  post_row r;
  if (!post_start(z, d, i, &r)) return;
  const int32_t p = r.p;
  const double Wp = r.Wp, fp = r.fp;
  const int32_t st = std_of(s, i);
  for (int32_t v = 0; v < s.K; ++v) {
    const double y = y_at(s, i, v);
    for (int32_t g = 0; g < s.G; ++g) {
      const int64_t e = (int64_t)v * s.G + g;
      double acc = 0;
      // A poststratum can cut across several standard strata, so the row moves the mean of each
      // one that shares its poststratum, and the score sums the effects over all of them.
      for (int32_t k = 0; k < s.Q; ++k) {
        const double ws = s.WS[(int64_t)k * s.G + g];
        // A standard stratum without weight in this group has no mean; svy_estimates skips it by
        // the same test, so score and estimate cover the same strata.
        if (ws == 0) continue;
        // This r is the cell row and hides the post_row of the same name, whose members were
        // copied to p, Wp and fp above.
        const int64_t r = p + (int64_t)s.P * k;
        // The row's own value enters just one pair of standard stratum and group; all other pairs
        // keep only the negative cell totals.
        const bool one = k == st && g == h;
        const double A = (one ? Wp * y : 0) - s.TP[r * s.GK + e];
        const double B = (one ? Wp : 0) - s.WP[r * s.G + g];
        acc += s.SW[(int64_t)k * s.G + g] * fp * (ws * A - s.TS[(int64_t)k * s.GK + e] * B) / (ws * ws);
      }
      z[e] = acc;
    }
  }
}

void score_ratio(double *z, const svy_design &d, int32_t i, int64_t h) {
  const svy_stats &s = stats_of(d);
  if (!in_group(z, d, h)) return;
  // Variables come in pairs, numerator 2m and denominator 2m + 1; svy_run has refused an odd K.
  // The output has one element per pair and group, hence m * G + h.
  for (int32_t m = 0; 2 * m + 1 < s.K; ++m) {
    const double N = s.T[(int64_t)2 * m * s.G + h], D = s.T[(int64_t)(2 * m + 1) * s.G + h];
    z[(int64_t)m * s.G + h] = q_over(D * y_at(s, i, 2 * m) - N * y_at(s, i, 2 * m + 1), D);
  }
}

void score_ratio_post(double *z, const svy_design &d, int32_t i, int64_t h) {
  const svy_stats &s = stats_of(d);
  post_row r;
  if (!post_start(z, d, i, &r)) return;
  const int32_t p = r.p;
  const double Wp = r.Wp, fp = r.fp;
  for (int32_t m = 0; 2 * m + 1 < s.K; ++m) {
    const double yn = y_at(s, i, 2 * m), yd = y_at(s, i, 2 * m + 1);
    for (int32_t g = 0; g < s.G; ++g) {
      // The denominator is the next variable, one block of G further on: with G = 3, m = 1 and g =
      // 2, en is 8 and ed is 11.
      const int64_t en = (int64_t)2 * m * s.G + g, ed = en + s.G;
      const double N = s.T[en], D = s.T[ed];
      const double A = (g == h ? Wp * yn : 0) - s.TP[(int64_t)p * s.GK + en];
      const double B = (g == h ? Wp * yd : 0) - s.TP[(int64_t)p * s.GK + ed];
      z[(int64_t)m * s.G + g] = q_over(D * A - B * N, D) * fp;
    }
  }
}

void score_ratio_std(double *z, const svy_design &d, int32_t i, int64_t h) {
  const svy_stats &s = stats_of(d);
  if (!in_group(z, d, h)) return;
  const int32_t st = std_of(s, i);
  const double sw = s.SW[(int64_t)st * s.G + h];
  // One row of TS: the weighted totals of the row's own standard stratum, the only one whose ratio
  // this row can change.
  const double *TS = s.TS + (int64_t)st * s.GK;
  for (int32_t m = 0; 2 * m + 1 < s.K; ++m) {
    const double N = TS[(int64_t)2 * m * s.G + h], D = TS[(int64_t)(2 * m + 1) * s.G + h];
    z[(int64_t)m * s.G + h] = sw * q_over(D * y_at(s, i, 2 * m) - N * y_at(s, i, 2 * m + 1), D);
  }
}

void score_ratio_post_std(double *z, const svy_design &d, int32_t i, int64_t h) {
  const svy_stats &s = stats_of(d);
  post_row r;
  if (!post_start(z, d, i, &r)) return;
  const int32_t p = r.p;
  const double Wp = r.Wp, fp = r.fp;
  const int32_t st = std_of(s, i);
  for (int32_t m = 0; 2 * m + 1 < s.K; ++m) {
    const double yn = y_at(s, i, 2 * m), yd = y_at(s, i, 2 * m + 1);
    for (int32_t g = 0; g < s.G; ++g) {
      const int64_t en = (int64_t)2 * m * s.G + g, ed = en + s.G;
      double acc = 0;
      for (int32_t k = 0; k < s.Q; ++k) {
        const double D = s.TS[(int64_t)k * s.GK + ed];
        // Strata with a zero denominator total are left out of the standardised estimate too, so
        // their absence here keeps the two consistent.
        if (D == 0) continue;
        const double N = s.TS[(int64_t)k * s.GK + en];
        const int64_t r = p + (int64_t)s.P * k;
        const bool one = k == st && g == h;
        const double A = (one ? Wp * yn : 0) - s.TP[r * s.GK + en];
        const double B = (one ? Wp * yd : 0) - s.TP[r * s.GK + ed];
        acc += s.SW[(int64_t)k * s.G + g] * fp * (D * A - N * B) / (D * D);
      }
      z[(int64_t)m * s.G + g] = acc;
    }
  }
}

// The score function of a statistic: plain, poststratified, standardised,
// both (totals ignore the standardisation).
svy_score_fn pick_score(int stat, bool post, bool std) {
  static const svy_score_fn table[3][4] = {
      {score_total, score_total_post, score_total, score_total_post},
      {score_mean, score_mean_post, score_mean_std, score_mean_post_std},
      {score_ratio, score_ratio_post, score_ratio_std, score_ratio_post_std},
  };
  // stat is 1 to 3, checked by svy_run. A mean with both poststrata and standard strata is
  // table[1][3], score_mean_post_std.
  return table[stat - 1][(post ? 1 : 0) + (std ? 2 : 0)];
}

void srs_terms(svy_design &d, const double *z, double v, int64_t h) {
  const svy_stats &s = stats_of(d);
  // Scores of means and ratios are already deviations, so one matrix of their outer products is
  // enough; svy_finish derives the second from it.
  if (s.stat != ST_TOTAL) {
    svy_outer_lower(d.dim, z, d.srs_all, (size_t)d.dim, v);
    return;
  }
  double *e = d.srsbuf;
  // Centring times W: W z - T is W (z - T / W). The extra factor of W is removed by the divisors
  // in svy_finish.
  for (int32_t a = 0; a < d.dim; ++a) e[a] = s.W * z[a] - s.T[a];
  svy_outer_lower(d.dim, e, d.srs_all, (size_t)d.dim, v);
  // A row in no group gets Wh = 0, and no element matches its h below, so it adds nothing to the
  // subpopulation matrix.
  const double Wh = h >= 0 && h < s.G ? s.Wgrp[h] : 0;
  // Element a belongs to group a % G, so the total is subtracted only from the elements of the
  // row's own group.
  for (int32_t a = 0; a < d.dim; ++a) e[a] = Wh * z[a] - (a % s.G == h ? s.T[a] : 0);
  svy_outer_lower(d.dim, e, d.srs_sub, (size_t)d.dim, v);
}

bool check_out(tovi_value *v) { return !tovi_require_matrix(v) && !tovi_require_array(v) && !tovi_require_real(v); }
bool check_in(tovi_value *v) { return !tovi_require_matrix(v) && !tovi_require_real(v); }
bool check_scalar(tovi_value *v) { return check_out(v) && !tovi_require_scalar(v); }
inline bool is_integer(double x) { return x < sys_missing && std::trunc(x) == x; }

bool svy_entry(tovi_value *const *a) {
  // The checks follow the argument order, so when several arguments are wrong the first one
  // decides the status.
  for (int k = 0; k < 15; ++k)
    if (!check_out(a[k])) return false;
  if (!check_scalar(a[15])) return false;
  // These may be views of the dataset as well as arrays. The marker, 17, is among them although it
  // is written.
  for (int k : {16, 17, 18, 19})
    if (!check_in(a[k])) return false;
  if (!check_scalar(a[20]) || !check_in(a[21])) return false;
  if (a[21]->cols != 1) return vm_status = 3203, false;
  if (!check_scalar(a[22])) return false;
  for (int k : {23, 24, 25, 26})
    if (!check_in(a[k])) return false;
  if (!check_scalar(a[27]) || !check_scalar(a[28])) return false;
  // Elements not listed are false, so arguments 18 to 28 count as inputs.
  static constexpr bool out[SVY_ARGS] = {true, true, true, true, true, true, true, true,
                                         true, true, true, true, true, true, true, false,
                                         false, true};
  return svy_outputs_apart(SVY_ARGS, out);
}

// The weight pass over every row; 0, 466 or 467.
int svy_sums(svy_design &d, svy_stats &s, double *n_g, double *W_g, double *n, double *nz, double *Wg) {
  const bool post = d.has_post, std = s.Q > 0;
  const double U = d.post_scale;
  for (int32_t i = 0; i < d.n; ++i) {
    const double w = d.weight_rows.at(i, 0);
    double t = 1;
    int32_t p = 0, st = 0;
    if (post) {
      p = post_of(s, i);
      const double Wp = s.wsums[p];
      // The poststratification adjustment: with U = 1, size 200 and Wp = 50 it is 4, so a row of
      // weight 2 counts as 8. A poststratum without weight contributes 0.
      t = Wp == 0 ? 0 : U * s.sizes[p] / Wp;
    }
    // Taken before the group test: W covers every row, including those in no group.
    s.W += t * w;
    const int64_t h = svy_membership(d, i);
    // No upper test is needed to index by h: G is the largest truncated group value, so h stays
    // below it.
    if (h < 0) continue;
    // Rows of zero weight do not count as observations of the group; their number is subtracted
    // from the degrees of freedom in svy_finish.
    if (w == 0) {
      *nz += 1;
    } else {
      n_g[h] += 1;
      *n += 1;
    }
    if (std) {
      st = std_of(s, i);
      const double sw = s.stdst.at(i, 1);
      if (sw < 0) return 467;
      double &cell = s.SW[(int64_t)st * s.G + h];
      // Zero marks a cell not yet set. Later rows of the cell must carry the same weight up to a
      // relative tolerance: 0.3 against 0.3000001 differs by about 7.7e-8 after the division and
      // passes, while 0.3 against 0.31 gives 466.
      if (cell == 0) cell = sw;
      else if (std::fabs(sw - cell) / (sw + 1) > 1e-7) return 466;
      s.WS[(int64_t)st * s.G + h] += t * w;
    }
    const int64_t r = p + (int64_t)s.P * st;
    // The cells take the weight without the factor size / Wp, since the poststratified scores
    // apply that factor themselves through fp; using t here would apply it twice.
    if (post) s.WP[r * s.G + h] += U * w;
    W_g[h] += t * w;
    *Wg += t * w;
    for (int32_t v = 0; v < s.K; ++v) {
      const double y = y_at(s, i, v);
      const int64_t e = (int64_t)v * s.G + h;
      s.T[e] += w * t * y;
      if (post) s.TP[r * s.GK + e] += w * U * y;
      if (std) s.TS[(int64_t)st * s.GK + e] += w * t * y;
    }
  }
  return 0;
}

// The standardisation weights made to sum to 1 within each group, or over
// every cell; false on Break.
bool std_normalize(svy_stats &s, bool within) {
  // Runs after svy_sums, which checks that the raw weights agree, and before the scores and
  // estimates, which need them scaled. With two strata, two groups and every weight 1, each
  // becomes 0.5 within groups but 0.25 over all cells.
  const int64_t cells = (int64_t)s.Q * s.G;
  if (within) {
    for (int32_t g = 0; g < s.G; ++g) {
      double S = 0;
      for (int32_t k = 0; k < s.Q; ++k) S += s.SW[(int64_t)k * s.G + g];
      for (int32_t k = 0; k < s.Q; ++k) {
        double &c = s.SW[(int64_t)k * s.G + g];
        // The sum is complete before the first cell is overwritten. A group whose weights sum to 0
        // gets 1 in each cell rather than a division by zero.
        c = S == 0 ? 1 : c / S;
      }
    }
    return true;
  }
  double S = 0;
  for (int64_t c = 0; c < cells; ++c) S += s.SW[c];
  if (tovi_break_poll()) return false;
  for (int64_t c = 0; c < cells; ++c) s.SW[c] = S == 0 ? 1 : s.SW[c] / S;
  return true;
}

void svy_estimates(const svy_stats &s, double *est, double *err, int64_t L) {
  for (int64_t a = 0; a < L; ++a) {
    // Splits the element into group and variable, or pair for ratios: with G = 3, element 4 is
    // group 1 of variable 1, and as a ratio it reads totals 7 and 10.
    const int32_t g = (int32_t)(a % s.G);
    const int64_t v = a / s.G;
    double x = 0;
    if (s.stat == ST_TOTAL) {
      x = s.T[a];
    } else if (s.stat == ST_MEAN && !s.Q) {
      x = s.Wgrp[g] == 0 ? 0 : s.T[a] / s.Wgrp[g];
    } else if (s.stat == ST_MEAN) {
      for (int32_t k = 0; k < s.Q; ++k) {
        const double ws = s.WS[(int64_t)k * s.G + g];
        if (ws != 0) x += s.SW[(int64_t)k * s.G + g] * s.TS[(int64_t)k * s.GK + a] / ws;
      }
    } else {
      const int64_t en = 2 * v * s.G + g, ed = en + s.G;
      if (!s.Q) {
        if (s.T[ed] == 0) {
          // Code 4 marks a zero denominator, but a code 3 already set for a group without weight
          // is kept.
          if (err[a] == 0) err[a] = 4;
        } else {
          x = s.T[en] / s.T[ed];
        }
      } else {
        for (int32_t k = 0; k < s.Q; ++k) {
          const double D = s.TS[(int64_t)k * s.GK + ed];
          // Strata with a zero denominator drop out of the sum without an error code, and the
          // remaining weights are not rescaled.
          if (D != 0) x += s.SW[(int64_t)k * s.G + g] * s.TS[(int64_t)k * s.GK + en] / D;
        }
      }
    }
    est[a] = x;
  }
}

// The finish of the three matrices: zeroed estimates, the SRS scaling on
// the upper part of each column, then the mirror.
void svy_finish(const svy_design &d, const svy_stats &s, const double *err, const double *n_a,
                const double *W_a, double nz) {
  const int32_t L = d.dim;
  // Rows less one, less the zero-weight rows that are in a group: the divisor shared by the
  // simple-random-sampling matrices.
  const double e = d.n - 1 - nz;
  const bool all_zero = d.method == 0 && d.singleton_seen != 0;
  // Method 0 with a singleton stratum voids every element; otherwise a group with an error code
  // loses its rows and columns. Only code 3 can be set at this point, and the elements that get
  // code 4 later already have zero scores through q_over.
  const auto zeroed = [&](int32_t a) { return all_zero || err[a] != 0; };
  double *mats[3] = {d.variance, d.srs_all, d.srs_sub};
  // The walk fills lower triangles only, and the loop below works on the upper elements (b, a), so
  // they must be filled first. The matrices not asked for are null.
  for (double *m : mats)
    if (m) svyvar_mirror(m, L);
  for (int32_t a = 0; a < L; ++a)
    for (int32_t b = 0; b <= a; ++b) {
      const int64_t ba = (int64_t)b * L + a;
      if (zeroed(a) || zeroed(b)) {
        for (double *m : mats)
          if (m) m[ba] = 0;
        continue;
      }
      if (!d.want_srs) continue;
      // With fewer than two weighted observations, n - 1 would not be a positive divisor, so the
      // subpopulation element is set to 0. Counts and weights are those of column a, the larger
      // index, also when b lies in another group.
      const bool few = n_a[a] < 2;
      if (s.stat == ST_TOTAL) {
        const double l = s.W * e, o = W_a[a] * (n_a[a] - 1);
        d.srs_all[ba] = l == 0 ? 0 : d.srs_all[ba] / l;
        d.srs_sub[ba] = few || o == 0 ? 0 : d.srs_sub[ba] / o;
      } else {
        // Must come before the next statement: it needs the unscaled sums in srs_all, which are
        // then overwritten.
        d.srs_sub[ba] = few ? 0 : d.srs_all[ba] * W_a[a] / (n_a[a] - 1);
        d.srs_all[ba] = e == 0 ? 0 : d.srs_all[ba] * s.W / e;
      }
    }
  // Only the upper triangle was scaled or zeroed, so it is copied down to make each matrix
  // symmetric again.
  for (double *m : mats)
    if (m)
      for (int32_t a = 0; a < L; ++a)
        for (int32_t b = 0; b < a; ++b) m[(int64_t)a * L + b] = m[(int64_t)b * L + a];
}

bool svy_run(tovi_value *const *a) {
  if (!svy_entry(a)) return false;
  vm_status = 0;
  const double method = tovi_reals(a[27])[0];
  if (!is_integer(method) || method < 0 || method > 3) return vm_status = 3300, false;
  const double statx = tovi_reals(a[15])[0];
  // Written so that a value that fails every comparison is refused as well. Fractions are
  // truncated: 2.7 selects the mean.
  if (!(statx >= 1 && statx < 4)) return vm_status = 198, false;
  const int stat = (int)statx;
  const double stages = tovi_reals(a[22])[0];
  if (!(stages >= 1) || stages >= 2147483648.0) return vm_status = 3300, false;
  // Shapes and counts.
  const tovi_value *Y = a[16], *marker = a[17], *group = a[18];
  const int32_t N = Y->rows;
  if (N == 0) return svy_fail(2000), false;
  const int32_t K = Y->cols;
  if (K == 0) return vm_status = 100, false;
  if ((marker->rows != 0 && (marker->rows != N || marker->cols != 1)) || group->rows != N ||
      group->cols != 1)
    return vm_status = 3200, false;
  double top = 0;
  // Groups are numbered from 1 to the largest truncated value. A number in between that no row
  // uses still gets its elements, with weight 0 and error code 3.
  for (int32_t i = 0; i < N; ++i) top = std::max(top, std::trunc(svy_at(group, i, 0)));
  if (top < 1) return svy_fail(2000), false;
  if (top >= 2147483648.0) return vm_status = 3300, false;
  if (stat == ST_RATIO && K % 2 != 0) return vm_status = 3200, false;
  svy_design d;
  svy_stats s;
  s.stat = stat;
  s.G = (int32_t)top;
  s.K = K;
  s.GK = (int64_t)s.G * K;
  // A ratio uses two variables for each result: K = 4 and G = 3 give 12 totals but 6 estimates.
  // The product is formed in 64 bits so the limit can be tested before narrowing.
  const int64_t L64 = stat == ST_RATIO ? s.GK / 2 : s.GK;
  if (L64 >= 2147483648.0) return vm_status = 3300, false;
  const int32_t L = (int32_t)L64;
  d.n = N;
  d.dim = L;
  d.svy = true;
  d.member = group;
  d.marker = marker->rows ? a[17] : nullptr;
  d.stages = (int32_t)stages;
  d.method = (int32_t)method;
  d.groups = s.G;
  d.stats = &s;
  // Estimates, codes, counts; the variance and SRS outputs.
  svy_block T, TS, cells, frac, grand, units, q, scratch;
  if (!svy_zeroed(a[0], 1, L) || !svy_zeroed(a[5], 1, L) || !T.take(s.GK) || !svy_zeroed(a[6], 1, L) ||
      !svy_zeroed(a[7], 1, L))
    return false;
  s.T = T.d();
  // On entry, a nonempty matrix in these output arguments asks for that result, so their rows must
  // be read before the resizes below change them.
  d.want_srs = a[2]->rows > 0;
  // The simple-random-sampling sums are collected during the design walk, so asking for them
  // brings the variance with it.
  const bool want_v = a[1]->rows > 0 || d.want_srs;
  if (d.want_srs && (!svy_zeroed(a[2], L, L) || !svy_zeroed(a[3], L, L))) return false;
  if (want_v && (!svy_zeroed(a[1], L, L) || !q.take((int64_t)L * L))) return false;
  d.stage_q = q.d();
  // Standard strata.
  const tovi_value *stdst = a[19];
  bool within = false;
  if (stdst->rows > 0) {
    if (stdst->rows != N || stdst->cols != 2) return vm_status = 3200, false;
    within = std::trunc(tovi_reals(a[20])[0]) != 0;
    if ((s.Q = svyvar_index_max(stdst, 0)) < 0) return false;
    if (!TS.take((int64_t)s.Q * s.GK) || !svy_zeroed(a[10], s.Q, s.G) || !svy_zeroed(a[11], s.Q, s.G))
      return false;
  }
  // Weights and the design.
  const tovi_value *weights = a[21];
  if (weights->rows != N) return vm_status = 3200, false;
  d.weight = weights;
  double census = 0;
  if (!svy_design_args(d, a[23], a[24], a[25], &census, frac)) return false;
  // The per-stage outputs.
  if (want_v && !svy_stage_setup(d, a[12], a[13], a[14], grand, units)) return false;
  // Poststrata.
  const tovi_value *post = a[26];
  d.has_post = post->rows > 0;
  if (d.has_post) {
    if (post->rows != N || post->cols != 2) return vm_status = 3200, false;
    if ((s.P = svyvar_index_max(post, 0)) < 0) return false;
    if (!svy_zeroed(a[8], 1, s.P) || !svy_zeroed(a[9], 1, s.P)) return false;
    // One layer of P cells for each standard stratum, or a single layer without any.
    const int64_t R = (int64_t)s.P * std::max(s.Q, 1);
    if (!cells.take(R * (s.G + s.GK))) return false;
    s.WP = cells.d();
    // WP and TP share one block, R x G weight sums followed by R x GK totals, and are freed
    // together.
    s.TP = s.WP + R * s.G;
  }
  // Multiplier mode.
  const double mult = tovi_reals(a[28])[0];
  // A missing value counts as off. When on, the walk gives each row weight 1, and only totals are
  // allowed.
  d.multiplier = mult != 0 && mult < sys_missing;
  if (d.multiplier && stat != ST_TOTAL) return vm_status = 198, false;
  // The information vector, the scratch vectors and the readers.
  svy_reader(d, s.Y, Y);
  // The readers must be bound before svy_scratch, which allots the windows of all those listed.
  svy_reader(d, s.stdst, s.Q ? stdst : nullptr);
  svy_reader(d, s.post, d.has_post ? post : nullptr);
  if (!svy_zeroed(a[4], 1, 10) || !svy_scratch(d, scratch)) return false;
  if (want_v) d.variance = tovi_reals(a[1]);
  if (d.want_srs) {
    d.srs_all = tovi_reals(a[2]);
    d.srs_sub = tovi_reals(a[3]);
  }
  if (s.Q) {
    s.SW = tovi_reals(a[10]);
    s.WS = tovi_reals(a[11]);
    s.TS = TS.d();
  }
  // The poststratum pass.
  if (d.has_post) {
    s.sizes = tovi_reals(a[8]);
    s.wsums = tovi_reals(a[9]);
    // Fills the sizes, weight sums and post_scale, which svy_sums and the poststratified scores
    // divide and multiply by, so it has to precede both.
    if (int rc = svyvar_post_check(d, post, tovi_reals(a[8]), tovi_reals(a[9]), s.P)) return svy_fail(rc), false;
    if (tovi_break_poll()) return false;
  }
  // The weight pass.
  double *n_a = tovi_reals(a[6]), *W_a = tovi_reals(a[7]), *err = tovi_reals(a[5]);
  double n = 0, nz = 0, Wg = 0;
  if (int rc = svy_sums(d, s, n_a, W_a, &n, &nz, &Wg)) return svy_fail(rc), false;
  if (tovi_break_poll()) return false;
  s.Wgrp = W_a;
  d.group_wsum = W_a;
  d.total_weight = s.W;
  d.member_weight = Wg;
  // Standardisation weights.
  if (s.Q && !std_normalize(s, within)) return false;
  // Error codes and the group values for every variable.
  const int32_t Kp = stat == ST_RATIO ? K / 2 : K;
  for (int32_t g = 0; g < s.G; ++g) {
    // Codes go in before the walk because svy_finish reads them to zero the affected rows and
    // columns.
    if (W_a[g] == 0) err[g] = 3;
    // Counts, weight sums and codes exist once per group, in the first G elements; they are
    // repeated for every further variable or pair. With G = 2 and three variables, group 1 is
    // copied from element 1 to 3 and 5.
    for (int32_t j = 1; j < Kp; ++j) {
      const int64_t e = g + (int64_t)s.G * j;
      n_a[e] = n_a[g];
      W_a[e] = W_a[g];
      err[e] = err[g];
    }
  }
  // The variance.
  int rc = 0;
  if (want_v) {
    // Set before the grand mean, whose pass already calls the score function.
    d.score = pick_score(stat, d.has_post, s.Q > 0);
    d.srs = srs_terms;
    if (!svy_grand_mean(d)) return false;
    rc = svy_walk_all(d, nullptr);
    // Skipped on a failed walk. It runs after the last stage has been added, since it scales the
    // finished sums in place.
    if (!rc) svy_finish(d, s, err, n_a, W_a, nz);
  }
  // The estimates, whatever the walk gave.
  svy_estimates(s, tovi_reals(a[0]), err, L);
  // Reported only now, so the estimates are already stored when the variance fails; the
  // information vector then stays zero.
  if (rc) return svy_fail(rc), false;
  // The information vector.
  const double info[10] = {N - d.obs_omitted, (double)s.G, d.strata_used, d.units_used,
                           s.W - d.weight_omitted, n, Wg, census, d.singleton_seen, d.strata_omitted};
  // The design counts come from the walk, so without a variance they are still 0 and the first
  // entry is simply N.
  std::copy_n(info, 10, tovi_reals(a[4]));
  return true;
}

}  // namespace

void tovi_bi__svy(int argc) { svy_handler(argc, "_svy()", SVY_ARGS, svy_run); }
