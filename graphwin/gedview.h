// The geometry of editing in a graph view, without a toolkit: the
// selection in pixels and its hit tests, the Shift constraints, keeping a
// dragged box on the page, the drag outline, grid cells and the grid
// feedback, the nearer handle and the marks of a plot selection.
#pragma once
#include <cstdint>
#include <vector>

#include "graphwin/gedstate.h"

struct GraphContext;

// Real values truncated towards zero, held to the 32-bit range (NaN 0).
int32_t ged_sat_int(double v);
// A graph point and a size in graph units as client pixels.
GedPoint ged_to_pixels(const GraphContext *ctx, int32_t gx, int32_t gy);
int32_t ged_size_x(const GraphContext *ctx, double size);
int32_t ged_size_y(const GraphContext *ctx, double size);

struct GedBox {
  int32_t x0, y0, x1, y1;
};
// sel_box in pixels: (x0, y0) and (x1, y1) converted.
GedBox ged_selection_pixels(const GraphContext *ctx);

// The point inside the pixel rectangle of the selection, bounds included
// (false without one).
bool ged_hit_selection(const GraphContext *ctx, int32_t x, int32_t y);
// The point on the drawn pixels of the segment from (x0, y0) to (x1, y1).
bool ged_hit_segment(const GedBox &seg, int32_t x, int32_t y);
bool ged_hit_line(const GraphContext *ctx, int32_t x, int32_t y);

// Shift constraints: onto the horizontal or vertical through the anchor
// (axes_only), else also onto its 45-degree diagonals.  A given anchor
// replaces (ax, ay) and forces axes only.
void ged_constrain_point(GedPoint *p, int32_t ax, int32_t ay, const GedPoint *anchor,
                         bool axes_only);
// Keeps the point within the page of w by h pixels; with keep_box (the
// pointer tool with no grabbed end) so that the selection box moved by
// point - press stays on the page.
GedPoint ged_clamp_to_page(const GraphContext *ctx, GedPoint p, GedPoint press, int32_t w,
                           int32_t h, bool keep_box);
// The end of the selection nearer to the press in pixels: 0 for (x0, y0),
// 1 for (x1, y1), which wins a tie.
int ged_pick_nearer_handle(const GraphContext *ctx, GedPoint press);
double ged_distance(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// The drag outline of the pointer tool for point p.
enum class GedShape { none, line, box };
struct GedOutline {
  GedShape shape = GedShape::none;
  GedPoint a{0, 0}, b{0, 0};
};
// grabbed: -1 none, else the end of ged_pick_nearer_handle; shift: Shift
// held (a grabbed end then moves onto an axis through the press).
GedOutline ged_drag_outline(const GraphContext *ctx, GedPoint p, GedPoint press, int grabbed,
                            bool shift);

// ---- grid editing --------------------------------------------------------------------------
// The cell around a point: the lines left and right of it and above and
// below it, each falling back to the other when there is none.
GedBox ged_find_grid_cell(const std::vector<int32_t> &rows, const std::vector<int32_t> &cols,
                          GedPoint p);
// What the pointer is nearest to within a cell.
enum class GedGridPick { cell, y1, y0, x0, x1 };
GedGridPick ged_grid_choice(const GedBox &cell, GedPoint p);

// ---- plot selections -------------------------------------------------------------------------
struct GedMarks {
  std::vector<GedPoint> crosses;  // centres, in pixels
  int32_t size = 4;               // half-size of a cross
  bool box = false;               // the bounding rectangle is drawn
  GedBox bounds{0, 0, 0, 0};      // of the centres
};
// The crosses of a marker (label false) or marker-label selection; false,
// with nothing marked, when the serset is missing or empty.  The
// selection's serset is left current.
bool ged_plot_marks(const GraphContext *ctx, bool with_box, bool label, GedMarks *out);

// ---- grid positions -----------------------------------------------------------------------------
// Fills rows with the pixel y of each element of ._Gr_Global.grid_rowpos
// and then, when ._Gr_Global.grid_colpos exists, cols with the pixel x of
// its elements; without the row array both keep their contents.
void ged_read_grid(const GraphContext *ctx, std::vector<int32_t> *rows, std::vector<int32_t> *cols);

// The marks of the last selection drawn: the serset is read again only
// when the selection, its drawing or the window's device changes.
struct GedMarksCache {
  const GraphContext *ctx = nullptr;
  uint32_t serial = 0;
  int32_t serset = -1, obs = -1;
  int32_t dev_rect[4] = {0, 0, 0, 0}, page[2] = {0, 0};
  bool with_box = false, label = false, valid = false, found = false;
  GedMarks marks;
};
// ged_plot_marks through the cache; null when nothing is marked.
const GedMarks *ged_plot_marks_cached(const GraphContext *ctx, bool with_box, bool label,
                                      GedMarksCache *cache);
