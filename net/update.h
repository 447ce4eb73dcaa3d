// The update machinery as start-up sees it: whether a downloaded new
// executable waits, and the check for newer updates.
#pragma once

// True when a downloaded new executable waits in the system directory.
bool update_exe_pending();
// With a notes counter: adds the start-up note on a recorded newer update,
// numbered from *notes + 1.  Without: the automatic check of an interactive
// session.
void update_startup_check(int *notes);
