// The variable drop-down on screen: the drop button at the host's right
// end, the list's height for 3 and 40 variables, keys moving the
// selection, a typed "!" or "(" reaching the field instead of the list, a
// name field replaced and closed, a list field given " NAME" at its caret
// and left open.
#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include <string>

#include "dialog/runtime/dlgsvc.h"
#include "frontend/shell/qtbackend.h"
#include "frontend/shell/vardropqt.h"
#include "w/keyqueue.h"
#include "w/varwin.h"

namespace {

int32_t nvars = 3;
void row(int32_t v, VarRow *out) { out->name = "v" + std::to_string(v); }
const VarSource SOURCE = {[] { return nvars; }, [] { return (int32_t)0; }, row};

}  // namespace

class VarDropWidgetTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qt_backend_install();
    QVERIFY(!keyq_alloc(nullptr));
    keyq.waiting = true;
    varwin_set_source(&SOURCE);
  }
  void cleanupTestCase() {
    keyq.waiting = false;
    varwin_set_source(nullptr);
  }

  void buttonAtTheRightEnd() {
    VarFieldHost host(true, nullptr);
    host.resize(200, 20);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const int bw = (int)(17 * dlg_dpi_scale_x()) - 1;
    QCOMPARE(host.button()->width(), bw);
    QCOMPARE(host.button()->geometry().right(), 200 - 3);
  }

  void nameFieldTakesTheChosenNameAndCloses() {
    nvars = 3;
    VarFieldHost host(true, nullptr);
    host.resize(200, 20);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    host.edit()->setText("old");
    QVERIFY(host.drop_down());
    VarDropList *list = vardrop_list();
    QVERIFY(list->isVisible());
    QCOMPARE(list->height(), 3 * list->row_height() + 2);
    QVERIFY(!list->scroll_bar()->isVisible());
    // Characters whose codes match the list's keys are typed into the field.
    QTest::keyClicks(list, "!(");
    QCOMPARE(list->state().selected, (int64_t)1);
    QCOMPARE(host.edit()->text(), QString("old!("));
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->state().selected, (int64_t)2);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(host.edit()->text(), QString("v2"));
    QVERIFY(!list->isVisible());
  }

  void listFieldInsertsAtTheCaretAndStaysOpen() {
    nvars = 40;
    VarFieldHost host(false, nullptr);
    host.resize(200, 20);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    host.edit()->setText("ab");
    host.edit()->setCursorPosition(1);
    QVERIFY(host.drop_down());
    VarDropList *list = vardrop_list();
    QCOMPARE(list->height(), 10 * list->row_height() + 2);
    QVERIFY(list->scroll_bar()->isVisible());
    QCOMPARE(list->scroll_bar()->pageStep(), 10);
    QCOMPARE(list->scroll_bar()->maximum(), 30);
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(list->state().selected, (int64_t)40);
    QCOMPARE(list->scroll_bar()->value(), 30);
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(host.edit()->text(), QString("a v40b"));
    QVERIFY(list->isVisible());
    list->scroll_bar()->setValue(5);
    QCOMPARE(list->state().first, (int64_t)5);
    list->close_list();
  }

  void noVariablesOpensNothing() {
    nvars = 0;
    VarFieldHost host(true, nullptr);
    QVERIFY(!host.drop_down());
    QVERIFY(!vardrop_list()->isVisible());
  }
};

QTEST_MAIN(VarDropWidgetTest)
#include "vardrop_test.moc"
