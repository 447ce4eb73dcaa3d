// The console layer's own Review and Variables windows, made only when the
// bootstrap received no framework window: when they are made and where,
// what the Review list shows and does on a click, and the Variables list's
// label column, cut names and context menu.
#pragma once
#include <string>
#include <vector>

#include "w/uibackend.h"

// Placement entries of the two windows.
constexpr int WINPOS_REVIEW_NF = 9, WINPOS_VARS_NF = 10;

// The front end's makers of the two windows, children of the main window
// at the rectangle (titled "Review" and "Variables"); null: none is made.
extern UiId (*console_review_make)(UiRect r, const std::vector<std::string> &lines);
extern UiId (*console_vars_make)(UiRect r);
// Whether the main window is shown (the windows are not made while it is
// hidden); null counts as shown.
extern bool (*console_main_visible)();

// Makes the window when its entry says shown or force is set, it does not
// exist and the main window is shown; moves an existing one to its entry
// when shown.  True when a window exists afterwards.
bool review_create(bool force);
bool varwin_create(bool force);
// The window went: forgotten, its entry stored as not shown, the Command
// window active again.
void review_console_destroyed();
void varwin_console_destroyed();
// The lines a re-made Review window lists: the most recent commands of the
// history, at most min(`reventries`, 50), oldest first.  The first window
// made starts empty.
std::vector<std::string> review_console_lines();
// A click on a line puts it into the Command window; a double click runs it.
void review_console_click(const std::string &line, bool double_click);

// The Variables console list: where a label starts (in average character
// widths from the left edge), a name cut at `vlblpos` characters, what a
// click sends and the context menu's first item for the row under the
// mouse (-1 none: the dataset's notes).
int varwin_console_label_column();
std::string varwin_console_name(const std::string &name);
// The list leaves out the estimation-sample marker: the number of rows
// shown, and the variable (1-based) on a shown row (0-based), 0 past them.
int32_t varwin_console_shown();
int32_t varwin_console_row_variable(int32_t row);
void varwin_console_click(const std::string &name);
std::string varwin_console_menu_text(int variable, bool *enabled);
// The notes item of that menu (variable 0-based, -1 or past the rows: the
// dataset): the notes editor owned by owner, then Enter into the key queue
// when it ended with 0, so that the line reader wakes and the windows
// follow.  The editor's result.
int varwin_console_notes(int variable, UiId owner);
