// The console windows' brushes: made once at the main frame's creation.
#include "w/brushes.h"

void brushes_create() {}
