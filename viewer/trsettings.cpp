// Settings of the text and PostScript text translators: one record per
// translator for the whole session, loaded at start, saved at exit, changed
// by `translator set` and read by `translate` through a copy, so a run's
// options never reach the stored record.  Each family is a table of
// settings over its record's fields.
#include "viewer/trsettings.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/pswriter.h"
#include "engine/session/prefs.h"
#include "engine/session/setcmd.h"
#include "platform/settings_store.h"
#include "viewer/printsettings.h"
#include "viewer/trgsettings.h"
#include "viewer/translate.h"

namespace {

// group names the place in the settings store where the record is kept, so changing it would lose
// touch with values already saved.
struct TextTranslator {
  int code;  // qtag2log (2) starts without margin, header, logo and numbers
  const char *group;
  TextTrSettings rec;
};

TextTranslator text_translators[] = {
    {1, "trqtag2txt", {}},
    {2, "trqtag2log", {}},
    {11, "trViewer2txt", {}},
    {12, "trResults2txt", {}},
};

// Every record has room for schemes, but with schemes false the scheme option, the scheme settings
// of `translator set`, loading and saving are all skipped, so the record stays on scheme 0.
struct PsTranslator {
  int code;  // log2ps (4) starts without header, logo and numbers
  const char *group;
  bool schemes;  // qtag2ps, Viewer2ps and Results2ps keep colour schemes
  PsJob rec;
};

PsTranslator ps_translators[] = {
    {3, "trqtag2ps", true, {}},   {4, "trlog2ps", false, {}},     {5, "trtxt2ps", false, {}},
    {13, "trViewer2ps", true, {}}, {14, "trResults2ps", true, {}},
};

struct PrnTranslator {
  int code;  // log2prn (8) starts without header, logo and numbers
  const char *group;
  bool schemes;  // qtag2prn, Viewer2prn and Results2prn set and show colour schemes
  PrintSettings rec;
};

// A lookup goes by code and not by position, so the order of the entries matters only for loading
// and saving.
PrnTranslator prn_translators[] = {
    {7, "trqtag2prn", true, {}},    {8, "trlog2prn", false, {}},     {9, "trtxt2prn", false, {}},
    {15, "trViewer2prn", true, {}}, {16, "trResults2prn", true, {}},
};

// Starts from an empty record, so texts and any field not named below are cleared as well.
// `translator reset` calls this too.
void prn_defaults(PrnTranslator &t) {
  const bool plain = t.code == 8;
  t.rec = PrintSettings{};
  t.rec.logo = t.rec.header = t.rec.cmdnumber = plain ? 0 : 1;
  t.rec.font_size = 11;
  t.rec.margin_left = t.rec.margin_top = t.rec.margin_right = t.rec.margin_bottom = 1;
  print_scheme_defaults(&t.rec.colours);
  print_scheme_select_first(&t.rec.colours);
  // Skips the two letters "tr" of the group, so code 15 gets the section "Viewer2prn".
  if (t.code == 15 || t.code == 16) snprintf(t.rec.section, sizeof t.rec.section, "%s", t.group + 2);
}

// Gives the values that a first start and `translator reset` leave: lines of 79 characters, pages
// of 60 lines and a margin of 6, or 0 for qtag2log.
void text_defaults(TextTranslator &t) {
  const bool plain = t.code == 2;
  t.rec = TextTrSettings{};
  t.rec.lmargin = plain ? 0 : 6;
  t.rec.linesize = 79;
  t.rec.pagelines = 60;
  t.rec.logo = t.rec.header = t.rec.cmdnumber = plain ? 0 : 1;
}

// The widths and heights are in inches. minlen is the shortest abbreviation accepted: "exec" will
// do for executive, but letter must be typed in full.
struct PageSize {
  const char *name;
  int minlen;
  const char *shown;
  double width, height;
};
// The position is what a record and the settings store keep, so reordering the entries would
// change the meaning of saved settings. custom must stay at PAGE_CUSTOM; its zeros are never
// copied into a record.
constexpr PageSize page_sizes[] = {
    {"letter", 6, "letter", 8.5, 11},  {"legal", 5, "legal", 8.5, 14}, {"executive", 4, "executive", 7.5, 10},
    {"a4", 2, "A4", 8.27, 11.69},     {"custom", 6, "custom", 0, 0},
};
constexpr int PAGE_CUSTOM = 4;

struct SchemeName {
  const char *name;
  int minlen;
};
// The position is the scheme number, both in the settings store and as the index into a record's
// schemes: custom1 is 2 and custom2 is 3.
constexpr SchemeName scheme_names[] = {{"monochrome", 4}, {"color", 5}, {"custom1", 7}, {"custom2", 7}};

// page_size 0 is letter, and the width and height written with it are those of the letter entry;
// the three must agree.
void ps_defaults(PsTranslator &t) {
  const bool plain = t.code == 4;
  t.rec = PsJob{};
  t.rec.logo = t.rec.header = t.rec.cmdnumber = plain ? 0 : 1;
  t.rec.page_size = 0;
  t.rec.page_width = 8.5;
  t.rec.page_height = 11;
  t.rec.font_size = 9;
  t.rec.margin_left = t.rec.margin_top = t.rec.margin_right = t.rec.margin_bottom = 1;
  t.rec.scheme_number = 0;
  tr_ps_default_schemes(&t.rec);
}

// The settings of a family, in the order in which set names are matched.
enum Kind : unsigned char { ONOFF, TEXT, INT, REAL, PAGESIZE, SCHEME };
// NO_OPTION: settable by `translator set` but not as an option of translate. WITH_SCHEMES: skipped
// for translators that keep no schemes. CUSTOM_ONLY: set only while the page size is custom.
enum : unsigned char { NO_OPTION = 1, WITH_SCHEMES = 2, CUSTOM_ONLY = 4 };
// minlen holds both for the options of translate and for `translator set`. The offset is from the
// start of the family's record, so a table may be used only with the record type its offsets were
// taken from.
struct Setting {
  const char *name;
  int minlen;
  Kind kind;
  size_t offset;
  unsigned char flags;
  double lo, hi;  // the range of a real set by `translator set`
};
constexpr Setting text_settings[] = {
    {"cmdnumber", 4, ONOFF, offsetof(TextTrSettings, cmdnumber), 0, 0, 0},
    {"header", 6, ONOFF, offsetof(TextTrSettings, header), 0, 0, 0},
    {"logo", 4, ONOFF, offsetof(TextTrSettings, logo), 0, 0, 0},
    {"headertext", 7, TEXT, offsetof(TextTrSettings, headertext), 0, 0, 0},
    {"user", 4, TEXT, offsetof(TextTrSettings, user), 0, 0, 0},
    {"projecttext", 7, TEXT, offsetof(TextTrSettings, projecttext), 0, 0, 0},
    {"linesize", 4, INT, offsetof(TextTrSettings, linesize), 0, 0, 0},
    {"lmargin", 2, INT, offsetof(TextTrSettings, lmargin), 0, 0, 0},
    {"pagelines", 4, INT, offsetof(TextTrSettings, pagelines), 0, 0, 0},
};
// pagesize must be given in full, while "pagew" and "pageh" are enough for the other two, so the
// three names cannot be confused. The order is also the order in which bad options are reported.
constexpr Setting ps_settings[] = {
    {"cmdnumber", 4, ONOFF, offsetof(PsJob, cmdnumber), 0, 0, 0},
    {"header", 6, ONOFF, offsetof(PsJob, header), 0, 0, 0},
    {"logo", 4, ONOFF, offsetof(PsJob, logo), 0, 0, 0},
    {"headertext", 7, TEXT, offsetof(PsJob, header_text), 0, 0, 0},
    {"user", 4, TEXT, offsetof(PsJob, user_text), 0, 0, 0},
    {"projecttext", 7, TEXT, offsetof(PsJob, project_text), 0, 0, 0},
    {"pagesize", 8, PAGESIZE, offsetof(PsJob, page_size), 0, 0, 0},
    {"pagewidth", 5, REAL, offsetof(PsJob, page_width), NO_OPTION | CUSTOM_ONLY, 1, 20},
    {"pageheight", 5, REAL, offsetof(PsJob, page_height), NO_OPTION | CUSTOM_ONLY, 1, 20},
    {"fontsize", 4, INT, offsetof(PsJob, font_size), 0, 0, 0},
    {"lmargin", 2, REAL, offsetof(PsJob, margin_left), 0, 0, 20},
    {"rmargin", 2, REAL, offsetof(PsJob, margin_right), 0, 0, 20},
    {"tmargin", 2, REAL, offsetof(PsJob, margin_top), 0, 0, 20},
    {"bmargin", 2, REAL, offsetof(PsJob, margin_bottom), 0, 0, 20},
    {"scheme", 5, SCHEME, offsetof(PsJob, scheme_number), WITH_SCHEMES, 0, 0},
};

// The scheme number lies inside the nested colours record, so its offset is the sum of two
// offsets. There are no page size settings, which the code for PAGESIZE and CUSTOM_ONLY relies on.
constexpr Setting prn_settings[] = {
    {"cmdnumber", 4, ONOFF, offsetof(PrintSettings, cmdnumber), 0, 0, 0},
    {"header", 6, ONOFF, offsetof(PrintSettings, header), 0, 0, 0},
    {"logo", 4, ONOFF, offsetof(PrintSettings, logo), 0, 0, 0},
    {"headertext", 7, TEXT, offsetof(PrintSettings, headertext), 0, 0, 0},
    {"user", 4, TEXT, offsetof(PrintSettings, user), 0, 0, 0},
    {"projecttext", 7, TEXT, offsetof(PrintSettings, projecttext), 0, 0, 0},
    {"fontsize", 4, INT, offsetof(PrintSettings, font_size), 0, 0, 0},
    {"lmargin", 2, REAL, offsetof(PrintSettings, margin_left), 0, 0, 20},
    {"rmargin", 2, REAL, offsetof(PrintSettings, margin_right), 0, 0, 20},
    {"tmargin", 2, REAL, offsetof(PrintSettings, margin_top), 0, 0, 20},
    {"bmargin", 2, REAL, offsetof(PrintSettings, margin_bottom), 0, 0, 20},
    {"scheme", 5, SCHEME, offsetof(PrintSettings, colours) + offsetof(PrintColours, scheme), WITH_SCHEMES, 0, 0},
};

// T must fit the setting's kind: unsigned char for ONOFF, char for TEXT, double for REAL and int
// for the others. Nothing checks this at run time.
template <typename T>
T *field(void *rec, const Setting &s) {
  return reinterpret_cast<T *>(reinterpret_cast<char *>(rec) + s.offset);
}

// Takes the full name, not an abbreviation. Callers use the result without a test, so the names in
// the query rows must be in the table.
const Setting *setting_named(const Setting *table, size_t n, const char *name) {
  for (size_t i = 0; i < n; ++i)
    if (strcmp(table[i].name, name) == 0) return &table[i];
  return nullptr;
}

// Cuts the text to TR_TEXT_KEEP bytes and ends it with a null, so each text field needs
// TR_TEXT_KEEP + 1 bytes.
void text_keep(char *dst, const char *src, size_t n) {
  n = std::min(n, (size_t)TR_TEXT_KEEP);
  memcpy(dst, src, n);
  dst[n] = 0;
}

std::string real_text(double v, const char *format) {
  char buf[64];
  snprintf(buf, sizeof buf, format, v);
  return buf;
}

// The value of a setting as the query shows and stores it.
std::string shown(void *rec, const Setting &s) {
  switch (s.kind) {
    case ONOFF: return *field<unsigned char>(rec, s) ? "on" : "off";
    case TEXT: return field<char>(rec, s);
    case INT: return std::to_string(*field<int>(rec, s));
    case REAL: return real_text(*field<double>(rec, s), "%.2f");
    // The clamps here and in the next case keep a number outside the table from reading past its
    // end.
    case PAGESIZE: return page_sizes[std::clamp(*field<int>(rec, s), 0, PAGE_CUSTOM)].shown;
    case SCHEME: return scheme_names[std::clamp(*field<int>(rec, s), 0, 3)].name;
  }
  return "";
}

// The value as the settings store keeps it.
std::string stored(void *rec, const Setting &s) {
  // Differs from shown() in that page size and scheme are kept as numbers, switches as 0 or 1, and
  // reals with three decimals. load_setting reads these same forms back.
  switch (s.kind) {
    case ONOFF: return std::to_string(*field<unsigned char>(rec, s));
    case REAL: return real_text(*field<double>(rec, s), "%.3f");
    case PAGESIZE:
    case SCHEME:
    case INT: return std::to_string(*field<int>(rec, s));
    case TEXT: return field<char>(rec, s);
  }
  return "";
}

// Replaces one field by its stored value. Apart from texts, a value that is missing, empty or
// malformed leaves the field alone, so the defaults must be in the record already.
void load_setting(void *rec, const Setting &s, const char *group) {
  char buf[256];
  const bool got = reg_read_setting(group, s.name, nullptr, buf, sizeof buf) != nullptr;
  // A text that is not in the store becomes empty here.
  if (s.kind == TEXT) {
    text_keep(field<char>(rec, s), got ? buf : "", got ? strlen(buf) : 0);
    return;
  }
  if (!got || !buf[0]) return;
  if (s.kind == REAL) {
    double v;
    if (!parse_real(buf, &v, false)) *field<double>(rec, s) = v;
    return;
  }
  int32_t v;
  if (parse_int(buf, &v) != 0) return;
  // Any number above 0 counts as on.
  if (s.kind == ONOFF) *field<unsigned char>(rec, s) = v > 0;
  else if (s.kind == PAGESIZE) {
    // A page size or scheme outside its table is ignored and the default stays, since the number
    // is later used as an index.
    if (v >= 0 && v <= PAGE_CUSTOM) *field<int>(rec, s) = v;
  } else if (s.kind == SCHEME) {
    if (v >= 0 && v <= 3) *field<int>(rec, s) = v;
  } else {
    *field<int>(rec, s) = v;
  }
}

// Returns true when any write failed. One failure does not stop the loop, so the remaining
// settings are still written.
bool save_settings(void *rec, const Setting *table, size_t n, const char *group, bool schemes) {
  bool failed = false;
  for (size_t i = 0; i < n; ++i) {
    if ((table[i].flags & WITH_SCHEMES) && !schemes) continue;
    failed |= reg_write_setting(group, table[i].name, stored(rec, table[i]).c_str());
  }
  return failed;
}

TextTranslator *text_translator(int code) {
  for (TextTranslator &t : text_translators)
    if (t.code == code) return &t;
  return nullptr;
}

PrnTranslator *prn_translator(int code) {
  for (PrnTranslator &t : prn_translators)
    if (t.code == code) return &t;
  return nullptr;
}

PsTranslator *ps_translator(int code) {
  for (PsTranslator &t : ps_translators)
    if (t.code == code) return &t;
  return nullptr;
}

// A named size brings its own width and height. Custom keeps those in force: after a4, choosing
// custom starts at 8.27 by 11.69. code must be an index into page_sizes.
void choose_page_size(PsJob *rec, int code) {
  rec->page_size = code;
  if (code == PAGE_CUSTOM) return;
  rec->page_width = page_sizes[code].width;
  rec->page_height = page_sizes[code].height;
}

// The options of one run, in the order of the table.
int apply_options(void *rec, const Setting *table, size_t n, bool schemes) {
  // Later options are read only when the earlier ones were good. On an error the values already
  // applied stay in rec, which is why callers pass a copy of the stored record.
  for (size_t i = 0; i < n; ++i) {
    const Setting &s = table[i];
    if ((s.flags & NO_OPTION) || ((s.flags & WITH_SCHEMES) && !schemes)) continue;
    char buf[TOK_BUF_SIZE];
    if (!opt_string(s.name, s.minlen, buf, sizeof buf, 1)) return 9701;
    // An empty result means the option was not given, and the copied stored value stands.
    if (!buf[0]) continue;
    switch (s.kind) {
      case ONOFF:
        // Only the exact words pass, so the second letter then decides: n in "on", f in "off".
        if (strcmp(buf, "on") != 0 && strcmp(buf, "off") != 0) return err_required("on or off");
        *field<unsigned char>(rec, s) = buf[1] == 'n';
        break;
      case TEXT: text_keep(field<char>(rec, s), buf, strlen(buf)); break;
      case INT: {
        int32_t v;
        if (parse_int(buf, &v) != 0) return tr_found_where(buf, "integer");
        *field<int>(rec, s) = v;
        break;
      }
      case REAL: {
        double v;
        // The range lo to hi is not tested here. tr_ps_options and tr_prn_options check the
        // margins once all options are in.
        if (parse_real(buf, &v, false)) return tr_not_number(buf);
        *field<double>(rec, s) = v;
        break;
      }
      case PAGESIZE: {
        const int k = tr_word_index(page_sizes, buf);
        if (k < 0) return tr_invalid_word(s.name, buf);
        // The cast holds because ps_settings is the one table with a PAGESIZE entry.
        choose_page_size(static_cast<PsJob *>(rec), k);
        break;
      }
      case SCHEME: {
        const int k = tr_word_index(scheme_names, buf);
        if (k < 0) return tr_invalid_word(s.name, buf);
        *field<int>(rec, s) = k;
        break;
      }
    }
  }
  return 0;
}

// ---- colour schemes ------------------------------------------------------

struct ColourClass {
  const char *word;
  int cls;
  int minlen;
};
// Classes 0 and 3 have no word here, so they cannot be set or shown by name, though they are
// loaded and saved with the rest.
constexpr ColourClass colour_classes[] = {{"result", 1, 14}, {"standard", 2, 16}, {"error", 4, 13},
                                          {"input", 5, 13},  {"link", 6, 12},     {"hilite", 7, 14}};

// Bit c of bold and of underline belongs to class c. With bold = 0x92, class 4 gives (0x92 >> 4) &
// 1 = 1 and class 3 gives 0.
void scheme_fill(PrintColourScheme &s, const int rgb[8][3], unsigned bold, unsigned underline) {
  for (int c = 0; c < PANE_CLASSES; ++c)
    s[c] = {rgb[c][0], rgb[c][2], rgb[c][1], (unsigned char)((bold >> c) & 1), (unsigned char)((underline >> c) & 1)};
}

// A custom scheme's setting name: cust1_error_color and the like.
std::string colour_name(int custom, const char *word, const char *what) {
  return "cust" + std::to_string(custom) + "_" + word + "_" + what;
}

// Three integers from 0 to 255 after a colour setting; stored only when
// all three are good.
int set_colour(SchemeEntry &e) {
  // Used only in messages, so a bad second number is reported as the g value.
  static const char *const names[] = {"r value", "g value", "b value"};
  int32_t v[3];
  for (int k = 0; k < 3; ++k) {
    const std::string w = tok_next(tok_chars_name);
    if (w.empty()) return err_report(198);
    if (parse_int(w.c_str(), &v[k]) != 0)
      return err_line((std::string("invalid rgb value in ") + names[k] + "()").c_str(), 198);
    if (int rc = chk_intrange(names[k], v[k], 0, 255)) return rc;
  }
  // Extra words are refused before anything is stored, so a faulty command leaves the old colour
  // whole.
  if (int rc = tr_nothing_more()) return rc;
  e.red = v[0];
  e.green = v[1];
  e.blue = v[2];
  return 0;
}

// The scheme and colour settings; -1 when the word names none of them.
int set_scheme_setting(PrintColourScheme *schemes, int32_t *number, const char *word) {
  // Tried first. The scheme number is written only after the word is known and nothing follows it.
  if (match_abbrev(word, "scheme", 5)) {
    const std::string w = tok_next(tok_chars_std);
    if (w.empty()) return err_report(198);
    const int k = tr_word_index(scheme_names, w.c_str());
    if (k < 0) return tr_invalid_word("scheme", w.c_str());
    if (int rc = tr_nothing_more()) return rc;
    *number = k;
    return 0;
  }
  // The custom schemes follow the two fixed ones, so custom 1 is schemes[2] and custom 2 is
  // schemes[3]. The fixed schemes cannot be reached from here.
  for (const ColourClass &c : colour_classes)
    for (int custom = 1; custom <= 2; ++custom)
      if (match_abbrev(word, colour_name(custom, c.word, "color").c_str(), c.minlen))
        return set_colour(schemes[custom + 1][c.cls]);
  struct Flag {
    const char *word;
    int cls;
    int minlen;
    bool underline;
  };
  // Filled exactly: six classes with bold and two with underline. Another colour class or
  // underline needs a larger array.
  Flag flags[8];
  int nflags = 0;
  for (const ColourClass &c : colour_classes) flags[nflags++] = {c.word, c.cls, c.minlen, false};
  flags[nflags++] = {"link", 6, 12, true};
  flags[nflags++] = {"hilite", 7, 14, true};
  for (int i = 0; i < nflags; ++i)
    for (int custom = 1; custom <= 2; ++custom) {
      const Flag &f = flags[i];
      if (!match_abbrev(word, colour_name(custom, f.word, f.underline ? "underline" : "bold").c_str(), f.minlen))
        continue;
      unsigned char flag;
      // Read into a local first, so a bad word leaves the entry as it was.
      if (int rc = parse_onoff(&flag, true)) return rc;
      SchemeEntry &e = schemes[custom + 1][f.cls];
      (f.underline ? e.underline : e.bold) = flag;
      return 0;
    }
  // Every result of a recognised word is 0 or an error code, so -1 is free to tell set_setting
  // that the word is still unknown.
  return -1;
}

}  // namespace

int tr_found_where(const char *word, const char *what) {
  const std::string msg = std::string("\"") + word + "\" found where " + what + " expected";
  return err_line(msg.c_str(), 198);
}

int tr_not_number(const char *word) {
  return err_line((std::string(word) + " found where number expected").c_str(), 198);
}

// Reads one more token and gives 198 if there is one. Setters call it just before they store, so
// trailing words leave the old value in place.
int tr_nothing_more() {
  const char *tok = tok_next(tok_chars_std);
  return tok[0] ? err_report(198) : 0;
}

int tr_invalid_word(const char *setting, const char *word) {
  return err_line((std::string(setting) + " \"" + word + "\" invalid ").c_str(), 198);
}

// Stores any integer that parses, without a range check; for the line size and text margin the
// range is tested when a run starts, in tr_text_options.
int tr_set_int(int32_t *value) {
  const std::string v = tok_next(tok_chars_name);
  if (v.empty()) return err_report(198);
  int32_t n;
  if (parse_int(v.c_str(), &n) != 0) return tr_found_where(v.c_str(), "integer");
  if (int rc = tr_nothing_more()) return rc;
  *value = n;
  return 0;
}

// The order of checks is number, range, end of command, and value is written after all three, so
// any error leaves the setting unchanged.
int tr_set_real(const char *name, double lo, double hi, double *value) {
  const std::string v = tok_next(tok_chars_name);
  if (v.empty()) return err_report(198);
  double d;
  if (parse_real(v.c_str(), &d, false)) return tr_not_number(v.c_str());
  if (int rc = chk_realrange(name, d, lo, hi)) return rc;
  if (int rc = tr_nothing_more()) return rc;
  *value = d;
  return 0;
}

int tr_custom_first() { return err_line("please set pagesize to custom first", 198); }

// Gives the index into page_sizes, or a negative number for an unknown word. The graph settings
// store this index too, so both families share one numbering.
int tr_page_size_word(const char *word) { return tr_word_index(page_sizes, word); }

const char *tr_page_size_shown(int code) { return page_sizes[std::clamp(code, 0, PAGE_CUSTOM)].shown; }

// False for custom and for a code outside the table, with width and height left as they were.
// Callers may depend on that to keep a custom page's dimensions.
bool tr_page_size_dims(int code, double *width, double *height) {
  if (code < 0 || code >= PAGE_CUSTOM) return false;
  *width = page_sizes[code].width;
  *height = page_sizes[code].height;
  return true;
}

void tr_ps_default_schemes(PsJob *rec) {
  static const int mono[8][3] = {{255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
                                 {0, 0, 0},       {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  static const int color[8][3] = {{255, 255, 255}, {0, 0, 0}, {0, 0, 0},   {0, 255, 255},
                                  {255, 0, 0},     {0, 0, 0}, {0, 0, 255}, {0, 0, 0}};
  // One bit for each class: result (1), error (4) and hilite (7) are bold, link (6) is underlined.
  const unsigned bold = (1u << 1) | (1u << 4) | (1u << 7), underline = 1u << 6;
  scheme_fill(rec->schemes[0], mono, bold, underline);
  scheme_fill(rec->schemes[1], color, bold, underline);
  // custom1 starts as a copy of monochrome and custom2 as a copy of color, so both are usable
  // before the user sets any colour.
  scheme_fill(rec->schemes[2], mono, bold, underline);
  scheme_fill(rec->schemes[3], color, bold, underline);
}

namespace {
// Exactly one of the two member pointers is set in each entry: number for a colour part, flag for
// a switch. Loading and saving test number to tell which applies.
struct ColourValue {
  const char *suffix;
  int32_t SchemeEntry::*number;
  unsigned char SchemeEntry::*flag;
};
constexpr ColourValue colour_values[] = {{"red", &SchemeEntry::red, nullptr},
                                         {"green", &SchemeEntry::green, nullptr},
                                         {"blue", &SchemeEntry::blue, nullptr},
                                         {"bold", nullptr, &SchemeEntry::bold},
                                         {"ul", nullptr, &SchemeEntry::underline}};
}  // namespace

void tr_colours_load(PrintColourScheme *schemes, const char *group) {
  // Each stored name, such as cust1_red, holds one property for all classes, so a custom scheme
  // takes five stored values. Only schemes[2] and schemes[3] are read.
  for (int custom = 1; custom <= 2; ++custom)
    for (const ColourValue &cv : colour_values) {
      char buf[256];
      const std::string name = "cust" + std::to_string(custom) + "_" + cv.suffix;
      if (!reg_read_setting(group, name.c_str(), nullptr, buf, sizeof buf)) continue;
      // Up to eight numbers from the start; a shorter list sets its leading entries.
      const char *p = buf;
      // "255,0,128" sets classes 0, 1 and 2 and leaves the others at their defaults. The loop ends
      // at the end of the text, at something that is not a number, or after a number not followed
      // by a comma.
      for (int c = 0; c < PANE_CLASSES && *p; ++c) {
        char *end;
        const long v = strtol(p, &end, 10);
        if (end == p) break;
        SchemeEntry &e = schemes[custom + 1][c];
        if (cv.number) e.*cv.number = (int32_t)v;
        else e.*cv.flag = v > 0;
        p = *end == ',' ? end + 1 : end;
        if (*end != ',') break;
      }
    }
}

// Writes the lists that tr_colours_load reads: one number for each class, separated by commas,
// with a switch as 0 or 1. Returns true when any write failed, after trying them all.
bool tr_colours_save(const PrintColourScheme *schemes, const char *group) {
  bool failed = false;
  for (int custom = 1; custom <= 2; ++custom)
    for (const ColourValue &cv : colour_values) {
      std::string v;
      for (int c = 0; c < PANE_CLASSES; ++c) {
        const SchemeEntry &e = schemes[custom + 1][c];
        if (c) v += ',';
        v += std::to_string(cv.number ? e.*cv.number : e.*cv.flag);
      }
      const std::string name = "cust" + std::to_string(custom) + "_" + cv.suffix;
      failed |= reg_write_setting(group, name.c_str(), v.c_str());
    }
  return failed;
}

// Points at the stored record itself, so changes through it last for the session. Null when code
// is not a text translator.
TextTrSettings *tr_text_settings(int code) {
  TextTranslator *t = text_translator(code);
  return t ? &t->rec : nullptr;
}

int tr_text_options(int code, TextTrSettings *copy) {
  *copy = *tr_text_settings(code);
  // Text translators have no scheme setting, hence false.
  if (int rc = apply_options(copy, text_settings, std::size(text_settings), false)) return rc;
  // `translator set` accepts any integer, so the merged values are tested here, stored ones
  // included. The line size comes first because it bounds the margin: with the default 79, lmargin
  // may be 0 to 79.
  if (int rc = chk_intrange("linesize", copy->linesize, 40, 255)) return rc;
  return chk_intrange("lmargin", copy->lmargin, 0, copy->linesize);
}

PsJob *tr_ps_settings(int code) {
  PsTranslator *t = ps_translator(code);
  return t ? &t->rec : nullptr;
}

int tr_ps_options(int code, PsJob *copy) {
  // Used without a test: code must be that of a PostScript text translator.
  const PsTranslator *t = ps_translator(code);
  *copy = t->rec;
  if (int rc = apply_options(copy, ps_settings, std::size(ps_settings), t->schemes)) return rc;
  // The page geometry divides by the font size.
  if (int rc = chk_intrange("fontsize", copy->font_size, 1, 99)) return rc;
  // Each margin is bounded by the page, and the second of a pair by what the first leaves. On a
  // letter page 8.5 wide with a left margin of 1, the right one may be at most 7.5. The page size
  // must therefore be applied already.
  if (int rc = chk_realrange("lmargin", copy->margin_left, 0, copy->page_width)) return rc;
  if (int rc = chk_realrange("rmargin", copy->margin_right, 0, copy->page_width - copy->margin_left)) return rc;
  if (int rc = chk_realrange("tmargin", copy->margin_top, 0, copy->page_height)) return rc;
  return chk_realrange("bmargin", copy->margin_bottom, 0, copy->page_height - copy->margin_top);
}

PrintSettings *tr_prn_settings(int code) {
  PrnTranslator *t = prn_translator(code);
  return t ? &t->rec : nullptr;
}

// code must be that of a printer translator, since the lookup result is used at once.
int tr_prn_options(int code, PrintSettings *copy) {
  *copy = prn_translator(code)->rec;
  if (int rc = apply_options(copy, prn_settings, std::size(prn_settings), true)) return rc;
  // apply_options takes any number for a margin, so the range that `translator set` applies from
  // the table is repeated here.
  for (const char *name : {"lmargin", "rmargin", "tmargin", "bmargin"}) {
    const Setting &s = *setting_named(prn_settings, std::size(prn_settings), name);
    if (int rc = chk_realrange(name, *field<double>(copy, s), 0, 20)) return rc;
  }
  return 0;
}

// Must run before trsettings_load, which leaves a field alone when the store has no usable value
// for it.
void trsettings_defaults() {
  for (TextTranslator &t : text_translators) text_defaults(t);
  for (PrnTranslator &t : prn_translators) prn_defaults(t);
  for (PsTranslator &t : ps_translators) ps_defaults(t);
}

void trsettings_load() {
  for (TextTranslator &t : text_translators)
    for (const Setting &s : text_settings) load_setting(&t.rec, s, t.group);
  for (PsTranslator &t : ps_translators) {
    for (const Setting &s : ps_settings)
      if (t.schemes || !(s.flags & WITH_SCHEMES)) load_setting(&t.rec, s, t.group);
    // The store also holds a width and height. For a named page size the table wins over them, so
    // the dimensions always agree with the name; for custom the stored ones are kept.
    if (t.rec.page_size != PAGE_CUSTOM) choose_page_size(&t.rec, t.rec.page_size);
    if (t.schemes) tr_colours_load(t.rec.schemes, t.group);
  }
  for (PrnTranslator &t : prn_translators) {
    for (const Setting &s : prn_settings) load_setting(&t.rec, s, t.group);
    tr_colours_load(t.rec.colours.schemes, t.group);
    // Comes last because it needs both the scheme number and the custom colours loaded above.
    print_apply_scheme(&t.rec.colours);
  }
}

// True means that at least one write failed. The calls use |= so that every translator is still
// saved after a failure.
bool trsettings_save() {
  bool failed = false;
  for (TextTranslator &t : text_translators)
    failed |= save_settings(&t.rec, text_settings, std::size(text_settings), t.group, false);
  for (PsTranslator &t : ps_translators) {
    failed |= save_settings(&t.rec, ps_settings, std::size(ps_settings), t.group, t.schemes);
    if (t.schemes) failed |= tr_colours_save(t.rec.schemes, t.group);
  }
  for (PrnTranslator &t : prn_translators) {
    failed |= save_settings(&t.rec, prn_settings, std::size(prn_settings), t.group, true);
    failed |= tr_colours_save(t.rec.colours.schemes, t.group);
  }
  return failed;
}

// ---- the command ---------------------------------------------------------

int tr_quoted_value(std::string *text) {
  const char *start, *end, *rest;
  const char *tok = tok_next(tok_chars_std);
  // The value must be in double quotes, even when it is a single word or empty.
  if (tok[0] != '"' || tok_quoted(nullptr, &start, &end, &rest) || start == nullptr)
    return err_line("\"\" required", 198);
  // The text is copied out before tok_set moves the tokenizer to the place after the closing
  // quote; text itself is written only when nothing more follows.
  const std::string got(start, end);
  tok_set(const_cast<char *>(rest));
  if (tok_next(tok_chars_std)[0]) return err_report(198);
  *text = got;
  return 0;
}

int tr_query_row(const char *name, const char *value, const char *rname, const char *rvalue) {
  out_class = OUT_TEXT;
  // Names are right-aligned to column 22, so the bar falls in column 24, under the corner that
  // follows {hline 23} in the rule lines.
  out_spaces(22 - (int)strlen(name));
  out_text(name);
  out_qtag(" {c |} ");
  out_class = OUT_RESULT;
  out_text(value);
  if (rname) {
    out_class = OUT_TEXT;
    // The second name ends at column 58 whatever the value's length, which puts its bar in column
    // 60. For xsize 6.00 and xmag: 22 + 3 + 4 + 25 spaces + 4 = 58.
    out_spaces(33 - (int)strlen(value) - (int)strlen(rname));
    out_text(rname);
    out_qtag(" {c |} ");
    out_class = OUT_RESULT;
    out_text(rvalue);
  }
  out_class = OUT_TEXT;
  // A nonzero result from out_newline ends the query with 1, before this row's results are stored.
  if (out_newline()) return 1;
  if (int rc = rret_setstr(name, value)) return rc;
  // A second name of a single blank is printed but gets no r() result.
  return rname && strcmp(rname, " ") != 0 ? rret_setstr(rname, rvalue) : 0;
}

namespace {

void pad_to(const char *text, int width) {
  out_text(text);
  out_spaces(width - (int)strlen(text));
}

int query_listing() {
  // The unused places of a group are null and end its inner loop; the fourth group fills all ten
  // places, so a longer group needs a larger bound.
  static const char *const groups[][10] = {
      {"qtag2ps", "qtag2txt", "qtag2log", "qtag2prn"},
      {"log2ps", "log2prn"},
      {"txt2ps", "txt2prn"},
      {"gph2ps", "gph2eps", "gph2prn", "gph2wmf", "gph2emf", "Graph2ps", "Graph2eps", "Graph2prn",
       "Graph2wmf", "Graph2emf"},
      {"Viewer2ps", "Viewer2txt", "Viewer2prn"},
      {"Results2ps", "Results2txt", "Results2prn"},
  };
  out_class = OUT_TEXT;
  out_newline();
  pad_to("tname", 15);
  pad_to("input", 30);
  out_text("output");
  out_newline();
  out_qtag("{hline 75}");
  out_newline();
  for (const auto &g : groups) {
    for (const char *name : g) {
      if (!name) break;
      // The result is used without a test, so each name listed above must be known to
      // translator_code and translator_of.
      const Translator *t = translator_of(translator_code(name));
      char link[96];
      snprintf(link, sizeof link, "{nuvra translator query %s:%s}", name, name);
      out_qtag(link);
      // The padding counts the name alone, because the rest of the link tag is not part of the
      // text displayed.
      out_spaces(15 - (int)strlen(name));
      pad_to(t->input, 30);
      out_text(t->output);
      if (out_newline()) return 1;
    }
    out_qtag("{hline 75}");
    out_newline();
  }
  return 0;
}

// One row of the settings table: one or two settings; each is stored as
// r(name).  A row of no name is a rule line.
struct Shown {
  // Owns its strings, so the pointers that query_row hands on stay valid for the whole call.
  std::string name, value;
};
int query_row(const Shown &a, const Shown *b) {
  return tr_query_row(a.name.c_str(), a.value.c_str(), b ? b->name.c_str() : nullptr,
                      b ? b->value.c_str() : nullptr);
}

void rule(const char *text) {
  out_class = OUT_TEXT;
  out_qtag(text);
  out_newline();
}

// The rows of a table: names of settings, "|" for a rule given next.
struct Row {
  // query_rows takes a first that begins with "{" as a rule line and prints it as it stands; any
  // other text must be the full name of a setting in the table.
  const char *first, *second;  // second null: a row of one
};

// Prints the rows in order, each setting also becoming an r() result, and stops at the first row
// that returns a code.
int query_rows(void *rec, const Setting *table, size_t n, const Row *rows, size_t nrows) {
  for (size_t i = 0; i < nrows; ++i) {
    if (rows[i].first[0] == '{') {
      rule(rows[i].first);
      continue;
    }
    const Setting *a = setting_named(table, n, rows[i].first);
    const Setting *b = rows[i].second ? setting_named(table, n, rows[i].second) : nullptr;
    const Shown sa{a->name, shown(rec, *a)};
    const Shown sb = b ? Shown{b->name, shown(rec, *b)} : Shown{};
    if (int rc = query_row(sa, b ? &sb : nullptr)) return rc;
  }
  return 0;
}

int query_text(TextTrSettings *rec) {
  // These rows have one setting each, so the rules have no second bar: {hline 49} spans the 35 + 1
  // + 13 columns of the two-part tables.
  static constexpr Row rows[] = {
      {"{hline 23}{c TT}{hline 49}", nullptr}, {"header", nullptr}, {"headertext", nullptr}, {"logo", nullptr},
      {"user", nullptr}, {"projecttext", nullptr}, {"cmdnumber", nullptr}, {"{hline 23}{c +}{hline 49}", nullptr},
      {"lmargin", nullptr}, {"linesize", nullptr}, {"pagelines", nullptr}, {"{hline 23}{c BT}{hline 49}", nullptr},
  };
  // Drops the results of earlier commands, so that r() holds just the settings of this query.
  rret_clear();
  out_class = OUT_TEXT;
  out_newline();
  return query_rows(rec, text_settings, std::size(text_settings), rows, std::size(rows));
}

std::string rgb_text(const SchemeEntry &e) {
  char buf[32];
  // Width 3 for each part keeps the values aligned: "255   0   0" is always 11 characters for
  // numbers from 0 to 255.
  snprintf(buf, sizeof buf, "%3d %3d %3d", e.red, e.green, e.blue);
  return buf;
}

int query_colours(const PrintColourScheme *schemes) {
  // Opens the second bar again, which the rule above the single scheme row had closed.
  rule("{hline 23}{c +}{hline 35}{c TT}{hline 13}");
  const PrintColourScheme &c1 = schemes[2], &c2 = schemes[3];
  for (const ColourClass &c : colour_classes) {
    const Shown a{colour_name(1, c.word, "color"), rgb_text(c1[c.cls])};
    const Shown b{colour_name(2, c.word, "color"), rgb_text(c2[c.cls])};
    if (int rc = query_row(a, &b)) return rc;
  }
  for (const ColourClass &c : colour_classes) {
    const Shown a{colour_name(1, c.word, "bold"), c1[c.cls].bold ? "on" : "off"};
    const Shown b{colour_name(2, c.word, "bold"), c2[c.cls].bold ? "on" : "off"};
    if (int rc = query_row(a, &b)) return rc;
  }
  for (const char *w : {"link", "hilite"}) {
    // The classes 6 and 7 must agree with those of link and hilite in colour_classes, the two that
    // have an underline setting.
    const int cls = strcmp(w, "link") == 0 ? 6 : 7;
    const Shown a{colour_name(1, w, "underline"), c1[cls].underline ? "on" : "off"};
    const Shown b{colour_name(2, w, "underline"), c2[cls].underline ? "on" : "off"};
    if (int rc = query_row(a, &b)) return rc;
  }
  return 0;
}

// The table of a family with page rows: the rows, then for the records
// that show colour schemes the scheme and the custom colours.
int query_paged(void *rec, const Setting *table, size_t n, const Row *rows, size_t nrows,
                const PrintColourScheme *schemes) {
  rret_clear();
  out_class = OUT_TEXT;
  out_newline();
  if (int rc = query_rows(rec, table, n, rows, nrows)) return rc;
  // schemes is null for translators without colour schemes; their table then ends straight after
  // the page rows.
  if (schemes) {
    rule("{hline 23}{c +}{hline 35}{c BT}{hline 13}");
    if (int rc = query_row({"scheme", shown(rec, *setting_named(table, n, "scheme"))}, nullptr)) return rc;
    if (int rc = query_colours(schemes)) return rc;
  }
  rule("{hline 23}{c BT}{hline 35}{c BT}{hline 13}");
  return 0;
}

// Shared by the PostScript and printer tables. The last entry is the rule that opens the second
// bar for the paired rows that follow.
constexpr Row head_rows[] = {
    {"{hline 23}{c TT}{hline 49}", nullptr}, {"header", nullptr},      {"headertext", nullptr},
    {"logo", nullptr},                       {"user", nullptr},        {"projecttext", nullptr},
    {"cmdnumber", nullptr},                  {"{hline 23}{c +}{hline 35}{c TT}{hline 13}", nullptr},
};

int query_ps(PsTranslator *t) {
  static constexpr Row rows[] = {
      head_rows[0], head_rows[1], head_rows[2], head_rows[3], head_rows[4], head_rows[5], head_rows[6],
      head_rows[7], {"fontsize", "lmargin"}, {"pagesize", "rmargin"}, {"pagewidth", "tmargin"},
      {"pageheight", "bmargin"},
  };
  // Passing the schemes, or null, is what decides whether query_paged adds the colour section.
  return query_paged(&t->rec, ps_settings, std::size(ps_settings), rows, std::size(rows),
                     t->schemes ? t->rec.schemes : nullptr);
}

int query_prn(PrnTranslator *t) {
  static constexpr Row rows[] = {
      head_rows[0], head_rows[1], head_rows[2],          head_rows[3],          head_rows[4], head_rows[5],
      head_rows[6], head_rows[7], {"fontsize", nullptr}, {"lmargin", "rmargin"}, {"tmargin", "bmargin"},
  };
  return query_paged(&t->rec, prn_settings, std::size(prn_settings), rows, std::size(rows),
                     t->schemes ? t->rec.colours.schemes : nullptr);
}

// Reads the rest of the command as the value of s and writes it to the stored record, which stays
// unchanged on any error.
int set_value(void *rec, const Setting &s) {
  switch (s.kind) {
    case TEXT: {
      std::string text;
      if (int rc = tr_quoted_value(&text)) return rc;
      text_keep(field<char>(rec, s), text.data(), text.size());
      return 0;
    }
    case ONOFF: {
      unsigned char flag;
      if (int rc = parse_onoff(&flag, true)) return rc;
      *field<unsigned char>(rec, s) = flag;
      return 0;
    }
    case INT: return tr_set_int(field<int>(rec, s));
    case REAL:
      // The cast holds because CUSTOM_ONLY occurs in ps_settings alone; the flag is tested first,
      // so records of other types are never read this way.
      if ((s.flags & CUSTOM_ONLY) && static_cast<PsJob *>(rec)->page_size != PAGE_CUSTOM)
        return tr_custom_first();
      return tr_set_real(s.name, s.lo, s.hi, field<double>(rec, s));
    case PAGESIZE: {
      const std::string v = tok_next(tok_chars_std);
      if (v.empty()) return err_report(198);
      const int k = tr_word_index(page_sizes, v.c_str());
      if (k < 0) return tr_invalid_word(s.name, v.c_str());
      if (int rc = tr_nothing_more()) return rc;
      choose_page_size(static_cast<PsJob *>(rec), k);
      return 0;
    }
    case SCHEME: break;  // with the colour settings
  }
  return 0;
}

// The scheme and custom colours of a record, when it has them.
struct SchemeSet {
  PrintColourScheme *schemes;
  int32_t *number;
};

int set_setting(void *rec, const Setting *table, size_t n, SchemeSet colours) {
  char word[TOK_BUF_SIZE];
  strcpy(word, tok_next(tok_chars_std));
  if (!word[0]) return err_report(198);
  // The first match in table order wins. Scheme entries are passed over here because
  // set_scheme_setting handles them with the custom colours.
  for (size_t i = 0; i < n; ++i)
    if (table[i].kind != SCHEME && match_abbrev(word, table[i].name, table[i].minlen))
      return set_value(rec, table[i]);
  // A negative result means the word is no scheme setting either, and falls through to the invalid
  // option message; 0 and error codes are returned as they are.
  if (colours.schemes)
    if (const int rc = set_scheme_setting(colours.schemes, colours.number, word); rc >= 0) return rc;
  return err_line(("\"" + std::string(word) + "\" invalid option").c_str(), 198);
}

}  // namespace

int translator_cmd() {
  char sub[TOK_BUF_SIZE];
  strcpy(sub, tok_next(tok_chars_std));
  if (!sub[0]) return err_report(198);
  enum { QUERY, SET, RESET } op;
  // "q" is enough for query, while set and reset must be typed in full, so a change is not made
  // through a short abbreviation.
  if (match_abbrev(sub, "query", 1)) op = QUERY;
  else if (match_abbrev(sub, "set", 3)) op = SET;
  else if (match_abbrev(sub, "reset", 5)) op = RESET;
  else return err_notallowed(sub);
  // The queries change out_class as they print, so it is kept here and put back at the end; the
  // branches below set rc and do not return, so that the restore is always reached.
  const unsigned char cls = out_class;
  std::string name = tok_next(tok_chars_std);
  int rc;
  if (name.empty()) {
    // Without a name, query lists the translators; set and reset need one.
    rc = op == QUERY ? query_listing() : err_report(198);
  } else if (const int code = translator_code(name.c_str()); code == 0) {
    rc = err_line(("translator " + name + " not found").c_str(), 111);
  } else if (code == 30 || code == 31) {
    rc = op == QUERY ? err_report(198) : 0;  // the bitmap translators keep no settings
  } else if (TextTranslator *t = text_translator(code)) {
    // An empty SchemeSet makes scheme and colour names invalid options for the text translators.
    if (op == QUERY) rc = query_text(&t->rec);
    else if (op == SET) rc = set_setting(&t->rec, text_settings, std::size(text_settings), {});
    else text_defaults(*t), rc = 0;
  } else if (PsTranslator *p = ps_translator(code)) {
    if (op == QUERY) rc = query_ps(p);
    else if (op == SET)
      rc = set_setting(&p->rec, ps_settings, std::size(ps_settings),
                       p->schemes ? SchemeSet{p->rec.schemes, &p->rec.scheme_number} : SchemeSet{});
    else ps_defaults(*p), rc = 0;
  } else if (PrnTranslator *p = prn_translator(code)) {
    if (op == QUERY) rc = query_prn(p);
    else if (op == SET)
      rc = set_setting(&p->rec, prn_settings, std::size(prn_settings),
                       p->schemes ? SchemeSet{p->rec.colours.schemes, &p->rec.colours.scheme} : SchemeSet{});
    else prn_defaults(*p), rc = 0;
  } else {
    // Every code that the tables above do not hold is taken for a graph translator, so a new kind
    // of translator needs its own branch before this one.
    rc = tr_graph_settings_cmd(code, op == QUERY ? 'q' : op == SET ? 's' : 'r');
  }
  out_class = cls;
  return rc;
}
