// Editing in a graph view of the started Graph Editor, with the engine
// in-process: each gesture gives its events (run at once or queued) at the
// points the table of gestures names, right clicks wait for their menu, a
// press outside the page starts nothing; the selection marks drawn over
// the graph (recorded and grabbed); typed characters, Page Up, Ctrl+Tab,
// the preferences' system command and the view's own menu.
// Before Qt's headers, whose "slots" keyword would read its slot table.
#include "graphics/core/serset.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <string>
#include <vector>

#include "engine/interp/frontend.h"
#include "frontend/graphwin/graphframe.h"
#include "frontend/graphwin/gprefsdlg.h"
#include "frontend/graphwin/gedview.h"
#include "frontend/session_driver.h"
#include "frontend/shell/consolewindows.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/nuvraapp.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphwin/gedhooks.h"
#include "graphwin/gedstate.h"
#include "graphwin/gedview.h"
#include "graphwin/gprefsdlg.h"
#include "graphwin/graphwin_tools.h"
#include "frontend/graphwin/graph_frames.h"
#include "w/keyqueue.h"
#include "w/pump.h"

namespace {

// Lines that go to the key queue do not land here, so comparing this list with keyq_take_all()
// tells what ran at once from what was queued. It must be cleared before each check.
std::vector<std::string> ran;  // lines run at once
// Returning true reports the line as run; the line itself is only noted, so no program moves the
// selection or changes the graph in answer.
bool record_run(const char *line, bool) {
  ran.push_back(line);
  return true;
}

// A graph g1 drawn and shown in a frame whose editor is started.
GraphView *edited_view() {
  // The results are or-ed so that both commands run and a failure of either gives nullptr below.
  int rc = run("gdi init 6 4 255 255 255");
  rc |= run("gdi end");
  QApplication::processEvents();
  if (rc || frames().isEmpty()) return nullptr;
  GraphFrame *f = frames().front();
  GraphView *v = f->ActiveView();
  if (!v) return nullptr;
  // The picture is thrown away; the call is there for one complete paint of the view before the
  // editing starts.
  v->grab();
  // This name is where the ".g1." that starts the expected event lines comes from.
  std::snprintf(v->GetGraphContext()->name, sizeof v->GetGraphContext()->name, "g1");
  // Events run at once are recorded, not run: the graph has no class
  // programs.
  ged_set_runner(record_run);
  // Set directly rather than through ToggleEditor(), so no OpenEditor line is recorded first. The
  // later steps of the session rely on the flag staying on.
  f->editing = true;
  return v;
}

// Sends one mouse event at a point in the view's own pixels; the global position is derived from
// it. A move reports the left button as held whatever button is passed, so drags here are left
// drags.
void send_mouse(GraphView *v, QEvent::Type type, QPoint at, Qt::MouseButton button,
                Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent e(type, QPointF(at), QPointF(v->mapToGlobal(at)), button,
                type == QEvent::MouseMove ? Qt::MouseButtons(Qt::LeftButton) : held, mods);
  // sendEvent delivers before it returns and does not take the event over, so the event can live
  // on the stack and the caller can check the results right away.
  QCoreApplication::sendEvent(v, &e);
}

void send_key(GraphView *v, QEvent::Type type, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
              const QString &text = {}) {
  QKeyEvent e(type, key, mods, text);
  QCoreApplication::sendEvent(v, &e);
}

// Builds the expected event line: at("LeftClick", QPoint(3, 3), w, h, true) gives ".g1.LeftClick 3
// 3 W H " with a blank at the end. The comparisons are exact, so the blank counts: LeftClick is
// expected with it, ButtonUp and RightClick without.
std::string at(const char *event, QPoint p, int32_t w, int32_t h, bool trailing) {
  return std::string(".g1.") + event + " " + std::to_string(p.x()) + " " + std::to_string(p.y()) +
         " " + std::to_string(w) + " " + std::to_string(h) + (trailing ? " " : "");
}

// Records what the drawing draws.
struct RecordingCanvas : GedCanvas {
  // The numbers depend on the kind: a pen keeps its width in a, a line its two end points, a
  // rectangle or fill its left, top, width and height.
  struct Op {
    char kind;  // 'p' pen, 'l' line, 'r' rectangle, 'f' fill
    int a, b, c, d;
    uint32_t argb;
  };
  std::vector<Op> ops;
  // Line and Rect are given no colour, so the last one set is kept here and copied into each,
  // which lets a check on a rectangle see its colour.
  uint32_t pen = 0;
  void SetPen(uint32_t argb, int width, bool, bool) override {
    pen = argb;
    ops.push_back({'p', width, 0, 0, 0, argb});
  }
  void Line(int x0, int y0, int x1, int y1) override { ops.push_back({'l', x0, y0, x1, y1, pen}); }
  void Rect(int l, int t, int w, int h) override { ops.push_back({'r', l, t, w, h, pen}); }
  void Fill(int l, int t, int w, int h, uint32_t argb) override { ops.push_back({'f', l, t, w, h, argb}); }
  int count(char k) const {
    int n = 0;
    for (const Op &o : ops) n += o.kind == k;
    return n;
  }
};

}  // namespace

// The steps share one session and run in order: gestures() makes graph g1 and starts the editing,
// the next ones fetch the same view from the front frame, and otherMessages() closes everything. A
// step that leaves a flag changed therefore affects those after it.
class GedViewTest : public QObject {
  Q_OBJECT
 public:
  NuvraApp *app = nullptr;

 private slots:
  void editing() {
    run_graph_session(app,
                      {
                          [&] { gestures(); },
                          [&] { rightClicksWaitForTheirMenu(); },
                          [&] { arrowKeysMoveBySteps(); },
                          [&] { selectionOverlay(); },
                          [&] { otherMessages(); },
                      },
                      [] { ged_set_runner(nullptr); });
  }

 private:
  // The table of gestures: what each sends at once and what it queues.
  void gestures() {
    GraphView *v = edited_view();
    QVERIFY(v);
    GraphContext *ctx = v->GetGraphContext();
    int32_t w, h;
    ged_page_size(ctx, &w, &h);
    // The points used outside the selection reach (43, 33), so the page has to be larger than that
    // for them to count as on it.
    QVERIFY(w > 100 && h > 100);
    ged_set_extent(ctx, "textbox", ".g1.t", 8000, 16000, 16000, 8000);
    const GedBox b = ged_selection_pixels(ctx);
    // The midpoint is the same whichever corner of the box comes first. The point (3, 3) is
    // outside the selection but still on the page, unlike the negative x of the last gesture in
    // the table.
    const QPoint inside((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2), outside(3, 3);
    const QPoint far = outside + QPoint(40, 30), near6 = outside + QPoint(6, 0);
    // A queued line is expected as this byte, the line and a carriage return; a line run at once
    // has neither.
    const std::string mark = "\xff";
    using M = QEvent::Type;
    struct Step {
      M type;
      QPoint p;
    };
    // The two expectations are kept apart because the timing is part of what is tested: ran holds
    // what must happen during the gesture, queued what must wait in the key queue. The name shows
    // which row failed.
    struct Gesture {
      const char *name;
      std::vector<Step> steps;
      std::vector<std::string> ran;
      std::string queued;
    };
    // Outside the selection a press runs LeftClick at once and the release queues ButtonUp; a
    // plain click inside gives LeftClick alone. After a move from (3, 3) to (9, 3) ButtonUp still
    // names (3, 3), as six pixels are no drag, while a move to (43, 33) is reported there. In a
    // double click the second press queues DoubleClick instead of running another LeftClick, and
    // the last release names its own point, (4, 3).
    const Gesture table[] = {
        {"click outside",
         {{M::MouseButtonPress, outside}, {M::MouseButtonRelease, outside}},
         {at("LeftClick", outside, w, h, true)},
         mark + at("ButtonUp", outside, w, h, false) + "\r"},
        {"click inside",
         {{M::MouseButtonPress, inside}, {M::MouseButtonRelease, inside}},
         {at("LeftClick", inside, w, h, true)},
         ""},
        {"drag outside",
         {{M::MouseButtonPress, outside}, {M::MouseMove, far}, {M::MouseButtonRelease, far}},
         {at("LeftClick", outside, w, h, true)},
         mark + at("ButtonUp", far, w, h, false) + "\r"},
        {"six pixels are no drag",
         {{M::MouseButtonPress, outside}, {M::MouseMove, near6}, {M::MouseButtonRelease, near6}},
         {at("LeftClick", outside, w, h, true)},
         mark + at("ButtonUp", outside, w, h, false) + "\r"},
        {"double click",
         {{M::MouseButtonPress, outside},
          {M::MouseButtonRelease, outside},
          {M::MouseButtonDblClick, outside},
          {M::MouseButtonRelease, outside + QPoint(1, 0)}},
         {at("LeftClick", outside, w, h, true)},
         mark + at("ButtonUp", outside, w, h, false) + "\r" + mark + ".g1.DoubleClick\r" + mark +
             at("ButtonUp", outside + QPoint(1, 0), w, h, false) + "\r"},
        {"press outside the page",
         {{M::MouseButtonPress, QPoint(-3, 10)}, {M::MouseButtonRelease, QPoint(-3, 10)}},
         {},
         ""},
    };
    for (const Gesture &g : table) {
      ran.clear();
      (void)keyq_take_all();
      // A drag can leave this set, as the one after the loop does, so each row starts from a known
      // state.
      ctx->ged.drag_active = 0;
      for (const Step &s : g.steps) send_mouse(v, s.type, s.p, Qt::LeftButton);
      QVERIFY2(ran == g.ran, g.name);
      QVERIFY2(keyq_take_all() == g.queued, g.name);
    }
    // A drag inside sends its held-back LeftClick when the drag starts.
    ran.clear();
    // A press inside the selection records nothing yet, since it may become a click or a drag; the
    // ten-pixel move settles it and lets the one LeftClick out.
    send_mouse(v, M::MouseButtonPress, inside, Qt::LeftButton);
    QVERIFY(ran.empty());
    send_mouse(v, M::MouseMove, inside + QPoint(10, 0), Qt::LeftButton);
    QCOMPARE(ran.size(), size_t(1));
    send_mouse(v, M::MouseButtonRelease, inside + QPoint(12, 0), Qt::LeftButton);
    QCOMPARE(keyq_take_all(), mark + at("ButtonUp", inside + QPoint(12, 0), w, h, false) + "\r");
    // Releasing the mouse does not end the drag state, so later steps set the flag themselves
    // before they rely on it.
    QCOMPARE(ctx->ged.drag_active, uint8_t(1));
  }

  void rightClicksWaitForTheirMenu() {
    GraphView *v = frames().front()->ActiveView();
    GraphContext *ctx = v->GetGraphContext();
    int32_t w, h;
    ged_page_size(ctx, &w, &h);
    (void)keyq_take_all();
    // This click leaves a context point in the view while its menu is awaited. The queue is read
    // only after another press at (25, 30), and the single line expected carries the first point,
    // (20, 30): the second press adds no line of its own.
    send_mouse(v, QEvent::MouseButtonPress, QPoint(20, 30), Qt::RightButton);
    send_mouse(v, QEvent::MouseButtonRelease, QPoint(20, 30), Qt::RightButton);
    QVERIFY(v->HasContextPoint());
    send_mouse(v, QEvent::MouseButtonPress, QPoint(25, 30), Qt::RightButton);
    QCOMPARE(keyq_take_all(), "\xff" + at("RightClick", QPoint(20, 30), w, h, false) + "\r");
    // Takes the waiting point away so the next steps start without one.
    v->SetContextPoint(QPoint(-1, -1));
  }

  void arrowKeysMoveBySteps() {
    GraphView *v = frames().front()->ActiveView();
    GraphContext *ctx = v->GetGraphContext();
    int32_t w, h;
    ged_page_size(ctx, &w, &h);
    (void)keyq_take_all();
    ged_set_extent(ctx, "textbox", ".g1.t", 8000, 16000, 16000, 8000);
    // With the frame editing, a new selection asks for its right menu.
    QCOMPARE(keyq_take_all(), std::string("\xff.g1.SetRightMenu\r"));
    const GedBox b = ged_selection_pixels(ctx);
    const QPoint centre((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
    struct Key {
      int key;
      Qt::KeyboardModifiers mods;
      QPoint moved;
    };
    // A plain arrow moves 2 pixels, one with Shift 10, and up means a smaller y. Both keys start
    // from the same centre, because the recorded lines are not executed and so the first key
    // leaves the selection where it was.
    for (const Key &k : {Key{Qt::Key_Right, Qt::NoModifier, centre + QPoint(2, 0)},
                         Key{Qt::Key_Up, Qt::ShiftModifier, centre + QPoint(0, -10)}}) {
      ran.clear();
      ctx->ged.drag_mode = 1;
      ctx->ged.drag_active = 0;
      send_key(v, QEvent::KeyPress, k.key, k.mods);
      // The key press acts as the mouse press of a drag and the key release as its end. Unlike
      // after a mouse drag, the flag is cleared and ButtonUp is run at once instead of queued.
      QCOMPARE(ctx->ged.drag_active, uint8_t(1));
      send_key(v, QEvent::KeyRelease, k.key, k.mods);
      QCOMPARE(ctx->ged.drag_active, uint8_t(0));
      const std::vector<std::string> want = {at("LeftClick", centre, w, h, true),
                                             at("ButtonUp", k.moved, w, h, false)};
      QVERIFY(ran == want);
    }
    // Without dragging the keys move nothing.
    ran.clear();
    ctx->ged.drag_mode = 0;
    send_key(v, QEvent::KeyPress, Qt::Key_Right);
    QVERIFY(ran.empty());
    QCOMPARE(keyq_take_all(), std::string());
  }

  void selectionOverlay() {
    GraphView *v = frames().front()->ActiveView();
    GraphContext *ctx = v->GetGraphContext();
    ctx->ged.tool_mode = GED_TOOL_POINTER;
    // (x0, y0) the lower left corner, (x1, y1) the upper right.
    ged_set_extent(ctx, "textbox", ".g1.t", 8000, 8000, 16000, 16000);
    const GedBox b = ged_selection_pixels(ctx);
    {
      RecordingCanvas c;
      ged_draw_selection(c, ctx, v->edit());
      QCOMPARE(c.count('r'), 1);
      // Taking the last entry also requires that nothing is drawn after the rectangle.
      const RecordingCanvas::Op &r = c.ops.back();
      QCOMPARE(r.argb, 0xFFFF0000u);
      QCOMPARE(r.a, b.x0);
      // Pixel rows grow downwards, so the upper right corner, y1, gives the rectangle's top.
      QCOMPARE(r.b, b.y1);
      QCOMPARE(r.c, std::abs(b.x1 - b.x0));
      QCOMPARE(r.d, std::abs(b.y0 - b.y1));
    }
    // On the screen: red on the box's left edge, white inside it.
    QImage img = v->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int mid = (b.y0 + b.y1) / 2;
    QCOMPARE(qRed(img.pixel(b.x0, mid)), 255);
    // Pure red would have no green at all; the margin allows for an edge blended with the white
    // page.
    QVERIFY(qGreen(img.pixel(b.x0, mid)) < 160);
    // Five pixels in, the page must show unchanged: the mark is an outline, not a fill.
    QCOMPARE(img.pixel(b.x0 + 5, mid), qRgb(255, 255, 255));
    // These kinds are marked by one line and two 4 by 4 squares instead of a box around them.
    for (const char *kind : {"arrow", "refline"}) {
      ged_set_extent(ctx, kind, ".g1.t", 8000, 16000, 16000, 8000);
      RecordingCanvas c;
      ged_draw_selection(c, ctx, v->edit());
      QCOMPARE(c.count('l'), 1);
      QCOMPARE(c.count('r'), 2);
      for (const RecordingCanvas::Op &o : c.ops)
        if (o.kind == 'r') QVERIFY(o.c == 4 && o.d == 4);
    }
    // While a drag is going on, no marks at all are drawn.
    ctx->ged.drag_active = 1;
    {
      RecordingCanvas c;
      ged_draw_selection(c, ctx, v->edit());
      QVERIFY(c.ops.empty());
    }
    // Plots of 301 and 300 observations from serset create.
    QCOMPARE(run("drop _all"), 0);
    QCOMPARE(run("set obs 301"), 0);
    QCOMPARE(run("generate x = _n"), 0);
    QCOMPARE(run("generate y = 2 * _n"), 0);
    QCOMPARE(run("serset create y x"), 0);
    const int32_t big = serset_current_id();
    // Dropping the last observation leaves 300, so the two sersets lie on either side of the point
    // where observations start to be skipped.
    QCOMPARE(run("drop in 301"), 0);
    QCOMPARE(run("serset create y x"), 0);
    const int32_t small = serset_current_id();
    struct Plot {
      int32_t serset;
      int crosses;
    };
    // With 300 observations each gets a cross. With 301 only 151 are expected, (301 + 1) / 2,
    // which is every second one counted from the first. A cross is two lines, so the counts are
    // 600 and 302. For the id 1999 neither crosses nor a rectangle are expected.
    for (const Plot &p : {Plot{big, 151}, Plot{small, 300}, Plot{1999, 0}}) {
      const int32_t var[4] = {0, 1, -1, -1};
      const double xform[4] = {0, 10, 0, 10};
      ged_set_plot_extent(ctx, "scatter", GED_KIND_SCATTER, p.serset, var, xform, 0, -1);
      // The check above left the flag at 1, which would suppress the crosses.
      ctx->ged.drag_active = 0;
      RecordingCanvas c;
      ged_draw_selection(c, ctx, v->edit());
      QCOMPARE(c.count('l'), 2 * p.crosses);
      QCOMPARE(c.count('r'), p.crosses ? 1 : 0);
    }
    QCOMPARE(run("drop _all"), 0);
    ged_clear_selection(ctx);
  }

  void otherMessages() {
    GraphView *v = frames().front()->ActiveView();
    GraphContext *ctx = v->GetGraphContext();
    // Focus on a graph other than the one edited opens the editor on it.
    ran.clear();
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(v, &in);
    QVERIFY(ran == std::vector<std::string>{".g1.OpenEditor"});
    frames().front()->editing = false;
    QCoreApplication::sendEvent(v, &in);
    // Still the one line from before: with the frame not editing, focus runs nothing.
    QCOMPARE(ran.size(), size_t(1));
    frames().front()->editing = true;
    CmdEdit *cmd = CmdEdit::instance();
    QVERIFY(cmd);
    cmd->clear();
    send_key(v, QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, "d");
    QVERIFY(cmd->toPlainText().contains("d"));
    cmd->clear();
    // While a modal loop runs, typed characters must not reach the Command window. The level is
    // global, so it is put back before anything else is sent.
    modal_loop_level = 1;
    send_key(v, QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, "d");
    modal_loop_level = 0;
    QCOMPARE(cmd->toPlainText(), QString());
    // A right menu waiting in the browser shows when the view has none.
    static int popups = 0;
    static const GedBrowserOps browser{
        .has_pending_popup = [](GraphContext *) { return true; },
        .show_popup = [](GraphContext *) { ++popups; },
    };
    gedi_set_browser_ops(&browser);
    v->SetContextPoint(QPoint(-1, -1));
    gui_graph_show_context_menu(ctx);
    QCOMPARE(popups, 1);
    // With the table taken out the next call has no browser to ask, so the count stays at 1.
    gedi_set_browser_ops(nullptr);
    gui_graph_show_context_menu(ctx);
    QCOMPARE(popups, 1);
    // The editor's programs hear of a new size once the move-size ends.
    (void)keyq_take_all();
    auto *child = qobject_cast<GraphChild *>(v->parentWidget());
    QVERIFY(child);
    child->ReportSize();
    QCOMPARE(keyq_take_all(), "\xff.g1.Dimensions " + std::to_string(v->width()) + " " +
                                  std::to_string(v->height()) + "\r");
    // Page Up reaches the Command window only while dragging is allowed.
    int pageups = 0;
    // Only watches: returning false passes the event on, so the Command window still handles the
    // key as usual.
    struct Counter : QObject {
      int *n;
      explicit Counter(int *c) : n(c) {}
      bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_PageUp) ++*n;
        return false;
      }
    } counter(&pageups);
    cmd->installEventFilter(&counter);
    ctx->ged.drag_mode = 0;
    send_key(v, QEvent::KeyPress, Qt::Key_PageUp);
    QCOMPARE(pageups, 0);
    ctx->ged.drag_mode = 1;
    send_key(v, QEvent::KeyPress, Qt::Key_PageUp);
    QCOMPARE(pageups, 1);
    cmd->removeEventFilter(&counter);
    ctx->ged.drag_mode = 0;
    // Ctrl+Tab: the next graph's tab.
    QCOMPARE(run("set autotabgraphs on"), 0);
    // With autotabgraphs on, the new graph joins the existing frame as a second tab, which gives
    // Ctrl+Tab somewhere to go.
    QCOMPARE(run("gdi init 6 4 255 255 255"), 0);
    QCOMPARE(run("gdi end"), 0);
    QCOMPARE(run("set autotabgraphs off"), 0);
    QApplication::processEvents();
    GraphFrame *f = frames().front();
    QCOMPARE(f->Views().size(), 2);
    f->activateWindow();
    QApplication::setActiveWindow(f);
    QApplication::processEvents();
    GraphView *active = f->ActiveView();
    const auto ctrl_tab = [](GraphView *to) {
      // The tab area may take the key itself and switch when Ctrl goes up.
      QTest::keyPress(to, Qt::Key_Tab, Qt::ControlModifier);
      QTest::keyRelease(to, Qt::Key_Tab, Qt::ControlModifier);
      QTest::keyRelease(to, Qt::Key_Control, Qt::NoModifier);
      QApplication::processEvents();
    };
    // With two tabs, one switch must leave the first view and a second must come back to it.
    ctrl_tab(active);
    QVERIFY(f->ActiveView() != active);
    ctrl_tab(f->ActiveView());
    QVERIFY(f->ActiveView() == active);
    // The preferences' system command; other system commands are not the view's.
    // The sheet it opens is answered with Cancel.
    bool sheet_shown = false;
    QTimer poll;
    // OnSysCommand() returns only after the sheet is answered, so the answer has to come from a
    // timer started beforehand. Ticks before the sheet is visible do nothing, and the timer stops
    // before reject() so the sheet is answered once.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QDialog *d = gprefsheet_current();
      if (!d || !d->isVisible()) return;
      poll.stop();
      sheet_shown = true;
      d->reject();
    });
    poll.start(10);
    QVERIFY(v->OnSysCommand(0xF900));
    QVERIFY(sheet_shown);
    QVERIFY(!gprefs_sheet_is_open());
    QVERIFY(!v->OnSysCommand(0xF060));
    // The view's own menu, with the editor stopped.
    f->editing = false;
    QApplication::clipboard()->setText("display 1");
    QMenu *m = v->BuildContextMenu();
    // The enabled state is worked out here from the clipboard, not when the menu is built; that is
    // why the call is repeated after the clipboard is cleared.
    v->InitMenuPopup(m);
    QAction *copy = nullptr, *paste = nullptr;
    // The entries are found by the command number in their data, which leaves their texts free to
    // be checked below.
    for (QAction *a : m->actions()) {
      if (a->data().toInt() == 146) copy = a;
      if (a->data().toInt() == 147) paste = a;
    }
    QVERIFY(copy && paste);
    QCOMPARE(copy->text(), QString("&Copy Graph\tCtrl+C"));
    QCOMPARE(paste->text(), QString("&Paste Text in Command Window\tCtrl+V"));
    QVERIFY(paste->isEnabled());
    QApplication::clipboard()->clear();
    v->InitMenuPopup(m);
    QVERIFY(!paste->isEnabled());
    delete m;
    close_all();
  }
};

int main(int, char **) { return session_qtest_main<GedViewTest>("qtest_gedview"); }

#include "ged_view_test.moc"
