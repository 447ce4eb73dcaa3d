// The Results window's frames: the view with its status bar, the child
// frame of the main frame's workspace that holds it, and the floating frame
// that holds it while the Results window floats.
#pragma once
#include <QAbstractScrollArea>
#include <QFont>
#include <QImage>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QStatusBar>
#include <QWidget>

#include "w/fontprefs.h"

class QMenu;
class QMouseEvent;
class QPainter;

class ResultsText;

// The Results view: the text area and the status bar inside it.
class ResultsView : public QWidget {
  Q_OBJECT
 public:
  explicit ResultsView(QWidget *parent = nullptr);
  QStatusBar *status_bar() const { return status_; }
  ResultsText *text_area() const { return text_; }

 private:
  ResultsText *text_ = nullptr;
  QStatusBar *status_ = nullptr;
};

// The text area: rows of the Results pane's line ring painted with the
// pane's scheme colours and font, scrolled by the pane's top line.
class ResultsText : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit ResultsText(QWidget *parent = nullptr);
  ~ResultsText() override;
  // The shown text area (the floating frame's while the window floats).
  static ResultsText *shown();
  // The row height in pixels: the font's height and the line gap.
  int row_height() const;
  const QFont &row_font() const { return font_; }
  // Takes the pane's font and line gap again and lays out the rows.
  void refresh_font();
  // Follows a change of the ring: scroll range and a repaint.
  void sync();
  // The back buffer exists (double buffering on, painted at least once).
  bool has_back_buffer() const { return !back_.isNull(); }
  // The context menu as it is offered now.
  QMenu *build_context_menu();
  // Runs a Results command id (146, 131, 171, 163, 32881, 150, 0xF200,
  // 0xF800).
  void command(int id);
  // The selected rows drawn as a picture (the rows' own colours, no
  // selection marks); a null image without a selection.
  QImage selection_picture() const;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  // A font given to the view is the pane's font taken again.
  void changeEvent(QEvent *event) override;

 private:
  QFont font_;
  FontDesc laid_font_{};  // the pane's font the rows were laid out in
  int laid_gap_ = -1;
  int ascent_ = 10, char_w_ = 8, font_h_ = 12;
  QPixmap back_;
  bool syncing_ = false;
  bool dragging_ = false;
  // Paints rows first to last with row top at the painter's y 0.
  void paint_rows(QPainter *p, int64_t first, int64_t last, int64_t top, bool marks) const;
  // The line index and column under a point of the viewport; false below
  // the stored lines.
  bool cell_at(const QPoint &pos, int32_t *line, int32_t *col) const;
  void show_status(const QString &text);
  // Lays the hidden window out at its size, down to the viewport.
  void lay_out_hidden();
};

// Scrolls the shown Results text area: a CMDWIN_SCROLL request.
void results_scroll(int request);

// The MDI child "TextWin": it cannot be closed by the user (close box,
// Ctrl+F4); its system menu has no Close and offers the preferences and
// the font.
class ChildFrame : public QMdiSubWindow {
  Q_OBJECT
 public:
  explicit ChildFrame(QWidget *parent = nullptr);
  ResultsView *view() const { return qobject_cast<ResultsView *>(widget()); }
  // Set when the frame is to be maximized once it is placed.
  bool maximize_pending = false;
  // False from construction: a close is honoured only when set.
  bool close_allowed = false;

 protected:
  void closeEvent(QCloseEvent *event) override;
};

// A frame of its own, owned by the main frame, captioned "Results"; the
// user cannot close it.
class FloatingFrame : public QWidget {
  Q_OBJECT
 public:
  FloatingFrame(QWidget *owner, const QRect &rect);
  ResultsView *view() const { return view_; }
  // The frame's own system menu (Alt+Space): Close grayed, the preferences
  // and the font.
  QMenu *system_menu() const { return system_menu_; }
  // Set by the main frame when it destroys the frame itself.
  bool close_allowed = false;

 protected:
  void closeEvent(QCloseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;

 private:
  ResultsView *view_ = nullptr;
  QMenu *system_menu_ = nullptr;
};

// Places the child frame from entry "TextWin" of the placement table (its
// defaults first; with read_record the stored record over them); initial
// moves it there, otherwise a maximize or restore follows the record.
void childframe_place(ChildFrame *frame, bool read_record, bool initial);
// Stores the child's placement ("show,x,y,cx,cy", show 1 when maximized)
// as the record "TextWin"; the floating frame's rectangle as "TextWinF".
void childframe_save_placement(ChildFrame *frame);
void floatframe_save_placement(FloatingFrame *frame);
// Maximizes the child frame when a maximize is pending and clears the mark.
void childframe_maximize_if_pending(ChildFrame *frame);
// A child in its normal state placed (placed) where it reaches past the
// workspace (whose panes take more room than when it was placed) is moved
// and narrowed into it, whole, so that no scroll bar is needed to reach
// it; inside the workspace it has its placed rectangle.
void childframe_fit_workspace(ChildFrame *frame, QMdiArea *workspace, const QRect &placed);
// Brings a maximized or minimized child frame back to its normal placement.
void childframe_restore_and_place(ChildFrame *frame);
