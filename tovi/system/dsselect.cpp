// The selectors of the dataset built-ins resolved against the data in
// memory: nothing is kept between calls.  Selector numbers are compared as
// reals before they are truncated, so that no missing value or huge number
// is ever cast to an integer.
#include "tovi/system/dsselect.h"

#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/colmoves.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/interp/cmdparse.h"
#include "engine/session/settings.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/vm/datanames.h"
#include "tovi/numeric/frame.h"

namespace {

// Names this long or longer fail before any lookup.
constexpr int32_t NAME_TOO_LONG = 66;

// Element k of a string selector as a name: leading and trailing blanks
// removed into buf (NAME_TOO_LONG bytes); false when too long.
bool selector_name(const tovi_value *sel, int64_t k, char *buf) {
  // The element may be delivered in this buffer, so it has to outlive every use of text below.
  char cell[TOVI_SVIEW_BUF];
  int32_t len;
  // k counts along the rows: with 3 columns, k = 4 is row 1, column 1, both from 0.
  const char *text = tovi_str_element(sel, (int32_t)(k / sel->cols), (int32_t)(k % sel->cols), cell, &len);
  const char *end = text + len;
  while (text < end && *text == ' ') ++text;
  // Tested before the trailing blanks go, so they count towards the length: 64 letters and 2
  // blanks make 66 and fail. At most 65 bytes pass, which leaves room for the closing zero.
  if (end - text >= NAME_TOO_LONG) return false;
  while (end > text && end[-1] == ' ') --end;
  const size_t n = (size_t)(end - text);
  memcpy(buf, text, n);
  buf[n] = 0;
  return true;
}

}  // namespace

double tovi_ds_real_at(const tovi_value *v, int64_t k) {
  return tovi_is_view(v) ? tovi_view_get_at(v, k) : tovi_reals(v)[k];
}

// Must use the same test for "all variables" as tovi_ds_varlist, because the plan sizes its work
// block from this count before that function fills it.
int32_t tovi_ds_nvars(const tovi_value *sel) {
  if (sel->eltype == TV_REAL && sel->rows == 1 && sel->cols == 1 && is_missing(tovi_ds_real_at(sel, 0)))
    return var_table.count;
  return sel->cols;
}

int tovi_ds_onevar(const tovi_value *sel, int64_t k, int mode) {
  if (sel->eltype == TV_REAL) {
    const double x = tovi_ds_real_at(sel, k);
    // The range is tested on the real, then truncated: with 5 variables 2.7 selects variable 2,
    // but 5.5 fails with 3300.
    if (x >= 1 && x <= var_table.count) return (int)x;
    // A missing select variable means no selection; as an element of a variable selector it falls
    // through to the error.
    if (mode != TOVI_DS_VARSEL && is_missing(x)) return TOVI_DS_NONE;
    // Zero asks for complete observations, which only reads and views offer; in a store it is an
    // error.
    if (mode == TOVI_DS_READSEL && x == 0) return TOVI_DS_COMPLETE;
    vm_status = 3300;
    return TOVI_DS_FAILED;
  }
  char name[NAME_TOO_LONG];
  if (!selector_name(sel, k, name)) {
    vm_status = 3500;
    return TOVI_DS_FAILED;
  }
  // A blank name is the string form of "no select variable".
  if (mode != TOVI_DS_VARSEL && !name[0]) return TOVI_DS_NONE;
  const int v = tovi_varindex(name, true, true);
  return v > 0 ? v : TOVI_DS_FAILED;
}

bool tovi_ds_varlist(const tovi_value *sel, int32_t nall, int32_t *out, int32_t *n) {
  if (sel->eltype == TV_REAL && sel->rows == 1 && sel->cols == 1 && is_missing(tovi_ds_real_at(sel, 0))) {
    for (int32_t v = 0; v < nall; ++v) out[v] = v + 1;
    *n = nall;
    return false;
  }
  for (int32_t k = 0; k < sel->cols; ++k) {
    const int v = tovi_ds_onevar(sel, k, TOVI_DS_VARSEL);
    // In this mode a result below 1 can only be TOVI_DS_FAILED, so n is left unset on this path.
    if (v <= 0) return true;
    out[k] = v;
  }
  *n = sel->cols;
  return false;
}

// One column names a single observation, or all of them when missing; two columns give a first and
// a last. The caller has already checked that there are no other widths.
bool tovi_ds_obsrange(const tovi_value *sel, int32_t row, int32_t *first, int32_t *last) {
  const double n = dataset.N;
  if (sel->cols == 1) {
    const double x = tovi_ds_real_at(sel, row);
    if (is_missing(x)) {
      *first = 1;
      *last = dataset.N;
      return false;
    }
    // Written as a negation so that anything failing the comparison is rejected before the cast.
    if (!(x >= 1 && x <= n)) return true;
    *first = *last = (int32_t)x;
    return false;
  }
  // The pairs lie row by row, so row 1 reads elements 2 and 3; the index is widened before
  // doubling so that it cannot overflow.
  const double a = tovi_ds_real_at(sel, 2 * (int64_t)row), b = tovi_ds_real_at(sel, 2 * (int64_t)row + 1);
  // A missing start is the last observation; without observations there is
  // none, and the range starts past the end so that it selects nothing
  // rather than observation 0.
  if (is_missing(a)) *first = dataset.N > 0 ? dataset.N : 1;
  else if (a >= 1 && a <= n + 1) *first = (int32_t)a;
  else return true;
  // An end of 0 is allowed, as a start of N + 1 is above, so that an empty range can be written at
  // either edge.
  if (is_missing(b)) *last = dataset.N;
  else if (b >= 0 && b <= n) *last = (int32_t)b;
  else return true;
  // An empty range passes, a more reversed one does not: 5 to 4 has length 0 and selects nothing,
  // 5 to 3 has length -1 and fails.
  return (int64_t)*last - *first + 1 < 0;
}

bool tovi_ds_has_tsop(const tovi_value *sel) {
  if (sel->eltype != TV_STRING) return false;
  char cell[TOVI_SVIEW_BUF];
  const int64_t n = tovi_count(sel);
  for (int64_t k = 0; k < n; ++k) {
    int32_t len;
    const char *text = tovi_str_element(sel, (int32_t)(k / sel->cols), (int32_t)(k % sel->cols), cell, &len);
    if (memchr(text, '.', (size_t)len)) return true;
  }
  return false;
}

// A name without a "." is resolved as in a plain selector and leaves has_ops at 0, which tells
// readers to fetch the cell directly and not through ts_getnum.
bool tovi_ds_tsvar(const tovi_value *sel, int64_t k, tovi_ds_tsvar_rec *rec) {
  *rec = {};
  char name[NAME_TOO_LONG];
  if (!selector_name(sel, k, name)) {
    vm_status = 3500;
    return true;
  }
  if (!strchr(name, '.')) {
    const int v = tovi_ds_onevar(sel, k, TOVI_DS_VARSEL);
    rec->var = v;
    return v <= 0;
  }
  int var = 0;
  if (tovi_tsvarindex(&rec->op, &var, name, true)) return true;
  rec->var = var;
  rec->has_ops = 1;
  return false;
}

// Stops at the first missing cell; with no variables no observation is missing.
bool tovi_ds_obs_missing(bool text, const int32_t *vars, int32_t n, int32_t obs) {
  char buf[TOVI_SVIEW_BUF];
  for (int32_t k = 0; k < n; ++k) {
    if (text) {
      if (!data_getstr(vars[k], obs, buf)[0]) return true;
    } else if (is_missing(data_getnum(vars[k], obs))) {
      return true;
    }
  }
  return false;
}

// The numeric test of tovi_ds_obs_missing, but on the operated value, so an observation can be
// dropped for a missing lag though its own cell is filled.
bool tovi_ds_tsobs_missing(const tovi_ds_tsvar_rec *recs, int32_t n, int32_t obs) {
  for (int32_t k = 0; k < n; ++k) {
    const tovi_ds_tsvar_rec &r = recs[k];
    if (is_missing(r.has_ops ? ts_getnum(&r.op, r.var, obs) : data_getnum(r.var, obs))) return true;
  }
  return false;
}

// ---- the plan of one call -------------------------------------------------------------

bool tovi_ds_check_selectors(const tovi_value *i, const tovi_value *j, const tovi_value *sel) {
  // The order of these checks decides which status is reported when several arguments are wrong:
  // the variable selector first, then the observations, then the select variable.
  if (tovi_require_matrix(j) || tovi_require_array(j)) return true;
  if (j->eltype != TV_REAL && j->eltype != TV_STRING) return vm_status = 3255, true;
  if (j->rows != 1) return vm_status = 3202, true;
  if (tovi_require_matrix(i) || tovi_require_array(i) || tovi_require_real(i)) return true;
  if (i->cols != 1 && i->cols != 2) return vm_status = 3203, true;
  if (!sel) return false;
  if (tovi_require_matrix(sel) || tovi_require_array(sel)) return true;
  if (sel->eltype != TV_REAL && sel->eltype != TV_STRING) return vm_status = 3255, true;
  return tovi_require_scalar(sel) != 0;
}

bool tovi_ds_keeps(const tovi_ds_plan *p, int32_t obs) {
  // Any nonzero value keeps the observation, a missing one included, since missing values are
  // large numbers and not zero.
  if (p->select > 0) return data_getnum(p->select, obs) != 0;
  if (p->select == TOVI_DS_COMPLETE)
    return p->ts ? !tovi_ds_tsobs_missing(p->ts, p->nvars, obs)
                 : !tovi_ds_obs_missing(p->text, p->vars, p->nvars, obs);
  return true;
}

void tovi_ds_plan_free(tovi_ds_plan *p) {
  // Only the operated path changes the command's range, so a set ts is the sign that there is one
  // to restore. The reset at the end clears the pointers, which all lead into the freed block.
  if (p->ts) {
    obs_range.first = p->saved_first;
    obs_range.last = p->saved_last;
  }
  if (p->block) mem_free(p->block);
  *p = {};
}

// Cuts the plan into pieces when it is large enough for the pool and not
// on the operated path (whose reads go through the time-series layer).
static bool plan_pieces(tovi_ds_plan *p) {
  p->seq = 0;
  // An empty range has last = first - 1 and adds 0.
  for (int32_t r = 0; r < p->nranges; ++r) p->seq += (int64_t)p->ranges[r][1] - p->ranges[r][0] + 1;
  p->pieces = !p->ts && pool_threads() > 1 && p->seq >= TOVI_DS_POOL_MIN;
  if (!p->pieces) return false;
  p->range_at.resize((size_t)p->nranges);
  // Running sum of the range lengths: ranges 1-10 and 21-25 start at positions 0 and 10 of the
  // sequence. tovi_ds_piece searches these starts to turn a position back into an observation.
  int64_t at = 0;
  for (int32_t r = 0; r < p->nranges; ++r) {
    p->range_at[(size_t)r] = at;
    at += (int64_t)p->ranges[r][1] - p->ranges[r][0] + 1;
  }
  return true;
}

bool tovi_ds_plan_make(tovi_ds_plan *p, const tovi_value *i, const tovi_value *j, const tovi_value *sel,
                       int mode, bool text, bool allow_ts) {
  *p = {};
  p->text = text;
  const bool ts = allow_ts && tovi_ds_has_tsop(j);
  // Only a selector of all variables moves "(e)" last: numbers given name
  // the variables as they stand.
  const bool all = !ts && j->eltype == TV_REAL && j->cols == 1 && is_missing(tovi_ds_real_at(j, 0));
  // Called before the variables are counted and numbered, so both see the table as it stands after
  // the move.
  const int32_t nall = all ? var_hide_esample() : 0;
  const int64_t nv = ts ? j->cols : tovi_ds_nvars(j);
  const int64_t per_var = ts ? (int64_t)sizeof(tovi_ds_tsvar_rec) : 4;
  // Four bytes per plain variable and eight per range: 3 variables and 2 ranges take 28. The sum
  // is kept in 64 bits because tovi_workspace takes an int32 size.
  const int64_t bytes = nv * per_var + 8 * (int64_t)i->rows;
  if (bytes > INT32_MAX) {
    vm_status = 3900;
    return true;
  }
  if (!(p->block = tovi_workspace((int32_t)bytes))) return true;
  unsigned char *b = static_cast<unsigned char *>(p->block);
  // The ranges come first in the block, then the variable numbers or the operated records.
  p->ranges = reinterpret_cast<int32_t(*)[2]>(b);
  p->nranges = i->rows;
  b += 8 * (int64_t)i->rows;
  bool failed = false;
  if (ts) {
    p->ts = reinterpret_cast<tovi_ds_tsvar_rec *>(b);
    p->nvars = j->cols;
    // Saved before any name is resolved: from here on ts is set, so tovi_ds_plan_free will write
    // these values back even after a failure.
    p->saved_first = obs_range.first;
    p->saved_last = obs_range.last;
    for (int32_t k = 0; k < j->cols && !failed; ++k) failed = tovi_ds_tsvar(j, k, &p->ts[k]);
    if (!failed && ts_setup() != 0) {
      vm_status = 3598;
      failed = true;
    }
    // The whole dataset stays the current range until the plan is freed, so every plan that was
    // made must be freed.
    obs_range.first = 1;
    obs_range.last = dataset.N;
  } else {
    p->vars = reinterpret_cast<int32_t *>(b);
    failed = tovi_ds_varlist(j, nall, p->vars, &p->nvars);
  }
  if (!failed && sel) {
    p->select = tovi_ds_onevar(sel, 0, mode);
    failed = p->select == TOVI_DS_FAILED;
  }
  // Resolved before any counting, since each count below walks these ranges.
  for (int32_t r = 0; r < p->nranges && !failed; ++r)
    if (tovi_ds_obsrange(i, r, &p->ranges[r][0], &p->ranges[r][1])) {
      vm_status = 3300;
      failed = true;
    }
  if (failed) {
  } else if (p->select == TOVI_DS_NONE) {
    // With no select variable every observation in the ranges is kept, so the lengths suffice and
    // no cell is read. The pieces are still prepared for the copying pass, where a position in the
    // sequence is then itself the result row.
    for (int32_t r = 0; r < p->nranges; ++r) p->count += (int64_t)p->ranges[r][1] - p->ranges[r][0] + 1;
    plan_pieces(p);
  } else if (plan_pieces(p)) {
    // Each piece counts its own kept observations; the result rows of the
    // pieces follow in their order.
    const int64_t n = pool_range_count(p->seq, TOVI_DS_PIECE);
    // kept is shifted by one, so piece k writes its count to piece_row[k + 1]. Pieces keeping 3, 0
    // and 5 leave 0, 3, 0, 5, which the sum below turns into 0, 3, 3, 8: the first result row of
    // each piece, then the total.
    p->piece_row.assign((size_t)n + 1, 0);
    int64_t *kept = p->piece_row.data() + 1;
    // Pieces may run at once; each counts in a local and writes only its own slot, so no locking
    // is needed.
    pool_for_whole(p->seq, TOVI_DS_PIECE, [p, kept](int64_t k, int64_t b, int64_t e) {
      int64_t c = 0;
      tovi_ds_piece(p, b, e, [&c](int32_t) { ++c; });
      kept[k] = c;
      return 0;
    });
    for (int64_t k = 0; k < n; ++k) kept[k] += p->piece_row[(size_t)k];
    p->count = p->piece_row[(size_t)n];
  } else {
    // Small plans and the operated path count in one pass, with the same walk that
    // tovi_ds_each_row later uses for them.
    tovi_ds_each(p, [p](int32_t) { ++p->count; });
  }
  if (failed) tovi_ds_plan_free(p);
  return failed;
}

// ---- nv_varindex() and _nv_varindex() -------------------------------------------------

namespace {

// Looks up each name in turn. The strict form gives up at the first unknown name with 3500; the
// other puts a missing value in that place and goes on, so its result always has one column per
// name.
void varindex(int argc, bool strict) {
  vm_builtin_name = strict ? "nv_varindex()" : "_nv_varindex()";
  tovi_value *names = tovi_arg(argc, 0);
  bool abbrev = false;
  if (argc == 2) {
    const tovi_value *a = tovi_arg(argc, 1);
    if (tovi_require_matrix(a) || tovi_require_real(a) || tovi_require_scalar(a)) return;
    abbrev = tovi_ds_real_at(a, 0) != 0;
  }
  if (tovi_require_matrix(names) || tovi_require_array(names) || tovi_require_string(names)) return;
  if (names->rows != 1) {
    vm_status = 3202;
    return;
  }
  (void)var_hide_esample();
  tovi_value *r = tovi_alloc("", TV_REAL, 1, names->cols);
  if (!r) return;
  for (int32_t k = 0; k < names->cols; ++k) {
    // An empty element may be a null pointer, so it is looked up as "".
    const tovi_cstr *c = tovi_strs(names)[k];
    const int v = tovi_varindex(c ? c->text : "", abbrev, strict);
    if (v <= 0 || v > var_table.count) {
      if (strict) {
        vm_status = 3500;
        // Columns already filled are discarded with the result: the strict form returns all
        // numbers or none.
        tovi_free_value(r);
        return;
      }
      tovi_reals(r)[k] = sys_missing;
    } else {
      tovi_reals(r)[k] = v;
    }
  }
  (void)tovi_return(argc, r);
}

}  // namespace

void tovi_bi_nv_varindex(int argc) { varindex(argc, true); }
void tovi_bi__nv_varindex(int argc) { varindex(argc, false); }
