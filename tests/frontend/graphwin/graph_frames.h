// What the graph frames' QtTest programs share: a command run at once, the
// visible graph frames, and closing them all with their deferred deletes.
#pragma once
#include <QApplication>
#include <QList>
#include <QtTest>
#include <functional>
#include <vector>

#include "engine/interp/frontend.h"
#include "frontend/graphwin/graphframe.h"
#include "graphics/core/gphctx.h"
#include "frontend/session_driver.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/nuvraapp.h"
#include "w/keyqueue.h"

// The command's return code; -999 when the engine refused to run it.
inline int run(const char *cmd) {
  int rc = -1;
  if (!run_command_now(cmd, &rc, false)) return -999;
  return rc;
}

// A graph of one rectangle on a white page, drawn into a graph window; the
// commands' return codes or-ed.
inline int draw_graph() {
  int rc = run("gdi init 6 4 255 255 255");
  rc |= run("gdi rectangle 8000 5000 24000 16000");
  rc |= run("gdi end");
  QApplication::processEvents();
  return rc;
}

inline QList<GraphFrame *> frames() {
  QList<GraphFrame *> v;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *f = qobject_cast<GraphFrame *>(w); f && f->isVisible()) v.push_back(f);
  return v;
}

// No graph of a frame is still being drawn (a graph's replay pumps the
// windows' events and holds its frame open until it ends).
inline bool graphs_drawn() {
  for (GraphFrame *f : frames())
    for (GraphView *v : f->Views())
      if (v->GetGraphContext() && !v->GetGraphContext()->drawn) return false;
  return true;
}

inline void close_all() {
  for (GraphFrame *f : frames()) f->close();
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

// The program started with its main frame shown, then each step run while
// the engine waits for a key; a last step closes the graph frames, runs
// done and ends the program, which must end with 0 after every step.
inline void run_graph_session(NuvraApp *app, std::vector<std::function<void()>> steps,
                              const std::function<void()> &done = {}) {
  QVERIFY(app->InitInstance());
  MainFrame::instance()->show();
  QApplication::processEvents();
  steps.push_back([&] {
    close_all();
    if (done) done();
    keyq_push_string("exit, clear\r");
  });
  int rc = -1;
  const size_t next = session_run_steps(app, steps, &rc);
  QCOMPARE(rc, 0);
  QCOMPARE(next, steps.size());
  app->ExitInstance();
}
