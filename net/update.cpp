// Updates.  No update is downloaded or recorded yet: nothing waits and the
// checks find nothing.
#include "net/update.h"

bool update_exe_pending() { return false; }
void update_startup_check(int *) {}
