// The engine's busy and ready notices: the main command bars' idle state.
#include "w/gui.h"

void gui_set_busy() { gui_set_bar_state(GUI_BAR_IDLE, false); }
void gui_set_ready() { gui_set_bar_state(GUI_BAR_IDLE, true); }
