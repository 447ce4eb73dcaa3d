// The Graph Editor's "Object properties" toolbar on screen: the widgets of
// each control set built from the rows of graphwin/gedprops, their user
// actions turned into the lines that toolbar queues, and the three tool
// buttons' switch of the view's tool and cursor.
#pragma once
#include <QObject>
#include <functional>

#include "graphwin/gedprops.h"

class CCSToolBar;
class GraphFrame;
class GraphView;
class QWidget;

class GedPropsBar : public QObject {
  Q_OBJECT
 public:
  // selection: the active view's selection, or null when the frame has no
  // active view with a context; owner: the frame (fonts, boxes).
  GedPropsBar(CCSToolBar *bar, QWidget *owner, std::function<const GedSelection *()> selection);
  // Loads the set of a kind code: every id asks for its control in set
  // order, and a declined id gets the default button.
  bool Load(int kind);
  // The widget placed for an id (null when the set has none).
  QWidget *Control(int id) const;
  CCSToolBar *bar() const { return bar_; }
  GedShownIndex combo_shown_index;

 private:
  QWidget *Build(int id);
  CCSToolBar *bar_;
  QWidget *owner_;
  std::function<const GedSelection *()> selection_;
};

// Gives a graph frame its "Object properties" toolbar (hidden until the
// editor first raises it) standing for the active view's selection, and
// has `_gedi toolbar` load it.
GedPropsBar *gedprops_attach(GraphFrame *frame);
// The toolbar of a frame, null when it has none.
GedPropsBar *gedprops_of(const GraphFrame *frame);

// A press of Add Text (32910), Add Marker (33028) or Grid Edit (32913) on a
// graph view: its graph's tool, the view's cursor and repaint.  False for
// another id, no view or a view without graph.
bool gedprops_press_tool(GraphView *view, int id);
