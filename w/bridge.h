// The bridge from the engine to the front end: window operations the engine
// asks for.  On a terminal there are no windows, so most do nothing; the
// main window's show state is still kept, since saving preferences at exit
// depends on it.
#pragma once

// Set when the process runs as an automation server.
extern unsigned char gui_automation_mode;
// The requested initial show state of the main window: 1 hidden, 2
// minimised, anything else normal.
extern int gui_initial_show;

// Show states of the main window.
enum : int { GUI_SHOWN = 0, GUI_HIDDEN = 1, GUI_MINIMISED = 2 };
// The main window's state; shown at start.
extern int gui_main_state;
void gui_show_main(int state);

// Builds the menu bar from the menu definition file.
void gui_startup_menus();
// Reopens the Viewer windows saved by the previous session.
void gui_restore_viewers();
// Brings the Command window forward and gives it the keyboard focus.
void gui_activate_command();
// Deletes the text panes' fonts and brushes.
void gui_delete_fonts();
// Adds the pending dataset name to the recent-datasets list.
void recent_commit(bool forced);
// Makes name (cut to 498 characters; "" for none) the pending dataset name
// that recent_commit takes.
void recent_setpending(const char *name);
// The pending name, "" when none.
const char *recent_pending();

// 2 on the old single-user family of systems, 1 otherwise (always 1 here).
extern int gui_os_family;
// Window settings applied to the main frame at once (nothing on a terminal).
void gui_set_pinnable(bool on);
void gui_set_docking_guides(bool on);
void gui_set_lock_splitters(bool on);
void gui_set_float_windows(bool on);
void gui_set_float_results(bool on);
// The Review window's maximum number of entries.
void gui_review_set_max(int n);
// The text panes' line gap in pixels, and the Results window's gap read back.
void pane_set_linegap(int pixels);
int gui_results_linegap();
// The Variables window's label position ("vlblpos" under the group).
void varwin_prefs_load(const char *subkey);
void varwin_prefs_save(const char *subkey);
