// The Results window's frames and the Command window's control without the
// engine: placement of the child from "TextWin" and its defaults, the
// records written back, frames the user cannot close, their system menu,
// and the Command window's context menu and guarded paste.
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "frontend/shell/childframe.h"
#include "frontend/shell/consolewindows.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/qtbackend.h"
#include "w/cmdwin.h"
#include "w/keyqueue.h"
#include "w/winpos.h"

namespace {
UiBackend small_screen;
void metrics_800(WinMetrics *m) {
  *m = WinMetrics{800, 600, 6, false, 656, 542, 666, 20};
}
QStringList texts(QMenu *m) {
  QStringList out;
  for (QAction *a : m->actions())
    if (!a->isSeparator()) out << a->text();
  return out;
}
}  // namespace

class FramesTest : public QObject {
  Q_OBJECT
  std::unique_ptr<MainFrame> frame;

 private slots:
  void initTestCase() {
    qt_backend_install();
    QVERIFY(!keyq_alloc(nullptr));
    small_screen = ui();
    small_screen.metrics = metrics_800;
    ui_set_backend(&small_screen);
    frame = std::make_unique<MainFrame>();
    frame->resize(780, 560);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
  }
  void cleanupTestCase() {
    frame.reset();
    qt_backend_remove();
  }

  void childPlacedFromTextWinAndSavedBack() {
    ChildFrame *c = frame->results_child();
    QVERIFY(c);
    // The frame placed its child when it was made: no record, a small screen.
    QCOMPARE(c->geometry(), QRect(1, 1, 495, 299));
    QVERIFY(!c->maximize_pending);
    childframe_place(c, true, true);
    QCOMPARE(c->geometry(), QRect(1, 1, 495, 299));
    QVERIFY(!c->isMaximized());
    // A record with show 1 opens it maximized.
    const int16_t rec[5] = {1, 10, 12, 300, 200};
    winrec_write(rec, 5, "TextWin");
    childframe_place(c, true, false);
    QVERIFY(c->isMaximized());
    QVERIFY(!c->maximize_pending);
    // Saved back as show,x,y,cx,cy.
    c->showNormal();
    c->setGeometry(5, 6, 400, 250);
    childframe_save_placement(c);
    int16_t v[5] = {-1, -1, -1, -1, -1};
    QCOMPARE(winrec_read(v, 5, "TextWin"), 5);
    QCOMPARE(QList<int>({v[0], v[1], v[2], v[3], v[4]}), QList<int>({0, 5, 6, 400, 250}));
    // The floating frame's rectangle goes over the record "TextWinf".
    FloatingFrame f(frame.get(), QRect(30, 40, 320, 210));
    floatframe_save_placement(&f);
    int16_t w[5] = {-1, -1, -1, -1, -1};
    QCOMPARE(winrec_read(w, 5, "TextWinf"), 5);
    QCOMPARE(QList<int>({w[1], w[2], w[3], w[4]}), QList<int>({30, 40, 320, 210}));
  }

  void framesStayOpenAndOfferPreferencesAndFont() {
    ChildFrame *c = frame->results_child();
    const QStringList items = texts(c->systemMenu());
    for (const QString &t : items) QVERIFY2(!t.contains("Close"), qPrintable(t));
    QVERIFY(items.contains("P&references..."));
    QVERIFY(items.contains("&Font..."));
    for (const QString &t : items)
      QVERIFY2(!t.contains("Next") && !t.contains("Previous"), qPrintable(t));
    c->close();
    QVERIFY(c->isVisible());
    QTest::keyClick(c, Qt::Key_F4, Qt::ControlModifier);
    QVERIFY(c->isVisible());
    QVERIFY(frame->results_child());
    FloatingFrame f(frame.get(), QRect(30, 40, 320, 210));
    f.show();
    f.close();
    QVERIFY(f.isVisible());
    // The floating frame's own system menu: Close grayed, then the
    // preferences and the font.
    QMenu *sys = f.system_menu();
    QVERIFY(sys);
    const QList<QAction *> acts = sys->actions();
    QVERIFY(acts[0]->text().startsWith("&Close") && !acts[0]->isEnabled());
    const QStringList ft = texts(sys);
    QVERIFY(ft.contains("P&references...") && ft.contains("&Font..."));
  }

  void commandContextMenuAndGuardedPaste() {
    CmdEdit *e = CmdEdit::instance();
    QVERIFY(e);
    cmdwin_set_text("summarize price");
    e->setPlainText(e->toPlainText());  // as a new text: nothing to undo
    e->selectAll();
    std::unique_ptr<QMenu> m(e->build_context_menu());
    auto acts = m->actions();
    QCOMPARE(acts[0]->text(), QString("&Undo"));
    QVERIFY(!acts[0]->isEnabled());
    QVERIFY(acts[2]->isEnabled() && acts[3]->isEnabled() && acts[5]->isEnabled());
    QCOMPARE(acts[7]->text(), QString("Select &All"));
    QVERIFY(!acts[7]->isEnabled());  // all is selected
    QCOMPARE(acts[9]->text(), QString("&Font..."));
    e->clear();
    m.reset(e->build_context_menu());
    QVERIFY(!m->actions()[7]->isEnabled());  // nothing to select
    QVERIFY(!m->actions()[2]->isEnabled());
    // A paste that would bring the text to the limit pastes nothing.
    e->setPlainText(QString(CMDWIN_TEXT_LIMIT - 5, 'x'));
    e->moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText("12345");
    QVERIFY(!e->paste_limited());
    QCOMPARE(e->toPlainText().size(), CMDWIN_TEXT_LIMIT - 5);
    QGuiApplication::clipboard()->setText("1234");
    QVERIFY(e->paste_limited());
    QCOMPARE(e->toPlainText().size(), CMDWIN_TEXT_LIMIT - 1);
  }
};

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QTemporaryDir dir;
  if (!dir.isValid()) return 2;
  qputenv("NUVRA_PREFS_DIR", (dir.path() + "/prefs").toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
  FramesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "frames_test.moc"
