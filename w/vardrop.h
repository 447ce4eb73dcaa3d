// The drop-down list of variable names of a dialog's variable fields: when
// it may open, its size and place, its rows (the estimation-sample marker
// never among them), its keys and scrolling, and the name a chosen row
// sends to the field.  The front end paints it and feeds it keys and the
// mouse.
#pragma once
#include <cstdint>
#include <string>

#include "w/uibackend.h"

constexpr int VARDROP_MAX_ROWS = 10;

struct VarDrop {
  int64_t first = 0;      // first visible row, 0-based
  int32_t rows = 0;       // rows that fit
  int64_t selected = -1;  // 1-based highlighted row; -1 none
  bool inside = false;    // the mouse is over the list
  bool shown = false;
};

// The keys the list takes.  Only key presses are keys: a typed character
// whose code equals one of these is text for the field, never a key.
enum VarDropKey : int { VD_ENTER, VD_SPACE, VD_PAGE_UP, VD_PAGE_DOWN, VD_HOME, VD_END, VD_UP,
                        VD_DOWN };

// Rows: the variables less the marker.
int64_t vardrop_row_count();
// The name of 1-based row r, skipping the marker; "" beyond the last.
std::string vardrop_row_name(int64_t r);
// Whether the list may open now: no variables beeps, the Data Editor's own
// loop and a running command give their boxes.
bool vardrop_may_open();
// The list's height for a row height and the host's allowance: at most ten
// rows, whole rows, plus 2 pixels.
int vardrop_height(int64_t rows, int row_height, int allowance);
// Below the host (screen coordinates), as wide; above it when its bottom
// would pass the screen's height.
UiRect vardrop_place(UiRect host, int height, int screen_height);
// Showing: first 0, row 1 selected; hiding: none selected, not inside.
void vardrop_show(VarDrop *d, int32_t rows_fit);
void vardrop_hide(VarDrop *d);
// first kept within 0 .. rows - rows that fit.
void vardrop_clamp(VarDrop *d);
// The scroll bar: false when everything fits; else range 0..max, page, pos.
bool vardrop_scroll_info(const VarDrop &d, int64_t *max, int32_t *page, int64_t *pos);
// A key press; true when the list took it.  Enter and Space choose the
// selected row (*chosen, 1-based; 0 when none).
bool vardrop_key(VarDrop *d, VarDropKey key, int64_t *chosen);
// Scrolling: by lines, by pages, to a position, to the top or bottom.
void vardrop_scroll_lines(VarDrop *d, int64_t n);
void vardrop_scroll_pages(VarDrop *d, int n);
void vardrop_scroll_to(VarDrop *d, int64_t first);
// Choosing row r: " NAME" to the click target.  True when the field takes
// one name (a `varname` field) and the list closes.
bool vardrop_choose(int64_t r, bool varname_field);
