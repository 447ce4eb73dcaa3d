// The menu bar's enabled state; the menu bar itself keeps it once it is
// built, until then the state is only remembered.
#include "w/menubar.h"

static bool menubar_on = true;

void menubar_enable(bool on) { menubar_on = on; }
bool menubar_enabled() { return menubar_on; }
