// The windows' keys, focus and locks as a user meets them, on a display
// with a window manager (run by with_openbox.sh), the engine in-process,
// the input real X input (xdotool):
// - the Data Editor's own keys win while it has the focus (Ctrl+S sorts,
//   Ctrl+P preserves), and nothing of the main window takes input while
//   the editor runs: its menus, toolbar and panes are disabled, and a click
//   on a Review row copies nothing;
// - the Do-file Editor gives the focus back to the text, or to the Find or
//   Replace dialog while it is open, after each box it owns (the find's
//   reports, the paste refusal, the save question) and after the dialog
//   closes; in one open Find dialog a new find text finds after a
//   search that missed;
// - New Viewer (Ctrl+3, the toolbar's button, Window > Viewer > New Viewer)
//   opens a Viewer on the help of "viewer"; in the Viewer a plain c copies
//   and Esc goes to the Command window, where typing goes on; a Viewer
//   minimised and brought back three times, the main window minimised, is
//   shown by the next view; the Viewer's other keys (End, Home, Page Down,
//   Page Up, Space, Down, Up, Ctrl+F, F3, Ctrl+F4) do what they say;
// - Ctrl+Break and Ctrl+Pause in the Command window break a running
//   command;
// - a menu item's failing command shows its error on a line of its own
//   after the prompt, its r() line, and the next prompt and echo whole.
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "editors/dedit.h"
#include "engine/interp/pipeline.h"
#include "frontend/editors/deditframe.h"
#include "frontend/editors/doeedit.h"
#include "frontend/editors/doeframe.h"
#include "frontend/shell/consolewindows.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/nuvraapp.h"
#include "frontend/shell/toolbar.h"
#include "frontend/viewer/viewerframe.h"
#include "w/bridge.h"
#include "w/keyqueue.h"
#include "engine_text.h"
#include "session_driver.h"
#include "wm_script.h"

namespace {

QStringList failures;
void check(bool ok, const QString &what) {
  if (!ok) failures << what;
}

MainFrame *main_frame() { return MainFrame::instance(); }
QString command_text() { return CmdEdit::instance() ? CmdEdit::instance()->toPlainText() : QString("(none)"); }

// ---- the Data Editor ---------------------------------------------------------------

DeditFrame *data_editor() { return dedit_qt_frame(); }

std::vector<Act> data_editor_acts() {
  std::vector<Act> acts;
  acts.push_back({"the Data Editor shows", [] { return true; }, [] {
                    DeditFrame *f = data_editor();
                    return f && f->isVisible() && dedit_state() && wm_frame(f->winId()).isValid();
                  }});
  acts.push_back({"the main window locked while the editor runs", [] { return x_activate(data_editor()->winId()); },
                  [] {
                    MainFrame *f = main_frame();
                    check(!f->menuBar()->isEnabled(), "the main window's menus take input under the Data Editor");
                    check(!f->toolbar()->isEnabled(), "the main toolbar takes input under the Data Editor");
                    for (int pane : {PANE_REVIEW, PANE_VARIABLES, PANE_COMMAND})
                      check(!f->pane(pane)->isEnabled(), QString("pane %1 takes input under the Data Editor").arg(pane));
                    return true;
                  }});
  // A click on a Review row copies nothing into the Command window.
  acts.push_back({"a Review row clicked under the Data Editor",
                  [] {
                    QTreeView *list = ReviewView::instance()->list();
                    const QRect row = list->visualRect(list->model()->index(0, 0));
                    return x_click(list->viewport()->mapToGlobal(row.center()));
                  },
                  [] {
                    check(command_text().isEmpty(), "a Review row went into the Command window: " + command_text());
                    return true;
                  },
                  800});
  // The editor's keys, on its grid: each one's effect, and no dialog of the
  // main window.
  struct Key {
    const char *keys, *what;
    std::function<bool()> done;
  };
  const Key keys[] = {
      {"ctrl+s", "Ctrl+S sorts by the current column", [] { return dedit_view_cell_text(1, 1) == "1"; }},
      {"ctrl+p", "Ctrl+P preserves", [] { return dedit_state()->preserved != 0; }},
  };
  for (const Key &k : keys) {
    acts.push_back({QString(k.what) + ": the grid's cell clicked",
                    [] { return x_activate(data_editor()->winId()) && x_click(grid_point(1, 2)); },
                    [] { return QApplication::focusWidget() == data_editor()->grid(); }});
    acts.push_back({k.what, [k] { return x_key(k.keys); },
                    [k] { return !shown_window<QFileDialog>() && !shown_box() && dedit_state() && k.done(); }, 600,
                    4000});
  }
  acts.push_back({"the Data Editor closed by Alt+F4",
                  [] { return x_activate(data_editor()->winId()) && x_key("alt+F4"); }, [] { return !data_editor(); }});
  return acts;
}

// ---- the Do-file Editor ------------------------------------------------------------

CDoFileEditor *doedit() { return shown_window<CDoFileEditor>(); }

// The focus in the text view, or in the find dialog while it is open.
bool focus_in_view(QPointer<CDoFileView> *view) {
  QWidget *f = QApplication::focusWidget();
  return f && *view && f == view->data() && doedit()->isActiveWindow();
}
bool focus_in_find() {
  QWidget *f = QApplication::focusWidget();
  return f && find_dialog() && f->window() == find_dialog();
}

// A box brought up by trigger (its text beginning with text), answered by
// the key: then it is gone and the focus is where where() says.
void box_then_focus(std::vector<Act> &acts, const QString &what, const std::function<bool()> &trigger,
                    const QString &text, const QString &key, const std::function<bool()> &where) {
  acts.push_back({what + " comes up", trigger, [] {
                    QMessageBox *b = shown_box();
                    return b && wm_frame(b->winId()).isValid();
                  }});
  acts.push_back({what + " answered", [text, key] {
                    QMessageBox *b = shown_box();
                    check(b && b->text().startsWith(text), "the box's text " + (b ? b->text() : QString()));
                    return b && x_activate(b->winId(), 3000) && x_key(key);
                  },
                  [] { return !shown_box(); }});
  acts.push_back({what + ": the focus back", [] { return true; }, where, 0, 5000});
}

std::vector<Act> do_file_editor_acts(QPointer<CDoFileView> *view) {
  std::vector<Act> acts;
  const auto in_view = [view] { return focus_in_view(view); };
  acts.push_back({"the Do-file Editor shows", [] { return gui_doedit_open(nullptr), true; }, [view] {
                    CDoFileEditor *e = doedit();
                    *view = e ? e->GetActiveEditView() : nullptr;
                    return e && *view && wm_frame(e->winId()).isValid();
                  }});
  acts.push_back({"text typed into the document",
                  [] {
                    return x_activate(doedit()->winId()) && x_run("xdotool", {"type", "hello x summarize y"}) &&
                           x_key("ctrl+End");
                  },
                  [view] { return *view && (*view)->toPlainText() == "hello x summarize y"; }});
  acts.push_back({"Find opened by Ctrl+F", [] { return x_key("ctrl+f"); }, [] { return find_dialog() != nullptr; }});
  acts.push_back({"summarize found after a wrap", find_next("summarize"),
                  [view] { return *view && (*view)->textCursor().selectedText() == "summarize"; }});
  box_then_focus(acts, "Text not found for zzz", find_next("zzz"), "Text not found.", "Escape", focus_in_find);
  // A find text other than the last one starts a new pass.
  acts.push_back({"hello found after the miss", find_next("hello"),
                  [view] { return !shown_box() && *view && (*view)->textCursor().selectedText() == "hello"; }, 300});
  acts.push_back({"Find closed by Cancel", click_cancel_of_find, [in_view] { return !find_dialog() && in_view(); }});
  acts.push_back({"typing goes into the text after Find closed", [] { return x_run("xdotool", {"type", "Q"}); },
                  [view] { return *view && (*view)->toPlainText() == "Q x summarize y"; }});
  acts.push_back({"Replace opened by Ctrl+H", [] { return x_key("ctrl+h"); }, [] { return find_dialog() != nullptr; }});
  box_then_focus(acts, "Replace All's count",
                 [] {
                   DoeFindDialog *d = find_dialog();
                   if (!d) return false;
                   d->find->setText("summarize");
                   d->repl->setText("sum");
                   return x_click(centre_of(d->replace_all));
                 },
                 "1 changes made.", "Return", focus_in_find);
  acts.push_back({"Replace closed by Escape", [] { return find_dialog() && x_activate(find_dialog()->winId()) && x_key("Escape"); },
                  [in_view] { return !find_dialog() && in_view(); }});
  // A paste beyond the editor's limit is refused in a box.
  box_then_focus(acts, "the paste refusal",
                 [] {
                   QGuiApplication::clipboard()->setText(QString(DOE_LIMIT + 10, 'a'));
                   return x_key("ctrl+v");
                 },
                 "Could not paste text", "Return", in_view);
  acts.push_back({"typing goes into the text after the refusal", [] { return x_run("xdotool", {"type", "R"}); },
                  [view] { return *view && (*view)->toPlainText() == "QR x sum y"; }});
  // The save question answered by Cancel leaves the focus in the text,
  // where Ctrl+F4 asks again.
  const QString question = "The file Untitled1.do has been modified. Do you want to save changes?";
  box_then_focus(acts, "the save question answered by Cancel", [] { return x_key("ctrl+F4"); }, question, "Escape",
                 in_view);
  box_then_focus(acts, "the save question answered by No", [] { return x_key("ctrl+F4"); }, question, "n",
                 [view] { return !*view || doedit()->tabs()->indexOf(*view) < 0; });
  acts.push_back({"the Do-file Editor closed by Alt+F4", [] { return x_activate(doedit()->winId()) && x_key("alt+F4"); },
                  [] { return !doedit(); }});
  return acts;
}

// ---- the Viewer ------------------------------------------------------------------

size_t viewer_count() { return main_frame()->ViewerPanes().size(); }

// The newest Viewer's dock, shown and with the help of "viewer" as its
// page, and no box up.
bool new_viewer_shown(size_t before) {
  const std::vector<QDockWidget *> v = main_frame()->ViewerPanes();
  if (shown_box() || v.size() != before + 1) return false;
  QDockWidget *d = v.back();
  return d->isVisible() && x_viewable(d->winId()) && d->windowTitle().contains("help viewer");
}

ViewerPane *first_viewer_pane() {
  const std::vector<QDockWidget *> v = main_frame()->ViewerPanes();
  return v.empty() ? nullptr : v.front()->findChild<ViewerPane *>();
}

std::vector<Act> viewer_acts() {
  std::vector<Act> acts;
  auto before = std::make_shared<size_t>(0);
  const auto count_now = [before] {
    *before = viewer_count();
    return true;
  };
  acts.push_back({"New Viewer by Ctrl+3", [count_now] {
                    return count_now() && x_activate(main_frame()->winId()) && x_key("ctrl+3");
                  },
                  [before] { return new_viewer_shown(*before); }});
  acts.push_back({"the Viewer's page clicked", [] {
                    ViewerPane *p = first_viewer_pane();
                    QGuiApplication::clipboard()->setText("before");
                    return p && x_activate(p->window()->winId()) && x_click(centre_of(p));
                  },
                  [] { return QApplication::focusWidget() == first_viewer_pane(); }});
  acts.push_back({"Ctrl+A and a plain c copy the page", [] { return x_key("ctrl+a") && x_key("c"); },
                  [] { return QGuiApplication::clipboard()->text().contains("The Viewer"); }});
  acts.push_back({"Esc goes to the Command window", [] { return x_key("Escape"); },
                  [] { return QApplication::focusWidget() == CmdEdit::instance(); }});
  acts.push_back({"typing goes into the Command window", [] { return x_run("xdotool", {"type", "display 7"}); },
                  [] { return command_text() == "display 7"; }});
  acts.push_back({"the Command window cleared by Escape", [] { return x_key("Escape"); },
                  [] { return command_text().isEmpty(); }});
  acts.push_back({"New Viewer by the toolbar's button", [count_now] {
                    QToolButton *b = main_frame()->toolbar()->findChild<QToolButton *>("80");
                    check(b && b->toolTip() == "Bring Viewer to Front", "the Viewer button's tip " + (b ? b->toolTip() : QString()));
                    return count_now() && b && x_activate(main_frame()->winId()) &&
                           x_click(b->mapToGlobal(QPoint(b->width() / 3, b->height() / 2)));
                  },
                  [before] { return new_viewer_shown(*before); }});
  acts.push_back({"the count before the menu", count_now, [] { return true; }});
  menu_acts(acts, "New Viewer by the menu", main_frame, "Window", {"Viewer", "New Viewer"},
            [before] { return new_viewer_shown(*before); });
  return acts;
}

// The first Viewer minimised through the window manager, then brought back
// by its Window-menu item, three times; then the main window minimised.
std::vector<Act> viewer_cycle_acts() {
  std::vector<Act> acts;
  const auto first = [] { return main_frame()->ViewerPanes().front(); };
  for (int i = 1; i <= 3; ++i) {
    const QString n = QString::number(i);
    acts.push_back({"the Viewer minimised " + n, [first] {
                      return x_run("xdotool", {"windowminimize", QString::number(first()->winId())});
                    },
                    [first] { return wm_state(first()->winId()) == "Iconic"; }});
    acts.push_back({"the main window active " + n, [] { return x_activate(main_frame()->winId()); }, [] { return true; }});
    menu_acts(acts, "the Viewer brought back " + n, main_frame, "Window", {"Viewer", "Viewer (#1)*"},
              [first] { return wm_state(first()->winId()) == "Normal" && x_viewable(first()->winId()); });
  }
  acts.push_back({"the main window minimised",
                  [] { return x_run("xdotool", {"windowminimize", QString::number(main_frame()->winId())}); },
                  // Minimising it docks the floating Viewers into it.
                  [first] {
                    return wm_state(main_frame()->winId()) == "Iconic" && main_frame()->isMinimized() &&
                           !first()->isFloating();
                  }});
  return acts;
}

// The Viewer's other keys on a page longer than its window, each with
// what it does; Ctrl+F4 last, which closes it.
std::vector<Act> viewer_key_acts() {
  std::vector<Act> acts;
  const auto pane = [] { return first_viewer_pane(); };
  // The scroll position, -1 without a Viewer.
  const auto value = [pane] { return pane() ? pane()->verticalScrollBar()->value() : -1; };
  const auto at_end = [pane, value] { return value() > 0 && value() == pane()->verticalScrollBar()->maximum(); };
  const auto find_shown = [pane] {
    auto *f = pane() ? qobject_cast<ViewerFrame *>(pane()->parentWidget()) : nullptr;
    return f && f->find_bar()->isVisible();
  };
  acts.push_back({"the long page clicked", [pane] {
                    return pane() && x_activate(pane()->window()->winId()) && x_click_in(pane());
                  },
                  [pane] { return pane() && QApplication::focusWidget() == pane(); }});
  const struct {
    const char *keys;
    std::function<bool()> done;
  } keys[] = {
      {"End", at_end},
      {"Home", [value] { return value() == 0; }},
      {"Next", [value] { return value() > 0; }},
      {"Prior", [value] { return value() == 0; }},
      {"space", [value] { return value() > 0; }},
      {"Home", [value] { return value() == 0; }},
      {"Down", [value] { return value() > 0; }},
      {"Up", [value] { return value() == 0; }},
      {"ctrl+f", find_shown},
      {"ctrl+f", [find_shown] { return !find_shown(); }},
      {"F3", find_shown},
  };
  for (const auto &k : keys)
    acts.push_back({QString("the Viewer's %1").arg(k.keys), [k] { return x_key(k.keys); }, k.done, 0, 5000});
  acts.push_back({"the Viewer's page clicked again", [pane] { return pane() && x_click_in(pane()); },
                  [pane] { return pane() && QApplication::focusWidget() == pane(); }});
  acts.push_back({"the Viewer's ctrl+F4", [] {
                    return x_key("ctrl+F4");
                  },
                  [] { return viewer_count() == 2; }});
  return acts;
}

}  // namespace

class WmKeysTest : public QObject {
  Q_OBJECT
 public:
  NuvraApp *app = nullptr;

 private slots:
  void keysFocusAndLocks() {
    QVERIFY(app->InitInstance());
    MainFrame *f = MainFrame::instance();
    f->show();
    std::unique_ptr<Script> script;
    QPointer<CDoFileView> view;
    qsizetype mark = 0;
    const auto run_script = [&](std::vector<Act> acts, const QString &what) {
      script = std::make_unique<Script>(std::move(acts), &failures);
      check(wait_until([&] { return script->finished(); }, 240000), what + " ran to its end");
    };
    std::vector<std::function<void()>> steps;
    steps.push_back([&] {
      check(wait_until([&] { return wm_frame(f->winId()).isValid(); }), "the main window framed");
      keyq_push_string("set obs 3\rgenerate x = 4 - _n\r");
    });
    // The script goes on from its timer while `edit` runs its loop.
    steps.push_back([&] {
      script = std::make_unique<Script>(data_editor_acts(), &failures);
      keyq_push_string("edit\r");
    });
    steps.push_back([&] {
      check(wait_until([&] { return script->finished(); }, 60000), "the Data Editor's script ran to its end");
      keyq_push_string("assert x[1] == 1 & x[3] == 3\r");
    });
    steps.push_back([&] {
      check(cmd_last_rc == 0, QString("the data sorted by the Data Editor's Ctrl+S (rc %1)").arg(cmd_last_rc));
      check(queued().isEmpty(), "a command queued by the Data Editor's keys: " + queued());
      run_script(do_file_editor_acts(&view), "the Do-file Editor's script");
      run_script(viewer_acts(), "the Viewer's script");
      QFile page("page.qtag");
      QByteArray text = "{qtag}\n";
      for (int i = 1; i <= 300; ++i) text += "line " + QByteArray::number(i) + "\n";
      check(page.open(QIODevice::WriteOnly) && page.write(text) > 0, "page.qtag written");
      page.close();
      keyq_push_string("view page.qtag\r");
    });
    // The first Viewer, on the page, minimised and brought back; then the
    // main window minimised and the page viewed again.
    steps.push_back([&] {
      if (f->ViewerPanes().empty()) check(false, "no Viewer to minimise");
      else run_script(viewer_cycle_acts(), "the Viewer's minimise script");
      keyq_push_string("view page.qtag\r");
    });
    steps.push_back([&] {
      // Minimising the main window docked the floating Viewers into it.
      check(!f->ViewerPanes().empty(), "no Viewer after view");
      QDockWidget *d = f->ViewerPanes().empty() ? nullptr : f->ViewerPanes().front();
      check(d && wait_until([&] {
              return d->isFloating() && x_viewable(d->winId()) && wm_state(d->winId()) == "Normal" &&
                     d->windowTitle().contains("page.qtag");
            }, 10000),
            "the Viewer shown by view after the main window was minimised");
      if (d) run_script(viewer_key_acts(), "the Viewer's keys");
      for (QDockWidget *v : f->ViewerPanes()) v->close();
      f->showNormal();
      check(wait_until([&] { return wm_state(f->winId()) == "Normal" && x_activate(f->winId()); }),
            "the main window active again");
    });
    // Ctrl+Break and Ctrl+Pause typed in the Command window while a
    // command runs: it ends with the Break's code.
    for (const char *keys : {"ctrl+Break", "ctrl+Pause"}) {
      steps.push_back([&, keys] {
        check(x_activate(f->winId()) && x_click(centre_of(CmdEdit::instance())) &&
                  wait_until([] { return QApplication::focusWidget() == CmdEdit::instance(); }, 5000),
              QString("%1: the Command window has the focus").arg(keys));
        // The key goes once the command has begun.
        script = std::make_unique<Script>(
            std::vector<Act>{{"the sleep begun", [] { return true; }, [] { return true; }, 700},
                             {QString("%1 during sleep").arg(keys), [keys] { return x_key(keys); }, [] { return true; }}},
            &failures);
        keyq_push_string("sleep 6000\r");
      });
      steps.push_back([&, keys] {
        check(cmd_last_rc == 1, QString("%1 broke the sleep (rc %2)").arg(keys).arg(cmd_last_rc));
      });
    }
    steps.push_back([&] {
      keyq_push_string("window menu append item \"sysmenu\" \"Bad item\" \"nosuchcmd\"\rwindow menu refresh\r");
    });
    steps.push_back([&] {
      mark = results_lines().size();
      std::vector<Act> acts;
      menu_acts(acts, "User > Bad item", main_frame, "User", {"Bad item"}, [] { return !queued().isEmpty(); });
      // The item's command runs once this step has returned.
      run_script(std::move(acts), "the menu's script");
    });
    steps.push_back([&] { keyq_push_string("display \"next\"\r"); });
    steps.push_back([&] {
      // From the prompt before the item was picked.
      const QStringList lines = results_lines().mid(mark - 1);
      // The prompt, then the error on a line of its own with its r() line,
      // a blank line and the next prompt with its echo.
      const QStringList want = {".", "unrecognized command:  nosuchcmd", "r(199);", "", ". display \"next\"", "next"};
      QStringList got;
      for (const QString &l : lines) got << QString(l).remove(QRegularExpression(" +$"));
      const qsizetype at = got.indexOf("unrecognized command:  nosuchcmd");
      check(at >= 1 && got.mid(at - 1, want.size()) == want,
            "the menu item's failing command in the Results:\n" + lines.join("\n"));
      keyq_push_string("exit, clear\r");
    });
    session_run_checked(app, steps, failures);
    app->ExitInstance();
  }
};

int main(int, char **) {
  // One session drives every window in turn, longer than a test function's
  // default time.
  if (qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT") < 280000) qputenv("QTEST_FUNCTION_TIMEOUT", "280000");
  return session_qtest_main<WmKeysTest>("qtest_wm_keys");
}

#include "wm_keys_test.moc"
