// Window operations of the terminal console: only the main window's show
// state is kept.
#include "w/bridge.h"

unsigned char gui_automation_mode = 0;
int gui_initial_show = 0;
int gui_main_state = GUI_SHOWN;

void gui_show_main(int state) { gui_main_state = state; }
void gui_startup_menus() {}
void gui_restore_viewers() {}
void gui_activate_command() {}
void gui_delete_fonts() {}
void recent_commit(bool) {}
