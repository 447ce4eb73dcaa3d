// summarize: per variable, a first pass for the count, the weighted sum and
// the extremes, and a second pass for the sum of squared deviations from
// the mean; every sum compensated, so long columns and large offsets keep
// their precision.  No sort and no copy of the data.
#include "engine/tables/summarize.h"

#include <algorithm>
#include <cstdint>
#include <vector>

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

// The two passes of every variable at once, for a list without if,
// weights or time-series operators: each pass is one sweep over the
// observations that finds each record once and reads all the variables'
// cells from it, a block of observations at a time.  Each variable's sums
// take the same values in the same order as in its own pass, so the
// results are the same to the last bit.
struct SweepVar {
  size_t off;
  int type;
};

// Calls f(j, x0, n) with the n cells x0[0 .. n - 1] of variable j of each
// block; 1 on a Break.  Every observation counts a poll step per variable.
template <class F>
int sweep(const std::vector<SweepVar> &vars, F f) {
  constexpr int B = 64;
  const unsigned char *recs[B];
  double cells[B];
  const int m = (int)vars.size();
  const int32_t first = obs_range.first, last = obs_range.last;
  for (int32_t i = first; i <= last;) {
    if (break_pending) return 1;
    const int n = (int)std::min<int64_t>(B, (int64_t)last - i + 1);
    for (int k = 0; k < n; ++k) {
      data_prefetch(i + k + DATA_PREFETCH_AHEAD, vars[0].off);
      recs[k] = data_recordptr(i + k);
    }
    for (int j = 0; j < m; ++j) {
      const size_t off = vars[(size_t)j].off;
      with_cell_reader(vars[(size_t)j].type, [&](auto read) {
        for (int k = 0; k < n; ++k) cells[k] = read(recs[k] + off);
      });
      f(j, cells, n);
    }
    poll_steps(n * m);
    i += n;
  }
  return break_pending ? 1 : 0;
}

// Both passes of every element of the parsed list into acc, as
// first_pass and second_pass would give them one variable at a time (the
// second pass only for the variables whose mean is below missing, and not
// at all with meanonly).
int sweep_passes(bool meanonly, std::vector<SumAccum> *acc) {
  const int m = parsed_varlist.count;
  std::vector<SweepVar> vars((size_t)m);
  for (int j = 0; j < m; ++j) {
    const int v = parsed_varlist.vars[(size_t)j];
    vars[(size_t)j] = {(size_t)var_table.offsets[v - 1], var_table.types[v - 1]};
  }
  acc->assign((size_t)m, SumAccum{});
  int rc = sweep(vars, [&](int j, const double *x, int n) {
    SumAccum &a = (*acc)[(size_t)j];
    CompensatedSum S = a.S;
    double mn = a.min, mx = a.max;
    int64_t count = a.n;
    for (int k = 0; k < n; ++k) {
      if (!(x[k] < sys_missing)) continue;
      S.add(x[k]);
      if (x[k] < mn) mn = x[k];
      if (mx < x[k]) mx = x[k];
      ++count;
    }
    a.S = S, a.min = mn, a.max = mx, a.n = count;
  });
  if (rc || meanonly) return rc;
  // The means as summarize_var finds them; the variables without one are
  // swept over all the same (their cells are read), but sum nothing.
  std::vector<double> mean((size_t)m, sys_missing);
  bool any = false;
  for (int j = 0; j < m; ++j) {
    const SumAccum &a = (*acc)[(size_t)j];
    if (a.n > 0 && !is_missing(math_finite_or_missing(a.S.value())))
      mean[(size_t)j] = math_finite_or_missing(a.S.value() / (double)a.n);
    any = any || !is_missing(mean[(size_t)j]);
  }
  if (!any) return 0;
  return sweep(vars, [&](int j, const double *x, int n) {
    const double mu = mean[(size_t)j];
    if (is_missing(mu)) return;
    CompensatedSum V = (*acc)[(size_t)j].V;
    for (int k = 0; k < n; ++k) {
      if (!(x[k] < sys_missing)) continue;
      const double d = x[k] - mu;
      V.add(d * d);
    }
    (*acc)[(size_t)j].V = V;
  });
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

namespace {

// One variable's row and results; swept: its passes already made.
int summarize_row(int i, bool format, bool meanonly, int separator, const SumAccum *swept) {
  const int v = parsed_varlist.vars[(size_t)i];
  SumAccum a;
  if (swept) a = *swept;
  else if (int rc = first_pass(v, &a)) return rc;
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
    if (!swept)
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

}  // namespace

int summarize_var(int i, bool format, bool meanonly, int separator) {
  return summarize_row(i, format, meanonly, separator, nullptr);
}

int summarize_vars(bool format, bool meanonly, int separator) {
  std::vector<SumAccum> acc;
  const bool swept = parsed_varlist.count > 1 && parsed_varlist.ntsops == 0 &&
                     !weight_spec.given && !obs_range.if_given;
  if (swept) {
    if (int rc = sweep_passes(meanonly, &acc)) {
      ret_clear_slots();
      return rc;
    }
  }
  return sum_each_element([&](int i) {
    return summarize_row(i, format, meanonly, separator, swept ? &acc[(size_t)i] : nullptr);
  });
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
