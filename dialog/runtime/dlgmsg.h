// Message handling: the action lines that dialog events run (action,
// gaction, script, view, program, or a bare member path), the loop guard
// of click actions and the nesting limit of scripts and programs.
#pragma once
#include <string>

#include "dialog/objects/dlgctx.h"

// Scripts and programs running at once; more than DLG_NEST_MAX refuses.
extern int dlg_nest_depth;
constexpr int DLG_NEST_MAX = 20;
// Longest action line; longer text is cut.
constexpr int DLG_ACTION_MAX = 4095;

// The next token of the tokenizer, without the opening double quote that
// a quoted token keeps: the one argument of an action or a method.
std::string dlg_word();

// Runs one action line in the context: true when it ran and succeeded;
// false for an empty line, ".", or an action failed or refused.
bool handle_message(const ctrlinfo *ctx, const char *text);
// handle_message behind the control's msgcount: a third nested run of the
// same control's click actions is refused with true (label names the event
// in the debug message).
bool handle_message_guarded(const ctrlinfo *ctx, const char *text, const char *label);
// Runs a line of member syntax with obj as the current object: 0 or the
// line's return code.  The engine's busy flag is kept.
[[nodiscard]] int dlg_run_method(const char *line, cls_key obj);
// Runs the PROGRAM member name of dialog; buffer (DLG_CMD_SIZE bytes)
// receives the command, ctlname (may be null; DLG_CTLNAME_SIZE bytes) the
// control a failure concerns; *flag (may be null) becomes 1 when the run
// closed the dialog.  9996 nested too deeply, 9016 no such member.
[[nodiscard]] int dlg_program_run(cls_key dialog, const char *name, char *buffer, int *flag,
                                  char *ctlname = nullptr);
