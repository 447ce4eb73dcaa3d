// The fonts of the Data Editor ("Editwind"), the Command window ("Command")
// and the Do-file Editor ("DoEdwind"): read from the settings store, or
// their defaults when the window's section is missing.
#pragma once
#include <cstdint>

#include "w/fontprefs.h"

// The Do-file Editor's character format with its point size and tab width.
struct DoEditFont {
  bool exists;             // the section read "Exists"
  bool loaded;
  uint32_t mask;           // 0xA0000001: size, face, bold
  int32_t effects, height, offset;  // height in twips
  uint32_t text_colour;
  int32_t charset, pitch_family;
  char face[32];
  int32_t size, ntabs;
};

extern FontDesc font_editor;
extern FontDesc font_command;
extern DoEditFont font_doedit;

void font_editor_default();
void font_command_default();
void font_doedit_default();
// Read the section, or the default when it is missing.
void font_editor_load();
void font_command_load();
void font_doedit_load();
// Writes the Do-file Editor's record under subkey: "Exists", "dwMask",
// "dwEffects", "yHeight", "yOffset", "TextColor", "Charset",
// "Pitchandfamily", "Facename", "Size", "Ntabs".
void charformat_write(const char *subkey, const DoEditFont &font);
// The Do-file Editor's font at start: not loaded, size 10, 6 a tab.
void font_doedit_reset_flags();
