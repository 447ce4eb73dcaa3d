// Viewer panes of the main frame: a dock per docked Viewer with a plain
// frame window inside that the Viewer's window goes into, the walk over
// them, their titles and floating rectangles, closing them with their
// topics kept, and reopening the Viewers of a restored layout at their
// saved topics.
#include <QApplication>
#include <QDockWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/session/settings.h"
#include "frontend/shell/appicons.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/textcodec.h"
#include "w/bridge.h"
#include "w/winpos.h"

namespace {

// Clamps a coordinate into the 16-bit fields of a placement record.
int16_t clamp16(int v) { return (int16_t)std::clamp(v, -32768, 32767); }

}  // namespace

// A dock counts as a Viewer pane when its paneId is a key of docked_viewers_. The value may still
// be null: make_viewer_dock enters the id before any frame exists, so users of the value must test
// it.
bool MainFrame::IsViewerPane(const QDockWidget *dock) const {
  return dock && docked_viewers_.contains(dock->property("paneId").toInt());
}

// The result is a separate list in the order of panes_, so a caller may remove panes while walking
// it.
std::vector<QDockWidget *> MainFrame::ViewerPanes() const {
  std::vector<QDockWidget *> out;
  for (QDockWidget *d : panes_)
    if (IsViewerPane(d)) out.push_back(d);
  return out;
}

QDockWidget *MainFrame::make_viewer_dock(int id) {
  QDockWidget *dock = new_pane_dock("Viewer");
  // viewer_pane_id_of reads the id back from this name, so the two must keep the same form.
  dock->setObjectName(QString("Viewer%1").arg(id));
  dock->setProperty("paneId", id);
  dock->setWindowIcon(app_icon(ICON_VIEWER));
  addDockWidget(Qt::BottomDockWidgetArea, dock);
  dock->resize(300, 300);
  apply_pane_features(dock);
  connect(dock, &QDockWidget::topLevelChanged, this,
          [this, dock](bool floating) { pane_float_changed(dock, floating); });
  panes_.push_back(dock);
  docked_viewers_[id] = nullptr;
  // New ids are the counter plus one, so it must not fall behind an id given from outside: after a
  // dock with id 7, the next new one is 8.
  viewer_counter_ = std::max(viewer_counter_, id);
  pane_title_bar(dock, pinnable != 0);
  return dock;
}

// Takes the number after the six letters: "Viewer12" gives 12. A missing or malformed number,
// zero, a negative one, or one from PANE_COMMAND up gives 0, which keeps Viewer ids below those of
// the fixed panes.
int viewer_pane_id_of(const QString &name) {
  if (!name.startsWith("Viewer")) return 0;
  bool ok = false;
  const int id = name.mid(6).toInt(&ok);
  return ok && id > 0 && id < PANE_COMMAND ? id : 0;
}

// Works in two ways. While restoring_pane_ is set, the new frame goes into that existing dock,
// which keeps its place, and the rectangle is ignored. Otherwise a new dock is made, floated at
// the rectangle and shown.
QDockWidget *MainFrame::CreateViewerPane(int x, int y, int cx, int cy) {
  QDockWidget *dock = restoring_pane_;
  int id;
  if (dock) {
    id = dock->property("paneId").toInt();
    viewer_counter_ = std::max(viewer_counter_, id);
  } else {
    id = viewer_counter_ + 1;
    dock = make_viewer_dock(id);
  }
  auto *frame = new QWidget;
  frame->setObjectName("ViewerFrame");
  auto *box = new QVBoxLayout(frame);
  box->setContentsMargins(0, 0, 0, 0);
  dock->setWidget(frame);
  handle_of(frame);
  docked_viewers_[id] = frame;
  if (dock == restoring_pane_) return dock;
  if (!dock->isFloating()) {
    // A height of 32 or less is replaced by half the width: 600 by 20 becomes 600 by 300.
    if (cy <= 32) cy = cx / 2;
    dock->setFloating(true);
    dock->setGeometry(x, y, cx, cy);
  }
  dock->setWindowTitle("Viewer");
  dock->show();
  return dock;
}

// Accepts the frame's own handle or that of a widget nested inside it, whereas GetNextDockedViewer
// and SetDockedViewerTitle match the frame's handle alone.
QDockWidget *MainFrame::FindViewerPaneByWindow(UiId window) const {
  if (!window) return nullptr;
  QWidget *w = handle_widget(window);
  for (QDockWidget *d : ViewerPanes()) {
    QWidget *frame = docked_viewers_.value(d->property("paneId").toInt());
    if (frame && w && (frame == w || frame->isAncestorOf(w))) return d;
  }
  return nullptr;
}

UiId MainFrame::GetFirstDockedViewer() const {
  const std::vector<QDockWidget *> v = ViewerPanes();
  return v.empty() ? 0 : handle_of(docked_viewers_.value(v.front()->property("paneId").toInt()));
}

// Continues the walk begun by GetFirstDockedViewer, so it expects a frame handle. The last pane or
// an unknown handle gives 0 and ends the walk. Writing i + 1 < size also keeps an empty list from
// wrapping below zero.
UiId MainFrame::GetNextDockedViewer(UiId window) const {
  if (!window) return 0;
  const std::vector<QDockWidget *> v = ViewerPanes();
  for (size_t i = 0; i + 1 < v.size(); ++i)
    if (handle_of(docked_viewers_.value(v[i]->property("paneId").toInt())) == window)
      return handle_of(docked_viewers_.value(v[i + 1]->property("paneId").toInt()));
  return 0;
}

// The map entry goes even when no dock is found. The dock itself is deleted later, from the event
// loop, so that events of its own still being handled can finish.
void MainFrame::remove_viewer_pane(int id) {
  QDockWidget *d = pane(id);
  docked_viewers_.remove(id);
  if (!d) return;
  panes_.erase(std::find(panes_.begin(), panes_.end(), d));
  removeDockWidget(d);
  d->deleteLater();
}

// With viewer_gone the destroy hook is skipped, because the Viewer has already ended and only the
// dock is left to remove.
void MainFrame::CloseDockedViewer(UiId window, bool viewer_gone) {
  QDockWidget *d = FindViewerPaneByWindow(window);
  if (!d) return;
  const int id = d->property("paneId").toInt();
  if (!viewer_gone && viewer_pane_hooks.destroy)
    viewer_pane_hooks.destroy(handle_of(docked_viewers_.value(id)));
  remove_viewer_pane(id);
}

void MainFrame::SetDockedViewerTitle(UiId window, const QString &text) {
  for (QDockWidget *d : ViewerPanes())
    if (handle_of(docked_viewers_.value(d->property("paneId").toInt())) == window) {
      d->setWindowTitle(text);
      ShowPane(d, true);
    }
}

// Leaves the outputs untouched for a docked or unknown pane, so the caller must preset them. A
// floating one is also stored as the WIN_HLP placement; the old record is read just to keep its
// show value.
void MainFrame::GetDockedViewerPlacement(int *x, int *y, int *cx, int *cy, UiId window) {
  QDockWidget *d = FindViewerPaneByWindow(window);
  if (!d || !d->isFloating()) return;
  const QRect r = d->frameGeometry();
  // The placement record holds 16-bit fields: a frame beyond them is
  // clamped to the edge, never wrapped to the other side.
  *x = clamp16(r.x()), *y = clamp16(r.y()), *cx = clamp16(r.width()), *cy = clamp16(r.height());
  int16_t show, ox, oy, ocx, ocy;
  winpos_get(WIN_HLP, &show, &ox, &oy, &ocx, &ocy);
  winpos_set(WIN_HLP, show, *x, *y, *cx, *cy);
}

std::vector<ViewerTopic> MainFrame::CollectViewerTopics() const {
  std::vector<ViewerTopic> out;
  for (QDockWidget *d : ViewerPanes()) {
    const int id = d->property("paneId").toInt();
    std::string topic;
    if (docked_viewers_.value(id) && viewer_pane_hooks.topic &&
        viewer_pane_hooks.topic(handle_of(docked_viewers_.value(id)), &topic))
      out.push_back({id, topic.substr(0, VIEWER_TOPIC_MAX)});
  }
  return out;
}

// The topic must be read before the destroy hook ends the Viewer. The returned list has the form
// RestorePersistentViewers takes, so panes can be closed and reopened by id. Panes that yield no
// topic are closed too but left out of it.
std::vector<ViewerTopic> MainFrame::CloseViewerPanes(bool only_floating) {
  std::vector<ViewerTopic> out;
  for (QDockWidget *d : ViewerPanes()) {
    if (only_floating && !d->isFloating()) continue;
    const int id = d->property("paneId").toInt();
    const UiId frame = handle_of(docked_viewers_.value(id));
    std::string topic;
    if (frame && viewer_pane_hooks.topic && viewer_pane_hooks.topic(frame, &topic))
      out.push_back({id, topic.substr(0, VIEWER_TOPIC_MAX)});
    if (frame && viewer_pane_hooks.destroy) viewer_pane_hooks.destroy(frame);
    remove_viewer_pane(id);
  }
  if (!only_floating) docked_viewers_.clear();
  return out;
}

// Fills Viewer docks that have no topic showing yet, and removes those for which no topic was
// saved. An empty list means the saved settings are used instead.
void MainFrame::RestorePersistentViewers(std::vector<ViewerTopic> topics) {
  if (topics.empty()) topics = viewer_read_saved_topics();
  // A copy is walked because remove_viewer_pane erases from panes_.
  const std::vector<QDockWidget *> docks = panes_;
  for (QDockWidget *d : docks) {
    const int id = d->property("paneId").toInt();
    if (id >= PANE_COMMAND && id <= PANE_REVIEW) continue;
    const UiId frame = handle_of(docked_viewers_.value(id));
    std::string shown;
    if (frame && viewer_pane_hooks.topic && viewer_pane_hooks.topic(frame, &shown)) continue;
    std::string saved;
    if (!viewer_find_saved_topic(id, topics, &saved) || !viewer_pane_hooks.make) {
      remove_viewer_pane(id);
      continue;
    }
    // Makes CreateViewerPane use this dock instead of adding one; it must be cleared afterwards,
    // or later Viewers would land here too.
    restoring_pane_ = d;
    // A pane hidden at exit (it stands for an auto-hidden one) is opened
    // while its Viewer is made, then hidden again.
    const bool hidden = !d->isVisible();
    if (void *v = viewer_pane_hooks.make()) {
      bool shown_ok = viewer_pane_hooks.open && viewer_pane_hooks.open(v, viewer_topic_to_show(saved).c_str());
      // When the saved topic does not open, a fresh Viewer is made for the general help topic, and
      // the failed one is not used again.
      if (!shown_ok && (v = viewer_pane_hooks.make()))
        shown_ok = viewer_pane_hooks.open && viewer_pane_hooks.open(v, "help viewer");
      if (shown_ok && viewer_pane_hooks.show) viewer_pane_hooks.show(v);
    }
    if (hidden) AutoHideArea(d) ? CollapsePane(d) : d->hide();
    restoring_pane_ = nullptr;
  }
  RefreshWindowList();
}
