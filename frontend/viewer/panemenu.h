// The context-menu items that the Viewer's pane and the Results pane share:
// the copy commands, and Preferences, Font and Print.
#pragma once
#include <functional>

class QMenu;

// Adds an item running command id, enabled or grayed.
void pane_menu_item(QMenu *menu, const char *text, int id, bool enabled,
                    const std::function<void(int)> &command);
// Copy (Copy Text with a selection), Copy Table, Copy Table as HTML and
// Copy as Picture, enabled with a selection.
void pane_menu_copy_items(QMenu *menu, bool selection, const std::function<void(int)> &command);
// Preferences, Font, a separator and Print.
void pane_menu_tail_items(QMenu *menu, const std::function<void(int)> &command);
