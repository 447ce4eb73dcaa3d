// The preferences saved at exit.
#include "w/winprefs.h"

#include "engine/session/prefs.h"
#include "net/netprefs.h"
#include "w/fontprefs.h"
#include "w/bridge.h"
#include "w/bootstrap.h"
#include "w/winpos.h"

void prefs_save_all() {
  if (gui_main_state != GUI_SHOWN) {
    (void)prefs_save_unshown();
    return;
  }
  // A store that cannot be written loses these preferences and nothing else.
  (void)prefs_save();
  (void)net_prefs_save();
  gui_table_bar_save();
}

void prefs_windows_load() {
  const UiFrameOps *f = ui_frame();
  if (!f || !f->frame_move || !console_windows.main) return;
  f->frame_move(console_windows.main, winpos.main[0], winpos.main[1], winpos.main[2],
                winpos.main[3]);
}
