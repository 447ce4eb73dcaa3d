// The main frame and the table of its operations for the bridge.
#include "frontend/shell/mainframe.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>

#include "frontend/shell/handles.h"
#include "frontend/shell/textcodec.h"
#include "w/keyqueue.h"

static MainFrame *the_frame = nullptr;

MainFrame::MainFrame() {
  the_frame = this;
  setObjectName("MainFrame");
  status_label_ = new QLabel(this);
  status_label_->setObjectName("StatusText");
  statusBar()->addWidget(status_label_, 1);
  handle_of(this);
}

MainFrame::~MainFrame() {
  if (the_frame == this) the_frame = nullptr;
}

MainFrame *MainFrame::instance() { return the_frame; }

UiId MainFrame::status_bar_window() { return handle_of(statusBar()); }

void MainFrame::set_status_text(const QString &text) { status_label_->setText(text); }
QString MainFrame::status_text() const { return status_label_->text(); }

void MainFrame::ApplyLayout(const char *) {}
void MainFrame::ApplyDockingOptions() {}
void MainFrame::RefreshWindowList() {}
void MainFrame::SetFloatResults(bool) {}
void MainFrame::SaveRecentMenus() {}
void MainFrame::CloseViewerPanes(bool) {}
void MainFrame::SaveWindowState() {}

// Closing never destroys the window: the engine is asked to end the
// session, and its exit ends the program.
void MainFrame::closeEvent(QCloseEvent *event) {
  event->ignore();
  keyq_push_string("exit, clear\r");
}

namespace {

QWidget *frame_widget(UiId id) { return handle_widget(id); }

const UiFrameOps OPS = {
    .idle = nullptr,
    .set_title = [](const char *t) { the_frame->setWindowTitle(text_to_qstring(t ? t : "")); },
    .set_document_name = [](const char *n) { the_frame->set_document_name(text_to_qstring(n ? n : "")); },
    .frame_rect = [](UiId id, int *x, int *y, int *cx, int *cy, bool *maximized) {
      QWidget *w = frame_widget(id);
      if (!w) return false;
      *maximized = w->isMaximized();
      const QRect r = *maximized ? w->frameGeometry() : w->normalGeometry();
      *x = r.x(), *y = r.y(), *cx = r.width(), *cy = r.height();
      return true;
    },
    .frame_move = [](UiId id, int x, int y, int cx, int cy) {
      if (QWidget *w = frame_widget(id)) w->setGeometry(x, y, cx, cy);
    },
    .frame_show = [](UiId id, int show) {
      QWidget *w = frame_widget(id);
      if (!w) return;
      switch (show) {
        case UI_HIDE: w->hide(); break;
        case UI_SHOW_MINIMIZED: w->showMinimized(); break;
        case UI_SHOW_MAXIMIZED: w->showMaximized(); break;
        default: w->showNormal(); break;
      }
    },
    .frame_destroy = [](UiId id) {
      if (QWidget *w = frame_widget(id)) w->deleteLater();
    },
};

}  // namespace

const UiFrameOps *mainframe_ops() { return the_frame ? &OPS : nullptr; }
