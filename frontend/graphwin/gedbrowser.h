// The Graph Editor's object browser on screen: a tree widget in the frame's
// Object Browser pane that mirrors the browser's tree (graphwin/gedbrowser.h),
// paints hidden objects grey and locked ones with a lock before their text,
// and turns selections, double clicks and right clicks into graph events.
#pragma once
#include <QPoint>
#include <QTreeWidget>
#include <set>
#include <string>

#include "graphwin/gedbrowser.h"

class GraphFrame;
class GraphView;
struct GraphContext;

class GraphBrowser : public QTreeWidget {
  Q_OBJECT
 public:
  explicit GraphBrowser(GraphFrame *frame, QWidget *parent = nullptr);
  ~GraphBrowser() override;
  GedBrowser &model() { return model_; }
  // The graph whose objects the tree shows ("" none).
  std::string browser_graph;
  // The view's rebuild: for the frame's active view, when marked or forced,
  // unless the tree shows its graph already and always is clear.
  void RefreshBrowser(GraphView *view, bool always, bool force);
  // The class programs' menu at the awaited point; then none is awaited.
  void ShowPopup();
  // The rectangle of an item's text (wider by the lock when locked).
  QRect TextRect(QTreeWidgetItem *item) const;
  QTreeWidgetItem *ItemOf(const GedBrowserItem *it) const;
  GedBrowserItem *ModelOf(QTreeWidgetItem *item) const;
  // The tree widget made again from the model.
  void Mirror();
  // The model's new chain from first shown under its parent's item.
  void Appended(const GedBrowserItem *first);

 protected:
  void mousePressEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;

 private:
  GraphContext *ActiveContext() const;
  // The item of m and its subtree under parent (the tree's top without);
  // those whose paths are in open are expanded.
  void AddItems(const GedBrowserItem *m, QTreeWidgetItem *parent, const std::set<QString> &open);
  GraphFrame *frame_;
  GedBrowser model_;
  bool mirroring_ = false;
};

// The browser operations of `_gedi`, reaching the browser of a graph's
// frame; installed once.
void gedbrowser_install();
// The browser of the frame that holds the graph's window (null: none).
GraphBrowser *gedbrowser_of(GraphContext *ctx);
// The browser's pending-rebuild marks of the views.
void gedbrowser_mark(GraphView *view, bool on);
bool gedbrowser_marked(GraphView *view);
