// File dialogs.  There are no dialog windows yet, so both answer as a
// command not written yet.
#include "dialog/filedialog.h"

#include "engine/interp/dispatch.h"

int dlg_file_dialog(int save) { return cmd_not_yet(save ? "window fsave" : "window fopen"); }
