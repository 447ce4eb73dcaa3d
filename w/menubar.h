// The main window's built-in menu bar: fixed menus with fixed command ids,
// the empty menus the definition file fills, each top-level menu entered in
// the menu table under its tag, and the states items take when a menu is
// about to open.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "w/uibackend.h"

// Fixed command ids the bar and its dispatcher share.
enum MenuCmd : int {
  CMD_SAVE = 46, CMD_SAVE_GRAPH = 47, CMD_SAVE_GRAPH_ASK = 48, CMD_OPEN_GRAPH = 49,
  CMD_HELP_CONTEXT = 59, CMD_LOG_BUTTON = 79, CMD_NEW_VIEWER = 80, CMD_RESULTS = 82,
  CMD_DATA_EDITOR = 86, CMD_DATA_BROWSER = 87, CMD_CLEAR_MORE = 88, CMD_RESULTS_WINDOW = 151,
  CMD_LOG_BEGIN = 110, CMD_LOG_CLOSE = 111, CMD_LOG_SUSPEND = 112, CMD_LOG_RESUME = 113,
  CMD_LOG_VIEW = 114, CMD_LOG_TRANSLATE = 115, CMD_VIEW = 118, CMD_FILENAME = 130,
  CMD_EXIT = 141, CMD_DO = 142, CMD_ABOUT = 144, CMD_PRINT_TEXT = 149, CMD_PRINT = 150,
  CMD_COMMAND = 154, CMD_REVIEW = 155, CMD_VARIABLES = 156, CMD_FACTORY = 159, CMD_OPEN = 160,
  CMD_SAVE_AS = 161, CMD_ASSOC = 170, CMD_PREFS_GENERAL = 0xF800, CMD_PREFS_GRAPH = 0xF900,
};
constexpr int DOEDIT_FIRST_ID = 3001;
constexpr int DOEDIT_LAST_ID = 3999;

// The program's state the menus follow; each hook left null reads false
// (none), until the window that owns the state sets it.
struct MenuStateHooks {
  bool (*modal)() = nullptr;            // the Data Editor or a dialog holds the engine
  bool (*busy)() = nullptr;             // a command executes
  int (*log_state)() = nullptr;         // 0 no log, 1 on, 2 suspended
  bool (*graph_shown)() = nullptr;      // a current graph shown in a window
  bool (*graph_editing)() = nullptr;    // a graph in the Graph Editor
  bool (*results_selection)() = nullptr;
  bool (*dataeditor_open)() = nullptr;
  bool (*more_pending)() = nullptr;     // a --more-- waits for its key
  bool (*dataeditor_browse)() = nullptr;
  // The Data Editor's Copy (146) and Paste (147) states while it is open.
  void (*dataeditor_edit_states)(bool *copy, bool *paste) = nullptr;
  std::vector<std::string> (*pref_sets)() = nullptr;
  // Do-file Editor windows in z-order: window and title.
  std::vector<std::pair<UiId, std::string>> (*doedit_windows)() = nullptr;
};
extern MenuStateHooks menu_hooks;

// Builds the bar once (then only attaches it again).
void menubar_build();
// The bar, then the menu definition file; the table's mark set after both.
void menus_build();
// Sets the states of a menu about to open.
void menu_on_popup(UiId menu);
// Enables (on) or grays (off) the bar for the modal states.
void menubar_enable(bool on);
// The state last asked for; true at start.
bool menubar_enabled();
void menu_enable_all_but_exit(UiId menu, bool on);
// Deletes the items from position first on (first out of range: all).
void menu_delete_from(UiId menu, int first);
void menu_doedit_rebuild();
void menu_doedit_add(UiId menu, UiId window, const std::string &title);
void menu_doedit_remove(UiId menu, const std::string &title);
// The bar's submenus that the toolbar's drop-downs read (0 before the bar
// is built).
enum MenuSub : int { MENU_SUB_RECENT, MENU_SUB_PRINT, MENU_SUB_GRAPH, MENU_SUB_VIEWER, MENU_SUB_DOEDIT };
UiId menubar_submenu(int which);
// The set name of a Load (7000-7049), Save (7050-7099) or Delete
// (7100-7149) item; "" when the submenu has no such item.
std::string menu_pref_set_text(int id);
// The window of a Do-file Editor entry's id, 0 when none.
UiId menu_doedit_window(int id);
// A window's item in a Window submenu built as its first item, a
// separator and its last item: the first window brings a second separator
// before the last item, each window's item goes before that separator (or
// takes the new title when the submenu has it), and the ids in `follow`
// are enabled while the submenu lists a window.  Removing the last window
// takes the separator away again and grays the ids.
void menu_window_item_set(UiId menu, int id, const std::string &title, std::initializer_list<int> follow);
void menu_window_item_remove(UiId menu, int id, std::initializer_list<int> follow);
