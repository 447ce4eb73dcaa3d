// Context menus whose items ask a question, with the engine in-process:
// the box waits in the engine's wait inside the item's action, while the
// menu is still running below it (the Variables and Review menus delete
// themselves on closing).  Drop from the Variables menu answered No keeps
// the variable and answered Yes pushes `drop x` once; Save All of the
// Review menu to a folder that does not exist shows its stop box; the
// Viewer's Open Link in New Viewer on a missing help topic asks about a
// search.  Each menu is opened by a context-menu event and its item clicked
// through the menu's window, as the window system delivers it; the question
// comes once the menu is done with the click, never inside it (there the
// menu, which the toolkit may delete during the wait, is still running).
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <functional>
#include <vector>

#include "frontend/engine_text.h"
#include "frontend/shell/childframe.h"
#include "frontend/shell/consolewindows.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/nuvraapp.h"
#include "frontend/viewer/viewerframe.h"
#include "viewer/viewerset.h"
#include "w/keyqueue.h"
#include "w/review.h"
#include "w/varwin.h"
#include "session_driver.h"

namespace {

// What a box or dialog that came up was answered with, in order.
QStringList asked;
// The answers still to give: each takes a visible window and says whether
// it answered it.
std::vector<std::function<bool(QWidget *)>> answers;
// An item is to be chosen, or its action has not returned yet.
bool choosing = false;
// The item was chosen and its action has returned.
bool chosen = false;
// The menu is still triggering the item it was clicked on; a question asked
// meanwhile waits in the engine's wait under the menu, which the toolkit
// may delete there.
bool in_click = false;
int asked_in_click = 0;

std::function<bool(QWidget *)> box(QMessageBox::StandardButton button) {
  return [button](QWidget *w) {
    auto *b = qobject_cast<QMessageBox *>(w);
    if (!b || !b->button(button)) return false;
    asked << b->text();
    asked_in_click += in_click;
    b->button(button)->click();
    return true;
  };
}

// Cancels the dialog of this name.
std::function<bool(QWidget *)> cancel(const char *name) {
  return [name](QWidget *w) {
    auto *d = qobject_cast<QDialog *>(w);
    if (!d || d->objectName() != name) return false;
    asked << d->windowTitle();
    asked_in_click += in_click;
    QMetaObject::invokeMethod(d, "reject");
    return true;
  };
}

std::function<bool(QWidget *)> save_as(const QString &path) {
  return [path](QWidget *w) {
    auto *d = qobject_cast<QFileDialog *>(w);
    if (!d) return false;
    asked << d->windowTitle();
    // The whole path as typed, its folder and all.
    auto *name = d->findChild<QLineEdit *>("fileNameEdit");
    if (!name) return false;
    name->setText(path);
    QMetaObject::invokeMethod(d, "accept");
    return true;
  };
}

void answer_next() {
  if (answers.empty()) return;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->isVisible() && answers.front()(w)) {
      answers.erase(answers.begin());
      return;
    }
}

// The open context menu's item whose data is id is chosen with Return.
void choose(int id) {
  choosing = true;
  chosen = false;
  QTimer::singleShot(0, [id] {
    auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (m) {
      QAction *item = nullptr;
      for (QAction *a : m->actions())
        if (!a->isSeparator() && a->data().toInt() == id) item = a;
      // The item's trigger is over once this, connected last, has run.
      in_click = item != nullptr;
      if (item) QObject::connect(item, &QAction::triggered, [] { in_click = false; });
      // Through the menu's window, as the window system delivers a click.
      if (item) QTest::mouseClick(m->windowHandle(), Qt::LeftButton, {}, m->actionGeometry(item).center());
      in_click = false;
      chosen = item != nullptr;
    }
    choosing = false;
  });
}

// A right click at p in w, as the window system sends it.
void context_menu(QWidget *w, const QPoint &p) {
  QContextMenuEvent e(QContextMenuEvent::Mouse, p, w->mapToGlobal(p));
  QApplication::sendEvent(w, &e);
}

}  // namespace

class PaneMenusTest : public QObject {
  Q_OBJECT
 public:
  NuvraApp *app = nullptr;

 private slots:
  void questionsAskedFromContextMenus() {
    QVERIFY(app->InitInstance());
    MainFrame *f = MainFrame::instance();
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    VariableView *var = VariableView::instance();
    ReviewView *rev = ReviewView::instance();
    QVERIFY(var && rev);
    QTreeView *vl = var->list();
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, answer_next);
    answerer.start(20);
    QStringList failures;
    auto check = [&](bool ok, const QString &what) {
      if (!ok) failures << what;
    };
    auto names = [&] {
      QStringList n;
      for (int r = 0; r < vl->model()->rowCount(); ++r) n << vl->model()->index(r, 0).data().toString();
      return n.join(' ');
    };
    // Drop of the only variable from its menu, the question answered.
    auto drop_from_menu = [&](QMessageBox::StandardButton button) {
      asked.clear();
      answers = {box(button)};
      vl->selectionModel()->select(vl->model()->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      context_menu(vl->viewport(), vl->visualRect(vl->model()->index(0, 0)).center());
      check(qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr, "the Variables menu is open");
      choose(VARWIN_DROP);
    };
    const QString missing = QDir::current().absoluteFilePath("no such folder/review.do");

    std::vector<std::function<void()>> steps;
    steps.push_back([&] { keyq_push_string("set obs 5\rgenerate x = _n\r"); });
    steps.push_back([&] {
      check(names() == "x", "one variable: " + names());
      drop_from_menu(QMessageBox::No);
    });
    steps.push_back([&] {
      check(asked == QStringList{"Are you sure you want to drop variable 'x'?"}, "asked: " + asked.join('|'));
      check(queued().isEmpty() && names() == "x", "No keeps x: queued " + queued() + ", " + names());
      drop_from_menu(QMessageBox::Yes);
    });
    steps.push_back([&] {
      // The step begins once the queue has run: what was pushed is in the
      // Review list, once.
      check(asked == QStringList{"Are you sure you want to drop variable 'x'?"}, "asked again: " + asked.join('|'));
      check(names().isEmpty(), "Yes drops x: " + names());
      QStringList drops;
      for (const ReviewRow &r : review_rows())
        if (QString::fromStdString(r.command).startsWith("drop")) drops << QString::fromStdString(r.command);
      check(drops == QStringList{"drop x"}, "pushed: " + drops.join('|'));
      // Save All to a folder that is not there: the file dialog, then the
      // stop box.
      asked.clear();
      answers = {save_as(missing), box(QMessageBox::Ok)};
      QTreeView *rl = rev->list();
      context_menu(rl->viewport(), QPoint(5, 5));
      check(qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr, "the Review menu is open");
      choose(REVIEW_SAVE_ALL);
    });
    steps.push_back([&] {
      check(asked.size() == 2 && asked[0] == "Save Review Contents" &&
                asked[1].startsWith("Could not save contents of Review window to: "),
            "Save All asked: " + asked.join('|'));
      check(!QFile::exists(missing), "nothing written");
      // The Results window's Preferences..., its sheet cancelled.
      asked.clear();
      answers = {cancel("GeneralPreferences")};
      QWidget *results = f->results_view()->text_area()->viewport();
      context_menu(results, QPoint(20, 20));
      check(qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr, "the Results menu is open");
      choose(0xF800);
    });
    steps.push_back([&] {
      check(asked == QStringList{"General Preferences"}, "Preferences asked: " + asked.join('|'));
      check(asked_in_click == 0, QString("%1 questions asked inside the click of a menu that deletes itself")
                                     .arg(asked_in_click));
      // A page with a link to a help topic that is not there.
      QFile page("links.qtag");
      check(page.open(QIODevice::WriteOnly) && page.write("{qtag}\n{help nosuchtopic:missing}\n") > 0,
            "links.qtag written");
      page.close();
      keyq_push_string("view links.qtag\r");
    });
    steps.push_back([&] {
      const Viewer *v = viewer_first();
      ViewerFrame *vf = v ? ViewerFrame::of(v) : nullptr;
      check(vf != nullptr, "a Viewer shows links.qtag");
      if (!vf) return;
      asked.clear();
      answers = {box(QMessageBox::No)};
      // The menu runs its own loop and is deleted after it: the item runs
      // inside the click.
      ViewerPane *pane = vf->pane();
      choose(186);
      context_menu(pane->viewport(), QPoint(v->pane.left_margin + pane->char_width() + 1,
                                            v->pane.top_margin + 1));
      check(chosen, "Open Link in New Viewer chosen");
      check(asked.size() == 1 && asked[0].startsWith("A help file for \"nosuchtopic\" was not found."),
            "the link asked: " + asked.join('|'));
    });
    steps.push_back([&] { keyq_push_string("exit, clear\r"); });

    int rc = -1;
    // A step waits until the chosen item's action has returned.
    const size_t next = session_run_steps(app, steps, &rc, [] { return !choosing && answers.empty(); });
    answerer.stop();
    QCOMPARE(rc, 0);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join("\n")));
    QCOMPARE(next, steps.size());
    app->ExitInstance();
  }
};

int main(int, char **) { return session_qtest_main<PaneMenusTest>("qtest_pane_menus"); }

#include "pane_menus_test.moc"
