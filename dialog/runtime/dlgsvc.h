// Services that the dialog controls share: tooltips; focus, Tab, Enter and
// Escape; enabling and hiding the current control; the text methods of
// edit-like controls; the contents and values lists of list controls;
// positions in dialog units and their scaling; the remembered position of
// a dialog; the wait cursor, the GUI font and text measuring; and the
// quoting of a list of texts for a command line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dialog/lang/dlgresource.h"
#include "dialog/objects/dlgctx.h"
#include "w/uibackend.h"

// Set just before a method replaces a control window's text, so that the
// change notice it causes is ignored once.
extern bool dlg_ignore_change;

// ---- tooltips -------------------------------------------------------------------
void dlg_tooltip_create(UiId window, cls_key control, const char *text);
void dlg_tooltip_set(UiId window, cls_key control, const char *text);
void dlg_tooltip_apply(UiId window, cls_key control);

// ---- focus and keys -------------------------------------------------------------
// Whether the dialog of a control loses the focus to new_focus (a window
// outside the dialog); nothing is sent.
bool dlg_focus_leave(UiId control_window, UiId new_focus);
// Tab (key 9): focuses the next tab stop among the window's siblings (the
// previous one with shift), skipping hidden and disabled ones; false when
// there is no tab stop at all.
bool dlg_tab_next(UiId window, int key, bool shift);
// Enter presses OK (97), Shift+Enter Submit (99), Escape Cancel (98) of
// the control's dialog (dialog_window, or found from the control); false
// for other keys or when the dialog has no such button.
bool dlg_key_default(cls_key control, UiId dialog_window, int key, bool shift);
// A command sent to a dialog window: the button identifier and window.
struct dlg_sent_command {
  UiId dialog;
  int id;
  UiId button;
};
// Each command sent is kept here; a dialog window carries it out.
extern std::vector<dlg_sent_command> dlg_sent_commands;
// Activates the control's dialog window; false when there is none.
bool dlg_click_activate(UiId control_window);
// Stores the window as its page's _dlg_lastfocused.
void dlg_note_focus(UiId control_window);
// Sets the check state of the context's control.
void dlg_check_button(const ctrlinfo *ctx, int state);
// Method setfocus: the current control's window gets the focus; 0.
int ctl_setfocus();

// ---- state of the current control (0, or 111 with a debug message) --------------
[[nodiscard]] int disable_curcontrol();
[[nodiscard]] int enable_curcontrol();
[[nodiscard]] int hide_curcontrol();
[[nodiscard]] int show_curcontrol();

// ---- text methods: each reads its argument from the tokenizer, works on
// the current control's value (at most capacity characters) and shows the
// result in its window.  0, 111 no value, 4010 value not a text, 909. ------
[[nodiscard]] int dlg_value_set(size_t capacity);
[[nodiscard]] int dlg_value_append(size_t capacity);
[[nodiscard]] int dlg_value_prepend(size_t capacity);
[[nodiscard]] int dlg_value_insert(size_t capacity);
[[nodiscard]] int dlg_value_smartinsert(size_t capacity);
// One of them with its result shown in the window of window_member.
enum dlg_value_op { DLG_VALUE_SET, DLG_VALUE_APPEND, DLG_VALUE_PREPEND, DLG_VALUE_INSERT,
                    DLG_VALUE_SMARTINSERT };
[[nodiscard]] int dlg_value_method(dlg_value_op op, size_t capacity, const char *window_member);
// A program's new text for a control window: dlg_ignore_change is set for
// the change notice it causes.
void dlg_show_text(UiId window, const char *text);

// ---- lists of list controls --------------------------------------------------
// The array a member of the control names (contents, values): a member of
// the dialog, else the object of that path; null when there is none.
cls_key dlg_list_array(const ctrlinfo *ctx, const char *member);
// text, when an entry of the contents list, becomes the values entry at its
// index.
void dlg_list_value(const ctrlinfo *ctx, std::string *text);
// The index of text in the values list (text then becomes that contents
// entry), else in the contents list; -1 when in neither.
int32_t dlg_list_index(const ctrlinfo *ctx, std::string *text);
// The values entry at index (contents when there is no values list or
// contents_only): 0, or 1 when none is found or it is empty.
int dlg_index_value(const ctrlinfo *ctx, int32_t index, std::string *text, bool contents_only);
// The first longest contents entry of the control of window; false when
// there is no list.
bool dlg_longest_content(UiId control_window, std::string *text);

// ---- positions ------------------------------------------------------------------
double dlg_dpi_scale_x();
double dlg_dpi_scale_y();
UiRect dlg_scale_rect(UiRect r);
// Reads x y [cx cy] from the tokenizer into pos ("." keeps a coordinate):
// 198 for a word that is no integer or three numbers, 101 for more than
// four.
[[nodiscard]] int dlg_parse_position(dlg_position *pos);
// Method setposition of the controls.
[[nodiscard]] int ctl_setposition();
// The same, routine naming the handler in the debug texts.
[[nodiscard]] int ctl_setposition_named(const char *routine);
// Its first steps: the current control's pos read, changed by the
// arguments and stored; 111 (routine's debug texts) without pos.
[[nodiscard]] int dlg_update_position(const char *routine, dlg_position *pos);
void dlg_move_scaled(UiId window, const dlg_position &pos);
void dlg_move_window(UiId window, UiRect r);
[[nodiscard]] int dlg_set_position(cls_key dialog, double x, double y);
// 0, or 111 without _dlg_POSITION.
[[nodiscard]] int dlg_get_position(cls_key dialog, double *x, double *y);

// ---- others ---------------------------------------------------------------------
// The label of the dialog's first page; null without a page.
const char *dlg_first_page_label(cls_key dialog);
[[nodiscard]] int dlg_set_first_page_label(cls_key dialog, const char *text);
// The box of a dialog that failed to open (none for 1000 and 301); rc.
int dlg_invoke_error(int rc, const char *name);
void dlg_set_wait_cursor(bool on);
struct FontDesc;
// The default GUI font of dialogs: Liberation Sans at 11 pixels.
FontDesc dlg_gui_font_desc();
// Gives a window the default GUI font.
void dlg_set_gui_font(UiId window);
// The size of text in the default GUI font; false without a measure.
bool dlg_text_extent(UiId window, const char *text, int *cx, int *cy);
// When menu is the main window's Edit menu: Copy enabled while the edit
// control has a non-empty selection, Paste while the clipboard holds text.
void dlg_menu_copypaste(UiId edit_window, UiId menu);
// The brush a tab page is painted with: none, as Qt paints tab pages with
// the style's own background.
UiId dlg_tab_brush(UiId dialog_window, UiId window);
// The texts of the array for a command line: one bare, several each in
// double quotes, compound quotes for a text holding a double quote or a
// parenthesis, empty slots skipped; 912 when the buffer is too small.
[[nodiscard]] int dlg_quote_list(cls_key array, char *buf, size_t size);
