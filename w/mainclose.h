// Closing the main window: the close checks, the exit sequence that types
// `exit` or `exit, clear` into the Command window, the log-off refusal and
// the restoring of the minimised window in batch mode.
#pragma once
#include "w/uibackend.h"

// States the close checks read; each null hook reads false.
struct CloseHooks {
  bool (*dataeditor_holds)() = nullptr;
  bool (*graph_editing)() = nullptr;
  bool (*dialog_holds)() = nullptr;
  // Asks every Do-file Editor to close; false when one stays open.
  bool (*close_doeditors)() = nullptr;
  bool (*main_minimized)() = nullptr;
  void (*main_restore)() = nullptr;
  void (*close_viewers)() = nullptr;
  bool (*matrix_interactive)() = nullptr;  // a command runs in the matrix language's mode
  // At the end of the exit sequence: the Do-file Editor saves its recent
  // list ("Recent_DoFiles") and lets its menu bar go.
  void (*doedit_exit)() = nullptr;
  // Once the close is allowed: asks every window of the dialog system to
  // close as its close box does.
  void (*close_dialogs)() = nullptr;
};
extern CloseHooks close_hooks;

// Set when the user restores the main window; cleared by the attention
// wait.  Starts set.
extern bool mainwin_attention;

// True when the main window may close (the exit command was submitted).
bool mainwin_close_check(UiId owner);
// False when the user cancelled the Save As of a save.
bool exit_submit(bool save);
// 6 Save, 7 Don't Save, 2 Cancel.
int exit_save_dialog(UiId owner, const char *message, const char *caption);
bool mainwin_query_open();
bool mainwin_query_logoff();
