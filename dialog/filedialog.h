// The open and save file dialogs of `window fopen` and `window fsave`.
#pragma once

// Reads the rest of the line and shows the open (save 0) or save (save 1)
// dialog.  Answers as a command not written yet until dialogs exist.
[[nodiscard]] int dlg_file_dialog(int save);
