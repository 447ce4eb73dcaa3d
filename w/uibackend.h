// The one interface between the console layer and whatever shows it: the
// terminal, a fake that records every call (tests), or the windows of the
// front end.  The engine and the console layer reach the screen only
// through the back end in force, never through a toolkit of their own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct FontDesc;
struct UiControlOps;
struct VarClickTarget;
struct WinMetrics;

// Window handles are ids of the back end's handle table, never pointers;
// 0 is none.
using UiId = uint32_t;

struct UiRect {
  int32_t x, y, cx, cy;
};

// Kinds of control a back end creates at a rectangle.
enum UiControlKind : int {
  UI_STATIC = 0,
  UI_BUTTON = 1,
  UI_EDIT = 2,
  UI_CHECKBOX = 3,
  UI_STATUSBAR = 4,
  UI_IMAGE_BUTTON = 5,
};

// Show commands of frames.
enum UiShow : int { UI_SHOW_NORMAL = 1, UI_SHOW_MINIMIZED = 2, UI_SHOW_MAXIMIZED = 3, UI_HIDE = 0 };

// The operations of the main frame and of the windows it holds (Review and
// Variables views, graph and Do-file Editor frames) that the bridge reaches.
// A back end hands the table out only while a main window exists; an entry
// left null is an operation its windows do not have yet (nothing happens).
struct UiFrameOps {
  // Main frame.
  int (*idle)(int count) = nullptr;
  void (*set_title)(const char *text) = nullptr;
  // on: titles the main window and asks for the user's attention; off:
  // gives the title back.
  void (*attention)(const char *title, bool on) = nullptr;
  // The dataset name the frame's own title updates repeat ("" for none).
  void (*set_document_name)(const char *name) = nullptr;
  void (*maximize_results_child)() = nullptr;
  void (*restore_persistent_viewers)() = nullptr;
  UiId (*viewer_pane_create)(int x, int y, int cx, int cy) = nullptr;
  UiId (*first_docked_viewer)() = nullptr;
  UiId (*next_docked_viewer)(UiId window) = nullptr;
  void (*close_docked_viewer)(UiId window) = nullptr;
  bool (*viewer_docked_visible)(UiId window) = nullptr;
  void (*docked_viewer_placement)(UiId window, int *x, int *y, int *cx, int *cy) = nullptr;
  void (*set_docked_viewer_title)(UiId window, const char *text) = nullptr;
  void (*close_pane_of_window)(UiId window) = nullptr;
  // Panes by id (60001 Command, 60002 Variables, 60003 Review); a Viewer's
  // pane is found by its window.
  UiId (*pane_window)(int pane_id) = nullptr;
  int (*viewer_pane_of)(UiId window) = nullptr;
  void (*show_pane)(int pane_id, bool show) = nullptr;
  void (*activate_command)() = nullptr;
  void (*cycle_pane_focus)(bool forward) = nullptr;
  UiId (*focused_pane_window)() = nullptr;
  void (*refresh_window_list)() = nullptr;
  // False when the window is listed already (add) or not listed (remove).
  bool (*add_to_window_list)(UiId window) = nullptr;
  bool (*remove_from_window_list)(UiId window) = nullptr;
  void (*editor_lock)(UiId window, bool on) = nullptr;
  // flags: MODAL_VIEWERS_TOO (w/winlist.h) also disables floating Viewers.
  int (*modal_begin_end)(UiId window, bool entering, int flags) = nullptr;
  void (*dialog_modal_set)(UiId window, bool on) = nullptr;
  void (*set_docking_guides)(bool on) = nullptr;
  void (*set_pinnable)(bool on) = nullptr;
  void (*lock_splitters)(bool on) = nullptr;
  void (*set_float_windows)(bool on) = nullptr;
  void (*set_float_results)(bool on) = nullptr;
  void (*invalidate_results)() = nullptr;
  void (*close_all_graphs)() = nullptr;
  void (*fill_print_menu)(UiId menu) = nullptr;
  void (*load_window_settings_set)(const char *name) = nullptr;
  void (*save_window_settings_set)(const char *name) = nullptr;
  void (*set_bar_state)(int index, bool on) = nullptr;
  // Accelerators of the frame that owns window: nonzero when translated.
  int (*translate_accel)(UiId window, int key, int modifiers) = nullptr;
  // Review and Variables views; a view that is not built has none of these.
  bool (*review_exists)() = nullptr;
  void (*review_add)(const char *text, int executed) = nullptr;
  void (*review_set_max)(int count) = nullptr;
  void (*review_set_rc)() = nullptr;
  void (*review_reset_columns)() = nullptr;
  void (*review_reload_font)() = nullptr;
  bool (*review_font)(FontDesc *out) = nullptr;
  bool (*vars_exists)() = nullptr;
  void (*vars_refresh)() = nullptr;
  bool (*vars_font)(FontDesc *out) = nullptr;
  void (*vars_clear_click_target)(VarClickTarget *target) = nullptr;
  void (*vars_set_click_target)(const VarClickTarget *target) = nullptr;
  void (*vars_get_click_target)(VarClickTarget *out) = nullptr;
  void (*vars_click_send)(const char *text) = nullptr;
  void (*vars_reset_columns)() = nullptr;
  void (*vars_reload_font)() = nullptr;
  // Graph frames: the topmost, a new one (owned by the main window or
  // without owner), its views.
  UiId (*graph_frame_topmost)() = nullptr;
  UiId (*graph_frame_create)(bool owned) = nullptr;
  UiId (*graph_frame_of)(UiId window) = nullptr;
  UiId (*graph_view_create)(UiId frame, const char *name, void *context, char *title,
                            size_t title_size) = nullptr;
  int (*graph_view_count)(UiId frame) = nullptr;
  UiId (*graph_active_view)(UiId frame) = nullptr;
  // Activates the next child; its view.
  UiId (*graph_next_child)(UiId frame) = nullptr;
  void (*graph_close_child)(UiId view) = nullptr;
  void (*graph_print)(void *context) = nullptr;
  // Do-file Editor frames: a new one, opening a file or File New in it.
  UiId (*doedit_create)() = nullptr;
  bool (*doedit_open_file)(UiId frame, const char *path) = nullptr;
  // A Do-file Editor window to the top: restored when minimised, its edit
  // control (the active document's) given the focus.
  void (*doedit_activate)(UiId window) = nullptr;
  // Any frame: its rectangle (normal position unless maximized), state,
  // moving, showing and destroying it.
  bool (*frame_rect)(UiId frame, int *x, int *y, int *cx, int *cy, bool *maximized) = nullptr;
  void (*frame_move)(UiId frame, int x, int y, int cx, int cy) = nullptr;
  void (*frame_show)(UiId frame, int show) = nullptr;
  void (*frame_destroy)(UiId frame) = nullptr;
  // Any window: brings it to the top and gives it the focus.
  void (*window_activate)(UiId window) = nullptr;
  // Asks a window to close as its close box does (it may ask to save).
  void (*window_close)(UiId window) = nullptr;
  // The frame of the Results window: the floating frame when it floats.
  UiId (*results_frame)() = nullptr;
  // The main frame's command entry, as a menu item or a button reaches it.
  void (*command)(int id) = nullptr;
};

// A file dialog's request and its answer (the system's open and save
// dialogs and the folder chooser).
enum UiFileDialogKind : int { UI_FILE_OPEN = 0, UI_FILE_SAVE = 1, UI_FILE_FOLDER = 2 };
struct UiFileDialogRequest {
  int kind = UI_FILE_OPEN;
  std::string title, folder, initial_name, default_ext;
  // Pairs of a description and its pattern, the first selected.
  std::vector<std::pair<std::string, std::string>> filters;
  bool multiple = false;
  bool must_exist = false;
  bool overwrite_prompt = false;
};
struct UiFileDialogResult {
  std::vector<std::string> paths;
  int filter = 0;  // index of the filter chosen
};

// The windows of a dialog of the dialog system: its top-level window, the
// tab control, the page windows and the dialog's own buttons.  Rectangles
// of a top-level window are in screen coordinates and give its client area;
// the others are in their parent's client area.  Windows are made hidden.
struct UiDialogOps {
  // Owned by owner (0: none); child: the frame of a child dialog.
  UiId (*window_create)(UiId owner, UiRect client, const char *title, bool child) = nullptr;
  UiId (*tab_create)(UiId dialog, UiRect rect) = nullptr;
  void (*tab_insert)(UiId tab, int index, const char *text, UiId page) = nullptr;
  void (*tab_set_text)(UiId tab, int index, const char *text) = nullptr;
  void (*tab_select)(UiId tab, int index) = nullptr;
  UiId (*page_create)(UiId dialog, UiRect rect, const char *caption) = nullptr;
  // The text buttons 97 OK (the default button), 98 Cancel, 99 Submit, or
  // a picture button of btnid 5 Help, 4 Reset, 6 Copy with its tooltip.
  UiId (*button_create)(UiId dialog, int id, int btnid, UiRect rect, const char *text) = nullptr;
  void (*set_title)(UiId window, const char *text) = nullptr;
  void (*show)(UiId window, bool on) = nullptr;
  void (*destroy)(UiId window) = nullptr;
  // The client area of a window in screen coordinates (0: the main window).
  bool (*window_rect)(UiId window, UiRect *out) = nullptr;
  // The work area of the screen nearest to a point.
  bool (*work_area)(int x, int y, UiRect *out) = nullptr;
};

// A small dialog of radio buttons (ids and texts, one preset) under a
// text, with an optional check box, OK and, unless no_cancel, Cancel.
struct UiChoiceDialog {
  std::string caption, text;
  std::vector<std::pair<int, std::string>> radios;
  int preset = 0;
  std::string check_text;  // "" for no check box
  bool check = false;
  bool no_cancel = false;
};

struct UiBackend {
  const char *name;
  // Handles what waits (input, timers, window events); with block, first
  // waits for something to arrive.  Never turns without an event.
  void (*pump)(bool block);
  // Handles the events that wait, without waiting and without reading the
  // console's input (the drain of the poll during long computations).
  void (*drain)();
  // True when input or an event waits to be handled (never blocks).
  bool (*input_ready)();
  // True once the console's input has ended (the terminal's end of file).
  bool (*input_ended)();
  void (*beep)();
  // A box of a stopbox kind with the caption: 1 for stop (0, 4), 0 for a
  // note (1, 2), 0 Yes or 1 No for a question (3, 5).  Lines end in CR LF.
  int (*message_box)(int kind, const char *caption, const char *text);
  // Clipboard text in the engine's code page; false when there is none.
  bool (*clipboard_set_text)(const char *text);
  bool (*clipboard_get_text)(std::string *out);
  // A repeating timer serviced by pump; 0 when none can be made.
  UiId (*timer_start)(int milliseconds, void (*fire)(void *user), void *user);
  void (*timer_stop)(UiId timer);
  // The screen, the system's version, styles and the measured sizes that
  // the default window layout depends on.
  void (*metrics)(WinMetrics *out);
  // Turns the platform's styles off for every window (the classic look).
  void (*set_classic_style)();
  // The simple text of the main status bar.
  void (*status_set)(const char *text);
  // Controls of a kind at a rectangle inside parent (0: the main window).
  UiId (*control_create)(UiId parent, int kind, UiRect rect, const char *text);
  void (*control_set_text)(UiId id, const char *text);
  void (*control_set_value)(UiId id, int value);
  void (*control_set_enabled)(UiId id, bool on);
  void (*control_set_visible)(UiId id, bool on);
  void (*control_destroy)(UiId id);
  // Gives window id the font (a window without one keeps its own).
  void (*window_set_font)(UiId id, const FontDesc *font);
  // Asks for window id to be painted again at the next turn.
  void (*repaint)(UiId id);
  // The main frame's operations, null while there is no main window.
  const UiFrameOps *(*frame)();

  // The handle table's record of a window: user data (the windows of a
  // dialog hold the class-store key of their object), parent and control
  // identifier.  A back end without them reads 0 for each.
  uint32_t (*window_data)(UiId id) = nullptr;
  void (*window_set_data)(UiId id, uint32_t data) = nullptr;
  UiId (*window_parent)(UiId id) = nullptr;
  int (*window_ctrl_id)(UiId id) = nullptr;
  void (*window_set_ctrl_id)(UiId id, int ctrlid) = nullptr;
  // Keyboard focus: gives it to a window; the window that has it (0 none).
  void (*window_focus)(UiId id) = nullptr;
  UiId (*window_focused)() = nullptr;
  // The sibling after (backward: before) id in the parent's tab order,
  // wrapping around; 0 when id has no parent.
  UiId (*window_sibling)(UiId id, bool backward) = nullptr;
  // Whether the window takes the focus by Tab now: a tab stop that is
  // visible and enabled.
  bool (*window_tab_stop)(UiId id) = nullptr;
  // Whether the window takes input now (not disabled by a modal state).
  bool (*window_enabled)(UiId id) = nullptr;
  // The window's own tooltip (plain text, wrapped at 300 pixels, shown 30
  // seconds); an empty text removes it.
  void (*window_set_tooltip)(UiId id, const char *text) = nullptr;
  // Whether an edit control has a non-empty selection.
  bool (*edit_has_selection)(UiId id) = nullptr;
  // The wait cursor over every window of the program, or the normal one.
  void (*set_wait_cursor)(bool on) = nullptr;
  // The size in pixels of text in the default GUI font; false without one.
  bool (*text_extent)(UiId id, const char *text, int *cx, int *cy) = nullptr;
  // The screen's logical dots per inch (96 when unknown).
  void (*screen_dpi)(int *x, int *y) = nullptr;
  // Moves and sizes a window inside its parent, repainting what it covered.
  void (*window_move)(UiId id, UiRect rect) = nullptr;

  // Menus: the console layer keeps every menu's items (w/menutable.h); a
  // back end that shows them is told when a menu's items change, when the
  // menu bar is attached to the main window, and asked to show a popup
  // menu at a screen position (align 0 centre, 1 left edge, 2 right edge
  // at x), returning once it is gone.
  void (*menu_changed)(UiId menu) = nullptr;
  void (*menu_attach)(UiId bar) = nullptr;
  void (*menu_track)(UiId menu, int x, int y, int align) = nullptr;
  // A file dialog owned by the main window; false when cancelled.
  bool (*file_dialog)(const UiFileDialogRequest &req, UiFileDialogResult *out) = nullptr;
  // The About box: the product and version line and the two memory lines.
  void (*about_box)(const char *product, const char *total, const char *avail) = nullptr;
  // The Save / Don't Save / Cancel box of the exits: 6, 7 or 2.
  int (*exit_save_dialog)(const char *message, const char *caption) = nullptr;
  // A question with Yes, No and Cancel owned by a window (0: the main
  // window), with its caption: 6, 7 or 2.  Null: the caller's default.
  int (*yes_no_cancel_box)(UiId owner, const char *caption, const char *text) = nullptr;
  // Dialog windows; null for a back end that makes none.
  const UiDialogOps *dialog = nullptr;
  // Waits until fd is readable, handling the events that come meanwhile
  // (a started program's process descriptor).  A back end without it
  // leaves the caller to block.
  void (*wait_fd)(int fd) = nullptr;
  // A choice dialog owned by the main window: the chosen radio button's id
  // (check set to the box), or -1 when cancelled.
  int (*choice_dialog)(const UiChoiceDialog &req, bool *check) = nullptr;
  // The colour chooser: starts at initial (0xRRGGBB), edits the 16 custom
  // colours in place; false when cancelled.
  bool (*color_dialog)(uint32_t initial, uint32_t custom[16], uint32_t *out) = nullptr;
  // The font chooser: starts at initial's face and size, offers only
  // fixed-pitch faces with fixed_only; false when cancelled.
  bool (*font_dialog)(const FontDesc &initial, bool fixed_only, FontDesc *out) = nullptr;
  // Controls of dialog pages (w/uicontrols.h); null for a back end that
  // makes none.
  const UiControlOps *controls = nullptr;
};

// The back end in force; the terminal's unless another was set.
const UiBackend &ui();
// Sets the back end; null gives the terminal back.
void ui_set_backend(const UiBackend *backend);
// The terminal's back end (term_pump, term_beep, boxes on standard error).
const UiBackend &ui_terminal_backend();
// The main frame's operations, null without a main window.
inline const UiFrameOps *ui_frame() { return ui().frame ? ui().frame() : nullptr; }
