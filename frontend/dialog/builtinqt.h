// The widgets of the built-in dialogs (the programmable dialog box, the
// value-label and notes editors, the ODBC load dialog) over their engine
// modules' state.
#pragma once
#include <QWidget>

// Sets the modules' window and form hooks to these widgets.
void builtin_dialogs_install();
// The window of a built-in dialog that is up ("wdlg", "labeldlg", "notes",
// "odbcload"), null when none.
QWidget *builtin_dialog_window(const char *name);
