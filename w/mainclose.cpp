// The close checks and the exit sequence of the main window.  The window
// is never destroyed here: the engine's exit command ends the program.
#include "w/mainclose.h"

#include <cstdio>

#include "engine/core/tmpfiles.h"
#include "engine/output/output.h"
#include "engine/session/mainloop.h"
#include "w/batchlog.h"
#include "w/cmdwin.h"
#include "w/console.h"
#include "w/filemenu.h"
#include "w/keyqueue.h"
#include "w/msgbox.h"
#include "w/pump.h"
#include "w/recent.h"

CloseHooks close_hooks;
bool mainwin_attention = true;

namespace {

bool hook(bool (*f)()) { return f && f(); }

}  // namespace

int exit_save_dialog(UiId owner, const char *message, const char *caption) {
  (void)owner;
  if (!ui().exit_save_dialog) return 2;
  return ui().exit_save_dialog(message, caption);
}

bool exit_submit(bool save) {
  if (close_hooks.close_viewers) close_hooks.close_viewers();
  out_flush();
  // Both the pending and the deferred request, without the refusal box of
  // the menu's Break: whatever runs stops as soon as it may.
  break_pending = 1;
  break_deferred = 1;
  keyq.read_index = keyq.write_index;
  if (hook(close_hooks.matrix_interactive)) {
    cmdwin_set_text("end");
    cmdwin_submit();
  }
  const char *command = "exit, clear";
  if (save) {
    if (!file_save_data_as()) return false;
    command = "exit";
  }
  cmdwin_set_text(command);
  cmdwin_submit();
  recent_save(recent_datasets, "Recent_Files");
  if (close_hooks.doedit_exit) close_hooks.doedit_exit();
  return true;
}

bool mainwin_close_check(UiId owner) {
  if (hook(close_hooks.dataeditor_holds)) {
    (void)stopbox(0, "You must exit the Data Editor before closing Nuvra.");
    return false;
  }
  if (hook(close_hooks.graph_editing)) {
    (void)stopbox(0, "You must exit the Graph Editor before closing Nuvra.");
    return false;
  }
  if (hook(close_hooks.dialog_holds)) {
    (void)stopbox(0, "You must exit the dialog box first.");
    return false;
  }
  if (close_hooks.close_doeditors && !close_hooks.close_doeditors()) return false;
  bool save = false;
  if (data_change_count != 0) {
    if (hook(close_hooks.main_minimized) && close_hooks.main_restore) close_hooks.main_restore();
    const int r = exit_save_dialog(owner, "Save changes to data before exiting?", "Exit Nuvra");
    if (r != 6 && r != 7) return false;
    save = r == 6;
  } else if (mainwin_attention) {
    // In the attention wait after a batch run nothing is asked.
    // No is the default button: the question box's answer without a key.
    if (ui().message_box(5, "Close Nuvra", "Exit Nuvra...\r\nAre you sure?") != 0) return false;
  }
  if (!exit_submit(save)) return false;
  if (close_hooks.close_dialogs) close_hooks.close_dialogs();
  return true;
}

bool mainwin_query_open() {
  if (!eng_gui_started) return false;
  if (!eng_batch_mode) {
    mainwin_attention = true;
    return true;
  }
  if (mainwin_attention) {
    char line[BATCH_PATH_SIZE + 32];
    std::snprintf(line, sizeof line, "%s has been interrupted.", batch_job_name);
    if (stopbox(3, line, "Would you like the batch job to continue?") != 0) break_request();
  } else {
    char line[BATCH_PATH_SIZE + 32];
    std::snprintf(line, sizeof line, "%s has completed.", batch_job_name);
    (void)stopbox(1, line, "Output has been saved in the file", batch_log_path);
    mainwin_attention = true;
    keyq.restore_requested = true;
  }
  return false;
}

bool mainwin_query_logoff() {
  (void)stopbox(0, "Please exit Nuvra before exiting Windows.");
  return false;
}
