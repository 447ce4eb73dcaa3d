// Printing to a file through the real dialogs on a display with a window
// manager (run by with_openbox.sh), the engine in-process: the Viewer's
// Print button, the main toolbar's print list item of the Viewer and the
// Results window's print, each answered with "Print to File (PDF)" and a
// file name without a folder, then OK in "Output Settings", write their
// page's text to that name in the working folder.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <vector>

#include "frontend/shell/mainframe.h"
#include "frontend/shell/nuvraapp.h"
#include "frontend/viewer/viewerframe.h"
#include "viewer/viewer.h"
#include "viewer/viewerset.h"
#include "w/keyqueue.h"
#include "w/menudispatch.h"
#include "w/toolbars.h"
#include "session_driver.h"
#include "wm_tools.h"

namespace {

QStringList failures;
void check(bool ok, const QString &what) {
  if (!ok) failures << what;
}

// The first visible top-level dialog of the class.
template <class W>
W *shown_dialog() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *x = qobject_cast<W *>(w); x && x->isVisible()) return x;
  return nullptr;
}

// The text of a PDF file as Ghostscript reads it, blanks made single.
QString pdf_text(const QString &file) {
  QProcess p;
  p.start("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite", "-sOutputFile=-", file});
  if (!p.waitForFinished(30000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Answers the dialogs of a print as a user does: in the print dialog the
// printer "Print to File (PDF)" and the file name, then Print; in "Output
// Settings" OK.  What was seen is kept.
struct PrintAnswers {
  QString file;
  bool print_dialog = false, settings = false;
  QStringList printers;
  QTimer poll;
  PrintAnswers() {
    QObject::connect(&poll, &QTimer::timeout, [this] { answer(); });
    poll.start(50);
  }
  void answer() {
    if (auto *d = shown_dialog<QPrintDialog>(); d && !print_dialog) {
      print_dialog = true;
      auto *printers_box = d->findChild<QComboBox *>("printers");
      auto *name = d->findChild<QLineEdit *>("filename");
      if (!printers_box || !name) {
        d->reject();
        return;
      }
      for (int i = 0; i < printers_box->count(); ++i) printers << printers_box->itemText(i);
      const int pdf = printers_box->findText("Print to File (PDF)");
      if (pdf < 0) {
        d->reject();
        return;
      }
      printers_box->setCurrentIndex(pdf);
      name->setText(file);
      d->accept();
      return;
    }
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->objectName() == "Settings" && !settings) {
        settings = true;
        auto *buttons = w->findChild<QDialogButtonBox *>();
        if (buttons) buttons->button(QDialogButtonBox::Ok)->click();
      }
  }
};

}  // namespace

class WmPrintTest : public QObject {
  Q_OBJECT
 public:
  NuvraApp *app = nullptr;

 private:
  // Runs act under the answers, typing name in the print dialog, and
  // checks the file it should write in the working folder.
  void printsToFile(const QString &how, const QString &name, const QString &text,
                    const std::function<void()> &act) {
    const QString file = QDir::current().absoluteFilePath(name);
    QFile::remove(file);
    PrintAnswers answers;
    answers.file = name;
    act();
    answers.poll.stop();
    check(answers.print_dialog, how + ": the print dialog showed");
    check(answers.printers.contains("Print to File (PDF)"),
          how + ": printers offered: " + answers.printers.join(", "));
    check(answers.settings, how + ": Output Settings showed");
    check(QFile::exists(file), how + ": " + file + " written");
    const QString got = pdf_text(file);
    check(got.contains(text), how + ": the file holds \"" + text + "\": [" + got + "]");
  }

 private slots:
  void printingToAFile() {
    if (QStandardPaths::findExecutable("gs").isEmpty()) QSKIP("no Ghostscript");
    QVERIFY(app->InitInstance());
    MainFrame *f = MainFrame::instance();
    f->show();
    std::vector<std::function<void()>> steps;
    steps.push_back([&] {
      QVERIFY(wait_until([&] { return wm_frame(f->winId()).isValid(); }));
      QFile note("note.txt");
      check(note.open(QIODevice::WriteOnly) && note.write("a viewer page line\n") > 0, "note.txt written");
      note.close();
      keyq_push_string("display \"a results line\"\rview note.txt\r");
    });
    steps.push_back([&] {
      Viewer *v = viewer_first();
      ViewerFrame *vf = v ? ViewerFrame::of(v) : nullptr;
      check(vf != nullptr, "a Viewer opened");
      if (!vf) return;
      // A name without a folder is taken in the working folder.
      printsToFile("the Viewer's Print button", "viewer.pdf", "a viewer page line",
                   [vf] { vf->button(VB_PRINT)->click(); });
      // The main toolbar's print list names the Viewer: its page is printed,
      // wherever the focus is.
      printsToFile("the toolbar's Viewer item", "listed.pdf", "a viewer page line", [f] {
        f->workspace()->setFocus();
        const std::vector<PrintTarget> &targets = f->BuildPrintTargets();
        for (const PrintTarget &t : targets)
          if (t.kind == PRINT_VIEWER) return f->OnCommand(t.command_id);
        check(false, "the print list names no Viewer");
      });
      printsToFile("the Results window's print", "results.pdf", "a results line",
                   [] { dispatch_hooks.print_text(1); });
      keyq_push_string("exit, clear\r");
    });
    session_run_checked(app, steps, failures);
    app->ExitInstance();
  }
};

int main(int, char **) { return session_qtest_main<WmPrintTest>("qtest_wm_print"); }

#include "wm_print_test.moc"
