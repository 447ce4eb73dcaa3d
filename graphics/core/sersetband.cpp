// Median-band and natural-spline sersets: create_xmedians bands the x range
// and keeps the (weighted) medians of x and y of each band; create_cspline
// passes a natural cubic spline through the current serset's points.
#include "graphics/core/sersetband.h"

#include <cmath>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/indexsort.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "graphics/core/serset.h"
#include "w/console.h"

namespace {

// Parameters of the banding: the scratch variables (1-based; weight 0 when
// none), the index variable sorted by x, the work list, and the options.
struct XmedParams {
  int yvar, xvar, wvar;
  int index, work;
  int32_t nobs;
  bool logx, logy;
  double xmin, xmax;
  int bands;
};

struct BandResults {
  double x[XMED_BANDS_MAX], y[XMED_BANDS_MAX];
  int count = 0;
};

// The unit medians are read with: the value's variable and the other
// coordinate's, the weight's, the logarithm switches, and what was read.
struct MedianRecord {
  int valvar, othvar, wvar;
  bool logval, logoth;
  double value, other, weight;
};

// Reads observation obs; false when it is not usable: a coordinate missing
// (or at or below 0 under its logarithm), or a weight not above 0.
bool xmed_load(MedianRecord &r, int32_t obs) {
  r.value = data_getnum(r.valvar, obs);
  r.other = data_getnum(r.othvar, obs);
  if (is_missing(r.value) || is_missing(r.other)) return false;
  if (r.logval) r.value = math_ln(r.value);
  if (r.logoth) r.other = math_ln(r.other);
  if (is_missing(r.value) || is_missing(r.other)) return false;
  r.weight = r.wvar ? data_getnum(r.wvar, obs) : 1;
  return r.weight > 0 && r.weight < sys_missing;
}

// The weighted median of the record's value over entries first..last of
// the index variable, with target half the weights' sum.
double xmed_weighted_median(MedianRecord &r, int index, int32_t first, int32_t last,
                            double target) {
  return weighted_median_walk(index, first, last, target, [&r](int32_t obs, double *v, double *w) {
    if (!xmed_load(r, obs)) return false;
    *v = r.value, *w = r.weight;
    return true;
  });
}

MedianRecord x_record(const XmedParams &p) {
  return {p.xvar, p.yvar, p.wvar, p.logx, p.logy, 0, 0, 0};
}

// The medians of the band held by index entries first..last.
int xmed_band_medians(const XmedParams &p, BandResults &res, int32_t first, int32_t last) {
  MedianRecord rx = x_record(p);
  double wsum = 0;
  int32_t count = 0;
  for (int32_t e = first; e <= last; ++e) {
    const int32_t obs = data_getlong(p.index, e);
    if (!xmed_load(rx, obs)) continue;
    wsum += rx.weight;
    data_putlong(p.work, ++count, obs);
  }
  if (count == 0 || res.count >= XMED_BANDS_MAX) return 0;
  const double xmed = xmed_weighted_median(rx, p.index, first, last, wsum / 2);
  if (int rc = sort_index_byvar(p.yvar, p.work, 1, count)) return cmd_said(rc);
  MedianRecord ry{p.yvar, p.xvar, p.wvar, p.logy, p.logx, 0, 0, 0};
  const double ymed = xmed_weighted_median(ry, p.work, 1, count, wsum / 2);
  res.x[res.count] = xmed;
  res.y[res.count] = ymed;
  ++res.count;
  return 0;
}

// Groups the x-sorted observations into bands; 0 or the Break code.
int xmed_bands(const XmedParams &p, BandResults &res) {
  if (p.nobs == 0 || is_missing(p.xmax) || is_missing(p.xmin) || p.bands < 1) return 0;
  double lo = p.xmin < p.xmax ? p.xmin : p.xmax;
  double hi = p.xmin < p.xmax ? p.xmax : p.xmin;
  if (p.logx) {
    if (lo <= 0) return 0;
    lo = math_ln(lo);
    hi = math_ln(hi);
  }
  // An empty range puts every usable observation into band 1, and so does
  // a range without a finite width (a file's serset may give its minimum as
  // minus infinity or not a number).
  const double scale = hi > lo && std::isfinite(hi - lo) ? p.bands / (hi - lo) : 0;
  const double offset = scale != 0 ? 1 - lo * scale : 1;
  MedianRecord r = x_record(p);
  int band = 0;
  int32_t gfirst = 0, glast = 0;
  for (int32_t e = 1; e <= p.nobs; ++e) {
    if (poll_step()) return 1;
    if (!xmed_load(r, data_getlong(p.index, e))) continue;
    double bv = scale != 0 ? scale * r.value + offset : 1;
    if (bv > p.bands) bv = p.bands;
    // Below the range, and a value that is not a number, go to band 1.
    if (!(bv >= 1)) bv = 1;
    const int b = (int)bv;
    if (band != 0 && b != band) {
      if (int rc = xmed_band_medians(p, res, gfirst, glast)) return rc;
      band = 0;
    }
    if (band == 0) {
      band = b;
      gfirst = e;
    }
    glast = e;
  }
  return band ? xmed_band_medians(p, res, gfirst, glast) : 0;
}

// The serset variables named by the next tokens: yvar xvar and, unless a
// comma or the end follows, wvar (*wvar -1 when absent).
int read_vars(int *yvar, int *xvar, int *wvar) {
  for (int *v : {yvar, xvar}) {
    const std::string word = tok_next(tok_chars_name);
    if ((*v = serset_var_lookup(word.c_str(), true)) < 0) return -*v;
  }
  *wvar = -1;
  tok_state st;
  tok_save(&st);
  const std::string word = tok_next(tok_chars_name);
  if (word.empty() || word == ",") {
    tok_restore(&st);
    return 0;
  }
  if ((*wvar = serset_var_lookup(word.c_str(), true)) < 0) return -*wvar;
  return 0;
}

// A new serset of the two float variables named after y and x.
int begin_result(const std::string &yname, const std::string &xname) {
  serset_begin();
  (void)serset_add_var(yname.c_str(), "%9.0g", TYPE_FLOAT);
  (void)serset_add_var(xname.c_str(), "%9.0g", TYPE_FLOAT);
  return serset_commit();
}

void append_point(double y, double x) {
  unsigned char *rec = serset_append_obs();
  serset_put_value(rec, 0, y);
  serset_put_value(rec, 1, x);
}

}  // namespace

int serset_xmedians_cmd() {
  rret_clear();
  if (int rc = serset_require()) return rc;
  int y, x, w;
  if (int rc = read_vars(&y, &x, &w)) return rc;
  const std::string yname = ser.hdr.names[y], xname = ser.hdr.names[x];
  if (int rc = cmd_parse_options_only(true)) return rc;
  XmedParams p{};
  p.logx = opt_switch("logx", 4, 0) != 0;
  p.logy = opt_switch("logy", 4, 0) != 0;
  double v = sys_missing;
  p.xmin = opt_reals("xmin", 4, &v, 1, false) ? v : sys_missing;
  v = sys_missing;
  p.xmax = opt_reals("xmax", 4, &v, 1, false) ? v : sys_missing;
  p.bands = opt_int("bands", 5, XMED_BANDS_MAX);
  if (int rc = opt_finish()) return rc;
  if (int rc = chk_intrange("bands", p.bands, 1, XMED_BANDS_MAX)) return rc;
  if (is_missing(p.xmin)) p.xmin = serset_min(x);
  if (is_missing(p.xmax)) p.xmax = serset_max(x);
  p.nobs = ser.hdr.nobs;
  const int list[3] = {y, x, w};
  SersetScratch shape;
  if (int rc = serset_to_scratch(list, w >= 0 ? 3 : 2, &shape)) return rc;
  p.yvar = shape.nvars + 1;
  p.xvar = shape.nvars + 2;
  p.wvar = w >= 0 ? shape.nvars + 3 : 0;
  BandResults res;
  int rc = 0;
  p.index = var_add_delete(TYPE_LONG, false);
  p.work = p.index > 0 ? var_add_delete(TYPE_LONG, false) : p.index;
  if (p.work < 0) rc = -p.work;
  if (!rc) {
    for (int32_t j = 1; j <= p.nobs; ++j) data_putlong(p.index, j, j);
    const int keys[3] = {p.xvar, p.yvar, 0};
    if (p.nobs > 1) rc = cmd_said(sort_index_byvars(keys, p.index, 1, p.nobs, false));
  }
  if (!rc) rc = xmed_bands(p, res);
  serset_scratch_restore(shape);
  if (rc) return rc;
  if ((rc = begin_result(yname, xname))) return rc;
  for (int i = 0; i < res.count; ++i) append_point(res.y[i], res.x[i]);
  return serset_build_end(0);
}

void spline_natural(int n, const double *x, const double *y, double *b, double *c, double *d) {
  if (n < 2) return;
  double h[SPLINE_KNOTS_MAX], s[SPLINE_KNOTS_MAX], sigma[SPLINE_KNOTS_MAX];
  double diag[SPLINE_KNOTS_MAX], rhs[SPLINE_KNOTS_MAX];
  for (int i = 0; i < n - 1; ++i) {
    h[i] = x[i + 1] - x[i];
    s[i] = (y[i + 1] - y[i]) / h[i];
  }
  sigma[0] = sigma[n - 1] = 0;
  // Forward elimination over the tridiagonal system of the inner knots,
  // then back substitution.
  for (int i = 1; i < n - 1; ++i) {
    diag[i] = 2 * (h[i - 1] + h[i]);
    rhs[i] = s[i] - s[i - 1];
    if (i > 1) {
      const double m = h[i - 1] / diag[i - 1];
      diag[i] -= m * h[i - 1];
      rhs[i] -= m * rhs[i - 1];
    }
  }
  for (int i = n - 2; i >= 1; --i)
    sigma[i] = (rhs[i] - (i < n - 2 ? h[i] * sigma[i + 1] : 0)) / diag[i];
  for (int i = 0; i < n - 1; ++i) {
    b[i] = s[i] - h[i] * (2 * sigma[i] + sigma[i + 1]);
    c[i] = 3 * sigma[i];
    d[i] = (sigma[i + 1] - sigma[i]) / h[i];
  }
}

namespace {

// The knots and n points inside each interval, appended to the new serset;
// 0 or the Break code.
int spline_emit(int per, int n, const double *x, const double *y) {
  if (n < 3 || per < 1) {
    for (int i = 0; i < n; ++i) append_point(y[i], x[i]);
    return 0;
  }
  double b[SPLINE_KNOTS_MAX], c[SPLINE_KNOTS_MAX], d[SPLINE_KNOTS_MAX];
  spline_natural(n, x, y, b, c, d);
  for (int i = 0; i < n - 1; ++i) {
    append_point(y[i], x[i]);
    const double step = (x[i + 1] - x[i]) / (per + 1);
    for (int k = 1; k <= per; ++k) {
      const double t = k * step;
      append_point(((d[i] * t + c[i]) * t + b[i]) * t + y[i], x[i] + t);
      if (poll_step()) return 1;
    }
  }
  append_point(y[n - 1], x[n - 1]);
  return 0;
}

}  // namespace

int serset_cspline_cmd() {
  rret_clear();
  if (int rc = serset_require()) return rc;
  int yv, xv;
  for (int *v : {&yv, &xv}) {
    const std::string word = tok_next(tok_chars_name);
    if ((*v = serset_var_lookup(word.c_str(), true)) < 0) return -*v;
  }
  const std::string yname = ser.hdr.names[yv], xname = ser.hdr.names[xv];
  if (int rc = cmd_parse_options_only(true)) return rc;
  const int per = opt_int("n", 1, 5);
  if (int rc = opt_finish()) return rc;
  if (int rc = chk_intrange("n", per, 1, 300)) return rc;
  const int32_t nobs = ser.hdr.nobs;
  if (nobs > SPLINE_KNOTS_MAX) {
    out_line_in(OUT_ERROR, {"too many knots"});
    return 134;
  }
  double x[SPLINE_KNOTS_MAX], y[SPLINE_KNOTS_MAX];
  int n = 0;
  for (int32_t i = 0; i < nobs; ++i) {
    const double yi = serset_value(yv, i), xi = serset_value(xv, i);
    if (is_missing(yi) || is_missing(xi)) continue;
    y[n] = yi;
    x[n++] = xi;
  }
  if (int rc = begin_result(yname, xname)) return rc;
  return serset_build_end(spline_emit(per, n, x, y));
}
