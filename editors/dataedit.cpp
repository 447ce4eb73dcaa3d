// The Data Editor's open test; no editor session exists yet, so it is never
// open.
#include "editors/dataedit.h"

bool dataedit_is_open() { return false; }

int gui_editing_mode = 0;
