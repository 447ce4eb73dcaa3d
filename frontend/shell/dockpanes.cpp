// The main frame's docking panes: creating the Command, Review and
// Variables panes, the named layouts kept in the settings store, the pane
// actions the preferences allow, the splitter lock, the floating frames'
// ownership, the floating Results frame and the focus between panes.
#include <QApplication>
#include <algorithm>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMdiArea>

#include "editors/dataedit.h"
#include "engine/session/settings.h"
#include "frontend/shell/appicons.h"
#include "frontend/shell/autohide.h"
#include "frontend/shell/childframe.h"
#include "frontend/shell/consolewindows.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/mainframe.h"
#include "platform/settings_store.h"
#include "w/bootstrap.h"
#include "w/bridge.h"
#include "w/msgbox.h"
#include "w/winpos.h"

namespace {

struct PaneRow {
  int id;
  const char *title;
  int icon;  // of its frame while it floats
};
const PaneRow PANE_ROWS[] = {
    {PANE_COMMAND, "Command", ICON_COMMAND_PANE},
    {PANE_VARIABLES, "Variables", ICON_VARIABLES_PANE},
    {PANE_REVIEW, "Review", ICON_REVIEW_PANE},
};

const PaneRow *pane_row(int id) {
  for (const PaneRow &r : PANE_ROWS)
    if (r.id == id) return &r;
  return nullptr;
}

int pane_id_of(const QString &name) {
  for (const PaneRow &r : PANE_ROWS)
    if (name == r.title) return r.id;
  return 0;
}

// The icon of a pane's floating frame: the main panes' own, the Viewer's
// for the docked Viewers.
QIcon icon_of(int id) {
  const PaneRow *r = pane_row(id);
  return app_icon(r ? r->icon : ICON_VIEWER);
}

QString layout_key(const QString &name) { return "DockingPaneLayouts\\" + name; }

bool horizontal_area(Qt::DockWidgetArea a) {
  return a == Qt::LeftDockWidgetArea || a == Qt::RightDockWidgetArea;
}

// A floating pane's frame belongs to the main frame while `floatwindows`
// is on (it stays above it and is minimized with it), else it is a window
// of its own.
Qt::WindowFlags float_flags(Qt::WindowFlags now) {
  return (now & ~Qt::WindowType_Mask) | (floatwindows ? Qt::Tool : Qt::Window);
}

// The toolkit floats a pane as a tool window.  Its kind is changed before
// the window is first shown: changing it on a shown window unmaps it and
// maps it again at once, and a window manager still busy with the first
// mapping may withdraw the window for good, leaving the pane invisible
// while the toolkit counts it shown.
class PaneDock : public QDockWidget {
 public:
  using QDockWidget::QDockWidget;
  void setVisible(bool on) override {
    if (on && isWindow() && !isVisible() && windowFlags() != float_flags(windowFlags()))
      setWindowFlags(float_flags(windowFlags()));
    QDockWidget::setVisible(on);
  }
};

}  // namespace

QDockWidget *MainFrame::new_pane_dock(const QString &title) { return new PaneDock(title, this); }

QDockWidget *MainFrame::pane(int id) const {
  for (QDockWidget *d : panes_)
    if (d->property("paneId").toInt() == id) return d;
  return nullptr;
}

QDockWidget *MainFrame::create_pane(int id, Qt::DockWidgetArea area, QDockWidget *neighbour,
                                    Qt::Orientation split) {
  const PaneRow *row = pane_row(id);
  QDockWidget *dock = new_pane_dock(row->title);
  dock->setObjectName(row->title);
  dock->setProperty("paneId", id);
  QWidget *inner = id == PANE_COMMAND     ? (QWidget *)new CmdEdit
                   : id == PANE_VARIABLES ? (QWidget *)new VariableView
                                          : (QWidget *)new ReviewView;
  dock->setWidget(inner);
  dock->setWindowIcon(icon_of(id));
  if (neighbour)
    splitDockWidget(neighbour, dock, split);
  else
    addDockWidget(area, dock);
  int32_t cx, cy;
  winpos_pane_size(id, &cx, &cy);
  dock->setProperty("initialSize", QSize(cx, cy));
  // A pane split below its neighbour shares the neighbour's column.
  const bool below = neighbour && split == Qt::Vertical;
  if (!below) resizeDocks({dock}, {horizontal_area(area) ? cx : cy},
                          horizontal_area(area) ? Qt::Horizontal : Qt::Vertical);
  apply_pane_features(dock);
  connect(dock, &QDockWidget::topLevelChanged, this,
          [this, dock](bool floating) { pane_float_changed(dock, floating); });
  connect(dock, &QDockWidget::dockLocationChanged, this, [this, dock] {
    (void)PaneActionCancelled(PANE_DOCKED, dock);
    RefreshWindowList();
  });
  panes_.push_back(dock);
  pane_title_bar(dock, pinnable != 0);
  return dock;
}

void MainFrame::destroy_panes() {
  dock_all_auto_hidden();
  for (QDockWidget *d : panes_) {
    removeDockWidget(d);
    delete d;
  }
  panes_.clear();
}

void MainFrame::save_layout(const QString &name) {
  save_layout(name, false);
}

// Layouts live in the default settings, beside the built-in ones, whatever
// set is being saved.
void MainFrame::save_layout(const QString &name, bool drop_floating_viewers) {
  const RegRootScope root;
  QStringList names;
  for (QDockWidget *d : panes_)
    if (!(drop_floating_viewers && IsViewerPane(d) && d->isFloating())) names << d->objectName();
  const QByteArray key = layout_key(name).toLatin1();
  (void)reg_write_setting(key.constData(), "state", saveState().toBase64().constData());
  (void)reg_write_setting(key.constData(), "panes", names.join(',').toLatin1().constData());
  (void)reg_write_setting(key.constData(), "autohide", auto_hidden_list().toLatin1().constData());
}

QString MainFrame::read_auto_hidden(const QString &name) const {
  const RegRootScope root;
  const QByteArray key = layout_key(name).toLatin1();
  char buf[4096];
  if (!reg_read_setting(key.constData(), "autohide", "", buf, sizeof buf)) return {};
  return QString::fromLatin1(buf);
}

bool MainFrame::read_layout(const QString &name, QByteArray *state, QStringList *listed) const {
  const RegRootScope root;
  const QByteArray key = layout_key(name).toLatin1();
  std::vector<char> buf(1 << 20);
  if (!reg_read_setting(key.constData(), "state", nullptr, buf.data(), buf.size())) return false;
  auto decoded = QByteArray::fromBase64Encoding(QByteArray(buf.data()),
                                                QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.isEmpty()) return false;
  *state = decoded.decoded;
  listed->clear();
  if (reg_read_setting(key.constData(), "panes", "", buf.data(), buf.size()))
    *listed = QString::fromLatin1(buf.data()).split(',', Qt::SkipEmptyParts);
  return true;
}

void MainFrame::ApplyLayout(const char *name_text) {
  const QString name = QString::fromLatin1(name_text ? name_text : "");
  docked_viewers_.clear();
  gui_read_switch("floatwindows", &floatwindows);
  SetDockingGuides(dockingguides && dockable);
  SetPinnable(pinnable != 0);
  // Auto-hidden panes go back into the layout first; the layout applied
  // says again which are auto-hidden.
  dock_all_auto_hidden();
  QByteArray state;
  QStringList listed;
  QString hidden;
  bool loaded = read_layout(name, &state, &listed);
  if (loaded) hidden = read_auto_hidden(name);
  if (loaded && listed.size() < 3 && name == "NormalLayout") {
    // Too few panes to stand for the whole layout: the current one stays,
    // and each main pane it lacks exists closed, to be shown later.
    hidden.clear();
    for (int id : {PANE_VARIABLES, PANE_COMMAND, PANE_REVIEW})
      if (!pane(id)) create_pane(id, Qt::TopDockWidgetArea, nullptr, Qt::Horizontal)->close();
  } else if (loaded) {
    for (const QString &n : listed) {
      if (int id = pane_id_of(n); id && !pane(id))
        create_pane(id, Qt::TopDockWidgetArea, nullptr, Qt::Horizontal);
      // Viewer panes come back empty; their Viewers reopen at their topics.
      if (int id = viewer_pane_id_of(n); id && !pane(id)) make_viewer_dock(id);
    }
    loaded = restoreState(state);
  }
  if (!loaded) {
    // The built-in layouts, written on first use and read afterwards.
    hidden.clear();
    QByteArray compact;
    if (!read_layout("CompactLayout", &compact, &listed)) {
      destroy_panes();
      create_pane(PANE_COMMAND, Qt::BottomDockWidgetArea, nullptr, Qt::Horizontal);
      QDockWidget *review = create_pane(PANE_REVIEW, Qt::RightDockWidgetArea, nullptr, Qt::Horizontal);
      QDockWidget *vars = create_pane(PANE_VARIABLES, Qt::RightDockWidgetArea, review, Qt::Vertical);
      AutoHidePane(review);
      AutoHidePane(vars);
      save_layout("CompactLayout");
      destroy_panes();
    }
    QByteArray def;
    bool have = read_layout("DefaultLayout", &def, &listed);
    if (have) {
      for (int id : {PANE_COMMAND, PANE_REVIEW, PANE_VARIABLES})
        if (!pane(id)) create_pane(id, Qt::TopDockWidgetArea, nullptr, Qt::Horizontal);
      have = restoreState(def);
      if (have) hidden = read_auto_hidden("DefaultLayout");
    }
    if (!have) {
      destroy_panes();
      create_pane(PANE_COMMAND, Qt::BottomDockWidgetArea, nullptr, Qt::Horizontal);
      QDockWidget *review = create_pane(PANE_REVIEW, Qt::LeftDockWidgetArea, nullptr, Qt::Horizontal);
      create_pane(PANE_VARIABLES, Qt::LeftDockWidgetArea, review, Qt::Vertical);
      save_layout("DefaultLayout");
    }
  }
  apply_auto_hidden_list(hidden);
  SetPinnable(pinnable != 0);
  for (QDockWidget *d : panes_) apply_pane_features(d);
  SetLockSplitters(locksplitters != 0);
}

// Every auto-hidden pane is shown with the focus and hidden again, so that
// it takes the options in force.
void MainFrame::ApplyDockingOptions() {
  SetDockingGuides(dockingguides && dockable);
  SetLockSplitters(locksplitters != 0);
  for (QDockWidget *d : panes_) apply_pane_features(d);
  for (QDockWidget *d : panes_)
    if (AutoHideArea(d)) {
      SlideOutPane(d, true);
      CollapsePane(d);
    }
}

// What a pane may do under the preferences: a docked pane floats, moves and
// tabs only while `dockable` is on; the Command pane never closes.
void MainFrame::apply_pane_features(QDockWidget *dock) {
  QDockWidget::DockWidgetFeatures f;
  // An auto-hidden pane is out of the layout: it neither moves nor floats.
  if ((dockable || dock->isFloating()) && !AutoHideArea(dock))
    f |= QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;
  if (dock->property("paneId").toInt() != PANE_COMMAND) f |= QDockWidget::DockWidgetClosable;
  dock->setFeatures(f);
  dock->setAllowedAreas(DockingOffered(QApplication::queryKeyboardModifiers() & Qt::ControlModifier)
                            ? Qt::AllDockWidgetAreas
                            : Qt::NoDockWidgetArea);
  DockOptions o = AnimatedDocks;
  if (dockable) o |= AllowTabbedDocks | AllowNestedDocks;
  setDockOptions(o);
}

bool MainFrame::DockingOffered(bool ctrl) const { return (dockable != 0) != ctrl; }

bool MainFrame::PaneActionCancelled(int action, QDockWidget *dock) {
  // The Data Editor keeps the Command window hidden while it runs.
  if (dataedit_is_open() && dock && dock->property("paneId").toInt() == PANE_COMMAND)
    dock->widget()->hide();
  switch (action) {
    case PANE_FLOATING: return !dockable && dock && !dock->isFloating();
    case PANE_DOCKING: return !pinnable && !dockable;
    case PANE_ATTACHING: return !dockable;
    case PANE_PINNING: return !pinnable;
    default: return false;
  }
}

bool MainFrame::TabifyPanes(QDockWidget *a, QDockWidget *b) {
  if (!a || !b || PaneActionCancelled(PANE_ATTACHING, b)) return false;
  tabifyDockWidget(a, b);
  return true;
}

// The flags are set again at every float (a pane floated while hidden
// gets them here).
void MainFrame::pane_float_changed(QDockWidget *dock, bool floating) {
  if (floating) {
    dock->setWindowFlags(float_flags(dock->windowFlags()));
    dock->setWindowIcon(icon_of(dock->property("paneId").toInt()));
    dock->show();
    dock->widget()->setFocus();
  }
  (void)PaneActionCancelled(floating ? PANE_FLOATED : PANE_DOCKED, dock);
  apply_pane_features(dock);
  if (splitters_locked_) lock_splitters_now();
  RefreshWindowList();
}

// The dock separators have no lock of their own: while locked, each docked
// pane's size along its separator is held at what it is.
void MainFrame::SetLockSplitters(bool on) {
  splitters_locked_ = on;
  lock_splitters_now();
}

void MainFrame::lock_splitters_now() {
  for (QDockWidget *d : panes_) {
    d->setMinimumSize(0, 0);
    d->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (!splitters_locked_ || d->isFloating() || AutoHideArea(d) || !d->isVisible()) continue;
    if (horizontal_area(dockWidgetArea(d))) {
      d->setMinimumWidth(d->width());
      d->setMaximumWidth(d->width());
    } else {
      d->setMinimumHeight(d->height());
      d->setMaximumHeight(d->height());
    }
  }
}

void MainFrame::SetFloatWindows(bool) {
  bool reset = false;
  for (QDockWidget *d : panes_) {
    if (!d->isFloating()) continue;
    const QRect r = d->geometry();
    d->setFloating(false);
    d->setFloating(true);
    d->setGeometry(r);
    reset = true;
  }
  if (reset)
    stopbox(1, "When setting the floating window preference while",
            "docking panes are undocked, some layout information, such",
            "as tabbing, will be reset. Therefore, you may need to",
            "slightly reposition undocked panes.");
}

void MainFrame::SetFloatResults(bool on) {
  int16_t show, x, y, cx, cy;
  winpos_get(WIN_TEXTF, &show, &x, &y, &cx, &cy);
  if (on) {
    if (!child_) return;
    child_->maximize_pending = false;
    QRect rect(x, y, cx, cy);
    if (x < 0 || y < 0) rect = QRect(child_->mapToGlobal(QPoint(0, 0)), child_->size());
    childframe_restore_and_place(child_);
    child_->hide();
    if (floating_results_) return;
    floating_results_ = new FloatingFrame(this, rect);
    floating_results_->setWindowIcon(app_icon(ICON_FLOAT_RESULTS));
    floating_results_->show();
  } else {
    if (!floatresults && !floating_results_) return;
    if (floating_results_) {
      const QRect r = floating_results_->geometry();
      winpos_set(WIN_TEXTF, show, r.x(), r.y(), r.width(), r.height());
      floating_results_->hide();
      delete floating_results_;
      floating_results_ = nullptr;
    }
    if (child_) child_->show();
  }
  // The console layer's Results handles follow the view that shows it.
  console_windows.results_text = results_text_window();
  console_windows.results_status = results_status_bar();
  RefreshWindowList();
}

void MainFrame::CyclePaneFocus(bool forward) {
  std::vector<QDockWidget *> walk = panes_;
  if (!forward) std::reverse(walk.begin(), walk.end());
  if (walk.empty()) return;
  QWidget *fw = QApplication::focusWidget();
  int focused = -1;
  for (size_t i = 0; i < walk.size() && fw; ++i)
    if (walk[i]->widget() == fw || walk[i]->widget()->isAncestorOf(fw)) {
      focused = (int)i;
      break;
    }
  auto focus = [this](QDockWidget *d) { ShowPane(d, true); };
  auto results = [this] {
    if (ResultsView *v = results_view()) v->setFocus();
  };
  const int n = (int)walk.size();
  if (focused < 0) {
    if (!walk[0]->isFloating()) focus(walk[0]);
    return;
  }
  if (focused == n - 1) return results();
  if (!walk[focused + 1]->isFloating()) return focus(walk[focused + 1]);
  // The pane that follows floats: the walk finds no focused pane after it.
  if (focused + 1 == n - 1) return results();
  if (!walk[0]->isFloating()) focus(walk[0]);
}

UiId MainFrame::GetFocusedPaneWindow() const {
  QWidget *fw = QApplication::focusWidget();
  for (QDockWidget *d : panes_)
    if (fw && (d->widget() == fw || d->widget()->isAncestorOf(fw)) && !d->isFloating() &&
        !AutoHideArea(d) && d->isVisible())
      return handle_of(d->widget());
  return handle_of(floating_results_ ? (QWidget *)floating_results_ : (QWidget *)child_);
}

void MainFrame::ClosePaneOfWindow(UiId w) {
  if (!w) return;
  if (w == variables_window()) pane(PANE_VARIABLES)->close();
  else if (w == review_window()) pane(PANE_REVIEW)->close();
}

// Ctrl held while a pane is dragged inverts the docking rule; a pane closed
// refreshes the window list (the filter watches the whole application).
bool MainFrame::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type t = event->type();
  if (t == QEvent::Resize && watched == mdi_) workspace_resized();
  // The child moved or sized while a press on its own frame is handled (its
  // title bar or border dragged, its system menu's Move or Size keys) is
  // the user's placement: it is no longer fitted.
  // The child is compared only for these events: the comparison casts the
  // guarded child pointer to its class, which a child being destroyed (its
  // base class's destructor sending events) no longer is.
  if (t == QEvent::MouseButtonPress || t == QEvent::KeyPress) child_pressed_ = watched == child_;
  else if ((t == QEvent::MouseButtonRelease || t == QEvent::KeyRelease) && child_pressed_ && watched == child_)
    child_pressed_ = false;
  else if ((t == QEvent::Move || t == QEvent::Resize) && child_pressed_ && watched == child_) fit_from_.reset();
  if (t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::MouseButtonRelease)
    track_pane_drag(watched, event);
  // The engine changes `dockable` without telling the frame: a pane the
  // pointer comes to shows the buttons the preference allows now.
  if (t == QEvent::Enter)
    if (auto *d = qobject_cast<QDockWidget *>(watched); d && std::find(panes_.begin(), panes_.end(), d) != panes_.end())
      apply_pane_features(d);
  if ((t == QEvent::KeyPress || t == QEvent::KeyRelease) &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Control) {
    const bool ctrl = t == QEvent::KeyPress;
    for (QDockWidget *d : panes_)
      d->setAllowedAreas(DockingOffered(ctrl) ? Qt::AllDockWidgetAreas : Qt::NoDockWidgetArea);
  }
  if (auto *dock = qobject_cast<QDockWidget *>(watched); dock && t == QEvent::Close) {
    (void)PaneActionCancelled(PANE_CLOSED, dock);
    // An auto-hidden pane closed leaves its tab; shown again, it is docked.
    if (AutoHideArea(dock)) {
      DockAutoHidden(dock);
      dock->hide();
    }
    // A docked Viewer's pane goes with its Viewer; a main pane stays, closed.
    const int id = dock->property("paneId").toInt();
    if (docked_viewers_.contains(id)) {
      if (QWidget *viewer = docked_viewers_.take(id)) {
        if (viewer_pane_hooks.destroy) viewer_pane_hooks.destroy(handle_of(viewer));
        viewer->deleteLater();
      }
      panes_.erase(std::find(panes_.begin(), panes_.end(), dock));
      dock->deleteLater();
    }
    QMetaObject::invokeMethod(this, [this] { RefreshWindowList(); }, Qt::QueuedConnection);
  }
  return QMainWindow::eventFilter(watched, event);
}
