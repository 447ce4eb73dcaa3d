// Waiting for the --more-- key: a blank when nobody is to be asked, else
// one raw key with the toolbar showing the state.
#include "viewer/morekey.h"

#include "editors/dataedit.h"
#include "engine/session/mainloop.h"
#include "engine/session/settings.h"
#include "w/bridge.h"
#include "w/cmdwin.h"
#include "w/console.h"
#include "w/gui.h"
#include "w/keyqueue.h"

int results_more_prompt() {
  if (keyq.raw_wait || more == 1 || eng_batch_mode || gui_main_state == GUI_MINIMISED ||
      keyq_not_empty() || cmdwin_line_length() > 0 || gui_editing_mode == 1)
    return ' ';
  // A terminal console has no windows to bring up to date: one raw key.
  if (!ui_frame()) return console_input_is_terminal() ? keyq_get_rawkey() : ' ';
  recent_commit(true);
  gui_vars_refresh();
  gui_set_bar_state(GUI_BAR_MORE, true);
  const int key = keyq_get_rawkey();
  gui_set_bar_state(GUI_BAR_MORE, false);
  return key;
}
