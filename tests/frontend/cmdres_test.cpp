// The Command and Results windows with the engine in-process: a command
// typed into the Command window runs and its output is painted in the
// Results window; history keys, the function-key macro, typing into the
// Results window, its menus and copies, and the line gap.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <vector>

#include <QFontDialog>
#include <csignal>
#include <string>

#include "frontend/engine_text.h"
#include "engine/interp/frontend.h"
#include "engine/output/panecopy.h"
#include "frontend/shell/childframe.h"
#include "frontend/shell/qtbackend.h"
#include "w/cmdwin.h"
#include "w/fontdefaults.h"
#include "engine/output/layout.h"
#include "engine/output/output.h"
#include "engine/output/pane.h"
#include "engine/output/qstream.h"
#include "engine/session/mainloop.h"
#include "engine/session/settings.h"
#include "frontend/shell/consolewindows.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/nuvraapp.h"
#include "w/keyqueue.h"
#include "session_driver.h"

namespace {
// The text of the Results pane's stored lines.

}  // namespace

class CmdResTest : public QObject {
  Q_OBJECT
 public:
  NuvraApp *app = nullptr;

 private slots:
  void typedCommandsRunAndShowInResults() {
    QVERIFY(app->InitInstance());
    MainFrame *f = MainFrame::instance();
    f->show();
    CmdEdit *cmd = CmdEdit::instance();
    QVERIFY(cmd);
    ResultsText *res = f->results_view()->text_area();
    QVERIFY(res);

    // Each step runs at a wait of the engine for a key with the queue empty.
    std::vector<std::function<void()>> steps;
    QString pushed;
    QTimer *ticker = nullptr;
    int ticks = 0;
    bool busy_seen_ready = false;
    QString title_before;
    int before = 0;
    int attention_before = 0;
    bool notify_alerted = false;
    QTimer *interrupter = nullptr;
    int turns_at_sleep = 0, sleep_turns = -1;
    QStringList failures;
    auto check = [&](bool ok, const QString &what) {
      if (!ok) failures << what;
    };
    steps.push_back([&] {
      QTest::keyClicks(cmd, "  display 6*7 ");
      QTest::keyClick(cmd, Qt::Key_Return);
      pushed = queued();
      check(cmd->toPlainText().isEmpty(), "control emptied");
    });
    steps.push_back([&] {
      check(results_lines().contains("42"), "42 in Results: " + results_lines().join("|"));
      // Two lines pasted and Enter: two commands, in order.
      cmd->setPlainText("display 100+1\ndisplay 200+2");
      QTest::keyClick(cmd, Qt::Key_Return);
    });
    steps.push_back([&] {
      const QStringList l = results_lines();
      check(l.indexOf("101") >= 0 && l.indexOf("202") > l.indexOf("101"), "two commands in order");
      char entry[256];
      check(review_get(0, entry, sizeof entry) && QString(entry) == "display 200+2" &&
                review_get(1, entry, sizeof entry) && QString(entry) == "display 100+1",
            "the Review history holds both");
      for (int i = 0; i < 3; ++i) QTest::keyClick(cmd, Qt::Key_PageUp);
      check(cmd->toPlainText() == "display 6*7", "third newest: " + cmd->toPlainText());
      for (int i = 0; i < 3; ++i) QTest::keyClick(cmd, Qt::Key_PageDown);
      check(cmd->toPlainText().isEmpty(), "three Page Downs empty it");
      QTest::keyClick(cmd, Qt::Key_R, Qt::ControlModifier);
      check(cmd->toPlainText() == "display 200+2", "Ctrl+R as Page Up");
      QTest::keyClick(cmd, Qt::Key_Escape);
      check(cmd->toPlainText().isEmpty(), "Escape clears");
      cmd->setPlainText("global F2 \"display 9*9;\"");
      QTest::keyClick(cmd, Qt::Key_Return);
    });
    steps.push_back([&] {
      cmd->setPlainText("clear\nset obs 1\ngenerate price = 1\ngenerate pricey = 2");
      QTest::keyClick(cmd, Qt::Key_Return);
    });
    steps.push_back([&] {
      cmd->setPlainText("summarize pr");
      cmd->moveCursor(QTextCursor::End);
      QTest::keyClick(cmd, Qt::Key_Tab);
      check(cmd->toPlainText() == "summarize price", "Tab with price and pricey: " + cmd->toPlainText());
      cmd->setPlainText("drop pricey");
      QTest::keyClick(cmd, Qt::Key_Return);
    });
    steps.push_back([&] {
      cmd->setPlainText("summarize pr");
      cmd->moveCursor(QTextCursor::End);
      QTest::keyClick(cmd, Qt::Key_Tab);
      check(cmd->toPlainText() == "summarize price ", "Tab with price alone: " + cmd->toPlainText());
      check(f->bar_state(3), "ready while waiting");
      // While sleep waits, a timer's events are handled and the frame
      // knows a command runs.
      ticker = new QTimer(f);
      QObject::connect(ticker, &QTimer::timeout, [&] {
        ++ticks;
        if (eng_toplevel_running && f->bar_state(3)) busy_seen_ready = true;
      });
      ticker->start(20);
      cmd->setPlainText("sleep 300");
      turns_at_sleep = qt_wait_turns();
      QTest::keyClick(cmd, Qt::Key_Return);
    });
    steps.push_back([&] {
      sleep_turns = qt_wait_turns() - turns_at_sleep;
      delete ticker;
      // notify waits with the main window titled, and q is a Break.
      title_before = f->windowTitle();
      cmd->setPlainText("notify \"Look here\"");
      QTest::keyClick(cmd, Qt::Key_Return);
    });
    steps.push_back([&] {
      check(f->windowTitle() == "Look here", "titled while notify waits: " + f->windowTitle());
      notify_alerted = f->attention_requests > 0;
      keyq_push_key('q');
    });
    steps.push_back([&] {
      check(f->windowTitle() == title_before, "title given back");
      check(results_lines().contains("r(1);"), "q gives r(1): " + results_lines().mid(results_lines().size() - 4).join("|"));
      // Shift+Page Up and Shift+Up in the Command window scroll Results.
      QTest::keyClick(res, Qt::Key_End);
      const int32_t end_top = pane_results.top;
      QTest::keyClick(cmd, Qt::Key_PageUp, Qt::ShiftModifier);
      check(pane_results.top < end_top && cmd->toPlainText().isEmpty(), "Shift+Page Up scrolls Results");
      const int32_t paged = pane_results.top;
      QTest::keyClick(cmd, Qt::Key_Down, Qt::ShiftModifier);
      check(pane_results.top == paged + 1, "Shift+Down scrolls a line");
      QTest::keyClick(cmd, Qt::Key_Up, Qt::ShiftModifier);
      check(pane_results.top == paged, "Shift+Up scrolls a line");
      check(ticks >= 5, QString("timer served while sleeping: %1").arg(ticks));
      // One turn of the wait per event: no turns without one.
      check(sleep_turns > 0 && sleep_turns <= 4 * ticks + 50,
            QString("turns of the wait while sleeping: %1 for %2 ticks").arg(sleep_turns).arg(ticks));
      check(!busy_seen_ready, "busy while sleeping");
      check(f->bar_state(3), "ready again");
    });
    steps.push_back([&] {
      // Typing into Results goes to the Command window; F2 there runs the macro.
      QTest::keyClick(res, Qt::Key_F2);
    });
    steps.push_back([&] {
      check(results_lines().contains("81"), "F2 macro from Results: " + results_lines().join("|"));
      QTest::keyClicks(res, "di");
      check(cmd->toPlainText() == "di", "letters typed in Results: " + cmd->toPlainText());
      check(QApplication::focusWidget() == cmd, "the Command window takes the focus");
      cmd->clear();
      // Menus: no selection, then all rows selected.
      pane_clear_selection(&pane_results);
      QMenu *m = res->build_context_menu();
      const auto acts = m->actions();
      check(acts[0]->text() == "&Copy\tCtrl+C" && !acts[0]->isEnabled() && !acts[1]->isEnabled() &&
                !acts[2]->isEnabled() && !acts[3]->isEnabled(),
            "copy items grayed without a selection");
      delete m;
      res->setFocus();
      QTest::keyClick(res, Qt::Key_A, Qt::ControlModifier);
      m = res->build_context_menu();
      check(m->actions()[0]->text() == "&Copy Text\tCtrl+C" && m->actions()[3]->isEnabled(),
            "copy items enabled with a selection");
      delete m;
      QTest::keyClick(res, Qt::Key_C, Qt::ControlModifier);
      check(QGuiApplication::clipboard()->text().contains("42"), "Ctrl+C copies the text");
      res->command(171);
      const QMimeData *md = QGuiApplication::clipboard()->mimeData();
      check(md && md->hasHtml(), "HTML copy");
      res->command(163);
      md = QGuiApplication::clipboard()->mimeData();
      check(md && md->hasImage(), "picture copy");
      // Copy Table while another pane has the focus does nothing.
      QGuiApplication::clipboard()->clear();
      cmd->setFocus();
      res->command(131);
      check(QGuiApplication::clipboard()->text().isEmpty(), "Copy Table from another pane");
      // Home and End.
      QTest::keyClick(res, Qt::Key_Home);
      check(pane_results.top == res->verticalScrollBar()->minimum(), "Home shows the first row");
      QTest::keyClick(res, Qt::Key_End);
      check(pane_results.top == res->verticalScrollBar()->maximum(), "End shows the last page");
      // The row height follows the line gap at once (the font's height and
      // the gap).
      before = res->row_height() - pane_results.linegap;
      cmd->setPlainText("display 6*");
      QTest::keyClick(cmd, Qt::Key_Return);
    });
    steps.push_back([&] {
      // Rows in the scheme's colours: results and the error line on the
      // background.
      const QImage img = res->viewport()->grab().toImage();
      auto has = [&img](int cls) {
        const PaneClassStyle &st = pane_results.styles[cls];
        const QRgb want = qRgb(st.red, st.green, st.blue);
        for (int y = 0; y < img.height(); ++y)
          for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) return true;
        return false;
      };
      check(has(0), "background colour");
      check(has(1), "result colour");
      check(has(4), "error colour");
      cmd->setPlainText("set linegap 10");
      QTest::keyClick(cmd, Qt::Key_Return);
    });
    steps.push_back([&] {
        check(res->row_height() == before + 10, QString("linegap 10 adds 10 pixels: %1 %2 %3").arg(before).arg(res->row_height()).arg(results_lines().join("|")));
        // Painting with the back buffer and without gives the same pixels.
        doublebuffer = 1;
        const QImage a = res->viewport()->grab().toImage();
        check(res->has_back_buffer(), "back buffer with doublebuffer on");
        doublebuffer = 0;
        const QImage b = res->viewport()->grab().toImage();
        check(!res->has_back_buffer(), "no back buffer with doublebuffer off");
        check(a == b, "same pixels either way");
        doublebuffer = 1;
        // query's list is longer than the window: it runs through with
        // more off; the --more-- waits below need it on.
        cmd->setPlainText("set more off\nquery\nset more on");
        QTest::keyClick(cmd, Qt::Key_Return);
    });
    steps.push_back([&] {
      bool shown = false;
      for (const QString &l : results_lines())
        if (l.simplified().startsWith("set linegap 10 pixels")) shown = true;
      check(shown, "query shows the line gap 10");
      // Copy Table as HTML puts the bare fragment of the pane's document.
      res->setFocus();
      pane_select_all(&pane_results);
      res->command(171);
      std::string doc;
      check(pane_copy_build(&pane_results, COPY_HTML, &doc), "an HTML document to copy");
      const QMimeData *md = QGuiApplication::clipboard()->mimeData();
      check(md && md->hasHtml() && md->html() == QString::fromLatin1(html_clip_fragment(doc).c_str()) &&
                md->html().startsWith("<TABLE BORDER>"),
            "text/html with the fragment");
      // Copy as Picture: image/png of the selected rows only.
      pane_results.sel = PaneSelection{};
      pane_results.sel.active = 1;
      pane_results.sel.anchor_line = pane_results.newest - 3;
      pane_results.sel.end_line = pane_results.newest - 2;
      pane_results.sel.end_col = -1;
      res->command(163);
      md = QGuiApplication::clipboard()->mimeData();
      QImage pic;
      check(md && md->hasFormat("image/png") && pic.loadFromData(md->data("image/png"), "PNG") &&
                pic.height() == 2 * res->row_height(),
            QString("a picture of the two selected rows: %1").arg(pic.height()));
      pane_clear_selection(&pane_results);
      // Ctrl+V in Results pastes into the Command window.
      cmd->clear();
      QGuiApplication::clipboard()->setText("display 5*5");
      res->setFocus();
      QTest::keyClick(res, Qt::Key_V, Qt::ControlModifier);
      check(cmd->toPlainText() == "display 5*5", "Ctrl+V from Results: " + cmd->toPlainText());
      cmd->clear();
      // The Font item: the chooser's font is the Results window's at once.
      const int rows_before = res->row_height();
      QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
          if (auto *d = qobject_cast<QFontDialog *>(w); d && d->objectName() == "FontDialog" && d->isVisible()) {
            QFont f("Liberation Mono");
            f.setPixelSize(24);
            d->setCurrentFont(f);
            d->accept();
          }
      });
      res->command(0xF200);
      check(pane_results.font.height == -24 && res->row_height() > rows_before,
            QString("the Results font chosen: %1").arg(pane_results.font.height));
      // Cancel keeps the font.
      QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
          if (auto *d = qobject_cast<QFontDialog *>(w); d && d->isVisible()) d->reject();
      });
      const int command_height = font_command.height;
      cmdwin_choose_font();
      check(font_command.height == command_height, "a cancelled chooser keeps the font");
      // The more command waits at --more-- for a key of the Command window.
      cmd->setPlainText("more");
      QTest::keyClick(cmd, Qt::Key_Return);
    });
    steps.push_back([&] {
      // Enter during the --more-- wait is that key alone: the text stays.
      check(keyq.raw_wait, "more waits at --more--");
      cmd->setPlainText("describe");
      QTest::keyClick(cmd, Qt::Key_Return);
      check(queued() == "\r" && cmd->toPlainText() == "describe", "Enter at --more--: " + queued());
    });
    steps.push_back([&] {
      check(!keyq.raw_wait && cmd->toPlainText() == "describe", "the text kept through --more--");
      cmd->clear();
    });
    steps.push_back([&] {
      // notify with keys typed ahead returns 0 at once.
      attention_before = f->attention_requests;
      keyq_push_string("notify\rdisplay 555\r");
    });
    steps.push_back([&] {
      const QStringList l = results_lines();
      check(l.contains("555") && f->attention_requests == attention_before &&
                !l.mid(l.size() - 6).contains("r(1);"),
            "notify with keys typed ahead: " + l.mid(l.size() - 6).join("|"));
      // A Break during sleep -1 ends it with r(1), wherever the signal lands.
      interrupter = new QTimer(f);
      QObject::connect(interrupter, &QTimer::timeout, [] {
        if (eng_toplevel_running && !keyq.waiting) raise(SIGINT);
      });
      interrupter->start(20);
      cmd->setPlainText("sleep -1");
      QTest::keyClick(cmd, Qt::Key_Return);
    });
    steps.push_back([&] {
      delete interrupter;
      const QStringList l = results_lines();
      const int at = l.lastIndexOf(". sleep -1");
      check(at >= 0 && l.mid(at).contains("r(1);"), "Break ends sleep -1: " + l.mid(at).join("|"));
      check(notify_alerted, "notify asked for attention");
      // The Results window made 20 rows high.
      QWidget *child = res;
      while (child && !qobject_cast<QMdiSubWindow *>(child)) child = child->parentWidget();
      check(child != nullptr, "the Results window's frame");
      if (!child) return;
      qobject_cast<QMdiSubWindow *>(child)->showNormal();
      child->resize(child->width(), child->height() + 20 * res->row_height() - res->viewport()->height());
      QApplication::processEvents();
      check(pane_results.rows == 20 && pagesize == 18 && out_results->page_length == 18,
            QString("20 rows page by 18: %1 %2 %3").arg(pane_results.rows).arg(pagesize).arg(out_results->page_length));
      // The list without pages.
      cmd->setPlainText("set more off\nlist price in 1");
      QTest::keyClick(cmd, Qt::Key_Return);
    });
    steps.push_back([&] {
      // list's box is drawn in the text colour, each rule and bar: none of
      // its cells holds the result or the command colour.
      auto colour = [](int cls) {
        const PaneClassStyle &st = pane_results.styles[cls];
        return qRgb(st.red, st.green, st.blue) & 0xFFFFFF;
      };
      const QRgb text = colour(2), result = colour(1), command = colour(5);
      check(text != result && text != command, "text, result and command colours differ");
      int32_t echo = -1;
      for (int32_t n = pane_lowest_top(&pane_results); n < pane_results.newest; ++n) {
        int len = 0;
        const unsigned char *line = pane_line(&pane_results, n);
        const unsigned char *t = line ? qline_text(line, &len) : nullptr;
        if (t && QString::fromLatin1((const char *)t, len) == ". list price in 1") echo = n;
      }
      check(echo >= pane_results.top, "the list is in view");
      const QImage img = res->viewport()->grab().toImage();
      const int h = res->row_height(), w = pane_results.cell_width;
      // Counts the pixels of each colour in the cells [c0, c1] of a line.
      auto count = [&](int32_t n, int c0, int c1, QRgb want) {
        int k = 0;
        const int y0 = (int)(n - pane_results.top) * h;
        for (int y = std::max(y0, 0); y < y0 + h && y < img.height(); ++y)
          for (int x = c0 * w; x < (c1 + 1) * w && x < img.width(); ++x)
            k += (img.pixel(x, y) & 0xFFFFFF) == want;
        return k;
      };
      // The box's lines: top rule, heading, middle rule, the row, bottom
      // rule; its corners where the top rule's text has them.
      int len = 0;
      const unsigned char *top_line = pane_line(&pane_results, echo + 2);
      const unsigned char *top_text = top_line ? qline_text(top_line, &len) : nullptr;
      const QString rule = top_text ? QString::fromLatin1((const char *)top_text, len) : QString();
      const int c0 = (int)rule.indexOf('-') - 1, c1 = (int)rule.lastIndexOf('-') + 1;
      check(c0 == 5 && c1 > c0 + 5, "the top rule: " + rule);
      const struct {
        int32_t line;
        int from, to;
        const char *what;
      } parts[] = {{echo + 2, c0, c1, "top rule"},      {echo + 3, c0, c0, "left bar"},
                   {echo + 3, c1, c1, "right bar"},     {echo + 4, c0, c1, "middle rule"},
                   {echo + 5, c1, c1, "the row's right bar"}, {echo + 6, c0, c1, "bottom rule"}};
      for (const auto &p : parts)
        check(count(p.line, p.from, p.to, text) > 0 && count(p.line, p.from, p.to, result) == 0 &&
                  count(p.line, p.from, p.to, command) == 0,
              QString("list's %1 in the text colour only").arg(p.what));
      // The window pages its output by itself: 40 lines of display stop
      // at --more-- after a page of rows - 2.
      QString forty = "set more on\ndisplay \"1\"";
      for (int i = 2; i <= 40; ++i) forty += QString(" _n \"%1\"").arg(i);
      cmd->setPlainText(forty);
      QTest::keyClick(cmd, Qt::Key_Return);
    });
    // The numbered lines shown after the echo of the display command.
    auto numbered = [] {
      const QStringList l = results_lines();
      const int at = l.lastIndexOf(QRegularExpression("^\\. display \"1\" _n.*"));
      QStringList n;
      for (int i = std::max(at, 0); i < l.size(); ++i)
        if (QRegularExpression("^[0-9]+$").match(l[i]).hasMatch()) n << l[i];
      return n;
    };
    steps.push_back([&] {
      const QStringList n = numbered();
      check(keyq.raw_wait && results_lines().last().startsWith("--more--"),
            "40 lines stop at --more--: " + results_lines().mid(results_lines().size() - 12).join("|"));
      check(n.size() >= 17 && n.size() <= 19 && n.first() == "1",
            "one window's page before --more--: " + n.join(","));
      keyq_push_key(' ');
    });
    steps.push_back([&] {
      const QStringList n = numbered();
      check(keyq.raw_wait && n.size() >= 34 && n.size() <= 38 && !n.contains("40"),
            "a second page after a blank: " + n.join(","));
      keyq_push_key(' ');
    });
    steps.push_back([&] {
      check(!keyq.raw_wait && numbered().size() == 40, "all 40 lines after two pages: " + numbered().join(","));
      keyq_push_string("exit, clear\r");
    });

    int rc = -1;
    const size_t next = session_run_steps(app, steps, &rc);
    QCOMPARE(rc, 0);
    QCOMPARE(pushed, QString("display 6*7\r"));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join("\n")));
    QCOMPARE(next, steps.size());
    app->ExitInstance();
  }
};

int main(int, char **) { return session_qtest_main<CmdResTest>("qtest_cmdres"); }

#include "cmdres_test.moc"
