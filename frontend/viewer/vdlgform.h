// The Viewer's small dialogs on screen: one modal form of a prompt, an edit
// box of 255 characters, an optional Browse button and, for the keyword
// search, three radio buttons, over the engine's form record.
#pragma once
#include <QDialog>

#include "viewer/vdialogs.h"

// Builds the dialog for a form record (not shown): its controls are named
// by their ids ("1001" the edit box, "1103" ... the radio buttons, "86" or
// "87" Browse, "1" OK, "2" Cancel).
QDialog *vdlg_build(ViewerDialogForm *form, QWidget *owner);
// Reads the answer of a finished dialog into the form; true for OK.
bool vdlg_finish(QDialog *dialog, ViewerDialogForm *form);
// Makes the Viewer's dialogs and the browser use the desktop.
void vdlgform_install();
