// The box style of the older graph command: per by() group a column of box
// plots, one per variable, with the outside values marked and widths that
// may follow the group sizes.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/varlist.h"
#include "engine/output/numfmt.h"
#include "graphics/core/muldiv.h"
#include "graphics/export/gr7boxsum.h"
#include "graphics/export/gr7common.h"
#include "graphics/export/gr7share.h"
#include "w/console.h"

namespace {

// Draws one box per group and variable in two passes over the data. gr7_boxplot reads the options
// and forms the groups, then box_counts collects the value range and weight sums, which the y
// scale and box widths rest on. After the page is laid out, draw_boxes goes through the
// observations again for each box's five-number summary and outside values. One Gr7BoxPlot carries
// the state between the steps; its sums, empty and width_pct arrays are indexed by group times
// nvars plus variable.
struct Gr7BoxPlot {
  Gr7BarCommon c;
  bool vwidth = false, root = false;
  Gr7Symbol symbol = {1, nullptr, 0};
  int32_t trim = 8, size_pct = 50;
  double sums[GR7_BAR_MAX] = {};
  bool empty[GR7_BAR_MAX] = {};
  int32_t width_pct[GR7_BAR_MAX] = {};
  double ymin = 0, ymax = 0;
};

int var_of(int j) { return parsed_varlist.vars[(size_t)j]; }

// Weight sums of the boxes, the y range and the width percents; 2000 when
// every box is empty.
int box_counts(Gr7BoxPlot &b) {
  const int nv = b.c.nvars, groups = b.c.groups;
  b.ymin = sys_missing, b.ymax = -sys_missing;
  for (int g = 0; g < groups; ++g) {
    // The total column's observations already sit in the other groups; its sums are added up from
    // theirs below.
    if (gr7_bar_is_total(&b.c, g)) continue;
    for (int32_t i = b.c.starts[g]; i <= b.c.ends[g]; ++i) {
      if (poll_step()) return 1;
      double w;
      if (!gr7_obs_if(i) || !gr7_obs_weight(i, &w)) continue;
      for (int j = 0; j < nv; ++j) {
        const double v = data_getnum(var_of(j), i);
        if (is_missing(v)) continue;
        if (v < b.ymin) b.ymin = v;
        if (v > b.ymax) b.ymax = v;
        b.sums[g * nv + j] += w;
      }
    }
  }
  // The total, held in the last group, is taken before accumulating, since running sums would
  // count early groups again: sums 2, 3 and 5 give a total of 10 and then run 2, 5, 10.
  if (b.c.totals)
    for (int j = 0; j < nv; ++j)
      for (int g = 0; g < groups - 1; ++g) b.sums[(groups - 1) * nv + j] += b.sums[g * nv + j];
  if (b.c.accumulate)
    for (int g = 1; g < groups; ++g)
      if (!gr7_bar_is_total(&b.c, g))
        for (int j = 0; j < nv; ++j) b.sums[g * nv + j] += b.sums[(g - 1) * nv + j];
  double sum = 0;
  int count = 0;
  for (int k = 0; k < groups * nv; ++k) {
    b.empty[k] = b.sums[k] == 0;
    if (b.empty[k]) continue;
    if (b.root) b.sums[k] = std::sqrt(b.sums[k]);
    sum += b.sums[k], ++count;
  }
  if (!count) return 2000;
  // One unit is a hundredth of the mean over the nonempty boxes, so sums of 100 and 300 give
  // widths of 50 and 150 percent. Empty boxes get 100, which keeps the average near 100 and the
  // columns together about as wide as the plot.
  const double unit = sum / (100.0 * count);
  for (int k = 0; k < groups * nv; ++k)
    b.width_pct[k] = b.empty[k] || !b.vwidth ? 100 : (int32_t)(b.sums[k] / unit);
  return 0;
}

// The legend sample goes through the same drawing routine as the data: 0 maps to row1 and 100 to
// row0, so the whiskers span the swatch.
void box_swatch(int, const GraphBox *box, void *) {
  const Gr7FiveNum five = {{0, 25, 50, 75, 100}};
  double slope, icpt;
  const double lo = 0, hi = 100;
  gr7_linmap(&lo, &hi, box->row1, box->row0, &slope, &icpt);
  gr7_box_vertical(&five, box->col0, box->col1, slope, icpt);
}

// The text a label marker shows for observation obs.
std::string label_text(const Gr7BoxPlot &b, int32_t obs) {
  const Gr7Symbol &s = b.symbol;
  char text[2100];
  bool cut = true;
  // Code 0 stands for the observation number, as gr7_parse_symbols sets it for _n; other codes are
  // variable numbers. Plain numbers are left uncut, because losing digits would show a different
  // value.
  if (s.code == 0) {
    std::snprintf(text, sizeof text, "%d", obs);
    cut = false;
  } else if (type_is_str(var_table.types[s.code - 1])) {
    (void)data_getstr(s.code, obs, text);
  } else {
    (void)numfmt_number_labeled_to(text, var_table.formats[s.code - 1], data_getnum(s.code, obs),
                                   s.labels);
    cut = s.labels != nullptr;
  }
  std::string t = text;
  const size_t a = t.find_first_not_of(' ');
  t = a == std::string::npos ? "" : t.substr(a, t.find_last_not_of(' ') - a + 1);
  if (cut && (int32_t)t.size() > b.trim) t.resize((size_t)b.trim);
  return t;
}

// Marks the values of var outside the adjacent values; 1 on Break.
int box_outside(const Gr7BoxPlot &b, int var, int32_t first, int32_t last, const Gr7FiveNum &five,
                const GraphBox &strip, const GraphBox &draw) {
  gr7_text_size(draw.text_height, draw.text_width);
  // Same midpoint as in gr7_box_vertical, so markers line up with the whiskers; halving before
  // adding keeps the sum within range.
  const int32_t centre = strip.col0 / 2 + strip.col1 / 2;
  for (int32_t i = first; i <= last; ++i) {
    if (gr7_draw_poll()) return 1;
    const double v = data_getnum(var, i);
    if (is_missing(v) || !(v < five.v[0] || v > five.v[4])) continue;
    double w;
    if (!gr7_obs_if(i) || !gr7_obs_weight(i, &w)) continue;
    const int32_t row = gr7_bar_row(&b.c, v);
    if (b.symbol.is_label) gr7_text(label_text(b, i).c_str(), row, centre, 0, 0);
    else gr7_point(row, centre, b.symbol.code);
  }
  return 0;
}

// The boxes of every group; 1 on Break.
int draw_boxes(Gr7BoxPlot &b, const GraphMargins &m) {
  const int nv = b.c.nvars;
  GraphBox rest = m.inner;
  gbox_scale_text(&rest, b.size_pct);
  const GraphBox draw = rest;
  int32_t w = (m.inner.col1 - m.inner.col0) / b.c.groups;
  const int32_t k = nv == 1 ? 1 : 2;
  // The group's width is shared out as k parts of margin and two parts per box. For w = 1200 and
  // two variables, u = 2400 / 6 = 400 and the margin is 400, leaving w = 800; h = 80 of each unit
  // becomes gaps, and 40 + 320 + 40 for each box fills the 800.
  int32_t u = muldiv_round(w, 2, k + 2 * nv);
  const int32_t margin = k * u / 2;
  w -= margin;
  const int32_t h = nv > 1 ? muldiv_round(u, 1, 5) : 0;
  u -= h;
  for (int g = 0; g < b.c.groups; ++g) {
    int32_t pct = 0;
    for (int j = 0; j < nv; ++j) pct += b.width_pct[g * nv + j];
    GraphBox column;
    gbox_cut_side(&rest, 1, muldiv_round(w, pct / nv, 100) + margin, &column, &rest);
    gr7_bar_group_label(&b.c, g, &m, &column);
    gbox_cut_side(&column, 1, margin / 2, nullptr, &column);
    const int32_t first = gr7_bar_group_first(&b.c, g), last = b.c.ends[g];
    for (int j = 0; j < nv; ++j) {
      if (gr7_draw_poll()) return 1;
      gbox_cut_side(&column, 1, h / 2, nullptr, &column);
      const int32_t bw = muldiv_round(u, b.width_pct[g * nv + j], 100);
      if (bw > 0) {
        GraphBox strip;
        gbox_cut_side(&column, 1, bw, &strip, &column);
        // An empty box has had its strip cut all the same, so the boxes after it keep their
        // places.
        if (!b.empty[g * nv + j]) {
          gr7_pen(b.c.pens[j]);
          Gr7FiveNum five;
          const int rc = gr7_obs_five_num(var_of(j), first, last, &five);
          if (rc < 0) return 1;
          // A result of 1, such as for a box with a single value, leaves the strip blank and
          // drawing goes on.
          if (rc == 0) {
            gr7_box_vertical(&five, strip.col0, strip.col1, b.c.slope, b.c.icpt);
            if (box_outside(b, var_of(j), first, last, five, strip, draw)) return 1;
          }
        }
      }
      gbox_cut_side(&column, 1, h / 2, nullptr, &column);
    }
  }
  return 0;
}

}  // namespace

int gr7_boxplot() {
  static Gr7BoxPlot b;
  // The struct is static, so it must be reset or the sums of the last graph would be added to.
  b = Gr7BoxPlot{};
  GraphBox pagebox;
  if (int rc = gr7_bar_begin(&b.c, &pagebox)) return rc;
  b.c.axis = opt_switch("axis", 2, 1) == 1;
  b.vwidth = opt_switch("vwidth", 1, 0) == 1;
  if (b.vwidth) b.root = opt_switch("root", 1, 0) == 1;
  (void)opt_switch("jitter", 1, 0);
  if (int rc = gr7_opt_symbol(1, 1, &b.symbol)) return rc;
  if (int rc = gr7_opt_trim(&b.trim, 2)) return rc;
  if (int rc = gr7_opt_size_pct(&b.size_pct, 'p', 2, 50)) return rc;
  if (int rc = gr7_bar_common_options(&b.c, 2)) return rc;
  if (int rc = gr7_bar_form_groups(&b.c)) return rc;
  if (!b.c.groups) return 0;

  if (int rc = box_counts(b)) {
    if (rc == 1) return 1;
    (void)err_report(rc);
    return rc;
  }
  gr7_bar_derive(&b.c, &b.ymin, &b.ymax);

  GraphMargins m;
  gr7_bar_margins(&b.c, &m);
  gr7_frame_layout(&pagebox, &m);
  m.inner.col0 = m.plot.col0, m.inner.col1 = m.plot.col1;

  bool was_open = false;
  gr7_bar_open(&b.c, &m, m.inner.row1, m.inner.row0, b.ymin, b.ymax, &was_open);
  if (b.c.axis) {
    gr7_line(m.inner.row0, m.plot.col0, m.plot.row1, m.plot.col0);
    gr7_line(m.plot.row1, m.plot.col0, m.plot.row1, m.plot.col1);
  }
  gr7_bar_yaxis(&b.c, &m, &m.inner);
  gr7_bar_legend(&b.c, &m, box_swatch, nullptr);
  // The picture opened above has to be closed on Break as well, with the was_open value
  // gr7_bar_open gave.
  if (int rc = draw_boxes(b, m)) {
    gph_old_end(was_open);
    return rc;
  }
  gph_old_end(was_open);
  const Gr7Result res[] = {{"ymin", b.ymin}, {"ymax", b.ymax}, {"ay", b.c.slope}, {"by", b.c.icpt}};
  return gr7_post_results(&pagebox, nullptr, res, 4);
}
