// Menu commands, keys and graph windows with the engine in-process, on the
// offscreen platform and, registered a second time, on an X server managed
// by openbox, where what the window manager reports is checked as well:
// every fixed command id and every "XEQ" word dispatched with its effect
// checked (none left unwired); the toolbar's Clear --more-- Condition at a
// real --more--; keys typed in a Do-file Editor frame that the window
// manager activated going through the editor's table alone; a graph's
// repaint handling no other event inside the paint; and a graph window
// closed by its tab's close box, File > Close or its frame's close taking
// its frame and its Window-menu item with it.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/interp/macros.h"
#include "engine/output/pane.h"
#include "engine/session/settings.h"
#include "frontend/editors/doeframe.h"
#include "frontend/graphwin/graphframe.h"
#include "frontend/shell/childframe.h"
#include "frontend/shell/consolewindows.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/nuvraapp.h"
#include "graphics/core/gphctx.h"
#include "platform/settings_store.h"
#include "viewer/viewerset.h"
#include "w/bridge.h"
#include "w/console.h"
#include "w/keyq_text.h"
#include "w/keyqueue.h"
#include "w/menubar.h"
#include "w/menudispatch.h"
#include "w/menutable.h"
#include "w/pump.h"
#include "w/winpos.h"
#include "session_driver.h"
#include "wm_tools.h"

namespace {

// ---- what the boxes and dialogs were asked ---------------------------------------------

// The windows' own back end with its boxes and file dialogs recording what
// they were asked instead of waiting for an answer: file dialogs are
// cancelled, questions answered No, the exit box Cancel.
UiBackend recording;
QStringList files, boxes, choices, exits;
int abouts = 0;

bool record_file_dialog(const UiFileDialogRequest &req, UiFileDialogResult *) {
  files << QString::fromStdString(req.title);
  return false;
}
int record_box(int kind, const char *, const char *text) {
  boxes << QString::fromLatin1(text ? text : "").replace("\r\n", "|");
  return kind == 1 || kind == 2 ? 0 : 1;
}
int record_choice(const UiChoiceDialog &req, bool *) {
  choices << QString::fromStdString(req.caption);
  return -1;
}
int record_exit(const char *message, const char *) {
  exits << QString::fromLatin1(message ? message : "");
  return 2;
}
void record_about(const char *, const char *, const char *) { ++abouts; }

// The dialogs of the windows (preferences, the Viewer's small dialogs,
// Translate) that came up, each closed again as soon as it shows.
QStringList dialogs;

void close_new_dialogs() {
  for (QWidget *w : QApplication::topLevelWidgets()) {
    auto *d = qobject_cast<QDialog *>(w);
    if (!d || !d->isVisible() || d->property("testClosed").toBool()) continue;
    d->setProperty("testClosed", true);
    dialogs << d->objectName();
    d->reject();
  }
}

// The Viewer's menu handler hears of these but would reach the network or
// the browser: the test sees that they got there and goes no further.
std::vector<int> helped;
void (*viewer_help)(int) = nullptr;
void record_help(int id) {
  helped.push_back(id);
  if (id != 124 && id != 132 && (id < 126 || id > 128)) viewer_help(id);
}
std::vector<int> printed;
void record_print_text(int kind) { printed.push_back(kind); }

// The ids the main frame's command entry receives (they go on to run).
std::vector<int> frame_ids;
bool record_frame_id(int id) {
  frame_ids.push_back(id);
  return false;
}

void forget() {
  frame_ids.clear();
  files.clear(), boxes.clear(), choices.clear(), exits.clear(), dialogs.clear();
  abouts = 0;
  helped.clear();
  printed.clear();
}

// ---- what the window manager reports -----------------------------------------------------

bool on_x() { return QGuiApplication::platformName() == "xcb"; }


bool wm_manages(WId id) {
  for (WId w : window_ids({"-root"}, "_NET_CLIENT_LIST"))
    if (w == id) return true;
  return false;
}

// The window is the active one, by the toolkit and, on X, by the manager.
bool is_active(QWidget *w) {
  return w && QApplication::activeWindow() == w && (!on_x() || wm_active() == w->winId());
}

// The window manager has made w active (on X, asked through the toolkit as
// a user's click or the task bar would have it).
bool activate(QWidget *w) {
  w->raise();
  w->activateWindow();
  return QTest::qWaitFor([w] { return is_active(w); }, 10000);
}

// ---- the windows -------------------------------------------------------------------------

std::vector<CDoFileEditor *> editors() {
  std::vector<CDoFileEditor *> out;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *e = qobject_cast<CDoFileEditor *>(w); e && e->isVisible()) out.push_back(e);
  return out;
}

std::vector<GraphFrame *> graph_frames() {
  std::vector<GraphFrame *> out;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *g = qobject_cast<GraphFrame *>(w); g && g->isVisible()) out.push_back(g);
  return out;
}

int graph_menu_items() { return menu_item_count(menubar_submenu(MENU_SUB_GRAPH)); }

// The page the first Viewer shows, "" without one.
QString viewer_page() {
  const Viewer *v = viewer_first();
  if (!v || !v->history || v->history->cur < 0) return QString();
  return QString::fromLatin1(v->history->entries[v->history->cur].text);
}

// The page of the Viewer opened last, "" without one.
QString newest_viewer_page() {
  const Viewer *newest = nullptr;
  viewer_foreach([](Viewer *v, void *arg) -> void * {
    auto *n = static_cast<const Viewer **>(arg);
    if (!*n || v->id > (*n)->id) *n = v;
    return nullptr;
  }, &newest);
  if (!newest || !newest->history || newest->history->cur < 0) return QString();
  return QString::fromLatin1(newest->history->entries[newest->history->cur].text);
}

// The Viewers' floating panes, which are windows of their own.
std::vector<QWidget *> viewer_windows() {
  std::vector<QWidget *> out;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (qobject_cast<QDockWidget *>(w) && w->isVisible() && w->objectName().startsWith("Viewer")) out.push_back(w);
  return out;
}

// On X: a stands above b in the manager's stacking list (bottom first).
bool stacked_above(QWidget *a, QWidget *b) {
  if (!on_x()) return true;
  const std::vector<WId> s = window_ids({"-root"}, "_NET_CLIENT_LIST_STACKING");
  const auto ia = std::find(s.begin(), s.end(), a->winId()), ib = std::find(s.begin(), s.end(), b->winId());
  return ia != s.end() && ib != s.end() && ia > ib;
}

// Puts a above b, both activated in turn, until the manager's stacking
// list shows it (a manager under load may pass over a request, or take two
// that come at once as one); a few tries, each waiting a little longer
// between the two.
bool stack_above(QWidget *a, QWidget *b) {
  for (int i = 0; i < 6; ++i) {
    if (!activate(b)) continue;
    QTest::qWait(50 * (i + 1));
    if (activate(a) && QTest::qWaitFor([a, b] { return stacked_above(a, b); }, 3000)) return true;
  }
  return false;
}

// On X: the window is mapped and viewable by xwininfo (a minimised one is
// not).
bool viewable(QWidget *w) {
  return !on_x() || x_tool("xwininfo", {"-id", QString::number(w->winId())}).contains("Map State: IsViewable");
}

const QMimeData *clipboard() { return QGuiApplication::clipboard()->mimeData(); }

bool focus_in(QWidget *w) {
  QWidget *f = QApplication::focusWidget();
  return w && f && (f == w || w->isAncestorOf(f));
}

QDockWidget *pane(int id) { return MainFrame::instance()->pane(id); }

bool pane_shown(int id) { return pane(id) && pane(id)->isVisible(); }

}  // namespace

class DesktopCmdsTest : public QObject {
  Q_OBJECT
 public:
  NuvraApp *app = nullptr;

 private:
  QStringList failures;
  void check(bool ok, const QString &what) {
    if (!ok) failures << what;
  }
  // Waits for the condition as the windows settle (the window manager
  // answers in its own time); false after ten seconds.
  static bool settles(const std::function<bool()> &done) { return QTest::qWaitFor(done, 10000); }

  // ---- every fixed command id and XEQ word ----------------------------------------------

  struct Row {
    int id;               // 0: the XEQ action below, from a User-menu item
    const char *xeq;
    std::function<void()> prepare;
    std::function<bool()> done;
  };

  void dispatch_rows(const std::vector<Row> &rows) {
    MainFrame *f = MainFrame::instance();
    for (const Row &r : rows) {
      forget();
      if (r.prepare) r.prepare();
      int id = r.id;
      if (r.xeq) {
        check(!menu_additem("x", r.xeq, menu_by_tag("nvUser")), QString("item for ") + r.xeq);
        id = MENU_FIRST_ID + menu_table_count() - 1;
      }
      f->OnCommand(id);
      const QString what = r.xeq ? QString(r.xeq) : QString("id %1").arg(r.id);
      check(settles(r.done), what + ": no effect (files " + files.join(",") + "; boxes " +
                                 boxes.join(",") + "; dialogs " + dialogs.join(",") + ")");
      // What a command queued or pasted is not run: the next row starts clean.
      keyq_reset();
      CmdEdit::instance()->clear();
      break_pending = 0;
    }
  }

  std::vector<Row> table() {
    MainFrame *f = MainFrame::instance();
    auto file = [](const char *title) { return [title] { return files.contains(title); }; };
    auto box = [](const char *text) { return [text] { return boxes.contains(text); }; };
    auto dialog = [](const char *name) { return [name] { return dialogs.contains(name); }; };
    auto help = [](int id, const char *page) {
      return [id, page] {
        return helped == std::vector<int>{id} && (!page || viewer_page() == page);
      };
    };
    auto typed = [](const char *text) { return [text] { return queued() == text; }; };
    auto results = [f] { return is_active(f) && focus_in(f->results_child()); };
    auto command_focus = [] { return focus_in(CmdEdit::instance()); };
    // Open with the data changed asks first (answered No here).
    auto changed_data = [] {
      return boxes.size() == 1 && boxes[0].startsWith("Data in memory have changed since last save.");
    };
    // A graph window in front, the main window's focus in the Command window.
    auto away = [] {
      if (!graph_frames().empty()) (void)activate(graph_frames().front());
      CmdEdit::instance()->setFocus();
    };
    auto main_front = [f] {
      (void)activate(f);
      if (QDockWidget *r = pane(PANE_REVIEW)) r->widget()->setFocus();
    };
    auto select_results = [f] {
      f->OnCommand(151);
      (void)settles([f] { return focus_in(f->results_child()); });
      pane_select_all(&pane_results);
      QGuiApplication::clipboard()->clear();
    };
    static int before = 0;
    return {
        // The close checks first: they would also close the Do-file Editors.
        {141, nullptr, nullptr, [] { return !exits.isEmpty() && queued().empty(); }},
        {0, "XEQ exit", nullptr, [] { return !exits.isEmpty() && queued().empty(); }},
        {46, nullptr, main_front, [=] { return files.contains("Save Nuvra Data File") && command_focus(); }},
        {47, nullptr, nullptr, file("Save Nuvra Graph File")},
        {48, nullptr, nullptr, file("Save Nuvra Graph File")},
        {49, nullptr, nullptr, file("Open Nuvra Graph")},
        {59, nullptr, nullptr, help(59, "advice")},
        {79, nullptr, nullptr, file("Begin logging Nuvra output")},
        {80, nullptr, [] { before = viewer_count(); },
         [] { return viewer_count() == before + 1 && newest_viewer_page() == "viewer"; }},
        {82, nullptr, away, results},
        {151, nullptr, away, results},
        {83, nullptr, main_front, [] { return is_active(graph_frames().front()); }},
        {152, nullptr, main_front, [] { return is_active(graph_frames().front()); }},
        {86, nullptr, nullptr, typed("edit\r")},
        {87, nullptr, nullptr, typed("browse\r")},
        {89, nullptr, nullptr, [] { return break_pending == 1; }},
        {110, nullptr, nullptr, file("Begin logging Nuvra output")},
        {111, nullptr, nullptr, box("There is no log to close")},
        {112, nullptr, nullptr, box("There is no log to suspend")},
        {113, nullptr, nullptr, box("There is no log to resume")},
        {114, nullptr, nullptr, [] { return helped == std::vector<int>{114} && !dialogs.isEmpty(); }},
        {115, nullptr, nullptr, dialog("Translate")},
        {118, nullptr, nullptr, [] { return helped == std::vector<int>{118} && !dialogs.isEmpty(); }},
        {119, nullptr, nullptr, help(119, "advice")},
        {120, nullptr, nullptr, help(120, "contents")},
        {121, nullptr, nullptr, [] { return helped == std::vector<int>{121} && !dialogs.isEmpty(); }},
        {122, nullptr, nullptr, [] { return helped == std::vector<int>{122} && !dialogs.isEmpty(); }},
        {123, nullptr, nullptr, help(123, "whatsnew")},
        {124, nullptr, nullptr, help(124, nullptr)},
        {125, nullptr, nullptr, help(125, "net_mnu")},
        {126, nullptr, nullptr, help(126, nullptr)},
        {127, nullptr, nullptr, help(127, nullptr)},
        {128, nullptr, nullptr, help(128, nullptr)},
        {130, nullptr, main_front, [=] { return files.contains("Choose File Name") && command_focus(); }},
        {131, nullptr, select_results, [] { return !QGuiApplication::clipboard()->text().isEmpty(); }},
        {146, nullptr, select_results, [] { return !QGuiApplication::clipboard()->text().isEmpty(); }},
        {163, nullptr, select_results, [] { return clipboard() && clipboard()->hasImage(); }},
        {171, nullptr, select_results, [] { return clipboard() && clipboard()->hasHtml(); }},
        {147, nullptr,
         [=] {
           select_results();
           QGuiApplication::clipboard()->setText("display 77");
         },
         [] { return CmdEdit::instance()->toPlainText() == "display 77"; }},
        {132, nullptr, nullptr, help(132, nullptr)},
        {133, nullptr, nullptr, [] { return choices.contains("Table Copy Options"); }},
        {142, nullptr, main_front, [=] { return files.contains("Select Batch File to Do") && command_focus(); }},
        {144, nullptr, nullptr, [] { return abouts == 1; }},
        {149, nullptr, [f] { f->OnCommand(151); }, [] { return printed == std::vector<int>{1}; }},
        {150, nullptr, [f] { f->OnCommand(151); }, [] { return printed == std::vector<int>{1}; }},
        {154, nullptr, [] { pane(PANE_REVIEW)->widget()->setFocus(); }, command_focus},
        {155, nullptr, [] { pane(PANE_REVIEW)->close(); },
         [] { return pane_shown(PANE_REVIEW) && focus_in(pane(PANE_REVIEW)); }},
        {156, nullptr, [] { pane(PANE_VARIABLES)->close(); },
         [] { return pane_shown(PANE_VARIABLES) && focus_in(pane(PANE_VARIABLES)); }},
        {160, nullptr, nullptr, changed_data},
        {161, nullptr, main_front, [=] { return files.contains("Save Nuvra Data File") && command_focus(); }},
        {170, nullptr, nullptr,
         box("Do you want to restore filetypes|associated with Nuvra (.dta, .do, .gph, .qtag)?")},
        {172, nullptr, nullptr, [] { return !pane_shown(PANE_REVIEW) && !pane_shown(PANE_VARIABLES); }},
        {172, nullptr, nullptr, [] { return pane_shown(PANE_REVIEW) && pane_shown(PANE_VARIABLES); }},
        {173, nullptr, nullptr, help(173, "dta_contents")},
        {175, nullptr, [] { CmdEdit::instance()->setFocus(); },
         [] { return !focus_in(pane(PANE_COMMAND)) && QApplication::focusWidget(); }},
        {176, nullptr, nullptr, [] { return focus_in(pane(PANE_COMMAND)); }},
        {33111, nullptr, nullptr, help(33111, "graph_editor")},
        {0xF800, nullptr, nullptr, dialog("GeneralPreferences")},
        {0xF900, nullptr, nullptr, dialog("GraphPreferences")},
        {0, "XEQ macsave nvmac \"a b\"", nullptr,
         [] { return QString::fromLatin1(macro_find("nvmac") ? macro_find("nvmac") : "") == "a b"; }},
        {0, "XEQ use", nullptr, changed_data},
        {0, "XEQ saveas", nullptr, file("Save Nuvra Data File")},
        {0, "XEQ save", nullptr, file("Save Nuvra Data File")},
        {0, "XEQ about", nullptr, [] { return abouts == 1; }},
        {0, "XEQ newgprefs", nullptr, dialog("GraphPreferences")},
        // A new Do-file Editor; then, minimised and behind the main window,
        // its Window-menu item brings it back with the focus in its text.
        {85, nullptr, [] { before = (int)editors().size(); }, [] { return (int)editors().size() == before + 1; }},
        {DOEDIT_FIRST_ID, nullptr,
         [=] {
           editors().front()->showMinimized();
           (void)settles([] { return editors().front()->isMinimized(); });
           main_front();
           menu_doedit_rebuild();
         },
         [] {
           CDoFileEditor *e = editors().front();
           return !e->isMinimized() && is_active(e) && focus_in(e->GetActiveEditView());
         }},
        {187, nullptr, nullptr, [] { return viewer_count() == 0; }},
        // With no Viewer open, reading the window settings again reopens none.
        {157, nullptr, [] { (void)reg_delete_setting("Overall", "Prefsave"); },
         [] {
           char buf[16] = "";
           return reg_read_setting("Overall", "Prefsave", nullptr, buf, sizeof buf) &&
                  std::strcmp(buf, "yes") == 0;
         }},
        {158, nullptr,
         [] {
           before = winpos.entry[WIN_DOE].x;
           winpos.entry[WIN_DOE].x = (int16_t)(before + 37);
         },
         [] { return winpos.entry[WIN_DOE].x == before; }},
        {188, nullptr, nullptr, [] { return graph_frames().empty() && graph_menu_items() == 3; }},
        {159, nullptr, [] { dockable = locksplitters = 1; }, [] { return dockable == 0 && locksplitters == 0; }},
    };
  }

  // ---- keys in a Do-file Editor frame -----------------------------------------------------

  // Ctrl+O and Ctrl+S typed into the window the manager made active, with
  // the focus where put: the editor's Open and Save (their dialogs' titles)
  // run, the main window's do not; Ctrl+1 does not reach the main window.
  void editor_keys() {
    MainFrame *f = MainFrame::instance();
    MainFrame::command_tap = record_frame_id;
    if (editors().empty()) (void)gui_doedit_open(nullptr);
    check(settles([] { return !editors().empty(); }), "an editor frame");
    if (editors().empty()) return;
    CDoFileEditor *e = editors().front();
    struct Where {
      const char *what;
      std::function<void()> put;
    } places[] = {
        {"the text", [e] { e->GetActiveEditView()->setFocus(); }},
        {"the tab bar", [e] { e->tabs()->tabBar()->setFocus(); }},
        {"nothing", [e] {
           if (QWidget *w = e->focusWidget()) w->clearFocus();
         }},
    };
    for (const Where &p : places) {
      check(activate(f), QString("main window active before the editor (%1)").arg(p.what));
      check(activate(e), QString("the manager activates the editor (%1)").arg(p.what));
      p.put();
      QCoreApplication::processEvents();
      QWindow *typed_into = QGuiApplication::focusWindow();
      check(typed_into == e->windowHandle(), QString("keys go to the editor's window (%1)").arg(p.what));
      if (!typed_into) continue;
      forget();
      QTest::keyClick(typed_into, Qt::Key_O, Qt::ControlModifier);
      check(settles([] { return !files.isEmpty(); }) && files == QStringList{"Open Nuvra File"} &&
                frame_ids.empty(),
            QString("Ctrl+O in the editor, focus in %1: %2").arg(p.what, files.join(",")));
      forget();
      QTest::keyClick(typed_into, Qt::Key_S, Qt::ControlModifier);
      check(settles([] { return !files.isEmpty(); }) && files == QStringList{"Save Nuvra File"} &&
                frame_ids.empty(),
            QString("Ctrl+S in the editor, focus in %1: %2").arg(p.what, files.join(",")));
      forget();
      QTest::keyClick(typed_into, Qt::Key_1, Qt::ControlModifier);
      QCoreApplication::processEvents();
      check(frame_ids.empty(), QString("Ctrl+1 in the editor reaches the main window (%1)").arg(p.what));
    }
    // The main window's own keys stay its own.
    check(activate(f), "main window active again");
    CmdEdit::instance()->setFocus();
    forget();
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_O, Qt::ControlModifier);
    check(settles([] { return !boxes.isEmpty(); }) &&
              boxes.front().startsWith("Data in memory have changed since last save.") &&
              frame_ids == std::vector<int>{160},
          "Ctrl+O in the main window: " + boxes.join(","));
    MainFrame::command_tap = nullptr;
  }

  // ---- the Window menu, New Viewer and Exit ----------------------------------------------

  // Window > Results (82) and Ctrl+1 (151) with the Results child minimised
  // in the workspace: it is restored and made the active child, its window
  // active.  New Viewer from the toolbar opens the topic "viewer"; Ctrl+1
  // typed in that Viewer brings the main window up above it.
  void results_and_viewers() {
    MainFrame *f = MainFrame::instance();
    ChildFrame *c = f->results_child();
    check(c != nullptr, "a Results child");
    if (!c) return;
    for (int id : {82, 151}) {
      check(activate(f), QString("%1: main window active first").arg(id));
      c->showMinimized();
      check(settles([c] { return c->isMinimized(); }), QString("%1: Results minimised").arg(id));
      f->OnCommand(id);
      check(settles([f, c] {
              return !c->isMinimized() && c->mdiArea()->activeSubWindow() == c && is_active(f);
            }),
            QString("%1: the Results child restored and active (minimised %2)").arg(id).arg(c->isMinimized()));
    }
    const int before = viewer_count();
    QToolButton *new_viewer = nullptr;
    for (int i = 0; i < f->toolbar()->count(); ++i)
      if (f->toolbar()->button(i)->property("cmdId").toInt() == 80) new_viewer = f->toolbar()->button(i);
    check(new_viewer != nullptr, "the toolbar's New Viewer");
    if (new_viewer) QTest::mouseClick(new_viewer, Qt::LeftButton);
    check(settles([before] { return viewer_count() == before + 1 && viewer_windows().size() == 1; }) &&
              newest_viewer_page() == "viewer",
          "the toolbar's New Viewer at \"" + newest_viewer_page() + "\"");
    if (viewer_windows().empty()) return;
    QWidget *v = viewer_windows().front();
    check(stack_above(v, f), "the Viewer in front");
    QWindow *typed_into = QGuiApplication::focusWindow();
    check(typed_into == v->windowHandle(), "keys go to the Viewer");
    if (typed_into) QTest::keyClick(typed_into, Qt::Key_1, Qt::ControlModifier);
    check(settles([f, v] { return is_active(f) && stacked_above(f, v); }),
          "Ctrl+1 in the Viewer: the main window active and above it");
  }

  // Exit asks the main window whatever windows are open: with a graph
  // window and a Viewer below it, neither is closed in its place, and the
  // main window's close checks show the exit box at once (answered Cancel
  // here, which keeps the graph window).
  void exit_asks_the_main_window() {
    MainFrame *f = MainFrame::instance();
    const std::vector<GraphFrame *> g = graph_frames();
    check(g.size() == 1, QString("one graph window (%1)").arg(g.size()));
    if (g.size() == 1) check(stack_above(f, g.front()), "the graph window below the main window");
    const std::vector<QWidget *> vs = viewer_windows();
    check(vs.size() == 1, QString("one Viewer window (%1)").arg(vs.size()));
    if (vs.size() == 1) check(stack_above(f, vs.front()), "the Viewer below the main window");
    forget();
    f->OnCommand(141);
    check(settles([] { return !exits.isEmpty(); }), "Exit with a graph window and a Viewer below asks the main window");
    check(graph_frames().size() == g.size(), "Exit cancelled keeps the graph window");
  }

  // ---- a graph window's repaint and its closing ---------------------------------------------

  // A repaint that replays the graph (whose update records pump events
  // while it is first drawn) handles no other event inside the paint: a
  // paint of the frame begun there would corrupt the one under way.
  void repaint_handles_no_event() {
    const std::vector<GraphFrame *> g = graph_frames();
    GraphView *v = g.empty() ? nullptr : g.front()->ActiveView();
    check(v != nullptr, "a graph view to repaint");
    if (!v) return;
    // A window manager under load may map the graph's frame late, and a
    // window not yet exposed does not paint.  The wait runs the event loop,
    // so it comes before the probe is queued.
    (void)QTest::qWaitForWindowExposed(v->window(), 5000);
    QObject probe;
    bool delivered = false, inside = false;
    QMetaObject::invokeMethod(&probe, [&] {
      delivered = true;
      inside = v->testAttribute(Qt::WA_WState_InPaintEvent);
    }, Qt::QueuedConnection);
    const int replays = v->replays();
    v->SetRebuild(true);
    last_poll_tick = pump_tick() - 1000;  // a drain would be due
    v->repaint();
    QCoreApplication::processEvents();
    check(v->replays() == replays + 1, "the repaint replayed the graph");
    check(delivered && !inside, "an event was handled inside the graph's repaint");
  }


  // After the close no graph frame is left, neither among the top-level
  // windows nor among the manager's clients, and the Window > Graph list
  // holds its fixed items only.
  void graph_closed(const char *how, const std::function<void(GraphFrame *)> &close) {
    const std::vector<GraphFrame *> before = graph_frames();
    check(before.size() == 1 && graph_menu_items() == 5,
          QString("%1: one graph frame listed before (%2 frames, %3 items)")
              .arg(how).arg(before.size()).arg(graph_menu_items()));
    if (before.size() != 1) return;
    GraphFrame *g = before.front();
    const WId xid = g->winId();
    if (on_x()) check(settles([xid] { return wm_manages(xid); }), QString("%1: the manager lists the frame").arg(how));
    close(g);
    check(settles([] { return graph_frames().empty() && graph_menu_items() == 3; }),
          QString("%1: frame or menu item left (%2 frames, %3 items)")
              .arg(how).arg(graph_frames().size()).arg(graph_menu_items()));
    if (on_x()) check(settles([xid] { return !wm_manages(xid); }), QString("%1: the manager still lists the frame").arg(how));
  }

 private slots:
  void commandsKeysAndGraphWindows() {
    QVERIFY(app->InitInstance());
    MainFrame *f = MainFrame::instance();
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] { close_new_dialogs(); });
    closer.start(25);
    std::vector<std::function<void()>> steps;
    int more_line = 0;
    const UiBackend *windows_backend = nullptr;

    steps.push_back([&] {
      windows_backend = &ui();
      recording = ui();
      recording.file_dialog = record_file_dialog;
      recording.message_box = record_box;
      recording.choice_dialog = record_choice;
      recording.exit_save_dialog = record_exit;
      recording.about_box = record_about;
      ui_set_backend(&recording);
      // Help pages for the Help menu's topics, found along the ado path.
      for (const char *topic : {"advice", "contents", "whatsnew", "net_mnu", "dta_contents", "graph_editor", "viewer"}) {
        QFile page(QString(topic) + ".nvhlp");
        check(page.open(QIODevice::WriteOnly) && page.write("{qtag}\nhelp page\n") > 0,
              QString("help page %1").arg(topic));
      }
      viewer_help = dispatch_hooks.help_command;
      dispatch_hooks.help_command = record_help;
      dispatch_hooks.print_text = record_print_text;
      keyq_push_string("set obs 10\rgenerate x = _n\rgenerate y = x^2\rgraph7 y x\r");
    });
    steps.push_back([&] {
      repaint_handles_no_event();
      graph_closed("the tab's close box", [](GraphFrame *g) {
        QTabBar *tabs = g->area()->findChild<QTabBar *>();
        auto *b = tabs ? qobject_cast<QAbstractButton *>(tabs->tabButton(0, QTabBar::RightSide)) : nullptr;
        if (b) QTest::mouseClick(b, Qt::LeftButton);
      });
      keyq_push_string("graph7 y x\r");
    });
    steps.push_back([&] {
      graph_closed("File > Close", [](GraphFrame *g) {
        for (QAction *m : g->menuBar()->actions())
          if (m->text() == "&File")
            for (QAction *a : m->menu()->actions())
              if (a->text() == "&Close") a->trigger();
      });
      keyq_push_string("graph7 y x\r");
    });
    steps.push_back([&] {
      graph_closed("the frame's close box", [](GraphFrame *g) { g->close(); });
      keyq_push_string("graph7 y x\r");
    });
    QToolButton *clear = nullptr;
    steps.push_back([&] {
      dispatch_rows(table());
      editor_keys();
      results_and_viewers();
      clear = f->toolbar()->button(9);
      check(clear && clear->property("cmdId").toInt() == 88, "Clear --more-- Condition is button 9");
      check(clear && !clear->isEnabled(), "Clear --more-- Condition disabled with no --more--");
      // The Do-file Editor minimised behind the main window.
      check(!editors().empty(), "an editor frame");
      if (editors().empty()) return;
      editors().front()->showMinimized();
      check(settles([] { return editors().front()->isMinimized() && (!on_x() || !viewable(editors().front())); }),
            QString("the editor minimised (%1)").arg(editors().front()->isMinimized()));
      check(activate(f), "main window active over the editor");
      keyq_push_string("window manage forward doeditor\r");
    });
    steps.push_back([&] {
      check(!editors().empty(), "the editor frame still open");
      if (!editors().empty()) {
        CDoFileEditor *e = editors().front();
        check(settles([e, f] {
                return !e->isMinimized() && viewable(e) && is_active(e) && focus_in(e->GetActiveEditView()) &&
                       stacked_above(e, f);
              }),
              QString("forward doeditor: restored, in front, the focus in its text (minimised %1)")
                  .arg(e->isMinimized()));
      }
      keyq_push_string("graph7 y x\r");
    });
    steps.push_back([&] {
      exit_asks_the_main_window();
      // A --more-- a do-file meets.
      QFile more("more.do");
      check(more.open(QIODevice::WriteOnly) &&
                more.write("set more on\nforvalues i = 1/300 {\n  display \"line `i'\"\n}\n") > 0,
            "more.do written");
      more.close();
      keyq_push_string("do more.do\r");
    });
    steps.push_back([&] {
      // The engine waits at --more--: the toolbar's button lets it go on.
      check(keyq.raw_wait, "the engine waits at --more--");
      more_line = pane_results.newest;
      check(clear && clear->isEnabled(), "Clear --more-- Condition enabled at --more--");
      if (clear) QTest::mouseClick(clear, Qt::LeftButton);
    });
    steps.push_back([&] {
      check(pane_results.newest > more_line,
            QString("output went on after Clear --more-- (%1 lines, %2 before)")
                .arg(pane_results.newest).arg(more_line));
      check(clear && clear->isEnabled() == keyq.raw_wait, "Clear --more-- Condition follows the next --more--");
      if (keyq.raw_wait) keyq_push_key('q');
    });
    steps.push_back([&] {
      check(clear && !clear->isEnabled(), "Clear --more-- Condition disabled once the do-file ended");
      closer.stop();
      ui_set_backend(windows_backend);
      dispatch_hooks.help_command = viewer_help;
      keyq_push_string("exit, clear\r");
    });

    int rc = -1;
    // No step starts inside a graph's replay, which pumps the windows' events
    // and holds its frame open until it ends.
    const size_t next = session_run_steps(app, steps, &rc, [] {
      for (GraphFrame *g : graph_frames())
        for (GraphView *v : g->Views())
          if (v->GetGraphContext() && !v->GetGraphContext()->drawn) return false;
      return true;
    });
    QCOMPARE(rc, 0);
    for (const QString &fault : failures) qWarning("%s", qPrintable(fault));
    QVERIFY2(failures.isEmpty(), "see the warnings above");
    QCOMPARE(next, steps.size());
    app->ExitInstance();
  }
};

int main(int, char **) { return session_qtest_main<DesktopCmdsTest>("qtest_desktop_cmds"); }

#include "desktop_cmds_test.moc"
