// The serset slots.  No serset is made yet, so there is nothing to release.
#include "graphics/core/serset.h"

void serset_drop_all() {}
