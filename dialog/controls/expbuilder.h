// The Expression builder that the button of an EXP control opens: a window
// of its own with the expression, a keypad, an operator pad and the
// functions and operators of the expression language by category.  It only
// inserts text; OK copies the expression into the control's field.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "dialog/controls/dlgctls.h"
#include "dialog/objects/dlgctx.h"
#include "w/uibackend.h"

// A row of the function table: a category row has an empty syntax and
// opens the category whose items follow it.
struct exp_row {
  const char *label, *syntax, *description;
};
constexpr size_t EXP_TABLE_ROWS = 248;
// The rows, ended by a row of three empty texts.
extern const exp_row exp_function_table[EXP_TABLE_ROWS + 1];
// The row of the category labelled name, -1 when there is none.
int expdlg_find_category(const char *name);

// Identifiers of the builder's windows.
enum : int {
  EXPDLG_ID_FIELD = 11013,
  EXPDLG_ID_CATEGORIES = 10018,
  EXPDLG_ID_ITEMS = 11025,
  EXPDLG_ID_DESCRIPTION = 11038,
  EXPDLG_ID_OK = 10019,
  EXPDLG_ID_CANCEL = 10020,
};
// The most characters the builder's field holds, as the control's does.
constexpr size_t EXPDLG_CAPACITY = DLG_EXP_CAPACITY;

// The windows of the one builder that can be open.
struct exp_builder {
  UiId builder_window, exp_field, category_list, item_list, description_field, category_label,
      target;
};
// The open builder, null while none is.
const exp_builder *expdlg_open_builder();

// Where the builder opens over a main window at r: the position of its
// top-left corner, the main window's own corner when the formula would
// divide by zero.
void expdlg_place(UiRect r, int32_t *x, int32_t *y);

// The text a double-click on the item of syntax inserts at offset p of the
// field, and the selection it leaves (start == end: the caret).
struct exp_insertion {
  std::string text;
  int sel_start, sel_end;
};
exp_insertion expdlg_item_insertion(const char *syntax, int p);

// The button of an EXP control: runs a builder until OK, Cancel or its
// close box ends it.  True when a builder was shown and has closed (the
// page then runs the control's onchange), false when none was shown.
bool exp_dialog(const ctrlinfo *ctx);
// Notices and events of the builder's windows; false for any other window.
bool expdlg_notice(UiId window, int code);
bool expdlg_event(UiId window, int event);
// The builder's close box; false for any other window.
bool expdlg_close_box(UiId window);
