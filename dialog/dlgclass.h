// The dialog system's registry of built-in classes.
#pragma once

// 0 when name is not a built-in class of the dialog system, -1 when it
// defined the class (also when it existed already), a positive code on
// failure.
int dlg_builtin_class(const char *name);
