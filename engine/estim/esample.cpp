// The sample markers of commands that work on a sample (the estimators,
// correlate, _rmcoll and fvdescribe), and the by filter of their return
// codes.
#include "engine/estim/esample.h"
#include "engine/interp/cmdstate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/expr/eval.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/varlist.h"
#include "w/console.h"

int sample_marker_var = 0;
int sample_outcome_var = 0;
int sample_weight_var = 0;
int32_t sample_first = 1, sample_last = 0;
bool accum_nocheck = false;

// Where "(e)" may hold 1 (lo..hi; none when lo > hi) as far as the groups of
// one by-loop of a built-in command know: the loop's groups are the only
// writers of the variable while it runs, and each marks inside its own
// range.  Outside a loop, or for another variable or dataset size, every
// observation may.
struct MarkedSpan {
  uint32_t loop = 0;  // by_loop_serial of the loop, 0 outside one
  int var = 0;
  int32_t nobs = -1, lo = 1, hi = 0;
};
static MarkedSpan e_span;

static MarkedSpan &span_of(int e) {
  const bool known = by_state.pass != 0 && e_span.loop == by_loop_serial && e_span.var == e &&
                     e_span.nobs == dataset.N;
  if (!known) e_span = {by_state.pass != 0 ? by_loop_serial : 0u, e, dataset.N, 1, dataset.N};
  return e_span;
}

void esample_zero(int e, int32_t from, int32_t to) {
  MarkedSpan &s = span_of(e);
  const int32_t a = std::max(from, s.lo), b = std::min(to, s.hi);
  for (int32_t i = a; i <= b; ++i) data_putbyte(e, i, 0);
  if (a > b) return;
  if (from <= s.lo) s.lo = to + 1;
  else if (to >= s.hi) s.hi = from - 1;
}

void esample_marked(int e, int32_t first, int32_t last) {
  if (first > last) return;
  MarkedSpan &s = span_of(e);
  if (s.lo > s.hi) {
    s.lo = first;
    s.hi = last;
  } else {
    s.lo = std::min(s.lo, first);
    s.hi = std::max(s.hi, last);
  }
}

// "(e)" zeroed outside first..last and noted as possibly 1 there alone:
// esample_zero of both sides, then esample_marked of the range, with the
// span looked up once.
static void esample_only(int e, int32_t first, int32_t last) {
  if (first > last) {
    esample_zero(e, 1, first - 1);
    esample_zero(e, last + 1, dataset.N);
    return;
  }
  MarkedSpan &s = span_of(e);
  for (int32_t i = std::max(1, s.lo), b = std::min(first - 1, s.hi); i <= b; ++i) data_putbyte(e, i, 0);
  for (int32_t i = std::max(last + 1, s.lo), b = std::min(dataset.N, s.hi); i <= b; ++i) data_putbyte(e, i, 0);
  s.lo = first;
  s.hi = last;
}

// The index of "(e)" (0 none): the marker is made after the dataset's own
// variables and stays the last one while fits follow fits, so the last
// variable is tried before the table is searched.
static int esample_index() {
  const int n = var_table.count;
  if (n > 0) {
    const char *s = var_table.names[n - 1];
    if (s[0] == '(' && s[1] == 'e' && s[2] == ')' && s[3] == 0) return n;
  }
  return var_index_last("(e)");
}

int esample_create() {
  if (esample_index()) return 0;
  if (var_table.count == 0 && dataset.N == 0) return 0;
  const bool saved = dataset.internal_add;
  dataset.internal_add = true;
  const int rc = var_add("(e)", TYPE_BYTE);
  dataset.internal_add = saved;
  if (rc) return rc;
  const int e = var_table.count;
  for (int32_t i = 1; i <= dataset.N; ++i) data_putbyte(e, i, 0);
  span_of(e) = {by_state.pass != 0 ? by_loop_serial : 0u, e, dataset.N, 1, 0};
  // The marker outlives the command that made it: e(sample) reads it after
  // the estimator returns, when the command's scratch variables are gone.
  if (cmd_state.nvars_visible < e) cmd_state.nvars_visible = e;
  return 0;
}

int est_parse_start(int weight_types, bool tsops, bool *have_list) {
  ret_clear_slots();
  if (int rc = esample_create()) return rc;
  cmd_state.weight_types = weight_types;
  cmd_state.weight_mode = 0;
  cmd_state.options_mode = 0;
  cmd_state.by_mode = 0;
  cmd_state.tsop_mode = tsops ? 0 : 3;
  if (int rc = cmd_parse()) return rc;
  *have_list = parsed_varlist.given && parsed_varlist.count > 0;
  if (by_running() && !*have_list) return err_report(190);
  if (cmd_state.by_pass != 0) opt_reset();
  return 0;
}

// The cells whose missing values exclude an observation, with their places
// in a record and storage types fixed once per marking: the test of an
// observation then reads its record alone.  A string variable in the list
// reads as missing; extra_b, when a string, excludes only its empty cells.
struct ExcludeCell {
  int32_t off;
  int type;  // a storage type; 0 for a string whose empty cells exclude
};

static void exclude_add(ExcludeCell *cells, size_t &n, int v, bool str_empty) {
  if (v <= 0) return;
  const int type = var_table.types[v - 1];
  cells[n++] = {var_table.offsets[v - 1], str_empty && type_is_str(type) ? 0 : type};
}

// With every cell a double, the test is whether the largest value is a
// missing code; a NaN is no missing value and passes, as it does alone.
static bool excluded_by(const unsigned char *rec, const ExcludeCell *c, size_t n, bool all_double) {
  if (all_double) {
    double top = -HUGE_VAL;
    for (size_t k = 0; k < n; ++k) {
      double x;
      memcpy(&x, rec + c[k].off, 8);
      top = x > top ? x : top;
    }
    return is_missing(top);
  }
  for (size_t k = 0; k < n; ++k) {
    const unsigned char *p = rec + c[k].off;
    if (c[k].type == TYPE_DOUBLE) {
      double x;
      memcpy(&x, p, 8);
      if (is_missing(x)) return true;
    } else if (c[k].type == 0) {
      if (p[0] == 0) return true;
    } else if (is_missing(cell_value(p, c[k].type))) {
      return true;
    }
  }
  return false;
}

// Observations from..to excluded: 0 in the marker (when clear_m), the
// outcome marker and the weight variable.
static void sample_clear(int m, bool clear_m, int ov, int wv, int32_t from, int32_t to) {
  for (int32_t i = from; i <= to; ++i) {
    if (clear_m) data_putbyte(m, i, 0);
    if (ov) data_putlong(ov, i, 0);
    if (wv) data_putnum(wv, i, 0);
  }
}

// The marking of observations first..last when nothing but up to eight
// double cells decides (no if condition, no weight, no outcome marker):
// the offsets sit in a local array, which the marker's byte writes cannot
// alias, padded with the first cell's to a fixed count so that the test
// has no loop of its own (a cell read twice leaves the largest value as it
// is).  The number kept, or -1 after a Break (the rest of the range then
// excluded).
template <size_t NC>
static int32_t mark_plain_n(int m, int32_t first, int32_t last, const int32_t *cell_offs) {
  int32_t offs[NC > 0 ? NC : 1] = {};
  for (size_t k = 0; k < NC; ++k) offs[k] = cell_offs[k];
  unsigned char *const base = dataset.base;
  const int32_t *const map = dataset.map;
  const size_t width = (size_t)dataset.width, moff = (size_t)var_table.offsets[m - 1];
  int32_t kept = 0;
  for (int32_t i = first; i <= last; ++i) {
    if (poll_step()) return sample_clear(m, true, 0, 0, i, last), -1;
    unsigned char *rec = base + (size_t)map[i - 1] * width;
    double top = -HUGE_VAL;
    for (size_t k = 0; k < NC; ++k) {
      double x;
      memcpy(&x, rec + offs[k], 8);
      top = x > top ? x : top;
    }
    const bool keep = !is_missing(top);
    rec[moff] = keep ? 1 : 0;
    kept += keep ? 1 : 0;
  }
  return kept;
}

static int32_t mark_plain(int m, int32_t first, int32_t last, const ExcludeCell *cell, size_t ncell) {
  int32_t offs[8];
  const int32_t pad = ncell ? cell[0].off : 0;
  for (size_t k = 0; k < 8; ++k) offs[k] = pad;
  for (size_t k = 0; k < ncell && k < 8; ++k) offs[k] = cell[k].off;
  if (ncell == 0) return mark_plain_n<0>(m, first, last, offs);
  if (ncell <= 2) return mark_plain_n<2>(m, first, last, offs);
  if (ncell <= 4) return mark_plain_n<4>(m, first, last, offs);
  return mark_plain_n<8>(m, first, last, offs);
}

// The byte marker: "(e)" when asked for and present, else a scratch byte.
static int marker_var(int use_e, bool *is_e) {
  *is_e = false;
  if (use_e) {
    const int e = esample_index();
    *is_e = e != 0;
    if (e) return e;
  }
  return var_add_delete(TYPE_BYTE, true);
}

int mark_sample(int use_e, int mode, int extra_a, int extra_b, int extra_c) {
  sample_marker_var = sample_outcome_var = sample_weight_var = 0;
  bool is_e = false;
  const int m = marker_var(use_e, &is_e);
  if (m < 0) return -m;
  int ov = 0;
  if (mode == 3) {
    ov = var_add_delete(TYPE_LONG, true);
    if (ov < 0) return -ov;
  }
  const bool weighted = weight_spec.given != 0;
  int wv = 0;
  if (weighted) {
    wv = var_add_delete(TYPE_DOUBLE, true);
    if (wv < 0) return -wv;
  }
  sample_marker_var = m;
  sample_outcome_var = ov;
  sample_weight_var = wv;
  const int32_t first = obs_range.first, last = obs_range.last;
  sample_first = first;
  sample_last = last;
  // Everything starts excluded, the observations outside the range too.  A
  // group of a by-loop is read over its own observations alone, so there
  // the scratch markers are cleared over the range only, and "(e)" where
  // earlier groups may have marked it.
  const bool in_loop = by_state.pass != 0;
  if (is_e) esample_only(m, first, last);
  if (!in_loop) {
    sample_clear(m, !is_e, ov, wv, 1, first - 1);
    sample_clear(m, !is_e, ov, wv, last + 1, dataset.N);
  }
  // Inside the range each observation is written once, as it is tested.
  // The if condition and the weight read "(e)" through e(sample): they see
  // it cleared over the whole range first, as when the clearing came first.
  const bool if_given = obs_range.if_given != 0;
  const bool cleared_first = is_e && (if_given || weighted);
  if (cleared_first) sample_clear(m, true, ov, wv, first, last);
  const ParsedVarlist &pv = parsed_varlist;
  // Local: the if condition and the weight can run member programs, whose
  // own estimators mark samples of their own while this one is marking.  A
  // short list's cells sit on the stack, so that a fit under by allocates
  // nothing here.
  constexpr size_t CELLS_LOCAL = 16;
  ExcludeCell local[CELLS_LOCAL];
  std::vector<ExcludeCell> heap;
  const size_t ncell_max = (size_t)std::max<int32_t>(pv.count, 0) + 3;
  if (ncell_max > CELLS_LOCAL) heap.resize(ncell_max);
  ExcludeCell *const cells = ncell_max > CELLS_LOCAL ? heap.data() : local;
  size_t ncell = 0;
  for (int32_t j = 0; j < pv.count; ++j) exclude_add(cells, ncell, pv.vars[(size_t)j], false);
  exclude_add(cells, ncell, extra_a, false);
  exclude_add(cells, ncell, extra_b, true);
  exclude_add(cells, ncell, extra_c, false);
  const ExcludeCell *cell = cells;
  const bool all_double =
      std::all_of(cells, cells + ncell, [](const ExcludeCell &c) { return c.type == TYPE_DOUBLE; });
  const int32_t moff = var_table.offsets[m - 1];
  const uint8_t wtype = weight_spec.type;
  const int depvar = pv.count > 0 ? pv.vars[0] : 0;
  const int32_t dep_off = depvar > 0 ? var_table.offsets[depvar - 1] : 0;
  const int dep_type = depvar > 0 ? var_table.types[depvar - 1] : 0;
  // The marker's writes are bytes, which could alias the dataset's fields,
  // so the layout is held in locals; the if condition and the weight can run
  // programs that add variables and so move the records, and after them it
  // is read again (the places of the variables already there stay).
  unsigned char *base = dataset.base;
  const int32_t *map = dataset.map;
  size_t width = (size_t)dataset.width;
  const auto reread = [&] { base = dataset.base, map = dataset.map, width = (size_t)dataset.width; };
  int32_t kept = 0;
  double isum = 0;
  const bool plain = !if_given && !weighted && !ov && all_double && ncell <= 8;
  // A Break stops a marking of "(e)" half done: the results it belonged to
  // no longer have their sample, and they go with it.
  const auto broken = [is_e] {
    if (is_e) eret_clear();
    return 1;
  };
  if (plain) {
    kept = mark_plain(m, first, last, cell, ncell);
    if (kept < 0) return broken();
  }
  for (int32_t i = plain ? last + 1 : first; i <= last; ++i) {
    // A Break or an error leaves the rest of the range excluded.
    if (poll_step()) return sample_clear(m, true, ov, wv, i, last), broken();
    bool keep = !if_given || cmd_touse(i);
    if (if_given) reread();
    unsigned char *rec = base + (size_t)map[i - 1] * width;
    keep = keep && !excluded_by(rec, cell, ncell, all_double);
    double w = 0;
    if (keep && weighted) {
      w = eval_expr_double(&weight_spec.exp, i);
      reread();
      rec = base + (size_t)map[i - 1] * width;
      if (is_missing(w) || (wtype == WGT_IW ? w == 0 : w <= 0)) {
        keep = false;
        w = 0;
      } else if (wtype == WGT_FW && w != std::floor(w)) {
        sample_clear(m, true, ov, wv, i, last);
        return err_report(401);
      }
      if (keep && wtype == WGT_IW) isum += w;
    }
    rec[moff] = keep ? 1 : 0;
    if (ov) data_putlong(ov, i, !keep ? 0 : depvar > 0 && cell_value(rec + dep_off, dep_type) == 0 ? 1 : 2);
    if (wv) data_putnum(wv, i, w);
    kept += keep ? 1 : 0;
  }
  if (accum_nocheck) return 0;
  const bool enough = wtype == WGT_IW && weighted ? kept > 0 && isum > 0 : kept >= 2;
  if (!enough) {
    (void)err_report(kept == 0 || cmd_state.few_obs_none ? 2000 : 2001);
    return 2000;
  }
  return 0;
}

int est_rc_byok(int rc) {
  // A negative code is a failure that was reported already (a perfect
  // prediction, an outcome that does not vary): the same 2000 as no
  // observations, and under by the same skip of the group.
  if (rc < 0) rc = 2000;
  if (by_running() && (rc == 2000 || rc == 2001)) return 0;
  return rc;
}
