// The stored font of a text pane and the table-copy bar option: window
// preferences kept in the settings store.  On a terminal the fonts are only
// kept; a window front end chooses and makes them.
#pragma once
#include <cstdint>

// A font description: height, width, weight, italic, underline, character
// set, precisions, quality, pitch and family, face name, strike-out, and the
// angles of the text and of each character in tenths of a degree.
struct FontDesc {
  int32_t height, width, weight;
  unsigned char italic, underline, charset, out_precision, clip_precision, quality,
      pitch_family;
  char face[32];
  unsigned char strikeout;
  int32_t orientation, escapement;
};

// Fills f from the group's font record ("Exists" must read "Exists", then
// "Facename", "Height" and the other fields, each with its default); true
// when no font is saved (f is then left as it was).
bool font_read_prefs(const char *group, FontDesc *f);
// Saves the record of f under the group (nothing for none).
void font_write_prefs(const char *group, const FontDesc *f);

// The system's font chooser over f (only fixed-pitch faces with
// fixed_only): true when a font was chosen, which is then in f; false when
// cancelled or no window front end offers a chooser (f unchanged).
bool font_choose(FontDesc *f, bool fixed_only);

// The table-copy bar option: 1 remove all vertical bars, 2 none, 3 smart,
// stored as "Table" "Barflag" "RmAll", "RmNone" or "RmSel" (any other text
// reads 1).  Read from the store when first asked or by gui_table_bar_load;
// set in memory; saved with the window preferences.
int gui_table_bar_option();
void gui_set_table_bar_option(int option);
void gui_table_bar_load();
void gui_table_bar_save();
