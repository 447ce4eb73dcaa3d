// The preferences saved at exit.
#include "w/winprefs.h"

#include "engine/session/prefs.h"
#include "net/netprefs.h"
#include "w/fontprefs.h"
#include "w/bridge.h"

void prefs_save_all() {
  if (gui_main_state != GUI_SHOWN) return;
  // A store that cannot be written loses these preferences and nothing else.
  (void)prefs_save();
  (void)net_prefs_save();
  gui_table_bar_save();
}
