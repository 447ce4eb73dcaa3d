// Saving the user's preferences at exit.
#pragma once

// When the main window is shown (a minimised or hidden one saves nothing),
// writes the preference groups and the "Network" values of the proxy (the
// password in its protected form).
void prefs_save_all();

// Places the windows from the loaded preferences: the main window at its
// "NuvraWin" rectangle.
void prefs_windows_load();
