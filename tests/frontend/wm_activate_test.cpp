// Windows brought forward from a minimised state on a display with a window
// manager (run by with_openbox.sh), driven by real X input (xdotool) as a
// user drives them: the graph of `graph7 beta alpha`, minimised through the
// window manager, comes back (its WM_STATE Normal, viewable and active)
// from the toolbar's "Bring Graph Window to Front", from that button's
// drop-down item, from Window > Graph > Top Graph and from its own item in
// Window > Graph; the Do-file Editor, the floating Results window, a
// floating Viewer and a floating pane come back from their Window-menu
// items (and the Viewer from the Viewer button's drop-down) likewise.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <string>
#include <vector>

#include "frontend/editors/doeframe.h"
#include "frontend/graphwin/graph_frames.h"
#include "frontend/graphwin/graphframe.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/nuvraapp.h"
#include "frontend/shell/toolbar.h"
#include "w/bridge.h"
#include "w/keyqueue.h"
#include "wm_script.h"

namespace {

// xdotool with the arguments; false when it fails.
bool xdo(const QStringList &args) { return x_run("xdotool", args); }

// The pointer moved to a point of the widget and its left button clicked
// there, through the X server (which takes the two in order; a move that
// waits to see the pointer move would wait for ever on a pointer already
// there).
bool click(QWidget *w, QPoint at) { return x_click(w->mapToGlobal(at)); }
bool click(QWidget *w) { return click(w, w->rect().center()); }

// The items that a user picks in menus as they open, one pick a menu:
// whenever the menu on top is on screen and holds the next pick's item,
// that item is clicked.  A timer does it, since a menu may run a loop of
// its own while it is open (a tool button's drop-down does).
class MenuPicks : public QObject {
 public:
  using Pick = std::function<QAction *(QMenu *)>;
  explicit MenuPicks(std::vector<Pick> picks) : picks_(std::move(picks)) {
    connect(&timer_, &QTimer::timeout, this, [this] {
      QMenu *m = next_ < picks_.size() ? menu_on_top() : nullptr;
      if (!m) return;
      if (QAction *a = picks_[next_](m)) {
        ++next_;
        (void)click(m, m->actionGeometry(a).center());
      }
    });
    timer_.start(50);
  }
  bool done() const { return next_ == picks_.size(); }

 private:
  std::vector<Pick> picks_;
  size_t next_ = 0;
  QTimer timer_;
};

// The item whose text (without its "&" marks and its shortcut) is text.
MenuPicks::Pick by_text(const QString &text) {
  return [text](QMenu *m) { return menu_item(m, text); };
}

// The first item whose command id lies in first..last.
MenuPicks::Pick by_id(int first, int last) {
  return [first, last](QMenu *m) -> QAction * {
    for (QAction *a : m->actions())
      if (a->data().toInt() >= first && a->data().toInt() <= last && a->isEnabled()) return a;
    return nullptr;
  };
}

// The menu bar's menu of that title opened by a click, then the picks made.
bool from_menu_bar(QMainWindow *f, const QString &title, std::vector<MenuPicks::Pick> picks) {
  QAction *a = menu_title(f, title);
  if (!a) return false;
  MenuPicks p(std::move(picks));
  const bool ok = click(f->menuBar(), f->menuBar()->actionGeometry(a).center()) &&
                  wait_until([&] { return p.done(); }, 10000);
  // What the menu on top offered when a pick was not there.
  if (!ok)
    if (auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
      for (QAction *x : m->actions()) qInfo() << "item" << x->text() << x->isEnabled();
  return ok;
}

}  // namespace

class WmActivateTest : public QObject {
  Q_OBJECT
 public:
  NuvraApp *app = nullptr;

 private slots:
  // An X display with a window manager, and the tool that sends the input.
  void initTestCase() {
    const bool managed = QGuiApplication::platformName() == "xcb" &&
                         !x_tool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).isEmpty();
    QVERIFY2(managed, "no X display with a window manager");
    QVERIFY2(xdo({"version"}), "xdotool is missing (scripts/install-deps.sh installs it)");
  }

  void minimisedWindowsComeBack() {
    QVERIFY(app->InitInstance());
    MainFrame *f = MainFrame::instance();
    f->show();
    QStringList failures;
    const auto check = [&](bool ok, const QString &what) {
      if (!ok) failures << what;
    };
    std::vector<std::function<void()>> steps;
    steps.push_back([&] {
      check(wait_until([&] { return wm_frame(f->winId()).isValid() && wm_state(f->winId()) == "Normal"; }),
            "the main window framed");
      keyq_push_string("set obs 10\rgenerate alpha = _n\rgenerate beta = alpha^2\rgraph7 beta alpha\r");
    });
    steps.push_back([&] {
      check(wait_until([&] { return frames().size() == 1 && graphs_drawn(); }), "one graph window");
      if (frames().size() != 1) return;
      GraphFrame *g = frames().front();
      check(wait_until([&] { return wm_state(g->winId()) == "Normal" && x_viewable(g->winId()); }),
            "the graph window framed");
      QToolButton *front = f->toolbar()->findChild<QToolButton *>("83");
      check(front && wait_until([&] { return front->isEnabled(); }), "Bring Graph Window to Front enabled");
      if (!front) return;
      const std::vector<std::pair<QString, std::function<bool()>>> ways = {
          {"the toolbar's Bring Graph Window to Front", [&] { return click(front); }},
          {"the button's drop-down item",
           [&] {
             // The arrow at the button's right edge opens the list.
             MenuPicks p({[](QMenu *m) {
               // The graph's item (its Window-menu id, or one of the list's own).
               QAction *a = by_id(5000, 5999)(m);
               return a ? a : by_id(11100, 11200)(m);
             }});
             return click(front, QPoint(front->width() - 3, front->height() / 2)) &&
                    wait_until([&] { return p.done(); }, 10000);
           }},
          {"Window > Graph > Top Graph",
           [&] { return from_menu_bar(f, "Window", {by_text("Graph"), by_text("Top Graph")}); }},
          {"Window > Graph > the graph's item",
           [&] { return from_menu_bar(f, "Window", {by_text("Graph"), by_id(5000, 5999)}); }},
      };
      for (const auto &[way, act] : ways) comesBack(g, f, way, act, check);
    });
    steps.push_back([&] { keyq_push_string("doedit\r"); });
    steps.push_back([&] {
      CDoFileEditor *e = nullptr;
      check(wait_until([&] {
              for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<CDoFileEditor *>(w); d && d->isVisible()) e = d;
              return e && wm_state(e->winId()) == "Normal";
            }),
            "a Do-file Editor framed");
      if (!e) return;
      comesBack(e, f, "Window > Do-file Editor > its item",
                [&] { return from_menu_bar(f, "Window", {by_text("Do-file Editor"), by_id(3000, 3999)}); }, check);
      e->close();
      keyq_push_string("set floatresults on\r");
    });
    steps.push_back([&] {
      QWidget *r = f->floating_results();
      check(r && wait_until([&] { return wm_state(r->winId()) == "Normal"; }), "the Results window floats");
      if (r)
        comesBack(r, f, "Window > Results", [&] { return from_menu_bar(f, "Window", {by_text("Results")}); },
                  check);
      keyq_push_string("set floatresults off\r");
      QFile page("page.qtag");
      check(page.open(QIODevice::WriteOnly) && page.write("{qtag}\nline 1\n") > 0, "page.qtag written");
      page.close();
      keyq_push_string("view page.qtag\r");
    });
    steps.push_back([&] {
      QDockWidget *d = nullptr;
      check(wait_until([&] {
              const std::vector<QDockWidget *> v = f->ViewerPanes();
              d = v.empty() ? nullptr : v.front();
              return d && d->isFloating() && wm_state(d->winId()) == "Normal";
            }),
            "a floating Viewer");
      if (!d) return;
      comesBack(d, f, "Window > Viewer > its item",
                [&] { return from_menu_bar(f, "Window", {by_text("Viewer"), by_id(4000, 4999)}); }, check);
      QToolButton *viewers = f->toolbar()->findChild<QToolButton *>("80");
      check(viewers != nullptr, "the toolbar's Viewer button");
      if (viewers)
        comesBack(d, f, "the Viewer button's drop-down item", [&] {
          MenuPicks p({by_id(4000, 4999)});
          return click(viewers, QPoint(viewers->width() - 3, viewers->height() / 2)) &&
                 wait_until([&] { return p.done(); }, 10000);
        }, check);
      // The Viewer, kept above the main window, would take the next clicks.
      d->close();
      // A pane floating in a window of its own.
      QDockWidget *review = f->pane(PANE_REVIEW);
      review->setFloating(true);
      check(wait_until([&] { return review->isVisible() && wm_state(review->winId()) == "Normal"; }),
            "the Review pane floats");
      comesBack(review, f, "Window > Review", [&] { return from_menu_bar(f, "Window", {by_text("Review")}); },
                check);
      review->setFloating(false);
    });
    steps.push_back([&] {
      close_all();
      keyq_push_string("exit, clear\r");
    });
    int rc = -1;
    const size_t ran = session_run_steps(app, steps, &rc);
    QCOMPARE(rc, 0);
    QCOMPARE(ran, steps.size());
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join("\n")));
    app->ExitInstance();
  }

 private:
  // The window minimised through the window manager, then brought back by
  // the user's way: Normal again, viewable and the active window.
  static void comesBack(QWidget *w, QWidget *main, const QString &way, const std::function<bool()> &act,
                        const std::function<void(bool, const QString &)> &check) {
    const WId id = w->winId();
    // As a task bar asks the manager; a manager busy with the last
    // activation may pass over the request, which is then sent again.
    bool iconic = false;
    for (int i = 0; i < 4 && !iconic; ++i)
      iconic = xdo({"windowminimize", QString::number(id)}) &&
               wait_until([&] { return wm_state(id) == "Iconic" && w->isMinimized(); }, 2500 * (i + 1));
    check(iconic, way + ": the window minimised (" + wm_state(id) + ")");
    if (!iconic) return;
    // The user's click lands on the main window, which the manager shows;
    // a window brought back before (the graph's) may lie over its menu bar
    // or toolbar, so the user first brings the main window to the front.
    check(wait_until([&] { return x_viewable(main->winId()); }), way + ": the main window shown");
    check(x_activate(main->winId()), way + ": the main window active");
    check(act(), way + ": the input sent");
    const bool back =
        wait_until([&] { return wm_state(id) == "Normal" && x_viewable(id) && !w->isMinimized(); }, 10000);
    check(back, way + ": the window back (" + wm_state(id) + ")");
    if (back) check(wait_until([&] { return wm_active() == id; }, 10000), way + ": the window active");
    qInfo().noquote() << way << (back ? "brought the window back" : "left the window minimised");
  }
};

int main(int, char **) { return session_qtest_main<WmActivateTest>("qtest_wm_activate"); }

#include "wm_activate_test.moc"
