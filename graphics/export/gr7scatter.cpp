// The scatter panel of the older graph styles: one y variable against x in
// a region of the page, with its markers or labels (jittered, or sized by
// weight), its connecting lines, its band medians and splines, and rugs.
#include "graphics/export/gr7scatter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/indexsort.h"
#include "engine/core/variables.h"
#include "engine/expr/eval.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/dispatch.h"
#include "engine/output/numfmt.h"
#include "graphics/core/dashpen.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gph.h"
#include "graphics/core/muldiv.h"
#include "graphics/core/sersetband.h"
#include "graphics/export/gr7ranges.h"
#include "w/console.h"

// Draws one y variable against x and supplies the weight and label helpers of the other styles.
// gr7_draw_panel computes the linear maps ax, bx, ay and by, then walks the observations for the
// markers and again for the lines and rugs; gr7_panel_obs decides in every walk which observations
// take part. Medians and splines need the positions sorted by x, as gr7_band_medians gathers a
// band from neighbours. With weights gr7_weight_range must have filled wmin and wmax before the
// panel is drawn. Without weights the weight is 1.
double gr7_weight(int32_t obs) {
  return weight_spec.given ? eval_expr_double(&weight_spec.exp, obs) : 1;
}

// Zero, negative and missing weights do not count; missing fails the upper bound.
bool gr7_weight_counts(double w) { return w > 0 && w < sys_missing; }

int gr7_weight_range(Gr7Panel *p, int32_t first, int32_t last) {
  if (!weight_spec.given) return 0;
  // If no weight counts, wmin stays missing, and gr7_draw_panel then draws nothing.
  p->wmin = sys_missing, p->wmax = -sys_missing;
  for (int32_t i = first; i <= last; ++i) {
    if (poll_step()) return 1;
    if (!cmd_touse(i)) continue;
    const double w = gr7_weight(i);
    if (!gr7_weight_counts(w)) continue;
    if (w < p->wmin) p->wmin = w;
    if (w > p->wmax) p->wmax = w;
  }
  return break_pending ? 1 : 0;
}

// True means the value cannot be used, the reverse of gr7_panel_obs.
bool gr7_panel_value(double *value, int var, int32_t obs, bool log) {
  *value = data_getnum(var, obs);
  if (is_missing(*value)) return true;
  if (log) *value = math_ln(*value);
  // Tested again because a nonmissing value may have no logarithm.
  return is_missing(*value);
}

// x and y come back already logged where the axis is, so callers apply the panel's maps to them
// directly. On false the outputs may be unset or partly set.
bool gr7_panel_obs(const Gr7Panel *p, int32_t obs, double *x, double *y, double *w) {
  if (!cmd_touse(obs)) return false;
  if (gr7_panel_value(x, p->xvar, obs, p->xlog) || gr7_panel_value(y, p->yvar, obs, p->ylog))
    return false;
  *w = gr7_weight(obs);
  return !weight_spec.given || gr7_weight_counts(*w);
}

// ---- labels ----------------------------------------------------------------------

void gr7_label_text(const Gr7Symbol *s, int32_t obs, int32_t trim, char *out, int size) {
  std::string t;
  // Only strings and value labels are cut to trim characters; a number cut short would read as
  // another number. With trim 8, Massachusetts becomes Massachu.
  bool cut = false;
  // Code 0 labels a point with its observation number; other codes are variable numbers, counted
  // from 1.
  if (s->code == 0) {
    t = std::to_string(obs);
  } else if (type_is_str(var_table.types[s->code - 1])) {
    std::string buf((size_t)TYPE_STR_MAX + 2, '\0');
    t = data_getstr(s->code, obs, buf.data());
    cut = true;
  } else {
    char text[512];
    t = numfmt_number_labeled_to(text, var_table.formats[s->code - 1], data_getnum(s->code, obs),
                                 s->labels);
    cut = s->labels != nullptr;
  }
  const size_t a = t.find_first_not_of(' ');
  // A text of blanks becomes empty, and otherwise the blanks at both ends go before the length is
  // tested.
  t = a == std::string::npos ? "" : t.substr(a, t.find_last_not_of(' ') - a + 1);
  if (cut && (int32_t)t.size() > trim) t.resize((size_t)trim);
  std::snprintf(out, (size_t)size, "%s", t.c_str());
}

void gr7_label_point(const Gr7Symbol *s, int32_t obs, int32_t trim, int32_t row, int32_t col) {
  char text[512];
  gr7_label_text(s, obs, trim, text, sizeof text);
  gr7_text(text, row, col, 0, 0);
}

namespace {

// A label whose characters are as wide as 1.5 times the weighted size.
void label_weighted(const Gr7Panel *p, int32_t obs, int32_t size, int32_t row, int32_t col) {
  GraphBox b = p->box;
  // The width of a full label at the panel's text size. With trim 8 and characters 50 wide it is
  // 400; size 200 asks for 300, so the text is scaled to 75 percent. A zero width keeps the size
  // and avoids the division.
  const int32_t wide = p->trim * b.text_width;
  gbox_scale_text(&b, wide ? muldiv_round(100, muldiv_round(size, 3, 2), wide) : 100);
  gr7_text_size(b.text_height, b.text_width);
  char text[512];
  gr7_label_text(&p->symbol, obs, p->trim, text, sizeof text);
  gr7_text(text, row + muldiv_round(b.text_height, 39, 100), col, 0, 0);
  // The text size is a setting of the output, so the panel's own is put back for what follows.
  gr7_text_size(p->box.text_height, p->box.text_width);
}

int32_t clamp(int32_t v, int32_t lo, int32_t hi) {
  // Boxes may have their edges in either order.
  if (lo > hi) std::swap(lo, hi);
  return v < lo ? lo : v > hi ? hi : v;
}

void jitter_point(const Gr7Panel *p, int32_t obs, int32_t s, int32_t row, int32_t col) {
  const int32_t a = gr7_rand_int(-s, s);
  // b limits the row shift so that the point stays within a circle of radius s: with s = 10 and a
  // column shift of 6 the rows may move by 8. The squares are taken as doubles, where they cannot
  // overflow.
  const int32_t b = (int32_t)std::trunc(std::sqrt((double)s * s - (double)a * a));
  // A shifted point is held at the panel's edge.
  const int32_t c = clamp(col + a, p->box.col0, p->box.col1);
  const int32_t r = clamp(row + gr7_rand_int(-b, b), p->box.row0, p->box.row1);
  if (p->symbol.is_label) gr7_label_point(&p->symbol, obs, p->trim, r, c);
  else gr7_point(r, c, p->symbol.code);
}

int32_t to_pos(double v) {
  const double t = std::trunc(v);
  // Converting a NaN or a number outside 32 bits to an integer is undefined, so those give 0; t ==
  // t is false for a NaN.
  return t == t && t > -2147483648.0 && t < 2147483647.0 ? (int32_t)t : 0;
}

// A polyline through the dashed pen: lineto after start.
struct Dashed {
  DashPen pen;
  explicit Dashed(const char *pattern) { dash_set_pattern(&pen, pattern); }
  void to(int32_t row, int32_t col) { dash_lineto(&pen, row, col); }
  // Setting the pattern anew lifts the pen: the next to() starts a line and does not join the last
  // point.
  void restart(const char *pattern) { dash_set_pattern(&pen, pattern); }
};

}  // namespace

// ---- bands and splines --------------------------------------------------------------

void gr7_spline_coef(int n, const double *x, const double *y, double *b, double *c, double *d) {
  spline_natural(n, x, y, b, c, d);
}

namespace {

// Closes the band held by sortvar positions from..to: its observations
// written into the band scratch variable, their x and y medians appended.
int band_finish(const Gr7Panel *p, Gr7Bands *b, int32_t from, int32_t to) {
  int32_t count = 0;
  double wsum = 0, x, y, w;
  // Keeps the observations that qualify, numbered from 1 in gr7_band_var, while adding up the
  // weight whose half marks the median.
  for (int32_t pos = from; pos <= to; ++pos) {
    const int32_t obs = data_getlong(p->sortvar, pos);
    if (!gr7_panel_obs(p, obs, &x, &y, &w)) continue;
    data_putlong(gr7_band_var, ++count, obs);
    wsum += weight_spec.given ? w : 1;
  }
  // An empty band adds no point, and bands past the capacity of the arrays are dropped.
  if (count == 0 || b->count >= GR7_BANDS_MAX) return 0;
  auto load_x = [p](int32_t obs, double *v, double *wt) {
    double yy;
    if (!gr7_panel_obs(p, obs, v, &yy, wt)) return false;
    if (!weight_spec.given) *wt = 1;
    return true;
  };
  auto load_y = [p](int32_t obs, double *v, double *wt) {
    double xx;
    if (!gr7_panel_obs(p, obs, &xx, v, wt)) return false;
    if (!weight_spec.given) *wt = 1;
    return true;
  };
  // The band is already in x order through sortvar, so the x median needs no sort; the y median
  // needs the one below.
  const double xmed = weighted_median_walk(p->sortvar, from, to, wsum / 2, load_x);
  // The sort runs even when the data are marked sorted by y.
  const int key = var_table.sort_list[0];
  var_table.sort_list[0] = 0;
  const int rc = sort_index_byvar(p->yvar, gr7_band_var, 1, count);
  // Put back before rc is tested, so a failed sort does not lose the data's sort mark.
  var_table.sort_list[0] = key;
  if (rc) return cmd_said(rc);
  const double ymed = weighted_median_walk(gr7_band_var, 1, count, wsum / 2, load_y);
  b->v[b->count] = xmed;
  // v is split into blocks of GR7_BANDS_MAX: x medians, y medians, then the three spline
  // coefficients.
  b->v[GR7_BANDS_MAX + b->count] = ymed;
  ++b->count;
  return 0;
}

}  // namespace

int gr7_band_medians(const Gr7Panel *p, Gr7Bands *b) {
  b->count = 0;
  // Needs at least three positions in x order, two bands and an x range with some width, which is
  // the divisor below.
  if (p->last - p->first <= 1 || p->sortvar == 0 || p->xmin == p->xmax || p->bands <= 1) return 0;
  // The axis may run backwards, but the bands are numbered from the smaller x.
  double lo = p->xmin < p->xmax ? p->xmin : p->xmax, hi = p->xmin < p->xmax ? p->xmax : p->xmin;
  if (p->xlog) lo = math_ln(lo), hi = math_ln(hi);
  int32_t band = 0, bfirst = 0, blast = 0;
  double x, y, w;
  for (int32_t pos = p->first; pos <= p->last; ++pos) {
    if (poll_step()) return 1;
    if (!gr7_panel_obs(p, data_getlong(p->sortvar, pos), &x, &y, &w)) continue;
    // With 5 bands over 0..100, x = 40 falls in band 3; x = 100 gives 6 and is put into band 5.
    // Values below the range go to band 1.
    double k = std::trunc(p->bands * (x - lo) / (hi - lo) + 1);
    if (!(k >= 1)) k = 1;
    if (k > p->bands) k = p->bands;
    // In x order a change of number means that the band is complete. Bands without observations
    // are never opened.
    if (band && (int32_t)k != band) {
      if (int rc = band_finish(p, b, bfirst, blast)) return rc;
      band = 0;
    }
    if (!band) band = (int32_t)k, bfirst = pos;
    blast = pos;
  }
  // The last band has no successor to close it.
  return band ? band_finish(p, b, bfirst, blast) : 0;
}

namespace {

int draw_bands(const Gr7Panel *p, Gr7Bands *b) {
  const int n = b->count;
  const double *xm = b->v, *ym = b->v + GR7_BANDS_MAX;
  Dashed line(p->connect.pattern);
  auto at = [&](double x, double y) { line.to(to_pos(p->ay * y + p->by), to_pos(p->ax * x + p->bx)); };
  if (p->connect.style == GR7_CONNECT_MEDIANS) {
    for (int i = 0; i < n; ++i) at(xm[i], ym[i]);
    return 0;
  }
  // A spline needs an interval between two medians.
  if (n < 2) return 0;
  double *cb = b->v + 2 * GR7_BANDS_MAX, *cc = cb + GR7_BANDS_MAX, *cd = cc + GR7_BANDS_MAX;
  gr7_spline_coef(n, xm, ym, cb, cc, cd);
  // Keeps the divisor below from being zero.
  const int32_t density = p->density > 0 ? p->density : 1;
  for (int i = 0; i + 1 < n; ++i) {
    const double h = xm[i + 1] - xm[i];
    at(xm[i], ym[i]);
    for (int32_t k = 1; k <= density; ++k) {
      if (poll_step()) return 1;
      // t is the distance from the interval's left median, in which the cubic is written. A width
      // of 2 with density 4 gives 0.5, 1, 1.5 and 2.
      const double t = h * k / density;
      at(xm[i] + t, ym[i] + cb[i] * t + cc[i] * t * t + cd[i] * t * t * t);
    }
    at(xm[i + 1], ym[i + 1]);
  }
  return 0;
}

}  // namespace

// ---- the panel -------------------------------------------------------------------------

int gr7_draw_panel(Gr7Panel *p) {
  gr7_pen(p->pen);
  if (p->symbol.is_label) gr7_text_size(p->box.text_height, p->box.text_width);
  const int32_t width = p->box.col1 - p->box.col0;
  const int32_t style = p->connect.style;
  // The jitter radius is a percentage of the width: 5 on a width of 4000 is 200. Points joined by
  // a line are not jittered, since the line would miss them.
  const int32_t s = p->jitter && style != GR7_CONNECT_LINE ? muldiv_round(width, p->jitter, 100) : 0;
  const bool weighted = weight_spec.given;
  double unit = 1, q = 1;
  if (weighted) {
    if (is_missing(p->wmin)) return 0;
    if (s) {
      // Bounds the copies a weight can draw. Jitter 2 gives j = 41: with weights 1 to 1000 the
      // unit is 1000 / 41, so the heaviest draws about 41 copies; with weights 1 to 50 the unit is
      // 1 and it draws 50.
      const double j = 10.0 * p->jitter * p->jitter + 1;
      unit = p->wmax / p->wmin >= 2 * j ? p->wmax / j : p->wmin;
    } else {
      // Sizes go with the square root of the weight, so areas follow the weights. The lightest
      // gets width / 120, unless the heaviest would then exceed width / 20, which is fixed
      // instead. At width 1200, weights 4 and 100 give sizes 10 and 50; 4 and 400 give 6 and 60.
      q = std::sqrt(p->wmin) / (width / 120.0);
      if (std::sqrt(p->wmax) / q > width / 20.0) q = std::sqrt(p->wmax) / (width / 20.0);
    }
  }
  double lo, hi;
  // The maps must be ready before any marker, band or line, as they all read them from the panel.
  // On a log axis the ends are logged like the values.
  gr7_log_pair(p->ylog, &p->ymin, &p->ymax, &lo, &hi);
  gr7_linmap(&lo, &hi, p->box.row1, p->box.row0, &p->ay, &p->by);
  gr7_log_pair(p->xlog, &p->xmin, &p->xmax, &lo, &hi);
  gr7_linmap(&lo, &hi, p->box.col0, p->box.col1, &p->ax, &p->bx);
  // Half the length of a cap: one percent of the width, scaled by psize. Width 4000 at 150 percent
  // gives 60.
  const int32_t cap = muldiv_round(muldiv_round(width, 1, 100), p->psize, 100);
  static Gr7Bands bands;
  bands.count = 0;
  if (style == GR7_CONNECT_MEDIANS || style == GR7_CONNECT_SPLINE)
    if (int rc = gr7_band_medians(p, &bands)) return rc;

  // Without a sort order the positions are the observation numbers themselves.
  auto obs_at = [p](int32_t pos) { return p->sortvar ? data_getlong(p->sortvar, pos) : pos; };
  // Calls f(obs, row, col, x) for each qualifying observation in visiting
  // order; the Break code, else 0.
  auto walk = [&](auto &&f) {
    double x, y, w;
    for (int32_t pos = p->first; pos <= p->last; ++pos) {
      if (poll_step()) return 1;
      const int32_t obs = obs_at(pos);
      if (!gr7_panel_obs(p, obs, &x, &y, &w)) continue;
      f(obs, to_pos(p->ay * y + p->by), to_pos(p->ax * x + p->bx), x);
    }
    return 0;
  };

  bool any = false;
  double x, y, w;
  for (int32_t pos = p->first; pos <= p->last; ++pos) {
    flush_graph_display(gdi_current);
    if (poll_step()) return 1;
    const int32_t obs = obs_at(pos);
    if (!gr7_panel_obs(p, obs, &x, &y, &w)) continue;
    // Set before the marker test, so that points without markers still get their lines and rugs.
    any = true;
    const int32_t col = to_pos(p->ax * x + p->bx), row = to_pos(p->ay * y + p->by);
    if (p->symbol.code == -1) continue;
    if (s) {
      double copies = weighted ? std::trunc(w / unit) : 1;
      // A weight below one unit still shows as one point.
      if (copies < 1) copies = 1;
      for (double k = 0; k < copies; ++k) jitter_point(p, obs, s, row, col);
    } else if (weighted) {
      const int32_t size = muldiv_round(to_pos(std::sqrt(w) / q), p->psize, 100);
      if (p->symbol.is_label) label_weighted(p, obs, size, row, col);
      else gr7_symbol(row, col, size, p->symbol.code);
    } else if (p->symbol.is_label) {
      gr7_label_point(&p->symbol, obs, p->trim, row, col);
    } else {
      gr7_point(row, col, p->symbol.code);
    }
  }
  // With nothing plotted, the lines and the rug have nothing to follow.
  if (!any) return 0;

  int rc = 0;
  switch (style) {
    case GR7_CONNECT_MEDIANS:
    case GR7_CONNECT_SPLINE: rc = draw_bands(p, &bands); break;
    case GR7_CONNECT_LINE: {
      Dashed line(p->connect.pattern);
      rc = walk([&](int32_t, int32_t row, int32_t col, double) { line.to(row, col); });
      break;
    }
    case GR7_CONNECT_BROKEN: {
      Dashed line(p->connect.pattern);
      double prev_x = 0;
      bool have = false;
      rc = walk([&](int32_t, int32_t row, int32_t col, double xv) {
        // A step back in x starts a new line: x of 1, 2, 3, 1, 2 draws two lines and no stroke
        // from 3 back to 1.
        if (have && xv < prev_x) line.restart(p->connect.pattern);
        line.to(row, col);
        prev_x = xv, have = true;
      });
      break;
    }
    case GR7_CONNECT_STEPS: {
      Dashed line(p->connect.pattern);
      int32_t prev_row = 0;
      bool have = false;
      rc = walk([&](int32_t, int32_t row, int32_t col, double) {
        // Goes across at the old height first and then up or down at the new x; the first point
        // has no step before it.
        if (have) line.to(prev_row, col);
        line.to(row, col);
        prev_row = row, have = true;
      });
      break;
    }
    case GR7_CONNECT_PAIR:
    case GR7_CONNECT_CAPPED: {
      Dashed line(p->connect.pattern);
      rc = walk([&](int32_t obs, int32_t row, int32_t col, double) {
        double y2;
        // Without a usable second value the pair is skipped, though its marker has been drawn.
        if (!p->y2var || gr7_panel_value(&y2, p->y2var, obs, p->ylog)) return;
        // The second variable shares the first one's axis, so the same map serves both.
        const int32_t row2 = to_pos(p->ay * y2 + p->by);
        // Without the restart this pair would be joined to the previous one.
        line.restart(p->connect.pattern);
        line.to(row, col);
        line.to(row2, col);
        if (style == GR7_CONNECT_CAPPED) {
          gr7_line(row, col - cap, row, col + cap);
          gr7_line(row2, col - cap, row2, col + cap);
        }
      });
      break;
    }
    default: break;
  }
  if (rc) return rc;
  if (p->rug)
    rc = walk([&](int32_t, int32_t row, int32_t col, double) {
      // Each observation leaves two ticks: one at its row between the y rug's columns, one at its
      // column between the x rug's rows.
      gr7_line(row, p->rug_y_col0, row, p->rug_y_col1);
      gr7_line(p->rug_x_row0, col, p->rug_x_row1, col);
    });
  return rc;
}
