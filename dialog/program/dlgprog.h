// The dialog program's entry: runs one PROGRAM of a dialog object and
// builds the command it assembles.  Until the interpreter of PROGRAM
// blocks exists, a stand-in gives the empty command (or, for tests, the
// command a seam names for the PROGRAM).
#pragma once
#include <cstddef>

#include "engine/class/clsstore.h"

// The size of the command buffer a PROGRAM builds into.
constexpr size_t DLG_CMD_SIZE = 5000;

// Runs the PROGRAM name, whose lines are the array lines, of dialog; cmd
// (DLG_CMD_SIZE bytes) receives the command, ctlname (33 bytes) the
// control a failure concerns.  boxes: error boxes shown.  A return code.
[[nodiscard]] int dlg_program_exec(char *cmd, const char *name, cls_key lines, cls_key dialog,
                                   char *ctlname, bool boxes);

// Test seam of the stand-in: the command for a PROGRAM name (null: none).
using dlg_program_seam_fn = const char *(*)(const char *name);
extern dlg_program_seam_fn dlg_program_seam;
// And the return code it gives for a PROGRAM name (null: 0).
using dlg_program_rc_fn = int (*)(const char *name, cls_key dialog);
extern dlg_program_rc_fn dlg_program_rc_seam;
