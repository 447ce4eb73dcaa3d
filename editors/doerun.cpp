// Running editor text through the session's editor do-file, and Preview in
// the Viewer.  The path goes into the typed command quoted by cmdquote_path,
// so that a temporary folder holding quotes, backquotes or "$" cannot change
// the command the macro expander reads.
#include "editors/doerun.h"

#include "editors/doefile.h"
#include "engine/core/tmpfiles.h"
#include "viewer/viewer.h"
#include "w/cmdquote.h"
#include "w/keyqueue.h"
#include "w/menubar.h"
#include "w/msgbox.h"
#include "w/pump.h"
#include "w/winprefs.h"

// An unset hook counts as no graph being edited.
bool gui_graph_editing_active() { return menu_hooks.graph_editing && menu_hooks.graph_editing(); }

bool doe_refused(uint32_t owner) {
  if (gui_graph_editing_active()) {
    (void)stopbox_owned(0, owner, "This task cannot be performed while editing a Nuvra graph.");
    return true;
  }
  if (modal_loop_level != 0) {
    (void)stopbox_owned(0, owner, "This task cannot be performed while editing data.");
    return true;
  }
  return false;
}

std::string doe_session_dofile() {
  char buf[TMP_PATH_SIZE];
  tmp_pathname(buf, 'D', 0);
  return buf;
}

bool doe_write_dofile(const std::string &path, const std::string &text) {
  RtfDoc doc;
  doc.text = text;
  // The last line always gets its newline, so empty text is written as a single blank line.
  if (doc.text.empty() || doc.text.back() != '\n') doc.text += '\n';
  return doe_write_file(path, doc, false);
}

int doe_run(DoeBuffer &buf, int layer, bool run, int mode, uint32_t owner,
            const std::function<bool()> &autosave) {
  if (layer == DOE_FRAMED && doe_refused(owner)) return 1;
  // A failed autosave stops the run before the selection or the do-file is touched.
  if (doedit_autosave && autosave && !autosave()) return 1;
  const std::string path = doe_session_dofile();
  int64_t s, e;
  buf.selection(&s, &e);
  if (s > e) std::swap(s, e);
  // Kept before the range is widened, so that a run to the bottom can put the caret back.
  const int64_t caret = s;
  const bool was_empty = s == e;
  const bool with_break = layer == DOE_SINGLE;
  const std::string t = buf.all();
  bool selected_only = false;
  switch (mode) {
    case DOE_RUN_TO_BOTTOM:
      e = (int64_t)t.size();
      doe_extend_lines(t, &s, &e, with_break);
      selected_only = true;
      break;
    case DOE_RUN_SELECTION:
      // This mode never falls back to the whole text: without a selection it beeps and reports
      // failure.
      if (was_empty) {
        buf.beep();
        return 1;
      }
      doe_extend_lines(t, &s, &e, with_break);
      selected_only = true;
      break;
    // Any other mode runs the selected lines if there is a selection, else the whole document,
    // leaving the selection alone.
    default:
      if (!was_empty) {
        doe_extend_lines(t, &s, &e, with_break);
        selected_only = true;
      }
      break;
  }
  // The selection is set to the widened range, so the editor shows exactly the text that is run.
  if (selected_only) buf.select(s, e);
  int rc = 1;
  std::string quoted;
  // The order counts: the command is queued only after the path has been quoted and the file
  // written, so a failed write cannot run what an earlier call left there. Any failure leaves rc
  // at 1.
  if (cmdquote_path(path, quoted) == 0 &&
      doe_write_dofile(path, selected_only ? t.substr((size_t)s, (size_t)(e - s)) : t) &&
      keyq_push_command(((run ? "run " : "do ") + quoted).c_str()))
    rc = 0;
  // Only a bare caret is put back; a selection the user had made stays widened to the end.
  if (mode == DOE_RUN_TO_BOTTOM && was_empty) buf.select(caret, caret);
  return rc;
}

void doe_preview(bool saved, const std::string &path) {
  // The Viewer is given the path and not the editor's text, so a document without a saved file
  // gets the message instead.
  if (saved && !path.empty()) {
    (void)viewer_goto(viewer_get(), ("\"" + path + "\"").c_str(), 19);
    return;
  }
  (void)stopbox_caption(0, 0, "Error", "File must be saved before previewing!");
}
