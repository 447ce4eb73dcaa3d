// A blank batch command: a stop box says so, the engine runs nothing.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "engine/session/mainloop.h"
#include "frontend/shell/qtbackend.h"
#include "w/procsetup.h"

class BatchBlankTest : public QObject {
  Q_OBJECT
 private slots:
  void blankBatchCommandShowsAStopBox() {
    QTemporaryDir dir;
    QVERIFY(QDir::setCurrent(dir.path()));
    qputenv("NUVRA_PREFS_DIR", (dir.path() + "/prefs").toLocal8Bit());
    process_setup();
    qt_backend_install();
    QString text, caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer::singleShot(50, [&] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
          text = box->text();
          caption = box->windowTitle();
          icon = box->icon();
          QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        }
    });
    static char placeholder[] = "", b[] = "/b", blank[] = "  ";
    char *argv[] = {placeholder, b, blank, nullptr};
    QCOMPARE(eng_main(3, argv), 1);
    QCOMPARE(text, QString("/b specified with no command"));
    QCOMPARE(caption, QString("Nuvra"));
    QCOMPARE(icon, QMessageBox::Critical);
    QVERIFY(!QFile::exists(dir.path() + "/nuvra.log"));
    qt_backend_remove();
  }
};

QTEST_MAIN(BatchBlankTest)
#include "batch_blank_test.moc"
