// What the windows' tests read of the engine: the Results pane's stored
// lines and what waits in the key queue.
#pragma once
#include <QString>
#include <QStringList>

#include "engine/output/layout.h"
#include "engine/output/pane.h"
#include "w/keyqueue.h"

inline QStringList results_lines() {
  QStringList out;
  for (int32_t n = pane_lowest_top(&pane_results); n < pane_results.newest; ++n) {
    const unsigned char *line = pane_line(&pane_results, n);
    if (!line) continue;
    int len = 0;
    const unsigned char *t = qline_text(line, &len);
    out << QString::fromLatin1((const char *)t, len);
  }
  return out;
}

inline QString queued() {
  QString s;
  for (uint32_t i = keyq.read_index; i != keyq.write_index; i = (i + 1) % keyq.capacity)
    s += QChar(keyq.buffer[i]);
  return s;
}
