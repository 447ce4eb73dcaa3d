// Saving the user's preferences at exit.
#pragma once

// When the main window is shown (a minimised or hidden one saves nothing),
// writes the saved preferences: so far the "Network" values of the proxy.
void prefs_save_all();
