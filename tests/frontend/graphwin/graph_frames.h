// What the graph frames' QtTest programs share: a command run at once, the
// visible graph frames, and closing them all with their deferred deletes.
#pragma once
#include <QApplication>
#include <QList>

#include "engine/interp/frontend.h"
#include "frontend/graphwin/graphframe.h"

// The command's return code; -999 when the engine refused to run it.
inline int run(const char *cmd) {
  int rc = -1;
  if (!run_command_now(cmd, &rc, false)) return -999;
  return rc;
}

inline QList<GraphFrame *> frames() {
  QList<GraphFrame *> v;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *f = qobject_cast<GraphFrame *>(w); f && f->isVisible()) v.push_back(f);
  return v;
}

inline void close_all() {
  for (GraphFrame *f : frames()) f->close();
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}
