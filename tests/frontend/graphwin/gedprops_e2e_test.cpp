// The Object properties toolbar with the engine in-process: a live graph
// g1 whose plot is raised by `_gedi toolbar line` shows the line set with
// Color on the member's style; choosing Blue queues its line, which the
// stand-in editing program carries out and then raises the toolbar again,
// so the list shows Blue; a kind word outside the table keeps the set.
// With the editor started, a click in the view sends the graph's LeftClick,
// whose stand-in selects the plot and raises its set the same way.
// _gedi starteditor right after a drawing finds the engine busy in a
// do-file and starts the editor when typed at the prompt.
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/interp/frontend.h"
#include "engine/interp/macros.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "frontend/graphwin/gedprops.h"
#include "frontend/graphwin/graphframe.h"
#include "frontend/graphwin/graph_frames.h"
#include "frontend/session_driver.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/nuvraapp.h"
#include "frontend/shell/toolbar.h"
#include "graphwin/gedprops_fixture.h"
#include "w/keyqueue.h"
#include "w/uibackend.h"

namespace {

GraphFrame *the_frame() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *f = qobject_cast<GraphFrame *>(w); f && f->isVisible()) return f;
  return nullptr;
}

QComboBox *color_list(GraphFrame *f) {
  GedPropsBar *props = gedprops_of(f);
  QWidget *w = props ? props->Control(32921) : nullptr;
  return w ? w->findChild<QComboBox *>() : nullptr;
}

}  // namespace

class GedPropsE2E : public QObject {
  Q_OBJECT
 public:
  NuvraApp *app = nullptr;

 private slots:
  void toolbarFollowsTheGraph() {
    const char *src = std::getenv("NUVRA_TEST_SRC");
    const std::string ado = std::string(src ? src : ".") + "/tests/frontend/graphwin/gedprops_ado";
    GraphFrame *frame = nullptr;
    std::vector<std::function<void()>> steps = {
        [&] {
          QCOMPARE(macro_set("S_ADO", ado.c_str()), 0);
          fixture_errors = 0;
          gedprops_fixture_styles();
          // g1's class answers the editor's events (te2e_g.class).
          QCOMPARE(run(".g1 = .te2e_g.new"), 0);
          put_text("_Gr_Global.current_graph", "g1");
          put("g1.plotregion1.plot1.style.line.color.styledex", 2);
          QCOMPARE(fixture_errors, 0);
          QCOMPARE(run("gdi init 6 4 255 255 255, live"), 0);
          QCOMPARE(run("gdi end"), 0);
          QApplication::processEvents();
          frame = the_frame();
          QVERIFY(frame);
          QVERIFY(gedprops_of(frame));
          QVERIFY(!gedprops_of(frame)->bar()->isVisible());
          QCOMPARE(run("_gedi toolbar line .g1.plotregion1.plot1"), 0);
          QApplication::processEvents();
          QVERIFY(gedprops_of(frame)->bar()->isVisible());
          QCOMPARE(gedprops_of(frame)->bar()->resource(), 208);
          QComboBox *color = color_list(frame);
          QVERIFY(color);
          QCOMPARE(color->currentText(), QString("Red"));
          // A kind word outside the table: an error, the set stays.
          QVERIFY(run("_gedi toolbar frob .g1.plotregion1.plot1") != 0);
          QCOMPARE(gedprops_of(frame)->bar()->resource(), 208);
          // The user chooses Blue: the line waits in the key queue for the
          // engine, which runs the stand-in program.
          emit color->activated(2);
          QVERIFY(keyq_not_empty());
        },
        [&] {
          QComboBox *color = color_list(frame);
          QVERIFY(color);
          QCOMPARE(color->currentText(), QString("Blue"));
          QCOMPARE(gedprops_of(frame)->combo_shown_index[32921], 2);
        },
        [&] {
          // A new graph's toolbar shows nothing until a click selects the
          // plot: the click runs g1's LeftClick at once, which marks the
          // plot and raises the line set with Blue (styledex 3).
          frame->ToggleEditor();
          QVERIFY(frame->editing);
          gedprops_of(frame)->bar()->hide();
          GraphView *v = frame->ActiveView();
          QVERIFY(v);
          const QPoint centre(v->width() / 2, v->height() / 2);
          QMouseEvent press(QEvent::MouseButtonPress, centre, v->mapToGlobal(centre), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
          QApplication::sendEvent(v, &press);
          QMouseEvent release(QEvent::MouseButtonRelease, centre, v->mapToGlobal(centre),
                              Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
          QApplication::sendEvent(v, &release);
          QApplication::processEvents();
          GraphContext *ctx = v->GetGraphContext();
          QCOMPARE(std::string(ctx->ged.sel_name), std::string(".g1.plotregion1.plot1"));
          QVERIFY(gedprops_of(frame)->bar()->isVisible());
          QCOMPARE(gedprops_of(frame)->bar()->resource(), 208);
          QComboBox *color = color_list(frame);
          QVERIFY(color);
          QCOMPARE(color->currentText(), QString("Blue"));
          keyq_reset();
          frame->ToggleEditor();
          QVERIFY(!frame->editing);
        },
    };

    // _gedi starteditor right after gdi end: in a do-file the engine is
    // executing a command, so Start shows the busy box and the mode stays;
    // typed at the prompt once the graph is drawn, it runs the graph's
    // OpenEditor and the editor starts.
    QTemporaryDir dir;
    const std::string dofile = dir.path().toStdString() + "/start.do";
    static std::vector<std::string> boxes;
    static const UiBackend *qt = nullptr;
    std::vector<std::function<void()>> more = {
        [&] {
          close_all();
          qt = &ui();
          static UiBackend scripted;
          scripted = *qt;
          scripted.message_box = [](int, const char *, const char *text) {
            boxes.push_back(text);
            return 1;
          };
          ui_set_backend(&scripted);
          QCOMPARE(macro_set("S_ADO", ado.c_str()), 0);
          QCOMPARE(run(".g2 = .te2e_g.new"), 0);
          QCOMPARE(run("._Gr_Global.current_graph = \"g2\""), 0);
          FILE *f = std::fopen(dofile.c_str(), "w");
          QVERIFY(f);
          std::fputs("gdi init 6 4 255 255 255, live\ngdi end\n_gedi starteditor\n", f);
          std::fclose(f);
          QCOMPARE(run(("do \"" + dofile + "\"").c_str()), 0);
          QApplication::processEvents();
          GraphFrame *frame = the_frame();
          QVERIFY(frame);
          QCOMPARE(std::string(frame->ActiveView()->GetGraphContext()->name), std::string("g2"));
          QCOMPARE(boxes.size(), size_t(1));
          QVERIFY(boxes[0].rfind("The Graph Editor cannot be started at this time because Nuvra is busy.", 0) == 0);
          QVERIFY(!frame->editing);
          boxes.clear();
          keyq_push_string("_gedi starteditor\r");
        },
        // The typed request is handled once its line has ended, so each
        // check waits for it rather than for one round of events.
        [&] {
          GraphFrame *frame = the_frame();
          QVERIFY(frame);
          QTRY_VERIFY(frame->editing);
          QVERIFY(boxes.empty());
          keyq_push_string("_gedi starteditor\r");
        },
        [&] {
          GraphFrame *frame = the_frame();
          QVERIFY(frame);
          QTRY_VERIFY(!frame->editing);
          QVERIFY(boxes.empty());
          ui_set_backend(qt);
        },
    };
    steps.insert(steps.end(), more.begin(), more.end());
    run_graph_session(app, steps);
  }
};

int main(int, char **) { return session_qtest_main<GedPropsE2E>("qtest_gedprops_e2e"); }

#include "gedprops_e2e_test.moc"
