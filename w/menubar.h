// The main menu bar's state as the console layer sets it: grayed while an
// editor holds the engine, enabled otherwise.
#pragma once

// Enables (on) or grays (off) the whole menu bar.
void menubar_enable(bool on);
// The state last asked for; true at start.
bool menubar_enabled();
