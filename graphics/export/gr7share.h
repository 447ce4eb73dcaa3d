// What the bar, box and histogram styles of the older graph command share:
// the axis options of one axis letter, the weight of an observation, the
// page box, the drawing poll and the numbered results.
#pragma once
#include <cstdint>

#include "graphics/export/gr7frame.h"

// letter scale(#,#), tick, line and label (alone or with up to 25 values)
// into a; given set when any was given.  198 for a scale of other than
// two numbers.
[[nodiscard]] int gr7_opt_axis(char letter, Gr7Axis *a);
// True when obs counts by its weight: without weights always (w 1),
// with them only 0 < w < missing.
bool gr7_obs_weight(int32_t obs, double *w);
// True when obs passes the command's if.
bool gr7_obs_if(int32_t obs);
// Shows the drawing so far and counts a step towards the poll of the
// window messages; 1 when a Break is pending.
[[nodiscard]] int gr7_draw_poll();
// Clears r() and the slots, posts gbox (and dbox when given), then the
// named results in slots 1, 2, ...
struct Gr7Result {
  const char *name;
  double value;
};
[[nodiscard]] int gr7_post_results(const GraphBox *gbox, const GraphBox *dbox,
                                   const Gr7Result *res, int n);

// The styles, each reading the parsed command; a return code.
[[nodiscard]] int gr7_histogram();
[[nodiscard]] int gr7_bar();
[[nodiscard]] int gr7_boxplot();

// ---- what the bar and box styles share ---------------------------------------
constexpr int GR7_BAR_GROUPS = 50, GR7_BAR_VARS = 6, GR7_BAR_MAX = 150;
struct Gr7BarCommon {
  int nvars = 0, byvar = 0, groups = 0;
  bool totals = false, accumulate = false, axis = true, alt = false;
  int alt_option = -1;  // alt given (1), noalt (0), neither (-1)
  int32_t gap = 8;
  int32_t pens[GR7_BAR_VARS] = {};
  Gr7Axis y = {};
  Gr7Titles titles = {};
  int32_t starts[GR7_BAR_GROUPS + 1] = {}, ends[GR7_BAR_GROUPS + 1] = {};
  double slope = 0, icpt = 0;  // row = slope × y + icpt
};
// The variable count (1 to 6) and the page box.
[[nodiscard]] int gr7_bar_begin(Gr7BarCommon *c, GraphBox *pagebox);
// The options both read (by, accumulate, totals, pen, gap, alt, the y
// axis, titles); pen_minlen differs between them.
[[nodiscard]] int gr7_bar_common_options(Gr7BarCommon *c, int pen_minlen);
// The last option check, then the groups, the "Total" group appended, and the count of bars checked:
// 0 with groups set, or a return code; groups 0 after "no observations".
[[nodiscard]] int gr7_bar_form_groups(Gr7BarCommon *c);
int32_t gr7_bar_group_first(const Gr7BarCommon *c, int g);
bool gr7_bar_is_total(const Gr7BarCommon *c, int g);
// Default labels and ticks once the range is widened; ymax moved off ymin.
void gr7_bar_derive(Gr7BarCommon *c, double *ymin, double *ymax);
void gr7_bar_margins(const Gr7BarCommon *c, GraphMargins *m);
// Opens the page, maps ymin to row_lo and ymax to row_hi, draws the titles;
// pen 1 after.
void gr7_bar_open(Gr7BarCommon *c, const GraphMargins *m, int32_t row_lo, int32_t row_hi,
                  double ymin, double ymax, bool *was_open);
int32_t gr7_bar_row(const Gr7BarCommon *c, double y);
// Ticks and labels in the l strips, grid lines across grid.
void gr7_bar_yaxis(const Gr7BarCommon *c, const GraphMargins *m, const GraphBox *grid);
// The legend: for each variable its swatch box drawn by swatch, then its name.
void gr7_bar_legend(const Gr7BarCommon *c, const GraphMargins *m,
                    void (*swatch)(int k, const GraphBox *box, void *arg), void *arg);
// The label of group g below its column.
void gr7_bar_group_label(const Gr7BarCommon *c, int g, const GraphMargins *m,
                         const GraphBox *column);
