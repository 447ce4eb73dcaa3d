// The stand-in of the PROGRAM interpreter: no statement runs; the command
// is empty unless the test seam gives one for the PROGRAM's name.
#include "dialog/program/dlgprog.h"

#include "engine/core/text.h"

dlg_program_seam_fn dlg_program_seam = nullptr;
dlg_program_rc_fn dlg_program_rc_seam = nullptr;

int dlg_program_exec(char *cmd, const char *name, cls_key lines, cls_key dialog, char *ctlname,
                     bool boxes) {
  (void)lines;
  (void)boxes;
  cmd[0] = '\0';
  if (ctlname) ctlname[0] = '\0';
  if (dlg_program_seam)
    if (const char *text = dlg_program_seam(name)) txt_lcopy(cmd, text, (int)DLG_CMD_SIZE);
  return dlg_program_rc_seam ? dlg_program_rc_seam(name, dialog) : 0;
}
