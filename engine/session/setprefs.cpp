// Loading the permanently saved settings.  No setting is saved yet by `set`,
// so there is nothing to load.
#include "engine/session/setprefs.h"

void set_prefs_load() {}
void set_level_load() {}
