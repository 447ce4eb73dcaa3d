// The Results window's frames; the view's text area comes with the Results
// window itself.
#include "frontend/shell/childframe.h"

#include <QVBoxLayout>

#include "frontend/shell/handles.h"

ResultsView::ResultsView(QWidget *parent) : QWidget(parent) {
  setObjectName("ResultsView");
  setFocusPolicy(Qt::StrongFocus);
  auto *box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->addStretch(1);
  status_ = new QStatusBar(this);
  status_->setObjectName("ResultsStatus");
  box->addWidget(status_);
  handle_of(this);
}

ChildFrame::ChildFrame(QWidget *parent) : QMdiSubWindow(parent) {
  setObjectName("ResultsChild");
  setWidget(new ResultsView);
  setWindowTitle("Results");
}

FloatingFrame::FloatingFrame(QWidget *owner, const QRect &rect) : QWidget(owner, Qt::Window) {
  setObjectName("FloatingResults");
  setWindowTitle("Results");
  auto *box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  view_ = new ResultsView(this);
  box->addWidget(view_);
  setGeometry(rect);
}

void childframe_maximize_if_pending(ChildFrame *frame) {
  if (!frame || !frame->maximize_pending) return;
  frame->maximize_pending = false;
  frame->showMaximized();
}

void childframe_restore_and_place(ChildFrame *frame) {
  if (frame && (frame->isMaximized() || frame->isMinimized())) frame->showNormal();
}
