// The Do-file Editor's preferences, one set for every editor window: the
// font record with its size and tab width ("DoEdwind") and the two switches
// ("DoEditor"), what the preferences dialogs read and store, and the tab
// stops in pixels.
#pragma once
#include <string>
#include <string_view>

struct DoePrefs {
  std::string face;
  int size = 10, ntabs = 6;
  bool autoindent = false, autosave = false;
};

// The record, read from the settings store the first time it is wanted.
DoePrefs doe_prefs_get();
// Stores the dialog's values (the face cut to 31 characters; the height
// follows the size) and writes both sections to the store.
void doe_prefs_set(const DoePrefs &p);
// Puts values back without writing them (the single-document Cancel).
void doe_prefs_restore(const DoePrefs &p);
// Tab stops: ntabs spaces of 120 twips, in pixels at dpi.
int doe_tab_pixels(int ntabs, int dpi);
// A field of the dialog as a signed number; text that is no number is 0
// when lenient, else false.
bool doe_prefs_number(std::string_view field, bool lenient, int *out);
