// The Graph Editor's object browser, frame commands and Tool Modes bar on
// a live graph g1 of a fixture class, the editor started: the programs'
// appends nest in the tree; hide greys an item and all below it, lock
// draws the lock and widens the text; reinit and refresh select the
// remembered path with one BrowserSelect; the program's select sends none;
// clicks, double clicks and right clicks send their events and the
// programs' menu pops from the browser; Undo's wording and key; the Object
// and Graph menus' rules; the tools, the pane's toggle and the Help items.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <string>
#include <vector>

#include "engine/interp/frontend.h"
#include "engine/interp/macros.h"
#include "frontend/graphwin/gedbrowser.h"
#include "frontend/graphwin/gedframecmd.h"
#include "frontend/graphwin/graphframe.h"
#include "frontend/graphwin/graph_frames.h"
#include "frontend/session_driver.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/nuvraapp.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphwin/gedhooks.h"
#include "graphwin/gedstate.h"
#include "graphwin/graphwin_tools.h"
#include "w/keyqueue.h"

namespace {

int run(const std::string &cmd) { return ::run(cmd.c_str()); }

// The fixture: the graph class answers the browser's events with a small
// tree, records every event in $GED_EV, and offers a menu on a right click.
const char *const GRAPH_CLASS = R"(class {
  double dirty = 0
  string _dialog = "twoway"
  plotregion plotregion1
  gitem legend
  gitem xaxis1
}
program define BrowserOpen
  global GED_EV `"$GED_EV|BrowserOpen"'
  _gedi browser append g1.plotregion1 .g1.plotregion1 0 0
  _gedi browser append g1.plotregion1.plot1 .g1.plotregion1.plot1 0 0
  _gedi browser append g1.group.leaf .g1.legend 0 0
end
program define BrowserSelect
  global GED_EV `"$GED_EV|BrowserSelect `0'"'
end
program define RightClick
  global GED_EV `"$GED_EV|RightClick `0'"'
  _gedi rightmenu add 2 Remove CMD gr_remove
  _gedi rightmenu show
end
program define ModeChange
  global GED_EV `"$GED_EV|ModeChange"'
end
program define UnlockAll
  global GED_EV `"$GED_EV|UnlockAll"'
end
program define ClearSelection
  global GED_EV `"$GED_EV|ClearSelection"'
end
)";
const char *const PLOTREGION_CLASS = R"(class {
  string dialog = "plotregion"
  gitem plot1
}
)";
const char *const ITEM_CLASS = "class {\n  double x = 0\n}\n";
const char *const GLOBAL_CLASS =
    "class {\n  string current_graph = \"\"\n  string edit_graph = \"\"\n}\n";

bool write(const QString &path, const char *text) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(text);
  return true;
}

// The events recorded since the last call.
std::string events() {
  const char *t = macro_find("GED_EV");
  const std::string s = t ? t : "";
  (void)run("global GED_EV");
  return s;
}

QString item_path(QTreeWidgetItem *it) {
  QString p = it->text(0);
  for (QTreeWidgetItem *a = it->parent(); a; a = a->parent()) p = a->text(0) + "." + p;
  return p;
}
QStringList tree_paths(QTreeWidget *t) {
  QStringList v;
  for (QTreeWidgetItemIterator i(t); *i; ++i) v << item_path(*i);
  return v;
}
QTreeWidgetItem *find(QTreeWidget *t, const QString &path) {
  for (QTreeWidgetItemIterator i(t); *i; ++i)
    if (item_path(*i) == path) return *i;
  return nullptr;
}

}  // namespace

class GedBrowserTest : public QObject {
  Q_OBJECT
 public:
  NuvraApp *app = nullptr;
  QString classes;
  GraphFrame *frame = nullptr;
  GedFrameCommands *cmds = nullptr;
  GraphBrowser *browser = nullptr;
  GraphContext *ctx = nullptr;

 private slots:
  void editor() {
    QVERIFY(app->InitInstance());
    MainFrame::instance()->show();
    QApplication::processEvents();
    std::vector<std::function<void()>> steps = {
        [&] { drawAndStart(); },
        [&] { treeIsFilled(); },
        [&] { hideAndLock(); },
        [&] { reinitRefresh(); },
        [&] { reinitRefreshAnswered(); },
        [&] { programSelectAndClicks(); },
        [&] { clicksAnswered(); },
        [&] { rightClick(); },
        [&] { menus(); },
        [&] { tools(); },
        [&] {
          for (GraphFrame *f : frames()) f->close();
          QApplication::processEvents();
          keyq_push_string("exit, clear\r");
        },
    };
    int rc = 0;
    const size_t next = session_run_steps(app, steps, &rc);
    QCOMPARE(next, steps.size());
  }

 private:
  void drawAndStart() {
    // The fixture's classes in the scratch folder, the current directory.
    classes = QDir::currentPath() + "/classes";
    QVERIFY(QDir().mkpath(classes));
    QVERIFY(write(classes + "/tgraph_g.class", GRAPH_CLASS));
    QVERIFY(write(classes + "/plotregion.class", PLOTREGION_CLASS));
    QVERIFY(write(classes + "/gitem.class", ITEM_CLASS));
    QVERIFY(write(classes + "/tglob.class", GLOBAL_CLASS));
    QVERIFY(write(classes + "/piegraph_g.class", ITEM_CLASS));
    QVERIFY(write(classes + "/bygraph_g.class", "class {\n  array graphs = {}\n}\n"));
    QCOMPARE(run("global S_ADO \"" + classes.toStdString() + "\""), 0);
    QCOMPARE(run("._Gr_Global = .tglob.new"), 0);
    QCOMPARE(run(".g1 = .tgraph_g.new"), 0);
    QCOMPARE(run("._Gr_Global.current_graph = \"g1\""), 0);
    QCOMPARE(run("gdi init 6 4 255 255 255, live"), 0);
    QCOMPARE(run("gdi end"), 0);
    QApplication::processEvents();
    QVERIFY(!frames().isEmpty());
    frame = frames().front();
    cmds = ged_frame_commands(frame);
    QVERIFY(cmds);
    browser = cmds->browser();
    ctx = frame->ActiveView()->GetGraphContext();
    QVERIFY(ctx);
    // The editor started: the mode's bars and pane, the tree rebuilt.
    QVERIFY(cmds->tool_modes()->isHidden());
    frame->editing = true;
    cmds->ApplyMode();
    QVERIFY(!cmds->tool_modes()->isHidden());
    QVERIFY(!cmds->pane()->isHidden());
  }

  void treeIsFilled() {
    QCOMPARE(tree_paths(browser), (QStringList{"g1", "g1.plotregion1", "g1.plotregion1.plot1",
                                               "g1.group", "g1.group.leaf"}));
    QCOMPARE(events(), std::string("|BrowserOpen"));
    QCOMPARE(browser->browser_graph, std::string("g1"));
    char path[100];
    QCOMPARE(std::string(gui_browser_object_path(ctx, ".g1.plotregion1.plot1", path, sizeof path)),
             std::string("g1.plotregion1.plot1"));
    // A short buffer keeps what fits, ended.
    char small[8];
    QCOMPARE(std::string(gui_browser_object_path(ctx, ".g1.plotregion1.plot1", small, sizeof small)),
             std::string("g1.plot"));
  }

  void hideAndLock() {
    browser->expandAll();
    browser->resize(300, 200);
    browser->show();
    QApplication::processEvents();
    QTreeWidgetItem *pr = find(browser, "g1.plotregion1");
    QTreeWidgetItem *plot = find(browser, "g1.plotregion1.plot1");
    QTreeWidgetItem *legend = find(browser, "g1.group.leaf");
    const int plain = browser->TextRect(plot).width();
    QCOMPARE(run("_gedi browser modify .g1.plotregion1 hide 1"), 0);
    QCOMPARE(run("_gedi browser modify .g1.plotregion1 lock 1"), 0);
    QApplication::processEvents();
    QCOMPARE(browser->TextRect(plot).width(), plain + 16);
    QVERIFY(browser->TextRect(legend).width() < browser->TextRect(find(browser, "g1.group.leaf")).width() + 1);
    // The hidden group and what is below it in the disabled text colour.
    const QColor grey = browser->palette().color(QPalette::Disabled, QPalette::Text);
    const QColor text = browser->palette().color(QPalette::Text);
    const QImage img = browser->viewport()->grab().toImage();
    // The darkest pixel of an item's text: the grey itself for a hidden
    // one (its smoothing only lightens), near the text colour otherwise.
    auto darkest = [&](QTreeWidgetItem *it) {
      const QRect r = browser->TextRect(it);
      int d = 255;
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left() + 16; x <= r.right(); ++x) d = std::min(d, img.pixelColor(x, y).lightness());
      return d;
    };
    QVERIFY(grey.lightness() - text.lightness() > 60);
    QVERIFY(darkest(pr) >= grey.lightness() - 8);
    QVERIFY(darkest(plot) >= grey.lightness() - 8);
    QVERIFY(darkest(legend) < grey.lightness() - 40);
    QCOMPARE(run("_gedi browser modify .g1.plotregion1 hide 0"), 0);
    QCOMPARE(run("_gedi browser modify .g1.plotregion1 lock 0"), 0);
    QCOMPARE(browser->TextRect(plot).width(), plain);
  }

  void reinitRefresh() {
    // Selected by the programs, then the tree rebuilt.
    QCOMPARE(run("_gedi browser selected .g1.plotregion1.plot1"), 0);
    QCOMPARE(browser->currentItem(), find(browser, "g1.plotregion1.plot1"));
    keyq_reset();
    QCOMPARE(run("_gedi browser reinit"), 0);
    QCOMPARE(tree_paths(browser), QStringList{"g1"});
    // The rebuild's BrowserOpen answers with the appends.
  }

  void reinitRefreshAnswered() {
    keyq_reset();
    (void)events();
    QCOMPARE(run("_gedi browser refresh"), 0);
    QCOMPARE(browser->currentItem(), find(browser, "g1.plotregion1.plot1"));
    QVERIFY(browser->topLevelItem(0)->isExpanded());
    QCOMPARE(keyq_take_all(), std::string("\xff.g1.BrowserSelect .g1.plotregion1.plot1\r"));
  }

  void programSelectAndClicks() {
    keyq_reset();
    QCOMPARE(run("_gedi browser selected .g1.plotregion1"), 0);
    QCOMPARE(browser->currentItem(), find(browser, "g1.plotregion1"));
    QCOMPARE(keyq_take_all(), std::string());
    // A click on an item with a record: BrowserSelect; on a grouping level
    // nothing.
    browser->expandAll();
    QApplication::processEvents();
    QTreeWidgetItem *leaf = find(browser, "g1.group.leaf");
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, browser->TextRect(leaf).center());
    QCOMPARE(keyq_take_all(), std::string("\xff.g1.BrowserSelect .g1.legend\r"));
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {},
                      browser->TextRect(find(browser, "g1.group")).center());
    QCOMPARE(keyq_take_all(), std::string());
    // A double click on the text: select, then the dialog; beside it nothing.
    QTreeWidgetItem *pr = find(browser, "g1.plotregion1");
    const QRect r = browser->TextRect(pr);
    browser->setCurrentItem(pr);
    keyq_reset();
    QTest::mouseDClick(browser->viewport(), Qt::LeftButton, {}, QPoint(r.right() + 30, r.center().y()));
    QCOMPARE(keyq_take_all(), std::string());
    QTest::mouseDClick(browser->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(keyq_take_all(),
             std::string("\xff.g1.BrowserSelect .g1.plotregion1\r\xffgr_ed_db .g1.plotregion1\r"));
  }

  void clicksAnswered() { (void)events(); }

  void rightClick() {
    QTreeWidgetItem *plot = find(browser, "g1.plotregion1.plot1");
    QStringList shown;
    // The programs' menu pops from the browser: Remove is chosen.
    QTimer::singleShot(50, [&] {
      auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget());
      QVERIFY(m);
      for (QAction *a : m->actions()) shown << a->text();
      m->setActiveAction(m->actions().front());
      QTest::keyClick(m, Qt::Key_Return);
    });
    keyq_reset();
    QTest::mousePress(browser->viewport(), Qt::RightButton, {}, browser->TextRect(plot).center());
    QCOMPARE(shown, QStringList{"Remove"});
    QCOMPARE(events(), std::string("|RightClick .g1.plotregion1.plot1"));
    // The chosen item's command is queued silently; the point is forgotten.
    const std::string q = keyq_take_all();
    QVERIFY2(q.find("\xffgr_remove\r") != std::string::npos, q.c_str());
    QVERIFY(!gedi_browser_ops().has_pending_popup(ctx));
    // While a menu is awaited a further right click sends nothing.
    browser->model().popup_x = browser->model().popup_y = 5;
    keyq_reset();
    QTest::mousePress(browser->viewport(), Qt::RightButton, {}, browser->TextRect(plot).center());
    QCOMPARE(events(), std::string());
    browser->model().popup_x = browser->model().popup_y = -1;
    keyq_reset();
  }

  void menus() {
    keyq_reset();
    QAction *undo = cmds->action(GEDCMD_UNDO);
    cmds->Update();
    QCOMPARE(undo->text(), QString("&Undo"));
    QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QVERIFY(!undo->isEnabled());
    QCOMPARE(run("_gedi undo 1 color"), 0);
    cmds->Update();
    QCOMPARE(undo->text(), QString("&Undo - color"));
    QCOMPARE(undo->toolTip(), QString("Undo - color"));
    QVERIFY(undo->isEnabled());
    frame->activateWindow();
    frame->ActiveView()->setFocus();
    QTest::keyClick(frame->ActiveView(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(keyq_take_all(), std::string("\xffgr_undo\r"));
    // Rename also while viewing; Apply New Scheme only then.
    QVERIFY(cmds->action(GEDCMD_RENAME)->isEnabled());
    QVERIFY(!cmds->action(GEDCMD_SCHEME)->isEnabled());
    // No actions offered: every Object item disabled with its own text.
    graphwin_clear_items(&frame->ActiveView()->items());
    cmds->Update();
    QCOMPARE(cmds->action(GEDCMD_DELETE)->text(), QString("D&elete"));
    QVERIFY(!cmds->action(GEDCMD_DELETE)->isEnabled());
    QCOMPARE(run("_gedi rightmenu add 2 Remove CMD gr_xdel"), 0);
    cmds->Update();
    QCOMPARE(cmds->action(GEDCMD_DELETE)->text(), QString("Remove"));
    QTest::keyClick(frame->ActiveView(), Qt::Key_Delete);
    QCOMPARE(keyq_take_all(), std::string("\xffgr_xdel\r"));
    // Deselect needs a toolbar object; Unlock All while editing.
    ctx->ged.toolbar_kind = 0;
    cmds->Update();
    QVERIFY(!cmds->action(GEDCMD_DESELECT)->isEnabled());
    cmds->Run(GEDCMD_UNLOCKALL);
    QCOMPARE(keyq_take_all(), std::string("\xff.g1.UnlockAll\r"));
    // The Graph menu by the graph's members.
    QVERIFY(cmds->action(GEDCMD_PLOTREGION)->isEnabled());
    QVERIFY(cmds->action(GEDCMD_XAXIS)->isEnabled());
    QVERIFY(!cmds->action(GEDCMD_YAXIS)->isEnabled());
    QVERIFY(!cmds->action(GEDCMD_LEGEND)->isEnabled());
    QVERIFY(!cmds->action(GEDCMD_BYCOMBINE)->isEnabled());
    QVERIFY(cmds->action(GEDCMD_ASPECT)->isEnabled());
    cmds->Run(GEDCMD_TITLES);
    QCOMPARE(browser->currentItem(), find(browser, "g1"));
    QCOMPARE(keyq_take_all(), std::string("\xff.g1.BrowserSelect g1\r"));
    // Aspect Ratio is grey for a pie chart and a by-graph of pie charts.
    auto replace = [](const char *cls) {
      QCOMPARE(run("class free g1"), 0);
      QCOMPARE(run(std::string(".g1 = .") + cls + ".new"), 0);
    };
    replace("piegraph_g");
    cmds->Update();
    QVERIFY(!cmds->action(GEDCMD_ASPECT)->isEnabled());
    replace("bygraph_g");
    QCOMPARE(run(".g1.graphs[1] = .tgraph_g.new"), 0);
    cmds->Update();
    QVERIFY(cmds->action(GEDCMD_ASPECT)->isEnabled());
    QCOMPARE(run(".g1.graphs[1] = .piegraph_g.new"), 0);
    cmds->Update();
    QVERIFY(!cmds->action(GEDCMD_ASPECT)->isEnabled());
    replace("tgraph_g");
    cmds->Update();
    QVERIFY(cmds->action(GEDCMD_ASPECT)->isEnabled());
    // With the editor stopped every Graph item is grey.
    frame->editing = false;
    cmds->Update();
    for (int id : {GEDCMD_TITLES, GEDCMD_SIZE, GEDCMD_PLOTREGION, GEDCMD_XAXIS})
      QVERIFY(!cmds->action(id)->isEnabled());
    QVERIFY(cmds->action(GEDCMD_SCHEME)->isEnabled());
    frame->editing = true;
    cmds->Update();
  }

  void tools() {
    keyq_reset();
    QToolBar *bar = cmds->tool_modes();
    QCOMPARE(bar->windowTitle(), QString("Tool Modes"));
    QCOMPARE(frame->toolBarArea(bar), Qt::LeftToolBarArea);
    QStringList tips;
    QList<int> ids;
    for (QAction *a : bar->actions()) {
      ids << a->data().toInt();
      tips << a->toolTip();
    }
    QCOMPARE(ids, (QList<int>{32914, 32910, 32909, 33028, 32913}));
    QCOMPARE(tips, (QStringList{"Pointer", "Add Text", "Add Line", "Add Marker", "Grid Edit"}));
    QAction *line = cmds->action(GEDCMD_ADDLINE);
    line->trigger();
    QCOMPARE(ctx->ged.tool_mode, 3);
    QCOMPARE(frame->ActiveView()->cursor().shape(), Qt::CrossCursor);
    QVERIFY(line->isChecked());
    line->trigger();
    QCOMPARE(ctx->ged.tool_mode, 1);
    QCOMPARE(keyq_take_all(), std::string("\xff.g1.ModeChange\r\xff.g1.ModeChange\r"));
    QTest::keyClick(frame->ActiveView(), Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(ctx->ged.tool_mode, 3);
    QTest::keyClick(frame->ActiveView(), Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(ctx->ged.tool_mode, 1);
    QCOMPARE(frame->ActiveView()->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(cmds->action(GEDCMD_POINTER)->isChecked());
    keyq_reset();
    // The pane's toggle.
    QAction *pane = cmds->action(GEDCMD_BROWSER);
    cmds->Update();
    QVERIFY(pane->isChecked());
    pane->trigger();
    QVERIFY(cmds->pane()->isHidden());
    QCOMPARE(pane->text(), QString("&Show Object Browser"));
    QVERIFY(!pane->isChecked());
    pane->trigger();
    QVERIFY(!cmds->pane()->isHidden());
    QCOMPARE(pane->text(), QString("&Hide Object Browser"));
    QVERIFY(pane->isChecked());
    keyq_reset();
    // Viewing: the tools grey and the bar hidden.
    frame->editing = false;
    cmds->ApplyMode();
    cmds->Update();
    QVERIFY(!line->isEnabled());
    QVERIFY(bar->isHidden());
    QVERIFY(cmds->pane()->isHidden());
    QVERIFY(cmds->action(GEDCMD_HELP_EDITOR)->isEnabled());
  }
};

int main(int, char **) { return session_qtest_main<GedBrowserTest>("qtest_gedbrowser"); }

#include "gedbrowser_test.moc"
