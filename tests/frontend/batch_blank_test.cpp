// A blank batch command with windows up: the start-up message goes to
// standard error, not into a box that nobody in a batch job could close,
// and the engine runs nothing.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "engine/session/mainloop.h"
#include "frontend/shell/qtbackend.h"
#include "w/msgbox.h"
#include "w/procsetup.h"

class BatchBlankTest : public QObject {
  Q_OBJECT
 private slots:
  void blankBatchCommandSaysSoOnStandardError() {
    QTemporaryDir dir;
    QVERIFY(QDir::setCurrent(dir.path()));
    qputenv("NUVRA_PREFS_DIR", (dir.path() + "/prefs").toLocal8Bit());
    process_setup();
    qt_backend_install();
    // A box would wait for a click: one that shows is noted and closed, so
    // that the failure is reported rather than the test held.
    int boxes = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
          ++boxes;
          QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        }
    });
    watch.start(20);
    struct Seen {
      int kind = -1;
      QString text;
    } seen;
    msgbox_set_tap(
        [](void *user, int kind, const char *text) {
          auto *s = static_cast<Seen *>(user);
          s->kind = kind;
          s->text = QString::fromUtf8(text);
        },
        &seen);
    const QString err_path = dir.path() + "/stderr";
    std::fflush(stderr);
    const int saved_err = dup(STDERR_FILENO);
    const int err_fd = open(err_path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QVERIFY(err_fd >= 0);
    dup2(err_fd, STDERR_FILENO);
    close(err_fd);
    static char placeholder[] = "", b[] = "/b", blank[] = "  ";
    char *argv[] = {placeholder, b, blank, nullptr};
    const int rc = eng_main(3, argv);
    std::fflush(stderr);
    dup2(saved_err, STDERR_FILENO);
    close(saved_err);
    watch.stop();
    msgbox_set_tap(nullptr, nullptr);
    QCOMPARE(rc, 1);
    QCOMPARE(boxes, 0);
    QCOMPARE(seen.kind, 0);
    QCOMPARE(seen.text, QString("/b specified with no command"));
    QFile text(err_path);
    QVERIFY(text.open(QIODevice::ReadOnly));
    QVERIFY2(text.readAll().contains("/b specified with no command\n"), "not on standard error");
    QVERIFY(!QFile::exists(dir.path() + "/nuvra.log"));
    qt_backend_remove();
  }
};

QTEST_MAIN(BatchBlankTest)
#include "batch_blank_test.moc"
