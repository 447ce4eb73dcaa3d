// The menus on screen: a QMenuBar and QMenus built from the console
// layer's menus (w/menutable.h), rebuilt when their items change, with
// every action ending in the menu dispatcher; tracked popups, the file
// dialog and the exit save box of the Qt back end.
#pragma once
#include <QMenu>
#include <QMenuBar>

#include "w/uibackend.h"

void qmenu_changed(UiId menu);
void qmenu_attach(UiId bar);
void qmenu_track(UiId menu, int x, int y, int align);
class QDialog;
// Shows a dialog through run_box and waits until it is finished.
void open_and_wait(QDialog &d);
bool qfile_dialog(const UiFileDialogRequest &req, UiFileDialogResult *out);
int qexit_save_dialog(const char *message, const char *caption);
void qabout_box(const char *product, const char *total, const char *avail);
// The QMenu shown for a menu, null when none was made.
QMenu *qmenu_of(UiId menu);
// The bar attached last, null before.
QMenuBar *qmenu_bar();
