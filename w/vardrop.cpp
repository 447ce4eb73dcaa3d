// The variable drop-down's rules: opening, size and place, rows without the
// estimation-sample marker, the key table and scrolling, and delivery of a
// chosen name through the Variables window's click target.
#include "w/vardrop.h"

#include <algorithm>

#include "w/bridge.h"
#include "w/keyqueue.h"
#include "w/msgbox.h"
#include "w/pump.h"
#include "w/varwin.h"

// Works out what the variable drop-down shows and does from a VarDrop that the caller owns, asking
// the Variables window's source for the row count afresh. The selection is 1-based and the first
// visible row 0-based, so the visible rows run from first + 1 to first + rows. Showing sets that
// state up, keys and scrolling change it, and choosing sends a row's name out without touching it.
int64_t vardrop_row_count() {
  const VarSource &s = varwin_source();
  const int64_t n = s.count ? s.count() : 0;
  const int64_t marker = s.marker ? s.marker() : 0;
  return marker > 0 ? n - 1 : n;
}

std::string vardrop_row_name(int64_t r) {
  if (r < 1 || r > vardrop_row_count()) return "";
  const VarSource &s = varwin_source();
  const int64_t marker = s.marker ? s.marker() : 0;
  // Rows from the marker on lie one variable further: with the marker at 3, row 2 is variable 2
  // and row 3 is variable 4.
  const int64_t v = marker > 0 && r >= marker ? r + 1 : r;
  VarRow row;
  s.row((int32_t)v, &row);
  return row.name;
}

bool vardrop_may_open() {
  if (vardrop_row_count() <= 0) {
    ui().beep();
    return false;
  }
  if (modal_loop_level == 1) {
    (void)stopbox(0, "Nuvra cannot display the Variables list while the Data Editor is in use.\n",
                  "Please exit the Data Editor and try again.");
    return false;
  }
  if (!keyq.waiting) {
    (void)stopbox(0, "Nuvra is busy and unable to display the Variables list.\n",
                  "Please wait until the command or do-file has completed and try again.");
    return false;
  }
  return true;
}

int vardrop_height(int64_t rows, int row_height, int allowance) {
  if (row_height <= 0) return 2;
  const int n = (int)std::min<int64_t>(rows, VARDROP_MAX_ROWS);
  // The larger of the allowance and the rows' own height is cut to whole rows: 3 rows of 16 with
  // an allowance of 100 give 96, plus 2.
  int h = allowance >= n * row_height ? allowance : n * row_height;
  return h / row_height * row_height + 2;
}

UiRect vardrop_place(UiRect host, int height, int screen_height) {
  UiRect r{host.x, host.y + host.cy, host.cx, height};
  if ((int64_t)r.y + height > screen_height) r.y = host.y - height;
  return r;
}

void vardrop_show(VarDrop *d, int32_t rows_fit) {
  d->rows = rows_fit > 0 ? rows_fit : 1;
  d->first = 0;
  d->selected = 1;
  d->shown = true;
}

void vardrop_hide(VarDrop *d) {
  d->selected = -1;
  d->inside = false;
  d->shown = false;
}

void vardrop_clamp(VarDrop *d) {
  // The floor of 0 keeps the range valid when fewer rows exist than fit, since std::clamp needs
  // low <= high.
  const int64_t last = std::max<int64_t>(0, vardrop_row_count() - d->rows);
  d->first = std::clamp<int64_t>(d->first, 0, last);
}

bool vardrop_scroll_info(const VarDrop &d, int64_t *max, int32_t *page, int64_t *pos) {
  const int64_t n = vardrop_row_count();
  // The maximum is the last row's index, not the last position: 25 rows with 10 fitting give 24,
  // while first goes no further than 15. On false the outputs are left alone.
  if (n <= d.rows) return false;
  *max = n - 1;
  *page = d.rows;
  *pos = d.first;
  return true;
}

namespace {

// The selected row becomes the first visible one when it lies outside.
void into_view(VarDrop *d) {
  if (d->selected < 1) return;
  // A row outside the view goes to the top, unless the clamp pulls first back: row 15 of 20 with
  // 10 fitting gives 14, then 10.
  if (d->selected < d->first + 1 || d->selected > d->first + d->rows) d->first = d->selected - 1;
  vardrop_clamp(d);
}

}  // namespace

bool vardrop_key(VarDrop *d, VarDropKey key, int64_t *chosen) {
  const int64_t n = vardrop_row_count();
  *chosen = 0;
  switch (key) {
    case VD_ENTER:
    case VD_SPACE:
      into_view(d);
      if (d->selected >= 1 && d->selected <= n) *chosen = d->selected;
      return true;
    case VD_PAGE_UP:
      into_view(d);
      // The first press only reaches the top visible row; the next turns the page and keeps one
      // row in sight: with 10 rows fitting, first goes from 20 to 11, and the old top row 21 is
      // now the bottom one.
      if (d->selected == d->first + 1) d->first = std::max<int64_t>(0, d->first - (d->rows - 1));
      d->selected = d->first + 1;
      return true;
    case VD_PAGE_DOWN:
      into_view(d);
      if (d->selected == d->first + d->rows) {
        d->first += d->rows - 1;
        vardrop_clamp(d);
      }
      d->selected = std::min<int64_t>(d->first + d->rows, n);
      return true;
    case VD_HOME:
      d->first = 0;
      d->selected = 1;
      return true;
    case VD_END:
      d->first = std::max<int64_t>(0, n - d->rows);
      d->selected = n;
      return true;
    case VD_UP:
      into_view(d);
      if (d->selected <= 1) return true;
      if (d->selected == d->first + 1) --d->first;
      --d->selected;
      return true;
    case VD_DOWN:
      if (d->selected >= n) return true;
      if (d->selected == d->first + d->rows) ++d->first;
      ++d->selected;
      vardrop_clamp(d);
      return true;
  }
  return false;
}

void vardrop_scroll_lines(VarDrop *d, int64_t n) {
  d->first += n;
  vardrop_clamp(d);
}

void vardrop_scroll_pages(VarDrop *d, int n) { vardrop_scroll_lines(d, (int64_t)n * (d->rows - 1)); }

void vardrop_scroll_to(VarDrop *d, int64_t first) {
  d->first = first;
  vardrop_clamp(d);
}

bool vardrop_choose(int64_t r, bool varname_field) {
  // Any modal level refuses here, and false then means that nothing was sent, not that the field
  // takes several names.
  if (modal_loop_level != 0) return false;
  const std::string name = vardrop_row_name(r);
  if (name.empty()) return false;
  gui_varclick_send((" " + name).c_str());
  return varname_field;
}
