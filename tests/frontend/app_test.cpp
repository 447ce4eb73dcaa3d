// The application object's start on the Qt back end: the window-settings
// set cleared, the main window titled and placed, the current folder in its
// status bar, the engine's arguments from the command line; a document of a
// suffix that is not text is not opened; closing the window asks, Enter keeps
// the session (No is the default) and Yes ends the run.
#include <QDir>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "frontend/shell/mainframe.h"
#include "frontend/shell/nuvraapp.h"
#include "frontend/shell/qtbackend.h"
#include "platform/settings_store.h"
#include "w/winpos.h"
#include "session_driver.h"

class AppTest : public QObject {
  Q_OBJECT
 public:
  NuvraApp *app = nullptr;

 private slots:
  void startsTitledPlacedAndWithTheFolder() {
    QVERIFY(app->InitInstance());
    QCOMPARE(QString(reg_active_set()), QString());
    MainFrame *f = MainFrame::instance();
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QString("Nuvra/Core 10.0"));
    QCOMPARE(f->status_text(), QDir::currentPath());
    QCOMPARE(f->geometry().width(), (int)winpos.main[2]);
    QCOMPARE(f->geometry().height(), (int)winpos.main[3]);
    const CmdLineInfo &c = app->command_line();
    QCOMPARE(c.argc, 3);
    QCOMPARE(QString(c.argv[1]), QString("/q"));
    QCOMPARE(QString(c.argv[2]), QString("\"my file.do\""));
    QCOMPARE(app->OpenDocumentFile("auto.dta"), 0u);
    // Closing the main window asks whether to exit, over the main window,
    // with No the default: Enter keeps the session; then Yes ends it.  The
    // box is wide enough for its caption "Close Nuvra".
    bool visible = false, kept = false;
    QStringList questions;
    int whole = 0;
    const auto answer = [&](bool enter) {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
          questions << box->windowTitle() + "|" + box->text();
          whole += box->parentWidget() == f && box->width() >= caption_room(box) &&
                   box->defaultButton() == box->button(QMessageBox::No);
          if (enter) QTest::keyClick(box, Qt::Key_Return);
          else box->button(QMessageBox::Yes)->click();
        }
    };
    QTimer::singleShot(100, [&] {
      visible = f->isVisible();
      QTimer::singleShot(100, [&] {
        answer(true);
        QTimer::singleShot(100, [&] {
          kept = f->isVisible();
          QTimer::singleShot(100, [&] { answer(false); });
          f->close();
        });
      });
      f->close();
    });
    QCOMPARE(app->Run(), 0);
    QVERIFY(visible);
    QVERIFY(kept);
    const QString q("Close Nuvra|Exit Nuvra...\nAre you sure?");
    QCOMPARE(questions, (QStringList{q, q}));
    QCOMPARE(whole, 2);
    QVERIFY(MainFrame::instance());  // the frame is not destroyed by closing
    app->ExitInstance();
    QVERIFY(!MainFrame::instance());
  }
};

int main(int, char **) {
  QTemporaryDir dir;
  if (!session_scratch(dir)) return 2;
  reg_set_active("Work");  // a set left active is cleared at start
  static char prog[] = "wnuvra", q[] = "-q", file[] = "my file.do";
  char *argv[] = {prog, q, file, nullptr};
  NuvraApp app(3, argv);
  AppTest test;
  test.app = &app;
  static char name[] = "qtest_app";
  char *targv[] = {name, nullptr};
  return QTest::qExec(&test, 1, targv);
}

#include "app_test.moc"
