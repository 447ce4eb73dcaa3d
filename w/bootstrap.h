// The console bootstrap: the hand-over from the windowed application to the
// console layer.  It keeps the handles of the windows the main frame built,
// reads the window settings, computes the layout and the title, and loads
// the saved fonts.
#pragma once
#include <cstddef>
#include <cstdint>

#include "w/uibackend.h"

// The console windows the bootstrap received (0 where a window is not
// built).
struct ConsoleWindows {
  UiId command, command_edit, review, results_text, results_status, variables, main,
      status_bar, toolbar;
};
extern ConsoleWindows console_windows;
// Reads the on/off setting name of the window settings ("yes", "no" or a
// number) into value; a missing or unreadable one leaves value as it was.
void gui_read_switch(const char *name, unsigned char *value);

constexpr size_t GUI_TITLE_SIZE = 504;
// The base title computed at start ("Nuvra/Core 10.0", numbered for a
// second instance) and the default title restored by `window manage`.
extern char gui_base_title[GUI_TITLE_SIZE];
extern char gui_default_title[GUI_TITLE_SIZE];
constexpr const char *GUI_PRODUCT_TITLE = "Nuvra/Core 10.0";

// The newest platform line and visual styles in effect (both true on this
// system unless `xptheme` is off, which gives the classic look).
extern bool gui_xp_or_later;
extern bool gui_styles_in_effect;
// The Data Editor's colours of strings and value labels (0x00BBGGRR).
extern uint32_t dataedit_string_color;
extern uint32_t dataedit_label_color;
// The process of the main window (window enumerations compare it).
extern int gui_main_pid;

// The bootstrap, in the application's order of the handles; idle is the
// framework's idle work.
void gui_bootstrap(UiId command, UiId command_edit, UiId review, UiId results_text,
                   UiId results_status, UiId variables, UiId main, UiId status_bar, UiId toolbar,
                   void *module, int (*idle)(int count));
// Applies the saved fonts to the console windows; a window without a stored
// font keeps its own.
void gui_load_fonts();
