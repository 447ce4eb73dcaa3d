// The built-in dialogs by name: the dialogs that the system itself provides
// rather than a dialog file along the ado path.
#pragma once

// 0 when name is a built-in dialog (which is then opened), 1 otherwise.
[[nodiscard]] int dlg_builtin_open(const char *name);
// Opens a built-in dialog by name; until the built-in dialogs exist this is
// a hook that tests set.  Null does nothing.
extern void (*dlg_builtin_opener)(const char *name);
