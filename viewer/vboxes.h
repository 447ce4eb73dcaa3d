// The Viewer's command box and search box: the text the command box shows
// for the page on screen, what Enter runs from either box, the search-mode
// menu and the boxes' edit context menu.
#pragma once
#include <string>

// The boxes' room: 255 characters (a paste that does not fit does nothing,
// edit_paste_fits of w/winsvc.h).
constexpr int VIEWER_BOX_LIMIT = 255;

struct Viewer;

// The command box's text for the current history entry ("" without one):
// the link as a command ("help regress", "view \"f\"", "news"), with "##"
// and the mark when the entry has one.
std::string viewer_command_text(const Viewer *viewer);
// Enter in the command box: the text run as a link of kind -1, unless the
// help system is busy.
void viewer_command_enter(Viewer *viewer, const std::string &text);
// The search box's link text for a search mode (0 documentation, 1 net
// resources, 2 all): the text, "text, net" or "text, all".
std::string viewer_search_text(int mode, const std::string &text);
// Enter in the search box: the link of kind 14 (and the keyword search's
// preset back to documentation), unless the help system is busy.
void viewer_search_enter(Viewer *viewer, const std::string &text);

// The search-mode menu: its items' texts and commands (33116 to 33118).
struct ViewerMenuItem {
  const char *text;  // null: a separator
  int command;
};
extern const ViewerMenuItem viewer_search_menu_items[3];
// The mode of a search-mode menu command, -1 for another command.
int viewer_search_mode_of(int command);
// The boxes' edit context menu, and whether an item is enabled given a
// selection in the box and whether the box can paste.
extern const ViewerMenuItem viewer_edit_menu_items[6];
bool viewer_edit_item_enabled(int command, bool selection, bool can_paste);
