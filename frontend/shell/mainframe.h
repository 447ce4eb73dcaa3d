// The main frame: the Results child in the workspace, the status bar, the
// toolbar "Nuvra Toolbar", the docking panes of the Command, Review and
// Variables windows with their named layouts, the window list and the
// modal lock, and the queue of pending graph paths.
#pragma once
#include <QDockWidget>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <QToolBar>

#include "frontend/shell/childframe.h"
#include "frontend/shell/toolbar.h"
#include "w/uibackend.h"
#include "w/winsets.h"
#include "w/winlist.h"

class AutoHideTab;
class DockGuides;
struct GuideTarget;
class QDockWidget;
class QLabel;
class QTimer;
class QMdiArea;
class QMenu;
class CmdEdit;
class ReviewView;
class VariableView;

// What a pane is about to do or has done; the frame may cancel the first
// kind of each pair.
enum PaneAction : int {
  PANE_FLOATING, PANE_FLOATED, PANE_CLOSED, PANE_DOCKING, PANE_DOCKED, PANE_ATTACHING,
  PANE_ATTACHED, PANE_PINNING, PANE_OTHER
};

class MainFrame : public QMainWindow {
  Q_OBJECT
 public:
  MainFrame();
  ~MainFrame() override;
  // The one main frame, null while there is none.
  static MainFrame *instance();

  // The windows the bootstrap receives (0 where there is none).
  UiId command_window() const;
  UiId review_window() const;
  UiId variables_window() const;
  UiId results_text_window() const;
  UiId results_status_bar() const;
  UiId toolbar_window() const;
  UiId status_bar_window();
  // The Results view: the floating frame's when it floats, else the child's.
  ResultsView *results_view() const;
  ChildFrame *results_child() const { return child_; }
  FloatingFrame *floating_results() const { return floating_results_; }
  QMdiArea *workspace() const { return mdi_; }

  // The simple text of the status bar.
  void set_status_text(const QString &text);
  QString status_text() const;
  // The dataset name that the frame's own title updates repeat.
  void set_document_name(const QString &name);
  QString document_name() const { return document_name_; }
  // Sets the title and, at every update of the toolkit's own, again to the
  // main title and the document name.
  void SetMainTitle(const QString &text);

  // Panes by id (60001 Command, 60002 Variables, 60003 Review); null when
  // the pane does not exist.  The panes in the manager's order.
  QDockWidget *pane(int id) const;
  const std::vector<QDockWidget *> &panes() const { return panes_; }

  // Layouts and docking options.
  void ApplyLayout(const char *name);
  void ApplyDockingOptions();
  void SetDockingGuides(bool on);
  void SetPinnable(bool on);
  void SetLockSplitters(bool on);
  void SetFloatWindows(bool on);
  void SetFloatResults(bool on);
  // The pane actions of the preferences: true when the action is cancelled.
  bool PaneActionCancelled(int action, QDockWidget *dock);
  // Tabs b onto a as a drag would, unless the pane action refuses it.
  bool TabifyPanes(QDockWidget *a, QDockWidget *b);
  // Docking is offered while dragging: with `dockable` unless Ctrl is held.
  bool DockingOffered(bool ctrl) const;
  // Auto-hide: an unpinned pane leaves the layout for a tab at its edge of
  // the frame (AutoHidePane, also the layouts' own), slides out over the
  // frame while its tab is hovered or clicked, and is docked there again
  // when pinned.  UnpinPane and PinPane are the user's, refused while
  // `pinnable` is off.  Every pane may be pinned: the Command, Review and
  // Variables panes and the Viewers'.
  bool IsPinnablePane(const QDockWidget *dock) const;
  Qt::DockWidgetArea AutoHideArea(const QDockWidget *dock) const;
  void AutoHidePane(QDockWidget *dock, Qt::DockWidgetArea area = Qt::NoDockWidgetArea);
  bool UnpinPane(QDockWidget *dock);
  bool PinPane(QDockWidget *dock);
  void SlideOutPane(QDockWidget *dock, bool focus);
  void CollapsePane(QDockWidget *dock);
  // Slides the pane back in once neither the pointer nor the focus is on
  // it or its tab; true when it did.
  bool CollapseIfIdle();
  QDockWidget *slid_out_pane() const { return slid_; }
  QToolBar *AutoHideBar(Qt::DockWidgetArea area, bool make);
  AutoHideTab *AutoHideTabOf(const QDockWidget *dock) const;
  // Shows a pane (sliding an auto-hidden one out), with the focus if asked.
  void ShowPane(QDockWidget *dock, bool focus);
  // Docking guides while a pane is dragged (shown with `dockingguides` and
  // `dockable` on): the drag's start, moves and end at global points; the
  // end docks the pane at the guide under the point.
  void BeginPaneDrag(QDockWidget *dock);
  GuideTarget PaneDragMove(const QPoint &global);
  bool EndPaneDrag(const QPoint &global);
  bool GuidesShown() const;
  DockGuides *guides() const { return guides_; }
  bool DropPane(QDockWidget *dock, const GuideTarget &target);
  void CyclePaneFocus(bool forward);
  UiId GetFocusedPaneWindow() const;
  void ClosePaneOfWindow(UiId window);
  void InvalidateResults();
  // The command bars' states (3: the engine waits for input); the bars
  // read them when they update.
  void SetBarState(int index, bool on);
  // Requests for the user's attention made so far (each also alerts).
  int attention_requests = 0;
  bool bar_state(int index) const { return index >= 0 && index < 32 && (bar_states_ >> index & 1u); }
  void MaximizeResultsChild();

  // The window list and the modal lock.
  void RefreshWindowList();
  bool AddToWindowList(UiId window);
  bool RemoveFromWindowList(UiId window);
  void ModalBeginEnd(UiId keep, bool entering, bool viewers_too);
  void LockForEditor(UiId keep, bool on);
  void SetDialogModal(UiId window, bool on);
  void CloseAllGraphs();
  UiId GetTopmostGraphFrame() const;
  WinList &window_list() { return winlist_; }
  // The frame as the locks disable it: its own parts, not the windows it
  // owns (floating panes, the floating Results frame, boxes and dialogs).
  void set_frame_enabled(bool on);
  bool frame_enabled() const { return frame_enabled_; }

  // Graph files opened from a graph frame, oldest first.
  void QueuePendingGraphPath(const std::string &path) { pending_graphs_.push_back(path); }
  std::string TakePendingGraphPath();

  // The File menu's Open Recent submenu: the recent datasets, ids 2000 on.
  QMenu *recent_menu() const { return recent_menu_; }
  void FillRecentMenu();
  // The state saved at the end of the run and by the window-settings
  // sets; once the main window has closed, SaveWindowState does nothing.
  void SaveRecentMenus();
  // The close checks' walks: every Do-file Editor asked to close (false when
  // one stays open), every dialog-system window closed by its close box.
  bool CloseDoEditors();
  void CloseDialogWindows();
  std::vector<ViewerTopic> CloseViewerPanes(bool only_floating);
  void SaveWindowState(bool drop_floating_viewers = true);
  void LoadWindowState();
  // Places the frame by its outer rectangle, title bar and borders
  // included; a hidden frame is placed again once it shows and its
  // borders are known.
  void PlaceOuter(const QRect &outer);
  void SaveColumnLayouts();
  bool closing() const { return closing_; }

  // The command entry: the frame's own commands, every other id to the
  // menu dispatcher.  FrameCommand answers the frame's own ids only.
  void OnCommand(int id);
  bool FrameCommand(int id);
  // Sees every id the command entry receives (tests); true stops it there.
  static bool (*command_tap)(int id);
  NvToolBar *toolbar() const;
  // The items of a toolbar button's drop-down; the print targets.
  std::vector<DropItem> DropDownItems(int id);
  const std::vector<PrintTarget> &BuildPrintTargets();
  void FillPrintMenu(UiId menu);
  // Factory (159), Maximized (189) and Compact (190) window settings.
  void FactorySettings();
  void MaximizedWindowSettings();
  void CompactWindowSettings();

  // Viewer panes: each a dock with a plain frame window inside that the
  // Viewer's window goes into.
  QDockWidget *CreateViewerPane(int x, int y, int cx, int cy);
  QDockWidget *FindViewerPaneByWindow(UiId window) const;
  UiId GetFirstDockedViewer() const;
  UiId GetNextDockedViewer(UiId window) const;
  void CloseDockedViewer(UiId window, bool viewer_gone);
  void SetDockedViewerTitle(UiId window, const QString &text);
  void GetDockedViewerPlacement(int *x, int *y, int *cx, int *cy, UiId window);
  std::vector<ViewerTopic> CollectViewerTopics() const;
  void RestorePersistentViewers(std::vector<ViewerTopic> topics);
  bool IsViewerPane(const QDockWidget *dock) const;
  std::vector<QDockWidget *> ViewerPanes() const;

 protected:
  void setVisible(bool visible) override;
  void closeEvent(QCloseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void changeEvent(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  std::optional<QRect> pending_outer_;
  // The Results child's rectangle at the start, fitted to the workspace
  // whenever it changes size (the frame sized, a pane docked, floated or
  // hidden), until the user moves or sizes the child.
  std::optional<QRect> fit_from_;
  // The frame has had its placement's size (or been maximized) once.
  bool frame_sized_ = false;
  // A press on the child's own frame (title bar, border) is being handled.
  bool child_pressed_ = false;
  void workspace_resized();
  QDockWidget *create_pane(int id, Qt::DockWidgetArea area, QDockWidget *neighbour,
                           Qt::Orientation split);
  void destroy_panes();
  void save_layout(const QString &name);
  void save_layout(const QString &name, bool drop_floating_viewers);
  // Reads a stored layout: its state and the panes it lists; false when it
  // is missing or its state cannot be decoded.
  bool read_layout(const QString &name, QByteArray *state, QStringList *listed) const;
  // The auto-hidden panes a stored layout lists ("name:area,..."), empty
  // for none.
  QString read_auto_hidden(const QString &name) const;
  void apply_pane_features(QDockWidget *dock);
  void DockAutoHidden(QDockWidget *dock);
  void pane_title_bar(QDockWidget *dock, bool on);
  void dock_all_auto_hidden();
  QString auto_hidden_list() const;
  void apply_auto_hidden_list(const QString &list);
  QRect dock_region() const;
  std::vector<std::pair<QDockWidget *, int>> docked_sizes(const QDockWidget *except) const;
  void dock_auto_hidden(QDockWidget *dock, Qt::DockWidgetArea area);
  void auto_hide_focus_changed(QWidget *now);
  void track_pane_drag(QObject *watched, QEvent *event);
  void pane_float_changed(QDockWidget *dock, bool floating);
  QDockWidget *new_pane_dock(const QString &title);
  void lock_splitters_now();
  void update_title();
  void install_accelerators();
  void layout_settings(const char *layout, bool compact);
  void remove_viewer_pane(int id);
  QDockWidget *make_viewer_dock(int id);
  QString pane_state_without_floating_viewers();

  QLabel *status_label_ = nullptr;
  QMenu *recent_menu_ = nullptr;
  QPointer<QToolBar> toolbar_;
  QMdiArea *mdi_ = nullptr;
  QPointer<ChildFrame> child_;
  FloatingFrame *floating_results_ = nullptr;
  std::vector<QDockWidget *> panes_;
  QMap<int, QPointer<QWidget>> docked_viewers_;
  int viewer_counter_ = 0;
  QDockWidget *restoring_pane_ = nullptr;
  bool closing_ = false;
  std::vector<PrintTarget> print_targets_;
  QString document_name_;
  bool title_guard_ = false;
  uint32_t bar_states_ = 1u << 3;
  bool frame_enabled_ = true;
  bool splitters_locked_ = false;
  QPointer<QDockWidget> slid_;
  QTimer *collapse_timer_ = nullptr;
  DockGuides *guides_ = nullptr;
  bool guides_on_ = false;
  QPointer<QDockWidget> press_dock_, dragged_;
  QMetaObject::Connection focus_watch_;
  WinList winlist_;
  std::deque<std::string> pending_graphs_;
};

// The id of a Viewer pane from its dock's name ("Viewer12"), 0 for another.
int viewer_pane_id_of(const QString &name);

// The frame's windows as the window list sees them.
const WinListHost *window_host();

// The operations of the main frame that the bridge reaches; null while
// there is no main frame.
const UiFrameOps *mainframe_ops();
