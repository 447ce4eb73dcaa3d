// The geometry of editing in a graph view: pixel conversions that never
// overflow, hit tests on the drawn pixels, Shift constraints, the page
// clamp, drag outlines, grid cells and the marks of plot selections.
#include "graphwin/gedview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/class/clspath.h"
#include "engine/class/clsstore.h"
#include "engine/core/cells.h"
#include "graphics/core/gdevunits.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/serset.h"

namespace {

// Both operands of the sums passed in come from 32-bit values, so the 64-bit sum is exact and only
// the final narrowing has to be held to the range.
int32_t sat64(int64_t v) { return (int32_t)std::clamp<int64_t>(v, INT32_MIN, INT32_MAX); }
int64_t iabs(int64_t v) { return v < 0 ? -v : v; }

}  // namespace

int32_t ged_sat_int(double v) { return gdi_saturate(v); }

// Graph y grows upwards and pixel y downwards, so y is measured back from the bottom edge,
// dev_rect[3], while x is added to the left edge, dev_rect[0].
GedPoint ged_to_pixels(const GraphContext *ctx, int32_t gx, int32_t gy) {
  return {sat64((int64_t)gdev_dx(ctx, gx) + ctx->dev_rect[0]),
          sat64((int64_t)ctx->dev_rect[3] - gdev_dy(ctx, gy))};
}

// Sizes round alike on both sides of 0, so that offsets to the left and
// upwards are as long as those to the right and downwards.
int32_t ged_size_x(const GraphContext *ctx, double size) {
  const int32_t n = gdev_dx(ctx, ged_sat_int(std::fabs(size)));
  return size < 0 ? -n : n;
}
int32_t ged_size_y(const GraphContext *ctx, double size) {
  const int32_t n = gdev_dy(ctx, ged_sat_int(std::fabs(size)));
  return size < 0 ? -n : n;
}

// The corners keep the order of sel_box and are not sorted, so end 0 of a line stays end 0. A box
// with y0 below y1 in the graph comes out with y0 greater than y1 here, which is why callers that
// need edges take the min and max.
GedBox ged_selection_pixels(const GraphContext *ctx) {
  const int32_t *b = ctx->ged.sel_box;
  const GedPoint p0 = ged_to_pixels(ctx, b[0], b[1]), p1 = ged_to_pixels(ctx, b[2], b[3]);
  return {p0.x, p0.y, p1.x, p1.y};
}

bool ged_hit_selection(const GraphContext *ctx, int32_t x, int32_t y) {
  if (!ctx || !ctx->ged.sel_active) return false;
  const GedBox r = ged_selection_pixels(ctx);
  return x >= std::min(r.x0, r.x1) && x <= std::max(r.x0, r.x1) && y >= std::min(r.y0, r.y1) &&
         y <= std::max(r.y0, r.y1);
}

// Hits only pixels the segment passes through, after its bounding box has let the point in. A
// segment from (0,0) to (10,5) has slope 0.5; at x = 3 the line is at 1.5, so y = 1 and y = 2 both
// hit.
bool ged_hit_segment(const GedBox &s, int32_t x, int32_t y) {
  if (x < std::min(s.x0, s.x1) || x > std::max(s.x0, s.x1) || y < std::min(s.y0, s.y1) ||
      y > std::max(s.y0, s.y1))
    return false;
  // Level and upright segments are settled before the slope is formed, as an upright one would
  // divide by zero.
  if (s.y0 == s.y1) return y == s.y0;
  if (s.x0 == s.x1) return x == s.x0;
  const double slope = ((double)s.y0 - s.y1) / ((double)s.x0 - s.x1);
  const double c = s.y0 - s.x0 * slope;
  // The test steps along the longer axis: y is computed from x on flat lines and x from y on steep
  // ones. Otherwise a steep line would have hits in only a few of its pixel rows.
  if (std::fabs(slope) <= 1) {
    const double fy = x * slope + c;
    return y == std::floor(fy) || y == std::ceil(fy);
  }
  const double fx = (y - c) / slope;
  return x == std::floor(fx) || x == std::ceil(fx);
}

bool ged_hit_line(const GraphContext *ctx, int32_t x, int32_t y) {
  return ctx && ged_hit_segment(ged_selection_pixels(ctx), x, y);
}

// Moves p so that it lies straight or diagonally from the reference point (ax, ay). An anchor
// replaces that point and rules out diagonals. When both distances are equal, the axes-only case
// keeps x and levels y.
void ged_constrain_point(GedPoint *p, int32_t ax, int32_t ay, const GedPoint *anchor,
                         bool axes_only) {
  if (anchor) ax = anchor->x, ay = anchor->y, axes_only = true;
  const int64_t dx = (int64_t)ax - p->x, dy = (int64_t)ay - p->y;
  if (axes_only) {
    if (iabs(dx) < iabs(dy)) p->x = ax;
    else p->y = ay;
    return;
  }
  // Within a quarter of the longer distance the point snaps to the axis, otherwise to the diagonal
  // by stretching the shorter distance. From (0,0), p = (10,6) gives dx = -10, dy = -6 and s = -1,
  // so y becomes 10; p = (10,1) becomes (10,0).
  if (iabs(dx) < iabs(dy) / 4) {
    p->x = ax;
  } else if (iabs(dy) < iabs(dx) / 4) {
    p->y = ay;
  } else {
    const int64_t s = (dx < 0) != (dy < 0) ? 1 : -1;
    if (iabs(dx) < iabs(dy)) p->x = sat64(ax + dy * s);
    else p->y = sat64(ay + dx * s);
  }
}

GedPoint ged_clamp_to_page(const GraphContext *ctx, GedPoint p, GedPoint press, int32_t w,
                           int32_t h, bool keep_box) {
  // With keep_box the limits apply to the pointer but are chosen so that the whole box stays on
  // the page. On a page 100 wide, a box from 20 to 50 pressed at 30 lets x run from 10 to 80; at
  // 80 the box covers 70 to 100.
  int64_t lox = 0, hix = w, loy = 0, hiy = h;
  if (keep_box && ctx) {
    const GedBox b = ged_selection_pixels(ctx);
    const int64_t left = std::min(b.x0, b.x1), right = std::max(b.x0, b.x1);
    const int64_t top = std::min(b.y0, b.y1), bottom = std::max(b.y0, b.y1);
    lox = press.x - left, hix = (int64_t)w + press.x - right;
    loy = press.y - top, hiy = (int64_t)h + press.y - bottom;
  }
  // A box larger than the page pins the point at the lower bound.
  return {sat64(std::max(lox, std::min<int64_t>(p.x, hix))),
          sat64(std::max(loy, std::min<int64_t>(p.y, hiy)))};
}

double ged_distance(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return std::hypot((double)x0 - x1, (double)y0 - y1);
}

// Returns 0 or 1, the same ends that ged_drag_outline takes as grabbed; equal distances give 1.
int ged_pick_nearer_handle(const GraphContext *ctx, GedPoint press) {
  const GedBox b = ged_selection_pixels(ctx);
  return ged_distance(b.x0, b.y0, press.x, press.y) < ged_distance(b.x1, b.y1, press.x, press.y) ? 0
                                                                                                 : 1;
}

GedOutline ged_drag_outline(const GraphContext *ctx, GedPoint p, GedPoint press, int grabbed,
                            bool shift) {
  GedOutline o;
  const GedBox b = ged_selection_pixels(ctx);
  int64_t dx = (int64_t)p.x - press.x, dy = (int64_t)p.y - press.y;
  // Captures dx and dy by reference, so the reference line case can zero one of them before
  // calling it.
  const auto moved = [&](int32_t x, int32_t y) { return GedPoint{sat64(x + dx), sat64(y + dy)}; };
  switch (ctx->ged.sel_kind) {
    case GED_KIND_LINE:
    case GED_KIND_ARROW:
      o.shape = GedShape::line;
      // A grabbed end goes to the pointer itself while the other end stays put; with any other
      // value of grabbed the whole line shifts by the distance dragged.
      if (grabbed == 0 || grabbed == 1) {
        GedPoint end = p;
        // The press point is the anchor, so the 0, 0 arguments are ignored. Pressed at (50,50) and
        // dragged to (70,55), the end lands on (70,50).
        if (shift) ged_constrain_point(&end, 0, 0, &press, true);
        o.a = grabbed == 0 ? end : GedPoint{b.x0, b.y0};
        o.b = grabbed == 1 ? end : GedPoint{b.x1, b.y1};
      } else {
        o.a = moved(b.x0, b.y0);
        o.b = moved(b.x1, b.y1);
      }
      break;
    case GED_KIND_TEXTBOX:
    case GED_KIND_MARKER:
      o.shape = GedShape::box;
      o.a = moved(b.x0, b.y0);
      o.b = moved(b.x1, b.y1);
      break;
    case GED_KIND_REFLINE:
      if (ctx->ged.drag_mode == GED_DRAG_HORIZONTAL) dy = 0;
      if (ctx->ged.drag_mode == GED_DRAG_VERTICAL) dx = 0;
      o.shape = GedShape::line;
      o.a = moved(b.x0, b.y0);
      o.b = moved(b.x1, b.y1);
      break;
    // Other kinds have no drag outline and return o as it was constructed.
    default: break;
  }
  return o;
}

// ---- grid editing ------------------------------------------------------------------------------

namespace {
// The lines below and above v (equal to v: both v), each falling back to
// the other when there is none; (v, v) without lines.
void around(const std::vector<int32_t> &lines, int32_t v, int32_t *lo, int32_t *hi) {
  bool has_lo = false, has_hi = false;
  int32_t l = v, h = v;
  for (int32_t g : lines) {
    if (g == v) {
      *lo = *hi = v;
      return;
    }
    if (g < v && (!has_lo || g > l)) l = g, has_lo = true;
    if (g > v && (!has_hi || g < h)) h = g, has_hi = true;
  }
  if (!has_lo) l = h;
  if (!has_hi) h = l;
  *lo = l, *hi = h;
}
}  // namespace

GedBox ged_find_grid_cell(const std::vector<int32_t> &rows, const std::vector<int32_t> &cols,
                          GedPoint p) {
  GedBox c{};
  around(cols, p.x, &c.x0, &c.x1);
  around(rows, p.y, &c.y0, &c.y1);
  return c;
}

// Picks an edge when the point is nearer to it than a quarter of the cell's size in that
// direction, and the nearest such edge wins; otherwise the cell. In a cell 100 by 40 from (0,0),
// the point (10,5) is 5 from y0 and 10 from x0, so y0 is picked.
GedGridPick ged_grid_choice(const GedBox &c, GedPoint p) {
  const int64_t w = (int64_t)c.x1 - c.x0, h = (int64_t)c.y1 - c.y0;
  int64_t best = std::max(w, h);
  GedGridPick pick = GedGridPick::cell;
  const auto consider = [&](int64_t d, int64_t quarter, bool zero, GedGridPick what) {
    // A cell of no height or width, from a point on a line or outside the grid, has a quarter of 0
    // that no distance can beat, so zero forces the pick. Columns are considered after rows, so x0
    // wins when both are zero.
    if ((d < best && d < quarter) || zero) {
      best = d;
      pick = what;
    }
  };
  consider(iabs((int64_t)c.y1 - p.y), h / 4, h == 0, GedGridPick::y1);
  consider(iabs((int64_t)c.y0 - p.y), h / 4, false, GedGridPick::y0);
  consider(iabs((int64_t)c.x0 - p.x), w / 4, w == 0, GedGridPick::x0);
  consider(iabs((int64_t)c.x1 - p.x), w / 4, false, GedGridPick::x1);
  return pick;
}

// ---- plot selections ------------------------------------------------------------------------------

namespace {

// Graph coordinates of a serset value: truncated, then held to the range
// the recording operations keep.
int32_t graph_coord(double v, double scale, double off) {
  const double g = std::trunc(v * scale + off);
  // NaN passes through clamp unchanged and has no defined conversion to an integer, so it is
  // caught first.
  if (std::isnan(g)) return 0;
  return (int32_t)std::clamp(g, -32768.0, 32767.0);
}

}  // namespace

// Returns false when the serset cannot be made current or has no observations; true can still come
// with no crosses, when every value was missing or no variable pair was set.
bool ged_plot_marks(const GraphContext *ctx, bool with_box, bool label, GedMarks *out) {
  *out = GedMarks{};
  const GraphEditState &s = ctx->ged;
  if (s.sel_serset < 0) return false;
  // The selection's serset stays current: the next repaint finds it so,
  // and swaps nothing in.
  serset_select(s.sel_serset);
  if (serset_current_id() != s.sel_serset) return false;
  const int32_t n = serset_current_nobs();
  if (n <= 0) return false;
  // Rounded up so that at most 300 observations are visited: 300 give step 1, 301 give step 2, and
  // 1000 give step 4 and 250 visited.
  const int32_t step = (int32_t)((n + 299) / 300);
  out->size = label ? 4 : ged_size_x(ctx, s.sel_msize);
  // A marker size that rounds to no pixels would leave crosses of no extent, so it falls back to
  // 4.
  if (out->size == 0) out->size = 4;
  out->box = (with_box || label) && s.sel_obs == -1;
  // Labels: one offset for all, or each label's clock position.
  const int32_t gapx = ged_size_x(ctx, s.sel_gapx), gapy = ged_size_y(ctx, s.sel_gapy);
  const auto label_offset = [&](int32_t i, int64_t *ox, int64_t *oy) {
    *ox = *oy = 0;
    if (!label || s.sel_clockpos == 0) return;
    if (s.sel_clockpos < 0) {
      *ox = gapx, *oy = -(int64_t)gapy;
      return;
    }
    const double pos = serset_value(s.sel_clockpos, i);
    if (is_missing(pos)) return;
    int p = ged_sat_int(pos);
    if (p == 0) return;
    // Turns the clock hour into twelfths of a circle counted from 9 o'clock. Hour 12 becomes 3, or
    // 90 degrees, and the negated sine moves the label up; hour 3 becomes 6, or 180 degrees, and
    // the negated cosine moves it right. The distance is sel_gapx in both directions.
    p = p < 9 ? p + 3 : p - 9;
    const double angle = p * M_PI / 6;
    *ox = -(int64_t)ged_size_x(ctx, std::cos(angle) * s.sel_gapx);
    *oy = -(int64_t)ged_size_y(ctx, std::sin(angle) * s.sel_gapx);
  };
  bool any = false;
  int64_t minx = 0, miny = 0, maxx = 0, maxy = 0;
  // Every step-th observation, or the selected one alone.
  const int32_t first = s.sel_obs == -1 ? 0 : s.sel_obs;
  // A selected observation past the end leaves first above last, so the loop runs no turns and
  // nothing is marked.
  const int32_t last = s.sel_obs == -1 ? n - 1 : std::min(s.sel_obs, n - 1);
  const int32_t stride = s.sel_obs == -1 ? step : 1;
  for (int64_t obs = first; s.sel_obs >= -1 && obs <= last; obs += stride) {
    const int32_t i = (int32_t)obs;
    for (int pair = 0; pair < 2; ++pair) {
      const int xv = s.sel_var[2 * pair], yv = s.sel_var[2 * pair + 1];
      // sel_var holds two x, y pairs; a pair lacking either variable is skipped, so an observation
      // can give zero, one or two crosses.
      if (xv < 0 || yv < 0) continue;
      const double vx = serset_value(xv, i), vy = serset_value(yv, i);
      if (is_missing(vx) || is_missing(vy)) continue;
      GedPoint c = ged_to_pixels(ctx, graph_coord(vx, s.sel_xscale, s.sel_xoff),
                                 graph_coord(vy, s.sel_yscale, s.sel_yoff));
      int64_t ox, oy;
      label_offset(i, &ox, &oy);
      c = {sat64(c.x + ox), sat64(c.y + oy)};
      out->crosses.push_back(c);
      if (!any) minx = maxx = c.x, miny = maxy = c.y, any = true;
      minx = std::min<int64_t>(minx, c.x), maxx = std::max<int64_t>(maxx, c.x);
      miny = std::min<int64_t>(miny, c.y), maxy = std::max<int64_t>(maxy, c.y);
    }
  }
  // Widened by the mark size so that the bounds cover the arms of the outermost crosses, not just
  // their centres.
  out->bounds = {sat64(minx - out->size), sat64(miny - out->size), sat64(maxx + out->size),
                 sat64(maxy + out->size)};
  // Without a cross the bounds only surround (0,0), so the box must not be drawn.
  if (!any) out->box = false;
  return true;
}

// Recomputes the marks only when the selection, page or device rectangle differs from what c was
// filled for. Anything new that ged_plot_marks comes to depend on must raise sel_serial or join
// this comparison, or old marks will be returned. The pointer refers into c and its contents
// change at the next refill.
const GedMarks *ged_plot_marks_cached(const GraphContext *ctx, bool with_box, bool label,
                                      GedMarksCache *c) {
  const bool same = c->valid && c->ctx == ctx && c->serial == ctx->ged.sel_serial &&
                    c->serset == ctx->ged.sel_serset && c->obs == ctx->ged.sel_obs &&
                    std::equal(c->dev_rect, c->dev_rect + 4, ctx->dev_rect) &&
                    c->page[0] == ctx->page_width && c->page[1] == ctx->page_height &&
                    c->with_box == with_box && c->label == label;
  if (!same) {
    // A failed computation is remembered too, so repeated calls return null without trying the
    // serset again.
    c->found = ged_plot_marks(ctx, with_box, label, &c->marks);
    c->ctx = ctx;
    c->serial = ctx->ged.sel_serial;
    c->serset = ctx->ged.sel_serset, c->obs = ctx->ged.sel_obs;
    std::copy(ctx->dev_rect, ctx->dev_rect + 4, c->dev_rect);
    c->page[0] = ctx->page_width, c->page[1] = ctx->page_height;
    c->with_box = with_box, c->label = label;
    c->valid = true;
  }
  return c->found ? &c->marks : nullptr;
}

// ---- grid positions ---------------------------------------------------------------------------------

namespace {
// Every element of the array at path, converted; false without the array.
bool read_positions(const char *path, std::vector<int32_t> *out, bool rows,
                    const GraphContext *ctx) {
  const cls_key arr = cls_find_key(path);
  cls_array info{};
  if (arr == CLS_NULL || !cls_array_info(arr, &info)) return false;
  // Cleared only once the array is known to exist, so a failed read leaves the caller's list as it
  // was.
  out->clear();
  for (int32_t i = 0; i <= info.highest; ++i) {
    const cls_key *slot = cls_array_slot(arr, i);
    // Empty slots are skipped, so a position's index in out can be lower than its index in the
    // array.
    if (!slot || *slot == CLS_NULL) continue;
    const int32_t g = ged_sat_int(cls_get_double(*slot));
    out->push_back(rows ? ged_to_pixels(ctx, 0, g).y : ged_to_pixels(ctx, g, 0).x);
  }
  return true;
}
}  // namespace

void ged_read_grid(const GraphContext *ctx, std::vector<int32_t> *rows, std::vector<int32_t> *cols) {
  // Without the row positions both lists keep their former contents.
  if (cls_find_key("._Gr_Global.grid_rowpos") == CLS_NULL) return;
  // Emptied here because read_positions leaves its list alone when the column array is absent, and
  // old columns would then be combined with new rows.
  cols->clear();
  (void)read_positions("._Gr_Global.grid_rowpos", rows, true, ctx);
  (void)read_positions("._Gr_Global.grid_colpos", cols, false, ctx);
}
