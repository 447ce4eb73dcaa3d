// Dialog windows: a dialog object made visible as its top-level window
// with the tab control, its own buttons and one page window per page, the
// placement of dialogs on the screen, what the windows report back (button
// commands, the close box, tab changes, moves, closing), and the methods
// of the page and dialog classes d_dialog and d_resource.
#pragma once
#include <cstdint>

#include "engine/class/clscall.h"
#include "engine/class/clsstore.h"
#include "w/uibackend.h"

// Window identifiers of the dialog's own windows.
enum : int { DLG_ID_OTHER = 96, DLG_ID_OK = 97, DLG_ID_CANCEL = 98, DLG_ID_SUBMIT = 99 };
// The first identifier of a page's controls.
constexpr int DLG_ID_FIRST_CONTROL = 100;

// Where the last top-level dialog was put, and the place of dialogs owned
// by a graph frame; -1 and 40000 while not yet set.
struct dlg_placement_state {
  int32_t x = -1, y = -1;
  int32_t graph_x = 0, graph_y = 40000;
};
extern dlg_placement_state dlg_placement;

// Runs the PREINIT actions, makes the windows and runs the POSTINIT
// actions: the dialog window, or 0 when the dialog has no page, no pos, or
// a window that cannot be made.  center asks for centring over parent (0:
// the main window).
UiId create_resource(cls_key dialog, UiId parent, bool center);

// Makes the window of one control of a page by its kind; false when the
// kind has no create routine or the window cannot be made.
bool dlg_create_control(UiId page_window, cls_key page, cls_key control, int id);
// The create routine of each control kind (index: the kind code).
using dlg_control_create_fn = bool (*)(UiId page_window, cls_key control, int id);
extern dlg_control_create_fn dlg_control_creators[19];

// The command that Submit would deliver into buf (5000 bytes): empty
// without a Submit button, a valid PROGRAM name, or when it fails.
void dlg_submit_command(cls_key dialog, char *buf);

// The first page's label and the dialog window's caption become text
// (page: that page's label); 111 without the label.
[[nodiscard]] int dlg_set_title(cls_key dialog, cls_key page, const char *text);

// The method resolver of d_dialog and d_resource.
cls_handler dlg_class_method(const char *method);

// ---- what the windows report ------------------------------------------------------
// A command of a dialog window: a press of one of its own buttons.
void dlg_window_command(UiId dialog_window, int id, UiId button);
// The close box: Cancel, or OK when there is no Cancel, or a plain cancel.
void dlg_window_close_box(UiId dialog_window);
// The tab control selected tab index.
void dlg_window_tab_changed(UiId dialog_window, int index);
// The window now stands at x, y on the screen.
void dlg_window_moved(UiId dialog_window, int x, int y);
// Closes the window: its pages and tab control go, the dialog object is
// kept or rolled back as _dlg_CLSTODO says, the window active before gets
// the focus back.
void dlg_window_close(UiId dialog_window);
// True for a window that create_resource made and that still stands.
bool dlg_is_dialog_window(UiId window);

// What a routine holds while it runs code that may close the dialog: the
// object and its window.  Closed once the window went or the object is no
// dialog any more; the routine then stops reading the object.
struct dlg_watch {
  cls_key dialog;
  UiId window;
};
dlg_watch dlg_watch_of(cls_key dialog);
bool dlg_watch_closed(const dlg_watch &w);

// The dialog object of a dialog or page object; null for others.
cls_key dlg_dialog_of(cls_key obj);
