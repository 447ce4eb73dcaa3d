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
// True when obs takes part by its weight: without weights always (w 1),
// with them only 0 < w < missing.
bool gr7_obs_weight(int32_t obs, double *w);
// True when obs passes the command's if.
bool gr7_obs_if(int32_t obs);
// The page box: bbox() when given, else the full page (strip cut off).
[[nodiscard]] int gr7_page_box(GraphBox *box);
// Shows the drawing so far; 1 when a Break is pending.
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
