// The General Preferences dialog, opened on one of its pages.  The dialog
// comes with the preferences step; until then opening it does nothing.
#pragma once

void prefs_dialog_open(int page);
