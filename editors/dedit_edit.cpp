// The Data Editor's changes: a typed value committed from the cell edit box,
// the commands of the button bar (Preserve, Restore, Sort, "<<", ">>", Hide,
// "Delete..."), their enabled states, and the refresh after each change.
#include <algorithm>
#include <cstring>

#include "editors/dedit.h"
#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/valuelabels.h"
#include "engine/output/numfmt.h"
#include "w/msgbox.h"

namespace {

EditorState &st() { return *dedit_state(); }

constexpr size_t COMMIT_MAX = 243;  // characters of a typed value kept


// Lay out, clamp, lay out, show the current cell and repaint.
void full_refresh() {
  // The first layout finds visible_rows, which the clamp compares with the current row. The clamp
  // may move the top row or the left column, so a second layout is needed to shift the current
  // cell to match.
  dedit_layout(2);
  dedit_clamp_view(1);
  dedit_layout(2);
  // With prev_row at -1 dedit_show_current draws the cell even if its coordinates have not
  // changed.
  st().prev_row = -1;
  dedit_show_current();
  dedit_invalidate();
}

// The column-list entry at p moves to the front (to_end false) or the end.
void move_column(int32_t p, bool to_end) {
  // Works on a copy of the list and hands it back at the end. The width of the entry cols[p - 1]
  // is column_chars[p], because slot 0 of the widths belongs to no position; both arrays must be
  // moved alike.
  std::vector<int32_t> cols = ed_columns();
  if (p < 1 || (size_t)p > cols.size()) return;
  std::vector<uint8_t> &w = st().column_chars;
  const int32_t v = cols[(size_t)p - 1];
  const uint8_t width = w[(size_t)p];
  cols.erase(cols.begin() + (p - 1));
  w.erase(w.begin() + p);
  // Taken after the erase, so it is the end of the shortened list. Moving the third of A, B, C to
  // the front gives C, A, B, with its width inserted at slot 1.
  const size_t at = to_end ? cols.size() : 0;
  cols.insert(cols.begin() + (std::ptrdiff_t)at, v);
  w.insert(w.begin() + (std::ptrdiff_t)at + 1, width);
  ed_set_columns(cols);
}

void hide_column(int32_t p) {
  std::vector<int32_t> cols = ed_columns();
  if (p < 1 || (size_t)p > cols.size()) return;
  cols.erase(cols.begin() + (p - 1));
  std::vector<uint8_t> &w = st().column_chars;
  w.erase(w.begin() + p);
  // Refills the slot that the erase removed, with the default width, so the array keeps its
  // length.
  w.push_back(10);
  ed_set_columns(cols);
}

void preserve() {
  EditorState &s = st();
  dedit_note_changes();
  {
    DeditWaitCursor wait;
    // A nonzero result leaves the earlier snapshot marks and the changed flag as they were. The
    // cell and view position go into the snapshot, for ed_restore to give back.
    if (ed_preserve(&s.snapshot.held, s.current_column, s.current_row, s.left_column, s.top_row)) return;
  }
  s.snapshot.column_count = (int32_t)ed_columns().size();
  s.preserved = 1;
  s.changed = 0;
  s.change_mark = data_change_count;
  // Setting preserved is what enables Restore, so the buttons are refreshed here.
  dedit_update_buttons();
}

void restore() {
  EditorState &s = st();
  // An answer other than 0 leaves the data alone.
  if (stopbox_owned(BOX_QUESTION, s.frame, "Restore data as it was", "before the last Preserve?") != 0)
    return;
  // Filled in by ed_restore and read just when it reports flags.
  int32_t c, r, l, t;
  const int32_t old_top = s.top_row, old_left = s.left_column;
  int flags;
  {
    DeditWaitCursor wait;
    flags = ed_restore(&s.snapshot.held, &c, &r, &l, &t);
  }
  if (flags) {
    s.current_column = c, s.current_row = r, s.left_column = l, s.top_row = t;
    // The previous position is set to the restored one; otherwise a mode 2 layout would take the
    // difference for a scroll and shift the current cell.
    s.prev_left_column = l, s.prev_top_row = t;
    dedit_subset_relocate();
    dedit_layout(1);
    // The added flags force the full refresh of scroll ranges, column widths and layout, whatever
    // ed_restore reported.
    dedit_after_change(flags | ED_ATTRS | ED_OBS, old_top, old_left);
    dedit_invalidate();
    s.prev_row = -1;
    dedit_show_current();
  }
  // Has to follow dedit_after_change, which sets changed to 1.
  s.changed = 0;
  s.change_mark = data_change_count;
}

void sort() {
  EditorState &s = st();
  const int32_t old_top = s.top_row, old_left = s.left_column;
  // Sorting leaves a saved, unchanged dataset counted as unchanged.
  const bool unchanged = data_change_count == 0;
  int flags;
  {
    DeditWaitCursor wait;
    flags = ed_sort(dedit_current_position());
  }
  // Reset before dedit_after_change, which copies this count into change_mark.
  if (unchanged) data_change_count = 0;
  dedit_after_change(flags, old_top, old_left);
}

void delete_rows_or_column() {
  EditorState &s = st();
  const DeditHost *h = dedit_host();
  if (!h || !h->delete_dialog) return;
  // The answers are 1 for the variable, 2 for the observation and 4 for the observations that
  // match the cell's value; another answer deletes nothing.
  const int answer = h->delete_dialog(s.frame, dedit_delete_choice());
  const int32_t p = dedit_current_position(), o = dedit_current_obs();
  const int32_t old_top = s.top_row, old_left = s.left_column;
  int flags = 0;
  if (answer == 1) flags = ed_dropvar(p);
  else if (answer == 2) flags = ed_dropobs(o);
  else if (answer == 4)
    flags = ed_dropif(p, o, dedit_view_cell_text(s.current_column, s.current_row).c_str());
  else return;
  // A deletion can leave the view beyond the remaining rows or columns, so it is clamped between
  // two layouts before the general refresh. That refresh does nothing if flags is 0.
  dedit_subset_relocate();
  dedit_subset_rebuild();
  dedit_set_scroll_ranges();
  dedit_layout(2);
  dedit_clamp_view(1);
  dedit_layout(2);
  dedit_after_change(flags, old_top, old_left);
}

}  // namespace

// The destructor switches the cursor back, so a scope holding one of these restores it on an early
// return or an exception too.
DeditWaitCursor::DeditWaitCursor() {
  if (ui().set_wait_cursor) ui().set_wait_cursor(true);
}
DeditWaitCursor::~DeditWaitCursor() {
  if (ui().set_wait_cursor) ui().set_wait_cursor(false);
}

void dedit_focus_frame() {
  const DeditHost *h = dedit_host();
  if (dedit_state() && h && h->frame_activate && st().frame) h->frame_activate(st().frame);
}

// Strips spaces but not tabs; a text of nothing but spaces becomes empty.
std::string dedit_trim(const std::string &t) {
  const size_t a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
  return a == std::string::npos ? "" : t.substr(a, b - a + 1);
}

// Both parts count from 1: with left column 5 and current column 3 the position is 7.
int32_t dedit_current_position() { return st().left_column + st().current_column - 1; }

int32_t dedit_current_obs() {
  // Summed in 64 bits, because top_row may be close to the 32-bit limit. A row past that limit
  // yields INT32_MAX and is not converted to an observation.
  const int64_t row = (int64_t)st().top_row + st().current_row - 1;
  return row > INT32_MAX ? INT32_MAX : dedit_row_to_obs((int32_t)row);
}

void dedit_commit() {
  EditorState &s = st();
  const DeditHost *h = dedit_host();
  // Does nothing unless the editor is in editing mode and the box can be read.
  if (!s.editing || !h || !h->edit_box_get || !s.frame) return;
  std::string text;
  int a = 0, n = 0;
  h->edit_box_get(s.frame, &text, &a, &n);
  if (text.size() > COMMIT_MAX) text.resize(COMMIT_MAX);
  (void)dedit_store_current(text);
}

// Returns the change flags, or 0 when nothing changed. The cell's old text is read first, as
// ed_setcell is given both the old and the new one.
int dedit_store_current(const std::string &text) {
  EditorState &s = st();
  const std::string old = dedit_view_cell_text(s.current_column, s.current_row);
  const int32_t old_top = s.top_row, old_left = s.left_column;
  const int flags = ed_setcell(dedit_current_position(), dedit_current_obs(), old.c_str(), text.c_str());
  if (!flags) return 0;
  // Mode 1 recomputes the metrics without moving the current cell.
  dedit_layout(1);
  dedit_after_change(flags, old_top, old_left);
  return flags;
}

// Returns true for a key that the box itself must not see.
bool dedit_edit_box_key(int key, int message) {
  if (!dedit_state()) return false;
  if (key == DK_TAB || key == DK_ENTER) {
    if (message == DKM_DOWN) {
      // The value has to be stored before the key is passed on, since dedit_store_current writes
      // to whichever cell is current and the key may move it.
      dedit_commit();
      dedit_focus_frame();
      bool to_box = false;
      (void)dedit_frame_key(key, DKM_DOWN, &to_box);
    }
    return true;  // the characters of Tab and Enter are swallowed
  }
  if (key == DK_ESCAPE && message == DKM_DOWN) {
    // Refills the box from the stored cell, which discards what was typed.
    dedit_paint_cell(0, 0, DCELL_LABEL);
    dedit_focus_frame();
    return true;
  }
  if (key == DK_SCROLL_LOCK) return true;
  // The flags are cleared but the key still reaches the box, as the result is false.
  if (message == DKM_UP && key == DK_SHIFT) st().shift_down = 0;
  if (message == DKM_UP && key == DK_CTRL) st().ctrl_down = 0;
  return false;
}

void dedit_after_change(int flags, int32_t old_top, int32_t old_left) {
  if (!dedit_state() || flags == 0) return;
  EditorState &s = st();
  // The subset is brought up to date first, so that the scroll ranges and the repaint below work
  // from the new rows.
  dedit_subset_relocate();
  dedit_subset_rebuild();
  if (flags & (ED_OBS | ED_ATTRS | ED_NEWCOL)) dedit_set_scroll_ranges();
  if (flags & (ED_ATTRS | ED_NEWCOL)) dedit_column_widths();
  if (flags & ED_CELLS) s.changed = 1;
  if (flags & (ED_ATTRS | ED_OBS | ED_NEWCOL)) {
    s.changed = 1;
    // Moves the view right if needed to keep the current column in sight. The mode 2 layout then
    // lowers current_column by the same amount, so it stays on the same variable.
    s.left_column = dedit_fit_left_column(s.current_column, s.left_column);
    dedit_layout(2);
    dedit_invalidate();
    dedit_scroll_view(old_top, old_left);
  } else if (flags & ED_CELLS) {
    dedit_invalidate();
  }
  s.change_mark = data_change_count;
  // Forces the current cell to be redrawn, because its text may have changed though its place has
  // not.
  s.prev_row = -1;
  dedit_show_current();
}

void dedit_notify_change(int flags, int32_t old_top, int32_t old_left) {
  dedit_after_change(flags, old_top, old_left);
}

void dedit_update_buttons() {
  if (!dedit_state() || !dedit_host()) return;
  EditorState &s = st();
  const int32_t p = dedit_current_position();
  const bool has_var = dedit_position_var(p) != 0;
  const int32_t o = dedit_current_obs();
  const bool in_data = o >= 1 && o <= dataset.N;
  // The order is that of the numbers dedit_button switches on: Preserve, Restore, Sort, "<<",
  // ">>", Hide, Delete. The third entry excludes a subset view, and ">>" needs a variable to the
  // right of the current one.
  const bool on[DEDIT_BUTTONS] = {s.editing != 0,
                                  s.preserved != 0,
                                  !s.subset && in_data && has_var,
                                  p != 1 && has_var,
                                  dedit_position_var(p + 1) != 0,
                                  has_var,
                                  s.editing && in_data && has_var};
  const DeditHost *h = dedit_host();
  for (int b = 0; b < DEDIT_BUTTONS; ++b) {
    // The front end is called just for a button whose state differs from the recorded one.
    if (s.button_enabled[b] == (uint8_t)on[b]) continue;
    s.button_enabled[b] = (uint8_t)on[b];
    if (h->button_enable && s.buttons[b]) h->button_enable(s.buttons[b], on[b]);
  }
}

void dedit_button(int id) {
  if (!dedit_state()) return;
  EditorState &s = st();
  // The recorded state is the gate for menu commands as well as for clicks.
  if (id < 0 || id >= DEDIT_BUTTONS || !s.button_enabled[id]) return;
  const int32_t p = dedit_current_position();
  switch (id) {
    case 0: preserve(); break;
    case 1: restore(); break;
    case 2: sort(); break;
    case 3:
    case 4:
      // The position was read above, before the selection is cleared.
      dedit_clear_selection();
      move_column(p, id == 4);
      full_refresh();
      break;
    case 5:
      dedit_clear_selection();
      hide_column(p);
      s.all_columns = 0;
      dedit_set_scroll_ranges();
      full_refresh();
      break;
    case 6: delete_rows_or_column(); break;
    default: break;
  }
  // The editor is tested again because a command may have opened a dialog. Preserve leaves the
  // focus where it is.
  if (dedit_state() && id != 0) dedit_focus_frame();
}

DeditDeleteChoice dedit_delete_choice() {
  EditorState &s = st();
  DeditDeleteChoice c;
  // The third choice, deleting by value, is not offered in a subset view.
  c.three = !s.subset;
  s.ctrl_down = 0;
  const int32_t p = dedit_current_position(), o = dedit_current_obs();
  const std::string name = dedit_column_name(s.current_column);
  c.labels[0] = "Delete &variable " + name;
  c.labels[1] = "Delete &observation " + std::to_string(o);
  const EditorSelection &sel = dedit_selection();
  // A selection within one row suggests deleting the observation and another suggests the
  // variable. With no selection the preset becomes 4 at the end, if the third choice exists.
  c.preset = sel.state != 0 && sel.first_row == sel.last_row ? 2 : 1;
  // Returns before the matching observations are counted.
  if (!c.three) return c;
  const int v = dedit_position_var(p);
  const bool is_str = v > 0 && type_is_str(var_table.types[v - 1]);
  std::string value;
  if (v > 0 && o >= 1 && o <= dataset.N) {
    if (is_str) {
      value = dedit_cell_text(v, o);
    } else {
      const char *set_name = var_table.label_names[v - 1];
      // The value is named as the grid shows it, by its label when labels are on. The deletion
      // itself is given the cell's unlabelled text.
      const ValueLabelSet *set = s.show_labels && set_name[0] ? vlab_find(set_name) : nullptr;
      char buf[512];
      value = numfmt_number_labeled_to(buf, var_table.formats[v - 1], data_getnum(v, o), set);
    }
  }
  // The value's own characters are measured: the padding of its display
  // format would cut a short number.
  value = dedit_trim(value);
  // A short string such as Oslo is shown in quotation marks and a number without them. A long
  // value is cut to its first ten characters, followed by "...".
  std::string shown = is_str ? "\"" : "";
  if (value.size() < 10) shown += value + (is_str ? "\"" : "");
  else shown += dedit_trim(value.substr(0, 10)) + "...";
  c.labels[2] = "Delete &all " + std::to_string(ed_countequal(p, o)) + " obs. where " + name + " == " + shown;
  if (sel.state == 0) c.preset = 4;
  return c;
}
