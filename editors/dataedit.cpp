// The GUI editing mode the windows owned by the front end read; whether the
// Data Editor is open is answered by its session (editors/dedit_session).
#include "editors/dataedit.h"

int gui_editing_mode = 0;
