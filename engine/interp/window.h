// The window command: message boxes, and the hand-over of its other
// subcommands to the dialog system and the application shell.
#pragma once
#include <cstdint>

// window SUBCOMMAND ...: 198 without one, 101 for a word that is none.
[[nodiscard]] int window_cmd();

// window stopbox KIND ["line" ...]: in batch mode "request ignored because
// of batch mode" and 0; otherwise the box's answer (0 OK or Yes, 1 stop or
// No).  198 without a kind and 101 for another word, each reported only
// when noisy.
[[nodiscard]] int window_stopbox(bool noisy);
// The same with the box owned by owner (a window id; 0: the main window).
[[nodiscard]] int stopbox_parse_show(uint32_t owner, bool noisy);

// The operations of «window manage», each reading an optional name (a
// leading double quote dropped; a word after it is not allowed, 101):
// graph windows by name or the current one, Viewers by name or the first
// one, and named sets of window preferences.  rename needs two names
// (100); the preference sets need a name of at most 32 characters (198).
[[nodiscard]] int wm_close_graph();
[[nodiscard]] int wm_forward_graph();
[[nodiscard]] int wm_rename_graph();
[[nodiscard]] int wm_close_viewer();
[[nodiscard]] int wm_forward_viewer();
[[nodiscard]] int wm_print_viewer();
[[nodiscard]] int wm_prefs_load();
[[nodiscard]] int wm_prefs_save();
