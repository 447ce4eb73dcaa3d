// Window faults a user meets on a display with a window manager (run by
// with_openbox.sh), the engine in-process: panes unpinned and pinned again
// one after another come back at their exact places and sizes; the Do-file
// Editor's frame has its corner, title bar included, at its placement; the
// editor's and graph frame's file dialogs belong to their frame, and the
// main window keeps its place in the stacking order; a command the Notes
// dialog runs reports as a typed one; the Viewer's command box names the
// page on screen after Help > Contents; and, started again after Review was
// docked at the right, the Results child fits the workspace.
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <vector>

#include "dialog/builtin/notesdlg.h"
#include "frontend/editors/doeframe.h"
#include "frontend/graphwin/graphframe.h"
#include "frontend/shell/autohide.h"
#include "frontend/shell/childframe.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/nuvraapp.h"
#include "frontend/viewer/viewerframe.h"
#include "graphics/core/gphctx.h"
#include "viewer/viewer.h"
#include "viewer/viewerset.h"
#include "w/bridge.h"
#include "w/keyqueue.h"
#include "w/varwin.h"
#include "w/winpos.h"
#include "engine_text.h"
#include "graphwin/graph_frames.h"
#include "session_driver.h"
#include "wm_tools.h"

namespace {

// Where the window stands in the manager's stacking list, bottom first; -1
// when it is not listed.
int stacking_place(WId w) {
  const std::vector<WId> list = window_ids({"-root"}, "_NET_CLIENT_LIST_STACKING");
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == w) return (int)i;
  return -1;
}


// The window activated as a user does it, through the window manager.
bool activate(QWidget *w) {
  return x_activate(w->winId()) && wait_until([w] { return QApplication::activeWindow() == w; }, 10000);
}

QToolButton *pin_of(QDockWidget *d) {
  return d->titleBarWidget() ? d->titleBarWidget()->findChild<QToolButton *>("PinButton") : nullptr;
}

// The first visible top-level widget of the class.
template <class W>
W *shown_window(const char *name = nullptr) {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *x = qobject_cast<W *>(w); x && x->isVisible() && (!name || w->objectName() == name)) return x;
  return nullptr;
}

// Runs act, which waits in a dialog of the windows; meanwhile, once the
// dialog shows, look sees it and then closes it.  False when no dialog
// came within the time.
template <class D>
bool while_dialog_shows(const std::function<void()> &act, const std::function<void(D *)> &look) {
  bool seen = false;
  QTimer poll;
  QElapsedTimer clock;
  clock.start();
  QObject::connect(&poll, &QTimer::timeout, [&] {
    D *d = shown_window<D>();
    if (!d && clock.elapsed() < 20000) return;
    poll.stop();
    if (!d) return;
    seen = true;
    look(d);
    d->reject();
  });
  poll.start(50);
  act();
  poll.stop();
  return seen;
}

}  // namespace

class WmFaultsTest : public QObject {
  Q_OBJECT
 public:
  NuvraApp *app = nullptr;

 private:
  QStringList failures;
  void check(bool ok, const QString &what) {
    if (!ok) failures << what;
  }

  // Review and then Command unpinned and pinned again: each pane comes
  // back at its place and size, and so do the others.
  void panesPinBackExactly(MainFrame *f) {
    const auto geometries = [f] {
      std::vector<QRect> g;
      for (int p : {PANE_COMMAND, PANE_REVIEW, PANE_VARIABLES}) g.push_back(f->pane(p)->geometry());
      return g;
    };
    const auto shown = [](const std::vector<QRect> &g) {
      QStringList s;
      for (const QRect &r : g) s << QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
      return s.join("; ");
    };
    QApplication::processEvents();
    const std::vector<QRect> before = geometries();
    // A pin is clicked as a user reaches it: an unpinned pane's while it
    // has slid out.
    const auto click_pin = [&](int id, bool unpin) {
      QDockWidget *d = f->pane(id);
      if (!pin_of(d)) return check(false, "no pin on " + d->objectName());
      if (!unpin) f->ShowPane(d, true);
      QTest::mouseClick(pin_of(d), Qt::LeftButton);
      check(wait_until([&] { return unpin ? f->AutoHideTabOf(d) && !d->isVisible() : !f->AutoHideArea(d) && d->isVisible(); }),
            (unpin ? "unpinned " : "pinned ") + d->objectName());
    };
    // Each unpinned and pinned again in turn, and both unpinned before
    // either is pinned.
    const std::vector<std::vector<std::pair<int, bool>>> orders = {
        {{PANE_REVIEW, true}, {PANE_REVIEW, false}, {PANE_COMMAND, true}, {PANE_COMMAND, false}},
        {{PANE_REVIEW, true}, {PANE_COMMAND, true}, {PANE_REVIEW, false}, {PANE_COMMAND, false}},
    };
    for (size_t o = 0; o < orders.size(); ++o) {
      for (const auto &[id, unpin] : orders[o]) click_pin(id, unpin);
      (void)wait_until([&] { return geometries() == before; }, 5000);
      check(geometries() == before, QString("panes pinned back (order %1): ").arg(o + 1) + shown(geometries()) +
                                        " (before " + shown(before) + ")");
    }
  }

  // The editor's frame, title bar included, has its corner at the
  // placement (15, 15) and the placement's size; closed, it records that
  // rectangle.
  void doFileEditorAtItsPlacement() {
    (void)gui_doedit_open(nullptr);
    CDoFileEditor *e = nullptr;
    const QRect want(15, 15, 640, 400);
    // Framed, with its borders known to the toolkit, and settled there.
    bool placed = wait_until([&] {
      e = shown_window<CDoFileEditor>();
      return e && e->windowHandle() && !e->windowHandle()->frameMargins().isNull() &&
             wm_frame(e->winId()) == want;
    });
    QTest::qWait(300);
    const QRect at = e ? wm_frame(e->winId()) : QRect();
    placed = placed && at == want;
    check(placed, QString("Do-file Editor frame at %1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height()));
    if (!e) return;
    e->close();
    int16_t shown, x, y, cx, cy;
    winpos_get(WIN_DOE, &shown, &x, &y, &cx, &cy);
    check(QRect(x, y, cx, cy) == want, QString("editor's record %1,%2 %3x%4").arg(x).arg(y).arg(cx).arg(cy));
  }

  // The dialog belongs to the frame that asked, and the main window stays
  // where it was in the stacking order.
  void fileDialogOf(QWidget *frame, const QString &what, const std::function<void()> &ask) {
    MainFrame *f = MainFrame::instance();
    check(activate(f) && activate(frame), what + ": the frame made active");
    const int main_before = stacking_place(f->winId()), frame_before = stacking_place(frame->winId());
    WId owner = 0;
    int main_during = -2, frame_during = -2;
    const bool seen = while_dialog_shows<QFileDialog>(ask, [&](QFileDialog *d) {
      (void)wait_until([&] { return wm_frame(d->winId()).isValid(); }, 10000);
      owner = x_transient_for(d->winId());
      main_during = stacking_place(f->winId());
      frame_during = stacking_place(frame->winId());
    });
    check(seen, what + ": no file dialog");
    check(owner == frame->winId(), QString("%1: dialog transient for 0x%2, not the frame 0x%3 (main 0x%4)")
                                       .arg(what).arg(owner, 0, 16).arg(frame->winId(), 0, 16).arg(f->winId(), 0, 16));
    check(main_before < frame_before && main_during == main_before && frame_during == frame_before,
          QString("%1: stacking main %2 -> %3, frame %4 -> %5")
              .arg(what).arg(main_before).arg(main_during).arg(frame_before).arg(frame_during));
  }

  void fileDialogsBelongToTheirFrame() {
    (void)gui_doedit_open(nullptr);
    CDoFileEditor *e = nullptr;
    check(wait_until([&] { return (e = shown_window<CDoFileEditor>()) && wm_frame(e->winId()).isValid(); }),
          "an editor frame");
    if (!e) return;
    // Its File menu's Open... and Save As... (by their command ids).
    fileDialogOf(e, "editor's Open", [e] { e->OnCommand(57601); });
    fileDialogOf(e, "editor's Save", [e] { e->OnCommand(57604); });
    e->close();
  }

  void graphFileDialogsBelongToTheirFrame() {
    GraphFrame *g = shown_window<GraphFrame>();
    check(g && wait_until([&] { return wm_frame(g->winId()).isValid(); }), "a graph frame");
    if (!g) return;
    fileDialogOf(g, "graph's Open", [g] { g->OpenFiles(); });
    fileDialogOf(g, "graph's Save", [g] {
      for (QAction *m : g->menuBar()->actions())
        if (m->text() == "&File")
          for (QAction *a : m->menu()->actions())
            if (a->text() == "Save &As...") a->trigger();
    });
    g->close();
  }

  // Add Note runs `notes`, which has no ado-file here: its error, return
  // code and a fresh prompt as for the command typed.
  void notesCommandReportsAsTyped() {
    notes_text_form = [](NotesTextForm *form) {
      form->text = "first note";
      return true;
    };
    const int from = (int)results_lines().size();
    bool clicked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget *w = nullptr;
      for (QWidget *t : QApplication::topLevelWidgets())
        if (t->objectName() == "NotesDlg" && t->isVisible()) w = t;
      if (!w) return;
      for (QPushButton *b : w->findChildren<QPushButton *>()) {
        if (!clicked && b->text() == "Add Note") {
          clicked = true;
          b->click();
          return;
        }
        if (clicked && b->text() == "Close") {
          poll.stop();
          b->click();
          return;
        }
      }
    });
    poll.start(50);
    varwin_notes({0}, false);
    poll.stop();
    notes_text_form = nullptr;
    // The prompt the command followed, its echo on the prompt's line, the
    // error, the return code and, after a blank line, a fresh prompt as the
    // last line.
    const QStringList all = results_lines();
    const qsizetype echo = all.lastIndexOf(". notes x: first note");
    const QStringList lines = echo < from - 1 ? QStringList() : all.mid(echo);
    const QStringList want{". notes x: first note", "unrecognized command:  notes", "r(199);", "", ". "};
    check(clicked && lines == want, "Add Note's output: [" + all.mid(from - 1).join("|") + "]");
  }

  // Help > Contents with no contents page: while the page on screen says
  // so, the command box names it; answered No, the page before and its link.
  void viewerBoxNamesThePageOnScreen() {
    QFile note("note.txt");
    check(note.open(QIODevice::WriteOnly) && note.write("a note\n") > 0, "note.txt written");
    note.close();
    keyq_push_string("view note.txt\r");
  }
  void viewerBoxAfterContents() {
    Viewer *v = viewer_first();
    ViewerFrame *vf = v ? ViewerFrame::of(v) : nullptr;
    check(vf && vf->command_box()->text() == "view note.txt",
          "Viewer of note.txt: " + (vf ? vf->command_box()->text() : QString("none")));
    if (!vf) return;
    QString during;
    QStringList page;
    const bool asked = while_dialog_shows<QMessageBox>([] { MainFrame::instance()->OnCommand(120); },
                                                        [&](QMessageBox *) {
                                                          QApplication::processEvents();
                                                          during = vf->command_box()->text();
                                                        });
    check(asked, "Help > Contents asked for a search");
    check(during == "help contents", "command box while the question shows: " + during);
    check(vf->command_box()->text() == "view note.txt",
          "command box after No: " + vf->command_box()->text());
  }

  // Review floated and dropped on the guide at the frame's right side, for
  // the next start to find in the saved layout.
  void dockReviewAtTheRight(MainFrame *f) {
    f->ApplyDockingOptions();
    QDockWidget *rev = f->pane(PANE_REVIEW);
    rev->setFloating(true);
    check(wait_until([&] { return rev->isVisible() && rev->isFloating(); }), "Review floats");
    f->BeginPaneDrag(rev);
    check(f->EndPaneDrag(f->mapToGlobal(f->guides()->frame_guide(Qt::RightDockWidgetArea).center())),
          "Review dropped at the right");
    check(wait_until([&] { return !rev->isFloating() && f->dockWidgetArea(rev) == Qt::RightDockWidgetArea; }),
          "Review docked at the right");
  }

 private slots:
  void windowFaults() {
    QVERIFY(app->InitInstance());
    MainFrame *f = MainFrame::instance();
    f->show();
    std::vector<std::function<void()>> steps;
    steps.push_back([&] {
      QVERIFY(wait_until([&] { return wm_frame(f->winId()).isValid(); }));
      keyq_push_string("set dockable on\rset pinnable on\rset dockingguides on\rset obs 3\rgenerate x = _n\r");
    });
    steps.push_back([&] { panesPinBackExactly(f); });
    steps.push_back([&] { doFileEditorAtItsPlacement(); });
    steps.push_back([&] { fileDialogsBelongToTheirFrame(); });
    steps.push_back([&] { keyq_push_string("graph7 x x\r"); });
    steps.push_back([&] { graphFileDialogsBelongToTheirFrame(); });
    steps.push_back([&] { notesCommandReportsAsTyped(); });
    steps.push_back([&] { viewerBoxNamesThePageOnScreen(); });
    steps.push_back([&] { viewerBoxAfterContents(); });
    steps.push_back([&] {
      dockReviewAtTheRight(f);
      keyq_push_string("exit, clear\r");
    });
    int rc = -1;
    const size_t ran = session_run_steps(app, steps, &rc, graphs_drawn);
    QCOMPARE(rc, 0);
    for (const QString &fault : failures) qWarning("%s", qPrintable(fault));
    QVERIFY2(failures.isEmpty(), "see the warnings above");
    QCOMPARE(ran, steps.size());
    app->ExitInstance();
  }
};

// The second start, over the settings the first left: the Results child
// lies inside the workspace, scroll bars not needed to reach it.
class WmSecondStartTest : public QObject {
  Q_OBJECT
 public:
  NuvraApp *app = nullptr;

 private slots:
  void resultsChildFitsTheWorkspace() {
    QVERIFY(app->InitInstance());
    MainFrame *f = MainFrame::instance();
    f->show();
    QRect child, room;
    bool right = false;
    std::vector<std::function<void()>> steps;
    steps.push_back([&] {
      (void)wait_until([&] { return wm_frame(f->winId()).isValid(); });
      QApplication::processEvents();
      right = f->dockWidgetArea(f->pane(PANE_REVIEW)) == Qt::RightDockWidgetArea;
      child = f->results_child()->geometry();
      room = QRect(QPoint(0, 0), f->workspace()->maximumViewportSize());
      keyq_push_string("exit, clear\r");
    });
    int rc = -1;
    const size_t ran = session_run_steps(app, steps, &rc);
    QCOMPARE(rc, 0);
    QCOMPARE(ran, steps.size());
    QVERIFY2(right, "Review is docked at the right again");
    QVERIFY2(room.contains(child), qPrintable(QString("child %1,%2 %3x%4 in a workspace of %5x%6")
                                                  .arg(child.x()).arg(child.y()).arg(child.width())
                                                  .arg(child.height()).arg(room.width()).arg(room.height())));
    app->ExitInstance();
  }
};

// The first run checks the faults and leaves Review docked at the right in
// its settings; a second run of this program over the same settings starts
// again and checks the Results child.
int main(int, char **argv) {
  if (const QByteArray dir = qgetenv("NV_SECOND_START"); !dir.isEmpty()) {
    if (!QDir::setCurrent(QString::fromLocal8Bit(dir))) return 2;
    process_setup();
    return session_qtest_run<WmSecondStartTest>("qtest_wm_faults_second");
  }
  const QString self = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath();
  QTemporaryDir dir;
  if (!session_scratch(dir)) return 2;
  const int first = session_qtest_run<WmFaultsTest>("qtest_wm_faults");
  QProcess second;
  second.setProcessChannelMode(QProcess::ForwardedChannels);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("NV_SECOND_START", dir.path());
  second.setProcessEnvironment(env);
  second.start(self, {});
  if (!second.waitForFinished(120000)) {
    second.kill();
    second.waitForFinished();
    return 1;
  }
  return first != 0 ? first : second.exitCode();
}

#include "wm_faults_test.moc"
