// File > Log and the toolbar's log button: begin, close, suspend, resume
// and view the log, and translate a Qtag log to text.  Every action ends in
// a command pushed as if typed, or in a Viewer page.
#pragma once
#include <string>

// The Translate dialog's fields.
struct TranslateFields {
  std::string input, output, width;
};
// The Translate form: shown with the fields, edited there (its browse
// buttons call translate_browse); false on Cancel.  Null: no form can be
// shown and the dialog does nothing.
extern bool (*translate_form)(TranslateFields *fields);

// Ids 79 (toolbar), 110 Begin, 111 Close, 112 Suspend, 113 Resume, 114
// View, 115 Translate.
void log_menu_command(int id);
void log_begin_dialog();
// The Logup1 / Logup2 choice for an open log: 111, 112 or 113, or -1 (View
// was done or the dialog cancelled).
int log_options_dialog();
void translate_dialog();
// Validates the fields as OK does: 0 and the width in *width, or a stop
// box and 198 (the form stays open).
[[nodiscard]] int translate_check(const TranslateFields &f, int *width);
// A browse button (87 input, 86 output): the chosen name into *field;
// false when cancelled.
bool translate_browse(int button, std::string *field);
