// correlate: the covariances come from the centred cross-products of the
// shared accumulation (or from the posted variance with _coef), are turned
// into correlations while they are shown, and leave r() and the numbered
// result slots.
#include "engine/multivar/correlate.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/estim/esample.h"
#include "engine/estim/regsummary.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varabbrev.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/coeftable.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/multivar/xprod.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

namespace {

// What the display needs to know of the rows and columns.
struct CorrLayout {
  // Square work matrix laid out with a row stride of matsize. Without _coef its row 0 is set aside
  // (work[0] holds N), so variables sit at 1 and up; with _coef the coefficients start at 0.
  double *work;
  int s = 1, end = 0;       // indexes shown: s .. end - 1
  const StripeElement *stripe = nullptr;  // with _coef
  int32_t nstripe = 0;
  bool coef = false;
  bool ops = false;         // the operator line is shown
  bool covariance = false;
};

// Entry (i, j) of the work matrix. The stride is matsize and not the number of columns in use, so
// the result stays valid whatever the size of the varlist.
double &el(double *w, int i, int j) { return w[(size_t)i * (size_t)matsize + (size_t)j]; }

// The index i is one-based without _coef, while varlist_var takes a zero-based position and
// returns a one-based variable number; hence the two subtractions.
const char *col_name(const CorrLayout &L, int i) {
  if (L.coef) return stripe_get_name(L.stripe, i, "c");
  return var_table.names[varlist_var(i - 1) - 1];
}

const char *col_eq(const CorrLayout &L, int i) { return L.coef ? stripe_get_eq(L.stripe, i) : ""; }

const char *col_op(const CorrLayout &L, int i) {
  if (L.coef) return stripe_get_op(L.stripe, i);
  return tsop_text(ts_opvar(i - 1), false);
}

// The column heads of one block: the equation and operator lines when
// shown, the names and the rule.
void block_head(const CorrLayout &L, int first, int last) {
  out_class = OUT_TEXT;
  out_spaces(13);
  out_qtag("{c |}");
  // The test looks at the first index of the whole matrix, not of this block, so the decision on
  // an equation line is the same for all blocks of one display.
  const char *eq0 = col_eq(L, L.s);
  if (L.coef && eq0[0] && strcmp(eq0, "_") != 0) {
    out_space();
    // Starting from an empty name in each block makes the first column repeat its equation name
    // even when the previous block ended in the same equation.
    std::string prev;
    for (int j = first; j < last; ++j) {
      const std::string eq = col_eq(L, j);
      if (eq != prev) {
        const char *a = abbrev_name(eq.c_str(), 8);
        out_class = OUT_RESULT;
        out_text(a);
        out_text(":");
        out_class = OUT_TEXT;
        // Name, colon and padding fill one 9-character column: "price" takes 5, the colon 1 and
        // the blanks 3.
        out_spaces(8 - (int)strlen(a));
      } else {
        out_spaces(9);
      }
      prev = eq;
    }
    out_newline();
    out_spaces(13);
    out_qtag("{c |}");
  }
  if (L.ops) {
    out_space();
    for (int j = first; j < last; ++j) {
      std::string op = col_op(L, j);
      // An operator of over 7 characters is cut to 6 plus a period. With the period printed after
      // it and the padding before it, the cell is still 9 wide: 1 + 7 + 1. An empty operator gives
      // 8 + 1 blanks.
      if (op.size() > 7) op = op.substr(0, 6) + ".";
      out_spaces(8 - (int)op.size());
      if (op.empty()) {
        out_space();
      } else {
        out_text(op.c_str());
        out_text(".");
      }
    }
    out_newline();
    out_spaces(13);
    out_qtag("{c |}");
  }
  for (int j = first; j < last; ++j) {
    char buf[32];
    snprintf(buf, sizeof buf, "%9s", abbrev_name(col_name(L, j), 8));
    out_text(buf);
  }
  out_newline();
  char rule[64];
  // The rule follows the cell widths: 13 for the row labels, the crossing, then 9 per column, so
  // three columns give a 27-character line.
  snprintf(rule, sizeof rule, "{hline 13}{c +}{hline %d}", 9 * (last - first));
  out_qtag(rule);
  out_newline();
}

// One block of columns first .. last - 1 with every row from first down.
int block(const CorrLayout &L, int first, int last) {
  double *w = L.work;
  block_head(L, first, last);
  std::string prev_eq;
  for (int i = first; i < L.end; ++i) {
    out_class = OUT_TEXT;
    if (L.coef) {
      const std::string eq = col_eq(L, i);
      if (eq != prev_eq && !eq.empty() && eq != "_") {
        out_class = OUT_RESULT;
        char buf[32];
        snprintf(buf, sizeof buf, "%-13s", abbrev_name(eq.c_str(), 12));
        out_text(buf);
        out_class = OUT_TEXT;
        out_qtag("{c |}");
        out_newline();
      }
      prev_eq = eq;
      (void)ctab_row_label(L.stripe, i, L.nstripe, 14);
    } else {
      (void)ctab_row_label(nullptr, i - 1, -1, 14);
    }
    out_class = OUT_RESULT;
    // Stops at the diagonal or at the block's last column, whichever comes first: with columns 1
    // to 3, row 2 shows two cells and row 9 shows three.
    const int jend = i < last - 1 ? i : last - 1;
    for (int j = first; j <= jend; ++j) {
      if (L.covariance) {
        out_space();
        out_number("%8.0g", el(w, i, j));
        continue;
      }
      const double p = el(w, i, i) * el(w, j, j);
      // A column without variation has a zero standard deviation and no correlation. The missing
      // value is stored off the diagonal for post_results to pick up, while the diagonal keeps its
      // zero, which post_results tests.
      if (p == 0) {
        out_number("%9.0f", sys_missing);
        if (i != j) el(w, i, j) = sys_missing;
      } else if (i == j) {
        out_number("%9.4f", 1.0);
      } else {
        // Covariance over the product of the standard deviations: 6 with deviations 2 and 4 gives
        // 6 / 8 = 0.75.
        el(w, i, j) /= p;
        out_number("%9.4f", el(w, i, j));
      }
    }
    if (out_newline()) return 1;
  }
  return out_newline() ? 1 : 0;
}

// The posted variance and its names for _coef; 301 without results.
int load_coef(CorrLayout *L) {
  // Fills work from the posted VCE and sets the layout to zero-based coefficients. Result classes
  // 0, 5 and above 9 are refused with 301, like absent names or an absent VCE.
  L->coef = true;
  int32_t n = 0;
  void *cn = obj_find("colnames", EST_STRIPE_OBJTYPE, &n);
  const int cls = est_kind_class();
  if (!cn || cls == 0 || cls == 5 || cls > 9) return err_report(301);
  L->stripe = static_cast<const StripeElement *>(cn);
  L->nstripe = n = (int32_t)(obj_head(cn)->size / sizeof(StripeElement));
  mat_cur_type = EST_POSTED_OBJTYPE;
  if (!obj_lookup("VCE", EST_POSTED_OBJTYPE)) return err_report(301);
  // The size is tested before loading, since work has room for matsize rows and columns.
  if (n > matsize || mat_load_work("VCE", L->work)) return err_report(908);
  int k = n;
  void *reg = obj_lookup("regress", EST_POSTED_OBJTYPE);
  const RegressSummary *rs = static_cast<const RegressSummary *>(reg);
  // The stored summary may be shorter than the struct, so its size is checked to reach hascons
  // before that field is read.
  const bool has_flag =
      reg && obj_head(reg)->size >= offsetof(RegressSummary, hascons) + sizeof rs->hascons;
  // In classes 1 and 8 a last coefficient with zero variance is dropped from the display when
  // hascons is set; nstripe keeps the full count for the labels.
  if ((cls == 1 || cls == 8) && has_flag && rs->hascons && k > 0 && el(L->work, k - 1, k - 1) == 0)
    --k;
  // For classes 1 and 2 the matrix is multiplied by mse to give covariances. Correlations do not
  // depend on this, as a positive common factor cancels in the division.
  if ((cls == 1 || cls == 2) && reg && obj_head(reg)->size >= sizeof(double)) {
    const double scale = rs->mse;
    for (int i = 0; i < k; ++i)
      for (int j = 0; j < k; ++j) el(L->work, i, j) *= scale;
  }
  L->s = 0;
  L->end = k;
  L->ops = est_tsop != 0;
  return 0;
}

// Must run after the blocks are shown: entry (s + 1, s) lies in the first block, and block has by
// then turned it from a covariance into a correlation. With a single row, the values that need a
// second one are missing.
int post_results(const CorrLayout &L) {
  double *w = L.work;
  const int s = L.s;
  const bool two = L.end - s >= 2;
  double s3 = el(w, s, s);
  const double s4 = two ? el(w, s + 1, s) : sys_missing;
  double s5 = two ? el(w, s + 1, s + 1) : sys_missing;
  if (!L.covariance) {
    // The diagonal still holds a standard deviation here, so it is replaced by the correlation of
    // a variable with itself: 1, or missing when it does not vary.
    s3 = s3 != 0 ? 1 : sys_missing;
    if (two) s5 = s5 != 0 ? 1 : sys_missing;
    ret_result_slots[3] = s3;
    ret_result_slots[4] = s4;
    ret_result_slots[5] = s5;
    return rret_setnum("rho", s4);
  }
  ret_result_slots[3] = s3;
  ret_result_slots[4] = s4;
  ret_result_slots[5] = s5;
  int rc = rret_setnum("cov_12", s4);
  if (!rc) rc = rret_setnum("Var_2", s5);
  if (!rc) rc = rret_setnum("Var_1", s3);
  return rc;
}

// Runs in a fixed order: read the options, fill work with covariances, turn the diagonal into
// standard deviations unless covariances are wanted, show the blocks, then post the results.
int correlate_run(double *work) {
  const bool covariance = opt_switch("covariance", 1, 0) != 0;
  const bool coef = opt_switch("_coef", 2, 0) != 0;
  const bool wrap = opt_switch("wrap", 1, 0) != 0;
  bool format = false, means = false;
  if (!coef) {
    format = opt_switch("format", 1, 1) != 0;
    means = opt_switch("means", 1, 0) != 0;
    (void)wgt_default_scale(WGT_AW, 1);
  }
  if (int rc = opt_finish()) return rc;
  if (int rc = ts_make_vars()) return rc;
  ret_clear_slots();

  CorrLayout L;
  L.work = work;
  L.covariance = covariance;
  if (coef) {
    if (int rc = load_coef(&L)) return rc;
  } else {
    const bool deviations = true;
    int rc = corr_compute(false, work, true, means, format, &deviations, 0);
    // Correlations are those of the scaled columns; covariances are not.
    if (!rc && covariance) rc = xprod_unscale(work, parsed_varlist.count);
    if (rc) {
      // A failed accumulation still leaves a count of zero in both result places before the code
      // goes through est_rc_byok.
      ret_result_slots[1] = 0;
      (void)rret_setnum("N", 0);
      return est_rc_byok(rc);
    }
    const double N = work[0];
    ret_result_slots[1] = N;
    if (int prc = rret_setnum("N", N)) return prc;
    const int k = parsed_varlist.count;
    // Dividing by N and multiplying by N / (N - 1) amounts to dividing by N - 1: a cross-product
    // of 20 with N = 5 becomes 4 * 1.25 = 5. Only the lower triangle is rescaled, so later code
    // must read entries with i >= j.
    const double r = N / (N - 1);
    for (int i = 1; i <= k; ++i) {
      work[i] = 0;
      for (int j = 1; j <= i; ++j) el(work, i, j) = (el(work, i, j) / N) * r;
    }
    L.s = 1;
    L.end = k + 1;
    L.ops = parsed_varlist.ntsops > 0;
  }
  // Done once, ahead of all blocks, because a block needs the deviations of rows and columns
  // outside its own range.
  if (!covariance)
    for (int i = L.s; i < L.end; ++i) el(work, i, i) = std::sqrt(el(work, i, i));

  // The 14 covers the row label and the bar; a line of 80 leaves 66, which is 7 columns. A narrow
  // line can give zero or less, so the loop steps by at least one column to make progress.
  const int width = wrap ? L.end - L.s : (linesize - 14) / 9;
  for (int first = L.s; first < L.end; first += width > 0 ? width : 1) {
    const int last = std::min(first + (width > 0 ? width : 1), L.end);
    if (block(L, first, last)) return 1;
  }
  return post_results(L);
}

}  // namespace

int correlate_cmd() {
  cmd_state.by_mode = 0;
  cmd_state.weight_mode = 0;
  cmd_state.options_mode = 0;
  cmd_state.tsop_mode = 0;
  if (int rc = cmd_parse()) return rc;
  if (cmd_state.by_pass != 0) opt_reset();
  // The matrix is allocated and freed here, so the many early returns in correlate_run need no
  // cleanup of their own.
  double *work = mat_work_alloc();
  if (!work) return err_report(909);
  const int rc = correlate_run(work);
  mat_work_free(work);
  return rc;
}
