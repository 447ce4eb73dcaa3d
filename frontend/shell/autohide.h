// The widgets of the panes' auto-hide and docking guides: the tab that an
// unpinned pane leaves on its edge of the frame, the title bar with the
// pin button that panes carry while pinning is allowed, and the guides
// shown over the frame while a pane is dragged.
#pragma once
#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <functional>

class QDockWidget;
class QLabel;
class QToolButton;

// The tab of an auto-hidden pane: its title, written upwards on a bar at
// the left or right edge.  Hovering it slides the pane out; a click slides
// it out with the focus.
class AutoHideTab : public QAbstractButton {
  Q_OBJECT
 public:
  AutoHideTab(QDockWidget *dock, bool vertical, QWidget *parent);
  QDockWidget *dock() const { return dock_; }
  std::function<void()> hovered;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *) override;
  void enterEvent(QEnterEvent *) override;

 private:
  QPointer<QDockWidget> dock_;
  bool vertical_;
};

// A pane's title bar while pinning is allowed: the title, the pin (auto
// hide while docked, dock again while auto-hidden), float and close as the
// pane's features allow.  Presses it does not use go to the pane, so that
// dragging the bar moves the pane.
class PaneTitleBar : public QWidget {
  Q_OBJECT
 public:
  PaneTitleBar(QDockWidget *dock, std::function<void()> pin);
  // Shows the buttons for the pane's state: pinned shows the pin upright.
  void update_state(bool auto_hidden);
  QToolButton *pin_button() const { return pin_; }
  QSize sizeHint() const override;

 private:
  QDockWidget *dock_;
  QLabel *title_;
  QToolButton *pin_, *float_, *close_;
};

// Where a dragged pane can be dropped: a side of the frame, or the middle
// or a side of a pane under the cursor.
struct GuideTarget {
  enum Kind { NONE, FRAME, PANE } kind = NONE;
  Qt::DockWidgetArea side = Qt::NoDockWidgetArea;  // NoDockWidgetArea: the pane's middle
  QDockWidget *pane = nullptr;
  bool operator==(const GuideTarget &o) const { return kind == o.kind && side == o.side && pane == o.pane; }
};

// The guides over the frame: four at the middle of the frame's sides, and
// five (middle, left, right, top, bottom) over the pane under the cursor;
// the one under the cursor is drawn lit.  Mouse events pass through.
class DockGuides : public QWidget {
  Q_OBJECT
 public:
  explicit DockGuides(QWidget *frame);
  // The frame's docking region, in the frame's coordinates.
  void set_region(const QRect &region) { region_ = region; }
  // The pane under the cursor (none: only the frame's guides).
  void set_pane(QDockWidget *pane, const QRect &rect_in_frame);
  // The guide at a point of the frame, and the one drawn lit.
  GuideTarget target_at(const QPoint &p) const;
  void set_lit(const GuideTarget &t);
  // The squares of the guides, in the frame's coordinates.
  QRect frame_guide(Qt::DockWidgetArea side) const;
  QRect pane_guide(Qt::DockWidgetArea side) const;
  static constexpr int SIZE = 32;

 protected:
  void paintEvent(QPaintEvent *) override;

 private:
  QRect region_, pane_rect_;
  QDockWidget *pane_ = nullptr;
  GuideTarget lit_;
};
