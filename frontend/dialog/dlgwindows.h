// The window operations of dialogs on Qt widgets: user data and control
// identifiers kept as properties of the widget, focus and the tab order
// among siblings, tooltips, the wait cursor, text extents in the dialogs'
// GUI font, the screen's dots per inch and moving a widget in its parent.
#pragma once
#include "w/uibackend.h"

uint32_t qdlg_window_data(UiId id);
void qdlg_window_set_data(UiId id, uint32_t data);
UiId qdlg_window_parent(UiId id);
int qdlg_window_ctrl_id(UiId id);
void qdlg_window_set_ctrl_id(UiId id, int ctrlid);
void qdlg_window_focus(UiId id);
UiId qdlg_window_focused();
UiId qdlg_window_sibling(UiId id, bool backward);
bool qdlg_window_tab_stop(UiId id);
bool qdlg_window_enabled(UiId id);
void qdlg_window_set_tooltip(UiId id, const char *text);
bool qdlg_edit_has_selection(UiId id);
void qdlg_set_wait_cursor(bool on);
bool qdlg_text_extent(UiId id, const char *text, int *cx, int *cy);
void qdlg_screen_dpi(int *x, int *y);
void qdlg_window_move(UiId id, UiRect rect);
