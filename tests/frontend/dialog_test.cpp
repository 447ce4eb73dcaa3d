// Reading a dialog file written for another system only shows the Qt stop
// box; once OK is clicked the read fails with 198 and leaves nothing.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <cstdlib>
#include <memory>
#include <string>

#include "dialog/dlgclass.h"
#include "dialog/lang/dlgread.h"
#include "engine/class/clsobject.h"
#include "engine/class/clsstore.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/interp/macros.h"
#include "frontend/shell/qtbackend.h"

// Checks one failing read of a dialog file while a real Qt message box is on screen. The engine
// stores and the Qt back end are set up once, and torn down after the case. dlg_read does not
// return until the box is answered, so the answer is scheduled on a timer first and the results
// are checked after the call.
class DialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qt_backend_install();
    obj_delete_all();
    obj_reset();
    QCOMPARE(cls_reset(), 0);
    QVERIFY(!achar_init(nullptr));
    QCOMPARE(dlg_builtin_class("d_resource"), -1);
    const char *src = std::getenv("NUVRA_TEST_SRC");
    const std::string ado = std::string(src ? src : ".") + "/tests/dialog/files";
    QCOMPARE(macro_set("S_ADO", ado.c_str()), 0);
  }
  void cleanupTestCase() {
    cls_free_all();
    obj_delete_all();
    achar_free();
    qt_backend_remove();
  }

  void wrongSystemShowsTheStopBox() {
    bool seen = false;
    // Armed before dlg_read because no event loop runs in the case itself: the lambda can only
    // fire inside that call, while the box waits.
    QTimer::singleShot(20, [&] {
      for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box || !box->isVisible()) continue;
        seen = true;
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->text(), QString("dialog not appropriate for current operating system"));
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
      }
    });
    auto res = std::make_unique<dlg_resource>();
    std::snprintf(res->name, sizeof res->name, "windowsonly");
    // Counted just before the read, so that an equal count afterwards shows that the failed read
    // released the class items it made.
    const uint32_t live = cls_live_items();
    QCOMPARE(dlg_read(res.get()), 198);
    QVERIFY(seen);
    QCOMPARE(res->npages + res->nscripts + res->nlists + res->nprograms, 0);
    QCOMPARE(res->defs, CLS_NULL);
    QCOMPARE(cls_live_items(), live);
    QCOMPARE(dlg_readers_open(), 0);
  }
};

QTEST_MAIN(DialogTest)
#include "dialog_test.moc"
