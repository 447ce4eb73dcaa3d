// The console bootstrap: takes the windows the main frame built, reads the
// window settings, computes the default layout and the numbered title, puts
// the current folder in the status bar and loads the saved fonts.
#include "w/bootstrap.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/core/checks.h"
#include "engine/output/pane.h"
#include "engine/session/settings.h"
#include "platform/settings_store.h"
#include "w/bridge.h"
#include "w/console.h"
#include "w/cwd.h"
#include "w/fontdefaults.h"
#include "w/fontprefs.h"
#include "w/keyqueue.h"
#include "w/menudispatch.h"
#include "w/menutable.h"
#include "w/theme.h"
#include "w/winpos.h"
#include "w/winprefs.h"

ConsoleWindows console_windows;
char gui_base_title[GUI_TITLE_SIZE];
char gui_default_title[GUI_TITLE_SIZE];
bool gui_xp_or_later = false;
bool gui_styles_in_effect = false;
uint32_t dataedit_string_color = 0;
uint32_t dataedit_label_color = 0;
int gui_main_pid = 0;
static void *module_instance = nullptr;

// The Data Editor's colours before the saved ones are read: strings red,
// value labels blue.
constexpr uint32_t DATAEDIT_STRING_RED = 255;
constexpr uint32_t DATAEDIT_LABEL_BLUE = 16711680;

static constexpr const char *WINDOW_SUBKEY = "set_w";

// A window switch from the store: "yes" or "no" as the window settings keep
// them, or the decimal value `set ..., permanently` writes; anything else
// keeps the value in force.
void gui_read_switch(const char *name, unsigned char *value) {
  char buf[32];
  if (!reg_read_setting(WINDOW_SUBKEY, name, nullptr, buf, sizeof buf)) return;
  int32_t v;
  if (std::strcmp(buf, "yes") == 0) *value = 1;
  else if (std::strcmp(buf, "no") == 0) *value = 0;
  else if (parse_int(buf, &v) == 0) *value = v != 0;
}

void gui_bootstrap(UiId command, UiId command_edit, UiId review, UiId results_text,
                   UiId results_status, UiId variables, UiId main, UiId status_bar, UiId toolbar,
                   void *module, int (*idle)(int count)) {
  idle_callback = idle;
  module_instance = module;
  menu_table_clear();
  gui_os_family = 1;

  // Styles: in effect unless `xptheme` is off, which gives every window
  // the classic look.
  gui_xp_or_later = os_is_xp_or_later();
  (void)theme_load_api();
  gui_styles_in_effect = theme_in_effect();
  if (gui_xp_or_later) {
    unsigned char on = xptheme;
    gui_read_switch("xptheme", &on);
    xptheme = gui_styles_in_effect ? on : 0;
    if (!xptheme) {
      gui_styles_in_effect = false;
      theme_set_app_properties(0);
      ui().set_classic_style();
    }
  }

  // The window settings, with the front end's own defaults for docking.
  gui_read_switch("doublebuffer", &doublebuffer);
  dataedit_string_color = DATAEDIT_STRING_RED;
  dataedit_label_color = DATAEDIT_LABEL_BLUE;
  dockable = 0;
  pinnable = 0;
  // The settings themselves and the placements are read by the window
  // preferences below.

  gui_unique_title(gui_base_title, sizeof gui_base_title, GUI_PRODUCT_TITLE);
  std::memcpy(gui_default_title, gui_base_title, sizeof gui_default_title);
  console_windows.main = main;
  gui_set_title(gui_base_title);
  gui_main_pid = (int)getpid();

  console_windows.status_bar = status_bar;
  std::string cwd;
  (void)get_cwd(&cwd);
  gui_status_set(cwd.c_str());
  cwd_save(CWD_RUN);
  cwd_save(CWD_DIALOG);

  console_windows.command = command;
  console_windows.command_edit = command_edit;
  console_windows.review = review;
  console_windows.variables = variables;
  console_windows.toolbar = toolbar;
  console_windows.results_text = results_text;
  console_windows.results_status = results_status;
  prefs_windows_load();
  gui_load_fonts();
  // The file associations, written when they are missing.
  if (dispatch_hooks.register_file_types) dispatch_hooks.register_file_types(false);

  gui_activate_command();
  pump_pending();
}

void gui_load_fonts() {
  if (const UiFrameOps *f = ui_frame()) {
    if (f->review_reload_font) f->review_reload_font();
    if (f->vars_reload_font) f->vars_reload_font();
  }
  // A window whose group holds no font keeps its own.
  FontDesc f = pane_results.font;
  if (!font_read_prefs(pane_results.group, &f)) {
    pane_results.font = f;
    if (console_windows.results_text) ui().window_set_font(console_windows.results_text, &f);
  }
  // The Results window lays its rows out in the pane's font, saved or not.
  gui_invalidate_results();
  // The Command window's font: the stored one, else its default.
  font_command_load();
}
