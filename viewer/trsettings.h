// The stored settings of the text and PostScript text translators, the
// `translator` command that shows, changes and resets them, and their
// settings groups "tr" + the translator's name.
#pragma once
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int TR_TEXT_SIZE = 80;  // text fields; 47 characters are kept
constexpr int TR_TEXT_KEEP = 47;

struct TextTrSettings {
  int fd;
  int lmargin;
  int linesize;
  int pagelines;
  unsigned char logo;
  unsigned char header;
  unsigned char cmdnumber;
  char headertext[TR_TEXT_SIZE];
  char user[TR_TEXT_SIZE];
  char projecttext[TR_TEXT_SIZE];
};

#include "engine/interp/dispatch.h"
#include "engine/output/pswriter.h"

struct PrintSettings;

// The record of a text translator's code, null for the other translators.
TextTrSettings *tr_text_settings(int code);
// A copy of the record with the run's text options applied; the stored line
// size and left margin are checked on every run.  0 or the option's error.
[[nodiscard]] int tr_text_options(int code, TextTrSettings *copy);

// The record of a PostScript text translator's code, null for the others.
PsJob *tr_ps_settings(int code);
// A copy of the record with the run's options applied (scheme only for the
// translators with colour schemes); the font size and the margins are
// checked on every run.  0 or the option's error.
[[nodiscard]] int tr_ps_options(int code, PsJob *copy);
// The default colour schemes of a PostScript record: monochrome, color,
// custom1 as monochrome, custom2 as color.
void tr_ps_default_schemes(PsJob *rec);
// The custom colours of four schemes from a settings group, and back: values
// cust1_red ... cust2_ul, eight numbers joined by ",".
void tr_colours_load(PrintColourScheme *schemes, const char *group);
[[nodiscard]] bool tr_colours_save(const PrintColourScheme *schemes, const char *group);
// The record of a printer text translator's code, null for the others, and
// a copy with the run's options applied.
PrintSettings *tr_prn_settings(int code);
[[nodiscard]] int tr_prn_options(int code, PrintSettings *copy);

// One row of a settings table: the name right-aligned to column 21, a bar,
// the value, and with rname a second name and value whose bar stands in
// column 59; each value is stored as r(name) (an empty one stores nothing,
// and the right name " " stands for an empty right half).  1 on Break.
[[nodiscard]] int tr_query_row(const char *name, const char *value, const char *rname,
                               const char *rvalue);

// A setting's text value: a quoted text and nothing after it, into *text;
// otherwise "\"\" required" (198), or 198 for something that follows.
[[nodiscard]] int tr_quoted_value(std::string *text);
// The value errors the settings share: "\"WORD\" found where WHAT expected",
// "WORD found where number expected", anything left after a value, and
// "SETTING \"WORD\" invalid " (all rc 198).
[[nodiscard]] int tr_found_where(const char *word, const char *what);
[[nodiscard]] int tr_not_number(const char *word);
[[nodiscard]] int tr_nothing_more();
[[nodiscard]] int tr_invalid_word(const char *setting, const char *word);
// The value of `translator set` for an integer (no range) or a real within
// lo..hi, with nothing after it; stored only when good.  The refusal of a
// page width or height while the page size is not custom.
[[nodiscard]] int tr_set_int(int32_t *value);
[[nodiscard]] int tr_set_real(const char *name, double lo, double hi, double *value);
[[nodiscard]] int tr_custom_first();
// The place of a word (lower-cased, abbreviated to at least each entry's
// minlen) in a list of {name, minlen} entries; -1 when it names none.
template <typename T, size_t N>
int tr_word_index(const T (&names)[N], const char *word) {
  std::string w = word;
  for (char &c : w) c = (char)std::tolower((unsigned char)c);
  for (size_t i = 0; i < N; ++i)
    if (match_abbrev(w.c_str(), names[i].name, names[i].minlen)) return (int)i;
  return -1;
}

// Page size codes 0 letter to 4 custom: the code of a word (lower-cased,
// abbreviated; -1 for none), its shown name, and the inches of a standard
// size (false for custom).
[[nodiscard]] int tr_page_size_word(const char *word);
const char *tr_page_size_shown(int code);
bool tr_page_size_dims(int code, double *width, double *height);

void trsettings_defaults();
void trsettings_load();
[[nodiscard]] bool trsettings_save();

[[nodiscard]] int translator_cmd();
