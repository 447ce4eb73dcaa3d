// The print dialogs on screen: "Output Settings" (texts and options of the
// page header and logo block) and "Printer Preferences" (colour scheme with
// the custom schemes' bold and underline boxes, the four margins and the
// printer font).
#pragma once
#include <QDialog>

#include "viewer/printprefs.h"
#include "viewer/printsettings.h"

// "Output Settings" over the section's values: check boxes 1104 line
// numbers, 1105 header, 1106 logo; boxes 1001 header (enabled with the
// header), 1002 name and 1003 project (enabled with the logo); with a
// print's settings, "Prefs..." (1103) opens "Printer Preferences" on them.
QDialog *output_settings_build(const char *section, QWidget *owner, PrintSettings *prefs = nullptr);
// After the dialog: OK writes the values to the section; Cancel leaves them.
// True for OK.
bool output_settings_finish(QDialog *dialog, const char *section);

// "Printer Preferences" over a print's settings: scheme list 1040, bold
// boxes 1102, 1103, 1105-1108 and underline boxes 1117, 1118 (enabled only
// for Custom 1 and 2), margins 1030 left, 1031 right, 1032 top, 1033
// bottom shown with "%.3f"; "Font..." (1101) chooses the printer font among
// fixed-pitch faces, starting from the section's.
QDialog *printer_prefs_build(PrintSettings *settings, QWidget *owner);
// OK: the scheme kept (and saved, for settings of a print section) and
// the margins read (an empty box keeps its value,
// a text that is not a number gives 1) into the settings and written to
// the section, with a font chosen by "Font..."; Cancel: the scheme number, custom schemes and margins as
// they were.  True for OK.
bool printer_prefs_finish(QDialog *dialog, PrintSettings *settings, const char *section);
