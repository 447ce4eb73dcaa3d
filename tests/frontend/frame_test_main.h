// The shared start of the main frame's QtTest programs: a scratch folder
// for the settings and the runtime files, and a frame shown and exposed.
#pragma once
#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include "frontend/shell/mainframe.h"

// Runs the test object with NUVRA_PREFS_DIR in a scratch folder, which the
// object learns through set_prefs.
template <class Test>
int run_with_scratch_prefs(int argc, char **argv) {
  QApplication app(argc, argv);
  QTemporaryDir dir;
  if (!dir.isValid()) return 2;
  qputenv("NUVRA_PREFS_DIR", (dir.path() + "/prefs").toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
  Test test;
  test.set_prefs(dir.path() + "/prefs");
  return QTest::qExec(&test, argc, argv);
}

// Shows the frame at the size and waits until it is exposed; false when it
// never is.
inline bool show_frame(MainFrame *f, int cx, int cy) {
  f->resize(cx, cy);
  f->show();
  f->activateWindow();
  if (!QTest::qWaitForWindowExposed(f)) return false;
  QCoreApplication::processEvents();
  return true;
}
