// The Variables window shows the dataset at every prompt: each command that
// changes the variables' set, order, names, types, formats or labels, or
// replaces the dataset, run right after a use or a save (when the
// data-change counter is back at 0, the value the window saw last), leaves
// the window's rows equal to what _describe lists; and a click on the first
// row after a use puts that dataset's first name into the Command window,
// none after a drop of all variables.  Run offscreen and again on a display
// with a window manager (with_openbox.sh).
#include <QTreeView>
#include <QtTest>
#include <functional>
#include <vector>

#include "frontend/engine_text.h"
#include "frontend/shell/consolewindows.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/nuvraapp.h"
#include "session_driver.h"
#include "support/files.h"

namespace {

// Two datasets, a delimited file, a plain text file and a do-file of input.
const char PREP_DO[] =
    "drop _all\n"
    "set obs 3\n"
    "generate alpha = _n\n"
    "generate beta = 2*_n\n"
    "label variable beta \"the beta\"\n"
    "save first, replace\n"
    "drop _all\n"
    "set obs 3\n"
    "generate len = _n\n"
    "generate str4 supp = \"vc\"\n"
    "generate byte dose = 5\n"
    "label variable dose \"dose in mg\"\n"
    "save chick, replace\n";
const char INPUT_DO[] =
    "input gamma\n"
    "1\n"
    "2\n"
    "3\n"
    "end\n";

// Each case: what brings the counter back to 0, then the command.
struct Case {
  const char *before, *command;
};
const Case CASES[] = {
    {"drop _all", "use first, clear"},
    {"use first, clear", "use chick, clear"},
    {"use first, clear", "drop _all"},
    {"save cur, replace", "clear"},
    {"use first, clear", "insheet using tg.csv, clear"},
    {"use first, clear", "infile u v using raw.txt, clear"},
    {"use first, clear", "do input.do"},
    {"use first, clear", "_merge using chick"},
    {"use first, clear", "append using chick"},
    {"use first, clear", "preserve\ndrop beta\nrestore"},
    {"use first, clear", "rename alpha a1"},
    {"use first, clear", "order beta alpha"},
    {"use first, clear", "format alpha %9.2f"},
    {"use first, clear", "label variable alpha \"x\""},
    {"use first, clear", "keep beta"},
    {"use first, clear", "tovi (void) nv_addvar(\"double\", \"nv1\")"},
    {"use first, clear", "tovi nv_varlabel(\"alpha\", \"set in tovi\")"},
    {"use first, clear", "tovi nv_varformat(\"alpha\", \"%6.1f\")"},
    {"use first, clear", "generate h = 1"},
    {"use chick, clear", "generate double w = 2"},
    {"save cur, replace", "format len %5.2f"},
    {"save cur, replace", "label variable len \"length\""},
    {"save cur, replace", "order dose"},
    {"save cur, replace", "recast double dose"},
    {"save cur, replace", "replace supp = \"orange juice\""},
    {"save cur, replace", "drop _all"},
    {"use first, clear", "use first, clear"},
};

// The rows of the last _describe: name, label, type and format of each
// variable line between the table's second rule and its last one.
QStringList describe_rows(const QStringList &lines) {
  const QString rule(79, QChar('-'));
  int start = -1;
  for (int i = lines.size() - 1; i >= 0; --i)
    if (lines[i].startsWith(". _describe")) {
      start = i;
      break;
    }
  QStringList rows;
  if (start < 0) return {"no _describe"};
  int rules = 0;
  for (int i = start + 1; i < lines.size(); ++i) {
    if (lines[i] == rule) {
      if (++rules == 3) break;
      continue;
    }
    if (rules != 2) continue;
    // name (15), blank, type (6), blank, format field, blank, value label (9), notes (2), label.
    const QString &l = lines[i];
    const QStringList words = l.simplified().split(' ');
    if (words.size() < 3) return {"odd line: " + l};
    rows << QStringList{words[0], l.mid(44).trimmed(), words[1], words[2]}.join('|');
  }
  return rows;
}

}  // namespace

class VarSyncTest : public QObject {
  Q_OBJECT
 public:
  NuvraApp *app = nullptr;

 private slots:
  void paneFollowsEveryCommand() {
    QVERIFY(app->InitInstance());
    MainFrame *f = MainFrame::instance();
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    CmdEdit *cmd = CmdEdit::instance();
    VariableView *var = VariableView::instance();
    QVERIFY(cmd && var);
    QTreeView *vl = var->list();
    QAbstractItemModel *vm = vl->model();
    test_write_file("prep.do", PREP_DO);
    test_write_file("input.do", INPUT_DO);
    test_write_file("tg.csv", "u,w\n1,2\n");
    test_write_file("raw.txt", "1 2\n3 4\n");

    QStringList failures;
    auto check = [&](bool ok, const QString &what) {
      if (!ok) failures << what;
    };
    auto run = [&](const QString &text) { session_type_command(cmd, text); };
    auto pane_rows = [&] {
      QStringList rows;
      for (int r = 0; r < vm->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 4; ++c) cells << vm->index(r, c).data().toString();
        rows << cells.join('|');
      }
      return rows;
    };
    std::vector<std::function<void()>> steps;
    steps.push_back([&] { run("set linesize 120\nquietly do prep.do"); });
    for (const Case &c : CASES) {
      steps.push_back([&, c] { run(c.before); });
      steps.push_back([&, c] { run(c.command); });
      steps.push_back([&] { run("_describe, fullnames"); });
      steps.push_back([&, c] {
        const QStringList want = describe_rows(results_lines()), have = pane_rows();
        check(have == want, QString("after %1 then %2:\n  pane:     %3\n  describe: %4")
                                .arg(c.before, c.command, have.join("; "), want.join("; ")));
      });
    }
    // A click in the middle of the first row's name, as the window shows it.
    auto click_first_row = [&] {
      cmd->clear();
      vl->clearSelection();
      const QRect r = vl->visualRect(vm->index(0, 0));
      check(vl->isVisible() && r.isValid() && vl->viewport()->rect().contains(r.center()),
            "the first row is on screen");
      QTest::mouseClick(vl->viewport(), Qt::LeftButton, {}, r.center());
      return cmd->toPlainText();
    };
    steps.push_back([&] { run("use first, clear"); });
    steps.push_back([&] {
      const QString got = click_first_row();
      check(got == " alpha", "a click after use first: '" + got + "'");
      run("save first, replace\ndrop _all");
    });
    steps.push_back([&] {
      check(vm->rowCount() == 0, QString("rows after drop _all: %1").arg(vm->rowCount()));
      run("use chick, clear");
    });
    steps.push_back([&] {
      const QString got = click_first_row();
      check(got == " len", "a click after use chick: '" + got + "'");
    });
    steps.push_back([&] { keyq_push_string("exit, clear\r"); });
    int rc = -1;
    const size_t ran = session_run_steps(app, steps, &rc);
    QCOMPARE(rc, 0);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QCOMPARE(ran, steps.size());
    app->ExitInstance();
  }
};

int main(int, char **) { return session_qtest_main<VarSyncTest>("qtest_varsync"); }

#include "varsync_test.moc"
