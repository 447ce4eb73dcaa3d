// Do in the framed Do-file Editor with the engine in-process, the temporary
// folder's name holding a double quote, a backquote, "$", a backslash and a
// blank: the typed command runs the session do-file (its text shows in
// Results) and nothing of the path is read as a macro.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include "editors/doerun.h"
#include "engine/core/tmpfiles.h"
#include "frontend/editors/doeframe.h"
#include "frontend/shell/consolewindows.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/nuvraapp.h"
#include "w/bridge.h"
#include "w/review.h"
#include "engine_text.h"
#include "session_driver.h"

class DoEditRunTest : public QObject {
  Q_OBJECT
 public:
  NuvraApp *app = nullptr;
  QString folder;

 private slots:
  void doRunsThroughAQuotedPath() {
    QVERIFY(app->InitInstance());
    MainFrame::instance()->show();
    std::vector<std::function<void()>> steps;
    QStringList failures;
    auto check = [&](bool ok, const QString &what) {
      if (!ok) failures << what;
    };
    CDoFileEditor *f = nullptr;
    QString pushed;
    steps.push_back([&] {
      f = qobject_cast<CDoFileEditor *>(handle_widget(gui_doedit_open(nullptr)));
      check(f != nullptr, "the editor frame opens");
      if (!f) return;
      CDoFileView *v = f->GetActiveEditView();
      v->setPlainText("display \"ran\"\ndisplay \"$S_FN|`c(pi)'|\"");
      v->document()->setModified(false);
      f->OnCommand(32846);
      pushed = queued();
      check(QString::fromStdString(doe_session_dofile()).startsWith(folder), "the do-file is in the folder");
    });
    steps.push_back([&] {
      const QStringList l = results_lines();
      check(l.contains("ran"), "ran in Results: " + l.join("|"));
      // The do-file's own macros expand as ever; the path's characters did
      // not change the command.
      bool shown = false;
      for (const QString &line : l) shown = shown || line.startsWith("|3.14");
      check(shown, "the do-file's own line ran: " + l.join("|"));
      for (const QString &line : l) check(!line.startsWith("r("), "no error: " + line);
      // Results shows the command with the temporary path after the word.
      bool echoed = false;
      // (Lines the window wrapped are joined again.)
      QStringList joined;
      for (const QString &line : l)
        if (line.startsWith("> ") && !joined.isEmpty()) joined.back() += line.mid(2);
        else joined << line;
      for (const QString &line : joined) echoed = echoed || line.startsWith(". " + pushed.chopped(2));
      check(echoed, "the command echoed: " + l.join("|"));
      // A text file the program is asked to open goes into this frame.
      if (f) {
        const QString o = QDir::currentPath() + "/o.do";
        QFile file(o);
        check(file.open(QIODevice::WriteOnly) && file.write("display 5\r\n") > 0, "o.do written");
        file.close();
        const int tabs = f->tabs()->count();
        check(app->OpenDocumentFile(o.toLocal8Bit().constData()) != 0, "OpenDocumentFile answers a frame");
        check(f->tabs()->count() == tabs + 1 && f->GetActiveEditView()->title == "o.do",
              "o.do opened in the first frame");
        f->close();
      }
      // Send to Do-file Editor: the selected commands in a new frame.
      ReviewView *r = ReviewView::instance();
      check(r != nullptr, "the Review window");
      if (r) {
        r->list()->selectAll();
        r->command(REVIEW_SEND_DOEDIT);
        CDoFileEditor *sent = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
          if (auto *e = qobject_cast<CDoFileEditor *>(w); e && e != f && e->isVisible()) sent = e;
        check(sent && sent->GetActiveEditView()->toPlainText() == pushed.chopped(1) + "\n",
              "the Review's command sent: " + (sent ? sent->GetActiveEditView()->toPlainText() : "no frame"));
        if (sent) {
          sent->GetActiveEditView()->document()->setModified(false);
          sent->close();
        }
      }
      keyq_push_string("exit, clear\r");
    });
    int rc = -1;
    const size_t next = session_run_steps(app, steps, &rc);
    QCOMPARE(rc, 0);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join("\n")));
    QCOMPARE(next, steps.size());
    QVERIFY2(pushed.startsWith("do `\"") && pushed.endsWith("\"'\r"), qPrintable(pushed));
    app->ExitInstance();
  }
};

int main(int, char **) {
  QTemporaryDir dir;
  if (!dir.isValid()) return 2;
  const QString folder = dir.path() + "/q\"a`b$c\\d e";
  if (!QDir().mkpath(folder)) return 2;
  qputenv("NUVRATMP", folder.toLocal8Bit());
  if (!session_scratch(dir)) return 2;
  static char prog[] = "wnuvra", q[] = "-q";
  char *argv[] = {prog, q, nullptr};
  NuvraApp app(2, argv);
  DoEditRunTest test;
  test.app = &app;
  test.folder = folder;
  static char name[] = "qtest_doedit_run";
  char *targv[] = {name, nullptr};
  return QTest::qExec(&test, 1, targv);
}

#include "doedit_run_test.moc"
