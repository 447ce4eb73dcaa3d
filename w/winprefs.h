// Saved window and editor preferences: the window records, the Command
// window's title bar, the Data Editor's and Do-file Editor's options, the
// table-copy bar option, the docking settings and the list fonts, loaded at
// start and saved at exit (and by the menu's reload and save commands).
#pragma once

// Options read and written here for the windows that use them.
extern bool cmdwin_has_title;     // "Command" "Hastitle"
extern bool dataedit_preserve;    // "Editor" "Preserve"
extern bool dataedit_labels;      // "Editor" "Labels"
extern bool dataedit_vnames;      // "Editor" "Vnames"
extern bool doedit_autoindent;    // "DoEditor" "Autoindent"
extern bool doedit_autosave;      // "DoEditor" "Autosave"

// Writes everything unless the main window is minimized: "Overall"
// "Prefsave", the window records and options, the fonts, the preference
// groups and the "Network" values.  A batch run (its main window minimized)
// and a hidden main window save only the groups that outlive a batch run;
// a session without a main window (the console) the preference groups and
// the "Network" values, never a window, font or colour row.
void prefs_save_all();
// The window records and the "Command", "Editor", "Table", "DoEditor" and
// window-setting values.
void prefs_windows_save();
// The font records of the Variables and Review lists, the Data Editor, the
// text panes and the Command window.
void prefs_fonts_save();

// Reads the options, recomputes the placements and reads the records over
// them, moves the main window to "NuvraWin" and reads the docking settings
// again (passing `pinnable` to the main frame).
void prefs_windows_load();
// Run at the end of prefs_windows_load: the Do-file Editor's windows open
// the single-document window the stored placement asks for (none: nothing).
extern void (*doedit_settings_reread)();
// The eight window settings of the docking panes and floating windows.
void prefs_window_settings_load();
// Factory settings: every preference group and every placement (the main
// window's included) back to its defaults, the docking options off but the
// docking guides, the Data Editor's colours, the text panes' colours and
// fonts and the editors' and console windows' fonts reset.
void prefs_factory_reset();
