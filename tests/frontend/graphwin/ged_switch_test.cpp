// Start/Stop Graph Editor in a graph frame, with the engine in-process and
// the boxes answered by a scripted back end: a new frame shows only the
// menu bar and "Standard"; starting runs the graph's OpenEditor at once,
// shows the editing toolbars and pane, saves the editing layout, moves to
// the editing placement and locks the main window; a debug level queues
// instead and locks nothing; an as-is graph is refused; stopping asks
// about each changed graph and Cancel keeps the mode; a busy engine keeps
// it too.  The Tool Modes buttons switch the view's tool.
#include <QApplication>
#include <QDockWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/class/clsnamed.h"
#include "engine/class/clspath.h"
#include "engine/class/clsobject.h"
#include "engine/interp/frontend.h"
#include "editors/doerun.h"
#include "frontend/graphwin/gedframecmd.h"
#include "frontend/graphwin/gedprops.h"
#include "frontend/graphwin/graph_frames.h"
#include "frontend/graphwin/graphframe.h"
#include "frontend/session_driver.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/nuvraapp.h"
#include "frontend/shell/toolbar.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gphctx.h"
#include "graphwin/gedframecmd.h"
#include "graphwin/gedstate.h"
#include "graphwin/graphwin_tools.h"
#include "platform/settings_store.h"
#include "w/keyqueue.h"
#include "w/msgbox.h"
#include "w/uibackend.h"
#include "w/winpos.h"

namespace {

// What the scripted back end and the recording runner saw.
struct Seen {
  std::vector<std::string> ran, captions, boxes;
  std::vector<UiId> box_owners;  // the window each box was shown over
  std::vector<int> answers;  // the save question's answers in turn: 6 Yes, 7 No, 2 Cancel
  std::vector<UiId> ask_owners;  // the window each save question was owned by
  std::vector<bool> locks;
  bool runner_ok = true;
} seen;

bool record_run(const char *line, bool) {
  seen.ran.push_back(line);
  return seen.runner_ok;
}

const UiBackend *qt_backend = nullptr;
UiFrameOps frame_ops;
const UiFrameOps *scripted_frame() { return &frame_ops; }

void script_backend() {
  qt_backend = &ui();
  static UiBackend scripted;
  scripted = *qt_backend;
  frame_ops = *qt_backend->frame();
  frame_ops.editor_lock = [](UiId w, bool on) {
    seen.locks.push_back(on);
    qt_backend->frame()->editor_lock(w, on);
  };
  scripted.frame = scripted_frame;
  scripted.yes_no_cancel_box = [](UiId owner, const char *caption, const char *) {
    seen.captions.push_back(caption);
    seen.ask_owners.push_back(owner);
    if (seen.answers.empty()) return 2;
    const int a = seen.answers.front();
    seen.answers.erase(seen.answers.begin());
    return a;
  };
  scripted.message_box = [](int, const char *, const char *text) {
    seen.boxes.push_back(text);
    seen.box_owners.push_back(msgbox_owner());
    return 1;
  };
  ui_set_backend(&scripted);
}

// A graph drawn into the frame and given the name of a live graph.
GraphContext *live_graph(const char *name) {
  if (run("gdi init 6 4 255 255 255") != 0 || run("gdi end") != 0) return nullptr;
  QApplication::processEvents();
  if (frames().isEmpty() || !frames().front()->ActiveView()) return nullptr;
  GraphContext *ctx = frames().front()->ActiveView()->GetGraphContext();
  std::snprintf(ctx->name, sizeof ctx->name, "%s", name);
  // The graph's object, whose dirty member marks unsaved changes.
  static bool typed = false;
  cls_key type = 0, obj = 0;
  if (!typed && cls_new_classtype(&type, "tgraph_g") != 0) return nullptr;
  typed = true;
  if (cls_new_named(&obj, name, "tgraph_g", false) != 0) return nullptr;
  if (cls_setmember_double(cls_find_key(name), "dirty", 0) != 0) return nullptr;
  return ctx;
}

bool shown(GraphFrame *f, const char *toolbar) {
  auto *t = f->findChild<QToolBar *>(toolbar);
  return t && t->isVisibleTo(f);
}

}  // namespace

class GedSwitchTest : public QObject {
  Q_OBJECT
 public:
  NuvraApp *app = nullptr;

 private slots:
  void editorSwitch() {
    run_graph_session(app,
                      {
                          [&] { startAndStop(); },
                          [&] { debugLevelAsIsAndBusy(); },
                          [&] { locksAreReleasedOnce(); },
                          [&] { lastGraphTakesTheEditor(); },
                      },
                      [] {
                        ged_set_runner(nullptr);
                        ui_set_backend(qt_backend);
                      });
  }

 private:
  void startAndStop() {
    QCOMPARE(run("set autotabgraphs on"), 0);
    GraphContext *g1 = live_graph("g1");
    GraphContext *g2 = live_graph("g2");
    QVERIFY(g1 && g2);
    QCOMPARE(frames().size(), 1);
    GraphFrame *f = frames().front();
    QCOMPARE(f->Views().size(), 2);
    script_backend();
    ged_set_runner(record_run);
    // A new frame without saved layouts: the menu bar and "Standard" only.
    QVERIFY(f->menuBar()->isVisibleTo(f));
    QVERIFY(shown(f, "Standard"));
    QVERIFY(!shown(f, "Tool Modes"));
    QVERIFY(!shown(f, "Object properties"));
    GedFrameCommands *cmds = ged_frame_commands(f);
    QVERIFY(cmds && !cmds->pane()->isVisibleTo(f));
    QCOMPARE(f->EditorAction()->text(), QString("Start Graph Editor"));
    QVERIFY(f->EditorAction()->isEnabled() && !f->EditorAction()->isChecked());
    char buf[64];
    QVERIFY(!reg_read_setting("_GraphEditorLayout2", "state", nullptr, buf, sizeof buf));

    // Start on g2 (the active graph) at level 0.
    winpos_set(WIN_GPH, 1, 40, 30, 700, 500);
    ged_debug_level = 0;
    f->EditorAction()->trigger();
    QApplication::processEvents();
    QCOMPARE(seen.ran, std::vector<std::string>{".g2.OpenEditor"});
    QVERIFY(f->editing);
    QVERIFY(shown(f, "Tool Modes"));
    QVERIFY(shown(f, "Object properties"));
    QVERIFY(cmds->pane()->isVisibleTo(f));
    QCOMPARE(cmds->pane()->windowTitle(), QString("Object Browser"));
    QWidget *nothing = gedprops_of(f)->Control(32918);
    QVERIFY(nothing);
    QCOMPARE(nothing->property("text").toString().trimmed(), QString("Nothing selected"));
    std::vector<char> state(1 << 16);
    QVERIFY(reg_read_setting("_GraphEditorLayout2", "state", nullptr, state.data(), state.size()));
    QCOMPARE(f->geometry().size(), QSize(700, 500));
    QCOMPARE(seen.locks, std::vector<bool>{true});
    QCOMPARE(f->EditorAction()->text(), QString("Stop Graph Editor"));
    QVERIFY(f->EditorAction()->isChecked());

    // The Tool Modes buttons and keys reach the view's tool.
    cmds->Run(GEDCMD_ADDTEXT);
    QCOMPARE((int)g2->ged.tool_mode, (int)GED_TOOL_TEXT);
    QCOMPARE(f->ActiveView()->cursor().shape(), Qt::IBeamCursor);
    cmds->Run(GEDCMD_GRIDEDIT);
    QCOMPARE((int)g2->ged.tool_mode, (int)GED_TOOL_GRID);
    cmds->Run(GEDCMD_ADDMARKER);
    QCOMPARE((int)g2->ged.tool_mode, (int)GED_TOOL_MARKER);
    QCOMPARE(f->ActiveView()->cursor().shape(), Qt::CrossCursor);
    cmds->Run(GEDCMD_POINTER);

    // Stopping with both graphs changed asks in window order; Cancel at the
    // second keeps g1 answered and the mode as it was.
    gph_set_dirty(g1, true);
    gph_set_dirty(g2, true);
    seen.ran.clear();
    seen.answers = {7, 2};
    f->ToggleEditor();
    QCOMPARE(seen.captions, (std::vector<std::string>{"Save changes to g1?", "Save changes to g2?"}));
    // The frame owns the question of the editor's end.
    QCOMPARE(seen.ask_owners, (std::vector<UiId>{handle_of(f), handle_of(f)}));
    QVERIFY(!gph_is_dirty(g1));
    QVERIFY(gph_is_dirty(g2));
    QVERIFY(f->editing);
    QCOMPARE(f->ActiveView()->GetGraphContext(), g2);

    // No to the one still changed: the mode ends, the main window unlocks.
    seen.captions.clear();
    seen.answers = {7};
    seen.ran.clear();
    f->ToggleEditor();
    QApplication::processEvents();
    QCOMPARE(seen.captions, std::vector<std::string>{"Save changes to g2?"});
    QVERIFY(!gph_is_dirty(g2));
    QVERIFY(!f->editing);
    // (Focus on each graph in turn may open the editor on it too.)
    QVERIFY(std::find(seen.ran.begin(), seen.ran.end(), ".g2.OpenEditor") != seen.ran.end());
    QCOMPARE(seen.locks, (std::vector<bool>{true, false}));
    QVERIFY(!shown(f, "Tool Modes"));
    QVERIFY(!shown(f, "Object properties"));
    QVERIFY(!cmds->pane()->isVisibleTo(f));
    QCOMPARE(f->EditorAction()->text(), QString("Start Graph Editor"));
    QVERIFY(!f->EditorAction()->isChecked());
  }

  void debugLevelAsIsAndBusy() {
    GraphFrame *f = frames().front();
    GraphContext *ctx = f->ActiveView()->GetGraphContext();
    seen.ran.clear();
    seen.locks.clear();
    seen.boxes.clear();
    // At level 1 the line is queued, the mode toggles, nothing is locked.
    ged_debug_level = 1;
    keyq_reset();
    f->ToggleEditor();
    QVERIFY(keyq_not_empty());
    keyq_reset();
    QVERIFY(seen.ran.empty());
    QVERIFY(f->editing);
    QVERIFY(shown(f, "Tool Modes"));
    QVERIFY(seen.locks.empty());
    f->ToggleEditor();
    keyq_reset();
    QVERIFY(!f->editing);
    QVERIFY(seen.locks.empty());
    ged_debug_level = 0;

    // An as-is graph has no name.
    const std::string name = ctx->name;
    ctx->name[0] = 0;
    f->ToggleEditor();
    QCOMPARE(seen.boxes, std::vector<std::string>{"This is not a \"live\" graph and therefore cannot be edited."});
    // Over the graph's own window, not the main window behind it.
    QCOMPARE(seen.box_owners, std::vector<UiId>{handle_of(f->ActiveView())});
    QVERIFY(!f->editing);
    QVERIFY(seen.ran.empty());
    std::snprintf(ctx->name, sizeof ctx->name, "%s", name.c_str());

    // A command executing: the three-line box, the mode stays.
    seen.boxes.clear();
    seen.runner_ok = false;
    f->ToggleEditor();
    seen.runner_ok = true;
    QCOMPARE(seen.boxes.size(), size_t(1));
    QCOMPARE(QString::fromStdString(seen.boxes[0]).split("\r\n").size(), 3);
    QVERIFY(seen.boxes[0].rfind("The Graph Editor cannot be started at this time because Nuvra is busy.", 0) == 0);
    QVERIFY(!f->editing);
    QVERIFY(!shown(f, "Tool Modes"));
    QVERIFY(seen.locks.empty());
  }

  void locksAreReleasedOnce() {
    GraphFrame *f = frames().front();
    GraphView *v = f->ActiveView();
    seen.locks.clear();
    // Started at level 0, stopped at level 3: the lock taken is released;
    // meanwhile a new size reaches the programs echoed.
    ged_debug_level = 0;
    f->ToggleEditor();
    QVERIFY(f->editing);
    ged_debug_level = 3;
    keyq_reset();
    auto *child = qobject_cast<GraphChild *>(v->parentWidget());
    QVERIFY(child);
    child->ReportSize();
    QCOMPARE(keyq_take_all(), ".g2.Dimensions " + std::to_string(v->width()) + " " +
                                  std::to_string(v->height()) + "\r");
    f->ToggleEditor();
    keyq_reset();
    QVERIFY(!f->editing);
    QCOMPARE(seen.locks, (std::vector<bool>{true, false}));
    // Started at level 3, nothing is locked and closing releases nothing.
    f->ToggleEditor();
    keyq_reset();
    QVERIFY(f->editing);
    QCOMPARE(seen.locks.size(), size_t(2));
    ged_debug_level = 0;
    f->ToggleEditor();
    QVERIFY(!f->editing);
    QCOMPARE(seen.locks.size(), size_t(2));
    // Closing an editing frame releases its lock.
    f->ToggleEditor();
    QVERIFY(f->editing);
    f->close();
    QApplication::processEvents();
    QCOMPARE(seen.locks, (std::vector<bool>{true, false, true, false}));
    QVERIFY(frames().isEmpty());
  }

  // Closing the only graph of an editing frame stops the editor first (its
  // lock released); the frame's count of graphs never drops below 0.
  void lastGraphTakesTheEditor() {
    ged_debug_level = 0;
    QVERIFY(live_graph("g3"));
    GraphFrame *f = frames().front();
    QVERIFY(!gui_graph_editing_active());
    seen.locks.clear();
    f->ToggleEditor();
    QVERIFY(f->editing);
    QVERIFY(gui_graph_editing_active());
    QCOMPARE(f->graph_count, 1);
    auto *child = qobject_cast<GraphChild *>(f->ActiveView()->parentWidget());
    QVERIFY(child);
    QVERIFY(child->close());
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f->editing);
    QVERIFY(!gui_graph_editing_active());
    QCOMPARE(seen.locks, (std::vector<bool>{true, false}));
    QCOMPARE(f->graph_count, 0);
    f->close();
    QApplication::processEvents();
    QVERIFY(frames().isEmpty());
  }
};

int main(int, char **) { return session_qtest_main<GedSwitchTest>("qtest_gedswitch"); }

#include "ged_switch_test.moc"
