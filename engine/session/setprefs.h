// Settings saved with `set ..., permanently`, read back at start-up.
#pragma once

// Loads the saved settings (subkey "set_w") into the engine's settings; a
// missing value, or one outside the setting's range, keeps the default.
void set_prefs_load();
// Applies the saved confidence level ("cilevel", default "95").
void set_level_load();
// The start-up note when the settings store exists but could not be read or
// parsed: "(settings in FILE could not be read; defaults used)".
void set_store_note();
