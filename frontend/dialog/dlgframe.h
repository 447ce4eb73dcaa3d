// The windows of a dialog on Qt widgets: the dialog's top-level window, its
// tab control (a tab bar over a framed panel), the page widgets and the
// dialog's own buttons.  What the user does with them goes to the dialog
// system's window routines.
#pragma once
#include "w/uibackend.h"

// The operations the Qt back end hands out as its dialog windows.
const UiDialogOps *qdlg_dialog_ops();
