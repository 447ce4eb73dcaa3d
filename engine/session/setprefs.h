// Settings saved with `set ..., permanently`, read back at start-up.
#pragma once

// Loads the saved settings (subkey "set_w") into the engine's settings.
void set_prefs_load();
// Applies the saved confidence level.
void set_level_load();
