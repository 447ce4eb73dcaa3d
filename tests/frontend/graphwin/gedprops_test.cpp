// The Object properties toolbar's widgets over fixture class objects: a
// line's set shows its colour list on the member's style, a user's choice
// queues its line and the fill's own selection none; Scale refuses what is
// out of range and restores the field; Show grid flips; the grid menus,
// hidden fields, declined ids and the three tool buttons.
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>
#include <QtTest>

#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "frontend/graphwin/gedprops.h"
#include "frontend/graphwin/graphframe.h"
#include "graphics/core/gphctx.h"
#include "frontend/shell/toolbar.h"
#include "graphwin/gedprops_fixture.h"
#include "graphwin/graphwin_tools.h"
#include "w/keyqueue.h"
#include "w/uifake.h"

// Checks a properties bar built afresh for each test over a window, a toolbar and one selection.
// The bar asks for that selection through a callback, so a test edits the shared selection or
// switches it off, calls Load with a kind, and finds the resulting controls by id. It then works
// them as a user would and drains the key queue to compare the exact lines queued. No engine
// carries those lines out here, so the fixture objects keep the values a test puts in them.
class GedPropsTest : public QObject {
  Q_OBJECT

  QMainWindow *host = nullptr;
  CCSToolBar *ccs = nullptr;
  GedPropsBar *props = nullptr;
  // The callback hands out this object's address, so a changed debug level counts at the next
  // choice, without another Load.
  GedSelection sel;
  bool have_selection = true;

  // A control may be the wanted widget itself or a holder with a caption and a field: 32921 holds
  // a QLabel and a QComboBox. The widget is tried first because findChild looks only at
  // descendants. Null for an unknown id or a type not found.
  template <class T>
  T *find(int id) {
    QWidget *w = props->Control(id);
    if (!w) return nullptr;
    if (auto *t = qobject_cast<T *>(w)) return t;
    return w->findChild<T *>();
  }
  // A toolbar shows or hides an embedded widget through its action, so visibility is checked here
  // and not on the widget.
  QAction *action_of(int id) {
    for (QAction *a : ccs->actions())
      if (a->data().toInt() == id) return a;
    return nullptr;
  }

 private slots:
  void init() {
    QVERIFY(gedprops_fixture_begin());
    object_at("g1.plotregion1.plot1");
    // One test object serves all the tests; without this reset a debug level of 3 would carry over
    // and drop the \xff from later lines.
    sel = GedSelection{};
    sel.graph = "g1";
    sel.object = "g1.plotregion1.plot1";
    have_selection = true;
    host = new QMainWindow;
    ccs = new CCSToolBar(host);
    host->addToolBar(ccs);
    props = new GedPropsBar(ccs, host, [this] { return have_selection ? &sel : nullptr; });
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host));
  }
  void cleanup() {
    QCOMPARE(fixture_errors, 0);
    // The toolbar is the window's child and goes with it, while the fixture's objects still exist.
    delete host;
    gedprops_fixture_end();
  }

  void lineSetShowsAndQueuesColor() {
    // styledex counts from 1 and the list from 0, so 3 selects index 2, the third of black, red
    // and blue.
    put("g1.plotregion1.plot1.style.line.color.styledex", 3);
    QVERIFY(props->Load(ged_object_kind_b("line")));
    QCOMPARE(ccs->resource(), 208);
    QCOMPARE(ccs->actions().size(), 5);
    auto *color = find<QComboBox>(32921);
    QVERIFY(color);
    QVERIFY(!color->isEditable());
    QCOMPARE(color->count(), 3);
    QCOMPARE(color->currentText(), QString("Blue"));
    QCOMPARE(props->combo_shown_index[32921], 2);
    auto *caption = props->Control(32921)->findChild<QLabel *>();
    QCOMPARE(caption->text(), QString("  Color:"));
    const int advance = QFontMetrics(host->font()).horizontalAdvance("  Color:");
    QCOMPARE(props->Control(32921)->minimumWidth(), advance + 95);
    // Ids the fixture cannot fill: the default buttons.
    QVERIFY(qobject_cast<QToolButton *>(props->Control(32961)));
    // The program's own selection queues nothing; the user's choices do.
    color->setCurrentIndex(0);
    QCOMPARE(keyq_take_all(), std::string());
    // The choice is compared with the remembered index, still 2, and not with the list's current
    // index, now 0. Qt sends activated only for a user's choice, hence the emit by hand.
    emit color->activated(2);  // the entry shown
    QCOMPARE(keyq_take_all(), std::string());
    emit color->activated(1);
    emit color->activated(0);
    QCOMPARE(keyq_take_all(),
             std::string("\xff_gm_dlg_edits, object(g1.plotregion1.plot1) style(line(color(red)))\r"
                         "\xff_gm_dlg_edits, object(g1.plotregion1.plot1) style(line(color(black)))\r"));
    // Echoed at debug level 3.
    sel.debug_level = 3;
    // Blue queues a line this time because the choice of black moved the remembered index to 0.
    emit color->activated(2);
    QCOMPARE(keyq_take_all(),
             std::string("_gm_dlg_edits, object(g1.plotregion1.plot1) style(line(color(blue)))\r"));
    // A second load gives the same control.
    QVERIFY(props->Load(1));
    QCOMPARE(find<QComboBox>(32921)->currentText(), QString("Blue"));
  }

  // Both cases give nearly the same words, so the widget's class tells them apart: a text-only
  // button when the callback returns null, a padded label when there is a selection.
  void noSelectionGivesDefaultButtons() {
    have_selection = false;
    QVERIFY(props->Load(0));
    auto *b = qobject_cast<QToolButton *>(props->Control(32918));
    QVERIFY(b);
    QCOMPARE(b->text(), QString("Nothing selected"));
    QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextOnly);
    have_selection = true;
    QVERIFY(props->Load(0));
    auto *label = qobject_cast<QLabel *>(props->Control(32918));
    QVERIFY(label);
    QCOMPARE(label->text(), QString(" Nothing selected "));
  }

  void scaleFieldRules() {
    put("g1.gmetric_mult", 2.5);
    sel.object = "g1";
    QVERIFY(props->Load(ged_object_kind_b("graph")));
    auto *scale = find<QLineEdit>(33009);
    QVERIFY(scale);
    QCOMPARE(scale->text(), QString("2.5"));
    // 0 and 100 are the limits themselves and are excluded; the other two are not numbers. Each
    // must bring back 2.5, raise a box and queue nothing.
    for (const char *bad : {"0", "100", "abc", "."}) {
      scale->setText(bad);
      QTest::keyClick(scale, Qt::Key_Return);
      QCOMPARE(scale->text(), QString("2.5"));
      QVERIFY(!ui_fake().boxes.empty());
      QCOMPARE(QString::fromStdString(ui_fake().boxes.back().text),
               QString("\"Scale:\" out of range.\r\nValue must be greater than 0 and less than 100."));
    }
    QCOMPARE(keyq_take_all(), std::string());
    scale->setText("99.5");
    QTest::keyClick(scale, Qt::Key_Return);
    QCOMPARE(keyq_take_all(), std::string("\xff_gm_dlg_edits, object(g1) set(gmetric_mult 99.5)\r"));
    // The title field stretches.
    QCOMPARE(props->Control(33007)->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
  }

  void pieAspectRatioIsHidden() {
    QVERIFY(cls_new_named(nullptr, "pie", "piegraph_g", false) == 0);
    sel.graph = "pie";
    sel.object = "pie";
    QVERIFY(props->Load(ged_object_kind_b("graph")));
    QVERIFY(!action_of(33010)->isVisible());
    QVERIFY(!props->Control(33010)->isEnabled());
    QVERIFY(action_of(33009)->isVisible());
  }

  void showGridFlipsAndGridMenusQueue() {
    put_text("g1.plotregion1.plot1.dlg_major", "major");
    put("g1.plotregion1.plot1.style.draw_major_grid.istrue", 1);
    QVERIFY(props->Load(ged_object_kind_b("axis")));
    auto *grid = qobject_cast<QToolButton *>(props->Control(32993));
    QVERIFY(grid && grid->isCheckable() && grid->isChecked());
    grid->click();
    QVERIFY(!grid->isChecked());
    QCOMPARE(keyq_take_all(),
             std::string("\xff_gm_dlg_edits, object(g1.plotregion1.plot1) style(draw_major_grid(no))\r"));
    // More: always silent.
    sel.debug_level = 4;
    qobject_cast<QToolButton *>(props->Control(33000))->click();
    QCOMPARE(keyq_take_all(), std::string("\xffgr_ed_db g1.plotregion1.plot1\r"));
    // Back to 0, so the grid lines below carry the \xff again.
    sel.debug_level = 0;
    QVERIFY(props->Load(ged_object_kind_b("grideditor")));
    auto *expand = qobject_cast<QToolButton *>(props->Control(33060));
    QVERIFY(expand && expand->menu());
    QCOMPARE(expand->menu()->actions().size(), 6);
    // Menu entries count from 0: the sixth is Expand vertical, and the fourth of the other menu is
    // Contract below 1. Their lines name no object.
    expand->menu()->actions()[5]->trigger();
    QCOMPARE(keyq_take_all(), std::string("\xff_gm_dlg_edits , gridedit(Expand vertical)\r"));
    auto *contract = qobject_cast<QToolButton *>(props->Control(33070));
    contract->menu()->actions()[3]->trigger();
    QCOMPARE(keyq_take_all(), std::string("\xff_gm_dlg_edits , gridedit(Contract below 1)\r"));
  }

  // The region's bargraph member holds the path g1.bar, and the orientation is read there. The
  // queued line therefore edits g1.bar, with the selected plot appearing only inside its cmd
  // option. Entry 0 sends "no" for horizontal.
  void orientationOfAHorizontalBarRegion() {
    put_text("g1.plotregion1.plot1.bargraph.bargraph", "g1.bar");
    put("g1.bar.horizontal.istrue", 1);
    QVERIFY(props->Load(ged_object_kind_b("barregion")));
    auto *orient = find<QComboBox>(33046);
    QCOMPARE(orient->currentText(), QString("Horizontal"));
    emit orient->activated(0);
    QCOMPARE(keyq_take_all(),
             std::string("\xff_gm_dlg_edits, object(g1.bar) cmd(_gm_edit .g1.plotregion1.plot1.GraphEdit, "
                         "cmd(_set_horizontal no))\r"));
  }

  void toolButtonsSwitchTheView() {
    static GraphContext graph{};
    // The name becomes part of each queued line, as in .g1.ModeChange.
    std::snprintf(graph.name, sizeof graph.name, "%s", "g1");
    ged_reset_state(&graph);
    GraphView view(&graph);
    QVERIFY(gedprops_press_tool(&view, 32910));
    QCOMPARE(graph.ged.tool_mode, 4);
    QCOMPARE(view.cursor().shape(), Qt::IBeamCursor);
    // Pressing the active tool again returns to mode 1. Another tool takes over directly, as 6
    // gives way to 2 below, and each of the four presses queues one ModeChange.
    QVERIFY(gedprops_press_tool(&view, 32910));
    QCOMPARE(graph.ged.tool_mode, 1);
    QVERIFY(gedprops_press_tool(&view, 33028));
    QCOMPARE(view.cursor().shape(), Qt::CrossCursor);
    QCOMPARE(graph.ged.tool_mode, 6);
    QVERIFY(gedprops_press_tool(&view, 32913));
    QCOMPARE(graph.ged.tool_mode, 2);
    QCOMPARE(keyq_take_all(), std::string("\xff.g1.ModeChange\r\xff.g1.ModeChange\r"
                                          "\xff.g1.ModeChange\r\xff.g1.ModeChange\r"));
    QVERIFY(!gedprops_press_tool(nullptr, 32910));
  }
};

QTEST_MAIN(GedPropsTest)
#include "gedprops_test.moc"
