// Settings of the graph translators: the stored PostScript, EPS, printer and
// metafile records shown, set and reset by `translator`, and the options of
// one `translate` run applied to a copy so that the stored records stay.
#include "viewer/trgsettings.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/setcmd.h"
#include "graphics/core/gphscheme.h"
#include "graphics/core/muldiv.h"
#include "viewer/translate.h"
#include "viewer/trsettings.h"

namespace {

// The families, as bits so that a setting names those that have it.
enum : unsigned { PS = 1, EPS = 2, PRN = 4, MF = 8, ALL = 15 };

// A code that translator_of does not know is treated as a metafile translator, as is any family
// without a case here, so callers must pass the code of a graph translator.
unsigned family_of(int code) {
  const Translator *t = translator_of(code);
  switch (t ? t->family : TRF_METAFILE) {
    case TRF_GRAPH_PS: return PS;
    case TRF_GRAPH_EPS: return EPS;
    case TRF_GRAPH_PRINTER: return PRN;
    default: return MF;
  }
}

// Null for metafiles, whose record gexp_wmf has a type of its own. Records therefore carries a
// pointer of each type, and field() picks one by family.
GphExportSettings *stored_exp(unsigned fam) {
  return fam == PS ? &gexp_ps : fam == EPS ? &gexp_eps : fam == PRN ? &gexp_printer : nullptr;
}

// The kind fixes the type behind an offset: ONOFF is a uint8_t, TEXT a char array, REAL a double
// and the rest an int32_t. An entry with the wrong kind would read and write the wrong bytes.
enum Kind : unsigned char { ONOFF, TEXT, INT, REAL, PAGESIZE, SCHEME, ORIENT };
constexpr size_t NONE = (size_t)-1;
// The index of custom in the page size table of trsettings.cpp, which tr_page_size_word searches;
// the two must change together.
constexpr int PAGE_CUSTOM = 4;

// One entry serves both commands: translate goes by opt_min and opt_fams, `translator set` by
// set_min and set_fams. So fontface can be stored for the printer, though translate takes it as an
// option just for the other three families.
struct GSetting {
  const char *name;
  int opt_min, set_min;  // opt_min 0: not a translate option
  Kind kind;
  unsigned opt_fams, set_fams;
  size_t exp_off, wmf_off;  // the field in each record layout, NONE without
  double lo, hi;            // the range of a real
  unsigned char flags;
};
// SIZE: given as an option, the size turns usegphsize off; CUSTOM_ONLY: set
// only while the page size is custom.
enum : unsigned char { SIZE = 1, CUSTOM_ONLY = 2 };

// Each entry holds up to two offsets because the same setting lies at different places in the two
// record layouts; NONE marks a layout without the field.
#define EXP(f) offsetof(GphExportSettings, f)
#define WMF(f) offsetof(GphWmfSettings, f)
// In the order translate reads the options; orientation comes last, after
// the pens and symbol sizes.
constexpr GSetting settings[] = {
    {"cmyk", 4, 4, ONOFF, PS | EPS, PS | EPS, EXP(prcmyk), NONE, 0, 0, 0},
    {"nuvrafonts", 6, 6, ONOFF, PS | EPS, ALL, EXP(nuvrafonts), WMF(nuvrafonts), 0, 0, 0},
    {"usegphsize", 6, 7, ONOFF, ALL, ALL, EXP(usegphsize), WMF(usegphsize), 0, 0, 0},
    {"fontface", 8, 8, TEXT, PS | EPS | MF, ALL, EXP(fontface), WMF(fontface), 0, 0, 0},
    {"preview", 3, 3, ONOFF, EPS, EPS, EXP(preview), NONE, 0, 0, 0},
    {"pagesize", 8, 8, PAGESIZE, PS, PS, EXP(pagesize), NONE, 0, 0, 0},
    {"pagewidth", 0, 5, REAL, 0, PS, EXP(pagewidth), NONE, 1, 20, CUSTOM_ONLY},
    {"pageheight", 0, 5, REAL, 0, PS, EXP(pageheight), NONE, 1, 20, CUSTOM_ONLY},
    {"lmargin", 2, 2, REAL, PS | PRN, PS | PRN, EXP(lmargin), NONE, 0, 20, 0},
    {"tmargin", 2, 2, REAL, PS | PRN, PS | PRN, EXP(tmargin), NONE, 0, 20, 0},
    {"xsize", 2, 2, REAL, ALL, ALL, EXP(xsize), WMF(xsize), 0.5, 20, SIZE},
    {"ysize", 2, 2, REAL, ALL, ALL, EXP(ysize), WMF(ysize), 0.5, 20, SIZE},
    {"mag", 3, 3, INT, ALL, ALL, EXP(mag), WMF(mag), 0, 0, 0},
    {"xmag", 3, 4, INT, ALL, ALL, EXP(xmag), WMF(xmag), 0, 0, 0},
    {"ymag", 3, 4, INT, ALL, ALL, EXP(ymag), WMF(ymag), 0, 0, 0},
    {"resx", 4, 4, INT, MF, MF, NONE, WMF(resx), 0, 0, 0},
    {"resy", 4, 4, INT, MF, MF, NONE, WMF(resy), 0, 0, 0},
    {"scheme", 5, 5, SCHEME, ALL, ALL, EXP(scheme), WMF(scheme), 0, 0, 0},
    {"orientation", 3, 3, ORIENT, PS | EPS, PS | EPS, EXP(orientation), NONE, 0, 0, 0},
};
#undef EXP
#undef WMF

// minlen is the shortest abbreviation accepted, so "mono" is enough for monochrome while custom1
// to custom3 must be typed in full to be told apart.
struct Word {
  const char *name;
  int minlen;
};
// The position of a word is the scheme number that is stored, and load_scheme uses the same number
// as an index into gph_schemes, so the order here must follow that table.
constexpr Word scheme_words[] = {{"blackbg", 5}, {"whitebg", 5}, {"monochrome", 4},
                                 {"custom1", 7}, {"custom2", 7}, {"custom3", 7}};
// Portrait is stored as 0 and landscape as 1; shown() relies on this when it tests the value for
// zero.
constexpr Word orient_words[] = {{"portrait", 1}, {"landscape", 1}};

// The records a setting is read from and written to.
struct Records {
  unsigned fam;
  GphExportSettings *exp;
  GphWmfSettings *wmf;
};

// Null means that the family's record has no such field, as with resx for PostScript or cmyk for a
// metafile. apply_setting tests for it; query and set_value rely on their rows and on set_fams
// naming fields that exist.
void *field(const GSetting &s, const Records &r) {
  if (r.fam == MF) return s.wmf_off == NONE ? nullptr : reinterpret_cast<char *>(r.wmf) + s.wmf_off;
  return s.exp_off == NONE ? nullptr : reinterpret_cast<char *>(r.exp) + s.exp_off;
}

// The name must match in full. Callers use the result without a test, so the names in the query
// rows and "orientation" must stay equal to those in the table.
const GSetting *setting_named(const char *name) {
  for (const GSetting &s : settings)
    if (strcmp(s.name, name) == 0) return &s;
  return nullptr;
}

// Longer text is cut to GEXP_FONT_KEEP characters; dst must have room for one more, the
// terminating null.
void keep_text(char *dst, const char *src) {
  snprintf(dst, GEXP_FONT_KEEP + 1, "%.*s", (int)GEXP_FONT_KEEP, src);
}

// For custom, tr_page_size_dims returns false and writes nothing, so the width and height last in
// force remain as the starting point for pagewidth and pageheight.
void choose_page_size(GphExportSettings *rec, int code) {
  rec->pagesize = code;
  (void)tr_page_size_dims(code, &rec->pagewidth, &rec->pageheight);
}

std::string shown(const GSetting &s, void *f) {
  char buf[64];
  switch (s.kind) {
    case ONOFF: return *static_cast<uint8_t *>(f) ? "on" : "off";
    case TEXT: return static_cast<char *>(f);
    case INT: return std::to_string(*static_cast<int32_t *>(f));
    case REAL: snprintf(buf, sizeof buf, "%.2f", *static_cast<double *>(f)); return buf;
    case PAGESIZE: return tr_page_size_shown(*static_cast<int32_t *>(f));
    // The clamp keeps a stored number outside the table from indexing past the words. It uses
    // GPH_NSCHEMES, so scheme_words needs at least that many entries.
    case SCHEME: return scheme_words[std::clamp(*static_cast<int32_t *>(f), 0, GPH_NSCHEMES - 1)].name;
    case ORIENT: return *static_cast<int32_t *>(f) ? "landscape" : "portrait";
  }
  return "";
}

// ---- one run's options -------------------------------------------------------------

// The pens and symbol sizes of scheme number n (the first scheme for a number
// outside the table).
void load_scheme(TrGraphSettings *run, int32_t n) {
  // Four numbers are copied per pen, in the order red, green, blue, width that TrGraphSettings
  // documents. Pen 0 is the background.
  const GphScheme &sc = gph_schemes[n >= 0 && n < GPH_NSCHEMES ? n : 0];
  for (int i = 0; i < GPH_SCHEME_PENS; ++i) std::copy(sc.pens[i], sc.pens[i] + 4, run->pens[i]);
  gph_scheme_symbol_sizes(sc, run->symmag);
}

// Handles one option of translate: an absent option leaves the copied stored value, a good one
// replaces it in r, and a bad one returns its error before the field is written.
int apply_setting(const GSetting &s, const Records &r, TrGraphSettings *run) {
  void *f = field(s, r);
  char buf[TOK_BUF_SIZE];
  // An option that the family does not take is not asked for at all, so it is not consumed here
  // and gives no error from this function.
  if (!f || !(s.opt_fams & r.fam) || !s.opt_min) return 0;
  if (!opt_string(s.name, s.opt_min, buf, sizeof buf, 1)) return 9701;
  if (!buf[0]) return 0;
  switch (s.kind) {
    case ONOFF:
      // After this test the text is exactly "on" or "off", so the second letter is enough to tell
      // them apart.
      if (strcmp(buf, "on") != 0 && strcmp(buf, "off") != 0) return err_required("on or off");
      *static_cast<uint8_t *>(f) = buf[1] == 'n';
      break;
    case TEXT: keep_text(static_cast<char *>(f), buf); break;
    case INT: {
      int32_t v;
      if (parse_int(buf, &v) != 0) return tr_found_where(buf, "integer");
      *static_cast<int32_t *>(f) = v;
      break;
    }
    case REAL: {
      double v;
      if (parse_real(buf, &v, false)) return tr_not_number(buf);
      // usegphsize stands before xsize and ysize in the table, so a size has the last word:
      // usegphsize(on) xsize(5) ends with usegphsize off and a width of 5.
      if (int rc = chk_realrange(s.name, v, s.lo, s.hi)) return rc;
      *static_cast<double *>(f) = v;
      // A size given for one run draws at that size.
      if (s.flags & SIZE) (r.fam == MF ? r.wmf->usegphsize : r.exp->usegphsize) = 0;
      break;
    }
    case PAGESIZE: {
      const int k = tr_page_size_word(buf);
      if (k < 0) return tr_invalid_word(s.name, buf);
      // Reached for PostScript alone, the one family that has pagesize in opt_fams, so r.exp is
      // the record in use.
      choose_page_size(r.exp, k);
      break;
    }
    case SCHEME:
    case ORIENT: {
      const int k =
          s.kind == SCHEME ? tr_word_index(scheme_words, buf) : tr_word_index(orient_words, buf);
      if (k < 0) return tr_invalid_word(s.name, buf);
      *static_cast<int32_t *>(f) = k;
      // A scheme named for the run replaces the pens and symbol sizes loaded from the stored
      // scheme. This must come before the symbol and pen options, which change single values of
      // the scheme.
      if (s.kind == SCHEME) load_scheme(run, k);
      break;
    }
  }
  return 0;
}

// An integer option; *given false when absent.
int int_option(const char *name, int minlen, int32_t *value, bool *given) {
  // value is written only when the option is present and a good integer, so callers test given
  // before they use it.
  char buf[TOK_BUF_SIZE];
  if (!opt_string(name, minlen, buf, sizeof buf, 1)) return 9701;
  *given = buf[0] != 0;
  if (*given && parse_int(buf, value) != 0) return tr_found_where(buf, "integer");
  return 0;
}

// symmag_all and the seven symbols' sizes in the order they are read, with
// their places among the sizes (base, O, o, S, T, d, p, x).
int symbol_options(TrGraphSettings *run) {
  static constexpr struct {
    const char *name;
    int index;
  } symbols[] = {{"symmag_O", 1}, {"symmag_S", 3}, {"symmag_T", 4}, {"symmag_o", 2},
                 {"symmag_d", 5}, {"symmag_p", 6}, {"symmag_x", 7}};
  int32_t n;
  bool given;
  // symmag_all must be read first: the later symbol options are percentages of the base size it
  // sets.
  if (int rc = int_option("symmag_all", 10, &n, &given)) return rc;
  // The number becomes the base, and each symbol is scaled by it as a percentage. With
  // symmag_all(150) the base is 150 and a symbol of size 80 becomes 120.
  if (given) {
    run->symmag[0] = n;
    for (int k = 1; k < 8; ++k) run->symmag[k] = muldiv_round(run->symmag[k], n, 100);
  }
  // A single symbol is worked out from the base and not from its own size, so its scheme value is
  // dropped. After symmag_all(150), symmag_O(50) gives 150 * 50 / 100 = 75. The minimum length 8
  // is the whole name, whose last letter alone tells the symbols apart.
  for (const auto &sym : symbols) {
    if (int rc = int_option(sym.name, 8, &n, &given)) return rc;
    if (given) run->symmag[sym.index] = muldiv_round(run->symmag[0], n, 100);
  }
  return 0;
}

// pen1_color to pen9_color and background_color: three integers 0 to 255.
int colour_option(const char *name, int minlen, int32_t *pen) {
  char buf[TOK_BUF_SIZE];
  if (!opt_string(name, minlen, buf, sizeof buf, 8)) return 9701;
  if (!buf[0]) return 0;
  const std::string invalid = std::string("invalid rgb value in ") + name + "()";
  // The three numbers are collected here first, so pen stays as it was when any of them is bad.
  int32_t rgb[3];
  const char *p = buf;
  for (int k = 0; k < 3; ++k) {
    while (*p == ' ') ++p;
    const char *end = strchr(p, ' ');
    const std::string word = end ? std::string(p, end) : std::string(p);
    // With fewer than three numbers, as in "255 0", the third word is empty and ends here.
    if (word.empty() || parse_int(word.c_str(), &rgb[k]) != 0) return err_line(invalid.c_str(), 198);
    p = end ? end : p + word.size();
  }
  while (*p == ' ') ++p;
  // Anything after the third number is an error, so "255 0 0 1" is refused.
  if (*p) return err_line(invalid.c_str(), 198);
  // Ranges are checked after the whole text has been read, so a malformed text is reported before
  // a number out of range.
  for (int32_t v : rgb)
    if (int rc = chk_intrange(name, v, 0, 255)) return rc;
  // Three values are copied; the fourth, the pen's width, keeps its value.
  std::copy(rgb, rgb + 3, pen);
  return 0;
}

int pen_options(TrGraphSettings *run) {
  char name[32];
  for (int i = 1; i <= 9; ++i) {
    // The minimum length 6 reaches the first letter after the underscore, so "pen1_c" and "pen1_t"
    // are already distinct.
    snprintf(name, sizeof name, "pen%d_color", i);
    if (int rc = colour_option(name, 6, run->pens[i])) return rc;
  }
  if (int rc = colour_option("background_color", 12, run->pens[0])) return rc;
  for (int i = 1; i <= 9; ++i) {
    snprintf(name, sizeof name, "pen%d_thick", i);
    int32_t n;
    bool given;
    if (int rc = int_option(name, 6, &n, &given)) return rc;
    if (!given) continue;
    if (int rc = chk_intrange(name, n, 1, 9)) return rc;
    run->pens[i][3] = n;
  }
  return 0;
}

// ---- translator query, set and reset ---------------------------------------------

struct Row {
  const char *first, *second;  // a first beginning with "{" is a rule line
};
constexpr const char *TOP = "{hline 23}{c TT}{hline 35}{c TT}{hline 13}";
constexpr const char *MID = "{hline 23}{c +}{hline 35}{c +}{hline 13}";
constexpr const char *END = "{hline 23}{c BT}{hline 35}{c BT}{hline 13}";
constexpr Row sizes_rows[] = {{"usegphsize", "mag"}, {"xsize", "xmag"}, {"ysize", "ymag"}, {MID, nullptr}};
constexpr Row ps_rows[] = {{"lmargin", "tmargin"}, {"orientation", "pagesize"}, {"pagewidth", "pageheight"}};

// Builds the list of rows for the family first, then prints it. Each setting named in a row must
// have a field in the family's record, which is why cmyk is left out for the printer and
// metafiles, and resx and resy appear for metafiles alone.
int query(const Records &r) {
  std::vector<Row> rows{{TOP, nullptr}};
  if (r.fam == PRN || r.fam == MF) rows.push_back({"scheme", nullptr});
  else rows.push_back({"scheme", "cmyk"});
  rows.push_back({"fontface", nullptr});
  if (r.fam == EPS) rows.push_back({"preview", nullptr});
  rows.push_back({MID, nullptr});
  rows.insert(rows.end(), std::begin(sizes_rows), std::end(sizes_rows));
  if (r.fam == PS) rows.insert(rows.end(), std::begin(ps_rows), std::end(ps_rows));
  else if (r.fam == PRN) rows.push_back(ps_rows[0]);
  else if (r.fam == EPS) rows.push_back({"orientation", nullptr});
  else rows.push_back({"resx", "resy"});
  rows.push_back({END, nullptr});

  // Clears the earlier r() results, since tr_query_row adds one for each setting shown.
  rret_clear();
  out_class = OUT_TEXT;
  out_newline();
  for (const Row &row : rows) {
    if (row.first[0] == '{') {
      out_class = OUT_TEXT;
      out_qtag(row.first);
      out_newline();
      continue;
    }
    const GSetting *a = setting_named(row.first);
    const GSetting *b = row.second ? setting_named(row.second) : nullptr;
    const std::string va = shown(*a, field(*a, r)), vb = b ? shown(*b, field(*b, r)) : "";
    if (int rc = tr_query_row(a->name, va.c_str(), b ? b->name : nullptr, b ? vb.c_str() : nullptr)) return rc;
  }
  return 0;
}

// Reads the rest of `translator set` as the value of s and writes it straight to the stored
// record.
int set_value(const GSetting &s, const Records &r) {
  void *f = field(s, r);
  switch (s.kind) {
    case ONOFF: return parse_onoff(static_cast<uint8_t *>(f), true);
    case TEXT: {
      std::string text;
      if (int rc = tr_quoted_value(&text)) return rc;
      keep_text(static_cast<char *>(f), text.c_str());
      return 0;
    }
    case INT: return tr_set_int(static_cast<int32_t *>(f));
    case REAL:
      // Width and height follow from a named page size, so they can be set by hand only once
      // pagesize is custom.
      if ((s.flags & CUSTOM_ONLY) && r.exp->pagesize != PAGE_CUSTOM) return tr_custom_first();
      return tr_set_real(s.name, s.lo, s.hi, static_cast<double *>(f));
    case PAGESIZE:
    case SCHEME:
    case ORIENT: {
      const std::string w = tok_next(tok_chars_std);
      if (w.empty()) return err_report(198);
      const int k = s.kind == PAGESIZE ? tr_page_size_word(w.c_str())
                    : s.kind == SCHEME ? tr_word_index(scheme_words, w.c_str())
                                       : tr_word_index(orient_words, w.c_str());
      if (k < 0) return tr_invalid_word(s.name, w.c_str());
      // Checked before the store, so a command with extra words after the value changes nothing.
      if (int rc = tr_nothing_more()) return rc;
      // A scheme is stored as its number alone; its pens and symbol sizes are looked up when a run
      // starts.
      if (s.kind == PAGESIZE) choose_page_size(r.exp, k);
      else *static_cast<int32_t *>(f) = k;
      return 0;
    }
  }
  return 0;
}

// The first entry of the table that fits the family and the abbreviation wins. A setting of
// another family, such as resx for PostScript, ends as an invalid option.
int set(const Records &r) {
  char word[TOK_BUF_SIZE];
  snprintf(word, sizeof word, "%s", tok_next(tok_chars_std));
  if (!word[0]) return err_report(198);
  for (const GSetting &s : settings)
    if ((s.set_fams & r.fam) && match_abbrev(word, s.name, s.set_min)) return set_value(s, r);
  return err_line(("\"" + std::string(word) + "\" invalid option").c_str(), 198);
}

// Restores the whole stored record of the family, which gph and Graph translators of that family
// share.
void reset(const Records &r) {
  switch (r.fam) {
    case PS: gexp_defaults_ps(r.exp); break;
    case EPS: gexp_defaults_eps(r.exp); break;
    case PRN: gexp_defaults_base(r.exp, false); break;
    default: gexp_defaults_metafile(r.wmf); break;
  }
}

}  // namespace

// On an error run is left partly filled and must not be used; the stored records are untouched,
// because r points into run.
int tr_graph_settings_options(int code, TrGraphSettings *run) {
  const unsigned fam = family_of(code);
  *run = TrGraphSettings{};
  if (fam == MF) run->wmf = gexp_wmf;
  else run->exp = *stored_exp(fam);
  const Records r{fam, &run->exp, &run->wmf};
  // Loads the stored scheme up front, so that a run without a scheme option still has pens and
  // symbol sizes for the later options to change.
  load_scheme(run, fam == MF ? run->wmf.scheme : run->exp.scheme);
  for (const GSetting &s : settings)
    if (s.kind != ORIENT)
      if (int rc = apply_setting(s, r, run)) return rc;
  if (int rc = symbol_options(run)) return rc;
  if (int rc = pen_options(run)) return rc;
  // The loop above skips orientation so that it is read after the pens and symbol sizes, which
  // decides whose error is reported first when several options are bad.
  return apply_setting(*setting_named("orientation"), r, run);
}

int tr_graph_settings_cmd(int code, char op) {
  const unsigned fam = family_of(code);
  // Here r points at the stored records themselves, so set and reset take effect for the session.
  // For metafiles exp is null, and field() then goes by wmf.
  const Records r{fam, stored_exp(fam), &gexp_wmf};
  if (op == 'q') return query(r);
  if (op == 's') return set(r);
  reset(r);
  return 0;
}
