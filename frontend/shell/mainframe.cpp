// The main frame and the table of its operations for the bridge: creation,
// the handles the bootstrap receives, the title, the window list over the
// frame's widgets, and the queue of pending graph paths.  The panes and
// their layouts are in dockpanes.cpp.
#include "frontend/shell/mainframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QSessionManager>
#include <QMdiArea>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>

#include "dialog/runtime/dlgopen.h"
#include "frontend/editors/doeframe.h"
#include "engine/session/settings.h"
#include "frontend/graphwin/graphframe.h"
#include "frontend/shell/appicons.h"
#include "frontend/shell/childframe.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/qtbackend.h"
#include "frontend/shell/textcodec.h"
#include "w/bootstrap.h"
#include "engine/output/logcmd.h"
#include "w/fileassoc.h"
#include "w/gui.h"
#include "w/mainclose.h"
#include "w/menubar.h"
#include "w/updprompt.h"
#include "w/menudispatch.h"
#include "w/bridge.h"
#include "w/pump.h"
#include "w/cmdwin.h"
#include "editors/dataedit.h"
#include "engine/output/pane.h"
#include "engine/session/mainloop.h"
#include "tovi/compiler/frontend/runner.h"
#include "w/brushes.h"
#include "w/keyqueue.h"
#include "w/recent.h"
#include "w/winpos.h"
#include "platform/settings_store.h"
#include "w/review.h"
#include "w/varwin.h"
#include "engine/interp/pipeline.h"
#include "frontend/shell/consolewindows.h"

static MainFrame *the_frame = nullptr;

MainFrame::MainFrame() {
  the_frame = this;
  setObjectName("MainFrame");
  setWindowIcon(app_icon(ICON_MAIN));
  handle_of(this);
  brushes_create();
  keyq_reset();
  status_label_ = new QLabel(this);
  status_label_->setObjectName("StatusText");
  statusBar()->setObjectName("StatusBar");
  statusBar()->addWidget(status_label_, 1);
  toolbar_ = new NvToolBar(
      this, [this](int id) { OnCommand(id); }, [this](int id) { return DropDownItems(id); });
  addToolBar(Qt::TopToolBarArea, toolbar_);
  mdi_ = new QMdiArea(this);
  mdi_->setObjectName("Workspace");
  // The Results child is a window of the workspace with its own caption
  // (no tab above it), and keeps its placement when the panes take room:
  // scroll bars reach whatever part of it lies beyond the workspace.
  mdi_->setViewMode(QMdiArea::SubWindowView);
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdi_);
  child_ = new ChildFrame;
  mdi_->addSubWindow(child_);
  mdi_->setActiveSubWindow(child_);
  // Placed from its record ("TextWin") or the defaults; a maximize it asks
  // for waits until the engine has started.
  childframe_place(child_, true, true);
  qApp->installEventFilter(this);
  focus_watch_ = connect(qApp, &QApplication::focusChanged, this,
                         [this](QWidget *, QWidget *now) { auto_hide_focus_changed(now); });
  install_accelerators();
  // A first start saves the layout's defaults in one rewrite.
  reg_batch_begin();
  ApplyLayout("NormalLayout");
  (void)reg_batch_end();
  recent_menu_ = new QMenu("Open Recent", this);
  recent_menu_->setObjectName("OpenRecent");
  recent_datasets.changed = [](const RecentMenu &) {
    if (the_frame) the_frame->FillRecentMenu();
  };
  recent_fillmenu(recent_datasets, "Recent_Files");
  // Exit of the menus asks the window to close, which runs the close checks.
  dispatch_hooks.close_main = [] {
    if (the_frame) the_frame->close();
  };
  // Dialogs of the menus open over the main window.
  dispatch_hooks.dlg_open = [](const char *dlg, const char *name, const char *message) {
    return dlg_open(dlg, name ? name : "", false, message, 0, false);
  };
  // The file associations of this program (forced by Restore File
  // Associations and `window manage associate`), the log state of the
  // menus and the update reminder.
  dispatch_hooks.register_file_types = [](bool forced) { register_file_types(forced); };
  menu_hooks.log_state = [] { return log_unnamed_state(nullptr); };
  update_prompt_install();
  // The Edit menu's copies and paste go to the window with the focus: the
  // Command window copies its own selection; otherwise the Results window
  // copies (when it is the focused pane).  Paste goes into the Command
  // window from it and from Results, else to the window with the focus.
  dispatch_hooks.forward = [](int id) {
    CmdEdit *c = CmdEdit::instance();
    QWidget *focus = QApplication::focusWidget();
    const bool in_command = c && focus == c;
    if (id == 147) {
      if (!focus || in_command || qobject_cast<ResultsText *>(focus)) {
        cmdwin_activate();
        if (c) (void)c->paste_limited();
      } else {
        QMetaObject::invokeMethod(focus, "paste");
      }
      return;
    }
    if (in_command) {
      if (id == 146) c->copy();
      return;
    }
    if (ResultsView *v = the_frame ? the_frame->results_view() : nullptr) v->text_area()->command(id);
  };
  // The window the menus' Print goes to: the one holding the focus, or the
  // active window: a Viewer (2), a graph window (3), else Results (1).
  dispatch_hooks.active_kind = [] {
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
      if (w->inherits("ViewerFrame")) return 2;
      if (w->inherits("GraphFrame")) return 3;
    }
    QWidget *active = QApplication::activeWindow();
    return active && active->inherits("GraphFrame") ? 3 : 1;
  };
  // What the menus' states read of the windows.
  menu_hooks.modal = [] { return modal_loop_level != 0; };
  menu_hooks.busy = [] { return eng_toplevel_running != 0; };
  menu_hooks.results_selection = [] { return pane_results.sel.active != 0; };
  menu_hooks.dataeditor_open = [] { return dataedit_is_open(); };
  menu_hooks.more_pending = [] { return the_frame && the_frame->bar_state(GUI_BAR_MORE); };
  menu_hooks.graph_editing = [] { return gui_editing_mode == 3 || graphframe_any_editing(); };
  // The open Do-file Editors are listed by the editors' own front end.
  // What the close checks read of the windows.  The Graph Editor's check
  // stays unset until the Graph Editor exists.
  close_hooks.dataeditor_holds = [] { return modal_loop_level == 1; };
  close_hooks.dialog_holds = [] { return modal_loop_level == 2; };
  close_hooks.close_doeditors = [] { return !the_frame || the_frame->CloseDoEditors(); };
  close_hooks.main_minimized = [] { return the_frame && the_frame->isMinimized(); };
  close_hooks.main_restore = [] {
    if (the_frame) the_frame->showNormal();
  };
  close_hooks.matrix_interactive = [] { return eng_toplevel_running && tovi_at_prompt; };
  close_hooks.close_dialogs = [] {
    if (the_frame) the_frame->CloseDialogWindows();
  };
  // A log-off or shutdown while the program runs is refused.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [](QSessionManager &m) {
    if (!mainwin_query_logoff()) m.cancel();
  });
}

MainFrame::~MainFrame() {
  recent_datasets.changed = nullptr;
  close_hooks = CloseHooks();
  qApp->removeEventFilter(this);
  // The focus moves while the widgets go; the frame no longer follows it.
  disconnect(focus_watch_);
  if (the_frame == this) the_frame = nullptr;
}

MainFrame *MainFrame::instance() { return the_frame; }

UiId MainFrame::command_window() const {
  QDockWidget *d = pane(60001);
  return d ? handle_of(d->widget()) : 0;
}
UiId MainFrame::review_window() const {
  QDockWidget *d = pane(60003);
  return d ? handle_of(d->widget()) : 0;
}
UiId MainFrame::variables_window() const {
  QDockWidget *d = pane(60002);
  return d ? handle_of(d->widget()) : 0;
}
ResultsView *MainFrame::results_view() const {
  if (floating_results_) return floating_results_->view();
  return child_ ? child_->view() : nullptr;
}
UiId MainFrame::results_text_window() const { return handle_of(results_view()); }
UiId MainFrame::results_status_bar() const {
  ResultsView *v = results_view();
  return v ? handle_of(v->status_bar()) : 0;
}
UiId MainFrame::toolbar_window() const { return handle_of(toolbar_); }
UiId MainFrame::status_bar_window() { return handle_of(statusBar()); }

void MainFrame::set_status_text(const QString &text) { status_label_->setText(text); }
QString MainFrame::status_text() const { return status_label_->text(); }

void MainFrame::set_document_name(const QString &name) {
  document_name_ = name;
  update_title();
}

void MainFrame::SetMainTitle(const QString &text) {
  title_guard_ = true;
  setWindowTitle(text);
  title_guard_ = false;
}

// The title the toolkit's own updates are answered with: the main title and
// the document part, or the main title alone.
void MainFrame::update_title() {
  QString t = text_to_qstring(gui_base_title);
  if (!document_name_.isEmpty()) t += " - " + document_name_;
  if (windowTitle() != t) SetMainTitle(t);
}

void MainFrame::PlaceOuter(const QRect &outer) {
  place_outer(this, outer);
  if (isVisible()) pending_outer_.reset();
  else pending_outer_ = outer;
}

void MainFrame::setVisible(bool visible) {
  QMainWindow::setVisible(visible);
  if (!visible || !pending_outer_) return;
  const QRect outer = *pending_outer_;
  pending_outer_.reset();
  if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
    place_outer(this, outer);
}

void MainFrame::changeEvent(QEvent *event) {
  if (event->type() == QEvent::WindowTitleChange && !title_guard_) update_title();
  if (event->type() == QEvent::WindowStateChange && gui_main_state != GUI_HIDDEN)
    gui_main_state = isMinimized() ? GUI_MINIMISED : GUI_SHOWN;
  if (event->type() == QEvent::WindowStateChange && !floatwindows) {
    const auto old = static_cast<QWindowStateChangeEvent *>(event)->oldState();
    if (isMinimized() && !(old & Qt::WindowMinimized)) winlist_minimize(winlist_, *window_host());
    else if (!isMinimized() && (old & Qt::WindowMinimized)) winlist_restore(winlist_, *window_host());
  }
  QMainWindow::changeEvent(event);
}

void MainFrame::InvalidateResults() {
  if (ResultsView *v = results_view()) v->text_area()->refresh_font();
}

void MainFrame::SetBarState(int index, bool on) {
  if (index < 0 || index >= 32) return;
  if (on)
    bar_states_ |= 1u << index;
  else
    bar_states_ &= ~(1u << index);
  // Clear --more-- follows its state at once: the wait begins next.
  if (index == GUI_BAR_MORE)
    if (NvToolBar *b = toolbar()) b->UpdateStates();
}

void MainFrame::MaximizeResultsChild() {
  if (floating_results_) return;
  childframe_maximize_if_pending(child_);
  // Placed for another layout of the panes, it is fitted to this one, and
  // again as the frame takes its final size, until the user first acts.
  if (child_->isMaximized() || child_->isMinimized()) return;
  fit_from_ = child_->geometry();
  if (layout()) layout()->activate();
  workspace_resized();
}

void MainFrame::workspace_resized() {
  // Only a frame that has had its placement's size (or been maximized) has
  // the workspace the child is fitted to; one the window system holds at
  // another size leaves the child as placed.
  if (!fit_from_) return;
  if (!frame_sized_ && !isMaximized() && outer_normal_rect(this).size() != QSize(winpos.main[2], winpos.main[3]))
    return;
  frame_sized_ = true;
  childframe_fit_workspace(child_, mdi_, *fit_from_);
}

std::string MainFrame::TakePendingGraphPath() {
  if (pending_graphs_.empty()) return "";
  std::string p = std::move(pending_graphs_.front());
  pending_graphs_.pop_front();
  return p;
}

void MainFrame::FillRecentMenu() {
  recent_menu_->clear();
  int pos = 0;
  for (const std::string &item : recent_datasets.items) {
    const QString text = text_to_qstring(item);
    QAction *a = recent_menu_->addAction(text, [item] { (void)recent_use(item.c_str()); });
    a->setData(RECENT_FIRST_ID + pos++);
  }
}

void MainFrame::SaveRecentMenus() { recent_save(recent_datasets, "Recent_Files"); }

// ---- the window list over the frame's widgets ----------------------------------

namespace {

int widget_kind(UiId id) {
  QWidget *w = handle_widget(id);
  if (!w) return WK_OTHER;
  if (qobject_cast<MainFrame *>(w)) return WK_MAIN;
  if (qobject_cast<FloatingFrame *>(w)) return WK_FLOAT_RESULTS;
  if (auto *d = qobject_cast<QDockWidget *>(w)) {
    const QString n = d->objectName();
    return n == "Command" || n == "Review" || n == "Variables" ? WK_PANE_MAIN : WK_PANE_VIEWER;
  }
  const QString n = w->objectName();
  if (n == "NvGph") return WK_GRAPH;
  if (n == "NvDoedit") return WK_DOEDIT;
  if (n == "resourceclass") return WK_RESOURCE;
  return WK_OTHER;
}

// Disabling a window disables what it holds, and the toolkit carries it
// down to the windows it owns as well; an owned modal window (a box or a
// dialog waiting for its answer over the window) keeps the state it had,
// so that what the user must answer can be answered.
void set_window_enabled(QWidget *w, bool on) {
  std::vector<QWidget *> kept;
  if (!on)
    for (QWidget *c : w->findChildren<QWidget *>())
      if (c->isWindow() && c->isModal() && c->isEnabled()) kept.push_back(c);
  w->setEnabled(on);
  for (QWidget *c : kept) c->setEnabled(true);
}

const WinListHost HOST = {
    .kind = widget_kind,
    .enabled = [](UiId id) {
      QWidget *w = handle_widget(id);
      if (auto *f = qobject_cast<MainFrame *>(w)) return f->frame_enabled();
      return w && w->isEnabled();
    },
    .set_enabled = [](UiId id, bool on) {
      QWidget *w = handle_widget(id);
      if (auto *f = qobject_cast<MainFrame *>(w)) f->set_frame_enabled(on);
      else if (w) set_window_enabled(w, on);
    },
    .parent = [](UiId id) {
      QWidget *w = handle_widget(id);
      return w && w->parentWidget() ? handle_of(w->parentWidget()->window()) : UiId(0);
    },
    .show = [](UiId id, int show) {
      if (QWidget *w = handle_widget(id)) show == UI_SHOW_MINIMIZED ? w->showMinimized() : w->showNormal();
    },
    .floating_panes = [](std::vector<int> *out) {
      for (QDockWidget *d : the_frame->panes())
        if (d->isFloating() && d->isVisible()) out->push_back(d->property("paneId").toInt());
    },
    .toggle_pane = [](int id) {
      if (QDockWidget *d = the_frame->pane(id)) d->setFloating(!d->isFloating());
    },
    .pane_exists = [](int id) { return the_frame->pane(id) != nullptr; },
    .dataedit_window = [] { return UiId(0); },
    .hide_command = [] {
      if (QDockWidget *d = the_frame->pane(60001)) d->widget()->hide();
    },
};

}  // namespace

const WinListHost *window_host() { return &HOST; }

// Disabling the frame itself would disable every window it owns with it.
void MainFrame::set_frame_enabled(bool on) {
  frame_enabled_ = on;
  for (QObject *o : children())
    if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow()) w->setEnabled(on);
}

void MainFrame::RefreshWindowList() {
  static const char *const classes[] = {"resourceclass", "NuvraEd", "NvDoedit", "NvGph"};
  std::vector<UiId> found;
  for (QWidget *w : QApplication::topLevelWidgets()) {
    bool take = qobject_cast<MainFrame *>(w) || qobject_cast<FloatingFrame *>(w);
    if (auto *d = qobject_cast<QDockWidget *>(w)) take = d->isFloating();
    for (const char *c : classes)
      if (w->objectName() == c && !w->windowTitle().isEmpty()) take = true;
    if (take) found.push_back(handle_of(w));
  }
  // The frames of the docked Viewers that are shown in the frame.
  for (auto it = docked_viewers_.cbegin(); it != docked_viewers_.cend(); ++it) {
    QDockWidget *d = pane(it.key());
    if (d && it.value() && d->isVisible() && !d->isFloating()) found.push_back(handle_of(it.value()));
  }
  winlist_refresh(winlist_, HOST, handle_of(floating_results_ ? (QWidget *)floating_results_ : this),
                  found);
}

bool MainFrame::AddToWindowList(UiId w) { return winlist_add(winlist_, HOST, w); }
bool MainFrame::RemoveFromWindowList(UiId w) { return winlist_remove(winlist_, w); }
void MainFrame::ModalBeginEnd(UiId keep, bool entering, bool viewers_too) {
  winlist_modal_begin_end(winlist_, HOST, keep, entering, viewers_too);
  for (QDockWidget *d : panes_) apply_pane_features(d);
}
void MainFrame::LockForEditor(UiId keep, bool on) {
  winlist_lock_for_editor(winlist_, HOST, keep, on);
  for (QDockWidget *d : panes_) apply_pane_features(d);
}
void MainFrame::SetDialogModal(UiId w, bool on) { winlist_dialog_modal(winlist_, HOST, w, on); }

// Graph frames close all their graphs through their own Close All command.
void MainFrame::CloseAllGraphs() {
  for (UiId g : winlist_of_kind(winlist_, HOST, WK_GRAPH))
    if (QWidget *w = handle_widget(g)) QMetaObject::invokeMethod(w, "closeAllGraphs");
}

// The active window first, then the other top-level windows.
UiId MainFrame::GetTopmostGraphFrame() const {
  QWidget *active = QApplication::activeWindow();
  if (active && active->objectName() == "NvGph") return handle_of(active);
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->objectName() == "NvGph" && w->isVisible()) return handle_of(w);
  return 0;
}

// ---- the bridge's table ----------------------------------------------------------

namespace {

QWidget *frame_widget(UiId id) { return handle_widget(id); }

// Frames whose placement names the corner of the window manager's frame,
// title bar included, as the placement records give it.
bool placed_outer(const QWidget *w) { return w == the_frame || w->inherits("CDoFileEditor"); }

const UiFrameOps OPS = {
    .idle = nullptr,
    .set_title = [](const char *t) { the_frame->SetMainTitle(text_to_qstring(t ? t : "")); },
    .attention =
        [](const char *t, bool on) {
          static QString kept;
          if (on) {
            kept = the_frame->windowTitle();
            the_frame->SetMainTitle(text_to_qstring(t ? t : ""));
            ++the_frame->attention_requests;
            QApplication::alert(the_frame);
          } else {
            the_frame->SetMainTitle(kept);
          }
        },
    .set_document_name = [](const char *n) { the_frame->set_document_name(text_to_qstring(n ? n : "")); },
    .maximize_results_child = [] { the_frame->MaximizeResultsChild(); },
    .restore_persistent_viewers = [] { the_frame->RestorePersistentViewers({}); },
    .viewer_pane_create = [](int x, int y, int cx, int cy) {
      QDockWidget *d = the_frame->CreateViewerPane(x, y, cx, cy);
      return d ? handle_of(d->widget()) : UiId(0);
    },
    .first_docked_viewer = [] { return the_frame->GetFirstDockedViewer(); },
    .next_docked_viewer = [](UiId w) { return the_frame->GetNextDockedViewer(w); },
    .close_docked_viewer = [](UiId w) { the_frame->CloseDockedViewer(w, true); },
    .viewer_docked_visible = [](UiId w) {
      QDockWidget *d = the_frame->FindViewerPaneByWindow(w);
      return d && !d->isFloating() && d->isVisible();
    },
    .docked_viewer_placement = [](UiId w, int *x, int *y, int *cx, int *cy) {
      the_frame->GetDockedViewerPlacement(x, y, cx, cy, w);
    },
    .set_docked_viewer_title = [](UiId w, const char *t) {
      the_frame->SetDockedViewerTitle(w, text_to_qstring(t ? t : ""));
    },
    .close_pane_of_window = [](UiId w) { the_frame->ClosePaneOfWindow(w); },
    .pane_window = [](int id) {
      QDockWidget *d = the_frame->pane(id);
      return d ? handle_of(d->widget()) : UiId(0);
    },
    .viewer_pane_of = [](UiId w) {
      QDockWidget *d = the_frame->FindViewerPaneByWindow(w);
      return d ? d->property("paneId").toInt() : 0;
    },
    .show_pane = [](int id, bool show) {
      QDockWidget *d = the_frame->pane(id);
      if (!d) return;
      if (!show) {
        d->close();
        return;
      }
      the_frame->ShowPane(d, true);
    },
    .activate_command = [] {
      if (QDockWidget *d = the_frame->pane(60001)) {
        // An auto-hidden Command pane slides out to take the keys.
        the_frame->ShowPane(d, true);
        d->activateWindow();
        d->widget()->setFocus();
      }
    },
    .cycle_pane_focus = [](bool forward) { the_frame->CyclePaneFocus(forward); },
    .focused_pane_window = [] { return the_frame->GetFocusedPaneWindow(); },
    .refresh_window_list = [] { the_frame->RefreshWindowList(); },
    .add_to_window_list = [](UiId w) { return the_frame->AddToWindowList(w); },
    .remove_from_window_list = [](UiId w) { return the_frame->RemoveFromWindowList(w); },
    .editor_lock = [](UiId w, bool on) { the_frame->LockForEditor(w, on); },
    .modal_begin_end = [](UiId w, bool entering, int flags) {
      the_frame->ModalBeginEnd(w, entering, (flags & MODAL_VIEWERS_TOO) != 0);
      return 0;
    },
    .dialog_modal_set = [](UiId w, bool on) { the_frame->SetDialogModal(w, on); },
    .set_docking_guides = [](bool on) { the_frame->SetDockingGuides(on); },
    .set_pinnable = [](bool on) { the_frame->SetPinnable(on); },
    .lock_splitters = [](bool on) { the_frame->SetLockSplitters(on); },
    .set_float_windows = [](bool on) { the_frame->SetFloatWindows(on); },
    .set_float_results = [](bool on) { the_frame->SetFloatResults(on); },
    .invalidate_results = [] { the_frame->InvalidateResults(); },
    .close_all_graphs = [] { the_frame->CloseAllGraphs(); },
    .fill_print_menu = [](UiId menu) { the_frame->FillPrintMenu(menu); },
    .load_window_settings_set = [](const char *name) { (void)winset_load(name); },
    .save_window_settings_set = [](const char *name) { (void)winset_save(name); },
    // Shortcuts are the menus' own; the frame translates nothing itself.
    .set_bar_state = [](int index, bool on) { the_frame->SetBarState(index, on); },
    .translate_accel = [](UiId, int, int) { return 0; },
    .review_exists = [] { return ReviewView::instance() != nullptr; },
    .review_add = [](const char *t, int executed) { review_add_command(t, executed != 0); },
    .review_set_max = [](int n) { review_set_max_entries(n); },
    .review_set_rc = [] { review_set_rc(cmd_last_rc); },
    .review_reset_columns = [] {
      if (ReviewView *v = ReviewView::instance()) v->ResetColumnWidths();
    },
    .review_reload_font = [] {
      if (ReviewView *v = ReviewView::instance()) v->ReloadFont();
    },
    .review_font = [](FontDesc *out) {
      ReviewView *v = ReviewView::instance();
      return v && v->GetListFont(out);
    },
    .vars_exists = [] { return VariableView::instance() != nullptr; },
    .vars_refresh = [] {
      if (VariableView::instance()) varwin_refresh();
    },
    .vars_font = [](FontDesc *out) {
      VariableView *v = VariableView::instance();
      return v && v->GetListFont(out);
    },
    .vars_clear_click_target = [](VarClickTarget *t) { varwin_clear_click_target(t); },
    .vars_set_click_target = [](const VarClickTarget *t) { varwin_set_click_target(t); },
    .vars_get_click_target = [](VarClickTarget *out) { varwin_get_click_target(out); },
    .vars_click_send = [](const char *t) { varwin_send_to_click_target(t); },
    .vars_reset_columns = [] {
      if (VariableView *v = VariableView::instance()) v->ResetColumnWidths();
    },
    .vars_reload_font = [] {
      if (VariableView *v = VariableView::instance()) v->ReloadFont();
    },
    .graph_frame_topmost = [] { return the_frame->GetTopmostGraphFrame(); },
    .graph_frame_create = graphframe_create,
    .graph_frame_of = graphframe_of,
    .graph_view_create = graphframe_view_create,
    .graph_view_count = graphframe_view_count,
    .graph_active_view = graphframe_active_view,
    .graph_next_child = graphframe_next_child,
    .graph_close_child = graphframe_close_child,
    .doedit_create = doeframe_create,
    .doedit_open_file = doeframe_open_file,
    .doedit_activate = doeframe_activate,
    .frame_rect = [](UiId id, int *x, int *y, int *cx, int *cy, bool *maximized) {
      QWidget *w = frame_widget(id);
      if (!w) return false;
      *maximized = w->isMaximized();
      // The main window's and the Do-file Editors' placements are their
      // outer rectangles.
      const QRect r = *maximized          ? w->frameGeometry()
                      : placed_outer(w) ? outer_normal_rect(w)
                                          : w->normalGeometry();
      *x = r.x(), *y = r.y(), *cx = r.width(), *cy = r.height();
      return true;
    },
    .frame_move = [](UiId id, int x, int y, int cx, int cy) {
      QWidget *w = frame_widget(id);
      if (w && w == the_frame) the_frame->PlaceOuter(QRect(x, y, cx, cy));
      else if (w && placed_outer(w)) place_outer(w, QRect(x, y, cx, cy));
      else if (w) w->setGeometry(x, y, cx, cy);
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
    .window_activate = [](UiId id) {
      QWidget *w = handle_widget(id);
      if (!w) return;
      // A minimised window is restored (to maximised when it was), and so is
      // the frame that holds it; a child of a workspace comes to the front
      // with the window that holds it.
      restore_and_raise(w);
      w->activateWindow();
      w->setFocus();
    },
    .window_close = [](UiId id) {
      if (QWidget *w = handle_widget(id)) w->close();
    },
    .results_frame = [] {
      QWidget *f = the_frame->floating_results() ? (QWidget *)the_frame->floating_results()
                                                 : (QWidget *)the_frame->results_child();
      return handle_of(f);
    },
    .command = [](int id) { the_frame->OnCommand(id); },
};

}  // namespace

const UiFrameOps *mainframe_ops() { return the_frame ? &OPS : nullptr; }
