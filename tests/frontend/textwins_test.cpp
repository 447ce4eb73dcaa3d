// The text windows with the engine in-process, started with its banner and
// the main window left for the engine to show: the banner laid out at the
// Results window's width; tables and Qtag boxes drawn as joined lines in
// the Results window and the Viewer; the Review list following new rows
// (also once it overflows) unless the user scrolled it up, and a failing
// menu command marking no row; `set cmdtitle` reaching the Command window
// and the saved preferences.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTreeView>
#include <QtTest>
#include <functional>
#include <vector>

#include "engine/output/layout.h"
#include "engine/output/pane.h"
#include "engine/output/qstream.h"
#include "engine/output/output.h"
#include "frontend/engine_text.h"
#include "frontend/shell/childframe.h"
#include "frontend/shell/consolewindows.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/nuvraapp.h"
#include "frontend/viewer/viewerframe.h"
#include "platform/settings_store.h"
#include "viewer/viewer.h"
#include "w/review.h"
#include "w/winpos.h"
#include "w/winprefs.h"
#include "session_driver.h"

namespace {

// The sides of its cell that a line-drawing character's strokes reach.
struct Sides {
  bool left, right, up, down;
};
bool box_sides(unsigned char ch, Sides *s) {
  switch (ch) {
    case 1: *s = {true, true, false, true}; return true;    // top tee
    case 2: *s = {true, true, true, false}; return true;    // bottom tee
    case 3: *s = {false, true, true, true}; return true;    // left tee
    case 4: *s = {true, false, true, true}; return true;    // right tee
    case 5: *s = {true, false, true, false}; return true;   // bottom-right corner
    case 6: *s = {false, true, true, false}; return true;   // bottom-left corner
    case 7: *s = {true, false, false, true}; return true;   // top-right corner
    case 8: *s = {false, true, false, true}; return true;   // top-left corner
    case '-': *s = {true, true, false, false}; return true;
    case '|': *s = {false, false, true, true}; return true;
    case '+': *s = {true, true, true, true}; return true;
    default: return false;
  }
}

// A pixel clearly unlike the background.
bool ink(const QImage &img, int x, int y, QRgb bg) {
  const QRgb c = img.pixel(x, y);
  return std::abs(qRed(c) - qRed(bg)) + std::abs(qGreen(c) - qGreen(bg)) + std::abs(qBlue(c) - qBlue(bg)) > 90;
}

// Where a pane's rows are painted.
struct Grid {
  int left, top, cell_w, row_h;
};

// Every cell of a line-drawing run shown in the image: a line reaches each
// side of the cell its piece joins at, and no other side.  The number of
// cells checked; the faults found go into *faults.
int check_box_cells(const QImage &img, const OutputPane *pane, int32_t first, const Grid &g,
                    QRgb bg, QStringList *faults) {
  int checked = 0;
  for (int row = 0; g.top + (row + 1) * g.row_h <= img.height(); ++row) {
    const unsigned char *line = pane_line(pane, first + row);
    if (!line) continue;
    int len = 0;
    const unsigned char *text = qline_text(line, &len);
    const unsigned char *runs = qline_runs(line);
    for (int col = 0; col < len && g.left + (col + 1) * g.cell_w <= img.width(); ++col) {
      unsigned char attr = 0;
      (void)attrrun_at(runs, col, &attr);
      Sides want;
      if (!(attr & QS_LINES) || !box_sides(text[col], &want)) continue;
      const int x0 = g.left + col * g.cell_w, y0 = g.top + row * g.row_h;
      const int x1 = x0 + g.cell_w - 1, y1 = y0 + g.row_h - 1;
      auto column_inked = [&](int x) {
        for (int y = y0; y <= y1; ++y)
          if (ink(img, x, y, bg)) return true;
        return false;
      };
      auto row_inked = [&](int y) {
        for (int x = x0; x <= x1; ++x)
          if (ink(img, x, y, bg)) return true;
        return false;
      };
      const Sides got{column_inked(x0), column_inked(x1), row_inked(y0), row_inked(y1)};
      if (got.left != want.left || got.right != want.right || got.up != want.up || got.down != want.down)
        *faults << QString("code %1 at row %2 column %3: left %4 right %5 up %6 down %7")
                       .arg(text[col]).arg(row).arg(col)
                       .arg(got.left).arg(got.right).arg(got.up).arg(got.down);
      ++checked;
    }
  }
  return checked;
}

QRgb class_rgb(const OutputPane *pane, int cls) {
  const PaneClassStyle &st = pane->styles[cls];
  return qRgb(st.red, st.green, st.blue);
}

// The rows of a list shown whole in its viewport.
QPair<int, int> shown_rows(QTreeView *list) {
  const QModelIndex top = list->indexAt(QPoint(2, 2));
  int last = -1;
  for (int r = std::max(top.row(), 0); r < list->model()->rowCount(); ++r) {
    const QRect rect = list->visualRect(list->model()->index(r, 0));
    if (rect.bottom() > list->viewport()->height()) break;
    last = r;
  }
  return {top.row(), last};
}

QString commands_text(int from, int count) {
  QString s;
  for (int i = 0; i < count; ++i) s += QString("display %1\r").arg(from + i);
  return s;
}

}  // namespace

class TextWinsTest : public QObject {
  Q_OBJECT
 public:
  NuvraApp *app = nullptr;

 private slots:
  void textWindowsInASession() {
    QVERIFY(app->InitInstance());
    MainFrame *f = MainFrame::instance();
    CmdEdit *cmd = CmdEdit::instance();
    ResultsText *res = f->results_view()->text_area();
    ReviewView *rev = ReviewView::instance();
    QVERIFY(cmd && res && rev);
    QTreeView *rl = rev->list();

    std::vector<std::function<void()>> steps;
    QStringList failures;
    auto check = [&](bool ok, const QString &what) {
      if (!ok) failures << what;
    };
    auto run = [&](const QString &text) { keyq_push_string(text.toLatin1().constData()); };
    auto review_rc_of = [&](const char *command) {
      for (auto it = review_rows().rbegin(); it != review_rows().rend(); ++it)
        if (it->command == command) return QString::fromStdString(it->rc);
      return QString("(no row)");
    };
    int32_t banner_columns = -1;

    // ---- the Results window's width from the first line ------------------------
    steps.push_back([&] {
      // The engine has shown the main window; the banner was written while
      // it was still hidden.
      check(f->isVisible(), "the engine shows the main window");
      const QStringList l = results_lines();
      const int prompt = l.indexOf(". ");
      check(prompt > 0, "the banner and a prompt: " + l.join('|'));
      for (const QString &line : l.mid(0, prompt))
        check(!line.startsWith("> "), "a banner line wrapped: " + l.mid(0, prompt).join('|'));
      check(l.contains("      1.  (/m# option or -set memory-) 1.00 MB allocated to data"), "the note whole");
      banner_columns = out_results->linesize;
      check(banner_columns == pane_results.columns && banner_columns > 70,
            QString("line size %1 and the window's columns %2").arg(banner_columns).arg(pane_results.columns));
      run("drop _all\rset obs 2\rgenerate a = _n\rgenerate b = 2*_n\rlist\rtabulate a\r");
    });
    // ---- box lines in the Results window and the Viewer -------------------
    steps.push_back([&] {
      QScrollBar *sb = res->verticalScrollBar();
      sb->setValue(sb->maximum());
      QCoreApplication::processEvents();
      const QImage img = res->viewport()->grab().toImage();
      QStringList faults;
      const Grid g{0, 0, pane_results.cell_width, res->row_height()};
      const int n = check_box_cells(img, &pane_results, pane_results.top, g, class_rgb(&pane_results, 0), &faults);
      // list's frame of 2 x 2 (5 rows of boxes) and tabulate's two rules and bars.
      check(n >= 40, QString("box cells in the Results window: %1").arg(n));
      check(faults.isEmpty(), "Results: " + faults.join("; "));
      // A horizontal rule is one unbroken line from corner to corner.
      int32_t rule = -1;
      for (int32_t i = pane_results.top; i < pane_results.newest; ++i) {
        int len = 0;
        const unsigned char *t = qline_text(pane_line(&pane_results, i), &len);
        if (len > 6 && t[5] == 8) rule = i;  // "     +-------+" of list
      }
      check(rule >= 0, "list's top rule shown");
      if (rule >= 0) {
        const int y0 = (rule - pane_results.top) * g.row_h;
        const int from = 5 * g.cell_w + g.cell_w / 2, to = 13 * g.cell_w + g.cell_w / 2;
        int gaps = 0;
        for (int x = from; x <= to; ++x) {
          bool any = false;
          for (int y = y0; y < y0 + g.row_h; ++y) any = any || ink(img, x, y, class_rgb(&pane_results, 0));
          if (!any) ++gaps;
        }
        check(gaps == 0, QString("gaps in list's top rule: %1").arg(gaps));
      }
      // A box of the Qtag character table in the Viewer.
      QFile box("box.qtag");
      if (box.open(QIODevice::WriteOnly))
        box.write("{smcl}\n{c TLC}{hline 4}{c TT}{hline 4}{c TRC}\n{c |} ab {c |} cd {c |}\n"
                  "{c LT}{hline 4}{c +}{hline 4}{c RT}\n{c BLC}{hline 4}{c BT}{hline 4}{c BRC}\n");
      box.close();
      run("view box.qtag\r");
    });
    steps.push_back([&] {
      Viewer *v = viewer_get();
      ViewerFrame *vf = v ? ViewerFrame::of(v) : nullptr;
      check(vf != nullptr, "a Viewer opened");
      if (vf) {
        ViewerPane *pane = vf->pane();
        pane->viewport()->repaint();
        const QImage img = pane->viewport()->grab().toImage();
        QStringList faults;
        const Grid g{v->pane.left_margin, v->pane.top_margin, pane->char_width(), pane->row_height()};
        const int n = check_box_cells(img, &v->pane, v->pane.top, g, class_rgb(&v->pane, 0), &faults);
        check(n == 36, QString("box cells in the Viewer: %1").arg(n));
        check(faults.isEmpty(), "Viewer: " + faults.join("; "));
        for (QWidget *w = vf; w; w = w->parentWidget())
          if (auto *dock = qobject_cast<QDockWidget *>(w)) {
            dock->close();
            break;
          }
      }
      f->activateWindow();
      QCoreApplication::processEvents();
      res->setFocus();
      run("display 1\r");
    });
    // One command at a time, as typed.
    for (int i = 2; i <= 50; ++i) steps.push_back([&run, i] { run(QString("display %1\r").arg(i)); });
    // ---- the Review list ---------------------------------------------------------
    steps.push_back([&] {
      QCoreApplication::processEvents();
      const auto [top, last] = shown_rows(rl);
      const int rows = rl->model()->rowCount();
      check(rows > 50 && top > 0, QString("the list overflows: %1 rows, top %2").arg(rows).arg(top));
      check(last == rows - 1, QString("the newest row shown: rows %1-%2 of %3").arg(top).arg(last).arg(rows));
      // Scrolled up by the user: new rows leave it where it is.
      rl->verticalScrollBar()->setValue(0);
      run(commands_text(51, 3));
    });
    steps.push_back([&] {
      QCoreApplication::processEvents();
      check(rl->verticalScrollBar()->value() == 0 && shown_rows(rl).first == 0, "a list scrolled up stays");
      rl->scrollToBottom();
      run(commands_text(54, 3));
    });
    steps.push_back([&] {
      QCoreApplication::processEvents();
      const auto [top, last] = shown_rows(rl);
      check(last == rl->model()->rowCount() - 1, QString("at the bottom again: rows %1-%2").arg(top).arg(last));
      // A menu command that fails marks no row.
      run("window menu append item \"sysmenu\" \"Bad\" \"nosuchcmd\"\rdisplay \"ok\"\r");
    });
    steps.push_back([&] {
      // The User menu as it opens.
      QAction *bad = nullptr;
      for (QAction *top : f->menuBar()->actions())
        if (QMenu *m = top->menu(); m && top->text().remove('&') == "User") {
          emit m->aboutToShow();
          for (QAction *a : m->actions())
            if (a->text() == "Bad") bad = a;
        }
      check(bad != nullptr, "the User menu's item");
      if (bad) bad->trigger();
    });
    steps.push_back([&] {
      const QStringList l = results_lines();
      check(l.mid(l.size() - 4).contains("r(199);"), "the failure in Results: " + l.mid(l.size() - 4).join('|'));
      run("display 1 +\r");
    });
    steps.push_back([&] {
      check(review_rc_of("display \"ok\"") == "", "the row before the menu command: " + review_rc_of("display \"ok\""));
      check(review_rc_of("nosuchcmd") == "(no row)", "no row for the menu command");
      run("display 2\r");
    });
    steps.push_back([&] {
      check(review_rc_of("display 1 +") == "198", "a typed command's own code: " + review_rc_of("display 1 +"));
      // ---- set cmdtitle -------------------------------------------------------------
      f->activateWindow();
      QCoreApplication::processEvents();
      res->setFocus();
      check(QApplication::focusWidget() == res, "the focus in the Results window");
      run("display 3\r");
    });
    steps.push_back([&] {
      check(QApplication::focusWidget() == res, "a command leaves the focus where it is");
      run("set cmdtitle off\r");
    });
    steps.push_back([&] {
      check(!cmdwin_has_title, "the Command window's title flag off");
      check(QApplication::focusWidget() == cmd, "the Command window brought forward");
      run("exit, clear\r");
    });

    int rc = -1;
    const size_t next = session_run_steps(app, steps, &rc);
    QCOMPARE(rc, 0);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join("\n")));
    QCOMPARE(next, steps.size());
    char saved[8] = "";
    (void)reg_read_setting("Command", "Hastitle", "", saved, sizeof saved);
    QCOMPARE(QString(saved), QString("no"));
    app->ExitInstance();
  }
};

int main(int, char **) {
  QTemporaryDir dir;
  if (!session_scratch(dir)) return 2;
  // A main window and a Results window wide enough for the banner.
  if (reg_write_setting("Nuvra", "NuvraWin", "20,30,1000,700")) return 2;
  const int16_t text_win[5] = {0, 1, 1, 900, 420};
  winrec_write(text_win, 5, "TextWin");
  static char prog[] = "wnuvra";
  char *argv[] = {prog, nullptr};
  NuvraApp app(1, argv);
  TextWinsTest test;
  test.app = &app;
  static char name[] = "qtest_textwins";
  char *targv[] = {name, nullptr};
  return QTest::qExec(&test, 1, targv);
}

#include "textwins_test.moc"
