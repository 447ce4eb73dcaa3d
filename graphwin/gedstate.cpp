// The Graph Editor's state of a graph: reset and setters, the kind tables,
// the busy state with its watchdog, the requests that reach the graph's
// frame, view, browser and dialogs, and the event lines sent to the graph's
// class programs.
#include "graphwin/gedstate.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "dialog/runtime/dlgopen.h"
#include "editors/doerun.h"
#include "engine/interp/frontend.h"
#include "engine/interp/pipeline.h"
#include "graphics/core/gphctx.h"
#include "graphwin/gedhooks.h"
#include "graphwin/graphwin.h"
#include "platform/settings_store.h"
#include "w/bridge.h"
#include "w/uibackend.h"

// One level for the whole program, not one per graph. It acts at two thresholds: any nonzero level
// makes ged_open_editor queue its line instead of running it at once, and a level above 2 makes
// ged_echo true.
int ged_debug_level = 0;

namespace {

// Column a is read by ged_object_kind_a for the selection, column b by ged_object_kind_b for the
// toolbar. A -1 in column a marks a word that only the toolbar has a code for.
struct KindRow {
  const char *name;
  int a, b;
};

// The columns agree up to 26. There the toolbar's "grideditor" takes 27, so "dot" is 27 in column
// a and 28 in column b; a code of one column must not be compared with one of the other. Codes
// repeat in column b on purpose: "spike", "rcap" and "rline" all share toolbar kind 4.
constexpr KindRow KINDS[] = {
    {"line", 1, 1},          {"scatter", 2, 2},       {"sunflower", -1, 2},   {"area", 3, 3},
    {"spike", 4, 4},         {"rcap", -1, 4},         {"rline", -1, 4},       {"bar", 5, 5},
    {"barm", 6, 6},          {"markerlabel", 7, 7},   {"textbox", 8, 8},      {"axis", 9, 9},
    {"arrow", 10, 10},       {"pieslice", 11, 11},    {"graph", 12, 12},      {"bygraph", 13, 13},
    {"legend", 14, 14},      {"plotregion", 15, 15},  {"grid", -1, 15},       {"pcarrow", 16, 16},
    {"refline", 17, 17},     {"dropline", 18, 18},    {"connected", 19, 19},  {"rconnected", -1, 19},
    {"rectangle", 20, 20},   {"marker", 21, 21},      {"dotplotline", 22, 22}, {"boxplot", 23, 23},
    {"barregion", 24, 24},   {"boxregion", 25, 25},   {"dotregion", 26, 26},  {"grideditor", -1, 27},
    {"dot", 27, 28},
};

// Matches the whole word, case included; null for a word without a row.
const KindRow *kind_row(const char *name) {
  for (const KindRow &r : KINDS)
    if (std::strcmp(name, r.name) == 0) return &r;
  return nullptr;
}

// Three outcomes to keep apart: 0 for null, empty or "none", -1 for a word without a code in the
// asked column, otherwise the code. "rcap" gives 4 for the toolbar and -1 for the selection.
int kind_of(const char *name, bool toolbar) {
  if (!name || !name[0] || std::strcmp(name, "none") == 0) return 0;
  const KindRow *r = kind_row(name);
  return !r ? -1 : toolbar ? r->b : r->a;
}

// Copies a text into a field; the callers have refused what does not fit,
// so a cut here only guards the field.
template <size_t N>
void copy_field(char (&dst)[N], const char *src) {
  // Null empties the field, so a setter given null leaves no old text behind.
  std::snprintf(dst, N, "%s", src ? src : "");
}

// Goes from graph to view to frame, and answers 0 for a graph without a view. The helpers enabled
// and set_enabled accept that 0.
UiId frame_of(const GraphContext *ctx) {
  const UiId v = graphwin_view_of(ctx);
  return v ? gui_graph_frame_of(v) : 0;
}

// While set, it takes the place of dlg_open in ged_show_dialog; null brings dlg_open back.
GedDialogOpener dialog_opener = nullptr;
// Whether the frame was enabled when busy was switched on last.
bool frame_was_enabled = true;

}  // namespace

int ged_object_kind_a(const char *name) { return kind_of(name, false); }
int ged_object_kind_b(const char *name) { return kind_of(name, true); }

// ---- the state ------------------------------------------------------------------------------

void ged_clear_selection(GraphContext *ctx) {
  if (!ctx) return;
  GraphEditState &s = ctx->ged;
  // Clearing counts as a change of selection too, so the serial moves on even when nothing was
  // selected.
  ++s.sel_serial;
  s.sel_active = s.drag_active = 0;
  s.sel_serset = s.sel_obs = -1;
  for (int i = 0; i < 4; ++i) s.sel_box[i] = 0, s.sel_var[i] = -1;
}

// Brings the editor state back to its start values. busy_timer is left alone: its handle is still
// needed to stop the timer, and a tick that arrives meanwhile finds busy at 0 and only zeroes the
// count.
void ged_reset_state(GraphContext *ctx) {
  if (!ctx) return;
  ged_clear_selection(ctx);
  GraphEditState &s = ctx->ged;
  s.tool_mode = GED_TOOL_POINTER;
  s.drag_mode = GED_DRAG_NONE;
  s.toolbar_is_key = s.toolbar_is_key2 = 0;
  s.toolbar_key_view[0] = s.toolbar_type[0] = s.sel_type[0] = 0;
  s.toolbar_object[0] = s.sel_name[0] = s.browser_object[0] = 0;
  s.toolbar_kind = 0;
  s.toolbar_index = -1;
  s.busy = s.pending = 0;
  s.x_transform = s.y_transform = 1;
  s.redo_available = s.undo_available = 0;
  s.redo_text[0] = s.undo_text[0] = 0;
  s.busy_ticks = 0;
}

bool ged_has_selection(const GraphContext *ctx) { return ctx && ctx->ged.sel_active; }

void ged_set_tool_mode(GraphContext *ctx, int mode) {
  if (ctx) ctx->ged.tool_mode = mode;
}

void ged_set_drag_mode(GraphContext *ctx, int mode) {
  if (ctx) ctx->ged.drag_mode = mode;
}

// Selects an object by its type word and name with its box, or deselects when both are empty.
// Either way the view is repainted and, while graph editing is active, a new right-click menu is
// requested.
void ged_set_extent(GraphContext *ctx, const char *type, const char *name, int32_t x0, int32_t y0,
                    int32_t x1, int32_t y1) {
  if (!ctx) return;
  GraphEditState &s = ctx->ged;
  copy_field(s.sel_type, type);
  // The kind is looked up from the stored copy, so a null type reads as an empty word and gives
  // kind 0.
  s.sel_kind = ged_object_kind_a(s.sel_type);
  copy_field(s.sel_name, name);
  s.sel_active = 1;
  ++s.sel_serial;
  s.sel_box[0] = x0, s.sel_box[1] = y0, s.sel_box[2] = x1, s.sel_box[3] = y1;
  // The fields were filled first, so this undoes sel_active and the box again. An empty type alone
  // is not enough: an object with only a name stays selected.
  if (!s.sel_type[0] && !s.sel_name[0]) ged_clear_selection(ctx);
  if (UiId v = graphwin_view_of(ctx); v && ui().repaint) ui().repaint(v);
  // The line is only queued here, so the menu is rebuilt after this call has returned. A refused
  // line is ignored, and the selection stands without it.
  if (gui_graph_editing_active()) (void)ged_set_right_menu(ctx, ged_echo());
  s.drag_active = 0;
}

namespace {
// The part that plots and marker labels share. xform holds x offset, x scale, y offset, y scale,
// in that order. sel_box is not written.
void set_series(GraphEditState &s, int32_t serset, const int32_t var[4], const double xform[4],
                int32_t obs) {
  ++s.sel_serial;
  s.sel_active = 1;
  s.sel_serset = serset;
  s.sel_obs = obs;
  for (int i = 0; i < 4; ++i) s.sel_var[i] = var[i];
  s.sel_xoff = xform[0], s.sel_xscale = xform[1], s.sel_yoff = xform[2], s.sel_yscale = xform[3];
}
}  // namespace

// The type word goes into sel_name, not sel_type, and the kind is stored as the caller gives it,
// without a look into KINDS. Unlike ged_set_extent, it neither repaints nor asks for a menu.
void ged_set_plot_extent(GraphContext *ctx, const char *type, int kind, int32_t serset,
                         const int32_t var[4], const double xform[4], double msize, int32_t obs) {
  if (!ctx) return;
  GraphEditState &s = ctx->ged;
  copy_field(s.sel_name, type);
  s.sel_kind = kind;
  set_series(s, serset, var, xform, obs);
  s.sel_msize = msize;
}

// Works like ged_set_plot_extent with a fixed name and kind, but stores gaps and clock position
// instead of a marker size; sel_msize keeps its earlier value.
void ged_set_mlabel_extent(GraphContext *ctx, int32_t serset, const int32_t var[4],
                           const double xform[4], double gapx, double gapy, int32_t clockvar,
                           int32_t obs) {
  if (!ctx) return;
  GraphEditState &s = ctx->ged;
  copy_field(s.sel_name, "markerlabel");
  s.sel_kind = GED_KIND_MLABEL;
  set_series(s, serset, var, xform, obs);
  s.sel_gapx = gapx, s.sel_gapy = gapy;
  s.sel_clockpos = clockvar;
}

// The code is kept in one byte, so it must lie in 0 to 255; 256 would be stored as 0.
void ged_set_transform(GraphContext *ctx, bool is_x, int code) {
  if (!ctx) return;
  (is_x ? ctx->ged.x_transform : ctx->ged.y_transform) = (uint8_t)code;
}

// Fills the state before asking for the toolbar, so that it is raised for the new object and not
// the previous one. A word without a row gives kind -1, which the toolbar's sets treat as "Nothing
// selected". The legend key fields are not touched here.
void ged_set_toolbar(GraphContext *ctx, const char *type, const char *name, int32_t index) {
  if (!ctx) return;
  GraphEditState &s = ctx->ged;
  copy_field(s.toolbar_type, type);
  s.toolbar_kind = ged_object_kind_b(s.toolbar_type);
  copy_field(s.toolbar_object, name);
  s.toolbar_index = index;
  gui_graph_show_object_toolbar(ctx);
}

// The text is stored even when available is false; a null text empties it.
void ged_set_undo(GraphContext *ctx, bool available, const char *text) {
  if (!ctx) return;
  ctx->ged.undo_available = available;
  copy_field(ctx->ged.undo_text, text);
}

void ged_set_redo(GraphContext *ctx, bool available, const char *text) {
  if (!ctx) return;
  ctx->ged.redo_available = available;
  copy_field(ctx->ged.redo_text, text);
}

void ged_set_debug(int level) { ged_debug_level = level; }

// ---- busy ---------------------------------------------------------------------------------------

namespace {
// The timer carries the bare context pointer, so the timer must be stopped before the context goes
// away; ged_release does that.
void busy_fire(void *user) { ged_busy_tick(static_cast<GraphContext *>(user)); }

// Zeroing the handle makes a second call harmless and keeps a stale handle from being stopped
// later.
void stop_busy_timer(GraphEditState &s) {
  if (s.busy_timer && ui().timer_stop) ui().timer_stop(s.busy_timer);
  s.busy_timer = 0;
  s.busy_ticks = 0;
}

// Without a window or a way to ask, the answer is true, so that ged_set_busy does not take a
// missing frame for a disabled one.
bool enabled(UiId w) { return !w || !ui().window_enabled || ui().window_enabled(w); }
void set_enabled(UiId w, bool on) {
  if (w && ui().control_set_enabled) ui().control_set_enabled(w, on);
}
}  // namespace

// Disables the frame and starts the watchdog, or undoes both. Each call, in either direction,
// first stops the running timer and zeroes the count, so there is at most one timer per graph and
// switching on again gives the watchdog a fresh start.
void ged_set_busy(GraphContext *ctx, bool on) {
  if (!ctx) return;
  GraphEditState &s = ctx->ged;
  const bool again = on && s.busy;
  s.busy = on;
  const UiId frame = frame_of(ctx);
  stop_busy_timer(s);
  if (on) {
    // Switched on again while busy, the frame is disabled by the first
    // switch: what it was before that is kept, or it would stay disabled.
    if (!again) frame_was_enabled = enabled(frame);
    set_enabled(frame, false);
    // Without a window no timer runs, and the one direct tick below is too few to end the busy
    // state.
    if (ctx->window && ui().timer_start)
      s.busy_timer = (uint32_t)ui().timer_start(GED_BUSY_TIMER_MS, busy_fire, ctx);
  } else {
    // The frame is enabled again if it was so before busy, or if something enabled it in the
    // meantime. One that was disabled before and still is stays disabled.
    frame_was_enabled = frame_was_enabled || enabled(frame);
    if (frame_was_enabled) set_enabled(frame, true);
  }
  if (ui().set_wait_cursor) ui().set_wait_cursor(on);
  // The first tick comes at once, not a period later.
  if (on) ged_busy_tick(ctx);
}

// Stops only the timer. The busy flag, the frame and the wait cursor stay as they are.
void ged_release(GraphContext *ctx) {
  if (ctx) stop_busy_timer(ctx->ged);
}

// The watchdog: ends a busy state that lasts although no command is running, so that the frame
// does not stay disabled.
void ged_busy_tick(GraphContext *ctx) {
  if (!ctx) return;
  GraphEditState &s = ctx->ged;
  // Only ticks in a row without a running command count. A long command sets the count back at
  // each tick and never trips the watchdog.
  if (!s.busy || cmd_busy) {
    s.busy_ticks = 0;
    return;
  }
  // The direct tick of ged_set_busy counts as 1, so with no command running the third timer tick
  // makes 4 and trips. After a command has reset the count to 0, four timer ticks are needed.
  if (++s.busy_ticks < 4) return;
  // Busy ends before the box opens: the timer is stopped and the frame usable while the box waits
  // for the user.
  ged_set_busy(ctx, false);
  if (ui().message_box)
    ui().message_box(0, "Nuvra",
                     "An internal error has occured (error #w1210).\r\n \r\n"
                     "Please report this error code to the Nuvra issue tracker.");
}

// ---- requests ---------------------------------------------------------------------------------

void ged_show(GraphContext *ctx) {
  if (ctx) gui_graph_redraw_now(ctx);
}

// The coordinates are ignored; gui_graph_pick_handle gets only the graph.
void ged_point_on_object(GraphContext *ctx, double, double) {
  if (ctx) gui_graph_pick_handle(ctx);
}

void ged_set_dialog_opener(GedDialogOpener fn) { dialog_opener = fn; }

// The graph's frame owns the dialog; the owner is 0 when the graph has no view.
int ged_show_dialog(GraphContext *ctx, const char *name, const char *args) {
  if (!ctx) return 0;
  const UiId owner = frame_of(ctx);
  if (dialog_opener) return dialog_opener(name, args, owner);
  return dlg_open(name, "", false, args, owner, false);
}

void ged_rightmenu_clear(GraphContext *ctx) {
  if (ctx) gui_graph_clear_context_items(ctx);
}

void ged_rightmenu_add(GraphContext *ctx, int index, const char *text, const char *kind,
                       const char *command) {
  if (ctx) gui_graph_add_context_item(ctx, index, text, kind, command);
}

void ged_rightmenu_show(GraphContext *ctx) {
  if (!ctx) return;
  // The view shows the menu when a right click in it waits; otherwise the
  // browser's popup, when one waits there.
  if (UiId v = graphwin_view_of(ctx); v) {
    gui_graph_show_context_menu(ctx);
    return;
  }
  const GedBrowserOps &b = gedi_browser_ops();
  if (b.has_pending_popup && b.has_pending_popup(ctx) && b.show_popup) b.show_popup(ctx);
}

// True when reg_write_setting returns 0. The graph serves only as a condition; the setting is not
// stored per graph.
bool ged_pref_write(GraphContext *ctx, const char *subkey, const char *name, const char *value) {
  return ctx && !reg_write_setting(subkey, name, value);
}

bool ged_pref_clear(GraphContext *ctx, const char *subkey, const char *name) {
  return ctx && !reg_delete_setting(subkey, name);
}

void ged_grid_init(GraphContext *) {}

namespace {
// Null keeps the name noted last, while an empty string clears it.
void note_object(GraphContext *ctx, const char *name) {
  if (name) copy_field(ctx->ged.browser_object, name);
}
}  // namespace

void ged_browser_append(GraphContext *ctx, const char *path, const char *name, int hide, int lock) {
  if (!ctx) return;
  note_object(ctx, name);
  if (auto f = gedi_browser_ops().append) f(ctx, path ? path : "", hide, lock);
}

void ged_browser_modify(GraphContext *ctx, const char *name, const char *what, int value) {
  if (!ctx) return;
  note_object(ctx, name);
  if (auto f = gedi_browser_ops().modify) f(ctx, what ? what : "", value);
}

// The remove hook receives only the graph, so the object's name must be in browser_object before
// the call. The other browser requests that take a name keep the same order.
void ged_browser_delete(GraphContext *ctx, const char *name) {
  if (!ctx) return;
  note_object(ctx, name);
  if (auto f = gedi_browser_ops().remove) f(ctx);
}

void ged_browser_reinit(GraphContext *ctx) {
  if (!ctx) return;
  if (auto f = gedi_browser_ops().reinit) f(ctx);
}

void ged_browser_refresh(GraphContext *ctx) {
  if (!ctx) return;
  if (auto f = gedi_browser_ops().refresh) f(ctx);
}

void ged_browser_selected(GraphContext *ctx, const char *name) {
  if (!ctx) return;
  note_object(ctx, name);
  if (auto f = gedi_browser_ops().select) f(ctx);
  // Hands the keyboard focus to the frame's active view after the browser has handled the
  // selection. Each link may be missing, and then the focus stays where it is.
  if (const UiFrameOps *fo = ui_frame(); fo && fo->graph_active_view && ui().window_focus)
    if (UiId frame = frame_of(ctx))
      if (UiId v = fo->graph_active_view(frame)) ui().window_focus(v);
}

// Only notes the name; no browser hook is called.
void ged_browser_altsel(GraphContext *ctx, const char *name) {
  if (ctx) note_object(ctx, name);
}

// ---- hooks ----------------------------------------------------------------------------------------

namespace {
// Empty tables stand in until real ones are set, so the table pointers are never null. Single
// members may still be null and are tested before each call.
const GedBrowserOps no_browser{};
const GedToolbarOps no_toolbar{};
const GedBrowserOps *browser_ops = &no_browser;
const GedToolbarOps *toolbar_ops = &no_toolbar;
}  // namespace

// Keeps the pointer and not a copy, so the caller's table must live as long as it is set. Null
// goes back to the empty table.
void gedi_set_browser_ops(const GedBrowserOps *ops) { browser_ops = ops ? ops : &no_browser; }
void gedi_set_toolbar_ops(const GedToolbarOps *ops) { toolbar_ops = ops ? ops : &no_toolbar; }
const GedBrowserOps &gedi_browser_ops() { return *browser_ops; }
const GedToolbarOps &gedi_toolbar_ops() { return *toolbar_ops; }

// ---- events ---------------------------------------------------------------------------------------

namespace {

enum class How { queued, now };

// Replaces run_command_now for lines that run at once; queued lines never pass through it.
GedRunner runner = nullptr;

// Formats the line with the graph's name first; a line that would not fit
// its buffer is never handed on (a cut line could name another object).
bool send(GraphContext *ctx, How how, bool echo, const char *fmt, ...) {
  if (!ctx) return false;
  char line[GED_LINE_SIZE];
  va_list ap;
  va_start(ap, fmt);
  const int n = std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  // vsnprintf returns the length the whole line needs without its end mark. A result equal to the
  // buffer size has therefore already lost its last character, hence >= and not >.
  if (n < 0 || (size_t)n >= sizeof line) return false;
  if (how == How::queued) return submit_command(line, echo);
  // A line run at once is added to the review only after it succeeded, while submit_command is
  // handed the echo flag itself.
  if (!(runner ? runner(line, echo) : run_command_now(line, nullptr, echo))) return false;
  if (echo) review_add(line, 0);
  return true;
}

}  // namespace

void ged_set_runner(GedRunner fn) { runner = fn; }

// Normally runs the editor's start program within the call, under a wait cursor, and tells the
// user when that fails. At a nonzero debug level the line is queued, and neither cursor nor
// message appears.
bool ged_open_editor(GraphContext *ctx, bool echo) {
  if (!ctx) return false;
  if (ged_debug_level != 0) return send(ctx, How::queued, echo, ".%s.OpenEditor", ctx->name);
  if (ui().set_wait_cursor) ui().set_wait_cursor(true);
  const bool ran = send(ctx, How::now, echo, ".%s.OpenEditor", ctx->name);
  if (!ran && ui().message_box)
    ui().message_box(0, "Nuvra",
                     "The Graph Editor cannot be started at this time because Nuvra is busy.\r\n"
                     "Wait until Nuvra has completed the current command\r\n"
                     "and make sure all \"more\" conditions have been cleared.");
  if (ui().set_wait_cursor) ui().set_wait_cursor(false);
  return ran;
}

// Sends the point and then the page size, so the receiver can relate the two. The last argument is
// always empty: a click at 10, 20 on a page of 400 by 300 ends in "LeftClick 10 20 400 300 " with
// a closing blank.
bool ged_left_click(GraphContext *ctx, int32_t x, int32_t y, int32_t w, int32_t h, bool echo,
                    bool now) {
  return ctx && send(ctx, now ? How::now : How::queued, echo, ".%s.LeftClick %d %d %d %d %s",
                     ctx->name, x, y, w, h, "");
}

bool ged_button_up(GraphContext *ctx, int32_t x, int32_t y, int32_t w, int32_t h, bool echo,
                   bool now) {
  return ctx && send(ctx, now ? How::now : How::queued, echo, ".%s.ButtonUp %d %d %d %d",
                     ctx->name, x, y, w, h);
}

bool ged_double_click(GraphContext *ctx, bool echo) {
  return ctx && send(ctx, How::queued, echo, ".%s.DoubleClick", ctx->name);
}

bool ged_right_click(GraphContext *ctx, int32_t x, int32_t y, int32_t w, int32_t h, bool echo) {
  return ctx && send(ctx, How::queued, echo, ".%s.RightClick %d %d %d %d", ctx->name, x, y, w, h);
}

// Uses the same RightClick word as the click in the view, but with an object's name in place of
// the four numbers, and runs at once instead of being queued.
bool ged_right_click_object(GraphContext *ctx, const char *name, bool echo) {
  return ctx && send(ctx, How::now, echo, ".%s.RightClick %s", ctx->name, name ? name : "");
}

bool ged_set_right_menu(GraphContext *ctx, bool echo) {
  return ctx && send(ctx, How::queued, echo, ".%s.SetRightMenu", ctx->name);
}

bool ged_mode_change(GraphContext *ctx, bool echo) {
  return ctx && send(ctx, How::queued, echo, ".%s.ModeChange", ctx->name);
}

bool ged_browser_open(GraphContext *ctx, bool echo) {
  return ctx && send(ctx, How::queued, echo, ".%s.BrowserOpen", ctx->name);
}

bool ged_browser_select(GraphContext *ctx, const char *name, bool echo) {
  if (!ctx) return false;
  // Null and "." both select nothing in particular: the line ends after "BrowserSelect ".
  const char *n = !name || std::strcmp(name, ".") == 0 ? "" : name;
  return send(ctx, How::queued, echo, ".%s.BrowserSelect %s", ctx->name, n);
}

bool ged_dimensions(GraphContext *ctx, int32_t w, int32_t h, bool echo) {
  return ctx && send(ctx, How::queued, echo, ".%s.Dimensions %i %i", ctx->name, w, h);
}

bool ged_clear_selection_event(GraphContext *ctx, bool echo) {
  return ctx && send(ctx, How::queued, echo, ".%s.ClearSelection", ctx->name);
}

// The graph is not in the line, but send still refuses a null one.
bool ged_open_dialog(GraphContext *ctx, const char *name, bool echo) {
  // The line names no graph: the dialog program finds the object by name.
  return send(ctx, How::queued, echo, "gr_ed_db %s", name ? name : "");
}

bool ged_echo() { return ged_debug_level > 2; }

// Width and height are right minus left and bottom minus top of dev_rect: 100, 50, 900, 650 gives
// 800 by 600. Without a graph both are 0.
void ged_page_size(const GraphContext *ctx, int32_t *w, int32_t *h) {
  *w = ctx ? ctx->dev_rect[2] - ctx->dev_rect[0] : 0;
  *h = ctx ? ctx->dev_rect[3] - ctx->dev_rect[1] : 0;
}

bool ged_send_left_click(GraphContext *ctx, GedPoint p, bool now) {
  if (!ctx) return false;
  // Set before the line goes out: with now the program runs inside this call, and setting it
  // afterwards would overwrite whatever the program left there.
  ctx->ged.pending = 1;
  int32_t w, h;
  ged_page_size(ctx, &w, &h);
  return ged_left_click(ctx, p.x, p.y, w, h, ged_echo(), now);
}

// Unlike the left click, it leaves pending as it is.
bool ged_send_button_up(GraphContext *ctx, GedPoint p, bool now) {
  if (!ctx) return false;
  int32_t w, h;
  ged_page_size(ctx, &w, &h);
  return ged_button_up(ctx, p.x, p.y, w, h, ged_echo(), now);
}

bool ged_send_right_click(GraphContext *ctx, GedPoint p) {
  if (!ctx) return false;
  int32_t w, h;
  ged_page_size(ctx, &w, &h);
  return ged_right_click(ctx, p.x, p.y, w, h, ged_echo());
}

bool ged_send_double_click(GraphContext *ctx) { return ged_double_click(ctx, ged_echo()); }
bool ged_send_browser_open(GraphContext *ctx) { return ged_browser_open(ctx, ged_echo()); }
