// The Graph Editor's state of one graph (held by the graph's context), the
// two tables of object kinds, the setters through which `_gedi` fills the
// state, the busy watchdog and the senders of the graph events.
#pragma once
#include <cstddef>
#include <cstdint>

struct GraphContext;

// Widths of the text fields, terminator included.
constexpr size_t GED_KIND_SIZE = 34;     // sel_type, toolbar_type, toolbar_key_view
constexpr size_t GED_OBJECT_SIZE = 505;  // toolbar_object, sel_name, redo_text
constexpr size_t GED_BROWSER_SIZE = 506;
constexpr size_t GED_UNDO_SIZE = 507;
// An event line that would not fit is never submitted.
constexpr size_t GED_LINE_SIZE = 512;

// Tools and drag modes.
constexpr int GED_TOOL_POINTER = 1, GED_TOOL_GRID = 2, GED_TOOL_LINE = 3, GED_TOOL_TEXT = 4,
              GED_TOOL_MARKER = 6;
constexpr int GED_DRAG_NONE = 0, GED_DRAG_FREE = 1, GED_DRAG_HORIZONTAL = 2, GED_DRAG_VERTICAL = 3;

// Selection kinds with their own editing or marks.
constexpr int GED_KIND_LINE = 1, GED_KIND_SCATTER = 2, GED_KIND_AREA = 3, GED_KIND_SPIKE = 4,
              GED_KIND_BAR = 5, GED_KIND_BARM = 6, GED_KIND_MLABEL = 7, GED_KIND_TEXTBOX = 8,
              GED_KIND_ARROW = 10, GED_KIND_PCARROW = 16, GED_KIND_REFLINE = 17,
              GED_KIND_DROPLINE = 18, GED_KIND_CONNECTED = 19, GED_KIND_MARKER = 21,
              GED_KIND_DOTPLOTLINE = 22, GED_KIND_DOT = 27;

struct GraphEditState {
  int32_t tool_mode;
  int32_t sel_box[4];  // x0, y0, x1, y1 in graph coordinates
  int32_t drag_mode;
  uint8_t toolbar_is_key, toolbar_is_key2;
  char toolbar_key_view[GED_KIND_SIZE];
  int32_t toolbar_index;
  char toolbar_type[GED_KIND_SIZE];
  char sel_type[GED_KIND_SIZE];
  int32_t toolbar_kind;
  int32_t sel_kind;
  char toolbar_object[GED_OBJECT_SIZE];
  char sel_name[GED_OBJECT_SIZE];
  char browser_object[GED_BROWSER_SIZE];
  int32_t sel_serset;
  int32_t sel_obs;     // 0-based, -1 all
  int32_t sel_var[4];  // 0-based; -1 none
  double sel_xoff, sel_xscale, sel_yoff, sel_yscale;
  double sel_msize;
  double sel_gapx, sel_gapy;
  int32_t sel_clockpos;  // 0-based variable; below 0 the gaps hold
  uint8_t sel_active, drag_active, busy, pending;
  uint8_t x_transform, y_transform;
  uint8_t redo_available;
  char redo_text[GED_OBJECT_SIZE];
  uint8_t undo_available;
  char undo_text[GED_UNDO_SIZE];

  // Outside the fields the class programs set: the view's Shift timer, the
  // busy timer and its idle ticks.
  uint32_t shift_timer, busy_timer;
  int32_t busy_ticks;
  // Counts the selections set, so that what is drawn for one is kept.
  uint32_t sel_serial;
};

// 0 to 4: above 2 the events are echoed and enter Review; 2 and 4 print
// each `_gedi` line; any level but 0 queues the start of the editor.
extern int ged_debug_level;

// Kind codes: 0 for "none" and "", -1 for a name the table lacks.
int ged_object_kind_a(const char *name);  // selections
int ged_object_kind_b(const char *name);  // property toolbars

// ---- the state (nothing without a context) --------------------------------------------
void ged_reset_state(GraphContext *ctx);
void ged_clear_selection(GraphContext *ctx);
bool ged_has_selection(const GraphContext *ctx);
void ged_set_tool_mode(GraphContext *ctx, int mode);
void ged_set_drag_mode(GraphContext *ctx, int mode);
// Empty type and name clear the selection; the window is invalidated
// either way, and a started editor is asked for its right menu.
void ged_set_extent(GraphContext *ctx, const char *type, const char *name, int32_t x0, int32_t y0,
                    int32_t x1, int32_t y1);
// Variables are 0-based here (-1 none), obs too.
void ged_set_plot_extent(GraphContext *ctx, const char *type, int kind, int32_t serset,
                         const int32_t var[4], const double xform[4], double msize, int32_t obs);
void ged_set_mlabel_extent(GraphContext *ctx, int32_t serset, const int32_t var[4],
                           const double xform[4], double gapx, double gapy, int32_t clockvar,
                           int32_t obs);
void ged_set_transform(GraphContext *ctx, bool is_x, int code);
void ged_set_toolbar(GraphContext *ctx, const char *type, const char *name, int32_t index);
void ged_set_undo(GraphContext *ctx, bool available, const char *text);
void ged_set_redo(GraphContext *ctx, bool available, const char *text);
void ged_set_debug(int level);

// ---- busy --------------------------------------------------------------------------------
// On: the graph frame disabled, timer 6 every 1000 ms with its ticks at 0
// and one tick at once, the wait cursor.  Off: the frame enabled again when
// it was before or is now, the arrow cursor.
void ged_set_busy(GraphContext *ctx, bool on);
// One tick of the busy timer: idle ticks count up while busy and no
// command executes; the fourth ends the busy state with the w1210 box.
void ged_busy_tick(GraphContext *ctx);
constexpr int GED_BUSY_TIMER_MS = 1000, GED_SHIFT_TIMER_MS = 100;
// The graph's window is gone: its busy timer is stopped.
void ged_release(GraphContext *ctx);

// ---- requests of the frame, the view and the dialogs ---------------------------------------
void ged_show(GraphContext *ctx);
void ged_point_on_object(GraphContext *ctx, double x, double y);
// The dialog system's result; 0 without a context.
[[nodiscard]] int ged_show_dialog(GraphContext *ctx, const char *name, const char *args);
// The opener ged_show_dialog calls (tests put a recorder in; null: dlg_open).
using GedDialogOpener = int (*)(const char *name, const char *args, uint32_t owner);
void ged_set_dialog_opener(GedDialogOpener fn);
void ged_rightmenu_clear(GraphContext *ctx);
void ged_rightmenu_add(GraphContext *ctx, int index, const char *text, const char *kind,
                       const char *command);
void ged_rightmenu_show(GraphContext *ctx);
// Preferences under "gedi_" + group: false when the store refused.
bool ged_pref_write(GraphContext *ctx, const char *subkey, const char *name, const char *value);
bool ged_pref_clear(GraphContext *ctx, const char *subkey, const char *name);
void ged_grid_init(GraphContext *ctx);
void ged_browser_append(GraphContext *ctx, const char *path, const char *name, int hide, int lock);
void ged_browser_modify(GraphContext *ctx, const char *name, const char *what, int value);
void ged_browser_delete(GraphContext *ctx, const char *name);
void ged_browser_reinit(GraphContext *ctx);
void ged_browser_refresh(GraphContext *ctx);
void ged_browser_selected(GraphContext *ctx, const char *name);
void ged_browser_altsel(GraphContext *ctx, const char *name);

// ---- events (echo: ged_debug_level above 2) -----------------------------------------------
// True when the line was handed on (queued, or run at once).
bool ged_open_editor(GraphContext *ctx, bool echo);
bool ged_left_click(GraphContext *ctx, int32_t x, int32_t y, int32_t w, int32_t h, bool echo,
                    bool now);
bool ged_button_up(GraphContext *ctx, int32_t x, int32_t y, int32_t w, int32_t h, bool echo,
                   bool now);
bool ged_double_click(GraphContext *ctx, bool echo);
bool ged_right_click(GraphContext *ctx, int32_t x, int32_t y, int32_t w, int32_t h, bool echo);
bool ged_right_click_object(GraphContext *ctx, const char *name, bool echo);
bool ged_set_right_menu(GraphContext *ctx, bool echo);
bool ged_mode_change(GraphContext *ctx, bool echo);
bool ged_browser_open(GraphContext *ctx, bool echo);
bool ged_browser_select(GraphContext *ctx, const char *name, bool echo);
bool ged_dimensions(GraphContext *ctx, int32_t w, int32_t h, bool echo);
bool ged_clear_selection_event(GraphContext *ctx, bool echo);
bool ged_open_dialog(GraphContext *ctx, const char *name, bool echo);

// What runs an immediate event line: true when it ran (tests put a
// recorder in; null: run_command_now, which refuses while a command
// executes).
using GedRunner = bool (*)(const char *line, bool echo);
void ged_set_runner(GedRunner fn);

// The view's wrappers: the page size and the echo flag filled in; the
// left click sets pending.
struct GedPoint {
  int32_t x, y;
};
bool ged_echo();
void ged_page_size(const GraphContext *ctx, int32_t *w, int32_t *h);
bool ged_send_left_click(GraphContext *ctx, GedPoint p, bool now);
bool ged_send_button_up(GraphContext *ctx, GedPoint p, bool now);
bool ged_send_right_click(GraphContext *ctx, GedPoint p);
bool ged_send_double_click(GraphContext *ctx);
bool ged_send_browser_open(GraphContext *ctx);
