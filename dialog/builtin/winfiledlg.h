// `window fopen` and `window fsave`: the system's open or save dialog, the
// chosen path put into a macro.
#pragma once

// Reads macro, title, filter and an optional default extension from the
// rest of the line; save picks the save dialog.  0 with the macro set to
// the path, 601 with the macro dropped when cancelled.
[[nodiscard]] int window_file_dialog(bool save);
