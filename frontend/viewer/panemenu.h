// The context-menu items that the Viewer's pane and the Results pane share:
// the copy commands, and Preferences, Font and Print.
#pragma once
#include <functional>

class QAction;
class QImage;
class QMenu;
class QObject;
class QString;
struct OutputPane;

// Adds an item whose action runs once the menu is done with the click that
// chose it (queued on context): a pane's menu deletes itself on closing,
// and an item's question or dialog waits in the engine's wait, where the
// toolkit could delete the menu while its click is still being handled.
QAction *menu_item_after_click(QMenu *menu, const QString &text, QObject *context,
                               const std::function<void()> &fn);

// Adds an item running command id, enabled or grayed.
void pane_menu_item(QMenu *menu, const char *text, int id, bool enabled,
                    const std::function<void(int)> &command);
// Copy (Copy Text with a selection), Copy Table, Copy Table as HTML and
// Copy as Picture, enabled with a selection.
void pane_menu_copy_items(QMenu *menu, bool selection, const std::function<void(int)> &command);
// Preferences, Font, a separator and Print.
void pane_menu_tail_items(QMenu *menu, const std::function<void(int)> &command);

// The pane's selection onto the clipboard as text (kind 0), a table (1) or
// an HTML table (2: text/html with the bare fragment); nothing without a
// selection.
void pane_copy_to_clipboard(OutputPane *pane, int kind);
// A picture onto the clipboard as image/png.
void pane_picture_to_clipboard(const QImage &image);
