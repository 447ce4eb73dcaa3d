// Cross-product accumulation.  The observation loop reads every column
// straight from its record (offset and storage type looked up once), keeps
// the row in a buffer and adds into the lower triangle only; the upper one
// is mirrored once at the end.
#include "engine/multivar/xprod.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/fvinfo.h"
#include "engine/core/memory.h"
#include "engine/expr/mathfuncs.h"
#include "engine/estim/esample.h"
#include "engine/interp/cmdfv.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varabbrev.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/matwork.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// Reads the rows of the sample: the marker, the weight and the k columns.
struct RowReader {
  // Columns are numbered 1 to k. Slot 0 of a row carries the observation's weight, or 1 when
  // unweighted, so a row buffer needs k + 1 places.
  int k = 0;
  int row_mode = 1;
  bool fv = false;       // columns through the factor-variable terms
  bool weighted = false;
  int marker = 0, marker_type = 0, weight = 0;
  std::vector<size_t> off;  // per column slot 1..k (index 0 unused)
  std::vector<int> type;
  // The sample variables, the weight and the variable list are taken as they stand now, so a
  // reader must be built after the sample is marked.
  RowReader(int mode) : row_mode(mode) {
    k = cmd_varlist_ncols();
    fv = cmd_fv_flag && cmd_fv_terms;
    marker = sample_outcome_var ? sample_outcome_var : sample_marker_var;
    marker_type = marker ? var_table.types[marker - 1] : 0;
    weight = sample_weight_var;
    weighted = weight_spec.given && weight > 0;
    off.assign((size_t)k + 1, 0);
    type.assign((size_t)k + 1, 0);
    if (fv) return;
    // In row mode 2 column 1 is derived from the marker, so its slot keeps offset and type 0 and
    // read never uses them.
    for (int s = row_mode == 2 ? 2 : 1; s <= k; ++s) {
      const int v = parsed_varlist.vars[(size_t)s - 1];
      off[(size_t)s] = (size_t)var_table.offsets[v - 1];
      type[(size_t)s] = var_table.types[v - 1];
    }
  }
  // The marker's value at obs: 0 out of the sample.
  double mark(const unsigned char *rec) const {
    // With no marker variable an observation counts as in the sample.
    return marker ? cell_value(rec + var_table.offsets[marker - 1], marker_type) : 1.0;
  }
  // With Scaled, column s is read at the scale 2^exps[s].
  template <bool Scaled = false>
  bool read(int32_t obs, double *row, const int *exps = nullptr) const {
    const unsigned char *rec = data_recordptr(obs);
    const double m = mark(rec);
    // Out of the sample the row is left untouched, so callers must skip it rather than use the
    // previous contents.
    if (m == 0) return false;
    row[0] = weighted ? data_getnum(weight, obs) : 1.0;
    int s = 1;
    // A marker of 1 gives 0 and a marker of 2 gives 1: the marker serves both as the sample flag
    // and, less one, as the first column.
    if (row_mode == 2) row[s++] = m - 1;
    if (fv) {
      for (; s <= k; ++s) row[s] = cmd_varlist_value(s - 1, obs);
      // Scaling starts at slot 1, because slot 0 is a weight and must keep its value.
      if (Scaled)
        for (s = 1; s <= k; ++s) row[s] = std::ldexp(row[s], exps[s]);
      return true;
    }
    for (; s <= k; ++s) row[s] = cell_value(rec + off[(size_t)s], type[(size_t)s]);
    if (Scaled)
      for (s = 1; s <= k; ++s) row[s] = std::ldexp(row[s], exps[s]);
    return true;
  }
};

// The column exponents of the last accumulation (index 0 the constant, 0).
std::vector<int> col_exps;
// True while the last accumulation's sums are held at the scales in col_exps; the next
// accumulation or a completed xprod_unscale clears it.
bool col_scaled = false;

// The stride is matsize, not k + 1. Row 0 and column 0 belong to the constant, so work[i] is entry
// (0, i).
inline double &at(double *w, int i, int j) { return w[(size_t)i * (size_t)matsize + (size_t)j]; }

}  // namespace

// Either both arrays exist or neither does, so a caller need test only one pointer. Each has
// matsize places, enough for columns 1 to k with place 0 for the constant.
CorrExtremes::CorrExtremes() {
  const uint32_t bytes = (uint32_t)((size_t)matsize * sizeof(float));
  min = static_cast<float *>(mem_alloc(bytes));
  max = min ? static_cast<float *>(mem_alloc(bytes)) : nullptr;
  if (!max && min) {
    mem_free(min);
    min = nullptr;
  }
}

CorrExtremes::~CorrExtremes() {
  if (min) mem_free(min);
  if (max) mem_free(max);
}

// Builds a reader for a single row, repeating the offset lookups on each call; loops over the
// sample keep one RowReader instead. row needs k + 1 places.
bool corr_obs_row(int32_t obs, double *row, int row_mode) {
  const RowReader r(row_mode);
  return r.read(obs, row);
}

// Returns the power of two that brings a column's largest magnitude into [1, 2), or 0 to leave the
// column alone. Inside 2^-400..2^400 squares stay within 2^-800..2^800, which leaves room for
// summing. A maximum of 2^500 gives -500, and 2^-450 gives 450.
int xprod_scale_exp(double maxabs) {
  if (!(maxabs > 0) || !std::isfinite(maxabs)) return 0;
  if (maxabs >= 0x1p-400 && maxabs <= 0x1p400) return 0;
  return -std::ilogb(maxabs);
}

// Null means the sums are in the original units. The pointer goes into col_exps, which the next
// accumulation refills, so it must not be kept across one.
const int *xprod_col_exps() { return col_scaled ? col_exps.data() : nullptr; }

int xprod_unscale(double *work, int k) {
  if (!col_scaled) return 0;
  for (int i = 0; i <= k; ++i)
    for (int j = 0; j <= k; ++j) {
      double &v = at(work, i, j);
      // Entry (i, j) was summed from products carrying both columns' factors, so both exponents
      // come off. With exponents -500 and 0 the entry is multiplied by 2^500. The constant's
      // exponent is 0, so row 0 loses only the column's own factor.
      v = std::ldexp(v, -(col_exps[(size_t)i] + col_exps[(size_t)j]));
      // A restored value may exceed the double range although the scaled one did not. On 1400 the
      // earlier entries are already restored, so work mixes both scales.
      if (!std::isfinite(v)) return err_report(1400);
    }
  // Clearing the flag makes a second call do nothing instead of scaling again.
  col_scaled = false;
  return 0;
}

namespace {

// Whether the sums of some column may come from values outside
// 2^-400..2^400 (or overflowed): then a pass for the largest magnitudes
// decides.  Columns inside the range never satisfy it with weights near 1
// except when degenerate (a zero sum of squares), which costs the pass only.
bool may_need_scaling(const double *work, int k) {
  const double N = std::max(std::fabs(work[0]), 1.0);
  if (!std::isfinite(work[0])) return true;
  for (int i = 1; i <= k; ++i) {
    const double d = at(const_cast<double *>(work), i, i), s = work[i];
    if (!std::isfinite(d) || !std::isfinite(s)) return true;
    // The sum is tested beside the diagonal because, for sums about the mean, a column far from
    // zero with little spread has a small d. The factor N makes the limit one on the average
    // magnitude.
    if (d > 0x1p700 || d < 0x1p-600 || std::fabs(s) > 0x1p390 * N) return true;
  }
  return false;
}

template <bool Scaled>
int accumulate_once(double *work, float *mn, float *mx, bool want_minmax, int row_mode,
                    bool deviations, const int *exps);

}  // namespace

// Accumulates plainly first. If the sums look out of range, a second pass finds the column maxima,
// and only when one of them yields a nonzero exponent are the sums made again at scale. On success
// work holds plain or scaled sums, which xprod_col_exps tells apart.
int corr_accumulate(double *work, float *mn, float *mx, bool want_minmax, int row_mode,
                    bool deviations) {
  // Exponents are reset before anything can fail, and stay at 0 for an unscaled run, since
  // means_table reads them in either case.
  col_scaled = false;
  col_exps.assign((size_t)cmd_varlist_ncols() + 1, 0);
  if (int rc = accumulate_once<false>(work, mn, mx, want_minmax, row_mode, deviations, nullptr))
    return rc;
  const int k = cmd_varlist_ncols();
  if (!may_need_scaling(work, k)) return 0;
  // The largest magnitude of each column over the sample.
  const RowReader rr(row_mode);
  std::vector<double> row((size_t)k + 1), big((size_t)k + 1, 0.0);
  for (int32_t o = obs_range.first; o <= obs_range.last; ++o) {
    if (poll_step()) return 1;
    if (!rr.read(o, row.data())) continue;
    for (int i = 1; i <= k; ++i) big[(size_t)i] = std::max(big[(size_t)i], std::fabs(row[(size_t)i]));
  }
  for (int i = 1; i <= k; ++i) {
    col_exps[(size_t)i] = xprod_scale_exp(big[(size_t)i]);
    col_scaled = col_scaled || col_exps[(size_t)i] != 0;
  }
  // No column needs scaling, so the plain sums stand unless one is not finite, which scaling the
  // columns could not cure.
  if (!col_scaled) return mat_finite(work, k + 1, matsize) ? 0 : err_report(1400);
  // Again at the scale of the columns; analytic weights already hold their
  // rescaled values, so the note is not repeated.
  if (int rc = accumulate_once<true>(work, mn, mx, want_minmax, row_mode, deviations, col_exps.data()))
    return rc;
  return mat_finite(work, k + 1, matsize) ? 0 : err_report(1400);
}

namespace {

template <bool Scaled>
int accumulate_once(double *work, float *mn, float *mx, bool want_minmax, int row_mode,
                    bool deviations, const int *exps) {
  const RowReader rr(row_mode);
  const int k = rr.k;
  // The buffer has matsize places, which covers the k + 1 needed because corr_compute refuses more
  // than matsize - 1 columns. The guard below frees it on the early returns too.
  double *row = static_cast<double *>(mem_alloc((uint32_t)((size_t)matsize * sizeof(double))));
  if (!row) return err_report(909);
  struct Free {
    double *p;
    ~Free() { mem_free(p); }
  } row_guard{row};

  // Only the lower triangle and column 0 are cleared, as the sums are added there alone.
  for (int i = 0; i <= k; ++i)
    for (int j = 0; j <= i; ++j) at(work, i, j) = 0;
  // These starting values lie beyond ordinary data, so the first row read replaces both.
  if (want_minmax)
    for (int i = 0; i <= k; ++i) mn[i] = flt_missing, mx[i] = -flt_missing;

  const int32_t first = obs_range.first, last = obs_range.last;
  const uint8_t wtype = rr.weighted ? weight_spec.type : (uint8_t)WGT_NONE;
  const bool aw = wtype == WGT_AW;
  const FvToc *toc = rr.fv ? static_cast<const FvToc *>(cmd_fv_terms) : nullptr;
  double wscale = 1;  // the mean analytic weight
  if (aw && !Scaled) {
    double S = 0, c = 0;
    if (toc) {
      S = toc->sum_w;
      c = toc->N;
    } else {
      for (int32_t i = first; i <= last; ++i) {
        if (poll_step()) return 1;
        if (rr.template read<Scaled>(i, row, exps)) S += row[0], c += 1;
      }
    }
    char buf[64];
    out_class = OUT_TEXT;
    out_text("(sum of wgt is ");
    out_text(numfmt_number_to_n(buf, sizeof buf, "%12.4e", S));
    out_text(")");
    out_newline();
    // An empty sample has S = 0 and leaves here, before S / c would divide by zero, with the count
    // in entry (0, 0) still 0.
    if (S == 0) return 0;
    // Dividing by the mean weight makes the weights sum to the number of observations: 2, 4 and 6
    // have mean 4 and become 0.5, 1 and 1.5, which sum to 3.
    wscale = S / c;
  }
  double *w0 = work;  // row 0
  // One pass gives the count and the column sums, and a second adds the products of deviations
  // from the means. Column 0 still ends up holding plain sums, not sums of deviations.
  if (deviations) {
    if (toc) {
      at(work, 0, 0) = aw || wtype == WGT_NONE ? (double)toc->N : toc->sum_w;
      for (int i = 1; i <= k; ++i) at(work, i, 0) = fv_ivar_total(toc, i - 1);
    } else {
      double n = 0;
      for (int32_t o = first; o <= last; ++o) {
        if (poll_step()) return 1;
        if (!rr.template read<Scaled>(o, row, exps)) continue;
        const double w = aw ? row[0] / wscale : row[0];
        // Analytic weights count observations; other weights add up themselves, so a weight of 3
        // counts as 3.
        n += aw ? 1 : w;
        for (int i = 1; i <= k; ++i) at(work, i, 0) += w * row[i];
      }
      at(work, 0, 0) = n;
    }
    const double N = at(work, 0, 0);
    if (N <= 0) return 0;
    // Row 0 holds the means only during the next pass. The mirroring at the end overwrites it with
    // the sums from column 0.
    for (int i = 1; i <= k; ++i) w0[i] = at(work, i, 0) / N;
    std::vector<double> d((size_t)k + 1);
    for (int32_t o = first; o <= last; ++o) {
      if (poll_step()) return 1;
      if (!rr.template read<Scaled>(o, row, exps)) continue;
      const double w = aw ? row[0] / wscale : row[0];
      // The rescaled weight is stored only in this last pass that divides by wscale; stored in the
      // pass before, it would be divided twice.
      if (aw) data_putnum(rr.weight, o, w);
      for (int i = 1; i <= k; ++i) d[(size_t)i] = row[i] - w0[i];
      for (int i = 1; i <= k; ++i) {
        const double wd = w * d[(size_t)i];
        double *wi = &at(work, i, 0);
        for (int j = 1; j <= i; ++j) wi[j] += wd * d[(size_t)j];
      }
    }
  } else {
    double n = 0;
    for (int32_t o = first; o <= last; ++o) {
      if (poll_step()) return 1;
      if (!rr.template read<Scaled>(o, row, exps)) continue;
      double w = row[0];
      if (aw) {
        w /= wscale;
        n += 1;
        data_putnum(rr.weight, o, w);
      } else {
        n += w;
      }
      for (int i = 1; i <= k; ++i) {
        const double x = row[i];
        // A zero adds nothing to row i, so the inner loop is skipped, which pays off for indicator
        // columns.
        if (x == 0) continue;
        const double wx = w * x;
        double *wi = &at(work, i, 0);
        wi[0] += wx;
        for (int j = 1; j <= i; ++j) wi[j] += wx * row[j];
      }
    }
    at(work, 0, 0) = n;
  }
  // Starting j at 0 also copies the column sums into row 0, where may_need_scaling and means_table
  // look for them.
  for (int i = 1; i <= k; ++i)
    for (int j = 0; j < i; ++j) at(work, j, i) = at(work, i, j);
  if (want_minmax) {
    // The extremes are read again without scaling, so they are in the original units whichever
    // pass made the sums.
    const RowReader raw(row_mode);
    for (int32_t o = first; o <= last; ++o) {
      if (poll_step()) return 1;
      if (!raw.read(o, row)) continue;
      for (int i = 1; i <= k; ++i) {
        const float x = (float)row[i];
        if (mn[i] > x) mn[i] = x;
        if (mx[i] < x) mx[i] = x;
      }
    }
  }
  return break_pending ? 1 : 0;
}

// The means table of corr_compute.
int means_table(const double *work, const float *mn, const float *mx, bool var_formats,
                bool deviations) {
  const int k = cmd_varlist_ncols();
  const double N = work[0];
  out_newline();
  out_apply_class();
  char buf[128];
  snprintf(buf, sizeof buf, "%13s%13s%13s%13s", "Mean", "Std. Dev.", "Min", "Max");
  out_qtag("    Variable {c |}");
  out_text(buf);
  out_newline();
  out_qtag("{hline 13}{c +}{hline 52}");
  if (out_newline()) return 1;
  for (int i = 1; i <= k; ++i) {
    // A factor-variable column has no single variable behind it, so it gets a blank name and the
    // default format.
    const int v = cmd_fv_flag ? 0 : varlist_var(i - 1);
    char fmt[VAR_FORMAT_SIZE] = "%9.0g";
    if (var_formats && v > 0) dfmt_merge("%9.0g", var_table.formats[v - 1], fmt);
    const char *name = v > 0 ? var_table.names[v - 1] : "";
    out_class = OUT_TEXT;
    snprintf(buf, sizeof buf, "%12s ", abbrev_name(name, 12));
    out_text(buf);
    out_qtag("{c |}");
    out_space();
    // The mean and standard deviation are worked out at the column's scale and brought back by
    // 2^-e when printed. This relies on the table being written before xprod_unscale changes the
    // sums.
    const int e = col_exps[(size_t)i];
    const double mean = work[i] / N;
    const double sii = work[(size_t)i * (size_t)matsize + (size_t)i];
    // Both forms divide by N - 1. For 1, 2, 3 the deviations sum to 2 in squares, giving 2 / 2 =
    // 1; the raw sum of squares is 14, giving 14 / 2 - 4 * 3 / 2 = 1.
    const double var = deviations ? sii / (N - 1) : sii / (N - 1) - mean * mean * N / (N - 1);
    const double sd = math_sqrt(var);
    out_class = OUT_RESULT;
    out_spaces(3);
    out_number(fmt, std::ldexp(mean, -e));
    out_spaces(4);
    // A missing value is passed on unscaled, since a shift by a power of two could turn it into an
    // ordinary number.
    out_number(fmt, is_missing(sd) ? sd : std::ldexp(sd, -e));
    out_spaces(4);
    out_number(fmt, cvt_float_cell(mn[i]));
    out_spaces(4);
    out_number(fmt, cvt_float_cell(mx[i]));
    if (out_newline()) return 1;
  }
  return out_newline() ? 1 : 0;
}

}  // namespace

int corr_compute(bool reuse_marker, double *work, bool show_obs, bool show_means,
                 bool var_formats, const bool *deviations, int extra_var) {
  // One row and column of the matsize square are taken by the constant.
  if (cmd_varlist_ncols() > matsize - 1) return err_report(908);
  const bool weighted = weight_spec.given != 0;
  const bool iw = weighted && weight_spec.type == WGT_IW;
  // The no-check request survives only for WGT_IW weights with raw moments. It then ends the
  // command right after accumulation, with no test of N and no output from here.
  if (!(iw && !*deviations)) accum_nocheck = false;
  work[0] = 0;
  if (int rc = mark_sample(reuse_marker, 3, 0, extra_var, 0)) return rc;
  const CorrExtremes ext;
  if (!ext.max) return err_report(909);
  if (int rc = corr_accumulate(work, ext.min, ext.max, show_means, 1, *deviations)) return rc;
  if (accum_nocheck) return 0;
  const double N = work[0];
  // Other weights need N above 1 because N - 1 is a divisor later; WGT_IW weights need only a
  // positive sum. The negated comparisons also refuse a NaN.
  if (iw ? !(N > 0) : !(N > 1)) return (void)err_report(2000), 2000;
  if (!iw && !(N <= 2147483647.0)) return err_report(1400);
  out_class = OUT_TEXT;
  if ((show_obs || show_means) && out_threshold < 3) {
    char buf[64];
    numfmt_number_to_n(buf, sizeof buf, "%12.0g", iw ? N : math_round(N, 1));
    // The format pads to 12 places, so leading blanks are skipped to print the number right after
    // "obs=".
    const char *p = buf;
    while (*p == ' ') ++p;
    out_text("(obs=");
    out_text(p);
    out_text(")");
    out_newline();
  }
  poll_messages();
  if (!(show_means && !iw)) return break_pending ? 1 : 0;
  return means_table(work, ext.min, ext.max, var_formats, *deviations);
}

int corr_matrix_make(double *work, bool show_means, bool var_formats, bool center,
                     bool covariance, bool keep_sd) {
  // Centred moments are accumulated about the means rather than taken as
  // raw sums minus the squared mean, which loses every digit of a variable
  // that lies far from zero.
  const bool deviations = center;
  if (int rc = corr_compute(true, work, true, show_means, var_formats, &deviations, 0)) return rc;
  const int k = cmd_varlist_ncols();
  // Covariances depend on the units, so the scale comes off first, which can end in 1400.
  // Correlations do not, and are computed from the scaled sums.
  if (covariance)
    if (int rc = xprod_unscale(work, k)) return rc;
  const int *ex = xprod_col_exps();
  const double N = work[0], r = N / (N - 1);
  for (int i = 1; i <= k; ++i)
    for (int j = 1; j <= i; ++j) {
      // The two steps together divide by N - 1: with N = 5 a sum of 8 gives 8 / 5 * 1.25 = 2.
      at(work, i, j) = at(work, i, j) / N * r;
      at(work, j, i) = at(work, i, j);
    }
  if (!covariance) {
    // The diagonal becomes standard deviations first, as the next loop divides by them: a
    // covariance of 3 with deviations 2 and 3 gives 3 / 6 = 0.5. A column without variation makes
    // the product 0 and the correlation missing.
    for (int i = 1; i <= k; ++i) at(work, i, i) = std::sqrt(at(work, i, i));
    for (int i = 1; i <= k; ++i)
      for (int j = 1; j < i; ++j) {
        const double p = at(work, i, i) * at(work, j, j);
        at(work, i, j) = at(work, j, i) = p == 0 ? sys_missing : at(work, i, j) / p;
      }
    if (!keep_sd)
      for (int i = 1; i <= k; ++i)
        if (at(work, i, i) != 0) at(work, i, i) = 1;
    // The kept standard deviations are the only entries still carrying a scale, one factor each,
    // as in the correlations the factors cancelled.
    if (keep_sd && ex)
      for (int i = 1; i <= k; ++i) at(work, i, i) = std::ldexp(at(work, i, i), -ex[i]);
  }
  poll_messages();
  return break_pending ? 1 : 0;
}
