// The histogram style of the older graph command: one variable in equal
// bins as fractions, frequencies or percents, an optional normal curve, and
// one histogram per by() group on a grid.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/varlist.h"
#include "graphics/export/gr7common.h"
#include "graphics/export/gr7frame.h"
#include "graphics/export/gr7share.h"
#include "w/console.h"

namespace {

// Each value doubles as the axis's place in the letters "tyxr" and as the side number draw_group
// passes on: 0 top, 1 left, 2 bottom, 3 right. Changing the order breaks both.
enum : int { AX_T = 0, AX_Y = 1, AX_X = 2, AX_R = 3 };
constexpr int HIST_GROUPS = 400, HIST_BINS = 50;

// All the state of one run. Once axes_setup has run, the ax entries point at ymin, ymax, xmin and
// xmax of this same object, so a copy would still read and widen the ranges of the original.
struct Gr7Histogram {
  int var = 0, byvar = 0, groups = 0;
  bool Rescale = false, junk = true, log = false, totals = false, accumulate = false;
  int axis_style = 1;
  int32_t gap = 8, bsize = 70;
  int32_t pens[2] = {2, 3}, shade = 0;
  int32_t bins = 5;
  int ymode = 0;   // 0 fraction, 1 frequency, 2 percent
  int normal = 0;  // 0 none, 1 from the data, 2 given
  int32_t density = 100;
  double mean = sys_missing, sd = sys_missing;
  double ymin = 0, ymax = 0, xmin = 0, xmax = 0;
  double width = 0, left = 0;
  double heights[HIST_BINS] = {};
  double total = 0, heightsum = 0;
  Gr7Axis ax[4] = {};
  Gr7Titles titles = {};
  // Both bounds of a group are inclusive observation numbers. The groups from by() come first; a
  // total, if asked for, is the last entry and spans the whole range.
  int32_t starts[HIST_GROUPS + 1] = {}, ends[HIST_GROUPS + 1] = {};
  std::vector<uint8_t> marks;  // by observation from the range's first
  int32_t first = 1;
  char xfmt[64] = "", yfmt[64] = "";
  const ValueLabelSet *xlabels = nullptr;
};

double value_at(const Gr7Histogram &h, int32_t obs) { return data_getnum(h.var, obs); }

// Valid only for obs inside the range mark_sample covered: with a range starting at 11,
// observation 11 is mark 0.
bool marked(const Gr7Histogram &h, int32_t obs) { return h.marks[(size_t)(obs - h.first)] != 0; }

// With accumulate every group begins at the start of the range, so group g also takes in the
// observations of the groups before it.
int32_t group_first(const Gr7Histogram &h, int g) {
  return h.accumulate ? obs_range.first : h.starts[g];
}

// An integer page position of v on [lo, hi] mapped onto [at_lo, at_hi];
// floor is the least position given (far above the page for rows).
int32_t map_pos(double lo, double hi, double at_lo, double at_hi, double v, double floor) {
  double slope, icpt;
  gr7_linmap(&lo, &hi, at_lo, at_hi, &slope, &icpt);
  double p = std::trunc(slope * v + icpt);
  // A NaN fails every comparison, so without this test it would fall through to the last line and
  // come out as 2147483647.
  if (!(p == p)) return 0;
  if (p < floor) p = floor;
  return p < 2147483647.0 ? (int32_t)p : 2147483647;
}

// The bare option is looked for first, then the form with two numbers, mean and standard
// deviation. It reads h.log, so it has to run after the log switch is parsed. On the log scale the
// pair is turned into log units as ln(mean) and sd/mean: 100 and 20 become about 4.605 and 0.2.
int parse_normal(Gr7Histogram &h) {
  if (opt_find("normal", 4, false)) {
    h.normal = 1;
    return 0;
  }
  double v[8];
  const int n = opt_numlist("normal", 4, v, 8, true);
  if (n == 0) return 0;
  // The missing code is a large number that passes the test for > 0, hence the separate checks.
  if (n != 2 || !(v[1] > 0) || is_missing(v[1]) || is_missing(v[0])) return err_invalid("normal");
  h.normal = 2;
  h.mean = v[0], h.sd = v[1];
  if (h.log) {
    if (!(v[0] > 0)) return err_invalid("normal");
    h.mean = std::log(v[0]);
    h.sd = v[1] / v[0];
  }
  return 0;
}

int parse_options(Gr7Histogram &h) {
  h.junk = opt_switch("junk", 2, 1) == 1;
  h.log = opt_switch("log", 2, 0) == 1;
  const bool freq = opt_switch("freq", 1, 0) == 1;
  const bool percent = opt_switch("percent", 7, 0) == 1;
  // freq wins when both switches are on.
  h.ymode = freq ? 1 : percent ? 2 : 0;
  if (int rc = gr7_opt_int(&h.bins, "bin", 1, 5, 2, HIST_BINS)) return rc;
  const int by = gr7_by_option();
  // A negative result carries an error code with its sign turned; otherwise it is the variable's
  // number, 0 for no by().
  if (by < 0) return -by;
  h.byvar = by;
  if (by) {
    h.Rescale = opt_switch("Rescale", 1, 0) == 1 || opt_switch("rescale", 1, 0) == 1;
    h.totals = opt_switch("totals", 2, 0) == 1;
    h.accumulate = opt_switch("accumulate", 2, 0) == 1;
    if (int rc = gr7_opt_size_pct(&h.bsize, 'b', 2, 70)) return rc;
  }
  if (int rc = gr7_opt_int(&h.gap, "gap", 1, by ? 5 : 8, 1, 10)) return rc;
  static const char letters[] = "tyxr";
  for (int k = 0; k < 4; ++k)
    if (int rc = gr7_opt_axis(letters[k], &h.ax[k])) return rc;
  // The left and bottom axes count as given whether typed or not; only the flags of the top and
  // right axes still tell what the user asked for.
  h.ax[AX_Y].given = h.ax[AX_X].given = 1;
  const int axis = opt_switch("axis", 2, -1);
  if (axis >= 0) {
    h.axis_style = axis;
  } else {
    // Reached only without axis(). The border defaults to on as soon as a top or right axis is
    // requested, and picks style 2 over style 1.
    const int border = opt_switch("border", 2, h.ax[AX_T].given || h.ax[AX_R].given);
    h.axis_style = border == 1 ? 2 : 1;
  }
  if (int rc = parse_normal(h)) return rc;
  if (h.normal)
    if (int rc = gr7_opt_int(&h.density, "density", 1, 100, 1, 300)) return rc;
  if (int rc = gr7_opt_pen(2, 2, h.pens)) return rc;
  if (int rc = gr7_opt_shading(2, 1, &h.shade)) return rc;
  return gr7_opt_titles(&h.titles);
}

// The sample marks and the x range of the sample: -1 when nothing is in
// it, 411 for a value of 0 or less on the log scale, 1 on Break.
int mark_sample(Gr7Histogram &h) {
  h.first = obs_range.first;
  h.marks.assign((size_t)(obs_range.last >= obs_range.first ? obs_range.last - obs_range.first + 1 : 0), 0);
  // The huge missing code and its negative are starting points that the first value in the sample
  // replaces on both sides.
  h.xmin = sys_missing, h.xmax = -sys_missing;
  int32_t count = 0;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    double w;
    const double v = value_at(h, i);
    // The weight is tested here only for whether the observation counts; compute_bins fetches it
    // again. Because the log check below uses this result, a zero or negative value outside the
    // sample does no harm.
    const bool in = gr7_obs_if(i) && !is_missing(v) && gr7_obs_weight(i, &w);
    if (in && h.log && v <= 0) return err_report(411);
    if (in) {
      if (v < h.xmin) h.xmin = v;
      if (v > h.xmax) h.xmax = v;
      ++count;
    }
    h.marks[(size_t)(i - h.first)] = in;
  }
  return count ? 0 : -1;
}

// The x range of the marked observations of group g.
void group_range(Gr7Histogram &h, int g) {
  // If the group has no marked observation, xmin stays missing, which axes_setup recognises and
  // replaces by 1 to 2.
  h.xmin = sys_missing, h.xmax = -sys_missing;
  for (int32_t i = group_first(h, g); i <= h.ends[g]; ++i)
    if (marked(h, i)) {
      const double v = value_at(h, i);
      if (v < h.xmin) h.xmin = v;
      if (v > h.xmax) h.xmax = v;
    }
}

// The pair (t, x) or (r, y) bound to its range, lists derived afresh.
void axes_setup(Gr7Histogram &h, bool y) {
  double *lo = y ? &h.ymin : &h.xmin, *hi = y ? &h.ymax : &h.xmax;
  // Gives every axis a range with some length: no data becomes 1 to 2, and a sample where each
  // value is 7 becomes 7 to 8. compute_bins divides by this length.
  if (is_missing(*lo)) *lo = 1, *hi = 2;
  else if (*lo == *hi) *hi = *lo + 1;
  Gr7Axis *main = &h.ax[y ? AX_Y : AX_X], *other = &h.ax[y ? AX_R : AX_T];
  for (Gr7Axis *a : {main, other}) {
    // Both axes of the pair share one range, so a listed value on either one widens the scale for
    // both.
    a->min = lo, a->max = hi;
    a->log = !y && h.log;
    // The lists derived for the previous group must go before widening, or their values would
    // stretch the new group's range.
    gr7_axis_forget(a);
    gr7_axis_widen(a);
  }
  const bool derived = main->tick_auto || main->line_auto || main->label_auto ||
                       other->tick_auto || other->line_auto || other->label_auto;
  gr7_axis_auto(main);
  gr7_axis_auto(other);
  if (derived) gr7_axis_widen(main), gr7_axis_widen(other);
  gr7_axis_defaults(main, h.junk);
}

// The bin heights of group g over the x axis's range, and the normal
// curve's mean and standard deviation from the data.
void compute_bins(Gr7Histogram &h, int g) {
  // Under log everything from here on, bins, curve, left and width, is in natural log units, while
  // xmin and xmax stay in the variable's units.
  const double lo = h.log ? std::log(h.xmin) : h.xmin, hi = h.log ? std::log(h.xmax) : h.xmax;
  const double k = h.bins / (hi - lo);
  std::fill(h.heights, h.heights + HIST_BINS, 0.0);
  double sv = 0, svv = 0;
  int32_t count = 0;
  for (int32_t i = group_first(h, g); i <= h.ends[g]; ++i) {
    if (!marked(h, i)) continue;
    double w;
    (void)gr7_obs_weight(i, &w);
    double v = value_at(h, i);
    if (h.log) v = std::log(v);
    const double t = k * v + (-lo * k);
    // With 5 bins over 0 to 10, k is 0.5: the value 3 gives t = 1.5 and bin 1. The value 10 gives
    // t = 5, which the clamp puts into the last bin, 4, so the top end of the range is not written
    // past the bins in use.
    const int b = t >= h.bins - 1 ? h.bins - 1 : t > 0 ? (int)t : 0;
    h.heights[b] += w;
    if (h.normal == 1) sv += w * v, svv += w * v * v, ++count;
  }
  h.total = 0;
  for (int b = 0; b < h.bins; ++b) h.total += h.heights[b];
  if (h.normal == 1) {
    double var = sys_missing;
    h.mean = sys_missing;
    if (count >= 2) {
      h.mean = sv / h.total;
      // The weighted variance times n/(n-1), where n counts observations and not weights.
      // Unweighted 1, 2, 3 give 14/3 - 4 = 2/3, times 3/2 = 1.
      var = (svv / h.total - h.mean * h.mean) * count / (count - 1);
    }
    // Rounding can push the variance of nearly equal values below zero; it becomes 0, and
    // draw_group then leaves the curve out.
    h.sd = is_missing(var) ? sys_missing : var > 0 ? std::sqrt(var) : 0;
  }
  // Weights of 2 and 6 in two bins become 0.25 and 0.75, or 25 and 75 as percents. A group without
  // weight is left at zero to avoid dividing by 0.
  if (h.ymode != 1 && h.total > 0)
    for (int b = 0; b < h.bins; ++b) h.heights[b] = h.heights[b] / h.total * (h.ymode == 2 ? 100 : 1);
  h.heightsum = 0;
  for (int b = 0; b < h.bins; ++b) h.heightsum += h.heights[b];
  h.ymin = 0;
  // ymax is only raised, never reset here. The caller zeroes it, once per group for separate
  // scales or once before all groups for a shared one.
  for (int b = 0; b < h.bins; ++b)
    if (h.heights[b] > h.ymax) h.ymax = h.heights[b];
  h.width = 1 / k;
  h.left = lo;
}

// Fills in the default titles and marks the slots the page needs. Title k belongs to side k / 2
// and slot k % 2, so text[5] is the second bottom title and text[2] the first left one.
void page_margins(Gr7Histogram &h, GraphMargins *m) {
  gr7_frame_reset(m);
  m->label_width = h.gap;
  char *b2 = h.titles.text[5], *l1 = h.titles.text[2];
  if (!b2[0]) gr7_plotvar_title(b2, 0, 32);
  if (!l1[0]) std::snprintf(l1, GR7_TITLE_SIZE, "%s", h.ymode == 1 ? "Frequency" : h.ymode == 2 ? "Percent" : "Fraction");
  for (int k = 0; k < 8; ++k)
    if (h.titles.text[k][0]) m->used[k / 2][k % 2] = 1;
  m->used[2][GR7_SLOT_TITLE2] = 1;
  if (h.groups > 1) {
    // Reserved now because the default title naming the by() variable is written only after the
    // layout. Ticks and labels get no room on the page here, as each panel has its own margins.
    m->used[2][GR7_SLOT_TITLE1] = 1;
    return;
  }
  for (int s = 0; s < 4; ++s) m->used[s][GR7_SLOT_TICKS] = 1;
  m->used[0][GR7_SLOT_LABELS] = h.ax[AX_T].given;
  m->used[1][GR7_SLOT_LABELS] = 1;
  m->used[2][GR7_SLOT_LABELS] = 1;
  m->used[3][GR7_SLOT_LABELS] = h.ax[AX_R].given;
}

void cell_margins(const Gr7Histogram &h, GraphMargins *m) {
  gr7_frame_reset(m);
  m->label_width = h.gap;
  m->used[0][GR7_SLOT_TITLE2] = 1;
  // This top slot holds the group's label, so bsize() sets its height.
  m->size[0][GR7_SLOT_TITLE2] = h.bsize;
  for (int s = 0; s < 4; ++s) m->used[s][GR7_SLOT_TICKS] = 1;
  m->used[1][GR7_SLOT_LABELS] = m->used[2][GR7_SLOT_LABELS] = m->used[3][GR7_SLOT_LABELS] = 1;
  m->used[0][GR7_SLOT_LABELS] = h.ax[AX_T].given;
  if (h.Rescale) m->used[0][GR7_SLOT_TITLE1] = 1;
}

// Axes, bars and curve of group g; 1 on Break.
int draw_group(Gr7Histogram &h, int g, const GraphMargins &page) {
  // Must outlive the drawing below, since m points at it when there are several groups.
  GraphMargins cell;
  const GraphMargins *m = &page;
  int32_t edges[4] = {1, 1, 1, 1};
  if (h.groups > 1) {
    GraphBox box;
    gbox_grid_cell(g + 1, h.groups, h.totals, &page.inner, &box, edges);
    cell_margins(h, &cell);
    // The layout runs with the label slots still in use. Clearing flags afterwards affects the
    // labels, not the plot box, so panels inside the grid keep the same size as those at its edge.
    gr7_frame_layout(&box, &cell);
    char label[80];
    if (h.totals && g == h.groups - 1) std::snprintf(label, sizeof label, "Total");
    else gr7_group_title(label, h.byvar, h.starts[g], true);
    gr7_pen(1);
    gr7_text_box(&cell.slot[0][GR7_SLOT_TITLE2], label, -1);
    // Shared scales carry their labels on the outer edges of the grid only.
    if (!h.Rescale)
      for (int s = 0; s < 4; ++s)
        if (!edges[s]) cell.used[s][GR7_SLOT_LABELS] = 0;
    m = &cell;
  }
  gr7_pen(1);
  const bool mirror = h.axis_style == 2;
  // The full border repeats the bottom ticks along the top, unless a top axis was requested and
  // brings its own.
  gr7_draw_axis(&h.ax[AX_X], m, 2, h.xfmt, h.xlabels, mirror && !h.ax[AX_T].given);
  gr7_draw_axis(&h.ax[AX_T], m, 0, h.xfmt, h.xlabels, false);
  gr7_draw_axis(&h.ax[AX_Y], m, 1, h.yfmt, nullptr, mirror && !h.ax[AX_R].given);
  gr7_draw_axis(&h.ax[AX_R], m, 3, h.yfmt, nullptr, false);
  gr7_frame_border(&m->plot, h.axis_style);
  // An empty group still shows its axes and border, but has no bars or curve.
  if (h.total == 0) return 0;
  const GraphBox &in = m->inner;
  // Rebuilt from the bins and not taken from xmin and xmax, because under log the bars lie in log
  // units.
  const double lo = h.left, hi = h.left + h.bins * h.width;
  // Rows grow downwards, so ymin maps to row1 and ymax to row0.
  auto row = [&](double y) { return map_pos(h.ymin, h.ymax, in.row1, in.row0, y, -1000); };
  auto col = [&](double u) { return map_pos(lo, hi, in.col0, in.col1, u, -2147483647.0); };
  gr7_pen(h.pens[0]);
  for (int b = 0; b < h.bins; ++b) {
    if (gr7_draw_poll()) return 1;
    if (h.heights[b] > 0)
      gr7_box(row(h.heights[b]), col(lo + b * h.width), row(0), col(lo + (b + 1) * h.width), h.shade);
  }
  if (!h.normal || !(h.sd > 0)) return 0;
  gr7_pen(h.pens[1]);
  const double s = (hi - lo) / h.density;
  // Gives the curve the same area as the bars, width times the sum of heights. With width 2,
  // fractions summing to 1 and sd 4, the peak is 2 / (4 * 2.5066), about 0.2.
  const double scale = h.width * h.heightsum / (h.sd * std::sqrt(2 * M_PI));
  int32_t pr = 0, pc = 0;
  for (int j = 0;; ++j) {
    // Computed from j each time so rounding does not build up over the segments.
    const double u = lo + j * s;
    if (!(u <= hi)) break;
    double y = 0;
    if (!is_missing(h.mean) && !is_missing(h.sd)) {
      const double z = (u - h.mean) / h.sd;
      // Beyond ten standard deviations the density is below e to the -50 of its peak, so y stays
      // 0.
      if (std::fabs(z) <= 10) y = std::exp(-z * z / 2) * scale;
    }
    const int32_t r = row(y), c = col(u);
    if (j) gr7_line(pr, pc, r, c);
    pr = r, pc = c;
  }
  return 0;
}

}  // namespace

int gr7_histogram() {
  if (parsed_varlist.count < 1) return err_report(102);
  if (parsed_varlist.count > 1) return err_report(103);
  static Gr7Histogram h;
  // The object is static and keeps the last run's state, so it is reset before any option is read.
  h = Gr7Histogram{};
  h.var = parsed_varlist.vars[0];
  GraphBox pagebox;
  if (int rc = gr7_page_box(&pagebox)) return rc;
  if (int rc = parse_options(h)) return rc;
  if (int rc = opt_finish()) return rc;

  int n = gr7_by_groups(h.byvar, obs_range.first, obs_range.last, h.starts, h.ends, HIST_GROUPS);
  if (n < 0) return err_report(-n);
  if (n == 0) return 0;
  // A single group is drawn as a plain histogram on the page, without a grid or total.
  if (n == 1) h.byvar = 0, h.totals = false;
  if (h.totals) {
    // The total takes one more entry, so at most 399 groups can have one.
    if (n >= HIST_GROUPS) return err_report(134);
    h.starts[n] = obs_range.first, h.ends[n] = obs_range.last;
    ++n;
  }
  h.groups = n;
  // An empty sample ends quietly with 0, before a graph is opened.
  if (int rc = mark_sample(h)) return rc < 0 ? 0 : rc;

  const char *vfmt = var_table.formats[h.var - 1];
  (void)dfmt_merge_date("%8.0g", vfmt, h.xfmt);
  (void)dfmt_merge("%8.0g", vfmt, h.yfmt);
  h.xlabels = var_table.label_names[h.var - 1][0] ? vlab_find(var_table.label_names[h.var - 1]) : nullptr;

  bool was_open = false;
  gr7_open(&was_open, gr7_xsize, gr7_ysize, true);
  // Once the graph is open, early returns go through here so that it is closed.
  auto fail = [&](int rc) {
    gph_old_end(was_open);
    return rc;
  };
  gr7_pen(1);
  GraphMargins page;
  page_margins(h, &page);
  gr7_frame_layout(&pagebox, &page);
  if (h.groups > 1 && !h.titles.text[4][0]) {
    char name[64];
    gr7_var_title(name, h.byvar, 50);
    const std::string t = std::string("Histograms by ") + name;
    std::snprintf(h.titles.text[4], GR7_TITLE_SIZE, "%s", t.c_str());
  }
  gr7_draw_titles(&h.titles, &page);

  if (h.Rescale) {
    for (int g = 0; g < h.groups; ++g) {
      // The order matters: the group's range fixes the x axis, the settled x axis fixes the bins,
      // and the tallest bin fixes the y axis.
      group_range(h, g);
      axes_setup(h, false);
      h.ymax = 0;
      compute_bins(h, g);
      axes_setup(h, true);
      if (int rc = draw_group(h, g, page)) return fail(rc);
    }
  } else {
    axes_setup(h, false);
    h.ymax = 0;
    // This pass finds the tallest bar of all groups for the shared y axis. Each call overwrites
    // the heights, so with several groups they are computed again before drawing.
    for (int g = 0; g < h.groups; ++g) compute_bins(h, g);
    axes_setup(h, true);
    for (int g = 0; g < h.groups; ++g) {
      if (h.groups > 1) compute_bins(h, g);
      if (int rc = draw_group(h, g, page)) return fail(rc);
    }
  }
  gph_old_end(was_open);
  const GraphBox &d = page.inner;
  // Slope and intercept for turning y into a page row, row = ay * y + by. With rows 100 to 1100
  // and y from 0 to 0.5, ay is -2000 and by 1100, so 0.25 is at row 600.
  const double ay = (d.row0 - d.row1) / (h.ymax - h.ymin), ax = (d.col1 - d.col0) / (h.xmax - h.xmin);
  const Gr7Result res[] = {{"ymin", h.ymin}, {"ymax", h.ymax}, {"xmin", h.xmin}, {"xmax", h.xmax},
                           {"ay", ay},       {"by", d.row1 - ay * h.ymin},
                           {"ax", ax},       {"bx", d.col0 - h.xmin * ax}};
  return gr7_post_results(&pagebox, &page.inner, res, 8);
}
