// Data ranges of the older graph styles and their box-plot summaries:
// quartiles (weighted or not), fences and adjacent values, drawn as the
// quartile cross inside a panel or as a box plot along one of its edges.
#include "graphics/export/gr7ranges.h"

#include <cmath>

#include "engine/core/cells.h"
#include "engine/core/indexsort.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/varlist.h"
#include "w/console.h"

// Finds the ranges that scale the older graphs and turns a variable into five summary numbers that
// it draws as lines. gr7_summarise sorts the observations into an index variable and counts them,
// gr7_five_num gets quartiles and adjacent values from that order, and map_five turns them into
// page positions for the cross or the edge box. The summaries drawn here share gr7_sort_var, so a
// new sort destroys the order a panel was using and the panel's sortvar is then set to 0. Both
// variables must be set before they are used as an index.
int gr7_sort_var = 0, gr7_band_var = 0;

namespace {

// i counts from 0 in the command's variable list; the result is a dataset variable number.
int list_var(int i) { return parsed_varlist.vars[(size_t)i]; }

}  // namespace

bool gr7_any_y(int count, int32_t obs) {
  for (int j = 0; j < count; ++j)
    if (!is_missing(data_getnum(list_var(j), obs))) return true;
  return false;
}

int gr7_ranges(int32_t first, int32_t last, int count, double *ymins, double *ymaxs,
               double *xmin, double *xmax) {
  // Reversed ends, missing above and its negative below, so that the first value replaces both. A
  // y without values stays this way until gr7_widen repairs it.
  for (int j = 0; j < count; ++j) ymins[j] = sys_missing, ymaxs[j] = -sys_missing;
  *xmin = sys_missing, *xmax = -sys_missing;
  // x follows the count y variables in the list.
  const int xvar = list_var(count);
  for (int32_t i = first; i <= last; ++i) {
    if (poll_step()) return 1;
    // x counts only where some y can be plotted with it, so the axis does not stretch for points
    // that are not drawn.
    if (!cmd_touse(i) || !gr7_any_y(count, i)) continue;
    const double x = data_getnum(xvar, i);
    if (is_missing(x)) continue;
    if (x < *xmin) *xmin = x;
    if (x > *xmax) *xmax = x;
    for (int j = 0; j < count; ++j) {
      const double y = data_getnum(list_var(j), i);
      if (is_missing(y)) continue;
      if (y < ymins[j]) ymins[j] = y;
      if (y > ymaxs[j]) ymaxs[j] = y;
    }
  }
  gr7_widen(xmin, xmax);
  return 0;
}

void gr7_widen(double *lo, double *hi) {
  // Gives an axis some width: 5..5 becomes 4..6. A range that met no values has a missing low end,
  // differs from its high end, and becomes -1..1.
  if (*lo == *hi) {
    *lo -= 1, *hi += 1;
  } else if (is_missing(*lo)) {
    *lo = -1, *hi = 1;
  }
}

void gr7_widen_all(int count, double *ymins, double *ymaxs) {
  for (int j = 0; j < count; ++j) gr7_widen(&ymins[j], &ymaxs[j]);
}

void gr7_common_range(int count, double *ymins, double *ymaxs) {
  double lo = sys_missing, hi = -sys_missing;
  for (int j = 0; j < count; ++j) {
    // An empty range cannot win either comparison, so 1..5, an empty one and 3..9 give 1..9 for
    // all three, the empty one included.
    if (ymins[j] < lo) lo = ymins[j];
    if (ymaxs[j] > hi) hi = ymaxs[j];
  }
  for (int j = 0; j < count; ++j) ymins[j] = lo, ymaxs[j] = hi;
  gr7_widen_all(count, ymins, ymaxs);
}

// ---- summaries ---------------------------------------------------------------

int gr7_quartiles(int var, int index, int32_t from, int32_t to, double q[3]) {
  // pos is a place in the sorted order; index holds the observation number found there.
  auto value_at = [&](int32_t pos) { return data_getnum(var, data_getlong(index, pos)); };
  while (to >= from && is_missing(value_at(to))) --to;
  const bool weighted = weight_spec.given;
  double total = 0;
  if (weighted && to - from + 1 >= 2) {
    for (int32_t pos = from; pos <= to; ++pos) {
      // A Break returns 1 just like too few values; gr7_summarise tells them apart by
      // break_pending.
      if (poll_step()) return 1;
      const double w = gr7_weight(data_getlong(index, pos));
      if (gr7_weight_counts(w)) total += w;
    }
  }
  // The walk counts from 0, hence from + k. Unweighted 1, 2, 3, 10 have targets 1, 2 and 3, each
  // on a boundary, giving 1.5, 2.5 and 6.5; five values have targets 1.25, 2.5 and 3.75 and give
  // the second, third and fourth.
  return gr7_quartiles_walk(
      to - from + 1, weighted, total, [&](int32_t k) { return value_at(from + k); },
      [&](int32_t k) { return gr7_weight(data_getlong(index, from + k)); }, gr7_weight_counts, q);
}

int gr7_five_num(int32_t from, int32_t to, int var, int index, Gr7FiveNum *five) {
  double q[3];
  if (gr7_quartiles(var, index, from, to, q)) return 1;
  // The fences lie 1.5 interquartile ranges outside the quartiles. For 1, 2, 3, 4, 20 the
  // quartiles are 2, 3 and 4, the fences -1 and 7, and the adjacent values 1 and 4.
  const double iqr = q[2] - q[0];
  const double lo_fence = q[0] - 1.5 * iqr, hi_fence = q[2] + 1.5 * iqr;
  auto usable = [&](int32_t pos, double *v) {
    const int32_t obs = data_getlong(index, pos);
    if (weight_spec.given && !gr7_weight_counts(gr7_weight(obs))) return false;
    *v = data_getnum(var, obs);
    return true;
  };
  // If no usable value lies inside a fence, the whisker ends at its quartile and has no length.
  double upper = q[2], lower = q[0], v;
  // From the top down, the first usable value not beyond the fence is the adjacent one. Missing
  // values at the end exceed the fence and are passed over.
  for (int32_t pos = to; pos >= from; --pos)
    if (usable(pos, &v) && !(v > hi_fence)) {
      upper = v;
      break;
    }
  for (int32_t pos = from; pos <= to; ++pos)
    if (usable(pos, &v) && !(v < lo_fence)) {
      lower = v;
      break;
    }
  five->v[0] = lower, five->v[1] = q[0], five->v[2] = q[1], five->v[3] = q[2], five->v[4] = upper;
  return 0;
}

int gr7_summarise(int var, int index, int32_t first, int32_t last, int missing_test, bool sorted,
                  Gr7FiveNum *five) {
  // sorted promises that index already holds this variable's order for the same observations.
  if (!sorted)
    if (int rc = sort_index_if(var, index, first, last, missing_test)) return cmd_said(rc);
  // The sorted observations fill the positions from first on, so their number gives the last
  // position. Those missing in var itself are at the end and are trimmed by gr7_quartiles.
  int32_t count = 0;
  for (int32_t i = first; i <= last; ++i)
    if (cmd_touse(i) && (!missing_test || !is_missing(data_getnum(missing_test, i)))) ++count;
  // A summary that cannot be computed is marked by a missing first entry, not by the return code.
  if (gr7_five_num(first, first + count - 1, var, index, five)) five->v[0] = sys_missing;
  return break_pending ? 1 : 0;
}

void gr7_five_log(Gr7FiveNum *dst, const Gr7FiveNum *five, bool log) {
  for (int k = 0; k < 5; ++k) dst->v[k] = log ? math_ln(five->v[k]) : five->v[k];
}

void gr7_log_pair(bool log, const double *lo, const double *hi, double *lo_out, double *hi_out) {
  *lo_out = log ? math_ln(*lo) : *lo;
  *hi_out = log ? math_ln(*hi) : *hi;
}

namespace {

// The page positions of a summary along an axis whose range lo..hi maps
// onto at_lo..at_hi.
void map_five(const Gr7FiveNum *five, bool log, double lo, double hi, double at_lo, double at_hi,
              int32_t out[5]) {
  // The summary is computed on the raw values; it and the range are logged here together so that
  // they share one scale.
  Gr7FiveNum f;
  gr7_five_log(&f, five, log);
  double a, b, l, h;
  gr7_log_pair(log, &lo, &hi, &l, &h);
  gr7_linmap(&l, &h, at_lo, at_hi, &a, &b);
  for (int k = 0; k < 5; ++k) out[k] = (int32_t)std::trunc(a * f.v[k] + b);
}

}  // namespace

void gr7_cross_lines(const Gr7Panel *p, const Gr7FiveNum *yfive, const Gr7FiveNum *xfive) {
  int32_t r[5], c[5];
  // ymin goes to row1 and ymax to row0, since rows are counted down the page.
  map_five(yfive, p->ylog, p->ymin, p->ymax, p->box.row1, p->box.row0, r);
  map_five(xfive, p->xlog, p->xmin, p->xmax, p->box.col0, p->box.col1, c);
  // Lines at the median and both adjacent values, as long as the other variable's middle half.
  for (int k : {2, 4, 0}) gr7_line(r[k], c[1], r[k], c[3]);
  for (int k : {2, 4, 0}) gr7_line(r[1], c[k], r[3], c[k]);
}

int gr7_quartile_cross(Gr7Panel *p, Gr7FiveNum *xfive, Gr7FiveNum *yfive) {
  const bool sorted = p->sortvar != 0;
  // Each summary leaves out observations missing in the other variable, so both describe the
  // plotted points.
  if (int rc = gr7_summarise(p->xvar, gr7_sort_var, p->first, p->last, p->yvar, sorted, xfive))
    return rc;
  if (p->xvar != p->yvar) {
    if (int rc = gr7_summarise(p->yvar, gr7_sort_var, p->first, p->last, p->xvar, false, yfive))
      return rc;
    // Sorting by y has overwritten the x order in gr7_sort_var, so the panel may no longer rely on
    // it.
    p->sortvar = 0;
  } else {
    *yfive = *xfive;
  }
  // Too few values draw nothing and are no error.
  if (is_missing(xfive->v[0]) || is_missing(yfive->v[0])) return 0;
  gr7_cross_lines(p, yfive, xfive);
  return 0;
}

// Takes points as across, along: rows and columns for a plot along x, swapped for one along y.
void gr7_line_oriented(int32_t a, int32_t b, int32_t c, int32_t d, bool along_x) {
  if (along_x) gr7_line(a, b, c, d);
  else gr7_line(b, a, d, c);
}

int gr7_edge_box(Gr7Panel *p, bool along_x, Gr7FiveNum *five) {
  // A summary already in five is drawn as it is, which saves the sort.
  if (is_missing(five->v[0])) {
    const int var = along_x ? p->xvar : p->yvar;
    // The panel's order is by x, so only a plot along x can reuse it.
    const bool sorted = along_x && p->sortvar != 0;
    if (int rc = gr7_summarise(var, gr7_sort_var, p->first, p->last, 0, sorted, five)) return rc;
    if (!sorted) p->sortvar = 0;
    if (is_missing(five->v[0])) return 0;
  }
  int32_t m[5];
  if (along_x) map_five(five, p->xlog, p->xmin, p->xmax, p->box.col0, p->box.col1, m);
  else map_five(five, p->ylog, p->ymin, p->ymax, p->box.row1, p->box.row0, m);
  const int32_t r = along_x ? p->box.row0 : p->box.col1;
  const int32_t q = along_x ? p->box.row1 : p->box.col0;
  // c is the middle of the strip and d a quarter of its depth, so the whisker caps are half as
  // long as the box is deep. Rows 100 to 200 give c = 150 and d = -25; the sign only swaps the
  // ends of a cap.
  const int32_t c = q / 2 + r / 2, d = (r - q) / 4;
  const int32_t la = m[0], q1 = m[1], md = m[2], q3 = m[3], ua = m[4];
  gr7_line_oriented(c - d, la, c + d, la, along_x);
  gr7_line_oriented(c, la, c, q1, along_x);
  gr7_line_oriented(r, q1, r, q3, along_x);
  gr7_line_oriented(r, q3, q, q3, along_x);
  gr7_line_oriented(q, q3, q, q1, along_x);
  gr7_line_oriented(q, q1, r, q1, along_x);
  gr7_line_oriented(q, md, r, md, along_x);
  gr7_line_oriented(c, q3, c, ua, along_x);
  gr7_line_oriented(c - d, ua, c + d, ua, along_x);
  return 0;
}
