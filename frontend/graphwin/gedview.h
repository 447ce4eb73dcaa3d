// Editing in a graph view of the started Graph Editor: the view's gesture
// state, and the drawing of drag feedback and of the selection over the
// graph, through a canvas that paints with QPainter (or records, in tests).
#pragma once
#include <QPoint>
#include <cstdint>
#include <vector>

#include "graphwin/gedview.h"

class QPainter;
struct GraphContext;

// What a gesture of the view keeps between its messages.
struct GedViewState {
  QPoint press{0, 0}, current{0, 0};
  int grabbed = -1;  // the end of the selection a drag moves: -1 none, 0, 1
  std::vector<int32_t> rows, cols;
  bool click_deferred = true, pressed_inside = false, shift_down = false;
  bool captured = false;
  int cursor = 0;  // the Qt::CursorShape shown
  // What the drag draws over the picture at the next repaint.
  GedOutline outline;
  bool grid_feedback = false;
  QPoint grid_point{0, 0};
  GedMarksCache marks;
};

// Where the editing draws: lines and rectangle outlines in ARGB pens, and
// filled rectangles.
class GedCanvas {
 public:
  virtual ~GedCanvas() = default;
  virtual void SetPen(uint32_t argb, int width, bool antialias, bool square_caps) = 0;
  virtual void Line(int x0, int y0, int x1, int y1) = 0;
  virtual void Rect(int left, int top, int width, int height) = 0;
  virtual void Fill(int left, int top, int width, int height, uint32_t argb) = 0;
};

class GedPainterCanvas : public GedCanvas {
 public:
  explicit GedPainterCanvas(QPainter *p) : p_(p) {}
  void SetPen(uint32_t argb, int width, bool antialias, bool square_caps) override;
  void Line(int x0, int y0, int x1, int y1) override;
  void Rect(int left, int top, int width, int height) override;
  void Fill(int left, int top, int width, int height, uint32_t argb) override;

 private:
  QPainter *p_;
};

// The drawing operations of the editing.
void ged_draw_line_with_handles(GedCanvas &c, int x0, int y0, int x1, int y1);
void ged_draw_box_outline(GedCanvas &c, int x0, int y0, int x1, int y1);
void ged_draw_cell_outline(GedCanvas &c, int x0, int y0, int x1, int y1);
void ged_draw_grid_edge(GedCanvas &c, int x0, int y0, int x1, int y1);
void ged_draw_grid_overlay(GedCanvas &c, const GraphContext *ctx, GedViewState &v);
void ged_draw_grid_feedback(GedCanvas &c, const GraphContext *ctx, GedViewState &v, GedPoint p);
void ged_draw_outline(GedCanvas &c, const GedOutline &o);
void ged_draw_marker_selection(GedCanvas &c, const GraphContext *ctx, GedViewState &v, bool with_box,
                               bool label);
// The selection over the graph after each repaint (nothing while a drag is
// active).
void ged_draw_selection(GedCanvas &c, const GraphContext *ctx, GedViewState &v);
