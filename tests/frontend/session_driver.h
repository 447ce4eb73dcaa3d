// For QtTests that run the windowed program with its engine in-process: a
// scratch folder as the current directory, settings store and runtime
// folder, and a driver that runs the test's steps one at a time, each when
// the engine waits for a key with nothing queued.
#pragma once
#include <QDir>
#include <QObject>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <functional>
#include <vector>

#include "frontend/shell/nuvraapp.h"
#include "platform/settings_store.h"
#include "w/keyqueue.h"
#include "w/procsetup.h"

// False when the folder cannot be had.  The automatic update check is off.
inline bool session_scratch(const QTemporaryDir &dir) {
  if (!dir.isValid() || !QDir::setCurrent(dir.path())) return false;
  qputenv("NUVRA_PREFS_DIR", (dir.path() + "/prefs").toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
  process_setup();
  // No update reminder at start, and no --more-- pauses (the Results
  // window pages by its rows): both would wait for an answer.  A test of
  // paging turns more on.
  (void)reg_write_setting("set_w", "update_query", "0");
  (void)reg_write_setting("set_w", "more", "1");
  return true;
}

// Types a command (lines apart by newlines) into the Command window and
// presses Enter.
inline void session_type_command(QPlainTextEdit *cmd, const QString &text) {
  cmd->setPlainText(text);
  QTest::keyClick(cmd, Qt::Key_Return);
}

// Runs the program's loop with the steps; *rc is Run's status.  A step
// that waits in a loop of its own is not entered again meanwhile.  With
// ready, a step also waits until it holds (the engine's wait can be reached
// from inside a loop that pumps, such as a graph's replay).  The number of
// steps run.
inline size_t session_run_steps(NuvraApp *app, const std::vector<std::function<void()>> &steps,
                                int *rc, const std::function<bool()> &ready = {}) {
  size_t next = 0;
  bool in_step = false;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    if (in_step || !keyq.waiting || keyq_not_empty() || next >= steps.size()) return;
    if (ready && !ready()) return;
    in_step = true;
    steps[next++]();
    in_step = false;
  });
  driver.start(30);
  *rc = app->Run();
  driver.stop();
  return next;
}

// Runs the steps as session_run_steps does and reports what the test
// collected: Run's status 0, no failure (each one a warning), every step run.
inline void session_run_checked(NuvraApp *app, const std::vector<std::function<void()>> &steps,
                                const QStringList &failures) {
  int rc = -1;
  const size_t ran = session_run_steps(app, steps, &rc);
  QCOMPARE(rc, 0);
  for (const QString &fault : failures) qWarning("%s", qPrintable(fault));
  QVERIFY2(failures.isEmpty(), "see the warnings above");
  QCOMPARE(ran, steps.size());
}

// The windowed program made with -q and the test's slots run with the
// program in test.app.
template <class Test>
int session_qtest_run(const char *test_name) {
  static char prog[] = "wnuvra", q[] = "-q";
  char *argv[] = {prog, q, nullptr};
  NuvraApp app(2, argv);
  Test test;
  test.app = &app;
  std::vector<char> name(test_name, test_name + strlen(test_name) + 1);
  char *targv[] = {name.data(), nullptr};
  return QTest::qExec(&test, 1, targv);
}

// The main of a test of the windowed program run with no file: a scratch
// folder, the program made with -q, the test's slots run with the program
// in test.app.  2 when the folder cannot be had.
template <class Test>
int session_qtest_main(const char *test_name) {
  QTemporaryDir dir;
  if (!session_scratch(dir)) return 2;
  return session_qtest_run<Test>(test_name);
}
