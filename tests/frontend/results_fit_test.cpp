// A first start in the default layout of a large screen: the Results window
// holds at least 80 columns, so that the tables laid out for 79 (the rules
// of _describe) show without a wrapped line.
#include <QApplication>
#include <QFile>
#include <QtTest>
#include <functional>
#include <vector>

#include "engine/output/output.h"
#include "engine/output/pane.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/nuvraapp.h"
#include "engine_text.h"
#include "session_driver.h"

class ResultsFitTest : public QObject {
  Q_OBJECT
 public:
  NuvraApp *app = nullptr;

 private slots:
  void aFirstStartShowsEightyColumns() {
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1280, 1024));
    QVERIFY(app->InitInstance());
    int32_t columns = -1, line_size = -1;
    QStringList described;
    std::vector<std::function<void()>> steps;
    steps.push_back([&] {
      columns = pane_results.columns;
      line_size = out_results->linesize;
      keyq_push_string("set obs 2\rgenerate alpha = _n\rgenerate str5 beta = \"b\"\r"
                       "label variable beta \"a label of forty characters, or so it is\"\r_describe\r");
    });
    steps.push_back([&] {
      const QStringList l = results_lines();
      described = l.mid(l.lastIndexOf(". _describe"));
      keyq_push_string("exit, clear\r");
    });
    int rc = -1;
    const size_t ran = session_run_steps(app, steps, &rc);
    QCOMPARE(rc, 0);
    QCOMPARE(ran, steps.size());
    QVERIFY2(line_size >= 80 && columns >= 80,
             qPrintable(QString("line size %1, %2 columns").arg(line_size).arg(columns)));
    QVERIFY2(described.filter(QString(79, '-')).size() == 3, qPrintable(described.join('\n')));
    for (const QString &line : described) QVERIFY2(!line.startsWith("> "), qPrintable(described.join('\n')));
    app->ExitInstance();
  }
};

// Offscreen, a screen of a desktop's size, where the default layout is the
// large one; on a display, its own screen.
int main(int, char **) {
  QTemporaryDir dir;
  if (!session_scratch(dir)) return 2;
  if (qgetenv("QT_QPA_PLATFORM") != "offscreen") return session_qtest_run<ResultsFitTest>("qtest_results_fit");
  QFile screen(dir.path() + "/screen.json");
  if (!screen.open(QIODevice::WriteOnly) ||
      screen.write(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
                   R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") <= 0)
    return 2;
  screen.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.fileName()).toLocal8Bit());
  return session_qtest_run<ResultsFitTest>("qtest_results_fit");
}

#include "results_fit_test.moc"
