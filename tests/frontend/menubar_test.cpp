// The menu bar on screen with the engine in-process: the eight menus in
// order, File's first item and its shortcut text, a definition-file item
// that queues its silent command, Save grayed without variables when File
// opens, a tracked popup aligned by its right edge, and the exit save box's
// three answers.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/interp/macros.h"
#include "frontend/shell/childframe.h"
#include "frontend/shell/consolewindows.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/menubar.h"
#include "frontend/shell/nuvraapp.h"
#include "w/keyq_text.h"
#include "w/keyqueue.h"
#include "w/menudispatch.h"
#include "w/menufile.h"
#include "w/menutable.h"
#include "w/pump.h"
#include "session_driver.h"

namespace {

QString queued_text() {
  const std::string s = queued();
  return QString::fromLatin1(s.data(), (int)s.size());
}

QAction *by_text(const QList<QAction *> &acts, const QString &text) {
  for (QAction *a : acts)
    if (a->text() == text) return a;
  return nullptr;
}

QAction *by_id(QMenu *m, int id) {
  for (QAction *a : m->actions())
    if (!a->menu() && a->data().toInt() == id) return a;
  return nullptr;
}

}  // namespace

class MenubarTest : public QObject {
  Q_OBJECT
 public:
  NuvraApp *app = nullptr;
  // A stand-in Do-file Editor refuses to close, as one whose save question
  // was cancelled does.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Close && watched->objectName() == "NvDoedit") {
      event->ignore();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private slots:
  void barDispatchStatesTrackAndExitBox() {
    QVERIFY(app->InitInstance());
    MainFrame *f = MainFrame::instance();
    f->show();
    std::vector<std::function<void()>> steps;
    QStringList failures;
    auto check = [&](bool ok, const QString &what) {
      if (!ok) failures << what;
    };
    QRect popup;

    steps.push_back([&] {
      const QByteArray src = qgetenv("NUVRA_TEST_SRC");
      (void)macro_set("S_ADO", (src + "/tests/frontend/shell").constData());
      (void)menufile_load();
      menu_table.mark = menu_table_count();
      QMenuBar *bar = qmenu_bar();
      check(bar != nullptr, "a menu bar");
      if (!bar) return;
      QStringList titles;
      for (QAction *a : bar->actions()) titles << a->text();
      check(titles == QStringList({"&File", "&Edit", "&Data", "&Graphics", "&Statistics", "&User",
                                   "&Window", "&Help"}),
            "menus: " + titles.join(","));
      QMenu *file = by_text(bar->actions(), "&File")->menu();
      check(file->actions().at(0)->text() == "&Open...\tCtrl+O", "File > Open with Ctrl+O");
      QMenu *data = by_text(bar->actions(), "&Data")->menu();
      QAction *sum = by_text(data->actions(), "&Summary of data");
      check(sum != nullptr, "the file's Data item");
      if (sum) sum->trigger();
      check(queued_text() == QString::fromLatin1("\xff" "display 12345\r"), "queued: " + queued_text());
      keyq_reset();
      // No variables: Save grayed when File opens.
      emit file->aboutToShow();
      QAction *save = by_id(file, 46);
      check(save && !save->isEnabled(), "Save grayed");
      // While the Data Editor's loop holds the engine File offers only Exit.
      modal_loop_level = 1;
      emit file->aboutToShow();
      bool all_gray = true;
      for (QAction *a : file->actions())
        if (!a->isSeparator() && a->isEnabled() != (a->data().toInt() == 141)) all_gray = false;
      check(all_gray, "File grayed but Exit while the Data Editor holds the engine");
      modal_loop_level = 0;
      emit file->aboutToShow();
      // Edit with text on the clipboard and the Results window focused:
      // Paste puts it into the Command window.
      QMenu *edit = by_text(bar->actions(), "&Edit")->menu();
      QGuiApplication::clipboard()->setText("display 77");
      f->results_view()->text_area()->setFocus();
      emit edit->aboutToShow();
      QAction *paste = by_id(edit, 147);
      check(paste && paste->isEnabled() && paste->text() == "&Paste Text in Command Window\tCtrl+V",
            "Paste offered from Results: " + (paste ? paste->text() : QString()));
      if (paste) paste->trigger();
      CmdEdit *cmd = CmdEdit::instance();
      check(cmd && cmd->toPlainText() == "display 77", "pasted into the Command window");
      // From the Command window: Copy follows its own selection.
      if (cmd) {
        cmd->setFocus();
        cmd->selectAll();
        emit edit->aboutToShow();
        QAction *copy = by_id(edit, 146);
        check(copy && copy->isEnabled() && by_id(edit, 147)->text() == "&Paste\tCtrl+V",
              "Copy of the Command window's selection");
        QGuiApplication::clipboard()->clear();
        if (copy) copy->trigger();
        check(QGuiApplication::clipboard()->text() == "display 77", "copied from the Command window");
        cmd->clear();
      }
      QTimer::singleShot(200, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
          if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible()) {
            popup = m->geometry();
            m->hide();
          }
      });
      keyq_push_string(
          "window menu popup p\rwindow menu append item p One \"display 1\"\r"
          "window menu track p 400 300 right\r");
    });
    steps.push_back([&] {
      check(popup.isValid() && popup.x() + popup.width() == 400 && popup.y() == 300,
            QString("popup at %1,%2 %3 wide").arg(popup.x()).arg(popup.y()).arg(popup.width()));
      for (const char *button : {"6", "7", "2"}) {
        QTimer::singleShot(100, [button] {
          for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "EXITSAVEDLG" && w->isVisible())
              if (auto *b = w->findChild<QAbstractButton *>(button)) b->click();
        });
        check(qexit_save_dialog("Save changes to data before exiting?", "Exit Nuvra") == atoi(button),
              QString("button ") + button);
      }
      // The About box shows both memory figures.
      QString total;
      QTimer::singleShot(100, [&total] {
        for (QWidget *w : QApplication::topLevelWidgets())
          if (w->objectName() == "AboutBox" && w->isVisible()) {
            if (auto *l = w->findChild<QLabel *>("total")) total = l->text();
            static_cast<QDialog *>(w)->accept();
          }
      });
      dispatch_menu_command(0, 144, 0);
      check(total.endsWith(" KB") || total == "not available", "About: " + total);
      // Closing the main window while the Data Editor's loop runs is refused
      // with a stop box, and nothing is typed.
      QString said;
      auto answer_box = [&said](const char *button) {
        QTimer::singleShot(50, [&said, button] {
          for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible()) {
              said = b->text();
              if (QAbstractButton *a = b->button(strcmp(button, "No") == 0 ? QMessageBox::No : QMessageBox::Ok))
                a->click();
            }
        });
      };
      modal_loop_level = 1;
      answer_box("Ok");
      f->close();
      modal_loop_level = 0;
      check(said == "You must exit the Data Editor before closing Nuvra." && queued_text().isEmpty(),
            "the Data Editor's loop refuses the close: " + said);
      // A Do-file Editor that will not close keeps the program running,
      // before anything is asked.
      said.clear();
      QWidget editor;
      editor.setObjectName("NvDoedit");
      editor.installEventFilter(this);
      editor.show();
      f->close();
      check(said.isEmpty() && editor.isVisible() && queued_text().isEmpty(),
            "an editor that stays open refuses the close: " + said);
      editor.hide();
      keyq_push_string("exit, clear\r");
    });

    int rc = -1;
    const size_t next = session_run_steps(app, steps, &rc);
    QCOMPARE(rc, 0);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join("\n")));
    QCOMPARE(next, steps.size());
    app->ExitInstance();
  }
};

int main(int, char **) { return session_qtest_main<MenubarTest>("qtest_menubar"); }

#include "menubar_test.moc"
