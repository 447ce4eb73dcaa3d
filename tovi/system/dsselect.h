// The selectors of the dataset built-ins: variable selectors, observation
// selectors and select variables resolved against the data in memory at the
// call, the operated names of the reading built-ins, and nv_varindex().
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/workpool.h"

#include "engine/interp/tsops.h"
#include "tovi/compiler/values/tovivalue.h"
#include "tovi/compiler/vm/builtins.h"

// One element of a variable selector that may carry time-series operators.
struct tovi_ds_tsvar_rec {
  int32_t var = 0;
  tsop op;
  uint8_t has_ops = 0;
};

// Results of tovi_ds_onevar besides a variable number.
constexpr int TOVI_DS_NONE = 0;
constexpr int TOVI_DS_COMPLETE = -1;  // complete observations
constexpr int TOVI_DS_FAILED = -2;    // the status is set
// Modes of tovi_ds_onevar: an element of a variable selector, the select
// variable of a store, the select variable of a read or a view.
constexpr int TOVI_DS_VARSEL = 0, TOVI_DS_STORESEL = 1, TOVI_DS_READSEL = 3;

// The number of variables a variable selector yields (all variables for a
// missing real scalar).
int32_t tovi_ds_nvars(const tovi_value *sel);
// Resolves a variable selector into out (room for tovi_ds_nvars entries);
// nall is the count of all variables.  True after a status was set.
[[nodiscard]] bool tovi_ds_varlist(const tovi_value *sel, int32_t nall, int32_t *out, int32_t *n);
// Element k of a selector: a variable number, TOVI_DS_NONE, TOVI_DS_COMPLETE
// or TOVI_DS_FAILED.
int tovi_ds_onevar(const tovi_value *sel, int64_t k, int mode);
// The observations of row `row` of an observation selector; true when the
// row is out of range (the caller sets 3300).
[[nodiscard]] bool tovi_ds_obsrange(const tovi_value *sel, int32_t row, int32_t *first, int32_t *last);
// A string selector with a "." in any element.
bool tovi_ds_has_tsop(const tovi_value *sel);
// Element k of a selector that may carry operators; true after a status.
[[nodiscard]] bool tovi_ds_tsvar(const tovi_value *sel, int64_t k, tovi_ds_tsvar_rec *rec);
// True when the observation has a missing value in any of the n variables:
// numerically at or above ".", or, with text, an empty text.
bool tovi_ds_obs_missing(bool text, const int32_t *vars, int32_t n, int32_t obs);
bool tovi_ds_tsobs_missing(const tovi_ds_tsvar_rec *recs, int32_t n, int32_t obs);

// The resolved selectors of one call of the reading, storing or viewing
// built-ins: one work block holds the variables (or operated records) and
// the observation ranges.
struct tovi_ds_plan {
  int32_t *vars = nullptr;
  tovi_ds_tsvar_rec *ts = nullptr;  // the operated path: one record per variable
  int32_t nvars = 0;
  int32_t (*ranges)[2] = nullptr;
  int32_t nranges = 0;
  int select = TOVI_DS_NONE;  // a variable, none, or complete observations
  bool text = false;          // complete observations judged as text
  int64_t count = 0;          // observations kept
  void *block = nullptr;
  int32_t saved_first = 0, saved_last = 0;  // the command's range, on the operated path
  // The observations of the ranges in order as one sequence, cut into
  // pieces of TOVI_DS_PIECE for the worker pool (before the select
  // variable drops any); no pieces for a small plan, with one thread, and
  // on the operated path, which then go in one pass.
  int64_t seq = 0;                 // observations of all ranges
  bool pieces = false;
  std::vector<int64_t> range_at;   // per range: the position of its first observation
  std::vector<int64_t> piece_row;  // per piece: the result row of its first kept one (a select variable)
};
constexpr int64_t TOVI_DS_PIECE = 16384, TOVI_DS_POOL_MIN = 65536;
// Checks the variable selector j, the observation selector i and the select
// variable (null when not given) in the order the built-ins share.  True
// with the status set.
[[nodiscard]] bool tovi_ds_check_selectors(const tovi_value *i, const tovi_value *j, const tovi_value *sel);
// Resolves the checked selectors (select variable in mode, judged as text
// when text; operated names when allow_ts) and counts the kept observations.
// True with the status set; the plan is then already freed.
[[nodiscard]] bool tovi_ds_plan_make(tovi_ds_plan *p, const tovi_value *i, const tovi_value *j,
                                     const tovi_value *sel, int mode, bool text, bool allow_ts);
// Frees the work block and restores the command's range.
void tovi_ds_plan_free(tovi_ds_plan *p);
// Whether the plan keeps observation obs.
bool tovi_ds_keeps(const tovi_ds_plan *p, int32_t obs);
// Calls f(obs) for each kept observation, in the order of the ranges.
template <class F>
void tovi_ds_each(const tovi_ds_plan *p, F f) {
  for (int32_t r = 0; r < p->nranges; ++r)
    for (int32_t obs = p->ranges[r][0]; obs <= p->ranges[r][1]; ++obs)
      if (p->select == TOVI_DS_NONE || tovi_ds_keeps(p, obs)) f(obs);
}

// Calls f(obs) for each kept observation at positions [b, e) of the
// sequence of a plan with pieces, in order.
template <class F>
void tovi_ds_piece(const tovi_ds_plan *p, int64_t b, int64_t e, F f) {
  // The last range starting at or before b is the one holding it: an empty
  // range shares its start with the one after it.
  auto r = std::upper_bound(p->range_at.begin(), p->range_at.end(), b) - p->range_at.begin() - 1;
  for (; b < e; ++r) {
    const int64_t first = p->ranges[r][0], len = (int64_t)p->ranges[r][1] - first + 1;
    const int64_t off = b - p->range_at[(size_t)r], take = std::min(len - off, e - b);
    for (int64_t t = 0; t < take; ++t) {
      const auto obs = (int32_t)(first + off + t);
      if (p->select == TOVI_DS_NONE || tovi_ds_keeps(p, obs)) f(obs);
    }
    b += take;
  }
}
// Calls f(obs, row) for each kept observation with its result row, the
// rows counted from 0 in the order of tovi_ds_each: a plan with pieces on
// the worker pool, in pieces that may run at once (f must touch only what
// belongs to its row), any other in one pass.
template <class F>
void tovi_ds_each_row(const tovi_ds_plan *p, F f) {
  if (!p->pieces) {
    int64_t row = 0;
    tovi_ds_each(p, [&](int32_t obs) { f(obs, row++); });
    return;
  }
  pool_for_whole(p->seq, TOVI_DS_PIECE, [&](int64_t k, int64_t b, int64_t e) {
    int64_t row = p->select == TOVI_DS_NONE ? b : p->piece_row[(size_t)k];
    tovi_ds_piece(p, b, e, [&](int32_t obs) { f(obs, row++); });
    return 0;
  });
}

// nv_varindex() and _nv_varindex().
void tovi_bi_nv_varindex(int argc);
void tovi_bi__nv_varindex(int argc);

// A real element of a value, read through the dataset for a view.
double tovi_ds_real_at(const tovi_value *v, int64_t k);
