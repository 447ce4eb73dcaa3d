// The Graph Editor's save question as a user meets it, on a display with a
// window manager (run by with_openbox.sh), the engine in-process, the input
// real X input (xdotool).  A live graph (its class a stand-in whose
// programs do nothing) is changed, then:
// - its edit mode is left by File > Stop Graph Editor: the question is
//   owned by the graph's frame and captioned "Save changes to g1?";
// - its window is closed by Alt+F4: the question is owned by the graph's
//   view and captioned "Save changes?".
// Each is a Yes / No / Cancel box, transient for the graph's window,
// answered by Return (Yes, its default: the graph, never saved, asks for
// its file in the Save dialog, whose Cancel keeps the mode or the window
// and the change), Escape (Cancel: the mode or the window and the change
// stay) and a click on No (the change dropped, the mode or the window ends).
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/interp/macros.h"
#include "frontend/graphwin/graphframe.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/nuvraapp.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gphctx.h"
#include "frontend/graphwin/graph_frames.h"
#include "session_driver.h"
#include "wm_script.h"

namespace {

QStringList failures;
void check(bool ok, const QString &what) {
  if (!ok) failures << what;
}

GraphFrame *graph_frame() { return frames().isEmpty() ? nullptr : frames().front(); }
GraphContext *graph() {
  GraphFrame *f = graph_frame();
  return f && f->ActiveView() ? f->ActiveView()->GetGraphContext() : nullptr;
}
bool editing() { return graph_frame() && graph_frame()->editing; }
bool dirty() { return graph() && gph_is_dirty(graph()); }

// g1, a live graph of the stand-in class, drawn into a graph window.
void draw_live_graph() {
  check(run(".g1 = .te2e_g.new") == 0, "the stand-in graph object made");
  check(run("gdi init 6 4 255 255 255, live") == 0 && run("gdi end") == 0, "the live graph drawn");
  QApplication::processEvents();
  // The graph's name, which makes it live.
  if (GraphContext *ctx = graph()) std::snprintf(ctx->name, sizeof ctx->name, "%s", "g1");
}

// The acts that bring the save question up on a changed graph (the graph
// marked changed, then the acts of bring_up, whose last waits for the box
// it is given), check it as it shows (caption, text, buttons, owner and
// the window it is transient for) and answer it by a key (xdotool's name)
// or a click on the button of that text; then the box is gone, the button
// that answered it is the one named, and after() holds.
using BringUp = std::function<void(std::vector<Act> &, const std::function<bool()> &shown)>;
void question_acts(std::vector<Act> &acts, const QString &what, const BringUp &bring_up, const QString &caption,
                   bool owned_by_view, const QString &key, const QString &button, const QString &answered,
                   const std::function<bool()> &after) {
  acts.push_back({what + ": the graph changed",
                  [] {
                    if (graph()) gph_set_dirty(graph(), true);
                    return graph() != nullptr;
                  },
                  [] { return dirty(); }});
  bring_up(acts, [] {
    QMessageBox *b = shown_box();
    return b && wm_frame(b->winId()).isValid();
  });
  auto clicked = std::make_shared<QString>();
  acts.push_back({what + " as it shows",
                  [=] {
                    QMessageBox *b = shown_box();
                    GraphFrame *f = graph_frame();
                    if (!b || !f) return false;
                    QWidget *owner = owned_by_view ? (QWidget *)f->ActiveView() : (QWidget *)f;
                    check(x_title(b->winId()) == caption, what + ": the caption " + x_title(b->winId()));
                    check(b->text() == "You have not saved changes you have made.\n"
                                       "Do you want to save changes before leaving edit mode?",
                          what + ": the text " + b->text());
                    QStringList texts;
                    for (QAbstractButton *k : b->buttons()) texts << k->text();
                    texts.sort();
                    check(texts == QStringList({"&No", "&Yes", "Cancel"}), what + ": the buttons " + texts.join("|"));
                    check(b->parentWidget() == owner,
                          what + ": the box is owned by " +
                              (b->parentWidget() ? b->parentWidget()->metaObject()->className() : "nothing"));
                    check(x_transient_for(b->winId()) == f->winId(), what + ": the box is transient for the graph's window");
                    QObject::connect(b, &QMessageBox::buttonClicked, [clicked](QAbstractButton *k) { *clicked = k->text(); });
                    (void)x_activate(b->winId(), 3000);
                    if (button.isEmpty()) return x_key(key);
                    for (QAbstractButton *k : b->buttons())
                      if (k->text() == button) return x_click(centre_of(k));
                    return false;
                  },
                  [clicked, answered, after] { return !shown_box() && *clicked == answered && after(); }, 0, 5000});
}

QMainWindow *graph_window() { return graph_frame(); }

// The Save dialog that Yes opens for a graph never saved.
QFileDialog *save_dialog() {
  QFileDialog *d = shown_window<QFileDialog>();
  return d && d->windowTitle() == "Save Nuvra Graph File" && wm_frame(d->winId()).isValid() ? d : nullptr;
}

// Yes opens the Save dialog; Escape there cancels the save, and the graph
// stays as still() says.
void cancel_save_acts(std::vector<Act> &acts, const QString &what, const std::function<bool()> &still) {
  acts.push_back({what + ": the save cancelled by Escape",
                  [] { return save_dialog() && x_activate(save_dialog()->winId(), 3000) && x_key("Escape"); },
                  [still] { return !shown_window<QFileDialog>() && !shown_box() && still(); }});
}

// File > Start (or Stop) Graph Editor picked in the graph's window.
BringUp editor_item(const char *item) {
  return [item](std::vector<Act> &acts, const std::function<bool()> &done) {
    acts.push_back({QString("the graph's window active for ") + item,
                    [] { return graph_frame() && x_activate(graph_frame()->winId()); }, [] { return true; }});
    menu_acts(acts, QString("File > ") + item, graph_window, "File", {item}, done);
  };
}

// The question of the editor's end, for each answer in turn.
std::vector<Act> edit_mode_acts() {
  std::vector<Act> acts;
  editor_item("Start Graph Editor")(acts, [] { return editing(); });
  const BringUp stop = editor_item("Stop Graph Editor");
  const QString caption = "Save changes to g1?";
  question_acts(acts, "leaving edit mode, Escape", stop, caption, false, "Escape", {}, "Cancel",
                [] { return editing() && dirty(); });
  question_acts(acts, "leaving edit mode, No", stop, caption, false, {}, "&No", "&No",
                [] { return !editing() && !dirty(); });
  editor_item("Start Graph Editor")(acts, [] { return editing(); });
  question_acts(acts, "leaving edit mode, Return", stop, caption, false, "Return", {}, "&Yes",
                [] { return save_dialog() != nullptr; });
  cancel_save_acts(acts, "leaving edit mode, Return", [] { return editing() && dirty(); });
  return acts;
}

// The question of the window's close: Escape, Return and a cancelled
// save, then a click on No, after which the window is gone.
std::vector<Act> close_acts() {
  std::vector<Act> acts;
  const BringUp close_key = [](std::vector<Act> &acts, const std::function<bool()> &shown) {
    acts.push_back({"Alt+F4 on the graph's window",
                    [] { return graph_frame() && x_activate(graph_frame()->winId()) && x_key("alt+F4"); }, shown});
  };
  const auto kept = [] { return graph_frame() && graph_frame()->isVisible() && dirty(); };
  const QString caption = "Save changes?";
  question_acts(acts, "closing the window, Escape", close_key, caption, true, "Escape", {}, "Cancel", kept);
  question_acts(acts, "closing the window, Return", close_key, caption, true, "Return", {}, "&Yes",
                [] { return save_dialog() != nullptr; });
  cancel_save_acts(acts, "closing the window, Return", kept);
  question_acts(acts, "closing the window, No", close_key, caption, true, {}, "&No", "&No",
                [] { return !graph_frame(); });
  return acts;
}

}  // namespace

class WmGraphSaveTest : public QObject {
  Q_OBJECT
 public:
  NuvraApp *app = nullptr;

 private slots:
  void saveQuestionAnswered() {
    QVERIFY(app->InitInstance());
    MainFrame *f = MainFrame::instance();
    f->show();
    std::unique_ptr<Script> script;
    const auto run_script = [&](std::vector<Act> acts, const QString &what) {
      script = std::make_unique<Script>(std::move(acts), &failures);
      check(wait_until([&] { return script->finished(); }, 120000), what + " ran to its end");
    };
    const char *src = std::getenv("NUVRA_TEST_SRC");
    const std::string ado = std::string(src ? src : ".") + "/tests/frontend/graphwin/gedprops_ado";
    std::vector<std::function<void()>> steps;
    steps.push_back([&] {
      check(wait_until([&] { return wm_frame(f->winId()).isValid(); }), "the main window framed");
      check(macro_set("S_ADO", ado.c_str()) == 0, "the stand-in classes' folder");
      draw_live_graph();
      check(graph_frame() && wait_until([] { return graphs_drawn() && wm_frame(graph_frame()->winId()).isValid(); }),
            "the graph's window framed");
      if (graph_frame()) run_script(edit_mode_acts(), "the edit mode's script");
    });
    // The editor still runs after the cancelled save: the window's close
    // asks about the graph while it does.
    steps.push_back([&] {
      check(editing(), "the Graph Editor runs before the window's close");
      if (graph_frame()) run_script(close_acts(), "the close's script");
    });
    steps.push_back([&] {
      // A graph left by a failed act closes without its question.
      for (GraphFrame *g : frames())
        for (GraphView *v : g->Views()) gph_set_dirty(v->GetGraphContext(), false);
      close_all();
      keyq_push_string("exit, clear\r");
    });
    session_run_checked(app, steps, failures);
    app->ExitInstance();
  }
};

int main(int, char **) { return session_qtest_main<WmGraphSaveTest>("qtest_wm_graph_save"); }

#include "wm_graph_save_test.moc"
