// The General Preferences sheet and the small dialogs of the console
// periphery on screen: the choice dialog and colour chooser of the back end
// and the Translate form.  Each runs over the engine's wait.
#pragma once
#include <cstdint>

#include "w/uibackend.h"

class QDialog;

int qchoice_dialog(const UiChoiceDialog &req, bool *check);
bool qcolor_dialog(uint32_t initial, uint32_t custom[16], uint32_t *out);
// Sets the console layer's hooks to the sheet and the Translate form.
void prefsheet_install();
// The console layer's own Review and Variables windows (a bootstrap without
// framework windows).
void consolewins_install();
// The sheet while it is open (tests reach its controls by object name).
QDialog *prefsheet_current();
