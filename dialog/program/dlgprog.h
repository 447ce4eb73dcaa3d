// The dialog program's entry: runs one PROGRAM of a dialog object and
// builds the command it assembles from the dialog's controls.
#pragma once
#include <cstddef>

#include "engine/class/clsstore.h"

// The size of the command buffer a PROGRAM builds into.
constexpr size_t DLG_CMD_SIZE = 5000;
// The size of the buffer that receives the name of the control a failure
// concerns.
constexpr size_t DLG_CTLNAME_SIZE = 170;

// Runs the PROGRAM name, whose lines are the array lines, of dialog; cmd
// (DLG_CMD_SIZE bytes) receives the command, ctlname (DLG_CTLNAME_SIZE
// bytes) the control a failure concerns.  report: an empty required field
// (101) is explained in a box.  closed (may be null) is set when the run
// closed the dialog or its object went, after which the caller reads no
// member of it.  A return code: below 9000 the user can mend it in the
// dialog, from 9000 an error of the PROGRAM.
[[nodiscard]] int dlg_program_exec(char *cmd, const char *name, cls_key lines, cls_key dialog,
                                   char *ctlname, bool report, bool *closed = nullptr);
