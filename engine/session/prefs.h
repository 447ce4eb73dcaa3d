// Integer preferences: whole numbers kept as decimal text in the settings
// store, under a subkey ("set_w", "mem_core_w", a preference group).
#pragma once
#include <cstddef>
#include <cstdint>

// The stored value when it is present and is a whole decimal number within
// the type's range, else dflt.  Nothing is reported.
int32_t pref_read_int(const char *subkey, const char *name, int32_t dflt);
uint32_t pref_read_uint(const char *subkey, const char *name, uint32_t dflt);
// Store the value as "%d" or "%u" text; true when the store could not be
// written (callers need not check: preferences that cannot be stored are
// simply not stored).
bool pref_write_int(const char *subkey, const char *name, int32_t value);
bool pref_write_uint(const char *subkey, const char *name, uint32_t value);

// ---- preference groups ---------------------------------------------------
// The groups of the text panes, graph export and translators, each with its
// defaults, load and save routine, run in one fixed order.

// scrollbufsize 32000 and varlabelpos 32, then every group's defaults.
void prefs_defaults();
// Loads every group from the store; a missing value keeps the current one.
void prefs_load();
// Saves every group; true when the store could not be written.
bool prefs_save();
// The groups saved when the main window is not shown; true when a write failed.
bool prefs_save_unshown();
// prefs_defaults, and the graph settings of `set` back to theirs (scheme
// "s2color", printcolor and copycolor automatic), written under "set_w".
void prefs_reset_all();
// The graph part of prefs_reset_all; true when the store failed.
bool set_graphics_reset();

// ---- the stored proxy password -------------------------------------------
// There is no per-user data protection on this system: the stored form is
// "nv1:" and the password's bytes in hex, and the store's file mode (0600)
// protects it.  pref_scramble writes the stored form into out (size bytes;
// true when it does not fit).  pref_unscramble writes the password into out
// (size bytes) and returns 0, or 1 when text is not a stored form.
[[nodiscard]] bool pref_scramble(char *out, size_t size, const char *password);
[[nodiscard]] int pref_unscramble(char *out, size_t size, const char *text);
