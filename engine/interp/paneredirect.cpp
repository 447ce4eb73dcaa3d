// Output redirected into a text pane: the saved state, the pane's stream
// and the way back.
#include "engine/interp/paneredirect.h"

#include <algorithm>
#include <cstring>

#include "engine/interp/cmdstate.h"
#include "engine/output/output.h"
#include "engine/output/pane.h"
#include "engine/output/qstream.h"
#include "w/console.h"
#include "w/pump.h"

namespace {
// What out_redirect_open changes, kept to be put back. There is one such object, so a second
// redirection would overwrite the state saved by the first.
struct RedirectState {
  bool active = false;
  qstream *stream = nullptr;
  qstream *saved_stream = nullptr;
  unsigned char level = 0, cls = 0;
  sig_atomic_t break_allowed = 1, break_flag = 0;
  char file_name[CMD_USING_SIZE] = {};
};
RedirectState redirect;
}  // namespace

bool out_redirect_open(OutputPane *pane, int width) {
  qstream *s = qstream_new();
  if (!s) return true;
  redirect.saved_stream = out_stream();
  redirect.level = out_threshold;
  redirect.cls = out_class;
  redirect.break_allowed = break_allowed;
  redirect.break_flag = break_pending;
  // The file name is copied by value because a command run while output is redirected may parse
  // its own using clause into cmd_using.
  memcpy(redirect.file_name, cmd_using, sizeof redirect.file_name);
  qstream_set_sink(s, pane_stream_sink, pane);
  // A width of 20 becomes 40 and one of 300 becomes 255.
  qstream_set_linesize(s, std::clamp(width, 40, 255));
  redirect.stream = s;
  out_current = s;
  out_threshold = 0;
  out_class = OUT_TEXT;
  break_allowed = 0;
  // A Break that was pending is kept in the saved state and comes back on closing.
  break_pending = 0;
  break_deferred = 0;
  out_qtag("{txt}");
  return false;
}

bool out_redirect_to_pane(OutputPane *pane, int width) {
  if (redirect.active) return true;
  if (out_redirect_open(pane, width)) return true;
  // Set only after the open succeeds, so a failed one leaves nothing for out_redirect_close to
  // undo.
  redirect.active = true;
  return false;
}

void out_redirect_close() {
  if (!redirect.active) return;
  qstream_close(redirect.stream);
  redirect.stream = nullptr;
  out_current = redirect.saved_stream;
  memcpy(cmd_using, redirect.file_name, sizeof redirect.file_name);
  out_threshold = redirect.level;
  out_class = redirect.cls;
  break_deferred = 0;
  break_allowed = redirect.break_allowed;
  break_pending = redirect.break_flag;
  redirect.active = false;
}

// Having no current stream counts as Results too.
bool out_is_results() { return out_current == nullptr || out_current == out_results; }
