// What the engine tells the window front end: busy or ready, and each new
// Review entry (through the bridge; nothing without windows).
#pragma once
#include "w/bridge.h"

// Id of the main command bars' state that is off while a command runs.
constexpr int GUI_BAR_IDLE = 3;
// Id of the state that is on while a --more-- waits for its key.
constexpr int GUI_BAR_MORE = 9;

void gui_set_busy();
void gui_set_ready();
