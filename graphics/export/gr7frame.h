// The layout the older graph styles share: the margin slots around the
// plot box (titles, axis labels, strips, ticks), the titles drawn in them,
// the axis lists derived from the data range, and the axes and border.
#pragma once
#include <cstdint>

#include "graphics/core/gphlegacy.h"
#include "graphics/export/gr7common.h"

// Slots of a side, from the page edge inwards.
enum : int { GR7_SLOT_TITLE1 = 0, GR7_SLOT_TITLE2 = 1, GR7_SLOT_LABELS = 2, GR7_SLOT_STRIP = 3,
             GR7_SLOT_TICKS = 4 };

struct GraphMargins {
  int32_t label_width;   // characters of a vertical axis's labels
  int32_t size[4][5];    // percent by side and slot; 0 the default
  uint8_t used[4][5];
  GraphBox slot[4][5];
  GraphBox plot;         // inside all margins
  GraphBox inner;        // the plot box inset on all sides
};

// The page box of a style: the box of bbox() when given, else the whole
// page, each less its bottom strip; bbox()'s code.
[[nodiscard]] int gr7_page_box(GraphBox *page);

void gr7_frame_reset(GraphMargins *m);
int32_t gr7_frame_slot_size(int32_t size, int side, int slot);
void gr7_frame_layout(const GraphBox *box, GraphMargins *m);
// Left-aligned on the top side, centred on the others.
void gr7_draw_titles(const Gr7Titles *titles, const GraphMargins *m);

constexpr int GR7_AXIS_MAX = 25;
struct Gr7Axis {
  int32_t scale_count;
  double scale[2];
  uint8_t given, reverse, log;
  uint8_t tick_auto, line_auto, label_auto;
  uint8_t label_default, tick_default;
  int32_t tick_count, line_count, label_count;
  double *min, *max;  // the axis's current range
  double tick[GR7_AXIS_MAX], line[GR7_AXIS_MAX], label[GR7_AXIS_MAX];
};

// Widens the range to the scale and to every listed value (missing skipped).
void gr7_axis_widen(Gr7Axis *a);
// The automatic lists from the range, then widens again.
void gr7_axis_auto(Gr7Axis *a);
// Labels at the ends when there are none; with default_ticks, also three
// ticks when there are none.
void gr7_axis_defaults(Gr7Axis *a, bool default_ticks);
// Empties the lists that were automatic or defaulted, for a new range.
void gr7_axis_forget(Gr7Axis *a);
// Steps widen, auto and defaults in order.
void gr7_axis_derive(Gr7Axis *a, bool default_ticks);

// The page position of v on an axis of side (0-3) over the inner box.
int32_t gr7_axis_pos(const Gr7Axis *a, const GraphMargins *m, int side, double v);
// Labels, ticks and grid lines of an axis on side; both_sides repeats the
// ticks in the opposite side's tick strip.
void gr7_draw_axis(const Gr7Axis *a, const GraphMargins *m, int side, const char *format,
                   const ValueLabelSet *labels, bool both_sides);
// 0 nothing, 1 bottom and left edges, 2 the whole border.
void gr7_frame_border(const GraphBox *plot, int style);
