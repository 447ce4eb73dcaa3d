// summarize: per variable, a first pass for the count, the weighted sum and
// the extremes, and a second pass for the sum of squared deviations from
// the mean; every sum compensated, so long columns and large offsets keep
// their precision.  No sort and no copy of the data.
#include "engine/tables/summarize.h"

#include <cstdint>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/coeftable.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "engine/tables/obspass.h"
#include "engine/tables/sumdetail.h"
#include "w/console.h"

namespace {

// What the passes over one variable gather.
struct SumAccum {
  int64_t n = 0;
  CompensatedSum S, Sw, V;
  double min = sys_missing, max = -sys_missing;
};

// Counts, weighted sum and extremes; the sums stay in locals through the
// pass.  A bad weight is caught also where the value is missing.
int first_pass(int v, SumAccum *a) {
  const bool weighted = weight_spec.given;
  CompensatedSum S, Sw;
  double mn = sys_missing, mx = -sys_missing;
  int64_t n = 0;
  const int rc = obs_pass(v, true, [&](int32_t, double x, double w) {
    if (weighted) {
      Sw.add(w);
      S.add(w * x);
    } else {
      S.add(x);
    }
    if (x < mn) mn = x;
    if (mx < x) mx = x;
    ++n;
  });
  a->S = S;
  a->Sw = Sw;
  a->min = mn;
  a->max = mx;
  a->n = n;
  return rc;
}

// The weighted sum of squared deviations from mean.
int second_pass(int v, double mean, SumAccum *a) {
  const bool weighted = weight_spec.given;
  CompensatedSum V;
  const int rc = obs_pass(v, false, [&](int32_t, double x, double w) {
    const double d = x - mean;
    V.add(weighted ? w * d * d : d * d);
  });
  a->V = V;
  return rc;
}

// The column titles, with the Weight column when wide.
void header(bool wide) {
  out_class = OUT_TEXT;
  out_newline();
  out_apply_class();
  out_qtag("    Variable {c |}     ");
  if (!wide) out_qtag("  ");
  out_qtag("Obs      ");
  if (wide) out_qtag("Weight      ");
  out_qtag("  Mean   ");
  if (!wide) out_qtag(" ");
  out_qtag("Std. Dev.       ");
  out_qtag("Min        Max\n");
}

}  // namespace

int summarize_sepline(int separator, int i, bool wide) {
  if (separator == 0 ? i != 0 : i % separator != 0) return break_pending;
  out_class = OUT_TEXT;
  out_apply_class();
  out_qtag(wide ? "{hline 13}{c +}{hline 65}\n" : "{hline 13}{c +}{hline 56}\n");
  return break_pending;
}

int summarize_cell(const char *format, double value) {
  out_class = OUT_RESULT;
  out_number(format, value);
  return out_spaces(2);
}

int summarize_var(int i, bool format, bool meanonly, int separator) {
  const int v = parsed_varlist.vars[(size_t)i];
  SumAccum a;
  if (int rc = first_pass(v, &a)) return rc;
  const int wtype = weight_spec.given ? (int)weight_spec.type : (int)WGT_NONE;
  const bool wide = wtype == WGT_AW || wtype == WGT_IW;
  const double n = (double)a.n;
  const double sum_w = wtype == WGT_NONE ? n : a.Sw.value();
  const double N = wtype == WGT_FW ? math_round(sum_w, 1) : n;
  const double sum = math_finite_or_missing(a.S.value());
  double mean = sys_missing;
  if (a.n > 0 && !is_missing(sum)) mean = math_finite_or_missing(a.S.value() / sum_w);

  const bool table = !meanonly && out_threshold < 3;
  if (table) {
    if (i == 0) header(wide);
    if (int rc = summarize_sepline(separator, i, wide)) return rc;
    ctab_row_label(nullptr, i, -1, 14);
    out_class = OUT_RESULT;
    if (wide) {
      out_number("%8.0g", N);
      out_space();
      out_number("%11.0g", math_finite_or_missing(sum_w));
    } else {
      out_number("%10.0g", N);
    }
  }
  ret_clear_slots();
  if (meanonly || a.n == 0) {
    const SlotResult shortr[] = {{"N", 1, N},         {"sum_w", 2, math_finite_or_missing(sum_w)},
                                 {"sum", 18, sum},    {"mean", 3, mean},
                                 {"min", 5, a.min},   {"max", 6, a.max}};
    if (table) out_newline();
    return ret_post_slots(shortr, a.n > 0 ? 6 : 3);
  }

  double var = sys_missing;
  if (!is_missing(mean)) {
    if (int rc = second_pass(v, mean, &a)) return rc;
    const double V = a.V.value();
    if (N > 1) {
      if (wtype == WGT_AW) var = (V / sum_w) * (N / (N - 1));
      else if (wtype == WGT_NONE) var = V / (n - 1);
      else if (sum_w - 1 != 0) var = V / (sum_w - 1);
      // An overflowing sum of squares is no variance either.
      var = math_finite_or_missing(var);
    }
  }
  const double sd = is_missing(var) ? sys_missing : math_sqrt(var);
  const SlotResult full[] = {{"N", 1, N},      {"sum_w", 2, math_finite_or_missing(sum_w)},
                             {"mean", 3, mean}, {"Var", 4, var},
                             {"sd", 0, sd},     {"min", 5, a.min},
                             {"max", 6, a.max}, {"sum", 18, sum}};
  if (int rc = ret_post_slots(full, 8)) return rc;
  if (!table) return 0;

  char fmt[VAR_FORMAT_SIZE];
  sum_value_format(format, v, fmt);
  out_spaces(3);
  summarize_cell(fmt, mean);
  if (!wide) out_space();
  summarize_cell(fmt, sd);
  summarize_cell(fmt, a.min);
  out_number(fmt, a.max);
  return out_newline();
}

int summarize_vars(bool format, bool meanonly, int separator) {
  return sum_each_element([&](int i) { return summarize_var(i, format, meanonly, separator); });
}

int summarize_cmd() {
  cmd_state.weight_types = WGT_AW | WGT_FW | WGT_IW;
  cmd_state.by_mode = 0;
  cmd_state.weight_mode = 0;
  cmd_state.options_mode = 0;
  cmd_state.tsop_mode = 0;
  int rc = cmd_parse();
  if (!rc) {
    if (cmd_state.by_pass != 0) opt_reset();
    const bool format = opt_switch("format", 1, 0) != 0;
    const int separator = opt_int("separator", 3, 5);
    (void)wgt_default_scale(WGT_AW, 1);
    const bool detail = opt_switch("detail", 1, 0) != 0;
    const bool meanonly = !detail && opt_switch("meanonly", 4, 0) != 0;
    rc = opt_finish();
    if (!rc) rc = detail ? summarize_detail(format) : summarize_vars(format, meanonly, separator);
  }
  if (rc) ret_clear_slots();
  return rc;
}
