// The Variables window's rows: name, label, type and format of each
// variable in dataset order (the estimation-sample marker never listed),
// refreshed so that only changed rows are touched, the click target where a
// clicked name goes, and the actions of the list's keys and context menu.
// A list view shows the rows and hears of each change through its observer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "w/varclick.h"

struct VarRow {
  std::string name, label, type, format;
};

// What the view is told; begins come before the rows change, ends after.
struct VarObserver {
  void (*clear_begin)() = nullptr;
  void (*clear_end)() = nullptr;
  // Rows first..last are added at the end.
  void (*insert_begin)(int32_t first, int32_t last) = nullptr;
  void (*insert_end)() = nullptr;
  void (*changed)(int32_t row) = nullptr;
  void (*remove_begin)(int32_t first, int32_t last) = nullptr;
  void (*remove_end)() = nullptr;
  // The wait cursor on (true) and off around the writing of rows.
  void (*busy)(bool on) = nullptr;
};
void varwin_set_observer(const VarObserver *observer);

// The four texts of each variable, as the engine has them; the marker
// variable's position (1-based, 0 for none) among count variables.
struct VarSource {
  int32_t (*count)() = nullptr;
  int32_t (*marker)() = nullptr;
  void (*row)(int32_t v, VarRow *out) = nullptr;
};
// The engine's dataset unless a test gives another (null: the engine's).
void varwin_set_source(const VarSource *source);

constexpr int VARWIN_COLUMNS = 4;
constexpr int VARWIN_DEFAULT_WIDTH[VARWIN_COLUMNS] = {70, 115, 40, 50};
// Texts each column's initial width must show whole in the list's font
// (null: the width above is kept): the widest common type and format.
constexpr const char *VARWIN_WIDEST_TEXT[VARWIN_COLUMNS] = {nullptr, nullptr, "double", "%10.0g"};
// The column that takes the width the others leave (the label), so that
// the type and format show whole at the pane's default width.
constexpr int VARWIN_FILL_COLUMN = 1;

// The rows shown.
const std::vector<VarRow> &varwin_rows();
// Brings the rows up to date with the dataset; a dataset that shrank to
// less than half the rows is rebuilt from scratch.
void varwin_refresh();
// Forgets the rows (the view starts again empty).
void varwin_reset();

// The click target: the Command window by default.
void varwin_default_click_target();
void varwin_clear_click_target(VarClickTarget *target);
void varwin_set_click_target(const VarClickTarget *target);
void varwin_get_click_target(VarClickTarget *out);
// Sends text to the target's insert operation and gives its window the
// focus; nothing without one.
void varwin_send_to_click_target(const char *text);
// Appends a blank and the name to the target window's text (at most 511
// characters read of it).
void varwin_append_to_click_target(const char *name);
// What the click target's window holds, for targets other than the Command
// window: the window's own text operations.
struct VarTextOps {
  std::string (*get)(UiId window) = nullptr;
  void (*set)(UiId window, const char *text) = nullptr;
  void (*focus)(UiId window) = nullptr;
};
void varwin_set_text_ops(const VarTextOps *ops);

// The list's actions (rows are indexes into varwin_rows, any order).
// A click that leaves exactly one row selected: its name to the target.
void varwin_click(const std::vector<int32_t> &selected, int32_t focused);
// Space: each selected name to the target in index order.
void varwin_space(const std::vector<int32_t> &selected);
// Enter: the Command window's text submitted as typed, the window emptied.
void varwin_enter();
// Any other character: a blank after the Command window's text, the caret
// at its end and the character typed there.  While a command waits for a
// single key the character goes to the queue instead.
void varwin_char(const char *utf);
// The Drop command: asks and then submits "drop " and the names.
void varwin_drop(const std::vector<int32_t> &selected);
// Define Notes: the notes editor of the one selected variable (for_data:
// of the dataset).
void varwin_notes(const std::vector<int32_t> &selected, bool for_data);
// Rename, Edit Variable Label and Format of the one selected row: the
// dialog system's variable_rename (the name as argument), variable_relabel
// (name `"label"') or format_chooser (the name), over the main window;
// a dialog that cannot be opened is reported by the dialog system.
void varwin_dialog(int id, const std::vector<int32_t> &selected);

// The context menu's ids and, for the selection, each item's text and
// whether it is enabled.
enum : int {
  VARWIN_RENAME = 33139, VARWIN_RELABEL = 33141, VARWIN_FORMAT = 33137, VARWIN_DROP = 33143,
  VARWIN_NOTES_VAR = 33145, VARWIN_NOTES_DATA = 33146, VARWIN_FONT = 32912,
};
std::string varwin_menu_text(int id, const std::vector<int32_t> &selected);
bool varwin_menu_enabled(int id, const std::vector<int32_t> &selected);

// The Variables window shown in its pane with the focus (the menus and
// window commands).
void varwin_open();
// The source of the rows in force (the engine's dataset unless a test set
// another).
const VarSource &varwin_source();
