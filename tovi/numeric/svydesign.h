// The design walk shared by the survey-variance built-ins _robust() and
// _svy(): strata and sampling units over one or more stages read as runs of
// equal consecutive values (the data are never sorted), the
// finite-population corrections, singleton and certainty strata, omitted
// strata, and the centred outer products of the weighted unit totals.
#pragma once
#include <cstdint>
#include <cstring>

#include "engine/core/cells.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/values/tovivalue.h"

struct svy_design;

// The score vector of observation i (dim values into z); member is the
// observation's truncated member value (_robust()) or group index (_svy()).
using svy_score_fn = void (*)(double *z, const svy_design &d, int32_t i, int64_t member);
// One observation's simple-random-sampling terms, at stage 1, with walk
// weight v.
using svy_srs_fn = void (*)(svy_design &d, const double *z, double v, int64_t member);

// Element (i, j) of a per-observation real argument, an array or a view.
inline double svy_at(const tovi_value *v, int32_t i, int32_t j) {
  return tovi_is_view(v) ? tovi_view_get(v, i, j) : tovi_reals(v)[(int64_t)i * v->cols + j];
}

// The cells of one row, column j at p + 8 j (in a record, not always on a
// double's alignment).
struct svy_cells {
  const unsigned char *p;
  double operator[](int32_t j) const {
    double x;
    memcpy(&x, p + 8 * (size_t)j, 8);
    return x;
  }
};

// The rows of a per-observation real argument as the passes read them: an
// array's in place.  A view whose columns are double variables lying side
// by side in the record, over observations that all exist, is read in
// place too: row i is the cells of its observation's record, found through
// the map, so the loads of the records mix with the work on the rows and
// always give what element reads give.  Any other view is read through a
// window of consecutive rows that tovi_view_rows fills (a column run or a
// record at a time), so that a row's cells cost no more than a few loads.
// The passes read rows nearly in order: a row outside the window refills
// it from that row.  The window holds what element reads would give; after
// a write to the dataset it is emptied.
struct svy_rows {
  const tovi_value *v = nullptr;
  double *buf = nullptr;  // the window's room (views)
  int32_t cols = 0, room = 0;
  mutable const double *base = nullptr;  // row lo
  mutable int32_t lo = 0, hi = 0;
  // In place: the map entry of row 0, the first cell of record 0, the
  // record width.
  const int32_t *map = nullptr;
  const unsigned char *cells = nullptr;
  size_t width = 0;
  svy_cells row(int32_t i) const {
    if (map) return {cells + (size_t)map[i] * width};
    if (i < lo || i >= hi) [[unlikely]]
      fill(i);
    return {reinterpret_cast<const unsigned char *>(base + (int64_t)(i - lo) * cols)};
  }
  double at(int32_t i, int32_t j) const { return row(i)[j]; }
  void fill(int32_t i) const;
  void drop() const {
    if (buf) lo = hi = 0;
  }
};

// Matrices the walk accumulates hold their lower triangle only (element
// (a, b), b <= a, at a * dim + b) until the built-in finishes them.
struct svy_design {
  int32_t n = 0, dim = 0;
  const tovi_value *weight = nullptr, *member = nullptr;
  // Null when not given; a stage beyond their columns has none.
  const tovi_value *strata = nullptr, *units = nullptr, *fpc = nullptr;
  tovi_value *marker = nullptr;
  int32_t stages = 1, method = 0;
  bool has_post = false;
  double post_scale = 1;
  bool want_srs = false;
  double *srs_all = nullptr, *srs_sub = nullptr;
  double *grand_mean = nullptr;  // with method 3 or without strata
  double *stage_strata = nullptr, *stage_singletons = nullptr, *stage_certainty = nullptr;
  double *stage_q = nullptr, *variance = nullptr;
  double *frac = nullptr;          // with an fpc matrix
  int32_t *unitnum[2] = {};        // with more than one stage
  double units_used = 0, strata_used = 0, strata_omitted = 0, obs_omitted = 0,
         weight_omitted = 0, singleton_seen = 0;
  double *zbuf = nullptr, *utot = nullptr, *smean = nullptr;
  double *srsbuf = nullptr;  // the SRS terms of one row
  // The unit totals of a stratum run, made in its first pass, so that a
  // second pass with no row's SRS terms to add reads no scores again; room
  // for unit_room of them (a run with more units sums its rows again).
  double *unit_tot = nullptr;
  int32_t unit_room = 0;
  // Readers of weight, member, strata, units and fpc, and every reader of
  // the call (the built-in's own among them), whose windows share one block.
  svy_rows weight_rows, member_rows, strata_rows, units_rows, fpc_rows;
  svy_rows *readers[12] = {};
  int32_t nreaders = 0;

  // What tells the two built-ins apart in the walk.
  bool svy = false;         // _svy() rules (else _robust())
  bool multiplier = false;  // _svy(): the weights are per-stratum multipliers
  bool freq = false;        // _robust(): frequency weights
  bool minus = true;        // _robust(): its minus argument is not 0
  double total_weight = 0;  // W of the weight pass
  double member_weight = 0; // subpopulation or in-group weight of the weight pass
  // _robust(): when nothing before the walk needs the weight sums, the
  // first stage's first pass takes them (W, the subpopulation weight and
  // its rows of nonzero weight), row by row in the same order, instead of
  // a pass of their own over the data.
  bool walk_sums = false;
  double member_count = 0;
  const double *group_wsum = nullptr;  // _svy(): the G group weight sums
  int32_t groups = 0;
  svy_score_fn score = nullptr;
  svy_srs_fn srs = nullptr;
  const void *stats = nullptr;  // the built-in's own sums, for its score
};

// The weight the walk gives row i.
inline double svy_walk_weight(const svy_design &d, int32_t i) {
  if (d.multiplier) return 1;
  const double w = d.weight_rows.at(i, 0);
  return d.has_post ? w * d.post_scale : w;
}
// The membership a row's score is called with: the truncated member value,
// less 1 for _svy()'s groups.
inline int64_t svy_membership(const svy_design &d, int32_t i) {
  const double x = d.member_rows.at(i, 0);
  const int64_t a = x >= 9.2e18 ? INT64_MAX : x <= -9.2e18 ? INT64_MIN + 1 : (int64_t)x;
  return d.svy ? a - 1 : a;
}

// Walks stage `stage` (from 0) over all observations; 0, or the status
// (1 Break, 460, 461, 462).
[[nodiscard]] int svyvar_stage_walk(svy_design &d, int stage);
// Adds the stage matrix into the variance, scaled for singleton method 2.
void svyvar_add_stage(svy_design &d, int stage);
// total = the sum of the weighted score vectors over every row (weight
// times post_scale with poststrata, the weights also in multiplier mode).
void svyvar_grand_total(svy_design &d, double *total);
// The poststratum pass over the N x 2 poststrata: sizes and weight sums (P
// each) and post_scale; 0, 464 or 465.
[[nodiscard]] int svyvar_post_check(svy_design &d, const tovi_value *post, double *sizes,
                                    double *wsums, int32_t P);
// The largest value of column j truncated, with every value required to be
// at least 1 and below the int32 limit (else status 3300 and -1).
int32_t svyvar_index_max(const tovi_value *v, int32_t j);
// q += c (u - m)(u - m)' on the lower triangle when c > 0 (m may be null);
// u is left centred.
void svyvar_outer_acc(svy_design &d, double *u, const double *m, double c, double *q);
// Makes the dim x dim lower triangle of a whole symmetric matrix.
void svyvar_mirror(double *a, int32_t dim);

// A block of working memory that frees itself: count doubles (or int32s),
// zeroed; on failure the out-of-memory report (3900) of every allocation.
struct svy_block {
  void *p = nullptr;
  svy_block() = default;
  svy_block(const svy_block &) = delete;
  svy_block &operator=(const svy_block &) = delete;
  ~svy_block();
  [[nodiscard]] bool take(int64_t count, int32_t elsize = 8);
  double *d() const { return static_cast<double *>(p); }
  int32_t *i() const { return static_cast<int32_t *>(p); }
};

// Binds r to the argument v (null: none) and lists it among d's readers.
void svy_reader(svy_design &d, svy_rows &r, const tovi_value *v);
// The scratch vectors of d (four of dim elements), the room for unit
// totals and the windows of its readers (weight, member, strata, units and
// fpc bound here, after the built-in's own) in one block.
[[nodiscard]] bool svy_scratch(svy_design &d, svy_block &b);
// Every reader's window emptied: the walk has written the dataset.
void svy_drop_windows(const svy_design &d);

// Output argument v resized to a zero rows x cols real array; false with
// the status of the failed resize.
[[nodiscard]] bool svy_zeroed(tovi_value *v, int32_t rows, int32_t cols);
// A status of the walk or the checks: the engine's codes (460 to 467,
// 2000) print their message through the engine's error reporter first.
void svy_fail(int rc);
// Each output argument (out[k] true) must be a value no other argument is:
// a resize would otherwise pull an input from under the walk.  3002.
[[nodiscard]] bool svy_outputs_apart(int argc, const bool *out);
// The per-stage design arguments: 0 rows, or N rows and the columns the
// stage count allows (strata: at most S; units and fpc: S or S-1); 3200
// otherwise.  Fills strata, units and fpc of d (null when absent), the
// census flag and the sampling-fraction vector.
[[nodiscard]] bool svy_design_args(svy_design &d, const tovi_value *fpc, const tovi_value *strata,
                                   const tovi_value *units, double *census, svy_block &frac);
// The per-stage outputs of a walk resized to zero 1 x S rows, the grand
// mean (method 3, or no strata) and the unit numbers (more than one stage).
[[nodiscard]] bool svy_stage_setup(svy_design &d, tovi_value *strata_out, tovi_value *single_out,
                                   tovi_value *cert_out, svy_block &grand, svy_block &units);
// The grand mean: the grand total over the total weight (0 when that is
// 0); false on Break at the pass's poll.
[[nodiscard]] bool svy_grand_mean(svy_design &d);
// A survey built-in's handler: its name, the first poll, the argument
// count (3001), then run over the arguments in order; the empty result on
// success.
void svy_handler(int argc, const char *name, int nargs, bool (*run)(tovi_value *const *a));
// The walk over every stage, each added unless method 0 met a singleton;
// after the first stage, check (when given) may end it with a status.  0 or
// the status.
[[nodiscard]] int svy_walk_all(svy_design &d, int (*check)(const svy_design &));
