// The toolbars' tables and the lists their drop-downs show: the main
// toolbar's buttons, the object toolbars' resources by object kind, the
// print targets and the drop-down items taken from the window menus.  The
// widgets that show them are the front end's.
#pragma once
#include <string>
#include <vector>

#include "w/uibackend.h"

// "Nuvra Toolbar": the command ids in order, the positions before which a
// group begins, and the buttons that have a drop-down.
constexpr int MAIN_TOOLBAR_IDS[] = {160, 46, 150, 79, 80, 83, 85, 86, 87, 88, 89};
constexpr int MAIN_TOOLBAR_COUNT = 11;
bool toolbar_group_begins(int position);
bool toolbar_has_dropdown(int id);

// Toolbar resources: a resource id's button ids; false when there is no
// such resource.  Resources are registered by the windows that own them;
// 128 (the main toolbar) and 212 (one button, 32918) always exist.
bool toolbar_resource(int resource, std::vector<int> *buttons);
void toolbar_resource_register(int resource, const std::vector<int> &buttons);
// The object toolbar's resource for an object kind (212 for a kind not in
// the table).
int toolbar_object_resource(int kind);

// One item of a drop-down: its command id and text; a group begins before
// it when group is set; managed items are enabled by the frame; a disabled
// "none" stands for an empty list.
struct DropItem {
  int id = 0;
  std::string text;
  bool group = false;
  bool enabled = true;
  UiId window = 0;
};
// The items of the drop-down of button id (160, 80, 83, 85).
std::vector<DropItem> toolbar_dropdown(int id);

// The print targets in order, with command ids from 6000: the Results
// window, each Viewer pane given (window and title), each graph of the
// Graph submenu and each Do-file Editor of the refreshed submenu.
enum PrintKind : int { PRINT_RESULTS = 1, PRINT_VIEWER = 2, PRINT_GRAPH = 3, PRINT_DOEDIT = 4 };
struct PrintTarget {
  int source_id = 0;  // the id of the menu item it was taken from, else 0
  int command_id = 0;
  int kind = 0;
  UiId window = 0;
  std::string caption;
};
struct ViewerPaneInfo {
  UiId window;
  std::string title;
};
constexpr int PRINT_FIRST_ID = 6000;
std::vector<PrintTarget> print_targets(const std::string &results_title,
                                       const std::vector<ViewerPaneInfo> &viewers);
// Fills the native menu with the targets in the list's order: the Results
// and Viewer items, the graphs, then the Do-file Editors, so that the menu
// and the button's list always agree.
void print_menu_fill(UiId menu, const std::vector<PrintTarget> &targets);
// Drops the "none" item's placeholder: a list with no item.
inline bool dropdown_is_empty(const std::vector<DropItem> &items) {
  return items.size() == 1 && items[0].id == 0;
}
