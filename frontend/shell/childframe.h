// The Results window's frames: the view with its status bar, the child
// frame of the main frame's workspace that holds it, and the floating frame
// that holds it while the Results window floats.
#pragma once
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QWidget>

// The Results view: the text area and the status bar inside it.
class ResultsView : public QWidget {
  Q_OBJECT
 public:
  explicit ResultsView(QWidget *parent = nullptr);
  QStatusBar *status_bar() const { return status_; }

 private:
  QStatusBar *status_ = nullptr;
};

class ChildFrame : public QMdiSubWindow {
  Q_OBJECT
 public:
  explicit ChildFrame(QWidget *parent = nullptr);
  ResultsView *view() const { return qobject_cast<ResultsView *>(widget()); }
  // Set when the frame is to be maximized once it is placed.
  bool maximize_pending = false;
};

// A frame of its own, owned by the main frame, captioned "Results".
class FloatingFrame : public QWidget {
  Q_OBJECT
 public:
  FloatingFrame(QWidget *owner, const QRect &rect);
  ResultsView *view() const { return view_; }

 private:
  ResultsView *view_ = nullptr;
};

// Maximizes the child frame when a maximize is pending and clears the mark.
void childframe_maximize_if_pending(ChildFrame *frame);
// Brings a maximized or minimized child frame back to its normal placement.
void childframe_restore_and_place(ChildFrame *frame);
