// The shared items of the text panes' context menus.
#include "frontend/viewer/panemenu.h"

#include <QAction>
#include <QMenu>

void pane_menu_item(QMenu *menu, const char *text, int id, bool enabled,
                    const std::function<void(int)> &command) {
  QAction *a = menu->addAction(text, [command, id] { command(id); });
  a->setEnabled(enabled);
  a->setData(id);
}

void pane_menu_copy_items(QMenu *menu, bool selection, const std::function<void(int)> &command) {
  pane_menu_item(menu, selection ? "&Copy Text\tCtrl+C" : "&Copy\tCtrl+C", 146, selection, command);
  pane_menu_item(menu, "Copy &Table", 131, selection, command);
  pane_menu_item(menu, "Copy Table as &HTML", 171, selection, command);
  pane_menu_item(menu, "Copy as Picture", 163, selection, command);
}

void pane_menu_tail_items(QMenu *menu, const std::function<void(int)> &command) {
  pane_menu_item(menu, "P&references...", 0xF800, true, command);
  pane_menu_item(menu, "&Font...", 0xF200, true, command);
  menu->addSeparator();
  pane_menu_item(menu, "&Print...", 150, true, command);
}
