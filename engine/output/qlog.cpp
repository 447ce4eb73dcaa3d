// Named logs of the output streams: the file is opened through the file
// layer and attached to the stream's log set.
#include "engine/output/qlog.h"

#include <string>

#include "engine/core/objstore.h"
#include "engine/output/output.h"
#include "engine/output/qstream.h"
#include "engine/session/filelayer.h"

int qlog_open(const char *filename, bool qtag, QLog *log) {
  qstream *s = out_stream();
  if (!s) return 950;
  std::string name = filename;
  name.push_back('\0');
  const int fd = file_open(name.data(), FO_WRITE | FO_REPLACE);
  if (fd < 0) return -fd;
  log->fd = fd;
  log->qtag = qtag;
  if (qtag ? qstream_qtag_log(s, fd, 1) : qstream_text_log(s, fd, 1)) {
    file_close(fd);
    log->fd = -1;
    return 1000;
  }
  if (!obj_create_copy1(log->name, QLOG_OBJTYPE, 0, log, sizeof *log)) {
    qlog_close(log, true);
    return 950;
  }
  return 0;
}

void qlog_close(QLog *log, bool discard) {
  if (log->fd < 0) return;
  if (qstream *s = out_stream()) {
    const int op = discard ? 3 : 2;
    (void)(log->qtag ? qstream_qtag_log(s, log->fd, op) : qstream_text_log(s, log->fd, op));
  }
  file_close(log->fd);
  log->fd = -1;
}
