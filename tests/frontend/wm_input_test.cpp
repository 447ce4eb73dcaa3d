// The editors driven as a user drives them, on a display with a window
// manager (run by with_openbox.sh), the engine in-process: keys and clicks
// are real X input (xdotool), and what happens is read from the X server
// and the window manager (xwininfo, xprop) as much as from the widgets.
// - The Data Editor takes F5 and Ctrl+F4, which neither its grid nor its
//   cell box wants, on either of them, and stays open with the data whole.
// - Every box owned by the Data Editor or the Do-file Editor comes up
//   enabled, transient for and centred over its owner, which stays disabled
//   until the box is answered by its buttons, Enter or Escape: the Data
//   Editor's Restore question and its paste refusal, the Find and Replace
//   dialog's reports, and the question before a modified document closes,
//   which has the caption "Nuvra 10" and the buttons Yes, No and Cancel.
#include <QAbstractButton>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

#include "editors/dedit.h"
#include "engine/interp/pipeline.h"
#include "frontend/editors/deditframe.h"
#include "frontend/editors/doeedit.h"
#include "frontend/editors/doeframe.h"
#include "frontend/graphwin/graphframe.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/nuvraapp.h"
#include "w/bridge.h"
#include "w/keyqueue.h"
#include "session_driver.h"
#include "support/files.h"
#include "wm_script.h"

namespace {

QStringList failures;
void check(bool ok, const QString &what) {
  if (!ok) failures << what;
}

QString rect_text(const QRect &r) { return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

QAbstractButton *button_of(QMessageBox *b, const QString &text) {
  for (QAbstractButton *k : b->buttons())
    if (k->text() == text) return k;
  return nullptr;
}

// The box that trigger brings up over owner(), checked as it shows, then
// answered: by a key (xdotool's name) or by a click on the button of that
// text.  After the answer the box is gone and the owner enabled again.
void box_acts(std::vector<Act> &acts, const QString &what, const std::function<bool()> &trigger,
              const std::function<QWidget *()> &owner, const QString &text, const QString &key,
              const QString &button = {}) {
  acts.push_back({what + " comes up", trigger, [] {
                    QMessageBox *b = shown_box();
                    return b && wm_frame(b->winId()).isValid();
                  }});
  // The owner's window, which outlives an owner that the answer closes.
  auto window = std::make_shared<QPointer<QWidget>>();
  acts.push_back({what + " as it shows", [=] {
                    QMessageBox *b = shown_box();
                    QWidget *o = owner();
                    if (!b || !o) return false;
                    QWidget *top = o->window();
                    *window = top;
                    (void)x_activate(b->winId(), 3000);
                    bool buttons_on = !b->buttons().isEmpty();
                    for (QAbstractButton *k : b->buttons()) buttons_on = buttons_on && k->isEnabled();
                    check(b->isEnabled() && buttons_on, what + ": the box and its buttons are enabled");
                    check(!top->isEnabled(), what + ": the owner is disabled while the box shows");
                    check(b->parentWidget() == o, what + ": the box is owned by " + o->objectName());
                    check(x_transient_for(b->winId()) == top->winId(),
                          what + QString(": transient for 0x%1, not the owner's 0x%2")
                                     .arg(x_transient_for(b->winId()), 0, 16).arg(top->winId(), 0, 16));
                    const QRect box = wm_frame(b->winId()), frame = wm_frame(top->winId());
                    const QPoint off = box.center() - frame.center();
                    check(std::abs(off.x()) <= 16 && std::abs(off.y()) <= 16,
                          what + ": box " + rect_text(box) + " not centred over its owner " + rect_text(frame));
                    check(b->text() == text, what + ": the text " + b->text());
                    QAbstractButton *k = button.isEmpty() ? nullptr : button_of(b, button);
                    return button.isEmpty() ? x_key(key) : k && x_click(centre_of(k));
                  },
                  [window] { return !shown_box() && *window && (*window)->isEnabled(); }, 0, 5000});
}

}  // namespace

class WmInputTest : public QObject {
  Q_OBJECT
 public:
  NuvraApp *app = nullptr;

 private:
  static DeditFrame *frame() { return dedit_qt_frame(); }

  // Keys that neither the grid nor the cell box takes, on each of them:
  // the editor is still shown, with its session, after each.
  static void unwanted_keys(std::vector<Act> &acts) {
    struct Case {
      const char *key;
      bool on_box;
    };
    for (const Case c : {Case{"F5", false}, Case{"ctrl+F4", false}, Case{"F5", true}, Case{"ctrl+F4", true}}) {
      const QString what = QString("%1 on the %2").arg(c.key).arg(c.on_box ? "cell box" : "grid");
      acts.push_back({what + ": the focus there",
                      [c] {
                        DeditFrame *f = frame();
                        return f && x_click(c.on_box ? centre_of(f->editBox()) : grid_point(1, 2));
                      },
                      [c] {
                        DeditFrame *f = frame();
                        return f && QApplication::focusWidget() ==
                                        (c.on_box ? (QWidget *)f->editBox() : (QWidget *)f->grid());
                      }});
      acts.push_back({what + ": the editor stays open", [c] { return x_key(c.key); },
                      [] {
                        DeditFrame *f = frame();
                        return f && dedit_state() && f->isVisible() && x_viewable(f->winId());
                      },
                      500});
    }
  }

  static std::vector<Act> data_editor_acts() {
    std::vector<Act> acts;
    acts.push_back({"the Data Editor shows", [] { return true; }, [] {
                      DeditFrame *f = frame();
                      return f && f->isVisible() && dedit_state() && wm_frame(f->winId()).isValid();
                    }});
    acts.push_back({"the Data Editor active", [] { return x_activate(frame()->winId()); }, [] { return true; }});
    unwanted_keys(acts);
    acts.push_back({"Preserve clicked", [] { return x_click(centre_of(frame()->buttons()[0])); },
                    [] { return dedit_state() && dedit_state()->preserved; }});
    const auto owner = [] { return (QWidget *)frame(); };
    const QString restore = "Restore data as it was\nbefore the last Preserve?";
    const auto click_restore = [] { return x_click(centre_of(frame()->buttons()[1])); };
    box_acts(acts, "Restore answered by Enter", click_restore, owner, restore, "Return");
    box_acts(acts, "Restore answered by Escape", click_restore, owner, restore, "Escape");
    box_acts(acts, "Restore answered by No", click_restore, owner, restore, {}, "&No");
    box_acts(acts, "Restore answered by Yes", click_restore, owner, restore, {}, "&Yes");
    // A click on a column's header selects the column; a paste into it is
    // refused.
    acts.push_back({"a column selected", [] { return x_click(grid_point(1, 0)); },
                    [] { return dedit_selection().state == 2; }});
    box_acts(acts, "the paste refusal", [] { return x_key("ctrl+v"); }, owner,
             "You cannot paste into a selection.\nPlease click on the top left cell of\nthe area to which you wish to paste",
             "Return");
    acts.push_back({"the Data Editor closed by Alt+F4",
                    [] { return x_activate(frame()->winId()) && x_key("alt+F4"); }, [] { return !frame(); }});
    return acts;
  }

  static CDoFileEditor *editor() { return shown_window<CDoFileEditor>(); }

  static std::vector<Act> do_file_editor_acts(QPointer<CDoFileView> *view) {
    std::vector<Act> acts;
    acts.push_back({"the Do-file Editor shows", [] { return gui_doedit_open(nullptr), true; }, [view] {
                      CDoFileEditor *e = editor();
                      *view = e ? e->GetActiveEditView() : nullptr;
                      return e && *view && wm_frame(e->winId()).isValid();
                    }});
    acts.push_back({"text typed into the document",
                    [] {
                      return x_activate(editor()->winId()) && x_run("xdotool", {"type", "alpha beta"}) &&
                             x_key("ctrl+Home");
                    },
                    [view] { return *view && (*view)->toPlainText() == "alpha beta" && (*view)->textCursor().position() == 0; }});
    const auto owner = [] { return (QWidget *)editor(); };
    acts.push_back({"Find opened by Ctrl+F", [] { return x_key("ctrl+f"); }, [] { return find_dialog() != nullptr; }});
    acts.push_back({"Find Next selects beta", find_next("beta"),
                    [view] { return *view && (*view)->textCursor().selectedText() == "beta"; }});
    box_acts(acts, "the end of the search", find_next("beta"), owner, "Nuvra has finished searching the document",
             {}, "OK");
    box_acts(acts, "Text not found", find_next("zzz"), owner, "Text not found.", "Escape");
    acts.push_back({"Find closed by Cancel", click_cancel_of_find, [] { return !find_dialog(); }});
    acts.push_back({"Replace opened by Ctrl+H", [] { return x_activate(editor()->winId()) && x_key("ctrl+h"); },
                    [] { return find_dialog() != nullptr; }});
    box_acts(acts, "Replace All's count",
             [] {
               DoeFindDialog *d = find_dialog();
               if (!d) return false;
               d->find->setText("alpha");
               d->repl->setText("gamma");
               return x_click(centre_of(d->replace_all));
             },
             owner, "1 changes made.", "Return");
    acts.push_back({"the text replaced", click_cancel_of_find,
                    [view] { return !find_dialog() && *view && (*view)->toPlainText() == "gamma beta"; }});
    // Closing the modified document asks in a box of its view.
    const auto view_owner = [view] { return (QWidget *)view->data(); };
    const QString question = "The file Untitled1.do has been modified. Do you want to save changes?";
    // The user clicks into the text first: the focus is where a dialog
    // closed left it.
    const auto close_key = [view] {
      return *view && x_activate(editor()->winId()) && x_click(centre_of(*view)) &&
             wait_until([view] { return QApplication::focusWidget() == *view; }, 5000) && x_key("ctrl+F4");
    };
    acts.push_back({"the save question's caption and buttons", close_key, [] {
                      QMessageBox *b = shown_box();
                      if (!b || !wm_frame(b->winId()).isValid()) return false;
                      QStringList texts;
                      for (QAbstractButton *k : b->buttons()) texts << k->text();
                      texts.sort();
                      check(x_title(b->winId()) == "Nuvra 10", "the save question's caption " + x_title(b->winId()));
                      check(texts == QStringList({"&No", "&Yes", "Cancel"}), "the save question's buttons " + texts.join("|"));
                      return true;
                    }});
    acts.push_back({"the save question closed for the next", [] { return x_key("Escape"); }, [] { return !shown_box(); }});
    box_acts(acts, "the save question answered by Cancel", close_key, view_owner, question, "Escape");
    acts.push_back({"Cancel keeps the document", [] { return true; },
                    [view] { return *view && editor()->tabs()->indexOf(*view) >= 0; }});
    box_acts(acts, "the save question answered by No", close_key, view_owner, question, {}, "&No");
    acts.push_back({"No closes the document unsaved", [] { return true; },
                    [view] { return !*view || editor()->tabs()->indexOf(*view) < 0; }});
    // A box whose owner goes under it: the save question of a new modified
    // document, whose view is then deleted (as a program closing it
    // would).  The box goes with its owner, the wait ends as Cancel, and
    // the frame takes input again.
    acts.push_back({"a new modified document",
                    [view] {
                      editor()->OnCommand(57600);
                      *view = editor()->GetActiveEditView();
                      return *view && x_activate(editor()->winId()) && x_click(centre_of(*view)) &&
                             x_run("xdotool", {"type", "delta"});
                    },
                    [view] { return *view && (*view)->document()->isModified(); }});
    acts.push_back({"the save question of the new document", close_key, [] {
                      QMessageBox *b = shown_box();
                      return b && wm_frame(b->winId()).isValid();
                    }});
    acts.push_back({"the box's owner closed under it", [view] {
                      delete view->data();
                      return true;
                    },
                    [] { return !shown_box() && editor() && editor()->isEnabled(); }, 0, 5000});
    acts.push_back({"the frame takes keys after its box's owner went",
                    [] { return x_activate(editor()->winId()) && x_key("ctrl+n"); },
                    [view] {
                      *view = editor() ? editor()->GetActiveEditView() : nullptr;
                      return *view != nullptr;
                    }});
    acts.push_back({"the Do-file Editor closed by Alt+F4",
                    [] { return x_activate(editor()->winId()) && x_key("alt+F4"); }, [] { return !editor(); }});
    return acts;
  }

  static GraphFrame *graph_frame() { return shown_window<GraphFrame>(); }
  static QDialog *exit_box() { return shown_window<QDialog>("EXITSAVEDLG"); }
  static bool floating_viewer() {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *d = qobject_cast<QDockWidget *>(w); d && d->isVisible() && d->isFloating() && w->objectName().startsWith("Viewer"))
        return true;
    return false;
  }

  // File > Exit with a graph window, a floating Viewer and a modified
  // do-file open: the main window's close checks run in their order, none
  // of the other windows is closed in the main window's place.  The
  // do-file's question comes first (Cancel refuses the exit and asks
  // nothing more), then, after No, the data's exit save dialog, modal for
  // the whole application: a click on the graph window's menu bar opens no
  // menu.  Don't Save ends the program.
  static std::vector<Act> exit_acts(bool *ended) {
    std::vector<Act> acts;
    acts.push_back({"a modified do-file beside the graph and the Viewer", [] { return gui_doedit_open(nullptr), true; },
                    [] {
                      CDoFileEditor *e = editor();
                      CDoFileView *v = e ? e->GetActiveEditView() : nullptr;
                      if (!v || !wm_frame(e->winId()).isValid()) return false;
                      v->setPlainText("alpha");
                      v->document()->setModified(true);
                      return graph_frame() && floating_viewer();
                    }});
    const auto file_exit = [] {
      MainFrame *f = MainFrame::instance();
      return x_activate(f->winId()) && x_key("alt+f") &&
             wait_until([] { return shown_window<QMenu>() != nullptr; }, 5000) && x_key("x");
    };
    const auto doe_question = [] {
      QMessageBox *b = shown_box();
      return b && b->text().contains("has been modified") && wm_frame(b->winId()).isValid();
    };
    acts.push_back({"File > Exit asks about the do-file first", file_exit, doe_question});
    acts.push_back({"Cancel at the do-file's question keeps everything", [] { return x_key("Escape"); }, [] {
                      return !shown_box() && !exit_box() && editor() && graph_frame() && MainFrame::instance()->isVisible();
                    }, 500});
    acts.push_back({"File > Exit again asks about the do-file", file_exit, doe_question});
    acts.push_back({"No, then the exit save dialog",
                    [] {
                      QMessageBox *b = shown_box();
                      QAbstractButton *no = b ? button_of(b, "&No") : nullptr;
                      return no && x_click(centre_of(no));
                    },
                    [] {
                      QDialog *d = exit_box();
                      return d && wm_frame(d->winId()).isValid();
                    }});
    acts.push_back({"the exit save dialog as it shows",
                    [] {
                      QDialog *d = exit_box();
                      MainFrame *f = MainFrame::instance();
                      auto *b = qobject_cast<QMessageBox *>(d);
                      check(b && b->text() == "Save changes to data before exiting?" && x_title(d->winId()) == "Exit Nuvra",
                            "the exit save dialog's text and caption");
                      check(d->windowModality() == Qt::ApplicationModal && QApplication::activeModalWidget() == d,
                            "the exit save dialog is modal for the application");
                      check(x_transient_for(d->winId()) == f->winId(), "the exit save dialog is transient for the main window");
                      const QRect box = wm_frame(d->winId()), frame = wm_frame(f->winId());
                      const QPoint off = box.center() - frame.center();
                      check(std::abs(off.x()) <= 16 && std::abs(off.y()) <= 16,
                            "the exit save dialog " + rect_text(box) + " not centred over the main window " + rect_text(frame));
                      // A click on the graph window's menu bar.
                      GraphFrame *g = graph_frame();
                      QMenuBar *bar = g ? g->menuBar() : nullptr;
                      QAction *first = bar && !bar->actions().isEmpty() ? bar->actions().front() : nullptr;
                      return first && x_click(bar->mapToGlobal(bar->actionGeometry(first).center()));
                    },
                    [] {
                      if (QMenu *m = shown_window<QMenu>()) {
                        check(false, "a click on the graph window opened its menu under the exit save dialog");
                        m->close();
                      }
                      return exit_box() && exit_box()->isVisible();
                    },
                    700});
    acts.push_back({"Don't Save ends the program", [ended] {
                      QDialog *d = exit_box();
                      auto *b = qobject_cast<QMessageBox *>(d);
                      QAbstractButton *dont = b ? button_of(b, "&Don't Save") : nullptr;
                      *ended = dont && x_click(centre_of(dont));
                      return *ended;
                    },
                    [] { return true; }});
    return acts;
  }

 private slots:
  void editorsTakeRealInput() {
    QVERIFY(app->InitInstance());
    MainFrame *f = MainFrame::instance();
    f->show();
    std::unique_ptr<Script> script;
    QPointer<CDoFileView> view;
    std::vector<std::function<void()>> steps;
    steps.push_back([&] {
      QVERIFY(wait_until([&] { return wm_frame(f->winId()).isValid(); }));
      keyq_push_string("set obs 3\rgenerate x = _n\r");
    });
    // The session's own loop runs while the editor is open: the script
    // goes on from its timer, and the next step comes once `edit` returned.
    steps.push_back([&] {
      script = std::make_unique<Script>(data_editor_acts(), &failures);
      keyq_push_string("edit\r");
    });
    steps.push_back([&] {
      // The editor closed by the last act; the script sees it on its next turn.
      check(wait_until([&] { return script->finished(); }, 20000), "the Data Editor's script ran to its end");
      keyq_push_string("assert _N == 3 & x[3] == 3\r");
    });
    steps.push_back([&] {
      check(cmd_last_rc == 0, QString("the data after the Data Editor (rc %1)").arg(cmd_last_rc));
      script = std::make_unique<Script>(do_file_editor_acts(&view), &failures);
      check(wait_until([&] { return script->finished(); }, 240000), "the Do-file Editor's script ran to its end");
      test_write_file("shown.txt", "a text for the Viewer\n");
      keyq_push_string("graph7 x x\r");
      keyq_push_string("view shown.txt\r");
    });
    // The exit's script ends the program: the session ends with it.
    bool ended = false;
    steps.push_back([&] { script = std::make_unique<Script>(exit_acts(&ended), &failures); });
    session_run_checked(app, steps, failures);
    check(ended, "File > Exit's script reached Don't Save");
    for (const QString &fault : failures) qWarning("%s", qPrintable(fault));
    QVERIFY2(failures.isEmpty(), "see the warnings above");
    app->ExitInstance();
  }
};

int main(int, char **) { return session_qtest_main<WmInputTest>("qtest_wm_input"); }

#include "wm_input_test.moc"
