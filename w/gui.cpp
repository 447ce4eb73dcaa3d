// The engine's busy and ready notices: the main command bars' idle state.
#include "w/gui.h"

#include "w/pump.h"

void gui_set_busy() { gui_set_bar_state(GUI_BAR_IDLE, false); }
// Not while a command runs through the front end's own entry, nor inside a
// modal loop of the front end: the engine is not waiting for input then.
void gui_set_ready() {
  if (command_now_active || modal_loop_level != 0) return;
  gui_set_bar_state(GUI_BAR_IDLE, true);
}
