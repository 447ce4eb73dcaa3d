// The bridge from the engine to the front end: plain functions, each of
// which reaches one operation of the main frame, the Review or Variables
// view, a graph frame or a Do-file Editor frame through the back end in
// force.  Without a main window (the terminal, or before the frame exists)
// each does nothing and returns 0, none or false.
#pragma once
#include <cstddef>
#include <cstdint>

#include "w/uibackend.h"
#include "w/varclick.h"

struct FontDesc;
struct GraphContext;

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

// Brings the Command window forward and gives it the keyboard focus.
void gui_activate_command();
// Deletes the text panes' fonts and brushes.
void gui_delete_fonts();
// Takes the pending dataset name into the title and the recent-datasets
// list (w/recent): forced at an interactive prompt, else only once five
// seconds have passed since the last time.
void recent_commit(bool forced);
// Makes name (cut to 498 characters; "" when the data were cleared) the
// pending dataset name that recent_commit takes.
void recent_setpending(const char *name);
// The pending name, "" when none.
const char *recent_pending();

// 2 on the old single-user family of systems, 1 otherwise (always 1 here).
extern int gui_os_family;
// The Results window's line gap in pixels (the row height follows at once),
// and read back.
void results_set_linegap(int pixels);
int results_get_linegap();
// The Results window's font chooser (fixed-pitch faces); a chosen font is
// shown at once.
void results_choose_font();
// The Variables window's label position ("vlblpos" under the group).
void varwin_prefs_load(const char *subkey);
void varwin_prefs_save(const char *subkey);

// ---- main frame -------------------------------------------------------------

// Docking panes of the console windows.
enum : int { PANE_COMMAND = 60001, PANE_VARIABLES = 60002, PANE_REVIEW = 60003 };

void gui_set_title(const char *text);
// The main window's text: the base title and " - " and the dataset's name,
// or the base title alone for none; the frame keeps the name.
void gui_set_document_title(const char *name);
// The base text numbered past every running instance: base itself, else
// "N - base" with the lowest free N.  Always terminated within size.
void gui_unique_title(char *buf, size_t size, const char *base);
void gui_maximize_results_child();
void gui_restore_persistent_viewers();
UiId gui_viewer_pane_create(int x, int y, int cx, int cy);
UiId gui_first_docked_viewer();
UiId gui_next_docked_viewer(UiId window);
void gui_close_docked_viewer(UiId window);
bool gui_viewer_docked_visible(UiId window);
void gui_docked_viewer_placement(int *x, int *y, int *cx, int *cy, UiId window);
void gui_set_docked_viewer_title(UiId window, const char *text);
void gui_close_pane_of_window(UiId window);
// Shows (with the focus) or closes the pane of the Review, Variables or
// Command window, or of a Viewer; nothing for another window.
void gui_show_pane(UiId window, bool show);
void gui_focus_command();
void gui_cycle_pane_focus(bool forward);
UiId gui_focused_pane_window();
void gui_refresh_window_list();
// False when window is listed already (add) or was not listed (remove).
bool gui_add_to_window_list(UiId window);
bool gui_remove_from_window_list(UiId window);
void gui_editor_lock(UiId window, bool on);
int gui_modal_begin_end(UiId window, bool entering, int flags);
void gui_dialog_modal_set(UiId window, bool on);
void gui_set_docking_guides(bool on);
void gui_set_pinnable(bool on);
void gui_lock_splitters(bool on);
void gui_set_float_windows(bool on);
void gui_set_float_results(bool on);
void gui_invalidate_results();
void gui_close_all_graphs();
void gui_fill_print_menu(UiId menu);
// 1 without a name or a main frame, else 0.
int gui_prefs_load_set(const char *name);
int gui_prefs_save_set(const char *name);
// Enables or disables a control of the main command bars (id 3 is off
// while a command runs).
void gui_set_bar_state(int index, bool on);
int gui_translate_accel(UiId window, int key, int modifiers);

// ---- Review and Variables views ---------------------------------------------

void gui_review_add(const char *text, int executed);
void gui_review_set_max(int count);
void gui_review_set_rc();
void gui_review_reset_columns();
// The list fonts; false (none) without the window.
bool gui_review_font(FontDesc *out);
bool gui_vars_font(FontDesc *out);
// Refreshes the Variables window when the data changed since the last
// refresh or a refresh was requested; otherwise nothing.
void gui_vars_refresh();
void gui_clear_varclick_target(VarClickTarget *target);
void gui_set_varclick_target(const VarClickTarget *target);
void gui_get_varclick_target(VarClickTarget *out);
void gui_varclick_send(const char *text);
void gui_vars_reset_columns();

// ---- graph and Do-file Editor windows -----------------------------------------

// Opens a graph window: in the topmost graph frame, or in a new one when
// there is none or new_window is set (owned by the main window when
// `floatwindows` is on).  position is the context's stored x and y (none:
// the placement's).  Without a context, name or title the frame's window;
// else the new view's, with title (title_size bytes) filled when empty.
UiId gui_graph_open(bool new_window, GraphContext *context, const int16_t *position,
                    const char *name, char *title, size_t title_size);
UiId gui_graph_frame_of(UiId window);
// The graph frame's views one by one: first the active one (more false),
// then each next child until the start comes round again (none).
UiId gui_graph_next_view(UiId frame, bool more);
// Closes a graph view; the last of its frame records the frame's placement
// before the frame goes.
void gui_graph_close_view(UiId view);
void gui_graph_print(GraphContext *context);
// A new Do-file Editor frame at the "DoeWin" placement with path open in it
// (none or "": a new document); none when it cannot be made.
UiId gui_doedit_open(const char *path);
// Brings a Do-file Editor window to the top, restored when minimised, with
// the focus in its edit control (its item of the Window menu's Do-file
// Editor list and of the toolbar's drop-down).
void gui_doedit_activate(UiId window);

// True when the window is a graph frame (the frame of graph windows).
bool gui_is_graph_frame(UiId window);
// The Graph Editor's debug level (0 to 4); at 3 and 4 the commands that
// dialogs queue hidden are echoed.
int gui_gedi_debug_level();
