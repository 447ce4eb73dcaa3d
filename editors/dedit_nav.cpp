// The Data Editor's keys, mouse and selection: the key map of the grid,
// clicks on cells, headers and row numbers, dragging with automatic
// scrolling on a timer, and the incremental repaint of a growing selection.
#include <algorithm>

#include "editors/dedit.h"
#include "engine/core/datamem.h"

namespace {

EditorState &st() { return *dedit_state(); }

int32_t current_position() { return st().left_column + st().current_column - 1; }
int32_t current_view_row() {
  return (int32_t)std::min<int64_t>((int64_t)st().top_row + st().current_row - 1, INT32_MAX);
}

// Repaints the cells whose selected state the latest extension changed.
void repaint_incremental(bool tick, int32_t old_top, int32_t old_left) {
  EditorSelection &sel = dedit_selection();
  // Callers run keep_old_rect first, so the old rectangle is in place while this flag is set. The
  // end cell is recorded after painting, so the next drag to the same cell compares equal and
  // repaints nothing.
  sel.incremental = true;
  if (tick) dedit_scroll_view(old_top, old_left);
  dedit_paint_cells(false);
  dedit_show_current();
  sel.incremental = false;
  sel.end_column = current_position();
  sel.end_row = current_view_row();
}

// The rectangle before an extension: the selection's, or the anchor cell
// when none was made yet.
void keep_old_rect(int prev_state) {
  EditorSelection &sel = dedit_selection();
  if (prev_state != 0) {
    sel.old_first_column = sel.first_column, sel.old_last_column = sel.last_column;
    sel.old_first_row = sel.first_row, sel.old_last_row = sel.last_row;
  } else {
    sel.old_first_column = sel.old_last_column = sel.anchor_column;
    sel.old_first_row = sel.old_last_row = sel.anchor_row;
  }
}

// The first column i with E(i) - 1 >= x, 0 for none.
int column_at(int x) {
  // With edges 40, 100 and 180, x = 99 gives column 1 and x = 100 gives column 2. An x in the row
  // numbers, such as 10, also gives 1, so callers test that area themselves.
  const EditorState &s = st();
  for (int i = 1; i <= DEDIT_COLUMNS; ++i)
    if (s.column_edge[i] - 1 >= x) return i;
  return 0;
}

// The header takes the first pitch below header_top. With header_top 60 and pitch 20, y = 99 is
// row 1 and y = 100 is row 2, while y = 65, in the header, also gives 1. Below the last visible
// row the result is 0.
int row_at(int y) {
  const EditorState &s = st();
  for (int r = 1; r <= s.visible_rows; ++r)
    if (s.header_top + (r + 1) * s.row_pitch - 1 >= y) return r;
  return 0;
}

void timer_fire(void *) { dedit_autoscroll_tick(); }

void timer_set(int ms) {
  EditorSelection &sel = dedit_selection();
  // A timer already running at this interval is left alone, so repeated ticks don't restart its
  // wait. For another interval the old timer is stopped first, so that two don't run together.
  if (sel.timer && sel.autoscroll_ms == ms) return;
  if (sel.timer) ui().timer_stop(sel.timer);
  sel.timer = ui().timer_start(ms, timer_fire, nullptr);
  sel.autoscroll_ms = ms;
  sel.autoscroll_active = true;
}

void timer_stop() {
  EditorSelection &sel = dedit_selection();
  if (sel.timer) ui().timer_stop(sel.timer);
  sel.timer = 0;
  sel.autoscroll_ms = 0;
  sel.autoscroll_active = false;
}

// How far the pointer lies outside the data area on the sides that count
// for the selection; 0 inside.
int outside_by(int x, int y) {
  const EditorState &s = st();
  const int state = dedit_selection().state;
  int by = 0;
  // State 3 selects whole rows and ignores the horizontal distance; state 2 selects whole columns
  // and ignores the vertical one. Otherwise the larger counts: 30 past the right and 60 below
  // gives 60.
  if (state != 3) {
    if (x > s.grid_width) by = std::max(by, x - s.grid_width);
    if (x < s.column_edge[0] + 1) by = std::max(by, s.column_edge[0] + 1 - x);
  }
  if (state != 2) {
    if (y > s.grid_height) by = std::max(by, y - s.grid_height);
    if (y < s.data_top + 1) by = std::max(by, s.data_top + 1 - y);
  }
  return by;
}

// Moves the end of the selection to the cell under the pointer. Mouse moves come with tick false;
// timer ticks come after the view has shifted, and old_top and old_left tell dedit_scroll_view
// where it stood before.
void drag_move(int x, int y, bool tick, int32_t old_top, int32_t old_left) {
  EditorSelection &sel = dedit_selection();
  const EditorState &s = st();
  const bool moved = dedit_hit_drag(x, y, tick);
  if (moved) {
    const int32_t pos = current_position(), row = current_view_row();
    const int prev = sel.state;
    if (sel.state == 2) {
      if (pos != sel.end_column) {
        keep_old_rect(prev);
        sel.first_row = 1, sel.last_row = std::max(1, s.rows_shown);
        sel.first_column = std::min(sel.anchor_column, pos), sel.last_column = std::max(sel.anchor_column, pos);
        repaint_incremental(tick, old_top, old_left);
      }
    } else if (sel.state == 3) {
      if (row != sel.end_row) {
        keep_old_rect(prev);
        sel.first_column = 1, sel.last_column = std::max(1, dedit_column_count());
        sel.first_row = std::min(sel.anchor_row, row), sel.last_row = std::max(sel.anchor_row, row);
        repaint_incremental(tick, old_top, old_left);
      }
    } else if (pos != sel.end_column || row != sel.end_row) {
      keep_old_rect(prev);
      if (prev == 0) dedit_hide_current();
      sel.state = 1;
      sel.first_column = std::min(sel.anchor_column, pos), sel.last_column = std::max(sel.anchor_column, pos);
      sel.first_row = std::min(sel.anchor_row, row), sel.last_row = std::max(sel.anchor_row, row);
      repaint_incremental(tick, old_top, old_left);
    } else if (tick) {
      dedit_scroll_view(old_top, old_left);
    }
    // A pointer move that landed on a cell ends automatic scrolling. The test below starts it
    // again if the pointer is still outside, as can happen while whole rows or columns are
    // selected.
    if (sel.autoscroll_active && !tick) timer_stop();
  } else if (tick) {
    dedit_scroll_view(old_top, old_left);
  }
  // Automatic scrolling while the pointer is outside the data area.
  const int by = outside_by(x, y);
  // The first tick runs at once instead of 300 ms later. It comes back into drag_move with tick
  // true, which this condition excludes, so the nesting stops there.
  if (by > 0 && !sel.autoscroll_active && !tick) {
    timer_set(300);
    dedit_autoscroll_tick();
  } else if (tick && sel.autoscroll_active) {
    // A pointer 51 outside gives the 25 ms interval, 50 gives 300 ms. Once it is back inside, the
    // timer is left as it is.
    if (by > 50)
      timer_set(25);
    else if (by > 0)
      timer_set(300);
  }
}

}  // namespace

void dedit_clear_selection() {
  EditorSelection &sel = dedit_selection();
  if (sel.state == 0) return;
  sel.state = 0;
  if (dedit_state()) {
    dedit_paint_cells(true);
    st().prev_row = -1;
  }
}

bool dedit_key(int key, int message) {
  EditorState &s = st();
  const int32_t old_top = s.top_row, old_left = s.left_column;
  if (s.current_row == -1 || s.current_column == -1) {
    s.current_column = s.current_row = 1;
  } else {
    // Enter has already acted as a key press, so its character is swallowed here; other characters
    // are left to the edit box.
    if (message == DKM_CHAR) return key == DK_ENTER;
    static const int nav[] = {DK_TAB, DK_ENTER, DK_DOWN, DK_UP, DK_RIGHT, DK_LEFT,
                              DK_PRIOR, DK_NEXT, DK_HOME, DK_END, DK_SHIFT, DK_CTRL};
    const bool navigation = std::find(std::begin(nav), std::end(nav), key) != std::end(nav);
    // Releases end here without touching the shift and ctrl flags, which dedit_frame_key has
    // cleared before calling.
    if (navigation && message == DKM_UP) return true;
    if (key == DK_SHIFT || key == DK_CTRL) {
      (key == DK_SHIFT ? s.shift_down : s.ctrl_down) = 1;
      return true;
    }
    if (!navigation) {
      if (!s.ctrl_down || message != DKM_DOWN) return false;
      int button = -1;
      switch (key) {
        case 'P': button = 0; break;
        case 'R': button = s.preserved ? 1 : -1; break;
        case 'S': button = 2; break;
        case 'H': button = 5; break;
        case 'D': button = 6; break;
        default: return false;
      }
      if (button < 0 || !s.button_enabled[button]) return false;
      dedit_button(button);
      return true;
    }
    dedit_clear_selection();
    dedit_hide_current();
    // placed: the key put the cell at its window row and column itself, so
    // the layout does not carry it along with the view.
    bool placed = false;
    auto column_left = [&] {
      if (s.current_column > 1) {
        --s.current_column;
      } else {
        --s.left_column;
        placed = true;
      }
    };
    auto row_up = [&] {
      if (s.current_row > 1) {
        --s.current_row;
      } else {
        --s.top_row;
        placed = true;
      }
    };
    auto column_right = [&] {
      ++s.current_column;
      s.left_column = dedit_fit_left_column(s.current_column, s.left_column);
    };
    switch (key) {
      case DK_TAB:
        if (s.shift_down) {
          column_left();
          break;
        }
        column_right();
        // column_right may have changed left_column, but current_column still counts from the
        // previous view, so the position uses prev_left_column: 4 + 3 - 1 = 6. With no variable
        // there, Tab wraps to the first column of the next row.
        if (dataset.N > 1 && !dedit_position_var(s.prev_left_column + s.current_column - 1)) {
          s.current_column = 1;
          s.left_column = 1;
          ++s.current_row;
          placed = true;
        }
        break;
      case DK_ENTER:
        if (s.shift_down) row_up();
        else ++s.current_row;
        break;
      case DK_DOWN: ++s.current_row; break;
      case DK_UP: row_up(); break;
      case DK_RIGHT: column_right(); break;
      case DK_LEFT: column_left(); break;
      case DK_PRIOR:
        // A page is visible_rows - 2, so two rows stay in sight. With 20 visible, top 30 becomes
        // 12; top 10 would give -8 and is held at 1, where the cell also goes to the first row.
        s.top_row = (int32_t)std::max<int64_t>((int64_t)s.top_row - s.visible_rows + 2, 1);
        if (s.top_row <= 1) {
          s.current_row = 1;
          placed = true;
        }
        break;
      case DK_NEXT: {
        const int64_t top = std::min<int64_t>((int64_t)s.top_row + s.visible_rows - 2, INT32_MAX);
        s.top_row = (int32_t)top;
        if (top >= s.rows_shown) {
          s.current_row = s.visible_rows;
          placed = true;
        }
        break;
      }
      case DK_HOME:
        s.left_column = s.current_column = 1;
        if (s.ctrl_down) s.top_row = s.current_row = 1;
        placed = true;
        break;
      case DK_END:
        s.left_column = std::max(1, dedit_column_count());
        s.current_column = 1;
        if (s.ctrl_down) {
          s.top_row = std::max(1, s.rows_shown);
          s.current_row = 1;
        }
        placed = true;
        break;
      default: break;
    }
    if (placed) {
      s.prev_left_column = s.left_column;
      s.prev_top_row = s.top_row;
    }
  }
  dedit_clamp_view(1);
  dedit_layout(2);
  dedit_scroll_view(old_top, old_left);
  dedit_show_current();
  return true;
}

bool dedit_frame_key(int key, int message, bool *to_edit_box) {
  *to_edit_box = false;
  EditorState *s = dedit_state();
  if (!s) return false;
  if (message == DKM_UP && key == DK_SHIFT) s->shift_down = 0;
  if (message == DKM_UP && key == DK_CTRL) s->ctrl_down = 0;
  if (key == DK_SCROLL_LOCK) return true;
  if (dedit_key(key, message)) return true;
  *to_edit_box = s->editing != 0;
  return false;
}

bool dedit_hit_click(int x, int y) {
  EditorState &s = st();
  if (y < s.header_top) return false;
  const int i = column_at(x);
  // A column cut off at the right edge is accepted, one that starts beyond grid_width is not. The
  // tests come before any change, so a miss leaves the cell and the selection alone.
  if (i == 0 || s.column_edge[i - 1] + 1 > s.grid_width) return false;
  const int r = row_at(y);
  if (r == 0) return false;
  dedit_hide_current();
  s.current_column = i;
  s.current_row = r;
  EditorSelection &sel = dedit_selection();
  sel.anchor_column = sel.end_column = current_position();
  sel.anchor_row = sel.end_row = current_view_row();
  // row_at and column_at map the header and the row numbers to row 1 and column 1, so those areas
  // are told apart here. The header is tested first, so the corner selects column 1 and not row 1.
  if (y < s.header_top + s.row_pitch) {
    keep_old_rect(0);
    sel.state = 2;
    sel.first_row = 1, sel.last_row = std::max(1, s.rows_shown);
    sel.first_column = sel.last_column = current_position();
    repaint_incremental(false, s.top_row, s.left_column);
  } else if (x < s.column_edge[0] + 1) {
    keep_old_rect(0);
    sel.state = 3;
    sel.first_column = 1, sel.last_column = std::max(1, dedit_column_count());
    sel.first_row = sel.last_row = current_view_row();
    repaint_incremental(false, s.top_row, s.left_column);
  }
  dedit_clamp_view(1);
  dedit_layout(2);
  return true;
}

bool dedit_hit_drag(int x, int y, bool tick) {
  EditorState &s = st();
  const int state = dedit_selection().state;
  int i, r;
  // Drags of whole columns or rows and timer ticks pull an outside pointer to a cell at the
  // window's edge, so the selection can go on growing. Other drags need a real cell and return
  // false elsewhere, with nothing changed.
  if (state == 2 || state == 3 || tick) {
    if (x < s.column_edge[0] + 1) {
      i = 1;
    } else {
      i = column_at(x);
      // Falls back to the last column shown in full: if that is 6 and the pointer is over a
      // cut-off column 7, the result is 6.
      if (i == 0 || x > s.grid_width || i > s.last_full_column) i = std::max(1, s.last_full_column);
    }
    if (y < s.data_top + 1) {
      r = 1;
    } else {
      r = row_at(y);
      if (r == 0) r = std::max(1, s.visible_rows);
    }
    if (state == 2 && i == s.current_column && !tick) return false;
    if (state == 3 && r == s.current_row && !tick) return false;
  } else {
    if (x < s.column_edge[0] + 1 || y < s.data_top + 1) return false;
    i = column_at(x);
    if (i == 0 || s.column_edge[i - 1] + 1 > s.grid_width) return false;
    r = row_at(y);
    if (r == 0) return false;
  }
  s.current_column = i;
  s.current_row = r;
  dedit_clamp_view(1);
  dedit_layout(2);
  return true;
}

void dedit_mouse_down(int x, int y, bool double_click) {
  EditorState *sp = dedit_state();
  if (!sp) return;
  EditorState &s = *sp;
  const DeditHost *h = dedit_host();
  if (h && h->frame_activate && s.frame) h->frame_activate(s.frame);
  EditorSelection &sel = dedit_selection();
  if (sel.state != 0) {
    sel.state = 0;
    dedit_paint_cells(true);
  }
  const int32_t old_top = s.top_row, old_left = s.left_column;
  const bool hit = dedit_hit_click(x, y);
  if (hit) {
    dedit_scroll_view(old_top, old_left);
    dedit_show_current();
    if (!double_click) sel.captured = true;
  }
  // Taken again after dedit_hit_click, whose clamp and layout can move the cell. After a miss the
  // anchor goes back to the current cell.
  sel.anchor_column = sel.end_column = current_position();
  sel.anchor_row = sel.end_row = current_view_row();
  if (hit && double_click) (void)dedit_varprops_dialog();
}

void dedit_mouse_move(int x, int y) {
  if (!dedit_state() || !dedit_selection().captured) return;
  drag_move(x, y, false, st().top_row, st().left_column);
}

void dedit_mouse_up() {
  if (!dedit_state()) return;
  dedit_selection().captured = false;
  timer_stop();
}

void dedit_autoscroll_tick() {
  EditorState *sp = dedit_state();
  if (!sp) return;
  EditorState &s = *sp;
  EditorSelection &sel = dedit_selection();
  int x = 0, y = 0;
  const DeditHost *h = dedit_host();
  if (h && h->cursor_pos) h->cursor_pos(s.frame, &x, &y);
  const int32_t old_top = s.top_row, old_left = s.left_column;
  if (sel.state != 3) {
    // The view shifts by one column or row per tick, so the speed comes from the timer interval.
    // Stepping back can give 0, which dedit_clamp_view handles next.
    if (x > s.grid_width) ++s.left_column;
    else if (x < s.column_edge[0] + 1) --s.left_column;
  }
  if (sel.state != 2) {
    if (y > s.grid_height) s.top_row = (int32_t)std::min<int64_t>((int64_t)s.top_row + 1, INT32_MAX);
    else if (y < s.data_top + 1) --s.top_row;
  }
  dedit_clamp_view(2);
  // The layout has to precede drag_move, which looks up the cell under the pointer in the shifted
  // view.
  dedit_layout(2);
  sel.autoscroll_tick = true;
  drag_move(x, y, true, old_top, old_left);
  sel.autoscroll_tick = false;
}
