// A dialog's own buttons: OK and Cancel close it after their checks,
// Submit keeps it open, Reset rebuilds it from its file, Help shows its
// topic, Copy copies its command.  process_btn runs a button's PROGRAM and
// delivers the command to the button's target; dlg_discard_objects keeps
// or rolls back the dialog object when its window goes.
#pragma once
#include "engine/class/clsstore.h"
#include "w/uibackend.h"

// Button numbers.
enum : int { DLG_BTN_OK = 1, DLG_BTN_CANCEL, DLG_BTN_SUBMIT, DLG_BTN_RESET, DLG_BTN_HELP,
             DLG_BTN_COPY };

// A press of the button object button of dialog (from its window or a
// key); OK is ignored while the dialog is already closing with OK.
void dlg_button_pressed(cls_key dialog, cls_key button);
// Button n of the dialog whose window is hr.
void dlg_button_dispatch(UiId hr, cls_key dialog, int n);

// Runs the PROGRAM of button n and delivers its command to the button's
// target: 0 also when there is nothing to do; the PROGRAM's code (the
// dialog stays open, _dlg_CLSTODO ""), 9023 when the key queue has no room
// for the whole command, 111 when a child's parent is gone.
[[nodiscard]] int process_btn(cls_key dialog, int n);

void dlg_press_ok(UiId hr, cls_key dialog);
void dlg_press_cancel(UiId hr, cls_key dialog);
void dlg_press_submit(UiId hr, cls_key dialog);
void dlg_press_reset(UiId hr, cls_key dialog);
void dlg_press_help(UiId hr, cls_key dialog);
void dlg_press_copy(UiId hr, cls_key dialog);

// Closes the dialog's child dialogs, theirs first: with discard their
// objects are dropped, else each is cancelled (false when a Cancel failed,
// which stops the walk).
bool dlg_close_children(cls_key dialog, bool discard);
// The first child dialog that has a window into *child; false when none.
bool dlg_open_child(cls_key dialog, cls_key *child);
void dlg_copy_to_clipboard(const char *text);
// Carries out _dlg_CLSTODO for a dialog whose window goes.
void dlg_discard_objects(cls_key dialog);
// The box that says the engine is busy and cannot take the command; 9023.
int dlg_busy_box(UiId owner);
