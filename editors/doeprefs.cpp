// The Do-file Editor's preferences over the shared font record and the two
// switches of the window preferences, and their writing to the store.
#include "editors/doeprefs.h"

#include <cstdlib>
#include <cstring>

#include "platform/settings_store.h"
#include "w/fontdefaults.h"
#include "w/winprefs.h"

// Runs before every read or change of the record here. Without it in doe_prefs_restore, a later
// first load would write over the values just put in.
static void ensure_loaded() {
  if (font_doedit.loaded) return;
  font_doedit_load();
  font_doedit.loaded = true;
}

DoePrefs doe_prefs_get() {
  ensure_loaded();
  DoePrefs p;
  p.face = font_doedit.face;
  p.size = font_doedit.size;
  p.ntabs = font_doedit.ntabs;
  p.autoindent = doedit_autoindent;
  p.autosave = doedit_autosave;
  return p;
}

void doe_prefs_restore(const DoePrefs &p) {
  ensure_loaded();
  std::strncpy(font_doedit.face, p.face.c_str(), sizeof font_doedit.face - 1);
  font_doedit.face[sizeof font_doedit.face - 1] = '\0';
  font_doedit.size = p.size;
  // The height is in twips, 20 to the point: size 10 gives 200.
  font_doedit.height = p.size * 20;
  font_doedit.mask |= 0x80000000u;  // the size is valid
  font_doedit.ntabs = p.ntabs;
  doedit_autoindent = p.autoindent;
  doedit_autosave = p.autosave;
}

void doe_prefs_set(const DoePrefs &p) {
  // The record is updated first because the store is written from it, with the face already cut to
  // fit.
  doe_prefs_restore(p);
  charformat_write("DoEdwind", font_doedit);
  (void)reg_write_setting("DoEditor", "Autoindent", doedit_autoindent ? "yes" : "no");
  (void)reg_write_setting("DoEditor", "Autosave", doedit_autosave ? "yes" : "no");
}

// 120 twips are a twelfth of an inch, so 6 spaces at 96 dpi make 48 pixels; fractions are cut off.
int doe_tab_pixels(int ntabs, int dpi) { return ntabs * dpi / 12; }

bool doe_prefs_number(std::string_view field, bool lenient, int *out) {
  const std::string s(field);
  char *end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  const bool ok = end != s.c_str() && *end == '\0' && v >= -1000000 && v <= 1000000;
  // A strict failure leaves *out untouched. Empty text, "12a" and numbers beyond a million either
  // way all count as no number.
  if (!ok && !lenient) return false;
  *out = ok ? (int)v : 0;
  return true;
}
