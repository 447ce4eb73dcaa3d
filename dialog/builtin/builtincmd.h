// The built-in dialogs by name: the nine dialogs that the system itself
// provides rather than a dialog file along the ado path, and the commands
// of the same names.
#pragma once

// Opens the built-in dialog name: 0 or the dialog's own code; 1 when name
// is none of the nine (nothing happens then).
[[nodiscard]] int dlg_builtin_open(const char *name);
// The command handler of all nine: the command word names the dialog.
[[nodiscard]] int dlg_builtin_cmd();
// A stand-in for opening, set by tests of the callers; null opens for real.
extern void (*dlg_builtin_opener)(const char *name);
