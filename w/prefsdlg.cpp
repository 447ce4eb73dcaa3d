// The General Preferences dialog: opening it does nothing until the
// dialog itself is built.
#include "w/prefsdlg.h"

void prefs_dialog_open(int) {}
