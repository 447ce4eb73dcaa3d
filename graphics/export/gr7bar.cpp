// The bar style of the older graph command: per by() group a column of
// bars, one per variable, of weighted sums or means, optionally stacked,
// and what the box style shares of it (groups, y axis, legend, labels).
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
#include "graphics/export/gr7common.h"
#include "graphics/export/gr7share.h"
#include "w/console.h"

// ---- shared with the box style ------------------------------------------------

int gr7_bar_common_options(Gr7BarCommon *c, int pen_minlen) {
  // A negative result is an error code with its sign turned, 0 means no by(), and a positive one
  // is the variable's number counted from 1.
  const int by = gr7_by_option();
  if (by < 0) return -by;
  c->byvar = by;
  if (by) {
    c->accumulate = opt_switch("accumulate", 2, 0) == 1;
    c->totals = opt_switch("totals", 1, 0) == 1;
  }
  if (int rc = gr7_opt_pen(pen_minlen, c->nvars, c->pens)) return rc;
  if (int rc = gr7_opt_int(&c->gap, "gap", 1, 8, 1, 10)) return rc;
  // -1 records that the option was not given; gr7_bar_form_groups settles the choice once it knows
  // how many groups there are.
  c->alt_option = opt_switch("alt", 2, -1);
  if (int rc = gr7_opt_axis('y', &c->y)) return rc;
  return gr7_opt_titles(&c->titles);
}

// Must come before gr7_bar_common_options, which needs nvars for its pens. The upper limit
// protects the arrays sized by GR7_BAR_VARS.
int gr7_bar_begin(Gr7BarCommon *c, GraphBox *pagebox) {
  c->nvars = parsed_varlist.count;
  if (c->nvars < 1) return err_report(102);
  if (c->nvars > GR7_BAR_VARS) return err_report(103);
  return gr7_page_box(pagebox);
}

int gr7_bar_form_groups(Gr7BarCommon *c) {
  // Options are closed here, so a style must have read all of its own before it calls this
  // function.
  if (int rc = opt_finish()) return rc;
  int n = gr7_by_groups(c->byvar, obs_range.first, obs_range.last, c->starts, c->ends,
                        GR7_BAR_GROUPS);
  if (n < 0) return err_report(-n);
  // Looks for one observation that passes the if condition and stops both loops at the first. The
  // ends are inclusive.
  bool any = false;
  for (int g = 0; g < n && !any; ++g)
    for (int32_t i = c->starts[g]; i <= c->ends[g] && !any; ++i) any = gr7_obs_if(i);
  if (!any) {
    // groups is set to 0 as well, because gr7_bar tests it separately to stop when the return
    // value is 0.
    c->groups = 0;
    return err_noobs();
  }
  // With a single group a total would only repeat it, so by() and totals are both dropped.
  if (n == 1) c->byvar = 0, c->totals = false;
  if (c->totals) {
    // The total is stored as one more group over the whole range, so a free entry must be left in
    // starts and ends.
    if (n >= GR7_BAR_GROUPS) return err_report(134);
    c->starts[n] = obs_range.first, c->ends[n] = obs_range.last;
    ++n;
  }
  // The product is the number of bars, which must fit the values array.
  if (n * c->nvars > GR7_BAR_MAX) return err_report(134);
  c->groups = n;
  // Without the option, labels alternate from 8 groups on, the total included; 7 groups still
  // share one row.
  c->alt = c->alt_option < 0 ? n > 7 : c->alt_option == 1;
  return 0;
}

// With accumulate every group starts at the first observation and stops at its own end, so each
// bar covers the groups up to and including it.
int32_t gr7_bar_group_first(const Gr7BarCommon *c, int g) {
  return c->accumulate ? obs_range.first : c->starts[g];
}

// Relies on gr7_bar_form_groups adding the total last.
bool gr7_bar_is_total(const Gr7BarCommon *c, int g) { return c->totals && g == c->groups - 1; }

void gr7_bar_derive(Gr7BarCommon *c, double *ymin, double *ymax) {
  Gr7Axis *a = &c->y;
  // The axis keeps pointers to the caller's bounds, so widening it changes ymin and ymax
  // themselves, and they must outlive the axis's use of them.
  a->min = ymin, a->max = ymax;
  gr7_axis_widen(a);
  // Equal bounds would give a scale of no height: 5 and 5 become 5 and 11, and 0 and 0 become 0
  // and 1.
  if (*ymax == *ymin) *ymax = *ymax * 2 + 1;
  gr7_axis_auto(a);
  gr7_axis_defaults(a, true);
}

void gr7_bar_margins(const Gr7BarCommon *c, GraphMargins *m) {
  gr7_frame_reset(m);
  m->label_width = c->gap;
  // The eight titles are two for each of four sides, so title 5 belongs to side 2, slot 1.
  // gr7_bar_legend and gr7_bar_group_label use the same numbering to see whether a slot is taken.
  for (int k = 0; k < 8; ++k)
    if (c->titles.text[k][0]) m->used[k / 2][k % 2] = 1;
  // Side 0 holds the legend, with a second row from three variables on. Side 1 holds the y axis
  // and side 2 the group labels, with an extra row when they alternate.
  m->used[0][GR7_SLOT_TITLE2] = 1;
  if (c->nvars > 2) m->used[0][GR7_SLOT_TITLE1] = 1;
  m->used[1][GR7_SLOT_LABELS] = m->used[1][GR7_SLOT_TICKS] = 1;
  m->used[2][GR7_SLOT_LABELS] = 1;
  if (c->alt) m->used[2][GR7_SLOT_TITLE2] = 1;
}

void gr7_bar_open(Gr7BarCommon *c, const GraphMargins *m, int32_t row_lo, int32_t row_hi,
                  double ymin, double ymax, bool *was_open) {
  gr7_open(was_open, gr7_xsize, gr7_ysize, true);
  // Fits the line that sends ymin to row_lo and ymax to row_hi. gr7_bar_row depends on it, so
  // nothing can be placed by value before this call.
  gr7_linmap(&ymin, &ymax, row_lo, row_hi, &c->slope, &c->icpt);
  gr7_draw_titles(&c->titles, m);
  gr7_pen(1);
}

int32_t gr7_bar_row(const Gr7BarCommon *c, double y) {
  // p == p is false for a NaN, and the bounds keep out values whose conversion to int32_t would be
  // undefined; such values give row 0.
  const double p = std::trunc(c->slope * y + c->icpt);
  return p == p && p > -2147483648.0 && p < 2147483647.0 ? (int32_t)p : 0;
}

void gr7_bar_yaxis(const Gr7BarCommon *c, const GraphMargins *m, const GraphBox *grid) {
  const Gr7Axis &a = c->y;
  const GraphBox *strip = &m->slot[1][GR7_SLOT_TICKS];
  for (int k = 0; k < a.tick_count; ++k)
    if (!is_missing(a.tick[k])) gr7_tick(strip, gr7_bar_row(c, a.tick[k]), 1);
  for (int k = 0; k < a.label_count; ++k) {
    if (is_missing(a.label[k])) continue;
    const int32_t p = gr7_bar_row(c, a.label[k]);
    char text[512];
    gr7_tick(strip, p, 1);
    gr7_axis_text(&m->slot[1][GR7_SLOT_LABELS], numfmt_number_to(text, "%8.0g", a.label[k]), p, 1);
  }
  // A grid line is a tick drawn in the whole grid box instead of the narrow strip.
  for (int k = 0; k < a.line_count; ++k)
    if (!is_missing(a.line[k])) gr7_tick(grid, gr7_bar_row(c, a.line[k]), 1);
}

void gr7_bar_legend(const Gr7BarCommon *c, const GraphMargins *m,
                    void (*swatch)(int k, const GraphBox *box, void *arg), void *arg) {
  // A title of the user's in a slot the legend needs suppresses the whole legend. The first slot
  // matters only from three variables on, when it is used.
  if (c->titles.text[1][0] || (c->nvars > 2 && c->titles.text[0][0])) return;
  // Up to four variables go in two columns and more in three, so 4 make rows of 2 and 2, and 5
  // make rows of 3 and 2.
  const int columns = c->nvars > 4 ? 3 : 2;
  const GraphBox *t1 = &m->slot[0][GR7_SLOT_TITLE1], *t2 = &m->slot[0][GR7_SLOT_TITLE2];
  const int32_t width = (t1->col1 - t1->col0) / columns;
  GraphBox rest = *(c->nvars > 2 ? t1 : t2);
  for (int k = 0; k < c->nvars; ++k) {
    // The first row is full, so the legend moves to the second slot. With one or two variables it
    // starts there and k never reaches this.
    if (k == columns) rest = *t2;
    GraphBox entry, swatchbox;
    gbox_cut_side(&rest, 1, width, &entry, &rest);
    gbox_cut_side(&entry, 1, 570, &swatchbox, &entry);
    gr7_pen(c->pens[k]);
    swatch(k, &swatchbox, arg);
    char name[40];
    gr7_plotvar_title(name, k, 32);
    const std::string text = std::string(" ") + name;
    gr7_pen(1);
    gr7_text_box(&entry, text.c_str(), -1);
  }
}

void gr7_bar_group_label(const Gr7BarCommon *c, int g, const GraphMargins *m,
                         const GraphBox *column) {
  if (c->groups <= 1) return;
  const GraphBox *slot = &m->slot[2][GR7_SLOT_LABELS];
  if (c->alt && g % 2 == 1) {
    // The user's title holds the second row, so the odd groups go unlabelled instead of
    // overprinting it.
    if (c->titles.text[5][0]) return;
    slot = &m->slot[2][GR7_SLOT_TITLE2];
  }
  GraphBox box = *slot;
  box.col0 = column->col0, box.col1 = column->col1;
  char text[2100];
  if (gr7_bar_is_total(c, g)) {
    std::snprintf(text, sizeof text, "Total");
  } else if (type_is_str(var_table.types[c->byvar - 1])) {
    (void)data_getstr(c->byvar, c->starts[g], text);
  } else {
    // An observation of the group supplies the label, since its members share the by() value.
    // starts is used even with accumulate, where gr7_bar_group_first would give the first group's
    // value.
    const char *lab = var_table.label_names[c->byvar - 1];
    const ValueLabelSet *set = lab[0] ? vlab_find(lab) : nullptr;
    (void)numfmt_number_labeled_to(text, var_table.formats[c->byvar - 1],
                                   data_getnum(c->byvar, c->starts[g]), set);
  }
  std::string t = text;
  // Strips the padding a display format can add: "  12 " has its first character at 2 and its last
  // at 3, which leaves "12". A text of blanks alone becomes empty.
  const size_t a = t.find_first_not_of(' ');
  t = a == std::string::npos ? "" : t.substr(a, t.find_last_not_of(' ') - a + 1);
  gr7_pen(1);
  gr7_text_box(&box, t.c_str(), 0);
}

// ---- the bar style ---------------------------------------------------------------

namespace {

struct Gr7Bar {
  Gr7BarCommon c;
  bool means = false, stack = false;
  int32_t shades[GR7_BAR_VARS] = {};
  // One row of nvars values per group: the bar of variable j in group g is at g * nvars + j.
  double values[GR7_BAR_MAX] = {};
  double ymin = 0, ymax = 0;
};

// The weighted sum (or mean) of var over first..last; 1 on Break.
int bar_sum(bool means, int var, int32_t first, int32_t last, double *out) {
  // Values 2 and 4 with weights 1 and 3 give a sum of 14 and a mean of 14 / 4 = 3.5. A mean
  // without any weight is 0, and *out is not written on Break.
  double sum = 0, wsum = 0;
  for (int32_t i = first; i <= last; ++i) {
    if (poll_step()) return 1;
    if (!gr7_obs_if(i)) continue;
    const double v = data_getnum(var, i);
    double w;
    if (is_missing(v) || !gr7_obs_weight(i, &w)) continue;
    sum += w * v, wsum += w;
  }
  *out = means ? (wsum > 0 ? sum / wsum : 0) : sum;
  return 0;
}

int bar_values(Gr7Bar &b) {
  // The bounds start the wrong way round so that the first value replaces both.
  b.ymin = sys_missing, b.ymax = -sys_missing;
  auto widen = [&](double v) {
    if (v < b.ymin) b.ymin = v;
    if (v > b.ymax) b.ymax = v;
  };
  for (int g = 0; g < b.c.groups; ++g) {
    // Stacked values build two piles per group, and the range must cover the piles rather than the
    // single values. With 3, -2 and 4 the positive pile reaches 3 and then 7 and the negative one
    // -2, giving -2 to 7.
    double neg = 0, pos = 0;
    for (int j = 0; j < b.c.nvars; ++j) {
      double &v = b.values[g * b.c.nvars + j];
      if (int rc = bar_sum(b.means, parsed_varlist.vars[(size_t)j], gr7_bar_group_first(&b.c, g),
                           b.c.ends[g], &v))
        return rc;
      if (!b.stack) widen(v);
      else if (v < 0) widen(neg += v);
      else widen(pos += v);
    }
  }
  return 0;
}

void shaded_swatch(int k, const GraphBox *box, void *arg) {
  // arg is the Gr7Bar that gr7_bar passes to the legend; the legend has already selected the
  // variable's pen.
  const Gr7Bar &b = *static_cast<const Gr7Bar *>(arg);
  gr7_box(box->row0, box->col0, box->row1, box->col1, b.shades[k]);
}

// The bars of every group; 1 on Break.
int draw_bars(Gr7Bar &b, const GraphMargins &m) {
  GraphBox rest = m.plot;
  const int32_t d = (rest.col1 - rest.col0) / b.c.groups;
  const int n = b.stack ? 1 : b.c.nvars;
  // A column holds its n bars and a quarter of a bar's width at each side. With two bars in a
  // width of 1000, u is 2000 / 5 = 400: 100 of margin, two bars of 400, and 100 left.
  const int32_t u = muldiv_round(d, 2, 2 * n + 1);
  double base = 0;
  int32_t base_row;
  // Bars start from zero when the scale contains it, otherwise from the edge nearest zero.
  if (b.ymin > 0) base = b.ymin, base_row = m.plot.row1;
  else if (b.ymax < 0) base = b.ymax, base_row = m.plot.row0;
  else base_row = gr7_bar_row(&b.c, 0);
  for (int g = 0; g < b.c.groups; ++g) {
    GraphBox column, strip = {};
    gbox_cut_side(&rest, 1, d, &column, &rest);
    gr7_bar_group_label(&b.c, g, &m, &column);
    gbox_cut_side(&column, 1, u / 4, nullptr, &column);
    double neg = base, pos = base;
    for (int j = 0; j < b.c.nvars; ++j) {
      if (gr7_draw_poll()) return 1;
      // Stacked bars share the strip cut for the first variable; side by side, each takes a new
      // one.
      if (!b.stack || j == 0) gbox_cut_side(&column, 1, u, &strip, &column);
      const double v = b.values[g * b.c.nvars + j];
      int32_t end_row = gr7_bar_row(&b.c, v), from_row = base_row;
      if (b.stack) {
        double &sum = v < 0 ? neg : pos;
        // Both ends come from the running sum, so a piece starts on exactly the row where the one
        // before it ended and rounding leaves no gaps.
        from_row = gr7_bar_row(&b.c, sum);
        sum += v;
        end_row = gr7_bar_row(&b.c, sum);
      }
      gr7_pen(b.c.pens[j]);
      gr7_box(end_row, strip.col0, from_row, strip.col1, b.shades[j]);
    }
  }
  return 0;
}

}  // namespace

int gr7_bar() {
  static Gr7Bar b;
  // The record is static and survives between commands, so it is reset before anything is read
  // into it.
  b = Gr7Bar{};
  GraphBox pagebox;
  if (int rc = gr7_bar_begin(&b.c, &pagebox)) return rc;
  b.means = opt_switch("means", 1, 0) == 1;
  // The stack option is read only for sums of two or more variables.
  if (!b.means && b.c.nvars >= 2) b.stack = opt_switch("stack", 2, 0) == 1;
  b.c.axis = opt_switch("axis", 2, 1) == 1;
  static constexpr int32_t shades[GR7_BAR_VARS] = {2, 0, 3, 1, 2, 0};
  // The defaults must be in place before gr7_opt_shading, which receives the same array.
  std::memcpy(b.shades, shades, sizeof shades);
  if (int rc = gr7_opt_shading(2, b.c.nvars, b.shades)) return rc;
  if (int rc = gr7_bar_common_options(&b.c, 1)) return rc;
  if (int rc = gr7_bar_form_groups(&b.c)) return rc;
  if (!b.c.groups) return 0;

  if (int rc = bar_values(b)) return rc;
  // Without a scale from the user, zero is brought into the range: values from 3 to 8 give an axis
  // from 0 to 8.
  if (!b.c.y.scale_count) {
    if (b.ymin > 0) b.ymin = 0;
    if (b.ymax < 0) b.ymax = 0;
  }
  gr7_bar_derive(&b.c, &b.ymin, &b.ymax);

  GraphMargins m;
  gr7_bar_margins(&b.c, &m);
  gr7_frame_layout(&pagebox, &m);
  // The plot's extent must be final here, because gr7_bar_open fits the scale to these rows.
  m.plot.row0 = m.inner.row0;

  bool was_open = false;
  gr7_bar_open(&b.c, &m, m.plot.row1, m.plot.row0, b.ymin, b.ymax, &was_open);
  if (b.c.axis) {
    // The horizontal line lies at zero when the range crosses it, at row0 when the values lie
    // below it, and at row1 otherwise.
    const int32_t base = b.ymin < 0 && b.ymax > 0 ? gr7_bar_row(&b.c, 0)
                         : b.ymin < 0            ? m.plot.row0
                                                 : m.plot.row1;
    gr7_line(m.plot.row0, m.plot.col0, m.plot.row1, m.plot.col0);
    gr7_line(base, m.plot.col0, base, m.plot.col1);
  }
  gr7_bar_yaxis(&b.c, &m, &m.plot);
  gr7_bar_legend(&b.c, &m, shaded_swatch, &b);
  if (int rc = draw_bars(b, m)) {
    // Break must also close the graph that gr7_bar_open began.
    gph_old_end(was_open);
    return rc;
  }
  gph_old_end(was_open);
  const GraphBox &d = m.inner;
  // The results give the map row = ay * y + by. With row0 1000, row1 21000 and y from 0 to 10, ay
  // is -2000 and by is 21000, so y = 10 falls on row 1000. ax and bx do the same for x from 0 to 1
  // across the columns.
  const double ay = (d.row0 - d.row1) / (b.ymax - b.ymin);
  const Gr7Result res[] = {{"ymin", b.ymin}, {"ymax", b.ymax}, {"xmin", 0},
                           {"xmax", 1},      {"ay", ay},       {"by", d.row1 - ay * b.ymin},
                           {"ax", (double)(d.col1 - d.col0)},  {"bx", (double)d.col0}};
  return gr7_post_results(&pagebox, &d, res, 8);
}
