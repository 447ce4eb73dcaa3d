// The session of `edit` and `browse`: the command, the start and end of a
// session around the engine's own loop, the frame's placement and button
// bar, and closing with the exit dialog.
#include <algorithm>
#include <cstring>
#include <new>

#include "editors/dataedit.h"
#include "editors/dedit.h"
#include "engine/core/cells.h"
#include "engine/core/colmoves.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/tmpfiles.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"
#include "engine/session/mainloop.h"
#include "engine/session/settings.h"
#include "w/bootstrap.h"
#include "w/bridge.h"
#include "w/fontdefaults.h"
#include "w/gui.h"
#include "w/mainclose.h"
#include "w/menubar.h"
#include "w/menudispatch.h"
#include "w/prefsdlg.h"
#include "w/pump.h"
#include "w/winpos.h"
#include "w/winprefs.h"

namespace {

const DeditHost *host = nullptr;
EditorState *state = nullptr;  // valid only while a session runs
EditorSelection selection;
// Keeps session's wait loop going; dedit_frame_destroyed clears it, and the loop ends once the
// current wait returns.
bool loop_running = false;
int16_t placement[4] = {};  // the frame's x, y, width, height

// Main toolbar controls by index.
enum : int { BAR_OPEN = 0, BAR_SAVE = 1, BAR_LOG = 3, BAR_GRAPH = 5, BAR_EDITOR = 7,
             BAR_BROWSER = 8, BAR_BREAK = 10 };

const char *const BUTTON_TEXT[DEDIT_BUTTONS] = {"Preserve", "Restore", "Sort", "<<", ">>",
                                                "Hide", "Delete..."};
// Each group step adds a gap of 10 before the button: with width 60, button 6 in group 3 starts at
// 6 * 60 + 3 * 10 + 3 = 393.
const int BUTTON_GROUP[DEDIT_BUTTONS] = {0, 0, 1, 1, 1, 1, 3};

void set_bars(bool on, bool editing) {
  for (int b : {BAR_BREAK, BAR_LOG, BAR_OPEN, BAR_SAVE, BAR_GRAPH}) gui_set_bar_state(b, on);
  gui_set_bar_state(editing ? BAR_BROWSER : BAR_EDITOR, on);
}

void set_command_window(bool shown) {
  const UiFrameOps *f = ui_frame();
  if (!f || !f->pane_window) return;
  gui_show_pane(f->pane_window(PANE_COMMAND), shown);
}

void store_placement(bool shown) {
  winpos_set(WIN_EDT, shown ? 1 : 0, placement[0], placement[1], placement[2], placement[3]);
}

// The button font's metrics give the bar's sizes, the grid font's the
// cell metrics.
void measure_fonts(EditorState &s) {
  int h = 13, w = 7, bh = 13, bw = 6;
  if (host->measure) host->measure(s.grid_logfont, &h, &w, &bh, &bw);
  // Zero means not yet sized. The minimums serve small fonts: bh 13 gives 19 and becomes 20, while
  // bh 16 gives 24.
  if (s.button_height == 0) {
    s.button_height = std::max(20, bh * 3 / 2);
    s.button_width = std::max(60, 10 * bw);
  }
  s.text_height = h;
  s.char_width = w;
  if (host->frame_invalidate && s.frame) host->frame_invalidate(s.frame);
}

void place_children(EditorState &s, int client_cx, int client_cy) {
  if (!host->place_children || !s.frame) return;
  // The edit box starts 5 below the buttons and is text_height + 8 high, which leaves a gap of 4
  // above the grid. With heights 20 and 13 the box spans 25 to 46 and the grid starts at 50.
  const int top = s.button_height + s.text_height + 17;
  const UiRect box{s.edit_box_x, s.button_height + 5, client_cx - 36 * s.char_width - 1,
                   s.text_height + 8};
  host->place_children(s.frame, box, UiRect{0, top, client_cx, std::max(0, client_cy - top)});
}

bool create_window(EditorState &s) {
  int16_t shown, x, y, cx, cy;
  winpos_get(WIN_EDT, &shown, &x, &y, &cx, &cy);
  UiRect work{0, 0, 1024, 768};
  const UiRect stored{x, y, cx, cy};
  if (host->work_area) host->work_area(stored, &work);
  const UiRect r = dedit_clamp_placement(stored, work);
  placement[0] = (int16_t)r.x, placement[1] = (int16_t)r.y;
  placement[2] = (int16_t)r.cx, placement[3] = (int16_t)r.cy;
  s.frame = host->frame_create(s.editing ? "Data Editor" : "Data Browser", r, floatwindows != 0,
                               !s.editing);
  if (!s.frame) return false;
  measure_fonts(s);
  store_placement(true);
  for (int p = 0; p < DEDIT_BUTTONS; ++p) {
    const UiRect b{p * s.button_width + BUTTON_GROUP[p] * 10 + 3, 3, s.button_width, s.button_height};
    s.buttons[p] = host->button_create ? host->button_create(s.frame, p, b, BUTTON_TEXT[p]) : 0;
    s.button_enabled[p] = 1;
  }
  dedit_layout(1);
  place_children(s, r.cx, r.cy);
  return true;
}

// dedit_frame_destroyed returns at once when the frame is already cleared, so this direct call
// does nothing more if the destruction was reported during frame_destroy.
void close_frame() {
  if (state && state->frame && host->frame_destroy) host->frame_destroy(state->frame);
  dedit_frame_destroyed();
}

bool frame_hook_open() { return state != nullptr && state->frame != 0; }
bool frame_hook_browse() { return state != nullptr && !state->editing; }
UiId frame_hook_window() { return state ? state->frame : 0; }

// The session around the engine's loop; the tables are the caller's.
int session(EditorState &s, int editing) {
  s.editing = (uint8_t)(editing != 0);
  s.show_labels = (uint8_t)(opt_switch("label", 1, 1) != 0);
  if (int rc = opt_finish()) return rc;
  // The list without repeats, in the order of first mention.
  if (varlist_to_result()) return err_report(103);
  {
    // Compacts the list in place; n can't pass i, so unread entries are not overwritten. Numbers
    // outside 1 to count are dropped, and 3, 1, 3, 2 becomes 3, 1, 2.
    std::vector<bool> seen((size_t)var_table.count + 1, false);
    int32_t n = 0;
    for (int32_t i = 0; i < var_table.vl_count; ++i) {
      const int32_t v = var_table.vl_numbers[i];
      if (v < 1 || v > var_table.count || seen[(size_t)v]) continue;
      seen[(size_t)v] = true;
      var_table.vl_numbers[n] = v;
      var_table.vl_pairs[n][0] = 0;
      var_table.vl_pairs[n][1] = v;
      ++n;
    }
    var_table.vl_count = n;
  }
  // The counts can be compared because repeats are gone: when they are equal, the list names each
  // variable once.
  s.all_columns = (uint8_t)(var_table.vl_count == var_table.count);
  s.button_height = s.button_width = 0;
  state = &s;
  selection = EditorSelection{};
  if (int rc = dedit_subset_begin()) {
    state = nullptr;
    return rc;
  }
  set_bars(false, s.editing);
  const bool empty = dataset.N == 0 || var_table.count == 0;
  s.permissions = !s.editing ? ED_SORT
                  : empty      ? ED_EDIT | ED_DROP | ED_SORT
                               : ED_ECHO | ED_EDIT | ED_DROP | ED_SORT;
  ed_begin(s.permissions);
  // The shell reads its other fonts at start; the editor's on first use.
  if (!font_editor.face[0]) font_editor_load();
  s.grid_logfont = &font_editor;
  s.top_row = s.left_column = s.prev_top_row = s.prev_left_column = 1;
  s.current_column = s.current_row = 1;
  s.prev_column = s.prev_row = -1;
  s.change_mark = data_change_count;
  gui_set_busy();
  const int saved_level = modal_loop_level;
  modal_loop_level = 1;
  gui_editing_mode = 1;
  dispatch_hooks.dataeditor_window = frame_hook_window;
  menu_hooks.dataeditor_open = frame_hook_open;
  menu_hooks.dataeditor_browse = frame_hook_browse;
  menu_hooks.dataeditor_edit_states = dedit_edit_menu_states;
  close_hooks.dataeditor_holds = frame_hook_open;
  void (*saved_prefs_hook)() = prefs_dataedit_changed;
  prefs_dataedit_changed = dedit_invalidate;

  dedit_column_widths();
  set_command_window(false);
  UiId frame = 0;  // the exempt window of the lock, kept past the frame's end
  // If no frame can be created, the loop is skipped and control falls through to the same closing
  // steps, which undo the bars, hooks and loop level set above.
  if (create_window(s)) {
    frame = s.frame;
    gui_refresh_window_list();
    gui_editor_lock(s.frame, true);
    // Set before the Preserve press and the activation, so that a frame destroyed during either
    // clears the flag and the loop doesn't wait for a window that is gone.
    loop_running = true;
    if (s.editing && dataedit_preserve && dataset.N >= 1) dedit_button(0);
    if (host->frame_activate) host->frame_activate(s.frame);
    dedit_show_current();
    while (loop_running) host->wait();
  }

  ed_end();
  // Has to run while state is set and before the test of all_columns, which it may clear.
  dedit_note_changes();
  if (s.all_columns) {
    // With every variable listed, the column order left by the editor becomes the variable list,
    // and var_order_list then applies it to the dataset.
    const std::vector<int32_t> &cols = ed_columns();
    var_table.vl_count = (int32_t)cols.size();
    for (size_t i = 0; i < cols.size(); ++i) var_table.vl_numbers[i] = cols[i];
    (void)var_order_list();
  }
  set_command_window(true);
  // s.frame is 0 once the frame is destroyed, so the lock is released with the id kept in frame.
  if (frame) gui_editor_lock(frame, false);
  modal_loop_level = saved_level;
  gui_set_ready();
  set_bars(true, s.editing);
  dedit_subset_end();
  dedit_clear_selection();
  // The timer is stopped before selection is reset, because the reset discards its id and it would
  // go on firing.
  if (selection.timer) ui().timer_stop(selection.timer);
  selection = EditorSelection{};
  cmd_state.nvars_visible = var_table.count;
  prefs_dataedit_changed = saved_prefs_hook;
  dispatch_hooks.dataeditor_window = nullptr;
  menu_hooks.dataeditor_open = nullptr;
  menu_hooks.dataeditor_browse = nullptr;
  menu_hooks.dataeditor_edit_states = nullptr;
  close_hooks.dataeditor_holds = nullptr;
  gui_editing_mode = 0;
  // state points at a local variable of dedit_command, so it has to be cleared before that
  // function returns.
  state = nullptr;
  return 0;
}

}  // namespace

void dedit_set_host(const DeditHost *h) { host = h; }
const DeditHost *dedit_host() { return host; }
EditorState *dedit_state() { return state; }
EditorSelection &dedit_selection() { return selection; }
bool dedit_is_editing() { return state && state->editing; }
bool dedit_is_subset() { return state && state->subset; }
bool dataedit_is_open() { return state && state->frame; }

void dedit_invalidate() {
  if (!state || !state->frame || !host) return;
  if (host->frame_invalidate) host->frame_invalidate(state->frame);
  if (host->grid_invalidate) host->grid_invalidate(state->frame, nullptr);
}

int dedit_command(int editing) {
  // Without windows (batch mode, or a terminal with no window front end)
  // the request is only reported as ignored, as the dialogs do.
  if (eng_batch_mode || !host || !host->frame_create || !host->wait) {
    (void)err_report(8002);
    return 0;
  }
  if (state) return 0;  // the frame's own loop is running
  cmd_state.weight_mode = 3;
  cmd_state.using_mode = 3;
  cmd_state.exp_mode = 3;
  cmd_state.by_mode = 3;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  EditorState s;
  try {
    // Storage for maxvar columns is taken before the session starts, so running out of memory
    // returns 909 with no window or hooks to undo.
    s.column_chars.assign((size_t)std::max(maxvar, 1) + 1, 0);
    s.snapshot.held.columns.reserve((size_t)std::max(maxvar, 1));
  } catch (const std::bad_alloc &) {
    return err_report(909);
  }
  return session(s, editing);
}

int edit_cmd() { return dedit_command(1); }
int browse_cmd() { return dedit_command(0); }

UiRect dedit_clamp_placement(UiRect r, UiRect work) {
  const int64_t wr = (int64_t)work.x + work.cx, wb = (int64_t)work.y + work.cy;
  // Cuts off what hangs over instead of moving the frame. In a work area from 0 to 1024, position
  // -50 with size 400 becomes 0 with 350, and position 900 with size 400 keeps its place with size
  // 124. A frame wholly outside gets size 0.
  auto clamp_axis = [](int32_t &pos, int32_t &size, int32_t start, int64_t end) {
    if (pos < start) {
      size = (int32_t)std::max<int64_t>(0, (int64_t)pos + size - start);
      pos = start;
    }
    if (size > end - start) size = (int32_t)(end - start);
    if ((int64_t)pos + size > end) size = (int32_t)std::max<int64_t>(0, end - pos);
  };
  clamp_axis(r.x, r.cx, work.x, wr);
  clamp_axis(r.y, r.cy, work.y, wb);
  // A side under 300 makes the whole frame half the work area, so the 124 above becomes 512. Where
  // half the work area is 300 or less on that side, the small size is kept.
  const bool narrow = r.cx < 300 && wr > 300 && work.cx / 2 > 300;
  const bool low = r.cy < 300 && wb > 300 && work.cy / 2 > 300;
  if (narrow || low) r = UiRect{25, 25, work.cx / 2, work.cy / 2};
  return r;
}

void dedit_note_changes() {
  if (!state) return;
  if (data_change_count != state->change_mark) {
    state->changed = 1;
    state->change_mark = data_change_count;
  }
  // A column taken out of the list while its variable stays: the list no
  // longer names every variable, so the dataset's order is left alone.
  int32_t user_vars = var_table.count - (state->subset ? 2 : 0);
  // A subset's two extra variables are left out of the count: 12 variables with a subset count as
  // 10, so 9 columns clear the flag.
  if ((int32_t)ed_columns().size() < user_vars) state->all_columns = 0;
}

// Returns true once the frame is closed. The user is asked when there are both a preserved copy
// and changes; otherwise it closes with the data as they are.
bool dedit_close_request() {
  if (!state) return false;
  EditorState &s = *state;
  dedit_note_changes();
  if (s.preserved && s.changed && host->exit_dialog) {
    const int answer = host->exit_dialog(
        s.frame, "Exit Data Editor",
        "Click Accept Changes to accept changes to data and exit editor.\n\n"
        "Click Discard Changes to discard changes to data and exit editor.\n\n"
        "Click Don't Exit to continue working in editor.");
    if (answer == DEXIT_STAY) return false;
    if (answer == DEXIT_DISCARD) {
      int32_t c, r, l, t;
      if (ed_restore(&s.snapshot.held, &c, &r, &l, &t)) {
        s.current_column = c, s.current_row = r, s.left_column = l, s.top_row = t;
        dedit_subset_relocate();
        dedit_subset_rebuild();
      }
      // Restoring may itself raise data_change_count; taking the mark afterwards keeps that from
      // being noted as a new change.
      s.change_mark = data_change_count;
    }
  }
  close_frame();
  return true;
}

void dedit_frame_destroyed() {
  if (!state || !state->frame) return;
  // Clearing the frame first makes a second call return at the top. The last known placement is
  // then stored as not shown, and the wait loop is told to end.
  state->frame = 0;
  store_placement(false);
  loop_running = false;
}

// The placement is also kept in memory, because dedit_frame_destroyed stores it again when the
// frame itself is gone.
void dedit_frame_moved(UiRect r) {
  if (!state) return;
  placement[0] = (int16_t)r.x, placement[1] = (int16_t)r.y;
  placement[2] = (int16_t)r.cx, placement[3] = (int16_t)r.cy;
  store_placement(true);
}

void dedit_frame_sized(int client_cx, int client_cy) {
  if (!state) return;
  place_children(*state, client_cx, client_cy);
}
