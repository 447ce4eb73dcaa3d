// inviewer: the command's output is caught by a Qtag log on the Results
// stream while the Results window is detached from it, and the log file is
// then shown in a Viewer.
#include "engine/interp/inviewer.h"

#include <cstring>
#include <string>

#include "engine/core/objstore.h"
#include "engine/core/tmpfiles.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/logcmd.h"
#include "engine/output/qstream.h"
#include "engine/session/mainloop.h"
#include "viewer/viewer.h"
#include "w/gui.h"

namespace {

constexpr const char *INVIEWER_LOG = "__INVIEWER";

// Takes the command word (after an optional ":") and runs the command.
int run_rest() {
  const char *word = tok_next(tok_chars_std);
  if (tok_is(word, ":")) word = tok_next(tok_chars_std);
  cmd_set_word(word);
  return cmd_dispatch();
}

int inviewer_run() {
  char path[TMP_PATH_SIZE];
  tmp_newname(path);
  qstream *s = out_stream();
  if (!s) return 950;
  qstream_detach_sink(s);
  LogRecord log;
  strcpy(log.name, INVIEWER_LOG);
  if (int rc = log_open(path, LOG_NEW, &log, true, true, false)) {
    qstream_attach_sink(s);
    return rc;
  }
  (void)run_rest();
  out_newline();
  (void)log_close(&log, true);
  if (void *o = obj_lookup(INVIEWER_LOG, LOG_OBJTYPE)) obj_delete(o);
  qstream_attach_sink(s);
  const std::string link = std::string("\"") + path + "\", qtag";
  (void)viewer_goto(viewer_get(), link.c_str(), -2);
  return 0;
}

}  // namespace

int inviewer_cmd() {
  if (eng_batch_mode) {
    (void)run_rest();
    return 0;
  }
  if (help_busy) {
    out_note({"help system busy -- cannot complete request"});
    return 0;
  }
  const unsigned char busy = cmd_busy;
  cmd_busy = 0;
  const int rc = inviewer_run();
  cmd_busy = busy;
  if (!busy) gui_set_ready();
  return rc;
}
