// The print dialogs' settings: "Output Settings" (header, name and project
// texts with the line-number, header and logo options) and the margins of
// "Printer Preferences", read from and written to a print section of the
// settings store.
#pragma once
#include <string>

#include "viewer/printsettings.h"
#include "w/fontprefs.h"

struct OutputSettingsForm {
  std::string header, name, project;  // 80 characters each
  bool dolines = true, doheader = true, dologo = true;
};
// The form from the section: missing texts are empty, a missing option is
// on, a stored one is on when its number is positive.
void print_output_settings_read(const char *section, OutputSettingsForm *form);
// OK: the texts and the options ("%d") written; true when a value could
// not be stored.
[[nodiscard]] bool print_output_settings_write(const char *section, const OutputSettingsForm &form);

// The four margins in inches (left, right, top, bottom: dleft, dright,
// dtop, dbottom), 1.0 when missing or not a number.
void print_margins_read(const char *section, double margins[4]);
[[nodiscard]] bool print_margins_write(const char *section, const double margins[4]);
// A margin box as shown ("%.3f"), and what OK makes of its text: an empty
// box keeps the value, a text that is not a number gives 1.
std::string print_margin_text(double inches);
double print_margin_parse(const std::string &text, double kept);
// The printer font of a print section, chosen with "Font..." of "Printer
// Preferences" and kept as the section's font record.  Without a saved
// record the default: the fixed face (the platform's stand-in for the
// product's fixed face), height -11, weight 300, character set 1, pitch and
// family 53.  print_font_read answers true when the font is the saved one.
void print_font_default(FontDesc *f);
bool print_font_read(const char *section, FontDesc *f);
void print_font_write(const char *section, const FontDesc &f);
// The face the printer draws with: the saved font's, else the default's.
std::string print_font_face(const char *section);

// The bold, underline and colour controls of "Printer Preferences" are
// enabled only for the custom schemes (2 and 3).
inline bool print_scheme_editable(int scheme) { return scheme == 2 || scheme == 3; }

// The header, name and project texts and the three options of the form in
// a print's settings.
void print_settings_take_form(PrintSettings *s, const OutputSettingsForm &form);
// The settings of a print from the menus or the Print button (section
// "qtagprn"): the default schemes, then the saved scheme number and custom
// schemes, the stored margins and the Output Settings values.
void print_menu_settings(PrintSettings *s);
