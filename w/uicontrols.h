// The controls of dialog pages as a back end makes them: text fields, push
// buttons, check boxes, frames, combo boxes and list boxes, with their
// text, check state and items.  What the user does is reported to the
// dialog system's page command and control events; of the program's own
// changes only a new text of a plain text field is reported, once per
// set_text, as the user's change would be (the dialog system tells the two
// apart by its flag).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "w/uibackend.h"

// Kinds of dialog control (UiControlOps::create).
enum UiDlgControlKind : int {
  UI_DLG_EDIT = 20,       // one-line text field
  UI_DLG_BUTTON = 21,     // push button
  UI_DLG_CHECK = 22,      // check box that never toggles itself
  UI_DLG_GROUPBOX = 23,   // titled group frame
  UI_DLG_FRAME = 24,      // etched rectangle
  UI_DLG_COMBO = 25,      // edit field over an always-open list
  UI_DLG_DROPDOWN = 26,   // edit field with a drop-down list
  UI_DLG_DROPLIST = 27,   // drop-down list without an edit field
  UI_DLG_LIST = 28,       // list of single selection
  UI_DLG_LIST_MULTI = 29, // list whose clicks toggle items
  UI_DLG_HIDDEN = 30,     // an invisible button of no size
  UI_DLG_RADIO = 31,      // radio button that never checks itself
  UI_DLG_STATIC = 32,     // one line of text
  UI_DLG_TEXTBOX = 33,    // read-only text of several lines
  UI_DLG_UPDOWN = 34,     // up and down arrows beside a text field
  UI_DLG_SWATCH = 35,     // push button painted as a bevelled colour swatch
  UI_DLG_MEMO = 36,       // text field of several lines
};

struct UiControlOps {
  UiId (*create)(UiId parent, int kind, UiRect rect, const char *text) = nullptr;
  // The edit field of a combo box of the regular or drop-down kind; 0 for
  // others.
  UiId (*combo_edit)(UiId combo) = nullptr;
  void (*set_text)(UiId id, const char *text) = nullptr;
  bool (*text)(UiId id, std::string *out) = nullptr;
  // Text fields: the most characters the user may give, "*" for each
  // character shown, the selection.
  void (*edit_limit)(UiId id, int chars) = nullptr;
  void (*edit_password)(UiId id, bool on) = nullptr;
  void (*edit_selection)(UiId id, int *start, int *end) = nullptr;
  // Selects start..end of a text field (start == end: the caret there).
  void (*edit_set_selection)(UiId id, int start, int end) = nullptr;
  // Check boxes: 0 unchecked, 1 checked, 2 indeterminate.
  void (*set_check)(UiId id, int state) = nullptr;
  int (*check)(UiId id) = nullptr;
  // Items of combo and list boxes, in order.  list_add answers the new
  // item's index, -1 when refused; list_current the current item (-1
  // none); list_set_current makes index current and selected (-1: none),
  // false for an index that is not there.
  int (*list_add)(UiId id, const char *text) = nullptr;
  bool (*list_delete)(UiId id, int index) = nullptr;
  void (*list_reset)(UiId id) = nullptr;
  int (*list_count)(UiId id) = nullptr;
  bool (*list_item)(UiId id, int index, std::string *out) = nullptr;
  int (*list_current)(UiId id) = nullptr;
  bool (*list_set_current)(UiId id, int index) = nullptr;
  // The selected items of a list box in ascending order.
  void (*list_selected)(UiId id, std::vector<int> *out) = nullptr;
  // The width of a drop-down list when open.
  void (*list_drop_width)(UiId id, int pixels) = nullptr;
  // Text alignment: 0 left, 1 centred, 2 right.
  void (*set_align)(UiId id, int align) = nullptr;
  // Up and down arrows placed at the right edge of field, stepping the
  // whole number the field shows within low..high (a new text the user
  // gave, which the field reports).
  void (*updown_attach)(UiId arrows, UiId field, int32_t low, int32_t high) = nullptr;
  // The colour a swatch shows (0xRRGGBB), -1 for none: the bevel only.
  void (*swatch_color)(UiId id, int32_t rgb) = nullptr;
  // Opens the list of variable names under a text field (w/vardrop's
  // rules); a chosen name goes to vl_take_name.  False when it did not open.
  bool (*vardrop_open)(UiId field, bool varname) = nullptr;
};
