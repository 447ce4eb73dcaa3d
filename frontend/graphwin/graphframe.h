// The graph frame "Nuvra Graph": a main window whose graph windows are the
// tabs of its MDI area, each a child frame holding a graph view that shows
// the graph's back buffer, rebuilds it after a size change and offers the
// graph's context menu.
#pragma once
#include <QImage>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWidget>

#include "frontend/graphwin/gedview.h"
#include "graphwin/graphwin.h"
#include "w/uibackend.h"

class QMdiArea;
class QMenu;
struct GraphContext;
class GraphFrame;

class GraphView : public QWidget {
  Q_OBJECT
 public:
  explicit GraphView(GraphContext *ctx, QWidget *parent = nullptr);
  ~GraphView() override;
  GraphContext *GetGraphContext() const { return ctx_; }
  void SetGraphContext(GraphContext *ctx) { ctx_ = ctx; }
  GraphFrame *GetGraphFrame() const;
  void SetRebuild(bool on) { rebuild_ = on; }
  bool GetRebuild() const { return rebuild_; }
  // The back buffer copied to the window at once (progressive display).
  void Blit();
  // Replays that repaints made (a rebuild or a repaint without back buffer).
  int replays() const { return replays_; }
  // The context menu as it would show now (the caller owns it); each
  // action's data is its command.
  QMenu *BuildContextMenu();
  // A graph-window command: save, copy, print, preferences, the editor,
  // the class programs' items; false when the command is not the view's.
  bool OnCommand(int id);
  GraphContextItems &items() { return items_; }
  // The screen point where the class programs' menu opens; none is
  // (-1, -1).  ShowContextMenu shows it there once and forgets the point.
  void SetContextPoint(QPoint p) { context_point_ = p; }
  bool HasContextPoint() const { return context_point_ != QPoint(-1, -1); }
  void ShowContextMenu();
  // Editing in the started Graph Editor (gedview.cpp): redraw at once and
  // rebuild the browser when marked, load the property toolbar of the
  // selection's kind, grab the selection's end nearer to the press, and
  // the system commands (0xF900 the graph preferences).
  void RedrawNow();
  void ShowObjectToolbar();
  void PickNearerHandle();
  bool OnSysCommand(int id);
  GedViewState &edit() { return edit_; }
  // The Command window gets the focus and the clipboard's text.
  void PasteToCommandWindow();
  // As the view's own menu opens: Copy Graph with its key, and Paste Text
  // in Command Window after it, enabled when the clipboard holds text.
  void InitMenuPopup(QMenu *menu);

 protected:
  void paintEvent(QPaintEvent *) override;
  void contextMenuEvent(QContextMenuEvent *) override;
  // Ctrl+C copies, Ctrl+S saves, Shift+Ctrl+S saves as, Ctrl+P prints.
  void keyPressEvent(QKeyEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  void keyReleaseEvent(QKeyEvent *e) override;
  void timerEvent(QTimerEvent *e) override;
  // Ctrl+Tab and Ctrl+F4 are the view's keys, not the windows' shortcuts.
  bool event(QEvent *e) override;
  // In the started editor a graph other than the one edited opens it.
  void focusInEvent(QFocusEvent *e) override;

 private:
  bool Editing() const;
  // The keys of editing; false when the key is not theirs.
  bool EditKeyPress(QKeyEvent *e);
  void DrawEditing(QPainter *p);
  void StopShiftTimer();
  void SetEditCursor(int shape);
  // A point of the view held inside the page.
  QPoint InPage(QPoint pt) const;
  // The pointer's point held to the page for the drag from the press (the
  // pointer tool's move of the selection keeps the whole box on the page).
  GedPoint PagePoint(QPoint pt) const;
  GedViewState edit_;
  void ReplayAtClientSize();
  GraphContext *ctx_;
  UiId id_ = 0;
  bool rebuild_ = true, painting_ = false;
  int replays_ = 0;
  QImage shown_;  // what the last blit put on the screen
  QPoint context_point_{-1, -1};
  GraphContextItems items_;
};

class GraphChild : public QMdiSubWindow {
  Q_OBJECT
 public:
  explicit GraphChild(QWidget *parent = nullptr) : QMdiSubWindow(parent) {}
  GraphView *view() const { return qobject_cast<GraphView *>(widget()); }
  void SetTrackSize(bool on) { track_size_ = on; }
  bool GetTrackSize() const { return track_size_; }
  // The size once a move-size of the frame has ended: marks the view for
  // a rebuild and repaints it (nothing while tracking is off).
  void ReportSize();

 protected:
  void resizeEvent(QResizeEvent *e) override;
  void closeEvent(QCloseEvent *e) override;

 private:
  bool track_size_ = true;
};

class GraphFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit GraphFrame(QWidget *owner = nullptr);
  ~GraphFrame() override;
  QMdiArea *area() const { return area_; }
  GraphView *ActiveView() const;
  QList<GraphView *> Views() const;
  bool editing = false;
  int graph_count = 0;
  Q_INVOKABLE void closeAllGraphs();
  // A child frame's size changed: a burst of resizes is one move-size,
  // which ends 200 ms after the last and then reports each child's size.
  void NoteResize();
  // Open: the chosen graph files, each by a `graph use` line.
  void OpenFiles();
  // Start/Stop Graph Editor: the active graph's programs are asked first;
  // stopping asks about each changed graph, Cancel keeps the mode.
  void ToggleEditor();
  // Command 32942 of the File menu and the Standard toolbar: enabled while
  // the frame holds a graph, "Stop Graph Editor" and checked while editing.
  QAction *EditorAction() const { return editor_action_; }
  void UpdateEditorAction();
  // The title: "Nuvra Graph", followed by " - " and the current graph
  // window's title while the frame holds one.
  void UpdateTitle();
  // A graph window of the frame is gone.  When it was the last one and the
  // frame is not closing already, the frame closes too (an empty frame has
  // nothing to show), unless a new graph came to it meanwhile.
  void GraphWindowGone();

 protected:
  void closeEvent(QCloseEvent *e) override;


 private:
  void BuildMenus();
  // The mode's docking layout and toolbars; viewing saves the editing
  // layout first when save_current is set.
  void ApplyEditorLayout(bool save_current);
  void SaveLayout(const char *name);
  bool LoadLayout(const char *name);
  // The frame's place under the mode's window kind, and the move to it.
  void SavePlacement();
  void MoveToPlacement();
  QMdiArea *area_;
  QAction *editor_action_ = nullptr;
  bool locked_ = false;  // this frame holds the main window's editor lock
  bool closing_ = false;  // its close is under way: its graphs go with it
  QTimer sizing_;
};

// True while any graph frame has its Graph Editor started.
bool graphframe_any_editing();

// The main frame's operations on graph frames (w/uibackend.h's UiFrameOps).
UiId graphframe_create(bool owned);
UiId graphframe_of(UiId window);
UiId graphframe_view_create(UiId frame, const char *name, void *context, char *title,
                            size_t title_size);
int graphframe_view_count(UiId frame);
UiId graphframe_active_view(UiId frame);
UiId graphframe_next_child(UiId frame);
void graphframe_close_child(UiId view);
