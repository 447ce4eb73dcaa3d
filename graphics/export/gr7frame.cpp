// The shared layout of the older graph styles: margin slots cut from the
// page box in integer arithmetic, titles, axis lists and axis drawing.
#include "graphics/export/gr7frame.h"

#include <cmath>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/output/numfmt.h"
#include "engine/session/settings.h"
#include "graphics/core/muldiv.h"
#include "graphics/core/natscale.h"

// A box given by option is kept as parsed; otherwise the page becomes the full GR7_ROWS by
// GR7_COLS grid. A nonzero code from the parser is passed straight back.
int gr7_page_box(GraphBox *page) {
  GraphBox strip;
  bool given = false;
  if (int rc = gph_opt_bbox(page, &strip, &given)) return rc;
  if (!given) gbox_init(page, &strip, GR7_ROWS, GR7_COLS);
  return 0;
}

void gr7_frame_reset(GraphMargins *m) {
  std::memset(m, 0, sizeof *m);
  // Set after the memset, which would wipe it. The zeros left in size make gr7_frame_slot_size
  // choose its defaults.
  m->label_width = 8;
}

// A size of 0 means none was set. The defaults are percentages of the text size: 100 for the first
// bottom title, 45 for slot 4, 70 elsewhere.
int32_t gr7_frame_slot_size(int32_t size, int side, int slot) {
  if (size) return size;
  if (slot == 0) return side == 2 ? 100 : 70;
  return slot == 4 ? 45 : 70;
}

// Cuts the slots from the outside inwards, side by side in the order top, left, bottom, right; cur
// is what remains and ends up as the plot area. An unused slot is cut with thickness 0, so its box
// is still filled in.
void gr7_frame_layout(const GraphBox *box, GraphMargins *m) {
  GraphBox cur = *box;
  for (int side = 0; side < 4; ++side)
    for (int slot = 0; slot < 5; ++slot) {
      int32_t a = 0, thick = 0, gap = 0, rotate = 0;
      if (m->used[side][slot]) {
        a = gr7_frame_slot_size(m->size[side][slot], side, slot);
        if ((side == 1 || side == 3) && slot == GR7_SLOT_LABELS) {
          // Labels beside a vertical axis need width, not height: 1.32 character widths for each
          // of label_width characters. With text_width 100, a = 70 and label_width 8, that is 70 ×
          // 1056 / 100, or 739.
          thick = muldiv_round(muldiv_round(box->text_width, a, 100), 132 * m->label_width, 100);
        } else {
          // Divides the textsize percentage out of these slots: at textsize 200 a size of 70
          // becomes 35, for the thickness and the text scaling alike.
          if (slot >= GR7_SLOT_STRIP) a = muldiv_round(a, 100, textsize);
          thick = muldiv_round(box->text_height, a, 100);
          gap = slot <= GR7_SLOT_STRIP ? muldiv_round(thick, 20, 100) : 0;
          rotate = side == 1 || side == 3;
        }
      }
      GraphBox &s = m->slot[side][slot];
      gbox_cut_side(&cur, side, thick, &s, &cur);
      gbox_cut_side(&cur, side, gap, nullptr, &cur);
      s.text_height = cur.text_height, s.text_width = cur.text_width;
      gbox_scale_text(&s, a);
      s.rotate = rotate;
    }
  // Slots were cut while cur was still shrinking, so their lengths differ. Each is now aligned
  // with the final plot area, which positions along the axis rely on.
  for (int side = 0; side < 4; ++side)
    for (GraphBox &s : m->slot[side]) {
      if (side == 0 || side == 2) s.col0 = cur.col0, s.col1 = cur.col1;
      else s.row0 = cur.row0, s.row1 = cur.row1;
    }
  // The first bottom title is the exception and spans the whole box.
  m->slot[2][0].col0 = box->col0, m->slot[2][0].col1 = box->col1;
  m->plot = cur;
  // The inset is 2% of the box's width and is used for rows too, so the gap is the same number of
  // units both ways.
  const int32_t b = muldiv_round(box->col1 - box->col0, 2, 100);
  m->inner = {cur.row0 + b, cur.col0 + b, cur.row1 - b, cur.col1 - b, cur.text_height,
              cur.text_width, cur.rotate};
}

// Needs gr7_frame_layout to have run on m. Text index 2 * side + slot follows the t, l, b, r order
// of Gr7Titles.
void gr7_draw_titles(const Gr7Titles *titles, const GraphMargins *m) {
  gr7_pen(1);
  for (int side = 0; side < 4; ++side)
    for (int slot = 0; slot < 2; ++slot) {
      const char *text = titles->text[2 * side + slot];
      if (text[0]) gr7_text_box(&m->slot[side][slot], text, side == 0 ? -1 : 0);
    }
}

// ---- axis lists ------------------------------------------------------------

namespace {

// min and max are pointers, so widening changes the range they point to. Missing values must not
// reach it.
void widen_to(Gr7Axis *a, double v) {
  if (is_missing(v)) return;
  if (v < *a->min) *a->min = v;
  if (v > *a->max) *a->max = v;
}

}  // namespace

void gr7_axis_widen(Gr7Axis *a) {
  if (a->scale_count == 2) widen_to(a, a->scale[0]), widen_to(a, a->scale[1]);
  for (int k = 0; k < a->line_count; ++k) widen_to(a, a->line[k]);
  for (int k = 0; k < a->label_count; ++k) widen_to(a, a->label[k]);
  for (int k = 0; k < a->tick_count; ++k) widen_to(a, a->tick[k]);
}

void gr7_axis_auto(Gr7Axis *a) {
  if (!a->tick_auto && !a->line_auto && !a->label_auto) return;
  double first, last, step;
  int32_t n = nicenum_ticks(*a->min, *a->max, 5, &first, &last, &step);
  if (n < 0) n = 0;
  // Keeps vals and the lists copied from it within their fixed size.
  if (n > GR7_AXIS_MAX) n = GR7_AXIS_MAX;
  double vals[GR7_AXIS_MAX];
  for (int32_t i = 0; i < n; ++i) {
    vals[i] = first + i * step;
    // Rounding can leave a residue where zero is meant: -0.3 + 3 × 0.1 gives about 5.6e-17.
    zero_if_tiny(&vals[i], &step);
  }
  // A log axis cannot place a value of 0 or less, so the range's minimum stands in for the first
  // one.
  if (a->log && n > 0 && vals[0] <= 0) vals[0] = *a->min;
  auto copy = [&](uint8_t flag, double *list, int32_t *count) {
    if (!flag) return;
    std::memcpy(list, vals, sizeof(double) * (size_t)n);
    *count = n;
  };
  copy(a->tick_auto, a->tick, &a->tick_count);
  copy(a->line_auto, a->line, &a->line_count);
  copy(a->label_auto, a->label, &a->label_count);
  // The round values may lie outside the range, which has to grow to hold them.
  gr7_axis_widen(a);
}

// Existing labels suppress the default ticks as well. For a range of 0 to 100 the labels are 0 and
// 100 and the ticks 50, 25 and 75.
void gr7_axis_defaults(Gr7Axis *a, bool default_ticks) {
  if (a->label_count) return;
  a->label_default = 1;
  a->label_count = 2;
  a->label[0] = *a->min, a->label[1] = *a->max;
  if (a->tick_count || !default_ticks) return;
  a->tick_default = 1;
  const double m = (*a->min + *a->max) / 2;
  a->tick_count = 3;
  a->tick[0] = m, a->tick[1] = (*a->min + m) / 2, a->tick[2] = (m + *a->max) / 2;
}

// Empties only the derived lists, so typed ones survive another gr7_axis_derive. The auto flags
// stay set, and min and max keep any widening.
void gr7_axis_forget(Gr7Axis *a) {
  if (a->tick_auto || a->tick_default) a->tick_count = 0;
  if (a->line_auto) a->line_count = 0;
  if (a->label_auto || a->label_default) a->label_count = 0;
  a->tick_default = a->label_default = 0;
}

// The order matters: typed values widen the range before round values are chosen from it, and the
// defaults read the final ends.
void gr7_axis_derive(Gr7Axis *a, bool default_ticks) {
  gr7_axis_widen(a);
  gr7_axis_auto(a);
  gr7_axis_defaults(a, default_ticks);
}

// ---- drawing ---------------------------------------------------------------

int32_t gr7_axis_pos(const Gr7Axis *a, const GraphMargins *m, int side, double v) {
  double lo = *a->min, hi = *a->max;
  if (a->log) lo = std::log(lo), hi = std::log(hi), v = std::log(v);
  const bool vertical = side == 1 || side == 3;
  // Rows grow downwards, so the low end of a vertical axis sits at row1.
  const double at_lo = vertical ? m->inner.row1 : m->inner.col0;
  const double at_hi = vertical ? m->inner.row0 : m->inner.col1;
  double slope, icpt;
  gr7_linmap(&lo, &hi, at_lo, at_hi, &slope, &icpt);
  const double p = std::trunc(slope * v + icpt);
  // NaN fails p == p, and infinities fail the bounds; both give 0, since converting them to int32
  // would be undefined. The log of 0 ends here.
  return p == p && p > -2147483648.0 && p < 2147483647.0 ? (int32_t)p : 0;
}

void gr7_draw_axis(const Gr7Axis *a, const GraphMargins *m, int side, const char *format,
                   const ValueLabelSet *labels, bool both_sides) {
  if (!a->label_count && !a->tick_count && !a->line_count) return;
  const bool vertical = side == 1 || side == 3;
  const int tick_side = vertical ? 1 : 0;
  const int opposite = (side + 2) % 4;
  const GraphBox *strip = m->used[side][GR7_SLOT_TICKS] ? &m->slot[side][GR7_SLOT_TICKS] : nullptr;
  const GraphBox *other = both_sides && m->used[opposite][GR7_SLOT_TICKS]
                              ? &m->slot[opposite][GR7_SLOT_TICKS]
                              : nullptr;
  auto ticks = [&](int32_t p) {
    gr7_tick(strip, p, tick_side);
    gr7_tick(other, p, tick_side);
  };
  const int align = side == 1 ? 1 : side == 3 ? -1 : 0;
  for (int k = 0; k < a->label_count; ++k) {
    if (is_missing(a->label[k])) continue;
    const int32_t p = gr7_axis_pos(a, m, side, a->label[k]);
    char text[512];
    if (m->used[side][GR7_SLOT_LABELS])
      gr7_axis_text(&m->slot[side][GR7_SLOT_LABELS],
                    numfmt_number_labeled_to(text, format, a->label[k], labels), p, align);
    // A labelled value gets its tick even when the side has no label slot.
    ticks(p);
  }
  for (int k = 0; k < a->tick_count; ++k)
    if (!is_missing(a->tick[k])) ticks(gr7_axis_pos(a, m, side, a->tick[k]));
  // Lines go through gr7_tick too, but with the inner plot box in place of a tick strip.
  for (int k = 0; k < a->line_count; ++k)
    if (!is_missing(a->line[k])) gr7_tick(&m->inner, gr7_axis_pos(a, m, side, a->line[k]), tick_side);
}

// Style 0 or a box without area draws nothing, style 2 all four edges, and other styles just the
// bottom and left ones.
void gr7_frame_border(const GraphBox *b, int style) {
  if (style == 0 || b->col1 == b->col0 || b->row1 == b->row0) return;
  gr7_pen(1);
  if (style == 2) {
    gr7_line(b->row0, b->col0, b->row0, b->col1);
    gr7_line(b->row0, b->col1, b->row1, b->col1);
  }
  gr7_line(b->row1, b->col1, b->row1, b->col0);
  gr7_line(b->row1, b->col0, b->row0, b->col0);
}
