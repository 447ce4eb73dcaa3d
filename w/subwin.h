// The window-management commands of the console layer: `subwin` (also
// `window manage`), which moves, sizes, titles, closes and brings forward
// the windows and loads and saves window-settings sets, and `printgr`.
#pragma once

// Longest name of a window-settings set.
constexpr int WINSET_NAME_MAX = 32;

// In batch mode each says "request ignored because of batch mode" and
// returns 0.  subwin: 198 without a subcommand or a required word, 101
// (after "WORD not allowed") for a word that is not allowed.
[[nodiscard]] int subwin_cmd();
[[nodiscard]] int printgr_cmd();
