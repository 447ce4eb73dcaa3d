// The detailed summary: a first pass gathers the usable observations into
// a scratch index variable, a second the central moments about the mean;
// the index sorted by value gives the extremes and the percentiles.
#include "engine/tables/sumdetail.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/indexsort.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/estim/pctile.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/tables/obspass.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

constexpr int NPCT = 9;
constexpr double PCTS[NPCT] = {1, 5, 10, 25, 50, 75, 90, 95, 99};
constexpr int PCT_SLOTS[NPCT] = {16, 7, 8, 9, 10, 11, 12, 13, 17};
constexpr const char *PCT_NAMES[NPCT] = {"p1", "p5", "p10", "p25", "p50", "p75", "p90", "p95", "p99"};
constexpr int LABEL_WRAP = 50;
constexpr int BLOCK_WIDTH = 61;

struct Detail {
  int64_t n = 0;
  CompensatedSum W, S, M2;
  double M3 = 0, M4 = 0;
  double N = 0, wsum = 0, sum = 0, mean = sys_missing;
  double var = sys_missing, sd = sys_missing, skew = sys_missing, kurt = sys_missing;
  double smallest[4], largest[4], pct[NPCT];
};

void centred(const char *text) {
  out_spaces(std::max(0, (BLOCK_WIDTH - (int)strlen(text)) / 2));
  out_text(text);
  out_newline();
}

// The variable's label (or, for an operated element, OPS.name and then the
// base variable's label), wrapped and centred, over a rule.
void block_header(int elem) {
  out_class = OUT_TEXT;
  out_newline();
  const int base = varlist_var(elem);
  const tsop *op = ts_opvar(elem);
  const char *varlab = varlab_find(var_table.names[base - 1]);
  std::string label(varlab ? varlab : "");
  if (op && !tsop_empty(op)) {
    centred((std::string(tsop_text(op, true)) + var_table.names[base - 1]).c_str());
  } else if (label.empty()) {
    label = var_table.names[base - 1];
  }
  char piece[LABEL_WRAP + 1];
  for (int k = 1; text_piece(piece, sizeof piece, k, LABEL_WRAP, label.c_str(), true)[0]; ++k)
    centred(piece);
  out_qtag("{hline 61}\n");
}

void text_blanks(int before, const char *name, int after) {
  out_class = OUT_TEXT;
  out_spaces(before);
  out_text(name);
  out_spaces(after);
}

// A percentile row: its label, the percentile, and the second value when
// there is one; the blanks after the percentile print either way, so that
// the statistics of the rows line up.  shift widens both gaps for values
// printed narrower than nine columns.
void pct_row(const char *label, double pct, const double *second, const char *f, int shift) {
  text_blanks(0, label, shift + 4);
  out_class = OUT_RESULT;
  out_number(f, pct);
  out_spaces(shift + 6);
  if (second) out_number(f, *second);
}

void stat_item(int before, const char *name, int after, const char *f, double x) {
  text_blanks(before, name, after);
  out_class = OUT_RESULT;
  out_number(f, x);
}

// The values' format f and the column shift of the table.  A date format
// is measured on the first percentile: one printing wider than nine
// columns gives way to the plain daily format, one narrower moves the
// columns by the difference.  The spread and shape statistics of dates are
// no dates and print as numbers.
struct BlockFormat {
  char f[VAR_FORMAT_SIZE];
  const char *stats;  // Std. Dev., Variance, Skewness and Kurtosis
  int shift = 0;
};

BlockFormat block_format(bool format, int v, double p1) {
  BlockFormat b;
  sum_value_format(format, v, b.f);
  b.stats = b.f;
  FormatSpec spec;
  if (!dfmt_parse(b.f, 1, &spec) && spec.kind == 't') {
    char text[512];
    const int len = (int)strlen(numfmt_number_to(text, b.f, p1));
    if (len > 9) {
      // The plain format of the date's own kind: %d for the older daily
      // form, else %t and the kind's letter.
      const char *after = b.f + 1 + (b.f[1] == '-' || b.f[1] == '~');
      if (*after == 'd') memcpy(b.f, "%d", 3);
      else snprintf(b.f, sizeof b.f, "%%t%c", spec.date_kind);
    } else {
      b.shift = 9 - len;
    }
    b.stats = "%9.0g";
  }
  return b;
}

int print_block(const Detail &d, const BlockFormat &b) {
  const char *f = b.f, *sf = b.stats;
  const int a = b.shift;
  text_blanks(6, "Percentiles", 6);
  out_text("Smallest");
  out_newline();
  pct_row(" 1%", d.pct[0], &d.smallest[0], f, a);
  out_newline();
  pct_row(" 5%", d.pct[1], &d.smallest[1], f, a);
  out_newline();
  pct_row("10%", d.pct[2], &d.smallest[2], f, a);
  stat_item(7, "Obs", 9, "%11.0g", d.N);
  out_newline();
  pct_row("25%", d.pct[3], &d.smallest[3], f, a);
  stat_item(7, "Sum of Wgt.", 1, "%11.0g", d.wsum);
  out_newline();
  out_newline();
  pct_row("50%", d.pct[4], nullptr, f, a);
  stat_item(16 - a, "Mean", a + 10, f, d.mean);
  out_newline();
  text_blanks(24, "Largest", 7);
  stat_item(0, "Std. Dev.", 5, sf, d.sd);
  out_newline();
  pct_row("75%", d.pct[5], &d.largest[3], f, a);
  out_newline();
  pct_row("90%", d.pct[6], &d.largest[2], f, a);
  stat_item(7, "Variance", 6, sf, d.var);
  out_newline();
  pct_row("95%", d.pct[7], &d.largest[1], f, a);
  stat_item(7, "Skewness", 6, sf, d.skew);
  out_newline();
  pct_row("99%", d.pct[8], &d.largest[0], f, a);
  stat_item(7, "Kurtosis", 6, sf, d.kurt);
  return out_newline();
}

// The figures of one variable whose observations rows 1..n of index hold.
int compute(int v, int index, Detail *d) {
  int rc = obs_pass(v, true, [&](int32_t i, double x, double w) {
    if (weight_spec.given) d->W.add(w);
    d->S.add(w * x);
    ++d->n;
    data_putlong(index, (int)d->n, i);
  });
  if (rc) return rc;
  const double n = (double)d->n;
  const double W = weight_spec.given ? d->W.value() : n;
  d->wsum = math_finite_or_missing(W);
  d->N = weight_spec.type == WGT_FW && weight_spec.given ? math_round(W, 1) : n;
  d->sum = math_finite_or_missing(d->S.value());
  if (d->n == 0) return 0;
  if (!is_missing(d->sum)) d->mean = math_finite_or_missing(d->S.value() / W);
  if (!is_missing(d->mean)) {
    const double mean = d->mean;
    rc = obs_pass(v, true, [&](int32_t, double x, double w) {
      const double dev = x - mean, d2 = dev * dev;
      d->M2.add(w * d2);
      d->M3 += w * d2 * dev;
      d->M4 += w * d2 * d2;
    });
    if (rc) return rc;
    const double m2 = d->M2.value() / W, m3 = d->M3 / W, m4 = d->M4 / W;
    if (d->N > 1) {
      d->var = math_finite_or_missing(d->N / (d->N - 1) * m2);
      if (!is_missing(d->var)) d->sd = math_sqrt(d->var);
      if (m2 > 0) {
        d->skew = math_finite_or_missing(m3 / std::sqrt(m2 * m2 * m2));
        d->kurt = math_finite_or_missing(m4 / (m2 * m2));
      }
    }
  }
  if (int rc = sort_index_byvar(v, index, 1, (int)d->n)) return cmd_said(rc);
  auto at = [&](int64_t k) {
    return k >= 1 && k <= d->n ? data_getnum(v, data_getlong(index, (int)k)) : sys_missing;
  };
  for (int k = 0; k < 4; ++k) {
    d->smallest[k] = at(k + 1);
    d->largest[k] = at(d->n - k);
  }
  std::copy(PCTS, PCTS + NPCT, d->pct);
  return pctile_values(v, index, (int32_t)d->n, false, 100, W, NPCT, d->pct);
}


int detail_var(int elem, bool format) {
  const int v = parsed_varlist.vars[(size_t)elem];
  const int index = var_add_delete(TYPE_LONG, false);
  if (index < 0) return -index;
  Detail d;
  if (int rc = compute(v, index, &d)) return rc;
  const bool shown = out_threshold < 3;
  if (shown) block_header(elem);
  if (d.n == 0) {
    ret_clear_slots();
    const SlotResult none[] = {{"N", 1, d.N}, {"sum_w", 2, d.wsum}, {"sum", 18, d.sum}};
    if (int rc = ret_post_slots(none, 3)) return rc;
    return err_noobs();
  }
  if (shown) {
    if (int rc = print_block(d, block_format(format, v, d.pct[0]))) return rc;
  }
  ret_clear_slots();
  SlotResult r[10 + NPCT] = {
      {"N", 1, d.N},           {"sum_w", 2, d.wsum},     {"mean", 3, d.mean},
      {"Var", 4, d.var},       {"sd", 0, d.sd},          {"skewness", 14, d.skew},
      {"kurtosis", 15, d.kurt}, {"sum", 18, d.sum},      {"min", 5, d.smallest[0]},
      {"max", 6, d.largest[0]}};
  for (int k = 0; k < NPCT; ++k) r[10 + k] = {PCT_NAMES[k], PCT_SLOTS[k], d.pct[k]};
  return ret_post_slots(r, 10 + NPCT);
}

}  // namespace

int summarize_detail(bool format) {
  if (weight_spec.given && weight_spec.type == WGT_IW) return err_notallowed("iweights");
  return sum_each_element([&](int i) { return detail_var(i, format); });
}
