// The settings behind the print dialogs: the Output Settings texts and
// options, the printer margins and the printer font, in a print section of
// the store.
#include "viewer/printprefs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/settings_store.h"

namespace {

// Moves print settings between the store and the form, margin and PrintSettings records, with a
// fallback for values that are missing or unreadable. Readers never report a bad text, option or
// margin; they substitute the default, while writers return true when a value could not be stored.
// print_menu_settings ties the readers together for one print section. This limit applies to form
// texts both when read and when written.
constexpr int TEXT_MAX = 80;
const char *const MARGIN_KEYS[4] = {"dleft", "dright", "dtop", "dbottom"};

std::string read_text(const char *section, const char *key) {
  char buf[TEXT_MAX + 1];
  const char *r = reg_read_setting(section, key, "", buf, sizeof buf);
  return r ? std::string(r).substr(0, TEXT_MAX) : std::string();
}

bool read_option(const char *section, const char *key) {
  char buf[32];
  const char *r = reg_read_setting(section, key, "", buf, sizeof buf);
  // A missing or empty option counts as on. Otherwise atoi decides, so "1" and "2" are on, while
  // "0", "-1" and a word such as "yes" are off.
  return !r || !r[0] || std::atoi(r) > 0;
}

// The number a whole text holds (trailing blanks allowed); false for none.
bool number_of(const std::string &text, double *out) {
  const char *s = text.c_str();
  char *end = nullptr;
  const double v = std::strtod(s, &end);
  // No digits were consumed, as with "abc" or an empty text. Trailing characters other than blanks
  // fail as well: "1.5 " gives 1.5, "1.5in" is rejected and *out stays untouched.
  if (end == s) return false;
  while (*end == ' ') ++end;
  if (*end) return false;
  *out = v;
  return true;
}

}  // namespace

void print_output_settings_read(const char *section, OutputSettingsForm *form) {
  form->header = read_text(section, "header");
  form->name = read_text(section, "name");
  form->project = read_text(section, "project");
  form->dolines = read_option(section, "dolines");
  form->doheader = read_option(section, "doheader");
  form->dologo = read_option(section, "dologo");
}

bool print_output_settings_write(const char *section, const OutputSettingsForm &form) {
  bool failed = false;
  // The |= form does not short-circuit, so one failed write does not stop the remaining values
  // from being stored.
  failed |= reg_write_setting(section, "header", form.header.substr(0, TEXT_MAX).c_str());
  failed |= reg_write_setting(section, "name", form.name.substr(0, TEXT_MAX).c_str());
  failed |= reg_write_setting(section, "project", form.project.substr(0, TEXT_MAX).c_str());
  failed |= reg_write_setting(section, "dolines", form.dolines ? "1" : "0");
  failed |= reg_write_setting(section, "doheader", form.doheader ? "1" : "0");
  failed |= reg_write_setting(section, "dologo", form.dologo ? "1" : "0");
  return failed;
}

void print_font_default(FontDesc *f) {
  *f = FontDesc{};
  std::snprintf(f->face, sizeof f->face, "%s", "Liberation Mono");
  f->height = -11;
  f->weight = 300;
  f->charset = 1;
  f->pitch_family = 53;
}

bool print_font_read(const char *section, FontDesc *f) {
  print_font_default(f);
  // The defaults are already in place, so a null or empty section answers false with a usable
  // font.
  return section && section[0] && !font_read_prefs(section, f);
}

void print_font_write(const char *section, const FontDesc &f) {
  if (section && section[0]) font_write_prefs(section, &f);
}

std::string print_font_face(const char *section) {
  FontDesc f;
  (void)print_font_read(section, &f);
  return f.face[0] ? f.face : "Liberation Mono";
}

void print_margins_read(const char *section, double margins[4]) {
  for (int i = 0; i < 4; ++i) {
    char buf[64];
    const char *r = reg_read_setting(section, MARGIN_KEYS[i], "1.0", buf, sizeof buf);
    margins[i] = 1.0;
    // A null result keeps the 1.0 set above; a text that is not a number is put back to 1.0.
    if (r && !number_of(r, &margins[i])) margins[i] = 1.0;
  }
}

bool print_margins_write(const char *section, const double margins[4]) {
  bool failed = false;
  for (int i = 0; i < 4; ++i) failed |= reg_write_setting(section, MARGIN_KEYS[i], print_margin_text(margins[i]).c_str());
  return failed;
}

std::string print_margin_text(double inches) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", inches);
  return buf;
}

double print_margin_parse(const std::string &text, double kept) {
  if (text.find_first_not_of(' ') == std::string::npos) return kept;
  double v;
  return number_of(text, &v) ? v : 1.0;
}

void print_settings_take_form(PrintSettings *s, const OutputSettingsForm &form) {
  // Taking the array by reference keeps sizeof at 80 instead of a pointer's size, so longer texts
  // are cut to 79 characters plus the terminator.
  auto put = [](char (&to)[80], const std::string &text) { std::snprintf(to, sizeof to, "%s", text.c_str()); };
  put(s->headertext, form.header);
  put(s->user, form.name);
  put(s->projecttext, form.project);
  s->cmdnumber = form.dolines, s->header = form.doheader, s->logo = form.dologo;
}

void print_menu_settings(PrintSettings *s) {
  *s = PrintSettings{};
  std::snprintf(s->section, sizeof s->section, "%s", "qtagprn");
  print_scheme_defaults(&s->colours);
  print_scheme_select_first(&s->colours);
  // Read after the defaults, so that the saved scheme number and custom schemes replace them and
  // not the reverse.
  print_read_prefs(&s->colours);
  double m[4];
  print_margins_read(s->section, m);
  // The array follows MARGIN_KEYS (left, right, top, bottom), whereas PrintSettings declares top
  // before right, so the fields are assigned by name.
  s->margin_left = m[0], s->margin_right = m[1], s->margin_top = m[2], s->margin_bottom = m[3];
  OutputSettingsForm form;
  print_output_settings_read(s->section, &form);
  print_settings_take_form(s, form);
}
