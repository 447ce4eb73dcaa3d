// The control services on real widgets: the Tab walk among line edits with
// hidden and disabled ones, Enter and Escape, tooltips, the wait cursor,
// text extents in the GUI font and moving a control by dialog units.
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QLineEdit>
#include <QtTest>

#include <memory>

#include "dialog/dlgclass.h"
#include "dialog/objects/dlgmember.h"
#include "dialog/runtime/dlgsvc.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clsobject.h"
#include "engine/class/clsstore.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/qtbackend.h"
#include "w/fontprefs.h"

// Runs the dialog control services against real Qt line edits and reads the outcome back from the
// widgets. The back end and the class store are set up once; a fresh page of five edits is built
// before each test and destroyed after it, so a test may hide, disable or move them. Tests hand
// the services a handle from ids and check the widget at the same index in edits.
class DialogServiceTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QWidget> dialog;
  // The page and the edits belong to the dialog through Qt's parent links, so these pointers are
  // stale from cleanup() until the next init().
  QWidget *page = nullptr;
  QLineEdit *edits[5] = {};
  UiId ids[5] = {};

 private slots:
  void initTestCase() {
    qt_backend_install();
    obj_delete_all();
    obj_reset();
    QCOMPARE(cls_reset(), 0);
    QVERIFY(!achar_init(nullptr));
  }
  void cleanupTestCase() {
    cls_free_all();
    obj_delete_all();
    achar_free();
    qt_backend_remove();
  }
  void init() {
    dialog = std::make_unique<QWidget>();
    page = new QWidget(dialog.get());
    page->setGeometry(0, 0, 400, 300);
    for (int i = 0; i < 5; ++i) {
      ids[i] = ui().control_create(handle_of(page), UI_EDIT, {10, 10 + 30 * i, 100, 20}, "");
      edits[i] = qobject_cast<QLineEdit *>(handle_widget(ids[i]));
      QVERIFY(edits[i]);
    }
    dialog->show();
  }
  void cleanup() { dialog.reset(); }

  void tabSkipsHiddenAndDisabledControls() {
    ui().control_set_visible(ids[1], false);
    ui().control_set_enabled(ids[3], false);
    // With 1 hidden and 3 disabled the walk has only 0, 2 and 4: forward from 4 wraps to 0, from 0
    // passes over 1 to 2, and back from 2 gives 0.
    const struct {
      int from;
      bool shift;
      int to;
    } cases[] = {{4, false, 0}, {0, false, 2}, {2, true, 0}};
    for (const auto &c : cases) {
      QVERIFY(dlg_tab_next(ids[c.from], 9, c.shift));
      QCOMPARE(page->focusWidget(), edits[c.to]);
    }
    // With a single candidate left the key still counts as handled and the focus stays put.
    for (int i : {2, 4}) ui().control_set_visible(ids[i], false);
    edits[0]->setFocus();
    QVERIFY(dlg_tab_next(ids[0], 9, false));
    QCOMPARE(page->focusWidget(), edits[0]);
  }

  void enterAndEscapePressTheButtons() {
    cls_key rck, cck;
    QCOMPARE(cls_new_named(&rck, "q_dlg", "d_resource", true), 0);
    (void)cls_deref(&rck, nullptr, nullptr, nullptr);
    QCOMPARE(cls_new_object("d_edit", &cck), 0);
    const UiId hr = handle_of(dialog.get());
    ui().window_set_data(hr, rck);
    ui().window_set_data(ids[0], cck);
    QCOMPARE(dlg_set_id(rck, "_dlg_btnok", 11), 0);
    QCOMPARE(dlg_set_id(rck, "_dlg_btncancel", 12), 0);
    QCOMPARE(dlg_set_id(rck, "_dlg_btnsubmit", 13), 0);
    QCOMPARE(dlg_set_id(cck, "cwnd", ids[0]), 0);
    // The list is global, so it is emptied to make the indexes below count from this test's first
    // command.
    dlg_sent_commands.clear();
    QVERIFY(dlg_key_default(cck, 0, 13, false));
    // The last flag turns Enter from command 97 into 99, which carries button 13, the id stored
    // for _dlg_btnsubmit; Escape gives 98.
    QVERIFY(dlg_key_default(cck, 0, 13, true));
    QVERIFY(dlg_key_default(cck, 0, 27, false));
    QCOMPARE(dlg_sent_commands.size(), size_t(3));
    QCOMPARE(dlg_sent_commands[0].id, 97);
    QCOMPARE(dlg_sent_commands[1].id, 99);
    QCOMPARE(dlg_sent_commands[2].id, 98);
    QCOMPARE(dlg_sent_commands[2].dialog, hr);
    QCOMPARE(dlg_sent_commands[1].button, UiId(13));
  }

  void tooltipsAreTheWidgetsOwn() {
    cls_key cck;
    QCOMPARE(cls_new_object("d_edit", &cck), 0);
    dlg_tooltip_create(ids[0], cck, "");
    QVERIFY(edits[0]->toolTip().isEmpty());
    dlg_tooltip_create(ids[0], cck, "Type a name");
    QCOMPARE(edits[0]->toolTip(), QString("Type a name"));
    QCOMPARE(edits[0]->toolTipDuration(), 30000);
  }

  void waitCursorIsAnOverride() {
    dlg_set_wait_cursor(true);
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Qt stacks override cursors, so this call must undo the first one fully or the wait cursor
    // would stay for later tests.
    dlg_set_wait_cursor(false);
    QVERIFY(!QApplication::overrideCursor());
  }

  void textExtentUsesTheGuiFont() {
    int cx = 0, cy = 0;
    QVERIFY(dlg_text_extent(ids[0], "Mm", &cx, &cy));
    const QSize want =
        QFontMetrics(font_from_desc(dlg_gui_font_desc())).size(Qt::TextSingleLine, "Mm");
    QCOMPARE(QSize(cx, cy), want);
  }

  void moveScaledGivesTheScaledGeometry() {
    dlg_move_scaled(ids[2], {10, 10, 100, 20});
    // The expected place comes from dlg_scale_rect, so no pixel numbers are tied to one screen
    // resolution.
    const UiRect r = dlg_scale_rect({10, 10, 100, 20});
    QCOMPARE(edits[2]->geometry(), QRect(r.x, r.y, r.cx, r.cy));
  }
};

QTEST_MAIN(DialogServiceTest)
#include "dlgsvc_test.moc"
