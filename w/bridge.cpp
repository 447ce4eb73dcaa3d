// Window operations of the terminal console: only the main window's show
// state is kept.
#include "w/bridge.h"

#include <string>

#include "engine/core/checks.h"
#include "engine/session/prefs.h"
#include "engine/session/settings.h"
#include "platform/settings_store.h"

unsigned char gui_automation_mode = 0;
int gui_initial_show = 0;
int gui_main_state = GUI_SHOWN;

void gui_show_main(int state) { gui_main_state = state; }
void gui_startup_menus() {}
void gui_restore_viewers() {}
void gui_activate_command() {}
void gui_delete_fonts() {}
static std::string recent_name;
void recent_commit(bool) { recent_name.clear(); }
void recent_setpending(const char *name) { recent_name.assign(name ? name : "", 0, 498); }
const char *recent_pending() { return recent_name.c_str(); }

int gui_os_family = 1;
void gui_set_pinnable(bool) {}
void gui_set_docking_guides(bool) {}
void gui_set_lock_splitters(bool) {}
void gui_set_float_windows(bool) {}
void gui_set_float_results(bool) {}
void gui_review_set_max(int) {}

static int pane_linegap = 1;
void pane_set_linegap(int pixels) { pane_linegap = pixels; }
int gui_results_linegap() { return pane_linegap; }

// A saved position outside 8 to 32 becomes 32; none keeps the current one.
void varwin_prefs_load(const char *subkey) {
  char buf[16];
  if (!reg_read_setting(subkey, "vlblpos", "", buf, sizeof buf) || !buf[0]) return;
  int32_t v;
  if (parse_int(buf, &v) != 0) return;
  varlabelpos = v < 8 || v > 32 ? 32 : v;
}

void varwin_prefs_save(const char *subkey) { (void)pref_write_int(subkey, "vlblpos", varlabelpos); }
