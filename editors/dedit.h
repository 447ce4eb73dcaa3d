// The Data Editor and Data Browser: the session of `edit` and `browse`, its
// record, the subset view of if/in, the grid's layout, texts, scrolling,
// painting rules, keys, mouse and selection.  The windows are the front
// end's, reached through the host table below; nothing here knows a toolkit.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/dataeditor.h"
#include "w/uibackend.h"

struct FontDesc;
struct ValueLabelSet;

constexpr int DEDIT_COLUMNS = 100;   // columns laid out and drawn at most
constexpr int DEDIT_BUTTONS = 7;
constexpr int DEDIT_TIMER_ID = 4;    // the drag auto-scroll timer
constexpr int DEDIT_VSCROLL_MAX = 99;

// Virtual key codes the front end translates its keys into.
enum : int {
  DK_TAB = 9, DK_ENTER = 13, DK_SHIFT = 16, DK_CTRL = 17, DK_PRIOR = 33, DK_NEXT = 34,
  DK_END = 35, DK_HOME = 36, DK_LEFT = 37, DK_UP = 38, DK_RIGHT = 39, DK_DOWN = 40,
  DK_ESCAPE = 27, DK_SCROLL_LOCK = 145,
};
// Messages of dedit_key: a key going down, coming up, a character.
enum : int { DKM_DOWN = 0, DKM_UP = 1, DKM_CHAR = 2 };
// Scroll requests of dedit_scroll.
enum : int {
  DS_LINE_BACK = 0, DS_LINE_FORWARD = 1, DS_PAGE_BACK = 2, DS_PAGE_FORWARD = 3,
  DS_THUMB_POSITION = 4, DS_THUMB_TRACK = 5, DS_OTHER = 8,
};
// Modes of dedit_paint_cell.
enum : int { DCELL_NORMAL = 0, DCELL_SELECTED = 1, DCELL_LABEL = 2 };
// Ids of the exit dialog's buttons.
enum : int { DEXIT_ACCEPT = 6, DEXIT_DISCARD = 7, DEXIT_STAY = 2 };

// The view at the last Preserve (the back end keeps the copy itself).
struct EditorSnapshot {
  int32_t column_count = 0;
  int32_t current_column = 0, current_row = 0, left_column = 0, top_row = 0;
  EdPreserved held;  // the back end's record: the view and the column list
};

// The one record of a session; dedit_state() reaches it while one runs.
struct EditorState {
  int32_t grid_height = 0, grid_width = 0;
  int32_t text_height = 0, char_width = 0;
  int32_t header_top = 0;
  int32_t button_height = 0, button_width = 0;
  int32_t cell_margin = 0;
  int32_t visible_rows = 0;
  int32_t data_top = 0;
  int32_t row_pitch = 0;
  int32_t column_edge[DEDIT_COLUMNS + 1] = {};
  int32_t top_row = 1, left_column = 1;
  int32_t prev_top_row = 1, prev_left_column = 1;
  int32_t last_full_column = 0;
  int32_t header_text_y = 0;
  int32_t vscroll_pos = 0, vscroll_max = DEDIT_VSCROLL_MAX;
  // Window ids of the UI layer's handle table, never pointers.
  UiId frame = 0;
  UiId buttons[DEDIT_BUTTONS] = {};
  const FontDesc *grid_logfont = nullptr;
  uint8_t button_enabled[DEDIT_BUTTONS] = {};
  int32_t edit_box_x = 0;
  int32_t current_column = 1, current_row = 1;
  int32_t prev_column = -1, prev_row = -1;
  std::vector<uint8_t> column_chars;  // display width per column-list position
  uint8_t editing = 0, subset = 0, preserved = 0, changed = 0;
  uint8_t shift_down = 0, ctrl_down = 0;
  uint8_t show_labels = 1, all_columns = 0;
  int permissions = 0;  // the back end's permission bits of the session
  bool whole_repaint = false;  // a whole-grid repaint is drawing
  EditorSnapshot snapshot;
  int32_t change_mark = 0;  // the data's change count at the last Preserve or Restore
  // The subset view.
  int32_t rows_shown = 0;
  int32_t map_var = 0, marker_var = 0;
  char aux_names[2][33] = {};
  char props_name[246] = {}, props_label[246] = {}, props_format[246] = {};
};

// Selection state of the grid.
struct EditorSelection {
  int state = 0;  // 0 none, 1 block, 2 columns, 3 rows
  int32_t first_column = 0, last_column = 0, first_row = 0, last_row = 0;
  int32_t anchor_column = 0, anchor_row = 0, end_column = 0, end_row = 0;
  int32_t old_first_column = 0, old_last_column = 0, old_first_row = 0, old_last_row = 0;
  bool incremental = false;
  bool autoscroll_active = false, autoscroll_tick = false;
  int autoscroll_ms = 0;
  UiId timer = 0;
  bool captured = false;
};

// Where the grid is drawn: a surface of the front end in grid pixels.
// Colours are 0xRRGGBB.
struct DeditPainter {
  virtual ~DeditPainter() = default;
  virtual void fill(UiRect r, uint32_t rgb) = 0;
  virtual void line(int x1, int y1, int x2, int y2, uint32_t rgb) = 0;
  // Opaque text with its top-left corner at (x, y).
  virtual void text(int x, int y, const char *s, uint32_t fg, uint32_t bg) = 0;
};

// System colours the grid paints with.
struct DeditColours {
  uint32_t face = 0xF0F0F0, highlight_edge = 0xFFFFFF, shadow = 0xA0A0A0;
  uint32_t highlight = 0x0078D7, highlight_text = 0xFFFFFF;
  uint32_t window = 0xFFFFFF, window_text = 0x000000;
};

// The delete options dialog as the session fills it: two choices (a
// subset view) or three, their texts, and the one checked at opening
// (1 variable, 2 observation, 4 all observations where).
struct DeditDeleteChoice {
  bool three = true;
  std::string labels[3];
  int preset = 1;
};

// Variable Properties as the session fills it and the dialog returns it.
struct DeditVarProps {
  std::string name, label, format;
  std::vector<std::string> sets;  // "<None>", then every value-label set
  int selected = 0;               // the entry of sets chosen
  bool labels_enabled = true;     // the caption, the list, "Define/Modify..."
  bool fields_enabled = true;     // the three fields and OK (off in the Browser)
};

// An item of a popup menu: a separator, a command, or a submenu.
struct DeditMenuItem {
  std::string text;
  int command = 0;
  bool enabled = true, checked = false, separator = false;
  std::vector<DeditMenuItem> submenu;
};

// The window side of a session, given by the front end.
struct DeditHost {
  // The frame at rect (screen) with its title; owned by the main window or
  // not; browser: the Browser's icon.  0 when it cannot be made.
  UiId (*frame_create)(const char *title, UiRect rect, bool owned, bool browser) = nullptr;
  void (*frame_destroy)(UiId frame) = nullptr;
  void (*frame_move)(UiId frame, UiRect rect) = nullptr;
  void (*frame_activate)(UiId frame) = nullptr;
  // The work area of the screen nearest to the rectangle.
  void (*work_area)(UiRect near, UiRect *out) = nullptr;
  // Metrics of the grid font (height and average width) and of the
  // button font (height with external leading, average width).
  void (*measure)(const FontDesc *grid, int *h, int *w, int *button_h, int *button_w) = nullptr;
  UiId (*button_create)(UiId frame, int id, UiRect rect, const char *text) = nullptr;
  void (*button_enable)(UiId button, bool on) = nullptr;
  // The cell edit box and the grid child at their rectangles in the frame.
  void (*place_children)(UiId frame, UiRect edit_box, UiRect grid) = nullptr;
  void (*edit_box_set)(UiId frame, const char *text, bool select_all) = nullptr;
  // The current-cell label in the band above the grid, at (x, y).
  void (*label_set)(UiId frame, int x, int y, const char *text) = nullptr;
  // The grid repaints rect (null: all), or the frame and the grid.
  void (*grid_invalidate)(UiId frame, const UiRect *rect) = nullptr;
  void (*frame_invalidate)(UiId frame) = nullptr;
  // Moves the grid's pixels of rect by (dx, dy); what is uncovered repaints.
  void (*grid_scroll)(UiId frame, int dx, int dy, UiRect rect) = nullptr;
  void (*set_scroll)(UiId frame, int hmax, int hpos, int vmax, int vpos) = nullptr;
  // The painter drawing onto the grid now (outside a whole repaint).
  DeditPainter *(*grid_painter)(UiId frame) = nullptr;
  // The exit dialog: DEXIT_ACCEPT, DEXIT_DISCARD or DEXIT_STAY.
  int (*exit_dialog)(UiId frame, const char *caption, const char *text) = nullptr;
  // The session's loop: waits for and handles the next event.
  void (*wait)() = nullptr;
  // The pointer in grid coordinates.
  void (*cursor_pos)(UiId frame, int *x, int *y) = nullptr;
  DeditColours (*colours)() = nullptr;
  // The cell edit box's text and its selection (start, length).
  void (*edit_box_get)(UiId frame, std::string *text, int *sel_start, int *sel_len) = nullptr;
  // Text typed into the box over its selection; the box takes the focus.
  void (*edit_box_paste)(UiId frame, const char *text) = nullptr;
  // The delete options dialog: 1, 2, 4, or -1 when cancelled.
  int (*delete_dialog)(UiId frame, const DeditDeleteChoice &choice) = nullptr;
  // Variable Properties: 1 for OK (the fields read back into props), -1.
  int (*varprops_dialog)(UiId frame, DeditVarProps *props) = nullptr;
  // A popup menu at the pointer: the chosen command, 0 for none.
  int (*menu_popup)(UiId frame, const std::vector<DeditMenuItem> &items) = nullptr;
  // The grid font changed: the frame places the box and the grid again.
  void (*relayout)(UiId frame) = nullptr;
};
void dedit_set_host(const DeditHost *host);
const DeditHost *dedit_host();

// ---- the session ------------------------------------------------------------------

// `edit` (editing 1) and `browse` (0).
[[nodiscard]] int dedit_command(int editing);
[[nodiscard]] int edit_cmd();
[[nodiscard]] int browse_cmd();
// The record of the running session, null without one.
EditorState *dedit_state();
EditorSelection &dedit_selection();
bool dedit_is_editing();
bool dedit_is_subset();
void dedit_invalidate();
// The frame asks to close: the exit dialog when changes were made after a
// Preserve; true when the frame was destroyed.
bool dedit_close_request();
// The frame went (the session's loop ends).
void dedit_frame_destroyed();
// A button of the bar was pressed (its id 0..6).
void dedit_button(int id);
// The frame was moved or sized (screen rectangle); the frame's client size.
void dedit_frame_moved(UiRect rect);
void dedit_frame_sized(int client_cx, int client_cy);
// The placement the frame opens at from the stored one on the work area.
UiRect dedit_clamp_placement(UiRect stored, UiRect work);
// Sets changed when the data's change count moved since the mark.
void dedit_note_changes();
// The buttons' enabled states for the current cell.
void dedit_update_buttons();

// ---- cell editing, the buttons' commands and the refresh ---------------------------

// The system's wait cursor for the life of an operation.
struct DeditWaitCursor {
  DeditWaitCursor();
  ~DeditWaitCursor();
  DeditWaitCursor(const DeditWaitCursor &) = delete;
  DeditWaitCursor &operator=(const DeditWaitCursor &) = delete;
};
// The focus back to the frame after an action.
void dedit_focus_frame();
// The text without leading and trailing blanks.
std::string dedit_trim(const std::string &text);

// The current cell: its column-list position and its observation.
int32_t dedit_current_position();
int32_t dedit_current_obs();
// The box's text into the current cell (its first 243 characters).
void dedit_commit();
// A text into the current cell through the back end, then the refresh;
// the change bits.
int dedit_store_current(const std::string &text);
// A key of the edit box (Data Editor only): Tab and Enter commit and move
// the current cell, Escape puts the cell's text back; true when handled.
bool dedit_edit_box_key(int key, int message);
// The refresh after a change with its bits, against the view (top row,
// left column) before it; dedit_notify_change is the same for the paste.
void dedit_after_change(int flags, int32_t old_top, int32_t old_left);
void dedit_notify_change(int flags, int32_t old_top, int32_t old_left);
// The delete options as they open for the current cell.
DeditDeleteChoice dedit_delete_choice();

// ---- dialogs and context menus ---------------------------------------------------

enum : int { DCMD_COPY = 146, DCMD_PASTE = 147, DCMD_PROPERTIES = 179, DCMD_LABELS = 182,
             DCMD_HIDE_LABELS = 184, DCMD_SELECT_VALUE = 9000, DCMD_ASSIGN_LABEL = 9101,
             DCMD_FONT = 0xF200, DCMD_PREFERENCES = 0xF800, DCMD_CUT = 166, DCMD_SELECT_ALL = 102,
             DCMD_CLEAR = 103 };
// The value-label editor, owned by the session's frame (null: the item
// does nothing).
extern void (*dedit_label_editor_hook)();
// Variable Properties for the current column: fills, runs and applies it;
// 1 for OK, -1.
int dedit_varprops_dialog();
DeditVarProps dedit_varprops_fill();
// OK's changes: the value-label set, then name, label and format.
void dedit_varprops_apply(const DeditVarProps &props);
// The value-label sets: "<None>" first.
std::vector<std::string> dedit_label_sets();
// The grid's context menu at (x, y) in the grid; its items; a choice.
void dedit_grid_menu(int x, int y);
std::vector<DeditMenuItem> dedit_grid_menu_items();
void dedit_grid_menu_choose(int command, const std::vector<DeditMenuItem> &items);
// The shell's Edit menu while the session runs: Copy and Paste.
void dedit_edit_menu_states(bool *copy, bool *paste);
// The edit box's menu items for its state.
std::vector<DeditMenuItem> dedit_edit_box_menu_items(bool has_selection);
// A command of the frame (buttons 2, 5, 6, copy, paste, the dialogs).
void dedit_frame_command(int command);
// The grid font dialog: fixed-pitch fonts only.
void dedit_choose_font();

// ---- clipboard copy and paste -------------------------------------------------------

// The block's text: the names line by preference, then one line per row,
// cells separated by tabs, every line ending CR LF.  Sizes in 64 bits.
int64_t dedit_copy_size(int32_t first_pos, int32_t first_row, int32_t last_pos, int32_t last_row);
std::string dedit_copy_text(int32_t first_pos, int32_t first_row, int32_t last_pos, int32_t last_row);
// The text a cell copies as ("" for a system missing value).
std::string dedit_copy_cell(int var, int32_t obs);
// The frame's copy and paste commands.
void dedit_copy();
void dedit_paste();
// The variable at a column-list position, -1 beyond the list.
int dedit_column_variable(int32_t position);

// ---- the subset view ------------------------------------------------------------------

[[nodiscard]] int dedit_subset_begin();
void dedit_subset_rebuild();
void dedit_subset_relocate();
void dedit_subset_end();
int32_t dedit_row_obs(int32_t row);
int32_t dedit_row_to_obs(int32_t row);

// ---- layout, texts, painting and scrolling ------------------------------------------

void dedit_layout(int mode);
void dedit_column_widths();
// The width in characters of a column-list position (10 beyond the list).
int dedit_position_chars(int32_t position);
// The variable at a column-list position, 0 beyond the list.
int dedit_position_var(int32_t position);
int32_t dedit_column_count();
std::string dedit_column_name(int32_t view_column);
std::string dedit_cell_text(int var, int32_t obs);
std::string dedit_view_cell_text(int32_t view_column, int32_t view_row);
std::string dedit_label_text();
// The text a cell shows and whether it is drawn in the labelled colour.
std::string dedit_display_text(int var, int32_t obs, const ValueLabelSet *set);
void dedit_paint_grid(DeditPainter &p);
void dedit_paint_cells(bool force);
void dedit_paint_cell(int32_t view_column, int32_t view_row, int mode);
void dedit_show_current();
void dedit_hide_current();
void dedit_set_scroll_ranges();
void dedit_scroll(bool vertical, int request, int thumb);
void dedit_scroll_view(int32_t old_top, int32_t old_left);
void dedit_clamp_view(int mode);
int32_t dedit_fit_left_column(int32_t view_column, int32_t left_column);
// The top row of thumb position p, and the thumb of a top row (64-bit
// products: the counts reach 2^31).
int32_t dedit_thumb_to_row(int32_t rows_shown, int32_t thumb);
int32_t dedit_row_to_thumb(int32_t rows_shown, int32_t top_row);
// The grid's client size changed.
void dedit_grid_sized(int cx, int cy);
// Whether the cell (column-list position, view row) lies in the selection.
bool dedit_in_selection(int32_t position, int32_t view_row);

// ---- keys, mouse and selection ----------------------------------------------------------

bool dedit_key(int key, int message);
bool dedit_hit_click(int x, int y);
bool dedit_hit_drag(int x, int y, bool tick);
void dedit_mouse_down(int x, int y, bool double_click);
void dedit_mouse_move(int x, int y);
void dedit_mouse_up();
void dedit_autoscroll_tick();
void dedit_clear_selection();
// The frame's handling of a key: consumed by the grid, else (Data Editor
// only) for the edit box; true when the grid consumed it.
bool dedit_frame_key(int key, int message, bool *to_edit_box);
