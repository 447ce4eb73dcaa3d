// The Graph Editor frame's commands on screen: the Edit, Object, Graph,
// Tools and Help menus, the "Standard" and "Tool Modes" toolbars and the
// Object Browser pane of a graph frame, each command's menu item and
// button updated by the rules of graphwin/gedframecmd.h.
#pragma once
#include <QAction>
#include <QObject>
#include <map>

#include "graphwin/gedframecmd.h"

class GraphFrame;
class GraphBrowser;
class QDockWidget;
class QToolBar;

class GedFrameCommands : public QObject {
  Q_OBJECT
 public:
  explicit GedFrameCommands(GraphFrame *frame);
  // What the rules see now.
  GedCmdEnv Env() const;
  // Every menu item and button updated.
  void Update();
  // A command by its number, when its update enables it.
  void Run(int id);
  QAction *action(int id) const;
  QToolBar *tool_modes() const { return tools_; }
  QDockWidget *pane() const { return pane_; }
  GraphBrowser *browser() const { return browser_; }
  // The pane shown (the active view's tree rebuilt) or closed.
  void ShowObjectBrowser(bool show);
  // The frame's mode applied: "Tool Modes" and the pane only while editing.
  void ApplyMode();

 protected:
  // The frame's accelerators win over the application's inside its window.
  bool eventFilter(QObject *obj, QEvent *e) override;

 private:
  QAction *Add(QMenu *menu, int id);
  GraphFrame *frame_;
  std::map<int, QAction *> actions_;
  QToolBar *tools_ = nullptr, *standard_ = nullptr;
  QDockWidget *pane_ = nullptr;
  GraphBrowser *browser_ = nullptr;
};

// Builds the commands of a new graph frame.
void ged_frame_build(GraphFrame *frame);
GedFrameCommands *ged_frame_commands(GraphFrame *frame);
