// The oneway style of the older graph command: one horizontal band per
// variable and by() group, each observation a short line (or scattered
// dots), the band's ends and name below it and an optional box plot above.
#include "graphics/export/gr7oneway.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/varlist.h"
#include "engine/output/numfmt.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gph.h"
#include "graphics/core/muldiv.h"
#include "graphics/export/gr7frame.h"
#include "graphics/export/gr7ranges.h"
#include "graphics/export/gr7scatter.h"
#include "w/console.h"

namespace {

// Draws a stack of horizontal bands, the variables in the outer order and the groups in the inner
// one. gr7_oneway reads the options, finds the groups and the common range and lays out the page;
// draw_bands then picks the observations of a band, and oneway_band scales, labels and draws them.
// They all work on the one static ow, so the fields describing a band must be set before its
// helpers run. A Break while drawing comes back as 1 through draw_bands, and the graph is closed
// before the code is passed on.
constexpr int VARS_MAX = 20, GROUPS_MAX = 52, BANDS_MAX = 60;

// The state of one command. The fields from var_index to total_weight change from band to band;
// min and max hold the common range unless rescale replaces them.
struct Gr7Oneway {
  int nbands, band;
  int mode;  // 0 the common range, 1 this band's own, 2 accumulate into the current one
  int byvar;
  bool accumulate, totals, box, rescale;
  int32_t jitter;
  int32_t pens[VARS_MAX];
  Gr7Titles titles;
  int var_index, var;  // the band's variable: in the list and in the dataset
  int32_t first, last;
  double min, max, total_weight;
  GraphBox region, box_strip, values_strip, label_strip;
  Gr7Panel panel;
  int ngroups;
  int32_t starts[GROUPS_MAX + 1], ends[GROUPS_MAX + 1];
};

Gr7Oneway ow;

// The band's total weight and, in a rescale mode, its range; the Break code.
int oneway_range() {
  ow.total_weight = 0;
  // Without weights, mode 0 has nothing to add up, so the pass over the data is skipped and min
  // and max stay as they are.
  if (!ow.mode && !weight_spec.given) return 0;
  // Missing lies above the numbers, so the first value replaces both ends: 4 and 9 give 4..9.
  if (ow.mode == 1) ow.min = sys_missing, ow.max = -sys_missing;
  for (int32_t i = ow.first; i <= ow.last; ++i) {
    if (poll_step()) return 1;
    if (!cmd_touse(i)) continue;
    const double v = data_getnum(ow.var, i);
    if (is_missing(v)) continue;
    if (weight_spec.given) {
      const double w = gr7_weight(i);
      // An observation whose weight does not count is left out of the range as well as of the
      // total.
      if (!gr7_weight_counts(w)) continue;
      ow.total_weight += w;
    }
    if (ow.mode) {
      if (v < ow.min) ow.min = v;
      if (v > ow.max) ow.max = v;
    }
  }
  return 0;
}

// Splits this band's share of the region into strips, from the top: box plot if wanted, values,
// label.
void band_layout() {
  GraphBox b = ow.region;
  const int32_t a = (ow.region.row1 - ow.region.row0) / ow.nbands;
  b.row0 = ow.region.row0 + a * ow.band;
  b.row1 = b.row0 + a;
  // Percent of the text height a band needs. Without the box the strips take 1.33 + 1 heights and
  // two gaps of 0.3, or 2.93, leaving 0.6 spare; the box adds a height and a gap, 1.3 more.
  const int32_t need = ow.box ? 483 : 353;
  const int32_t c = muldiv_round(b.text_height, need, 100);
  // A band too low for its text shrinks the text, width and height alike. With height 100 and no
  // box, 353 rows are needed; a band of 200 gives height 57 and width 57 percent.
  if (a < c) {
    const int32_t h = muldiv_round(a, 100, need);
    const int32_t pct = b.text_height ? muldiv_round(h, 100, b.text_height) : 100;
    b.text_width = muldiv_round(b.text_width, pct, 100);
    b.text_height = h;
  } else {
    // Spare rows are shared above and below the strips: 500 rows for 353 move the start down by
    // 73.
    b.row0 += (a - c) / 2;
  }
  const int32_t h = b.text_height, g = muldiv_round(h, 30, 100);
  const int32_t m = muldiv_round(b.col1 - b.col0, 3, 100);
  int32_t row = b.row0;
  // Each call first steps over a gap, then leaves row at the strip's bottom, so the order of the
  // calls is the order down the page.
  auto strip = [&](GraphBox *s, int32_t height, int32_t inset) {
    row += g;
    *s = b;
    s->row0 = row, s->row1 = row + height;
    s->col0 += inset, s->col1 -= inset;
    row += height;
  };
  if (ow.box) strip(&ow.box_strip, h, m);
  strip(&ow.values_strip, muldiv_round(h, 4, 3), m);
  strip(&ow.label_strip, h, 0);
}

void band_label(int group) {
  gr7_pen(1);
  char name[48];
  gr7_plotvar_title(name, ow.var_index, 40);
  std::string text = name;
  if (ow.byvar) {
    char g[64] = "Total";
    // With totals the last group is the appended whole sample, which has no by value to name it.
    if (!(ow.totals && group == ow.ngroups - 1)) gr7_group_title(g, ow.byvar, ow.starts[group], true);
    text = g;
    if (name[0]) text += std::string(", ") + name;
  }
  gr7_text_box(&ow.label_strip, text.c_str(), 0);
  // A string variable's format cannot print a number, so the ends of the range fall back to a
  // general one.
  const char *fmt = type_is_str(var_table.types[ow.var - 1]) ? "%8.0g" : var_table.formats[ow.var - 1];
  auto end_text = [fmt](double v) {
    std::string t = numfmt_number(fmt, v);
    // Formats pad on the left; the padding would shift the text from the band's edge. A result of
    // blanks becomes empty.
    t.erase(0, t.find_first_not_of(' ') == std::string::npos ? t.size() : t.find_first_not_of(' '));
    return t;
  };
  gr7_text_box(&ow.label_strip, end_text(ow.min).c_str(), -1);
  gr7_text_box(&ow.label_strip, end_text(ow.max).c_str(), 1);
}

int oneway_band(int group) {
  // A pass per band is needed for its own range or its own total weight. In mode 0 the pass leaves
  // the common range alone.
  if ((ow.rescale || weight_spec.given) && ow.nbands > 1) {
    ow.mode = ow.rescale ? 1 : 0;
    if (oneway_range()) return 1;
  } else if (weight_spec.given) {
    // A single band still needs its total weight for the dot counts.
    ow.mode = 0;
    if (oneway_range()) return 1;
  }
  // A constant variable would give a range of no width and no slope. Adding 1 is lost on large
  // values, so 1e17 becomes 1e17..2e17 and -1e17 becomes -1e17..-5e16. Once widened, a common
  // range stays so for the later bands.
  if (ow.min == ow.max) {
    ow.max = ow.max + 1;
    if (ow.min == ow.max) ow.max = ow.min < 0 ? ow.min * 0.5 : ow.min * 2;
  }
  band_layout();
  band_label(group);
  double slope, icpt;
  gr7_linmap(&ow.min, &ow.max, ow.values_strip.col0, ow.values_strip.col1, &slope, &icpt);
  // The dots a weighted band shares out: jitter times the positions in first..last. With jitter 3,
  // 10 positions and total weight 20, a weight of 4 draws 4 / 20 * 30 = 6 dots and a weight of 0.5
  // draws none.
  const double base = (double)ow.jitter * (ow.last - ow.first + 1);
  gr7_pen(ow.pens[ow.var_index]);
  for (int32_t i = ow.first; i <= ow.last; ++i) {
    flush_graph_display(gdi_current);
    if (poll_step()) return 1;
    if (!cmd_touse(i)) continue;
    const double v = data_getnum(ow.var, i);
    if (is_missing(v)) continue;
    const int32_t c = (int32_t)(slope * v + icpt);
    int32_t count = ow.jitter;
    if (weight_spec.given) {
      const double w = gr7_weight(i);
      count = gr7_weight_counts(w) && ow.total_weight > 0 ? (int32_t)(w / ow.total_weight * base) : 0;
    }
    if (ow.jitter) {
      for (int32_t k = 0; k < count; ++k)
        gr7_symbol(gr7_rand_int(ow.values_strip.row0, ow.values_strip.row1), c, 166, 0);
    } else {
      gr7_line(ow.values_strip.row1, c, ow.values_strip.row0, c);
    }
  }
  if (!ow.box) return 0;
  Gr7Panel &p = ow.panel;
  // Clears what the previous band left in the panel before this band's variable, range and strip
  // go in.
  p = {};
  p.xvar = p.yvar = ow.var;
  p.xmin = ow.min, p.xmax = ow.max;
  p.box = ow.box_strip;
  p.first = ow.first, p.last = ow.last;
  Gr7FiveNum five;
  // A missing first entry makes gr7_edge_box compute the summary itself.
  five.v[0] = sys_missing;
  return gr7_edge_box(&p, true, &five);
}

int draw_bands(int nvars) {
  for (int j = 0; j < nvars; ++j) {
    ow.var_index = j;
    ow.var = parsed_varlist.vars[(size_t)j];
    for (int g = 0; g < ow.ngroups; ++g) {
      const bool total = ow.totals && g == ow.ngroups - 1;
      // accumulate stretches a group back to the first observation and keeps its own end, so the
      // bands grow; the total covers the whole range either way.
      ow.first = ow.accumulate || total ? obs_range.first : ow.starts[g];
      ow.last = ow.ends[g];
      if (int rc = oneway_band(g)) return rc;
      // band runs on across the variables: with 3 groups the second variable starts at band 3.
      ++ow.band;
    }
  }
  return 0;
}

// One nonmissing value in one variable is enough for a graph.
bool any_obs(int nvars) {
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (!cmd_touse(i)) continue;
    for (int j = 0; j < nvars; ++j)
      if (!is_missing(data_getnum(parsed_varlist.vars[(size_t)j], i))) return true;
  }
  return false;
}

}  // namespace

int gr7_oneway() {
  // ow outlives the command, so band, mode and the options must be cleared here.
  ow = Gr7Oneway{};
  GraphBox page;
  if (int rc = gr7_page_box(&page)) return rc;
  const int nvars = parsed_varlist.count;
  if (nvars < 1) return err_report(102);
  if (nvars > VARS_MAX) return err_report(103);
  ow.rescale = opt_switch("rescale", 1, 0) == 1;
  ow.rescale |= opt_switch("Rescale", 1, 0) == 1;
  ow.box = opt_switch("box", 1, 0) == 1;
  const int32_t dflt = weight_spec.given ? 3 : 0;
  if (int rc = gr7_opt_int(&ow.jitter, "jitter", 1, dflt, 0, 20)) return rc;
  ow.byvar = gr7_by_option();
  // A negative result carries the return code with its sign turned.
  if (ow.byvar < 0) return -ow.byvar;
  if (ow.byvar) {
    ow.accumulate = opt_switch("accumulate", 1, 0) == 1;
    ow.totals = opt_switch("totals", 1, 0) == 1;
  }
  if (int rc = gr7_opt_pen(1, nvars, ow.pens)) return rc;
  if (int rc = gr7_opt_titles(&ow.titles)) return rc;
  if (int rc = opt_finish()) return rc;

  int n = gr7_by_groups(ow.byvar, obs_range.first, obs_range.last, ow.starts, ow.ends, GROUPS_MAX);
  if (n < 0) return err_report(-n);
  if (n == 0 || !any_obs(nvars)) return err_noobs();
  // The total of a single group would only repeat it.
  if (n == 1) ow.totals = false;
  if (ow.totals) {
    // The total takes one more entry, so 51 groups are the most that can have one.
    if (n > GROUPS_MAX - 1) return err_report(134);
    ow.starts[n] = obs_range.first, ow.ends[n] = obs_range.last;
    ++n;
  }
  ow.ngroups = n;
  ow.nbands = n * nvars;
  // Groups and variables multiply: 16 groups of 4 variables make 64 bands and are refused.
  if (ow.nbands > BANDS_MAX) return err_report(134);
  if (ow.nbands == 1) ow.rescale = false;
  // Weights show only as numbers of dots. With jitter 0 oneway_band would draw lines and the
  // weights would not be seen.
  if (weight_spec.given && ow.jitter == 0) ow.jitter = 3;

  // The common range of all the variables.
  ow.first = obs_range.first, ow.last = obs_range.last;
  for (int j = 0; j < nvars; ++j) {
    ow.var = parsed_varlist.vars[(size_t)j];
    // The first variable starts the range and the others extend it: 1..5 and 3..9 give 1..9.
    ow.mode = j == 0 ? 1 : 2;
    if (oneway_range()) return 1;
  }
  ow.mode = 0;

  GraphMargins m;
  gr7_frame_reset(&m);
  for (int side = 0; side < 4; ++side)
    for (int line = 0; line < 2; ++line)
      if (ow.titles.text[2 * side + line][0]) m.used[side][line] = 1;
  gr7_frame_layout(&page, &m);
  gbox_inset(&ow.region, &m.plot, 2);
  gbox_scale_text(&ow.region, 70);

  bool was_open = false;
  gr7_open(&was_open, gr7_xsize, gr7_ysize, true);
  gr7_draw_titles(&ow.titles, &m);
  const int rc = draw_bands(nvars);
  // The graph is closed before rc is looked at, so that a Break does not leave it open.
  gph_old_end(was_open);
  if (rc) return rc;
  ret_clear_slots();
  if (int e = gph_post_gbox(&page)) return e;
  const SlotResult results[] = {{"xmin", 1, ow.min}, {"xmax", 2, ow.max}};
  return ret_post_slots(results, 2);
}
