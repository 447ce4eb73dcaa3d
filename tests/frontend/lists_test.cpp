// The Review and Variables windows, the title and Open Recent with the
// engine in-process: return codes shown at the next line, pushed rows, the
// full list's drop, the maximum, Clear All, the keys and clicks of both
// lists, saving the Review, the Variables rows and the model's signals of a
// refresh, the marker never listed, Drop's question, the click target, the
// dataset in the title, recent entries that expand nothing, and the columns
// kept for the next start.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <functional>
#include <vector>

#include "frontend/engine_text.h"
#include "engine/core/datamem.h"
#include "engine/output/layout.h"
#include "engine/output/pane.h"
#include "engine/session/settings.h"
#include "frontend/shell/consolewindows.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/nuvraapp.h"
#include "platform/settings_store.h"
#include "w/bootstrap.h"
#include "w/bridge.h"
#include "w/keyqueue.h"
#include "w/recent.h"
#include "w/review.h"
#include "w/varwin.h"
#include "session_driver.h"
#include "support/files.h"

namespace {

// Column 0 is the number, 1 the command and any other the return code. It reads the engine's rows
// and not the view's model, which the checks through rm cover separately.
QStringList review_column(int c) {
  QStringList out;
  for (const ReviewRow &r : review_rows())
    out << (c == 0 ? QString::number(r.number) : QString::fromStdString(c == 1 ? r.command : r.rc));
  return out;
}

// A file that cannot be opened gives the same empty result as an empty one. Without the Text flag
// the \r\n pairs stay as they are on disk, which the Save All check compares.
QByteArray read_text(const QString &name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers the next question box with Yes and keeps its text.
void answer_yes(QString *text) {
  // Call this before the command that asks: the box holds that command up, and the timer fires
  // inside the box's own event loop. It fires once, so with no box visible after 50 ms nothing is
  // answered. The string must outlive the timer.
  QTimer::singleShot(50, [text] {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
        *text = box->text();
        box->button(QMessageBox::Yes)->click();
        return;
      }
  });
}

// Ten variables of three observations: eight floats, a byte, a string.
const char VARS_DO[] =
    "drop _all\n"
    "set obs 5\n"
    "generate v1 = _n\n"
    "label variable v1 \"first one\"\n"
    "generate byte v2 = 2*_n\n"
    "generate v3 = _n^2\n"
    "generate v4 = 4*_n\n"
    "generate v5 = 5*_n\n"
    "generate v6 = 6*_n\n"
    "generate v7 = 7*_n\n"
    "generate v8 = 8*_n\n"
    "generate v9 = 9*_n\n"
    "generate str5 s10 = \"ab\"\n";
}  // namespace

// One slot plays a whole session as a list of steps. A step typically checks what the previous
// step's command did and then types the next one, because return codes and refreshed lists are
// there only when the engine is back at its prompt. The steps build on each other's rows,
// variables and files, so their order matters.
class ListsTest : public QObject {
  Q_OBJECT
 public:
  // Both are set by main() before the test runs. The application belongs to main().
  NuvraApp *app = nullptr;
  QString dir;

 private slots:
  void reviewVariablesTitleAndRecent() {
    QVERIFY(app->InitInstance());
    MainFrame *f = MainFrame::instance();
    f->show();
    CmdEdit *cmd = CmdEdit::instance();
    ReviewView *rev = ReviewView::instance();
    VariableView *var = VariableView::instance();
    QVERIFY(cmd && rev && var);
    QTreeView *rl = rev->list(), *vl = var->list();
    QAbstractItemModel *rm = rl->model(), *vm = vl->model();
    test_write_file("vars.do", VARS_DO);

    // The steps capture the locals here by reference, which holds because session_run_steps()
    // returns before this method does.
    std::vector<std::function<void()>> steps;
    QStringList failures;
    // QVERIFY inside a lambda would leave only the lambda. Failures are collected instead, so the
    // session still reaches its exit and they are reported together at the end.
    auto check = [&](bool ok, const QString &what) {
      if (!ok) failures << what;
    };
    auto run = [&](const QString &text) { session_type_command(cmd, text); };
    auto var_names = [&] {
      QStringList n;
      for (int r = 0; r < vm->rowCount(); ++r) n << vm->index(r, 0).data().toString();
      return n.join(' ');
    };
    // Gives the centre point of the row's first cell in viewport coordinates, which is why the
    // clicks go to viewport() and not to the list.
    auto row_rect = [&](QTreeView *l, int row) { return l->visualRect(l->model()->index(row, 0)).center(); };
    // In the row signals, argument 1 is the first row and argument 2 the last, both included.
    QSignalSpy removed(rm, &QAbstractItemModel::rowsRemoved);
    QSignalSpy v_reset(vm, &QAbstractItemModel::modelReset);
    QSignalSpy v_ins(vm, &QAbstractItemModel::rowsInserted);
    QSignalSpy v_rem(vm, &QAbstractItemModel::rowsRemoved);
    QSignalSpy v_chg(vm, &QAbstractItemModel::dataChanged);
    auto clear_spies = [&] {
      for (QSignalSpy *s : {&removed, &v_reset, &v_ins, &v_rem, &v_chg}) s->clear();
    };
    QString question;
    const QString auto_path = QDir(dir).absoluteFilePath("auto.dta");
    const QString odd_path = QDir(dir).absoluteFilePath("a$b`c.dta");
    const QString prog_path = QDir(dir).absoluteFilePath("prog.dta");

    // ---- Review -----------------------------------------------------------
    steps.push_back([&] {
      // The record is the frame's outer rectangle, title bar included.
      const QRect outer = f->frameGeometry();
      // These are the numbers main() stored under NuvraWin: left 20, top 30, width 900, height
      // 650.
      check(outer == QRect(20, 30, 900, 650), QString("main window at NuvraWin: %1,%2 %3x%4")
                                                   .arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height()));
      run("display 1");
    });
    steps.push_back([&] {
      check(review_column(1) == QStringList{"display 1"} && review_column(2) == QStringList{""},
            "a successful command, empty _rc: " + review_column(2).join('|'));
      run("display 1 +");
    });
    steps.push_back([&] {
      check(review_column(2).value(1) == "198", "198 at the next line: " + review_column(2).join('|'));
      check(rm->index(1, 2).data(Qt::ForegroundRole).value<QColor>() == QColor(255, 0, 0), "failing row red");
      check(rm->index(0, 2).data(Qt::ForegroundRole).value<QColor>() == QColor(0, 0, 0), "other rows black");
      test_write_file("p.do", "push display 5\npush display 6\n");
      run("do p.do");
    });
    steps.push_back([&] {
      check(review_column(1).mid(2) == (QStringList{"do p.do", "display 5", "display 6"}),
            "pushed rows after the do row: " + review_column(1).join('|'));
      check(review_column(0).mid(2) == (QStringList{"3", "4", "5"}), "numbered in push order");
      check(review_column(2).mid(2) == (QStringList{"", "-", "-"}), "_rc - for pushed rows");
      // Five rows are there already: two display lines, the do line and two pushed ones. With 4995
      // more the list is exactly full, and the next typed command sets off the drop.
      for (int i = 0; i < 4995; ++i) gui_review_add("filler", 1);
      check(review_rows().size() == 5000, QString("5000 rows: %1").arg(review_rows().size()));
      removed.clear();
      run("display 2");
    });
    steps.push_back([&] {
      // 5000 - 50 + 1 for the new command is 4951. The rows left keep their numbers, so the first
      // is 51.
      check(review_rows().size() == 4951 && review_rows().front().number == 51,
            QString("the 50 oldest dropped: %1 rows").arg(review_rows().size()));
      check(!removed.isEmpty() && removed[0][1].toInt() == 0 && removed[0][2].toInt() == 49,
            "one removal of rows 0-49 first");
      rev->command(REVIEW_CLEAR_ALL);
      // The 19 fillers and the set command's own row make up the 20 rows that the next step starts
      // from.
      for (int i = 0; i < 19; ++i) gui_review_add("filler", 1);
      run("set reventries 10");
    });
    steps.push_back([&] {
      check(review_rows().size() == 9, QString("reventries 10 over 20 rows: %1").arg(review_rows().size()));
      rev->command(REVIEW_CLEAR_ALL);
      run("display 3");
    });
    steps.push_back([&] {
      check(review_column(0) == QStringList{"1"}, "numbered 1 after Clear All: " + review_column(0).join('|'));
      run("display 10\ndisplay 20\ndisplay 30");
    });
    steps.push_back([&] {
      rl->setFocus();
      rl->clearSelection();
      // Row 0 is "display 3"; rows 1 to 3 are the three lines typed together, each with a row of
      // its own.
      for (int r = 1; r <= 3; ++r)
        rl->selectionModel()->select(rm->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
      QTest::keyClick(rl, Qt::Key_Space);
      check(cmd->toPlainText() == "display 10 \ndisplay 20 \ndisplay 30 ", "Space: " + cmd->toPlainText());
      QTest::keyClick(cmd, Qt::Key_Return);
    });
    steps.push_back([&] {
      const QStringList l = results_lines();
      // The same numbers were already printed when the lines were first typed, so the last
      // occurrence of each is the one that counts.
      const int a = l.lastIndexOf("10"), b = l.lastIndexOf("20"), c = l.lastIndexOf("30");
      check(a >= 0 && a < b && b < c, "three lines run in order");
      QTest::mouseClick(rl->viewport(), Qt::LeftButton, {}, row_rect(rl, 1));
      check(cmd->toPlainText() == "display 10", "a click copies the row: " + cmd->toPlainText());
      check(cmd->textCursor().position() == cmd->toPlainText().size(), "caret at the end");
      QTest::mouseClick(rl->viewport(), Qt::LeftButton, Qt::ControlModifier, row_rect(rl, 2));
      check(rev->selected_rows().size() == 2 && cmd->toPlainText().isEmpty(), "two selected clear it");
      // The file exists beforehand and is longer, so any of its text left behind by the save would
      // make the comparison fail.
      test_write_file("saved.do", "an older and much longer file than the one saved now\r\n");
      rev->command(REVIEW_SAVE_ALL, "saved.do");
      QByteArray want;
      for (const ReviewRow &r : review_rows()) want += QByteArray::fromStdString(r.command) + "\r\n";
      check(read_text("saved.do") == want, "Save All: " + QString::fromLatin1(read_text("saved.do")));
      // ---- Variables -----------------------------------------------------------
      run("do vars.do");
    });
    steps.push_back([&] {
      check(var_names() == "v1 v2 v3 v4 v5 v6 v7 v8 v9 s10", "dataset order: " + var_names());
      check(vm->index(0, 1).data().toString() == "first one", "label");
      check(vm->index(1, 2).data().toString() == "byte" && vm->index(9, 2).data().toString() == "str5", "types");
      check(vm->index(0, 3).data().toString() == "%9.0g", "format: " + vm->index(0, 3).data().toString());
      check(vm->headerData(0, Qt::Horizontal).toString() == "Name", "column titles");
      clear_spies();
      run("drop v2 v4 v6 v8 s10");
    });
    steps.push_back([&] {
      check(var_names() == "v1 v3 v5 v7 v9", "10 to 5: " + var_names());
      // Row 0 stays v1, while rows 1 to 4 go from v2 v3 v4 v5 to v3 v5 v7 v9: four changes, then
      // one removal of the other five rows.
      check(v_reset.isEmpty() && v_ins.isEmpty() && v_chg.size() == 4, QString("4 rows changed in place: %1").arg(v_chg.size()));
      check(v_rem.size() == 1 && v_rem[0][1].toInt() == 5 && v_rem[0][2].toInt() == 9, "surplus 5-9 deleted at the end");
      run("do vars.do");
    });
    steps.push_back([&] {
      // Cleared here and not before the do-file, so that the refresh back to ten variables is not
      // counted.
      clear_spies();
      run("drop v5 v6 v7 v8 v9 s10");
    });
    steps.push_back([&] {
      check(var_names() == "v1 v2 v3 v4", "10 to 4: " + var_names());
      // Going from ten rows to four takes another path than going to five: the model is reset and
      // rows 0 to 3 are inserted, with no edits in place.
      check(v_reset.size() == 1 && v_ins.size() == 1 && v_ins[0][1].toInt() == 0 && v_ins[0][2].toInt() == 3,
            "cleared and 4 rows inserted");
      clear_spies();
      run("rename v3 w3");
    });
    steps.push_back([&] {
      check(v_chg.size() == 1 && v_chg[0][0].toModelIndex().row() == 2 && v_rem.isEmpty() && v_ins.isEmpty(),
            "a rename changes one row");
      clear_spies();
      gui_vars_refresh();
      gui_vars_refresh();
      check(v_chg.isEmpty() && v_ins.isEmpty() && v_rem.isEmpty() && v_reset.isEmpty(), "no change, no repaint");
      run("_regress v1 w3");
    });
    steps.push_back([&] {
      // The regression adds a marker to the engine's table, which then counts 5, while the model
      // stays at the 4 real variables.
      check(var_table.count == 5 && vm->rowCount() == 4 && !var_names().contains("(e)"),
            "marker not listed: " + var_names());
      // Drop with one row: the bare name, no trailing blank.
      vl->clearSelection();
      vl->selectionModel()->select(vm->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
      answer_yes(&question);
      var->command(VARWIN_DROP);
      check(question == "Are you sure you want to drop variable 'v1'?", "one-row question: " + question);
      check(queued() == "drop v1\r", "drop v1: " + queued());
    });
    steps.push_back([&] {
      vl->selectAll();
      answer_yes(&question);
      var->command(VARWIN_DROP);
      check(question == "Are you sure you want to drop 3 variables?", "three-row question: " + question);
      // With several rows each name is followed by a blank, the last one too. The marker is
      // neither counted in the question nor named in the command.
      check(queued() == "drop v2 w3 v4 \r", "drop of three: " + queued());
    });
    steps.push_back([&] {
      check(vm->rowCount() == 0, QString("list empty: %1").arg(var_names()));
      // The menu is built anew for the caller, who has to delete it.
      QMenu *m = var->build_context_menu();
      for (QAction *a : m->actions())
        if (a->data().toInt() == VARWIN_NOTES_DATA) check(!a->isEnabled(), "notes for data disabled");
      delete m;
      run("do vars.do");
    });
    steps.push_back([&] {
      cmd->setPlainText("summarize");
      vl->setFocus();
      QTest::keyClick(vl, Qt::Key_X);
      // The key goes on to the Command window, after a blank: 9 letters, the blank and the x put
      // the caret at 11.
      check(cmd->toPlainText() == "summarize x" && cmd->textCursor().position() == 11,
            "typing x: " + cmd->toPlainText());
      cmd->setPlainText("summarize v1");
      // Enter in the list runs the text that stands in the Command window and empties it.
      QTest::keyClick(vl, Qt::Key_Return);
      check(queued() == "summarize v1\r" && cmd->toPlainText().isEmpty(), "Enter in the list: " + queued());
    });
    steps.push_back([&] {
      // A dialog's field owns the click target.
      QLineEdit field;
      field.setText("price");
      VarClickTarget t{}, saved{};
      gui_clear_varclick_target(&t);
      std::snprintf(t.title, sizeof t.title, "%s", "Variables");
      t.window = handle_of(&field);
      // The current target is saved before it is replaced and put back below, while the field
      // still exists. Otherwise the target would keep the handle of a destroyed widget once the
      // step ends.
      gui_get_varclick_target(&saved);
      gui_set_varclick_target(&t);
      cmd->setPlainText("");
      vl->clearSelection();
      QTest::mouseClick(vl->viewport(), Qt::LeftButton, {}, vl->visualRect(vm->index(2, 0)).center());
      check(field.text() == "price v3" && cmd->toPlainText().isEmpty(), "click into the field: " + field.text());
      gui_set_varclick_target(&saved);
      QTest::mouseClick(vl->viewport(), Qt::LeftButton, {}, vl->visualRect(vm->index(3, 0)).center());
      // The blank comes before the name even when the window is empty.
      check(cmd->toPlainText() == " v4", "click into the Command window: " + cmd->toPlainText());
      cmd->clear();
      // ---- title and Open Recent ---------------------------------------------
      run("save auto, replace\nuse auto, clear");
    });
    steps.push_back([&] {
      check(f->windowTitle() == "Nuvra/Core 10.0 - " + auto_path, "title: " + f->windowTitle());
      const auto acts = f->recent_menu()->actions();
      check(!acts.isEmpty() && acts.size() <= 20 && acts[0]->text() == auto_path &&
                acts[0]->data().toInt() == 2000,
            "Open Recent: " + (acts.isEmpty() ? QString() : acts[0]->text()));
      QFile::copy("auto.dta", odd_path);
      QFile::copy("auto.dta", prog_path);
      recent_add(recent_datasets, odd_path.toLatin1().constData(), -1);
      // Read again after recent_add(), because the new entry now stands first and the ids follow
      // the position in the menu.
      const auto now = f->recent_menu()->actions();
      for (int i = 0; i < now.size(); ++i) check(now[i]->data().toInt() == 2000 + i, "ids 2000 on");
      now[0]->trigger();
      // In the name a$b`c.dta both $ and ` get a backslash, giving a\$b\`c.dta, so the engine
      // takes them as characters and not as the start of a macro.
      check(queued() == "use `\"" + QString(odd_path).replace("$", "\\$").replace("`", "\\`") + "\"'\r",
            "quoted use: " + queued());
    });
    steps.push_back([&] {
      check(f->windowTitle() == "Nuvra/Core 10.0 - " + odd_path, "odd file loaded: " + f->windowTitle());
      // Only the last three lines are searched, since the failed command near the start left its
      // own return code in the Results.
      check(!results_lines().mid(results_lines().size() - 3).join('|').contains("r("),
            "no error: " + results_lines().mid(results_lines().size() - 3).join('|'));
      run("program define addr\nwindow menu add_recentfiles \"" + prog_path + "\", rlevel(1)\nend");
    });
    steps.push_back([&] { run("addr"); });
    steps.push_back([&] {
      check(recent_datasets.items.at(0) == prog_path.toStdString(), "rlevel(1) from a program");
      test_write_file("u.do", ("use \"" + auto_path + "\", clear\n").toStdString());
      run("do u.do");
    });
    steps.push_back([&] {
      check(recent_datasets.items.at(0) == prog_path.toStdString(), "a do-file's use stays out of the list");
      check(f->windowTitle() == "Nuvra/Core 10.0 - " + auto_path, "but the title shows it");
      // Adds a last row with a longer type and format than the floats have, for the width checks
      // in the next step.
      run("generate double dd = 1");
    });
    steps.push_back([&] {
      // ---- columns -----------------------------------------------------------
      QHeaderView *h = vl->header();
      // moveSection() takes positions on screen, while resizeSection() and sectionSize() take the
      // column's own number. Column 1 is therefore Label wherever it has been moved.
      h->moveSection(0, 2);
      h->resizeSection(1, 200);
      h->resizeSection(2, 20);
      gui_vars_reset_columns();
      // Type and Format show their titles whole; Label takes the rest of
      // the list's width, so that no column is behind the pane's edge.
      const int others = h->sectionSize(0) + h->sectionSize(2) + h->sectionSize(3);
      // Type gets at least 40 and Format at least 50, or more if the title needs it. With 70, 40
      // and 50 in a viewport of 300, Label gets 140, but not less than its own title needs.
      check(h->sectionSize(0) == 70 && h->sectionSize(2) >= std::max(40, h->sectionSizeHint(2)) &&
                h->sectionSize(3) >= std::max(50, h->sectionSizeHint(3)) &&
                h->sectionSize(1) == std::max(vl->viewport()->width() - others, h->sectionSizeHint(1)),
            QString("reset widths %1 %2 %3 %4 in %5")
                .arg(h->sectionSize(0)).arg(h->sectionSize(1)).arg(h->sectionSize(2)).arg(h->sectionSize(3))
                .arg(vl->viewport()->width()));
      h->moveSection(h->visualIndex(0), 0);
      // At these widths "double" and "%10.0g" are drawn whole, not cut to
      // "do..." and "%10....": the ink of each reaches the end of its text.
      const int dd = vm->rowCount() - 1;
      // The gap that Qt's common style leaves between the cell's edge and its text.
      const int margin = vl->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vl) + 1;
      for (int c : {2, 3}) {
        vl->scrollTo(vm->index(dd, c));
        QApplication::processEvents();
        const QImage img = vl->viewport()->grab().toImage();
        const QString text = vm->index(dd, c).data().toString();
        const QRect r = vl->visualRect(vm->index(dd, c));
        // Cell rectangles are in logical pixels and the grabbed image in device pixels, so the
        // coordinates are scaled before pixels are read.
        const qreal dpr = img.devicePixelRatio();
        int last = -1;
        // Columns are scanned from left to right, so last ends as the rightmost one with a dark
        // pixel, or -1 if the cell has none.
        for (int x = (int)(r.left() * dpr); x <= (int)(r.right() * dpr) && x < img.width(); ++x)
          for (int y = (int)(r.top() * dpr); y <= (int)(r.bottom() * dpr) && y < img.height(); ++y)
            if (qGray(img.pixel(x, y)) < 128) last = x;
        // With the cell at 100, a margin of 3, text 40 wide and a ratio of 2, end is 286. Ink up
        // to 283 is enough, as a glyph may stop short of its advance width.
        const int end = (int)((r.left() + margin + vl->fontMetrics().horizontalAdvance(text)) * dpr);
        check(text == (c == 2 ? "double" : "%10.0g") && last >= end - 3 && last < (int)(r.right() * dpr),
              QString("%1 whole at %2 pixels: ink to %3 of %4").arg(text).arg(r.width()).arg(last).arg(end));
      }
      gui_review_reset_columns();
      check(rl->header()->sectionSize(1) == 185, "Review widths reset");
      // The layout saved here differs from the one just reset, so a new view that ignored the
      // saved settings would not pass.
      h->moveSection(0, 2);
      h->resizeSection(1, 200);
      h->resizeSection(3, 30);
      rl->header()->moveSection(2, 0);
      rl->header()->resizeSection(1, 300);
      var->SaveColumns();
      rev->SaveColumns();
      auto *v2 = new VariableView;
      // A second view stands in for the next start, as it reads the saved columns when it is
      // built. It has no parent, so it is deleted here.
      check(v2->list()->header()->visualIndex(0) == 2 && v2->list()->header()->sectionSize(1) == 200 &&
                v2->list()->header()->sectionSize(3) == 30,
            "Variables columns at the next start, as saved");
      delete v2;
      auto *r2 = new ReviewView;
      check(r2->list()->header()->visualIndex(2) == 0 && r2->list()->header()->sectionSize(1) == 300,
            "Review columns at the next start");
      delete r2;
      // Goes straight into the key queue and ends the session, so this has to be the last step.
      keyq_push_string("exit, clear\r");
    });

    // Starts at -1 so that a code that was not filled in cannot pass for success. Comparing next
    // with the number of steps shows that the session did not end early.
    int rc = -1;
    const size_t next = session_run_steps(app, steps, &rc);
    QCOMPARE(rc, 0);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join("\n")));
    QCOMPARE(next, steps.size());
    app->ExitInstance();
  }
};

// A main() of its own, because the scratch directory and the saved rectangle must be in place
// before the application starts. It returns 2 if that setup fails, otherwise the result of
// qExec().
int main(int, char **) {
  // Declared before the application and so destroyed after it: the directory is removed only when
  // the application is gone.
  QTemporaryDir dir;
  if (!session_scratch(dir)) return 2;
  // The main window's saved rectangle, where it opens.
  if (reg_write_setting("Nuvra", "NuvraWin", "20,30,900,650")) return 2;
  static char prog[] = "wnuvra", q[] = "-q";
  char *argv[] = {prog, q, nullptr};
  NuvraApp app(2, argv);
  ListsTest test;
  test.app = &app;
  // Links in the path are resolved, because the title and the recent entries are compared with it
  // character by character.
  test.dir = QDir(dir.path()).canonicalPath();
  static char name[] = "qtest_lists";
  // QtTest gets an argument list of its own, so it does not take the application's -q for one of
  // its options.
  char *targv[] = {name, nullptr};
  return QTest::qExec(&test, 1, targv);
}

#include "lists_test.moc"
