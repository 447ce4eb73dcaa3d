// Renaming a variable: its variable label and characteristics follow it;
// and the rename command.
#pragma once

// Gives variable v (1-based) the new name, checked as adding a variable
// checks it.  0, or the printed code: 198 invalid, 110 already defined, 900
// no room for one more variable.
[[nodiscard]] int var_rename(int v, const char *name);
// rename oldname newname
int rename_cmd();
