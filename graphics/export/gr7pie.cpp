// The pie style of the older graph command: the totals of 2 to 16
// variables as the slices of a pie, one pie per by-group, with a legend of
// each variable's share of the whole sample; and the layout of titles,
// area, legend and titled cells that the star style shares.
#include "graphics/export/gr7pie.h"

#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "graphics/core/gph.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gphlegacy.h"
#include "graphics/core/muldiv.h"
#include "graphics/export/gr7common.h"
#include "graphics/export/gr7scatter.h"
#include "w/console.h"

// ---- the shared layout -------------------------------------------------------------

void gr7_pie_layout(const Gr7Titles *titles, const GraphBox *page, GraphMargins *m,
                    GraphBox *area, GraphBox *legend) {
  // The order matters: the reset clears the slots, the loop marks those with text, and the layout
  // reads the marks.
  gr7_frame_reset(m);
  for (int i = 0; i < 8; ++i)
    if (titles->text[i][0]) m->used[i / 2][i % 2] = 1;
  gr7_frame_layout(page, m);
  GraphBox inner = m->inner;
  // The legend and the area take their rows from the inner box but their columns from the plot
  // box.
  inner.col0 = m->plot.col0, inner.col1 = m->plot.col1;
  gbox_cut_side(&inner, 3, muldiv_round(inner.col1 - inner.col0, 33, 100), legend, area);
  // A height of 1000 loses 40 rows at the bottom.
  area->row1 -= (area->row1 - area->row0) / 25;
  gbox_scale_text(legend, 70);
}

void gr7_titled_cell(int32_t i, int32_t n, bool total, const GraphBox *area, int32_t bsize,
                     const char *title, GraphBox *out) {
  GraphBox cell;
  int32_t edges[4];
  // The grid call also fills edges, which are not used here.
  gbox_grid_cell(i, n, total, area, &cell, edges);
  static GraphMargins cm;
  // cm is static and keeps the last cell's slots, so it is reset before this cell's title is set.
  gr7_frame_reset(&cm);
  cm.used[0][GR7_SLOT_TITLE1] = 1;
  cm.size[0][GR7_SLOT_TITLE1] = bsize;
  gr7_frame_layout(&cell, &cm);
  gr7_pen(1);
  gr7_text_box(&cm.slot[0][GR7_SLOT_TITLE1], title, -1);
  *out = cm.plot;
}

void gr7_legend_entry(GraphBox *legend, GraphBox *entry) {
  // Taken before the cuts. Text height 90 gives a gap of 45 and an entry of 120; legend is left
  // 165 lower, ready for the next call.
  const int32_t h = legend->text_height;
  gbox_cut_side(legend, 0, h / 2, nullptr, legend);
  gbox_cut_side(legend, 0, muldiv_round(h, 4, 3), entry, legend);
}

// ---- the pie style ----------------------------------------------------------------------

namespace {

constexpr int PIE_VARS = 16;
constexpr int PIE_GROUPS = 64;

// What the options and layout settle for the command, together with the shares, which are
// recomputed for each pie.
struct Gr7PieOpts {
  bool totals;
  int by;
  bool accumulate;
  int32_t bsize;
  int32_t shade[PIE_VARS], pen[PIE_VARS];
  // Holds the result of the latest pie_shares: first the whole sample for the legend, then one
  // group after another.
  double share[PIE_VARS];
  // False when the sum over the variables is not above zero; share then keeps its old values and
  // must not be read as this group's.
  bool positive;
  Gr7Titles titles;
  GraphBox legend, area;
};

int pie_options(Gr7PieOpts *o) {
  const int n = parsed_varlist.count;
  if (n > PIE_VARS) return err_report(103);
  if (n < 2) return err_report(102);
  const int by = gr7_by_option();
  if (by < 0) return -by;
  o->by = by;
  // These settings make sense with groups only, so without by() they keep the values given here.
  o->accumulate = o->totals = false;
  o->bsize = 90;
  if (by) {
    o->accumulate = opt_switch("accumulate", 2, 0) == 1;
    o->totals = opt_switch("totals", 1, 0) == 1;
    if (int rc = gr7_opt_size_pct(&o->bsize, 'b', 1, 90)) return rc;
  }
  if (int rc = gr7_opt_titles(&o->titles)) return rc;
  if (int rc = gr7_opt_pen(1, n, o->pen)) return rc;
  static constexpr int32_t shades[] = {2, 0, 3, 1};
  // Defaults go in before the option is read, so that it can replace them. They repeat after four
  // variables: the fifth gets 2 again.
  for (int i = 0; i < n; ++i) o->shade[i] = shades[i % 4];
  if (int rc = gr7_opt_shading(2, n, o->shade)) return rc;
  return opt_finish();
}

// The shares over observations first..last: 0, or 1 at a Break.
int pie_shares(Gr7PieOpts *o, int32_t first, int32_t last) {
  const int n = parsed_varlist.count;
  double sum[PIE_VARS] = {};
  const bool weighted = weight_spec.given != 0;
  for (int32_t i = first; i <= last; ++i) {
    if (poll_step()) return 1;
    if (obs_range.if_given && !cmd_touse(i)) continue;
    double w = 1;
    if (weighted) {
      w = gr7_weight(i);
      if (!gr7_weight_counts(w)) continue;
    }
    // A missing value drops out of its own variable's sum only; the observation still adds to the
    // others.
    for (int k = 0; k < n; ++k) {
      const double v = data_getnum(varlist_var(k), i);
      if (!is_missing(v)) sum[k] += weighted ? w * v : v;
    }
  }
  double total = 0;
  for (int k = 0; k < n; ++k) total += sum[k];
  o->positive = total > 0;
  // Sums of 30 and 10 give shares of 0.75 and 0.25. The division is reached only with a positive
  // total.
  if (o->positive)
    for (int k = 0; k < n; ++k) o->share[k] = sum[k] / total;
  return 0;
}

// One pie in box: 0, or 1 at a Break.
int pie_draw(const Gr7PieOpts *o, const GraphBox *box) {
  // A group without a positive total keeps its titled cell but gets no pie.
  if (!o->positive) return 0;
  const int n = parsed_varlist.count;
  // Halving before adding keeps the sum of two large coordinates within 32 bits.
  const int32_t row = box->row0 / 2 + box->row1 / 2, col = box->col0 / 2 + box->col1 / 2;
  // The radius follows the width alone: a box 800 wide gives 300, a pie three quarters as wide as
  // the box.
  const int32_t radius = muldiv_round(box->col1 - box->col0, 3, 8);
  int32_t start = 0;
  for (int k = 0; k < n; ++k) {
    if (gdi_current) flush_graph_display(gdi_current);
    if (poll_step()) return 1;
    // 32767 is the full circle. Shares 0.5, 0.3 and 0.2 end at 16383, 26213 and 32767; fixing the
    // last end closes the gap that truncation would leave.
    const int32_t end = k == n - 1 ? 32767 : (int32_t)(o->share[k] * 32767) + start;
    gr7_pen(o->pen[k]);
    gr7_pie(row, col, radius, start, end, o->shade[k]);
    start = end;
  }
  return 0;
}

void pie_legend(Gr7PieOpts *o, const GraphMargins *m) {
  gr7_draw_titles(&o->titles, m);
  // A copy, since each entry cuts its own piece off the box.
  GraphBox legend = o->legend;
  for (int k = 0; k < parsed_varlist.count; ++k) {
    GraphBox entry, swatch;
    gr7_legend_entry(&legend, &entry);
    // The swatch is cut from the entry and the remainder, written back into entry, takes the text.
    gbox_cut_side(&entry, 1, 570, &swatch, &entry);
    gr7_pen(o->pen[k]);
    gr7_box(swatch.row0, swatch.col0, swatch.row1, swatch.col1, o->shade[k]);
    char title[40], text[64];
    gr7_plotvar_title(title, k, 32);
    // A share of 0.256 prints as 26%, padded to three places so that the names line up.
    std::snprintf(text, sizeof text, " %3.0f%% %s", o->share[k] * 100, title);
    gr7_pen(1);
    gr7_text_box(&entry, text, -1);
  }
}

}  // namespace

int gr7_piechart() {
  static Gr7PieOpts o;
  // o is static, so the last command's options and shares are cleared first.
  o = {};
  GraphBox page;
  if (int rc = gr7_page_box(&page)) return rc;
  if (int rc = pie_options(&o)) return rc;
  static int32_t starts[PIE_GROUPS + 1], ends[PIE_GROUPS + 1];
  int groups = gr7_by_groups(o.by, obs_range.first, obs_range.last, starts, ends, PIE_GROUPS);
  if (groups < 0) return err_report(-groups);
  if (groups == 0) return err_noobs();
  if (groups > 1 && o.totals) {
    // The total needs an entry of its own, which leaves 63 groups at most beside it.
    if (groups > PIE_GROUPS - 1) return err_report(134);
    starts[groups] = obs_range.first, ends[groups] = obs_range.last;
    ++groups;
  } else {
    // With one group the flag must go off, or that group would be taken for the total.
    o.totals = false;
  }
  static GraphMargins m;
  gr7_pie_layout(&o.titles, &page, &m, &o.area, &o.legend);
  // The whole sample comes first: it decides whether there is anything to draw before the graph is
  // opened, and pie_legend prints these shares before the loop overwrites them.
  if (int rc = pie_shares(&o, obs_range.first, obs_range.last)) return rc;
  if (!o.positive) return err_noobs();
  bool was_open = false;
  gr7_open(&was_open, gr7_xsize, gr7_ysize, true);
  pie_legend(&o, &m);
  int rc = 0;
  for (int g = 0; g < groups && rc == 0; ++g) {
    // A single pie uses the whole area and has no cell title.
    GraphBox box = o.area;
    if (groups > 1) {
      char title[80] = "Total";
      if (!(o.totals && g == groups - 1)) gr7_group_title(title, o.by, starts[g], true);
      gr7_titled_cell(g + 1, groups, o.totals, &o.area, o.bsize, title, &box);
    }
    // With accumulate a pie reaches back to the first group's start, so the last group's pie
    // covers all groups.
    rc = pie_shares(&o, o.accumulate ? starts[0] : starts[g], ends[g]);
    if (rc == 0) rc = pie_draw(&o, &box);
  }
  // Reached after a Break too, so the graph is closed before the code is returned.
  gph_old_end(was_open);
  if (rc) return rc;
  ret_clear_slots();
  return gph_post_gbox(&page);
}
