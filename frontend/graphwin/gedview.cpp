// Editing in a graph view of the started Graph Editor: presses, drags,
// releases, double and right clicks, arrow keys and the Shift timer become
// the graph's events; drag feedback and the selection are drawn over the
// graph's picture.  The view never moves an object itself.
#include "frontend/graphwin/gedview.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "frontend/graphwin/gedbrowser.h"
#include "frontend/graphwin/graphframe.h"
#include "frontend/shell/consolewindows.h"
#include "engine/class/clspath.h"
#include "engine/class/clsstore.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphwin/gedhooks.h"
#include "graphwin/gedstate.h"
#include "w/pump.h"
#include "w/uibackend.h"

// ---- the canvas ------------------------------------------------------------------------------

void GedPainterCanvas::SetPen(uint32_t argb, int width, bool antialias, bool square_caps) {
  QPen pen(QColor::fromRgba(argb));
  pen.setWidth(width);
  pen.setCapStyle(square_caps ? Qt::SquareCap : Qt::FlatCap);
  p_->setPen(pen);
  // Without a brush, Rect draws outlines only; Fill brings its own colour and does not depend on
  // the pen.
  p_->setBrush(Qt::NoBrush);
  p_->setRenderHint(QPainter::Antialiasing, antialias);
}

void GedPainterCanvas::Line(int x0, int y0, int x1, int y1) { p_->drawLine(x0, y0, x1, y1); }
void GedPainterCanvas::Rect(int left, int top, int width, int height) {
  p_->drawRect(left, top, width, height);
}
void GedPainterCanvas::Fill(int left, int top, int width, int height, uint32_t argb) {
  p_->fillRect(left, top, width, height, QColor::fromRgba(argb));
}

// ---- drawing -------------------------------------------------------------------------------------

namespace {
// The top byte is the opacity: 0xFF is solid, 0xAA two thirds, and 0x77 a little under half, so
// the graph shows through the grid.
constexpr uint32_t RED = 0xFFFF0000, OUTLINE = 0xAAFF0000, CELL = 0xF0FF0000, GRID = 0x77FF0000;

// With a one-pixel pen a 4 by 4 rectangle covers 5 by 5 pixels, so starting 2 pixels up and left
// centres each handle on its end point.
void handles(GedCanvas &c, int x0, int y0, int x1, int y1) {
  c.Line(x0, y0, x1, y1);
  c.Rect(x0 - 2, y0 - 2, 4, 4);
  c.Rect(x1 - 2, y1 - 2, 4, 4);
}
}  // namespace

void ged_draw_line_with_handles(GedCanvas &c, int x0, int y0, int x1, int y1) {
  c.SetPen(RED, 1, true, false);
  handles(c, x0, y0, x1, y1);
}

// Takes (x0, y0) as the bottom left corner and draws upwards: (10, 50) and (30, 20) give height
// 30, top 20 and width 20.
void ged_draw_box_outline(GedCanvas &c, int x0, int y0, int x1, int y1) {
  c.SetPen(OUTLINE, 1, true, false);
  const int h = std::abs(y0 - y1);
  c.Rect(x0, y0 - h, std::abs(x0 - x1), h);
}

// Unlike the box outline, this takes (x0, y0) as the top left corner and extends right and down.
void ged_draw_cell_outline(GedCanvas &c, int x0, int y0, int x1, int y1) {
  c.SetPen(CELL, 2, true, false);
  c.Rect(x0, y0, std::abs(x0 - x1), std::abs(y0 - y1));
}

void ged_draw_grid_edge(GedCanvas &c, int x0, int y0, int x1, int y1) {
  c.SetPen(CELL, 3, true, false);
  c.Line(x0, y0, x1, y1);
}

void ged_draw_outline(GedCanvas &c, const GedOutline &o) {
  if (o.shape == GedShape::line) ged_draw_line_with_handles(c, o.a.x, o.a.y, o.b.x, o.b.y);
  else if (o.shape == GedShape::box) ged_draw_box_outline(c, o.a.x, o.a.y, o.b.x, o.b.y);
}

// The lines run between the extremes of the other list, so neither list has to be sorted. With
// rows 10, 40, 90 and columns 20, 60, each row line goes from x 20 to 60 and each column line from
// y 10 to 90. Empty lists must return first, because their minimum could not be read. The selected
// cell is filled last, over the lines.
void ged_draw_grid_overlay(GedCanvas &c, const GraphContext *ctx, GedViewState &v) {
  ged_read_grid(ctx, &v.rows, &v.cols);
  if (v.rows.empty() || v.cols.empty()) return;
  c.SetPen(GRID, 1, true, true);
  const auto [cl, ch] = std::minmax_element(v.cols.begin(), v.cols.end());
  const auto [rl, rh] = std::minmax_element(v.rows.begin(), v.rows.end());
  for (int32_t y : v.rows) c.Line(*cl, y, *ch, y);
  for (int32_t x : v.cols) c.Line(x, *rl, x, *rh);
  const GedBox b = ged_selection_pixels(ctx);
  c.Fill(b.x0, b.y1, std::abs(b.x1 - b.x0), std::abs(b.y1 - b.y0), GRID);
}

// Finds the grid cell around p, then lets ged_grid_choice pick one of its four edges or the whole
// cell. Without a drag mode the stored rows and columns are emptied, so no old grid stays in the
// view state.
void ged_draw_grid_feedback(GedCanvas &c, const GraphContext *ctx, GedViewState &v, GedPoint p) {
  if (ctx->ged.drag_mode == GED_DRAG_NONE) {
    v.rows.clear();
    v.cols.clear();
    return;
  }
  ged_read_grid(ctx, &v.rows, &v.cols);
  if (v.rows.empty() || v.cols.empty()) return;
  const GedBox b = ged_find_grid_cell(v.rows, v.cols, p);
  switch (ged_grid_choice(b, p)) {
    case GedGridPick::y0: ged_draw_grid_edge(c, b.x0, b.y0, b.x1, b.y0); break;
    case GedGridPick::y1: ged_draw_grid_edge(c, b.x0, b.y1, b.x1, b.y1); break;
    case GedGridPick::x0: ged_draw_grid_edge(c, b.x0, b.y0, b.x0, b.y1); break;
    case GedGridPick::x1: ged_draw_grid_edge(c, b.x1, b.y0, b.x1, b.y1); break;
    case GedGridPick::cell: ged_draw_cell_outline(c, b.x0, b.y0, b.x1, b.y1); break;
  }
}

void ged_draw_marker_selection(GedCanvas &c, const GraphContext *ctx, GedViewState &v, bool with_box,
                               bool label) {
  // The marks are kept in v.marks and the result may point there, so it should be used before the
  // next call for this view; null means there is nothing to draw.
  const GedMarks *found = ged_plot_marks_cached(ctx, with_box, label, &v.marks);
  if (!found) return;
  const GedMarks &m = *found;
  // Crosses are drawn without anti-aliasing, in the context's line width.
  const int width = std::max(1, (int)std::lround(ctx->dev_linewidth));
  c.SetPen(RED, width, false, false);
  for (const GedPoint &p : m.crosses) {
    c.Line(p.x - m.size, p.y, p.x + m.size, p.y);
    c.Line(p.x, p.y - m.size, p.x, p.y + m.size);
  }
  if (m.box)
    c.Rect(m.bounds.x0, m.bounds.y0, m.bounds.x1 - m.bounds.x0, m.bounds.y1 - m.bounds.y0);
  // Puts back the thin, anti-aliased pen, since the crosses changed both the width and the hint.
  c.SetPen(RED, 1, true, false);
}

// The Grid Edit overlay is decided first, so it stays during a drag. The other marks disappear
// while drag_active is set and need the Pointer tool and an active selection.
void ged_draw_selection(GedCanvas &c, const GraphContext *ctx, GedViewState &v) {
  const GraphEditState &s = ctx->ged;
  if (s.tool_mode == GED_TOOL_GRID && s.sel_active && s.drag_mode != GED_DRAG_NONE) {
    ged_draw_grid_overlay(c, ctx, v);
    return;
  }
  if (s.drag_active) return;
  if (s.tool_mode != GED_TOOL_POINTER || !s.sel_active) return;
  c.SetPen(RED, 1, true, false);
  const GedBox b = ged_selection_pixels(ctx);
  // The first two groups draw crosses on the plot's points and differ in the surrounding box;
  // marker labels pass the label flag as well. Arrows and reference lines get end handles, and a
  // kind without a case of its own gets a plain rectangle whose top is b.y1.
  switch (s.sel_kind) {
    case GED_KIND_LINE:
    case GED_KIND_SCATTER:
    case GED_KIND_BARM:
    case GED_KIND_PCARROW:
    case GED_KIND_CONNECTED:
    case GED_KIND_DOT: ged_draw_marker_selection(c, ctx, v, true, false); break;
    case GED_KIND_AREA:
    case GED_KIND_SPIKE:
    case GED_KIND_BAR:
    case GED_KIND_DROPLINE: ged_draw_marker_selection(c, ctx, v, false, false); break;
    case GED_KIND_MLABEL: ged_draw_marker_selection(c, ctx, v, true, true); break;
    case GED_KIND_ARROW:
    case GED_KIND_REFLINE: handles(c, b.x0, b.y0, b.x1, b.y1); break;
    case GED_KIND_DOTPLOTLINE: c.Line(b.x0, b.y0, b.x1, b.y1); break;
    default: c.Rect(b.x0, b.y1, std::abs(b.x1 - b.x0), std::abs(b.y0 - b.y1)); break;
  }
}

// ---- the view's editing ----------------------------------------------------------------------------

namespace {
// Pixels between press and pointer at which a press becomes a drag; exactly 7 already counts.
constexpr double DRAG_THRESHOLD = 7;
GedPoint gp(QPoint p) { return {p.x(), p.y()}; }
QPoint qp(GedPoint p) { return {p.x, p.y}; }

// The Command window, focused, when there is one.
CmdEdit *command_window() {
  // The frame operations or this one entry may be missing; the result may be null too, so callers
  // test it.
  const UiFrameOps *ops = ui_frame();
  if (ops && ops->activate_command) ops->activate_command();
  return CmdEdit::instance();
}
}  // namespace

// Both ends are included: a page 100 wide allows 0 to 100. The max with 0 keeps the bounds in
// order for a negative size, for which std::clamp would be undefined. ctx_ must not be null.
QPoint GraphView::InPage(QPoint pt) const {
  int32_t w, h;
  ged_page_size(ctx_, &w, &h);
  return {std::clamp(pt.x(), 0, std::max(w, 0)), std::clamp(pt.y(), 0, std::max(h, 0))};
}

GedPoint GraphView::PagePoint(QPoint pt) const {
  int32_t w, h;
  ged_page_size(ctx_, &w, &h);
  // True when the Pointer tool is at work and no handle is grabbed. It depends on edit_.grabbed,
  // so a caller has to convert its point before resetting that field.
  const bool keep_box = ctx_->ged.tool_mode == GED_TOOL_POINTER && edit_.grabbed < 0;
  return ged_clamp_to_page(ctx_, gp(pt), gp(edit_.press), w, h, keep_box);
}

// A true result also means that ctx_ is set, which DrawEditing relies on.
bool GraphView::Editing() const {
  const GraphFrame *f = GetGraphFrame();
  return ctx_ && f && f->editing;
}

// Remembers the last shape, so a run of mouse moves does not set the same cursor again and again.
void GraphView::SetEditCursor(int shape) {
  if (edit_.cursor == shape) return;
  edit_.cursor = shape;
  setCursor(QCursor((Qt::CursorShape)shape));
}

// The id goes back to 0, meaning no timer, so that timerEvent and a later call do not act on a
// dead id.
void GraphView::StopShiftTimer() {
  if (ctx_ && ctx_->ged.shift_timer) {
    killTimer((int)ctx_->ged.shift_timer);
    ctx_->ged.shift_timer = 0;
  }
}

// Draws at once instead of queueing, and then lets the browser hook, if installed, rebuild a
// marked tree.
void GraphView::RedrawNow() {
  if (!ctx_) return;
  repaint();
  if (auto f = gedi_browser_ops().rebuild_if_marked) f(ctx_);
}

// With the toolbar's operations installed, this ends in GedPropsBar::Load for the graph's current
// kind.
void GraphView::ShowObjectToolbar() {
  if (!ctx_) return;
  if (auto f = gedi_toolbar_ops().show_for_kind) f(ctx_, ctx_->ged.toolbar_kind);
}

// Chooses from the point of the press. The result stays in edit_.grabbed, where it shapes the drag
// outline and the clamping in PagePoint, until the release or the next press sets it to -1.
void GraphView::PickNearerHandle() {
  if (!ctx_) return;
  edit_.grabbed = ged_pick_nearer_handle(ctx_, gp(edit_.press));
}

bool GraphView::OnSysCommand(int id) {
  if (!ctx_ || id != 0xF900) return false;
  return OnCommand(GRAPHWIN_CMD_PREFS);
}

// Recognises entries by their data, not their text, and leaves a menu without Copy untouched. The
// Paste entry is made once and found by its data at later openings.
void GraphView::InitMenuPopup(QMenu *menu) {
  QAction *copy = nullptr, *paste = nullptr;
  for (QAction *a : menu->actions()) {
    if (a->data().toInt() == GRAPHWIN_CMD_COPY) copy = a;
    if (a->data().toInt() == GRAPHWIN_CMD_PASTE) paste = a;
  }
  if (!copy) return;
  copy->setText("&Copy Graph\tCtrl+C");
  copy->setEnabled(true);
  if (!paste) {
    const QList<QAction *> all = menu->actions();
    const qsizetype at = all.indexOf(copy) + 1;
    paste = new QAction("&Paste Text in Command Window\tCtrl+V", menu);
    paste->setData(GRAPHWIN_CMD_PASTE);
    // Goes directly after Copy; when Copy is the last entry the null position appends it.
    menu->insertAction(at < all.size() ? all[at] : nullptr, paste);
  }
  std::string clip;
  // Paste is enabled only when the clipboard operation exists, succeeds and gives a non-empty
  // text.
  const bool text = ui().clipboard_get_text && ui().clipboard_get_text(&clip) && !clip.empty();
  paste->setEnabled(text);
}

// Draws one kind of feedback, tried in order: the outline of a pointer drag, the new line, the
// grid feedback, and otherwise the selection.
void GraphView::DrawEditing(QPainter *p) {
  if (!Editing()) return;
  GedPainterCanvas c(p);
  if (edit_.captured && ctx_->ged.drag_active && ctx_->ged.tool_mode == GED_TOOL_POINTER) {
    ged_draw_outline(c, edit_.outline);
    return;
  }
  // The new line does not wait for drag_active, so it shows from the first move after the press.
  if (edit_.captured && ctx_->ged.tool_mode == GED_TOOL_LINE && edit_.outline.shape != GedShape::none) {
    ged_draw_outline(c, edit_.outline);
    return;
  }
  if (edit_.captured && ctx_->ged.tool_mode == GED_TOOL_GRID && edit_.grid_feedback) {
    ged_draw_grid_feedback(c, ctx_, edit_, gp(edit_.grid_point));
    return;
  }
  ged_draw_selection(c, ctx_, edit_);
}

void GraphView::focusInEvent(QFocusEvent *e) {
  QWidget::focusInEvent(e);
  if (!ctx_ || !Editing()) return;
  // The browser follows the graph that has the focus.
  gedbrowser_mark(this, true);
  int type = 0;
  const cls_key k = cls_find_key("._Gr_Global.edit_graph");
  // A missing global gives null and counts as a different graph, so the editor is opened for this
  // one; when the names match nothing is sent.
  const char *edited = k != CLS_NULL ? cls_get_string(k, &type) : nullptr;
  if (!edited || std::strcmp(edited, ctx_->name) != 0) (void)ged_open_editor(ctx_, ged_echo());
}

// Starts a gesture that the move and release handlers finish. State left by an earlier drag is
// cleared before the page test, so even a press outside the page ends it.
void GraphView::mousePressEvent(QMouseEvent *e) {
  // A click brings the graph to the top of the graph windows.
  if (ctx_) gph_window_activate(ctx_);
  if (!ctx_ || !Editing()) return QWidget::mousePressEvent(e);
  GraphEditState &s = ctx_->ged;
  int32_t w, h;
  ged_page_size(ctx_, &w, &h);
  const QPoint pt = e->position().toPoint();
  if (e->button() == Qt::RightButton) {
    // One right click at a time: the next waits for the programs' menu.
    if (HasContextPoint()) return;
    // Kept in screen coordinates and stored before the click is sent, so the point is already
    // there when the programs ask for their menu.
    context_point_ = e->globalPosition().toPoint();
    (void)ged_send_right_click(ctx_, gp(pt));
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  s.drag_active = 0;
  edit_.grabbed = -1;
  edit_.outline = {};
  edit_.grid_feedback = false;
  if (pt.x() < 0 || pt.y() < 0 || pt.x() > w || pt.y() > h) {
    // Tells the release handler to send nothing for this press.
    edit_.pressed_inside = false;
    return;
  }
  edit_.pressed_inside = true;
  if (s.tool_mode == GED_TOOL_POINTER || s.tool_mode == GED_TOOL_LINE) {
    edit_.shift_down = (e->modifiers() & Qt::ShiftModifier) != 0;
    // The old timer must stop first; overwriting its id would leave it running with no way to kill
    // it.
    StopShiftTimer();
    s.shift_timer = (uint32_t)startTimer(GED_SHIFT_TIMER_MS);
  }
  edit_.press = pt;
  edit_.captured = true;
  if (ged_hit_selection(ctx_, pt.x(), pt.y())) {
    // A press on the existing selection may be a click or the start of a drag, so the click is
    // held back. The move handler sends it when the drag starts, the release handler when there
    // was none.
    edit_.click_deferred = true;
  } else {
    edit_.click_deferred = false;
    // The programs select what is under the pointer before any drag.
    (void)ged_send_left_click(ctx_, gp(pt), true);
  }
}

void GraphView::mouseMoveEvent(QMouseEvent *e) {
  if (!ctx_ || !Editing()) return QWidget::mouseMoveEvent(e);
  GraphEditState &s = ctx_->ged;
  const QPoint pt = qp(PagePoint(InPage(e->position().toPoint())));
  const bool shift = (e->modifiers() & Qt::ShiftModifier) != 0;
  if (edit_.captured) {
    // Once set, drag_active stays on until the gesture ends, so moving back near the press does
    // not cancel the drag.
    if (!s.drag_active &&
        ged_distance(pt.x(), pt.y(), edit_.press.x(), edit_.press.y()) >= DRAG_THRESHOLD) {
      s.drag_active = 1;
      if (edit_.click_deferred) {
        edit_.click_deferred = false;
        (void)ged_send_left_click(ctx_, gp(edit_.press), true);
        update();
        // The held-back click goes out first, at the press point and not the current one; the
        // outline waits for the next move.
        return;
      }
    }
    if (s.tool_mode == GED_TOOL_POINTER) {
      // The selection cannot be dragged, so the arrow shows and no outline is made.
      if (s.drag_mode == GED_DRAG_NONE) {
        SetEditCursor(Qt::ArrowCursor);
        update();
        return;
      }
      static constexpr int DRAG_CURSORS[] = {Qt::ArrowCursor, Qt::SizeAllCursor, Qt::SizeHorCursor,
                                             Qt::SizeVerCursor};
      // drag_mode is the index into the table: 2 gives the horizontal cursor. The clamp keeps an
      // unexpected value inside the four entries.
      const int want = DRAG_CURSORS[std::clamp(s.drag_mode, 0, 3)];
      if (edit_.cursor != want) {
        SetEditCursor(want);
        update();
      }
      // Below the threshold only the cursor changes.
      if (!s.drag_active) return;
      GedPoint p = gp(pt);
      edit_.shift_down = shift;
      const GedPoint anchor = gp(edit_.press);
      if (shift) ged_constrain_point(&p, 0, 0, &anchor, true);
      // The outline runs from the press to the current point and is only feedback; the programs
      // get the final point when the button is released.
      edit_.outline = ged_drag_outline(ctx_, p, anchor, edit_.grabbed, shift);
      update();
    } else if (s.tool_mode == GED_TOOL_GRID) {
      SetEditCursor(Qt::SizeAllCursor);
      edit_.grid_feedback = true;
      // Only the point is stored; the cell or edge under it is worked out at painting time.
      edit_.grid_point = pt;
      update();
    } else if (s.tool_mode == GED_TOOL_LINE) {
      GedPoint p = gp(pt);
      edit_.shift_down = shift;
      // The line tool passes the press as the fixed start coordinates, where the Pointer tool
      // above passes it as an anchor.
      if (shift) ged_constrain_point(&p, edit_.press.x(), edit_.press.y(), nullptr, false);
      edit_.outline = {GedShape::line, gp(edit_.press), p};
      update();
    }
    return;
  }
  // From here on no button is held, and the cursor hints at how the selection under the pointer
  // could be dragged.
  if (s.drag_mode == GED_DRAG_NONE || s.tool_mode != GED_TOOL_POINTER) return;
  switch (s.sel_kind) {
    case GED_KIND_LINE:
    case GED_KIND_ARROW:
      if (ged_hit_line(ctx_, pt.x(), pt.y())) SetEditCursor(Qt::SizeAllCursor);
      break;
    case GED_KIND_TEXTBOX:
      if (ged_hit_selection(ctx_, pt.x(), pt.y())) SetEditCursor(Qt::SizeAllCursor);
      break;
    case GED_KIND_REFLINE:
      if (ged_hit_line(ctx_, pt.x(), pt.y()))
        SetEditCursor(s.drag_mode == GED_DRAG_HORIZONTAL ? Qt::SizeHorCursor : Qt::SizeVerCursor);
      break;
    default: SetEditCursor(Qt::ArrowCursor); break;
  }
}

// Closes the gesture in one of three ways: a button-up at the final point after a drag, the
// held-back click, or a button-up at the press point.
void GraphView::mouseReleaseEvent(QMouseEvent *e) {
  if (!ctx_ || !Editing()) return QWidget::mouseReleaseEvent(e);
  if (e->button() != Qt::LeftButton) return;
  GraphEditState &s = ctx_->ged;
  if (!edit_.pressed_inside) {
    edit_.captured = false;
    return;
  }
  StopShiftTimer();
  const QPoint pt = InPage(e->position().toPoint());
  if (!edit_.captured) {
    // The release of a double click: its press came as the double click.
    edit_.grabbed = -1;
    (void)ged_send_button_up(ctx_, gp(pt), false);
    s.drag_active = 0;
    return;
  }
  // Has to come before edit_.grabbed is reset, because PagePoint reads it to decide how to clamp.
  // The Shift branch below needs the old value as well.
  GedPoint cur = PagePoint(pt);
  edit_.captured = false;
  if (e->modifiers() & Qt::ShiftModifier) {
    const GedPoint anchor = gp(edit_.press);
    if (edit_.grabbed < 0 && s.tool_mode == GED_TOOL_LINE)
      ged_constrain_point(&cur, anchor.x, anchor.y, nullptr, false);
    else
      ged_constrain_point(&cur, 0, 0, &anchor, true);
  }
  edit_.current = qp(cur);
  edit_.grabbed = -1;
  edit_.outline = {};
  edit_.grid_feedback = false;
  // drag_active is left set on purpose of the drawing code, which shows no selection marks while
  // it is on; the next press clears it.
  if (s.drag_active) {
    // The marks stay hidden until the next press or selection.
    (void)ged_send_button_up(ctx_, cur, false);
    update();
    return;
  }
  // Without a drag the press point is sent and not the release point, so a slip of a few pixels
  // does not count as a move.
  if (edit_.click_deferred) (void)ged_send_left_click(ctx_, gp(edit_.press), true);
  else (void)ged_send_button_up(ctx_, gp(edit_.press), false);
  update();
}

// Does not set captured, so the release that follows takes the short branch of mouseReleaseEvent.
void GraphView::mouseDoubleClickEvent(QMouseEvent *e) {
  if (!ctx_ || !Editing()) return QWidget::mouseDoubleClickEvent(e);
  if (e->button() != Qt::LeftButton) return;
  StopShiftTimer();
  if (ctx_->ged.tool_mode == GED_TOOL_POINTER) (void)ged_send_double_click(ctx_);
}

// Accepting the override makes Qt deliver Ctrl+Tab and Ctrl+F4 as key presses, which EditKeyPress
// handles, instead of firing a shortcut.
bool GraphView::event(QEvent *e) {
  if (e->type() == QEvent::ShortcutOverride) {
    auto *k = static_cast<QKeyEvent *>(e);
    if ((k->modifiers() & Qt::ControlModifier) && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_F4)) {
      e->accept();
      return true;
    }
  }
  return QWidget::event(e);
}

// Returns true when the key has been used up, and false when the caller should treat it further.
bool GraphView::EditKeyPress(QKeyEvent *e) {
  if (!ctx_) return false;
  GraphFrame *frame = GetGraphFrame();
  const Qt::KeyboardModifiers mods = e->modifiers();
  if ((mods & Qt::ControlModifier) && e->key() == Qt::Key_Tab && frame) {
    // The next tab in the frame's order, the first after the last.
    QMdiArea *area = frame->area();
    const QList<QMdiSubWindow *> list = area->subWindowList();
    if (!list.isEmpty()) {
      // With three windows, index 2 is followed by 0. Without a current window indexOf gives -1,
      // so the first one is taken.
      const qsizetype i = list.indexOf(area->currentSubWindow());
      area->setActiveSubWindow(list[(i + 1) % list.size()]);
    }
    if (GraphView *v = frame->ActiveView()) v->setFocus();
    return true;
  }
  if ((mods & Qt::ControlModifier) && e->key() == Qt::Key_F4) {
    // The child frame asks about unsaved changes before it closes.
    if (auto *child = qobject_cast<QMdiSubWindow *>(parentWidget())) child->close();
    return true;
  }
  GraphEditState &s = ctx_->ged;
  // Arrows and the page keys are taken here only when the selection has a drag mode; otherwise
  // they fall through to the text test below.
  if (s.drag_mode != GED_DRAG_NONE) {
    // Pixels per key press.
    const int step = (mods & Qt::ShiftModifier) ? 10 : 2;
    switch (e->key()) {
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        if (CmdEdit *cmd = command_window()) {
          cmd->setFocus();
          QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text());
          QApplication::sendEvent(cmd, &copy);
        }
        return true;
      case Qt::Key_Left:
      case Qt::Key_Up:
      case Qt::Key_Right:
      case Qt::Key_Down: {
        // The first arrow starts from the centre of the selection: edges 10 and 31 give 20, and
        // three presses of Right lead to 22, 24 and 26. The sum is made in 64 bits so that large
        // coordinates do not overflow. Later presses go on from edit_.current.
        if (!s.drag_active) {
          const GedBox b = ged_selection_pixels(ctx_);
          edit_.press = edit_.current = QPoint((int)(((int64_t)b.x0 + b.x1) / 2),
                                               (int)(((int64_t)b.y0 + b.y1) / 2));
        }
        QPoint c = edit_.current;
        if (e->key() == Qt::Key_Left) c.rx() -= step;
        if (e->key() == Qt::Key_Up) c.ry() -= step;
        if (e->key() == Qt::Key_Right) c.rx() += step;
        if (e->key() == Qt::Key_Down) c.ry() += step;
        edit_.current = qp(PagePoint(c));
        // On the first press drag_active is still 0, so the outline is worked out from the second
        // press on.
        if (s.drag_active) {
          edit_.outline = ged_drag_outline(ctx_, gp(edit_.current), gp(edit_.press), edit_.grabbed, false);
          update();
        }
        (void)ged_send_left_click(ctx_, gp(edit_.press), true);
        s.drag_active = 1;
        return true;
      }
      default: break;
    }
  }
  // A typed character goes to the Command window, unless a modal loop of
  // the console holds the engine.
  const QString text = e->text();
  if (!text.isEmpty() && text[0].isPrint() && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
    // The character is dropped but reported as used, so nothing else acts on it during the modal
    // loop.
    if (modal_loop_level != 0) return true;
    if (CmdEdit *cmd = command_window()) {
      cmd->setFocus();
      // The Command window gets an event of its own with the same key, modifiers and text.
      QKeyEvent copy(e->type(), e->key(), e->modifiers(), text);
      QApplication::sendEvent(cmd, &copy);
    }
    return true;
  }
  return false;
}

// A held arrow key sends repeated releases; skipping those lets the whole series end in one
// button-up when the key is really let go.
void GraphView::keyReleaseEvent(QKeyEvent *e) {
  if (!ctx_ || e->isAutoRepeat()) return QWidget::keyReleaseEvent(e);
  GraphEditState &s = ctx_->ged;
  switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
      if (s.drag_mode == GED_DRAG_NONE) break;
      (void)ged_send_button_up(ctx_, gp(edit_.current), true);
      // Makes the next arrow press start again from the centre of the selection.
      s.drag_active = 0;
      edit_.outline = {};
      return;
    default: break;
  }
  QWidget::keyReleaseEvent(e);
}

void GraphView::timerEvent(QTimerEvent *e) {
  if (!ctx_ || (uint32_t)e->timerId() != ctx_->ged.shift_timer) return QWidget::timerEvent(e);
  // The outline follows Shift without the mouse moving.
  const bool shift = (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
  // Most ticks end here, as the outline needs new work only when Shift has changed since the last
  // look.
  if (shift == edit_.shift_down) return;
  edit_.shift_down = shift;
  const QPointF at = mapFromGlobal(QCursor::pos());
  // A made-up move at the pointer's present place, with the left button held and the new Shift
  // state, sends the change through the same code as a real move.
  QMouseEvent move(QEvent::MouseMove, at, mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                   shift ? Qt::ShiftModifier : Qt::NoModifier);
  mouseMoveEvent(&move);
}
