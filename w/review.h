// The Review window's rows: the commands of the run with their numbers and
// return codes, the queues of commands recorded before the list exists or
// by `push`, the full list's drop of its oldest rows, and the actions on
// selected rows (into the Command window, run again, copy, save).  A list
// view shows the rows and hears of each change through its observer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ReviewRow {
  int32_t number;
  std::string command;
  std::string rc;  // "" for 0, the code in decimal, "-" for a pushed command
};

// Colours of a row's text (the background is always white).
constexpr uint32_t REVIEW_BLACK = 0x000000, REVIEW_RED = 0xFF0000, REVIEW_NEW_RED = 0xFA0000;
constexpr uint32_t REVIEW_BACKGROUND = 0xFFFFFF;

// What the view is told; each begin comes before the rows change, each end
// after.  Unset entries are skipped.
struct ReviewObserver {
  void (*insert_begin)(int32_t row) = nullptr;
  void (*insert_end)() = nullptr;
  void (*remove_begin)(int32_t first, int32_t last) = nullptr;
  void (*remove_end)() = nullptr;
  // Rows first..last changed their texts or colours.
  void (*changed)(int32_t first, int32_t last) = nullptr;
  // The order of every row changed (a sort).
  void (*reset_begin)() = nullptr;
  void (*reset_end)() = nullptr;
};
void review_set_observer(const ReviewObserver *observer);

// The column widths at start and after a reset.
constexpr int REVIEW_COLUMNS = 3;
constexpr int REVIEW_DEFAULT_WIDTH[REVIEW_COLUMNS] = {40, 185, 50};

// The rows shown, in list order.
const std::vector<ReviewRow> &review_rows();
// A row's text colour: red when its rc is neither "" nor "-".  A row just
// inserted failing is REVIEW_NEW_RED until the rows are coloured again.
uint32_t review_row_colour(int32_t row);
// The number the next entry takes less one; "C&lear All" sets it to 0.
int32_t review_counter();
int32_t review_max_entries();

// The list exists: what was queued before goes in (as review_set_rc would),
// the maximum becomes `reventries`, the rows are sorted by number.
void review_list_created(int last_rc);
// The list goes (the program ends or the tests start again): rows,
// queues, counter and sort are as at start.
void review_reset_all();

// Bridge operations.  executed false records a command of `push`.
void review_add_command(const char *text, bool executed);
void review_set_max_entries(int32_t n);
// Before each line is read: the return code of the last command to its row.
void review_set_rc(int last_rc);

// Sorting by a column (0 number, 1 command, 2 rc), as a header click asks:
// the opposite direction when it is the sort column already.
void review_sort_by(int column, bool ascending);
void review_header_click(int column);
int review_sort_column();
bool review_sort_ascending();

// Actions on the selected rows (indexes into review_rows, any order).
// The commands in list order, each followed by CR LF.
std::string review_selected_text(const std::vector<int32_t> &rows);
void review_delete_rows(const std::vector<int32_t> &rows);
void review_clear_all();
// Copies (and for cut deletes) the selected commands to the clipboard;
// false when the clipboard would not take them (a stop box says so).
bool review_copy(const std::vector<int32_t> &rows, bool cut);
// A click that leaves these rows selected: one row's command into the
// Command window, caret at the end; any other count empties it.
void review_click(const std::vector<int32_t> &rows);
// A double click on the focused selected row: run it visibly, empty the
// Command window.
void review_double_click(int32_t row);
// Space: the selected commands into the Command window, one per line, each
// followed by a blank.
void review_space(const std::vector<int32_t> &rows);
// Enter and "&Do Selected": each selected command run visibly, in list
// order, the whole lot only when it fits in the key queue; then the Command
// window is emptied.
void review_run(const std::vector<int32_t> &rows);
// Writes the commands of the rows (all when empty and all is set), one per
// line ended by CR LF, replacing the file whole; 0, or the file layer's
// code after the stop box "Could not save contents of Review window to: ".
[[nodiscard]] int review_save(const char *path, const std::vector<int32_t> &rows, bool all);
// The Review window as the menus and window commands reach it: shown with
// the focus; every command, each followed by CR LF, to the clipboard or
// (after a Save dialog) to a do-file.  False when nothing was copied or
// saved (a stop box says why).
void review_show();
bool review_copy_contents();
bool review_save_contents();
// The Save and Copy items of the window's own menu: only with lines.
bool review_contents_enabled();

// Which items of the context menu are enabled (by the menu's ids).
bool review_menu_enabled(int id, size_t selected);
// Ids of the context menu.
enum : int {
  REVIEW_CUT = 32892, REVIEW_COPY = 32893, REVIEW_DELETE = 32899, REVIEW_SELECT_ALL = 32901,
  REVIEW_CLEAR_ALL = 32891, REVIEW_DO_SELECTED = 32904, REVIEW_SEND_DOEDIT = 33148,
  REVIEW_SAVE_ALL = 32888, REVIEW_SAVE_SELECTED = 32890, REVIEW_FONT = 32905,
};
