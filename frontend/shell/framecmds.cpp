// The main frame's commands: the command entry with the accelerator table
// (kept to the frame's own windows), the commands the frame answers itself
// (panes, print targets, the toolbar's lists and its Customize sheet, the
// three layout commands), saving and applying the window state for the
// window-settings sets, and closing.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QShortcut>
#include <QWindow>
#include <algorithm>

#include "dialog/runtime/dlgwindow.h"
#include "engine/session/filelayer.h"
#include "engine/session/settings.h"
#include "frontend/shell/consolewindows.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/menubar.h"
#include "frontend/shell/qtbackend.h"
#include "frontend/shell/textcodec.h"
#include "frontend/viewer/viewerframe.h"
#include "w/bootstrap.h"
#include "w/bridge.h"
#include "w/mainclose.h"
#include "w/menubar.h"
#include "w/menudispatch.h"
#include "w/menutable.h"
#include "w/recent.h"
#include "w/winpos.h"
#include "w/winprefs.h"

bool (*MainFrame::command_tap)(int id) = nullptr;

namespace {

struct Accel {
  QKeyCombination key;
  int id;
};

const Accel ACCELERATORS[] = {
    {Qt::CTRL | Qt::Key_1, 151},  {Qt::CTRL | Qt::Key_2, 152},  {Qt::CTRL | Qt::Key_3, 80},
    {Qt::CTRL | Qt::Key_4, 154},  {Qt::CTRL | Qt::Key_5, 155},  {Qt::CTRL | Qt::Key_6, 156},
    {Qt::CTRL | Qt::Key_7, 86},   {Qt::CTRL | Qt::Key_8, 85},   {Qt::CTRL | Qt::Key_9, 172},
    {Qt::CTRL | Qt::Key_O, 160},  {Qt::CTRL | Qt::Key_S, 46},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_S, 161},  {Qt::CTRL | Qt::Key_L, 79},
    {Qt::CTRL | Qt::Key_K, 89},   {Qt::CTRL | Qt::SHIFT | Qt::Key_C, 131},
    {Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_C, 171},
    {Qt::CTRL | Qt::Key_Tab, 175}, {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, 176},
};

// The window a key typed into o belongs to: the top-level window, or for a
// floating pane, tool window or popup menu the frame it comes from.
QWidget *key_frame(QObject *o) {
  QWidget *w = qobject_cast<QWidget *>(o);
  if (!w)
    if (auto *win = qobject_cast<QWindow *>(o))
      for (QWidget *t : QApplication::topLevelWidgets())
        if (t->windowHandle() == win) w = t;
  if (!w) return nullptr;
  QWidget *top = w->window();
  while ((top->windowType() == Qt::Tool || top->windowType() == Qt::Popup) && top->parentWidget())
    top = top->parentWidget()->window();
  return top;
}

// A Do-file Editor frame (framed or single-document) and a graph frame
// translate their keys with tables of their own; the Data Editor's frame
// has keys of its own (Ctrl+S sorts there).
bool has_own_accelerators(const QWidget *frame) {
  return frame && (frame->property("doedit").toInt() == 1 || frame->objectName() == "NvGph" ||
                   frame->objectName() == "NuvraEd");
}

// The frame's accelerator table serves the keys typed in its own windows
// (the frame and its panes, the floating Results frame, its boxes and
// dialogs).  Keys typed in a window with a table of its own go through that
// table alone, wherever the focus is inside it: the toolkit asks the focus
// object about each key (ShortcutOverride) before it matches shortcuts, and
// the frame's keys are switched off then for the keys of such a window.
// While the frame is locked (a box, a dialog or the Data Editor holds the
// session) its keys are off everywhere.
class AcceleratorScope : public QObject {
 public:
  explicit AcceleratorScope(MainFrame *parent) : QObject(parent), frame_(parent) { qApp->installEventFilter(this); }
  std::vector<QShortcut *> keys;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::ShortcutOverride) {
      const bool on = frame_->frame_enabled() && !has_own_accelerators(key_frame(watched));
      for (QShortcut *s : keys)
        if (s->isEnabled() != on) s->setEnabled(on);
    }
    return false;
  }

 private:
  MainFrame *frame_;
};

void show_pane_with_focus(QDockWidget *d) {
  if (!d) return;
  if (MainFrame *f = MainFrame::instance(); f && f->AutoHideArea(d)) return f->ShowPane(d, true);
  d->show();
  // A floating pane is a window of its own, which may be minimised.
  if (d->isFloating()) restore_and_raise(d);
  else d->raise();
  d->activateWindow();
  if (d->widget()) d->widget()->setFocus();
}

}  // namespace

void MainFrame::install_accelerators() {
  auto *scope = new AcceleratorScope(this);
  for (const Accel &a : ACCELERATORS) {
    auto *s = new QShortcut(QKeySequence(a.key), this);
    s->setObjectName(QString("accel%1").arg(a.id));
    s->setContext(Qt::ApplicationShortcut);
    const int id = a.id;
    connect(s, &QShortcut::activated, this, [this, id] { OnCommand(id); });
    scope->keys.push_back(s);
  }
  dispatch_hooks.frame_command = [](int id) {
    MainFrame *f = MainFrame::instance();
    return f && f->FrameCommand(id);
  };
  menu_hooks.pref_sets = [] { return winpref_list_sets(); };
  winset_frame.save_state = [](bool drop) {
    if (MainFrame *f = MainFrame::instance()) f->SaveWindowState(drop);
  };
  winset_frame.load_state = [] {
    if (MainFrame *f = MainFrame::instance()) f->LoadWindowState();
  };
  winset_frame.ask_name = [](std::string *name) {
    QInputDialog d(MainFrame::instance());
    d.setObjectName("NewWinPrefDialog");
    d.setWindowTitle("Define new preferences set");
    d.setLabelText("New preferences name:");
    d.setTextValue("");
    if (auto *edit = d.findChild<QLineEdit *>()) edit->setMaxLength((int)WINSET_NAME_LEN);
    // Wide enough for its caption, as every dialog opened through the wait.
    open_and_wait(d);
    *name = text_from_qstring(d.textValue());
    return d.result() == QDialog::Accepted;
  };
}

NvToolBar *MainFrame::toolbar() const { return qobject_cast<NvToolBar *>(toolbar_.data()); }

void MainFrame::OnCommand(int id) {
  if (command_tap && command_tap(id)) return;
  dispatch_menu_command(0, id, 0);
}

bool MainFrame::FrameCommand(int id) {
  switch (id) {
    case 150: gui_print_window(false); return true;
    case 154: show_pane_with_focus(pane(PANE_COMMAND)); return true;
    case 155: show_pane_with_focus(pane(PANE_REVIEW)); return true;
    case 156: show_pane_with_focus(pane(PANE_VARIABLES)); return true;
    case 172:
      // Review, then Variables: each closed when open, else shown.  A pane
      // tabbed behind another or collapsed to its auto-hide tab is open.
      for (int pane_id : {PANE_REVIEW, PANE_VARIABLES})
        if (QDockWidget *d = pane(pane_id)) {
          if (d->toggleViewAction()->isChecked() || AutoHideArea(d) != Qt::NoDockWidgetArea)
            d->close();
          else
            show_pane_with_focus(d);
        }
      return true;
    case 159: FactorySettings(); return true;
    case 189: MaximizedWindowSettings(); return true;
    case 190: CompactWindowSettings(); return true;
    case CMD_CUSTOMIZE:
      if (NvToolBar *bar = toolbar()) bar->Customize();
      return true;
    default: break;
  }
  if (id >= PRINT_FIRST_ID && id < 6999) {
    for (const PrintTarget &t : print_targets_)
      if (t.command_id == id) {
        QWidget *w = handle_widget(t.window);
        if (t.kind == PRINT_GRAPH || t.kind == PRINT_DOEDIT) {
          if (w) QMetaObject::invokeMethod(w, "print");
        } else if (t.kind == PRINT_RESULTS && dispatch_hooks.print_text) {
          dispatch_hooks.print_text(1);
        } else if (t.kind == PRINT_VIEWER) {
          // That Viewer's page, shown first, whichever window the focus
          // is in by the time the print starts.
          show_pane_with_focus(FindViewerPaneByWindow(t.window));
          if (auto *v = w ? w->findChild<ViewerFrame *>() : nullptr) v->command(VB_PRINT);
        } else {
          gui_print_window(false);
        }
      }
    return true;
  }
  if (id >= 4000 && id <= 5000) {
    // The dispatcher brings the Viewer forward; a docked one's pane (the
    // Viewer marks it with its menu id) is selected too.
    for (QDockWidget *d : ViewerPanes())
      if (d->property("menuId").toInt() == id) show_pane_with_focus(d);
    return false;
  }
  if (id >= 10500 && id <= 10999) {
    const size_t p = (size_t)(id - 10500);
    if (p < recent_datasets.items.size() && file_exists(recent_datasets.items[p].c_str()))
      (void)recent_use(recent_datasets.items[p].c_str());
    return true;
  }
  return false;
}

std::vector<DropItem> MainFrame::DropDownItems(int id) {
  if (id != 150) return toolbar_dropdown(id);
  std::vector<DropItem> out;
  for (const PrintTarget &t : BuildPrintTargets()) {
    DropItem d;
    d.id = t.command_id;
    d.text = t.caption;
    d.window = t.window;
    out.push_back(d);
  }
  return out;
}

const std::vector<PrintTarget> &MainFrame::BuildPrintTargets() {
  std::vector<ViewerPaneInfo> viewers;
  for (QDockWidget *d : ViewerPanes())
    if (QWidget *frame = docked_viewers_.value(d->property("paneId").toInt()))
      viewers.push_back({handle_of(frame), text_from_qstring(d->windowTitle())});
  QString title = "Results";
  if (QMdiSubWindow *s = mdi_->activeSubWindow()) title = s->windowTitle();
  else if (child_) title = child_->windowTitle();
  print_targets_ = print_targets(text_from_qstring(title), viewers);
  return print_targets_;
}

void MainFrame::FillPrintMenu(UiId menu) { print_menu_fill(menu, BuildPrintTargets()); }

// ---- saving and applying the window state ------------------------------------------

void MainFrame::SaveWindowState(bool drop_floating_viewers) {
  if (closing_) return;
  childframe_save_placement(child_);
  if (floating_results_) {
    floatframe_save_placement(floating_results_);
  } else {
    const WindowPlacement &p = winpos.entry[WIN_TEXTF];
    const int16_t v[5] = {p.show, p.x, p.y, p.cx, p.cy};
    winrec_write(v, 5, "TextWinf");
  }
  save_layout(QString::fromLatin1(winset_layout_name().c_str()), drop_floating_viewers);
  const WindowPlacement &h = winpos.entry[WIN_HLP];
  const int16_t hv[5] = {h.show, h.x, h.y, h.cx, h.cy};
  winrec_write(hv, 5, "HlpWin");
  std::vector<ViewerTopic> topics;
  for (const ViewerTopic &t : CollectViewerTopics()) {
    QDockWidget *d = pane(t.id);
    if (!(drop_floating_viewers && d && d->isFloating())) topics.push_back(t);
  }
  viewer_write_saved_topics(topics);
}

void MainFrame::SaveColumnLayouts() {
  if (ReviewView *v = ReviewView::instance()) v->SaveColumns();
  if (VariableView *v = VariableView::instance()) v->SaveColumns();
}

void MainFrame::LoadWindowState() {
  const bool had_results = results_view() != nullptr;
  const std::vector<ViewerTopic> floating = CloseViewerPanes(true);
  (void)CloseViewerPanes(false);
  ApplyLayout(winset_layout_name().c_str());
  RestorePersistentViewers({});
  viewer_reopen(floating, true);
  int16_t main[4];
  std::memcpy(main, winpos.main, sizeof main);
  if (winrec_read(main, 4, "NuvraWin") == 4) PlaceOuter(QRect(main[0], main[1], main[2], main[3]));
  if (had_results) {
    SetFloatResults(floatresults != 0);
    if (!floatresults) childframe_place(child_, true, false);
  }
  update();
  RefreshWindowList();
}

// Factory, Maximized and Compact window settings share their first steps.
void MainFrame::layout_settings(const char *layout, bool compact) {
  const bool had_results = results_view() != nullptr;
  std::vector<ViewerTopic> kept = CloseViewerPanes(true);
  (void)CloseViewerPanes(false);
  ApplyLayout(layout);
  prefs_factory_reset();
  if (compact) {
    pinnable = 1;
    SetPinnable(true);
  }
  viewer_reopen(kept, true);
  if (had_results) {
    SetFloatResults(floatresults != 0);
    childframe_restore_and_place(child_);
    if (compact) MaximizeResultsChild(), childframe_maximize_if_pending(child_);
  }
  showNormal();
  PlaceOuter(QRect(winpos.main[0], winpos.main[1], winpos.main[2], winpos.main[3]));
}

void MainFrame::FactorySettings() { layout_settings("DefaultLayout", false); }

void MainFrame::CompactWindowSettings() { layout_settings("CompactLayout", true); }

void MainFrame::MaximizedWindowSettings() {
  layout_settings("DefaultLayout", false);
  const std::vector<ViewerTopic> kept = CloseViewerPanes(true);
  (void)CloseViewerPanes(false);
  prefs_factory_reset();
  floatwindows = floatresults = dockingguides = dockable = 1;
  pinnable = 1;
  SetPinnable(true);
  viewer_reopen(kept, true);
  if (child_) child_->showNormal();
  SetFloatResults(true);
  SetFloatWindows(true);
  for (int id : {PANE_COMMAND, PANE_REVIEW, PANE_VARIABLES})
    if (QDockWidget *d = pane(id); d && !d->isFloating()) d->setFloating(true);
  showMaximized();
}

// ---- closing ---------------------------------------------------------------------

// Closing never destroys the window: the close checks decide, and the
// engine's exit ends the program.  Only an exit they let go on closes the
// floating Viewers and saves the state, once, here: an exit the user
// cancels leaves every window as it was.
void MainFrame::closeEvent(QCloseEvent *event) {
  event->ignore();
  if (!mainwin_close_check(0)) return;
  if (!persistfv) (void)CloseViewerPanes(true);
  SaveWindowState(true);
  closing_ = true;
  SaveColumnLayouts();
}

bool MainFrame::CloseDoEditors() {
  // Each in turn; one whose own save question was cancelled stays, and the
  // close stops there.
  for (QWidget *w : QApplication::topLevelWidgets()) {
    if (w->objectName() != "NvDoedit" || !w->isVisible()) continue;
    const QPointer<QWidget> kept(w);
    w->close();
    if (kept && kept->isVisible()) return false;
  }
  return true;
}

void MainFrame::CloseDialogWindows() {
  std::vector<UiId> open;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (dlg_is_dialog_window(handle_of(w))) open.push_back(handle_of(w));
  for (UiId id : open)
    if (dlg_is_dialog_window(id)) dlg_window_close_box(id);
}

// The toolbars' own menu of the window is not offered.
void MainFrame::contextMenuEvent(QContextMenuEvent *event) { event->accept(); }
