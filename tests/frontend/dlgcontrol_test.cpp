// The common create steps of dialog controls on real widgets: position,
// default height, tooltip, enabled and visible state, and the control
// filter's focus record, Tab walk and Enter.
#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include <memory>

#include "dialog/controls/dlgcontrol.h"
#include "dialog/dlgclass.h"
#include "dialog/objects/dlgctx.h"
#include "dialog/objects/dlgmember.h"
#include "dialog/runtime/dlgsvc.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clsobject.h"
#include "engine/class/clsstore.h"
#include "engine/core/cells.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/qtbackend.h"

// Builds a bare widget pair and a matching pair of class objects by hand, links them both ways,
// and runs the common create step on controls placed in them. A fresh pair is made before a case
// and dropped after it, while the engine stores last for the whole run. The cases compare the real
// widget with the members stored in the control's object, since the create step has to keep the
// two in agreement.
class DialogControlTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QWidget> dialog;
  // Owned by dialog as its Qt child, so resetting dialog deletes it too.
  QWidget *page = nullptr;
  cls_key rck = CLS_NULL, dck = CLS_NULL;

  // Makes a d_edit member of the current dialog object and fills in what the create step reads. It
  // returns CLS_NULL when the member cannot be made; init must have set dck before.
  cls_key control(const char *name, int32_t y) {
    cls_key k;
    if (cls_setmember_object(dck, name, "d_edit", &k)) return CLS_NULL;
    (void)cls_deref(&k, nullptr, nullptr, nullptr);
    // Left, top, width and height. The height 40000 is not taken literally: the create step puts
    // its default in place, so with a default of 20 pos[3] reads 20 afterwards.
    const int32_t pos[4] = {10, y, 100, 40000};
    (void)cls_setmember_blob(k, "pos", pos, sizeof pos);
    (void)dlg_set_str(k, "label", "");
    (void)dlg_set_str(k, "tooltip", "Type here");
    return k;
  }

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
    QCOMPARE(cls_new_named(&rck, "c_dlg", "d_resource", true), 0);
    (void)cls_deref(&rck, nullptr, nullptr, nullptr);
    QCOMPARE(cls_setmember_object(rck, "main", "d_dialog", &dck), 0);
    (void)cls_deref(&dck, nullptr, nullptr, nullptr);
    // The link runs both ways: a window handle leads to its object through the window data, and
    // the object leads back through its stored handle.
    ui().window_set_data(handle_of(dialog.get()), rck);
    ui().window_set_data(handle_of(page), dck);
    QCOMPARE(dlg_set_id(rck, "_dlg_hwnd", handle_of(dialog.get())), 0);
    QCOMPARE(dlg_set_id(dck, "_dlg_dwnd", handle_of(page)), 0);
    dialog->show();
  }
  void cleanup() {
    // The widgets go before the class objects whose keys they carry as window data.
    dialog.reset();
    (void)cls_drop("c_dlg", false);
  }

  void createStepsMakeTheWidget() {
    const cls_key c = control("e1", 10);
    QCOMPARE(dlg_set_num(c, "disabled", 1), 0);
    // A missing hidden member must count as not hidden: the widget is visible and the member is
    // rewritten as 0.
    QCOMPARE(dlg_set_num(c, "hidden", sys_missing), 0);
    const UiId w = ctl_create_common(handle_of(page), c, 1001, {UI_EDIT, 0, 20, false});
    QVERIFY(w != 0);
    QWidget *widget = handle_widget(w);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), page);
    QCOMPARE(widget->geometry(), QRect(10, 10, 100, 20));
    const auto *pos = static_cast<const int32_t *>(dlg_get_ptr(c, "pos"));
    QCOMPARE(pos[3], 20);
    QCOMPARE(dlg_get_id(c, "cwnd"), w);
    QVERIFY(dlg_get_id(c, "wndproc") != 0);
    QCOMPARE(widget->toolTip(), QString("Type here"));
    QVERIFY(!widget->isEnabled());
    QVERIFY(widget->isVisible());
    QCOMPARE(dlg_get_num(c, "hidden"), 0.0);
  }

  void theFilterRecordsFocusWalksTabAndPassesEnter() {
    const cls_key c1 = control("e1", 10), c2 = control("e2", 40);
    const UiId w1 = ctl_create_common(handle_of(page), c1, 1001, {UI_EDIT, 0, 20, false});
    const UiId w2 = ctl_create_common(handle_of(page), c2, 1002, {UI_EDIT, 0, 20, false});
    QWidget *a = handle_widget(w1), *b = handle_widget(w2);
    QVERIFY(a && b);
    // Activation and the event pass let the focus change reach the control filter before the
    // stored handle is compared.
    dialog->activateWindow();
    a->setFocus();
    QApplication::processEvents();
    QCOMPARE(dlg_get_id(dck, "_dlg_lastfocused"), w1);
    QTest::keyClick(a, Qt::Key_Tab);
    QCOMPARE(page->focusWidget(), b);
    QCOMPARE(dlg_get_id(dck, "_dlg_lastfocused"), w2);
    QCOMPARE(dlg_set_str(rck, "_dlg_btnok", "ok1"), 0);
    // Emptied first so that the size of 1 below counts only what Enter sends.
    dlg_sent_commands.clear();
    QTest::keyClick(b, Qt::Key_Return);
    QCOMPARE(dlg_sent_commands.size(), size_t(1));
    QCOMPARE(dlg_sent_commands[0].id, 97);
  }
};

QTEST_MAIN(DialogControlTest)
#include "dlgcontrol_test.moc"
