// The Data Editor's grid: metrics and column edges, column widths, the
// texts of cells, headers, row numbers and the current-cell label, painting
// through the front end's painter, scrolling and clamping of the view.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editors/dedit.h"
#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/valuelabels.h"
#include "engine/interp/varabbrev.h"
#include "engine/output/numfmt.h"
#include "w/bootstrap.h"
#include "w/prefsdlg.h"

namespace {

EditorState &st() { return *dedit_state(); }

DeditPainter *whole_painter = nullptr;  // set while a whole repaint draws

// Without a front end that supplies colours, the defaults of DeditColours apply.
DeditColours colours() {
  const DeditHost *h = dedit_host();
  return h && h->colours ? h->colours() : DeditColours{};
}

// During a whole repaint the painter given by the caller is used; at other times one is requested
// from the front end. The result may be null, and then nothing can be drawn.
DeditPainter *painter() {
  if (whole_painter) return whole_painter;
  const DeditHost *h = dedit_host();
  return h && h->grid_painter && st().frame ? h->grid_painter(st().frame) : nullptr;
}

int32_t position_of(int32_t view_column) { return st().left_column + view_column - 1; }
// Computed in 64 bits, because a top row near the 32-bit limit plus the window row would overflow.
int64_t view_row_of(int32_t window_row) { return (int64_t)st().top_row + window_row - 1; }

bool obs_exists(int64_t obs) { return obs >= 1 && obs <= dataset.N; }

int32_t row_obs(int64_t view_row) {
  // A row outside 32 bits maps to 0, which obs_exists rejects.
  if (view_row > INT32_MAX || view_row < INT32_MIN) return 0;
  return dedit_row_to_obs((int32_t)view_row);
}

// A cell's rectangle in the grid.
UiRect cell_rect(int32_t k, int32_t r) {
  const EditorState &s = st();
  // The rectangle lies between the grid lines and leaves them uncovered. With text height 16 the
  // margin is 4 and the pitch 25, so row 1 covers y from 25 to 48, between the lines at 24 and 49.
  const int x0 = k == 0 ? 0 : s.column_edge[k - 1] + 1;
  const int y0 = s.header_top + r * s.row_pitch;
  return UiRect{x0, y0, s.column_edge[k] - x0, s.row_pitch - 1};
}

// Null means that the number is shown unlabelled: labels are off, the variable is a string or
// absent, or it names no set.
const ValueLabelSet *column_labels(int var) {
  if (!st().show_labels || var < 1 || type_is_str(var_table.types[var - 1])) return nullptr;
  const char *name = var_table.label_names[var - 1];
  return name[0] ? vlab_find(name) : nullptr;
}

// Whether the cell's selected state may have changed in the extension
// that is being repainted.
bool changed_in_extension(int32_t pos, int64_t row) {
  const EditorSelection &sel = dedit_selection();
  const int32_t nc0 = sel.first_column, nc1 = sel.last_column;
  const int32_t nr0 = sel.first_row, nr1 = sel.last_row;
  const int32_t oc0 = sel.old_first_column, oc1 = sel.old_last_column;
  const int32_t or0 = sel.old_first_row, or1 = sel.old_last_row;
  // Cells outside the box around both the old and the new range cannot have changed.
  const bool in_box = pos >= std::min(nc0, oc0) && pos <= std::max(nc1, oc1) &&
                      row >= std::min(nr0, or0) && row <= std::max(nr1, or1);
  if (!in_box) return false;
  // The overlap of the old and new ranges. When it is a single cell, that cell is repainted
  // although it is selected in both.
  const int32_t xc0 = std::max(nc0, oc0), xc1 = std::min(nc1, oc1);
  const int32_t xr0 = std::max(nr0, or0), xr1 = std::min(nr1, or1);
  const bool in_new = pos >= nc0 && pos <= nc1 && row >= nr0 && row <= nr1;
  const bool in_old = pos >= oc0 && pos <= oc1 && row >= or0 && row <= or1;
  if (xc0 == xc1 && xr0 == xr1 && pos == xc0 && row == xr0) return true;
  // Other cells change just when they are in one range and not the other. Extending columns 2 to 3
  // into 2 to 5 over the same rows repaints columns 4 and 5.
  return in_new != in_old;
}

std::string pad_string(const char *text, const char *format) {
  FormatSpec f;
  // A format that cannot be parsed leaves the text unpadded, as does a text already as long as the
  // width.
  if (dfmt_parse(format, 2, &f)) return text;
  const size_t len = strlen(text);
  if ((size_t)f.width <= len) return text;
  const std::string pad((size_t)f.width - len, ' ');
  // With width 10, "abc" gets seven spaces: after it when justify is negative, before it
  // otherwise.
  return f.justify < 0 ? text + pad : pad + text;
}

}  // namespace

// ---- columns ------------------------------------------------------------------------

int32_t dedit_column_count() { return (int32_t)ed_columns().size(); }

// Gives 0 for a position outside the column list, which callers take to mean an empty column.
int dedit_position_var(int32_t position) {
  const std::vector<int32_t> &cols = ed_columns();
  return position >= 1 && (size_t)position <= cols.size() ? cols[(size_t)position - 1] : 0;
}

int dedit_position_chars(int32_t position) {
  const EditorState &s = st();
  if (position >= 1 && position <= dedit_column_count() && (size_t)position < s.column_chars.size())
    return s.column_chars[(size_t)position];
  // Empty columns, and positions beyond the width array, take the default width.
  return 10;
}

void dedit_column_widths() {
  EditorState &s = st();
  // Slots past the last variable must go back to the default, since they may hold the width of a
  // column no longer there.
  std::fill(s.column_chars.begin(), s.column_chars.end(), (uint8_t)10);
  const int32_t n = dedit_column_count();
  for (int32_t p = 1; p <= n && (size_t)p < s.column_chars.size(); ++p) {
    const int v = dedit_position_var(p);
    int width = std::max(dfmt_width(var_table.formats[v - 1]),
                         (int)strlen(abbrev_name(var_table.names[v - 1], 12)));
    // A labelled variable gets room for at least 8 characters, however narrow its format.
    if (var_table.label_names[v - 1][0]) width = std::max(width, 8);
    // Two characters are added for spacing, and the cap keeps the result within a byte. A format
    // width of 9 with a three-letter name gives 11.
    s.column_chars[(size_t)p] = (uint8_t)std::min(width + 2, 255);
  }
}

std::string dedit_column_name(int32_t view_column) {
  const int32_t pos = position_of(view_column);
  if (const int v = dedit_position_var(pos)) return var_table.names[v - 1];
  // The first empty column asks for new name 1, the next for 2, and so on.
  return ed_new_var_name(pos - dedit_column_count());
}

// ---- texts ---------------------------------------------------------------------------

std::string dedit_cell_text(int var, int32_t obs) {
  if (var < 1 || var > var_table.count || !obs_exists(obs)) return "";
  const int type = var_table.types[var - 1];
  if (type_is_str(type)) {
    char buf[TYPE_STR_MAX + 1];
    return data_getstr(var, obs, buf);
  }
  char buf[512];
  // Numbers are written with a fixed format chosen by storage type, not with the variable's
  // display format or its label. This is the text the edit box shows and that dedit_store_current
  // passes as the old value.
  const bool wide = type == TYPE_LONG || type == TYPE_DOUBLE;
  const char *t = numfmt_number_to(buf, wide ? "%15.0g" : "%10.0g", data_getnum(var, obs));
  while (*t == ' ') ++t;
  return t;
}

std::string dedit_view_cell_text(int32_t view_column, int32_t view_row) {
  // Window coordinates are turned into a variable and an observation; an empty cell resolves to 0
  // in one of them and gives an empty text.
  return dedit_cell_text(dedit_position_var(position_of(view_column)), row_obs(view_row_of(view_row)));
}

// The text as drawn in the grid: display format, value label if set is given, and padding kept.
// dedit_cell_text gives the form used for editing.
std::string dedit_display_text(int var, int32_t obs, const ValueLabelSet *set) {
  if (var < 1 || !obs_exists(obs)) return "";
  const char *format = var_table.formats[var - 1];
  if (type_is_str(var_table.types[var - 1])) {
    char buf[TYPE_STR_MAX + 1];
    return pad_string(data_getstr(var, obs, buf), format);
  }
  char buf[512];
  return numfmt_number_labeled_to(buf, format, data_getnum(var, obs), set);
}

std::string dedit_label_text() {
  const EditorState &s = st();
  const std::string name = abbrev_name(dedit_column_name(s.current_column).c_str(), 12);
  char buf[64];
  snprintf(buf, sizeof buf, "%s[%d] = ", name.c_str(), (int)row_obs(view_row_of(s.current_row)));
  std::string t = buf;
  // Right-aligned in 35 characters: "price[12] = " has 12, so 23 spaces go in front. The space
  // that dedit_paint_cell adds makes 36, where the edit box begins.
  if (t.size() < 35) t.insert(0, 35 - t.size(), ' ');
  return t;
}

// ---- metrics -----------------------------------------------------------------------------

void dedit_layout(int mode) {
  // Derives the geometry from the text size, the grid size and the left column. It must run again
  // whenever one of those changes, before cells are painted or hit by the new coordinates.
  EditorState &s = st();
  const int h = s.text_height, w = s.char_width;
  // A quarter of the text height, but at least 3 pixels, goes above and below the text.
  s.cell_margin = std::max(3, h / 4);
  if (s.button_height == 0) {
    s.button_height = 20;
    s.button_width = 60;
  }
  s.header_top = 0;
  s.row_pitch = h + 2 * s.cell_margin + 1;
  s.visible_rows = s.row_pitch > 0 ? s.grid_height / s.row_pitch : 0;
  s.data_top = s.header_top + 2 * s.cell_margin + h;
  s.header_text_y = s.header_top + s.cell_margin;
  s.edit_box_x = 36 * w;
  // Edge 0 closes the row-number column, which is ten characters wide.
  s.column_edge[0] = 10 * w;
  s.last_full_column = 0;
  for (int i = 1; i <= DEDIT_COLUMNS; ++i) {
    s.column_edge[i] = s.column_edge[i - 1] + dedit_position_chars(s.left_column + i - 1) * w + 1;
    // The edges increase, so the last column to pass the test is kept. With 8-pixel characters and
    // widths of 10 the edges are 80, 161 and 242; a grid 200 wide has one full column.
    if (s.column_edge[i] + 1 < s.grid_width) s.last_full_column = i;
  }
  // Mode 2 also keeps the current cell on the same data when the view has moved: if the left
  // column goes from 3 to 5, current column 4 becomes 2. The result is then clamped to the window,
  // and -1, meaning no current cell, is left alone.
  if (mode == 2) {
    if (s.left_column != s.prev_left_column && s.current_column != -1)
      s.current_column += s.prev_left_column - s.left_column;
    if (s.current_column != -1)
      s.current_column = std::clamp(s.current_column, 1, std::max(1, s.last_full_column));
    if (s.top_row != s.prev_top_row && s.current_row != -1)
      s.current_row = (int32_t)std::clamp<int64_t>((int64_t)s.current_row + s.prev_top_row - s.top_row,
                                                    INT32_MIN, INT32_MAX);
    if (s.current_row != -1) s.current_row = std::clamp(s.current_row, 1, std::max(1, s.visible_rows));
    s.prev_left_column = s.left_column;
  }
  s.vscroll_max = DEDIT_VSCROLL_MAX;
  // Updated in either mode, unlike prev_left_column. A change of top row must therefore meet a
  // mode 2 layout first if the current row is to follow it.
  s.prev_top_row = s.top_row;
}

int32_t dedit_fit_left_column(int32_t view_column, int32_t left_column) {
  const EditorState &s = st();
  // The position is worked out from the view's present left column; the left_column argument is
  // just where the search starts.
  const int32_t pos = s.left_column + view_column - 1;
  auto right_edge = [&](int32_t left) {
    int64_t e = 10 * (int64_t)s.char_width;
    for (int32_t p = left; p <= pos; ++p) e += (int64_t)dedit_position_chars(p) * s.char_width + 1;
    return e;
  };
  while (left_column < pos && right_edge(left_column) > s.grid_width) ++left_column;
  // The first left column at which the target's right edge fits, or the target itself if it is too
  // wide. With edge 0 at 80, columns of 81 pixels and a grid of 250, position 5 moves a left
  // column of 3 to 4: 323 does not fit, 242 does.
  return left_column;
}

void dedit_grid_sized(int cx, int cy) {
  EditorState *s = dedit_state();
  if (!s) return;
  s->grid_width = cx;
  s->grid_height = cy;
  // Mode 2 pulls the current cell back inside a grid that has shrunk.
  dedit_layout(2);
  dedit_set_scroll_ranges();
}

// ---- scrolling -----------------------------------------------------------------------------

int32_t dedit_thumb_to_row(int32_t rows_shown, int32_t thumb) {
  if (rows_shown <= 1) return 1;
  // Thumb 0 gives row 1 and the full range gives the last row. The product is formed in 64 bits
  // because it can exceed 32.
  return (int32_t)((int64_t)(rows_shown - 1) * thumb / DEDIT_VSCROLL_MAX + 1);
}

// Rounded up, so that the thumb a row was reached by gives that row back.
int32_t dedit_row_to_thumb(int32_t rows_shown, int32_t top_row) {
  if (rows_shown <= 1) return 1;
  const int64_t num = ((int64_t)top_row - 1) * DEDIT_VSCROLL_MAX;
  const int64_t den = (int64_t)rows_shown - 1;
  // Taking a range of 100 and 8 rows as an example, row 4 gives 300 / 7, rounded up to 43, and
  // dedit_thumb_to_row turns 43 back into 4. Rounding down to 42 would give row 3.
  const int64_t p = num >= 0 ? (num + den - 1) / den : 0;
  return (int32_t)std::clamp<int64_t>(p, 0, DEDIT_VSCROLL_MAX);
}

void dedit_clamp_view(int mode) {
  EditorState &s = st();
  // Mode 1 moves down one row when the current row has fallen below the window; other modes just
  // clamp.
  if (mode == 1 && s.current_row > s.visible_rows && s.top_row < INT32_MAX) ++s.top_row;
  // The last variable can become the left column but cannot be scrolled out of view, and an empty
  // dataset still has position 1.
  s.left_column = std::clamp(s.left_column, 1, std::max(1, dedit_column_count()));
  s.top_row = std::clamp(s.top_row, 1, std::max(1, s.rows_shown));
  s.vscroll_pos = dedit_row_to_thumb(s.rows_shown, s.top_row);
}

void dedit_set_scroll_ranges() {
  EditorState &s = st();
  const DeditHost *h = dedit_host();
  if (h && h->set_scroll && s.frame)
    h->set_scroll(s.frame, std::max(1, dedit_column_count()), s.left_column, s.vscroll_max, s.vscroll_pos);
}

void dedit_scroll(bool vertical, int request, int thumb) {
  EditorState &s = st();
  const int32_t old_top = s.top_row, old_left = s.left_column;
  // The highlight is removed while the old top row and left column still hold. Afterwards the same
  // window cell would stand for other data.
  dedit_hide_current();
  if (vertical) {
    switch (request) {
      // May give 0 here; dedit_clamp_view brings it back to 1.
      case DS_LINE_BACK: s.top_row = old_top - 1; break;
      case DS_LINE_FORWARD: s.top_row = (int32_t)std::min<int64_t>((int64_t)old_top + 1, INT32_MAX); break;
      // Pages move two rows less than the window holds, so some rows stay in sight: with 20
      // visible rows and top row 50, a page back goes to 32 and a page forward to 68.
      case DS_PAGE_BACK: s.top_row = (int32_t)std::max<int64_t>((int64_t)old_top - s.visible_rows + 2, 1); break;
      case DS_PAGE_FORWARD:
        s.top_row = (int32_t)std::min<int64_t>((int64_t)old_top + s.visible_rows - 2, INT32_MAX);
        break;
      case DS_THUMB_POSITION:
      case DS_THUMB_TRACK:
        s.top_row = dedit_thumb_to_row(s.rows_shown, thumb);
        s.vscroll_pos = thumb;
        break;
      default: break;
    }
  } else {
    switch (request) {
      case DS_LINE_BACK: s.left_column = old_left - 1; break;
      case DS_LINE_FORWARD: s.left_column = old_left + 1; break;
      case DS_PAGE_BACK: {
        // Back while the former left column still fits, then one forward.
        int32_t l = old_left;
        // Lowers the left column until the former one would no longer fit. With edge 0 at 80,
        // columns of 81 pixels and a grid of 350, going back from 5 accepts 4 and 3 (242 and 323)
        // and stops at 2 (404).
        while (l > 0) {
          --l;
          if (l == 0) break;
          int64_t e = 10 * (int64_t)s.char_width;
          for (int32_t p = l; p <= old_left; ++p) e += (int64_t)dedit_position_chars(p) * s.char_width + 1;
          if (e >= s.grid_width) break;
        }
        ++l;
        // Guarantees a move of at least one column even when no further column fits. From column 1
        // this gives 0, which the clamp corrects.
        if (l == old_left) --l;
        s.left_column = l;
        break;
      }
      // Moves at least one column, also when few or no columns fit completely.
      case DS_PAGE_FORWARD: s.left_column = old_left + std::max(1, s.last_full_column - 2); break;
      case DS_THUMB_POSITION:
      case DS_THUMB_TRACK: s.left_column = thumb; break;
      default: break;
    }
  }
  // Mode 2 avoids the extra step down that mode 1 makes for a current row below the window.
  dedit_clamp_view(2);
  dedit_layout(2);
  dedit_scroll_view(old_top, old_left);
  dedit_show_current();
}

// The caller has already moved the view; the old place tells how far. A step of one row or one
// column shifts the pixels already drawn, and a longer move invalidates the area.
void dedit_scroll_view(int32_t old_top, int32_t old_left) {
  EditorState &s = st();
  const DeditHost *h = dedit_host();
  const bool top_moved = s.top_row != old_top, left_moved = s.left_column != old_left;
  if (h && s.frame) {
    if (top_moved && !left_moved && std::abs((int64_t)s.top_row - old_top) == 1 && h->grid_scroll) {
      // The highlight is taken off before the pixels move, so that no copy of it is carried along.
      dedit_hide_current();
      // Scrolling forward makes this negative, which moves the picture up by one row.
      const int dy = (int)((int64_t)old_top - s.top_row) * s.row_pitch;
      h->grid_scroll(s.frame, 0, dy, UiRect{0, s.data_top + 1, s.grid_width, s.grid_height - s.data_top - 1});
      dedit_show_current();
    } else if (left_moved && !top_moved && std::abs(s.left_column - old_left) == 1 && h->grid_scroll) {
      const bool right = s.left_column > old_left;
      // The distance is the width of the column that leaves on the left, or of the one that enters
      // there, plus its grid line.
      const int dx = dedit_position_chars(right ? old_left : s.left_column) * s.char_width + 1;
      const int32_t new_left = s.left_column;
      // The strip is measured with the layout the pixels were drawn with.
      s.left_column = right ? old_left : new_left;
      // Mode 1 recomputes the edges without shifting the current cell, which matters because
      // left_column is changed here for a moment.
      dedit_layout(1);
      const int x0 = s.column_edge[0] + 1, x1 = s.column_edge[s.last_full_column];
      s.left_column = new_left;
      dedit_layout(1);
      dedit_hide_current();
      h->grid_scroll(s.frame, right ? -dx : dx, 0, UiRect{x0, 0, std::max(0, x1 - x0), s.grid_height});
      // Measured after the new layout is back. From this edge on, the moved pixels do not show the
      // right columns, so the strip is invalidated.
      const int edge = s.column_edge[s.last_full_column];
      if (h->grid_invalidate) {
        const UiRect strip{edge, 0, std::max(0, s.grid_width - edge), s.grid_height};
        h->grid_invalidate(s.frame, &strip);
      }
      dedit_show_current();
    } else if (top_moved || left_moved) {
      if (h->grid_invalidate) {
        // A purely vertical move leaves the headers valid, so just the rows below them are
        // invalidated.
        if (!left_moved) {
          const UiRect rows{0, s.data_top + 1, s.grid_width, std::max(0, s.grid_height - s.data_top - 1)};
          h->grid_invalidate(s.frame, &rows);
        } else {
          h->grid_invalidate(s.frame, nullptr);
        }
      }
      // The old highlight disappears with the repaint, so no cell is recorded as highlighted.
      s.prev_row = -1;
    }
  }
  s.vscroll_pos = dedit_row_to_thumb(s.rows_shown, s.top_row);
  dedit_set_scroll_ranges();
}

// ---- painting -------------------------------------------------------------------------------

bool dedit_in_selection(int32_t pos, int32_t view_row) {
  const EditorSelection &sel = dedit_selection();
  // Both ends of the range are included; state 0 means there is no selection, whatever the stored
  // range holds.
  return sel.state != 0 && pos >= sel.first_column && pos <= sel.last_column &&
         view_row >= sel.first_row && view_row <= sel.last_row;
}

void dedit_paint_cell(int32_t k, int32_t r, int mode) {
  EditorState &s = st();
  // In this mode k and r are ignored: the label and the edit box are refilled from the current
  // cell, which overwrites text typed but not committed.
  if (mode == DCELL_LABEL) {
    const DeditHost *h = dedit_host();
    if (!h || !s.frame) return;
    if (h->label_set) h->label_set(s.frame, s.char_width, s.button_height + 9, (dedit_label_text() + " ").c_str());
    if (h->edit_box_set)
      h->edit_box_set(s.frame, dedit_view_cell_text(s.current_column, s.current_row).c_str(), s.editing != 0);
    return;
  }
  if (k < 1 || k > DEDIT_COLUMNS || r < 1 || r > s.visible_rows) return;
  const int32_t pos = position_of(k);
  const int64_t vrow = view_row_of(r);
  const EditorSelection &sel = dedit_selection();
  // A normal cell inside the selection is drawn as selected, so callers need not know about the
  // selection.
  if (mode == DCELL_NORMAL && vrow <= INT32_MAX && dedit_in_selection(pos, (int32_t)vrow)) mode = DCELL_SELECTED;
  // While a selection is being extended, cells whose state has not changed are skipped.
  if (sel.incremental && !changed_in_extension(pos, vrow)) return;
  DeditPainter *p = painter();
  if (!p) return;
  const DeditColours c = colours();
  const bool selected = mode == DCELL_SELECTED;
  const UiRect rect = cell_rect(k, r);
  // A whole repaint has just filled the data area in the window colour.
  if (selected || !whole_painter) p->fill(rect, selected ? c.highlight : c.window);
  const int var = dedit_position_var(pos);
  const int32_t obs = row_obs(vrow);
  // Tested after the fill, so that an empty cell still gets its background or its highlight.
  if (!var || !obs_exists(obs)) return;
  const ValueLabelSet *set = column_labels(var);
  const bool is_str = type_is_str(var_table.types[var - 1]);
  // The highlight colour wins over the string colour, and that over the label colour. The two
  // preference colours are converted from BGR order first.
  const uint32_t fg = selected ? c.highlight_text
                      : is_str ? bgr_to_rgb(dataedit_string_color)
                      : set    ? bgr_to_rgb(dataedit_label_color)
                               : c.window_text;
  const std::string text = dedit_display_text(var, obs, set);
  // Right-aligned with one character to spare: at edge 161, with 8-pixel characters, a text of
  // four starts at 120 and ends at 152.
  const int x = s.column_edge[k] - 1 - ((int)text.size() + 1) * s.char_width;
  p->text(x, r * s.row_pitch + s.header_text_y, text.c_str(), fg, selected ? c.highlight : c.window);
}

void dedit_paint_cells(bool force) {
  EditorState &s = st();
  const bool any = dedit_selection().state != 0;
  for (int k = 1; k <= DEDIT_COLUMNS; ++k) {
    if (s.column_edge[k - 1] + 1 >= s.grid_width) break;  // nothing of it shows
    // Columns without a variable need no drawing unless a selection may cross them or the caller
    // forces it.
    if (!dedit_position_var(position_of(k)) && !any && !force) continue;
    for (int r = 1; r <= s.visible_rows; ++r) dedit_paint_cell(k, r, DCELL_NORMAL);
  }
}

void dedit_paint_grid(DeditPainter &p) {
  EditorState &s = st();
  const DeditColours c = colours();
  const int32_t gw = s.grid_width, gh = s.grid_height, e0 = s.column_edge[0];
  const int w = s.char_width;
  // The backgrounds go down first, then the lines, headers and row numbers, and the cells last; a
  // later fill would wipe out what was drawn before it.
  p.fill(UiRect{e0, s.data_top, gw + 1 - e0, gh + 1 - s.data_top}, c.window);
  p.line(e0, s.data_top, gw, s.data_top, c.window_text);
  p.line(e0, s.data_top, e0, gh, c.window_text);
  p.fill(UiRect{0, s.data_top, e0, gh + 1 - s.data_top}, c.face);
  p.fill(UiRect{0, s.header_top, gw, s.data_top + 1 - s.header_top}, c.face);
  p.line(0, s.header_top, 0, gh - 1, c.highlight_edge);
  p.line(0, s.header_top, gw, s.header_top, c.highlight_edge);
  for (int i = 0; i <= s.visible_rows; ++i) {
    const int y = s.data_top + i * s.row_pitch;
    p.line(1, y + 1, e0 - 1, y + 1, c.highlight_edge);
    p.line(0, y, gw, y, c.shadow);
    if (i < 1) continue;
    const int32_t obs = row_obs(view_row_of(i));
    if (!obs_exists(obs)) continue;
    const std::string n = " " + std::to_string(obs);
    // Right-aligned with one character free at the right: observation 12 with its leading space
    // has three characters and starts at the sixth character width.
    p.text((10 - (int)n.size() - 1) * w, i * s.row_pitch + s.header_text_y, n.c_str(), c.window_text, c.face);
  }
  for (int i = 0; i <= DEDIT_COLUMNS; ++i) {
    const int x = s.column_edge[i];
    if (x > gw + 1) break;
    p.line(x + 1, s.header_top, x + 1, s.data_top - 1, c.highlight_edge);
    p.line(x, s.header_top, x, gh, c.shadow);
    if (i < 1) continue;
    const int pos = position_of(i);
    const int v = dedit_position_var(pos);
    if (!v) continue;
    // Two characters less than the column's width, the same allowance that dedit_column_widths
    // adds.
    const std::string name = abbrev_name(var_table.names[v - 1], dedit_position_chars(pos) - 2);
    // Centres the name between the two edges: for edges 80 and 161 and a name of four 8-pixel
    // characters it starts at 104.
    const int tx = (s.column_edge[i - 1] + 1 + x - (int)name.size() * w - 1) / 2;
    p.text(tx, s.header_text_y, name.c_str(), c.window_text, c.face);
  }
  // Set just around the cell drawing, so that dedit_paint_cell uses this painter and skips the
  // background fill. It must be cleared again, because the painter belongs to the caller.
  whole_painter = &p;
  s.whole_repaint = true;
  dedit_paint_cells(false);
  s.whole_repaint = false;
  whole_painter = nullptr;
  // The cells were drawn without the current-cell highlight, so the next dedit_show_current has to
  // draw it.
  s.prev_row = -1;
}

void dedit_show_current() {
  EditorState *sp = dedit_state();
  if (!sp) return;
  EditorState &s = *sp;
  // A selection replaces the highlight of the current cell, so just the label, the box and the
  // buttons are refreshed.
  if (dedit_selection().state != 0) {
    dedit_paint_cell(0, 0, DCELL_LABEL);
    dedit_update_buttons();
    return;
  }
  if (s.current_row == -1) return;
  // Nothing is redrawn if the same cell is already highlighted. Code that needs a redraw sets
  // prev_row to -1 first.
  if (s.current_column == s.prev_column && s.current_row == s.prev_row) return;
  // The former cell is put back to normal before the new one is highlighted, since one cell at a
  // time carries the highlight.
  if (s.prev_row != -1) dedit_paint_cell(s.prev_column, s.prev_row, DCELL_NORMAL);
  dedit_paint_cell(s.current_column, s.current_row, DCELL_SELECTED);
  dedit_paint_cell(0, 0, DCELL_LABEL);
  dedit_update_buttons();
  s.prev_column = s.current_column;
  s.prev_row = s.current_row;
}

void dedit_hide_current() {
  EditorState *sp = dedit_state();
  // With prev_row at -1 no highlight is on the screen, so repeated calls do no harm.
  if (!sp || sp->prev_row == -1) return;
  dedit_paint_cell(sp->prev_column, sp->prev_row, DCELL_NORMAL);
  // Forgetting the cell makes the next dedit_show_current draw the highlight again.
  sp->prev_row = sp->prev_column = -1;
}
