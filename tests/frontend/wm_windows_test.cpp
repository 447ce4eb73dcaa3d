// The windows on a display with a window manager (run by with_openbox.sh),
// the engine in-process: the Data Editor's and Browser's frames open with
// their title bars inside the work area, at their placement's corner and
// size as the window manager reports the frame; every pane is unpinned and
// pinned back in its place and docks at the frame's side with the Results
// child fitted into the workspace, or, once the user has moved the child,
// the workspace scrolling to it; the windows carry the
// program's icons and the graph frames their graphs' titles, as the window
// manager reads them from the windows' properties.
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <string>
#include <vector>

#include "editors/dedit.h"
#include "frontend/editors/deditframe.h"
#include "frontend/graphwin/graph_frames.h"
#include "frontend/graphwin/graphframe.h"
#include "frontend/shell/appicons.h"
#include "frontend/shell/autohide.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/nuvraapp.h"
#include "graphics/core/gphctx.h"
#include "graphwin/graphwin.h"
#include "w/bridge.h"
#include "w/keyqueue.h"
#include "w/winpos.h"
#include "wm_tools.h"

namespace {

// The numbers of a property of 32-bit items ("NAME = 1, 2, ...").
std::vector<qulonglong> property_numbers(const QString &window, const char *name) {
  const QStringList args = window == "root" ? QStringList{"-root", "-notype", "-f", name, "32c", " = $0+", name}
                                            : QStringList{"-id", window, "-notype", "-f", name, "32c", " = $0+", name};
  const QString out = x_tool("xprop", args);
  std::vector<qulonglong> v;
  const int eq = out.indexOf('=');
  if (eq < 0) return v;
  for (const QString &n : out.mid(eq + 1).split(',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const qulonglong x = n.trimmed().toULongLong(&ok);
    if (!ok) return {};
    v.push_back(x);
  }
  return v;
}

QRect work_area() {
  const std::vector<qulonglong> n = property_numbers("root", "_NET_WORKAREA");
  return n.size() >= 4 ? QRect((int)n[0], (int)n[1], (int)n[2], (int)n[3]) : QRect();
}

// Whether the first picture of the window's icon property is the icon's
// picture at that size, pixel for pixel.
bool shows_icon(WId w, int icon) {
  const std::vector<qulonglong> n = property_numbers(QString::number(w), "_NET_WM_ICON");
  if (n.size() < 2) return false;
  const int cx = (int)n[0], cy = (int)n[1];
  if (cx <= 0 || cy <= 0 || n.size() < 2 + (size_t)cx * cy) return false;
  const QImage want = app_icon(icon).pixmap(QSize(cx, cy)).toImage().convertToFormat(QImage::Format_ARGB32);
  if (want.size() != QSize(cx, cy)) return false;
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < cx; ++x)
      if ((QRgb)n[2 + (size_t)y * cx + x] != want.pixel(x, y)) return false;
  return true;
}

// The window's title as the window manager reads it.
QString wm_name(WId w) {
  const QString out = x_tool("xprop", {"-id", QString::number(w), "-notype", "_NET_WM_NAME"});
  const int a = out.indexOf('"'), b = out.lastIndexOf('"');
  return a >= 0 && b > a ? out.mid(a + 1, b - a - 1) : QString();
}

}  // namespace

class WmWindowsTest : public QObject {
  Q_OBJECT
 public:
  NuvraApp *app = nullptr;

 private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QVERIFY2(!x_tool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).isEmpty(), "no window manager runs");
  }

  void windowsUnderTheWindowManager() {
    QVERIFY(app->InitInstance());
    MainFrame *f = MainFrame::instance();
    f->show();
    std::vector<std::function<void()>> steps;
    steps.push_back([&] {
      QVERIFY(wait_until([&] { return wm_frame(f->winId()).isValid(); }));
      // The main icon on the main window and in the Results child's caption.
      QVERIFY(wait_until([&] { return shows_icon(f->winId(), ICON_MAIN); }));
      QCOMPARE(f->results_child()->windowIcon().cacheKey(), app_icon(ICON_MAIN).cacheKey());
      keyq_push_string("set dockable on\rset pinnable on\rset dockingguides on\r");
    });
    steps.push_back([&] { everyPanePinsBack(f); });
    steps.push_back([&] { aPaneDockedAtTheSideLeavesTheResultsChildReachable(f); });
    steps.push_back([&] { keyq_push_string("set floatresults on\r"); });
    steps.push_back([&] {
      FloatingFrame *ff = f->floating_results();
      QVERIFY(ff);
      QVERIFY(wait_until([&] { return wm_frame(ff->winId()).isValid(); }));
      QVERIFY(wait_until([&] { return shows_icon(ff->winId(), ICON_FLOAT_RESULTS); }));
      keyq_push_string("set floatresults off\r");
    });
    steps.push_back([&] { graphFramesCarryTheirGraphsTitles(); });
    steps.push_back([&] { keyq_push_string("set obs 3\r"); });
    steps.push_back([&] { openEditorAndCheckItsFrame("edit\r", ICON_DATA_EDITOR); });
    steps.push_back([&] { QVERIFY(editor_checked); });
    steps.push_back([&] { openEditorAndCheckItsFrame("browse\r", ICON_DATA_BROWSER); });
    steps.push_back([&] {
      keyq_push_string("exit, clear\r");
      QVERIFY(editor_checked);
    });
    int rc = -1;
    const size_t ran = session_run_steps(app, steps, &rc);
    QCOMPARE(rc, 0);
    QCOMPARE(ran, steps.size());
    app->ExitInstance();
  }

 private:
  bool editor_checked = false;

  static QToolButton *pin_of(QDockWidget *d) {
    return d->titleBarWidget() ? d->titleBarWidget()->findChild<QToolButton *>("PinButton") : nullptr;
  }

  // Each pane by its pin: to a tab at its edge, and back in its place at its
  // size, with every other pane as it was.
  void everyPanePinsBack(MainFrame *f) {
    const auto geometries = [f] {
      std::vector<QRect> g;
      for (int p : {PANE_COMMAND, PANE_REVIEW, PANE_VARIABLES}) g.push_back(f->pane(p)->geometry());
      return g;
    };
    QApplication::processEvents();
    const std::vector<QRect> before = geometries();
    for (int id : {PANE_REVIEW, PANE_VARIABLES, PANE_COMMAND}) {
      QDockWidget *d = f->pane(id);
      QVERIFY2(pin_of(d) && pin_of(d)->isVisible(), qPrintable(d->objectName()));
      QTest::mouseClick(pin_of(d), Qt::LeftButton);
      QVERIFY(wait_until([&] { return f->AutoHideTabOf(d) && !d->isVisible(); }));
      f->ShowPane(d, true);
      QVERIFY(d->isVisible());
      QTest::mouseClick(pin_of(d), Qt::LeftButton);
      QVERIFY(wait_until([&] { return !f->AutoHideArea(d) && geometries() == before; }, 5000));
    }
  }

  // Review floated (its frame shows the Review pane's icon) and dropped on
  // the guide at the frame's right side: the Results child is fitted into
  // the workspace left to it, its right edge inside and no scroll bar, and
  // has its rectangle again once Review floats.  Once the user has moved
  // the child by its title bar it keeps its rectangle: docked again, the
  // workspace scrolls to the part of the child past the pane's edge.
  void aPaneDockedAtTheSideLeavesTheResultsChildReachable(MainFrame *f) {
    f->ApplyDockingOptions();
    QDockWidget *rev = f->pane(PANE_REVIEW);
    rev->setFloating(true);
    QVERIFY(wait_until([&] { return rev->isVisible() && shows_icon(rev->winId(), ICON_REVIEW_PANE); }));
    ChildFrame *child = f->results_child();
    QMdiArea *mdi = f->workspace();
    QApplication::processEvents();
    const QRect placed = child->geometry();
    const auto dock_right = [&] {
      f->BeginPaneDrag(rev);
      QVERIFY(f->GuidesShown());
      QVERIFY(f->EndPaneDrag(f->mapToGlobal(f->guides()->frame_guide(Qt::RightDockWidgetArea).center())));
      QVERIFY(wait_until([&] { return !rev->isFloating() && f->dockWidgetArea(rev) == Qt::RightDockWidgetArea; }));
      f->resizeDocks({rev}, {f->width() - placed.width() / 2 - 150}, Qt::Horizontal);
      QVERIFY(wait_until([&] { return mdi->viewport()->width() < placed.right(); }));
    };
    dock_right();
    QVERIFY(wait_until([&] {
      return child->x() >= 0 && child->geometry().right() < mdi->viewport()->width() &&
             !mdi->horizontalScrollBar()->isVisible();
    }));
    rev->setFloating(true);
    QVERIFY(wait_until([&] { return child->geometry() == placed; }, 5000));
    drag_by_title(child, QPoint(12, 8));
    const QRect moved = child->geometry();
    QCOMPARE(moved.topLeft(), placed.topLeft() + QPoint(12, 8));
    dock_right();
    QVERIFY(wait_until([&] { return mdi->horizontalScrollBar()->isVisible(); }));
    QCOMPARE(child->geometry().size(), moved.size());
    mdi->horizontalScrollBar()->setValue(mdi->horizontalScrollBar()->maximum());
    QVERIFY(wait_until([&] {
      return child->mapTo(mdi->viewport(), QPoint(child->width() - 1, 0)).x() < mdi->viewport()->width();
    }));
    mdi->horizontalScrollBar()->setValue(0);
    QVERIFY(wait_until([&] { return child->geometry() == moved; }, 5000));
  }

  // The user's drag of a workspace child by its title bar: the pointer
  // comes to the caption, is pressed there and moved by the offset.
  static void drag_by_title(QMdiSubWindow *c, QPoint by) {
    const int bar = c->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, c);
    const QPoint at(c->width() / 3, bar / 2);
    const auto send = [c](QEvent::Type type, QPoint pos, Qt::MouseButtons held) {
      QMouseEvent e(type, pos, c->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    held, Qt::NoModifier);
      QApplication::sendEvent(c, &e);
    };
    send(QEvent::MouseMove, at, Qt::NoButton);
    send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(QEvent::MouseMove, at + by, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at + by, Qt::NoButton);
    QApplication::processEvents();
  }

  // Two graph frames: each titled "Nuvra Graph" with its graph's title, as
  // the window manager reads it, and showing the main icon.
  void graphFramesCarryTheirGraphsTitles() {
    QCOMPARE(run("set autotabgraphs off"), 0);
    // A named graph keeps its window; the next one gets a frame of its own.
    QCOMPARE(draw_graph(), 0);
    QCOMPARE(frames().size(), 1);
    GraphContext *first = frames().front()->ActiveView()->GetGraphContext();
    snprintf(first->name, sizeof first->name, "%s", "g1");
    QCOMPARE(draw_graph(), 0);
    QCOMPARE(frames().size(), 2);
    GraphFrame *named = frames().front()->ActiveView()->GetGraphContext() == first ? frames().back()
                                                                                       : frames().front();
    GraphContext *ctx = named->ActiveView()->GetGraphContext();
    snprintf(ctx->name, sizeof ctx->name, "%s", "g2");
    gui_update_graph_title(ctx, "Graph (g2)");
    for (GraphFrame *g : frames()) {
      const QString want = g == named ? QString("Nuvra Graph - Graph (g2)")
                                      : "Nuvra Graph - " + g->area()->currentSubWindow()->windowTitle();
      QVERIFY(wait_until([&] { return wm_frame(g->winId()).isValid() && wm_name(g->winId()) == want; }));
      QVERIFY(wait_until([&] { return shows_icon(g->winId(), ICON_MAIN); }));
    }
    close_all();
    QVERIFY(frames().isEmpty());
  }

  // The command's frame, once framed: its outer rectangle as the window
  // manager reports it is the default placement (0, 0, 577, 401), inside
  // the work area, and is what the placement record keeps; its icon is the
  // frame's own.  Then it is closed, which ends the command.
  void openEditorAndCheckItsFrame(const char *command, int icon) {
    editor_checked = false;
    auto *poll = new QTimer(app);
    auto *clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, [this, poll, clock, icon] {
      DeditFrame *d = dedit_qt_frame();
      const bool late = clock->elapsed() > 20000;
      if (!late && (!d || !d->isVisible() || !dedit_state())) return;
      const QRect outer = d ? wm_frame(d->winId()) : QRect();
      if (!late && outer != QRect(0, 0, 577, 401)) return;
      poll->stop();
      poll->deleteLater();
      delete clock;
      const QRect work = work_area();
      int16_t shown, x, y, cx, cy;
      winpos_get(WIN_EDT, &shown, &x, &y, &cx, &cy);
      editor_checked = outer == QRect(0, 0, 577, 401) && work.isValid() && outer.left() >= work.left() &&
                       outer.top() >= work.top() && QRect(x, y, cx, cy) == outer && shows_icon(d->winId(), icon);
      if (!editor_checked)
        qWarning() << "frame" << outer << "work area" << work << "record" << QRect(x, y, cx, cy) << "icon"
                   << (d && shows_icon(d->winId(), icon));
      if (d) d->close();
    });
    poll->start(50);
    keyq_push_string(command);
  }
};

int main(int, char **) { return session_qtest_main<WmWindowsTest>("qtest_wm_windows"); }

#include "wm_windows_test.moc"
