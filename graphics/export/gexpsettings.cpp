// The five settings records of graph output and the custom pen schemes:
// defaults, and reading and writing them as text values of the settings
// store (integers "%d", sizes "%.3f", texts as they are).
#include "graphics/export/gexpsettings.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/checks.h"
#include "graphics/core/gphscheme.h"
#include "platform/settings_store.h"

// The records start at their defaults, so that a graph drawn before the
// settings are loaded (and every unit test) sees them.
template <typename T, void (*Fill)(T *)>
static T with_defaults() {
  // Value-initialising first zeroes the fields that Fill leaves alone. It matters for the export
  // records, because gexp_defaults_base does not clear them: gexp_eps, for example, gets its zero
  // page size from here.
  T s{};
  Fill(&s);
  return s;
}
// Fixes the ps argument at false, since with_defaults needs a function that takes the record
// alone. gexp_prefs_defaults uses it for the same reset.
static void printer_defaults(GphExportSettings *s) { gexp_defaults_base(s, false); }

GphScreenSettings gexp_screen = with_defaults<GphScreenSettings, gexp_defaults_screen>();
GphExportSettings gexp_printer = with_defaults<GphExportSettings, printer_defaults>();
GphExportSettings gexp_ps = with_defaults<GphExportSettings, gexp_defaults_ps>();
GphExportSettings gexp_eps = with_defaults<GphExportSettings, gexp_defaults_eps>();
GphWmfSettings gexp_wmf = with_defaults<GphWmfSettings, gexp_defaults_metafile>();

namespace {

// dst must have room for GEXP_FONT_SIZE bytes. A longer face name is cut to 79 characters and the
// result is terminated in either case.
void face_set(char *dst, const char *face) {
  snprintf(dst, GEXP_FONT_SIZE, "%s", face);
}

// ---- reading: a value is taken only when it reads as its kind -------------

// The stored text, read as an 80-byte value; false when missing or empty.
bool value_of(const char *subkey, const char *name, char (&buf)[GEXP_FONT_SIZE]) {
  // The empty default makes a missing value look like an empty one, so one test of buf[0] covers
  // both. Taking buf as a reference to an array keeps sizeof at 80 rather than the size of a
  // pointer.
  return reg_read_setting(subkey, name, "", buf, sizeof buf) && buf[0];
}

// The value is parsed into a local and copied only on success, so text that does not parse leaves
// *field at its default or earlier value.
void load_int(const char *subkey, const char *name, int32_t *field) {
  char buf[GEXP_FONT_SIZE];
  int32_t v;
  if (value_of(subkey, name, buf) && parse_int(buf, &v) == 0) *field = v;
}

// Folds the stored integer to 0 or 1: "5" gives 1, while "0" and "-1" give 0. The fields therefore
// hold a clean flag after loading, whatever number was stored.
void load_flag(const char *subkey, const char *name, uint8_t *field) {
  int32_t v = 0;
  char buf[GEXP_FONT_SIZE];
  if (value_of(subkey, name, buf) && parse_int(buf, &v) == 0) *field = v > 0;
}

// parse_real returns nonzero when it fails, and *field is then left alone.
void load_real(const char *subkey, const char *name, double *field) {
  char buf[GEXP_FONT_SIZE];
  double v;
  if (value_of(subkey, name, buf) && !parse_real(buf, &v, false)) *field = v;
}

// field must be an array of GEXP_FONT_SIZE bytes. Because value_of refuses empty text, an empty
// stored face name cannot blank the current one.
void load_text(const char *subkey, const char *name, char *field) {
  char buf[GEXP_FONT_SIZE];
  if (value_of(subkey, name, buf)) face_set(field, buf);
}

// ---- writing ---------------------------------------------------------------

bool save_int(const char *subkey, const char *name, int32_t v) {
  // The longest value, "-2147483648", takes 11 characters and the NUL, so 16 bytes are enough.
  char buf[16];
  snprintf(buf, sizeof buf, "%d", (int)v);
  return reg_write_setting(subkey, name, buf);
}

bool save_real(const char *subkey, const char *name, double v) {
  char buf[64];
  // Only three decimals survive a save and a load: 8.5 is stored as "8.500", but 6.12345 comes
  // back as 6.123.
  snprintf(buf, sizeof buf, "%.3f", v);
  return reg_write_setting(subkey, name, buf);
}

constexpr const char *SCREEN_KEY = "gscreen";
constexpr const char *PRINTER_KEY = "gprinter";
constexpr const char *PS_KEY = "gpsprinter";
constexpr const char *EPS_KEY = "gepsprinter";
constexpr const char *WMF_KEY = "gwmf";

// The index is the second subscript of GphScheme's pens: 0 red, 1 green, 2 blue, 3 thickness.
// Loading and saving both rely on this order.
constexpr const char *PEN_LISTS[4] = {"pen_red", "pen_green", "pen_blue", "pen_thick"};

// Turns a scheme record number into the number in its subkey: record 3 gives "gschemecustom_1" and
// record 5 gives "gschemecustom_3".
void scheme_subkey(char (&buf)[32], int k) { snprintf(buf, sizeof buf, "gschemecustom_%d", k - 2); }

}  // namespace

// The position is the index into symmag, and the text is both the stored value name and the word
// gprefs shows and accepts. Changing a name would orphan values already stored under it.
const char *const GEXP_SYMMAG_NAMES[8] = {"symmag_all", "symmag_O", "symmag_o", "symmag_S",
                                          "symmag_T",   "symmag_d", "symmag_p", "symmag_x"};

// Unlike parse_int as used by load_int, this accepts text after the number, so "12x" gives 12.
// Without digits *end still lies past the blanks and the sign.
int32_t gexp_leading_int(const char *text, const char **end) {
  const char *p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  // One sign at most is taken, and the same expression steps past it. "--5" therefore gives 0,
  // with *end at the second minus.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // The sum is kept in 64 bits and stops growing once it is above 2147483648, so a long run of
  // digits cannot overflow it, yet the loop still steps over the rest for *end. "99999999999"
  // stops at 9999999999 and is then held to INT_MAX, while "-2147483648" comes through exactly.
  int64_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p)
    if (v <= (int64_t)INT_MAX + 1) v = v * 10 + (*p - '0');
  if (negative) v = -v;
  if (end) *end = p;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return (int32_t)v;
}

// ---- defaults ----------------------------------------------------------------

void gexp_defaults_screen(GphScreenSettings *s) {
  *s = GphScreenSettings{};
  // Scheme 0 is the one gprefs calls blackbg. The flags not named below, dithick and nuvrafonts,
  // stay off from the clearing above.
  s->scheme = 0;
  s->xsize = 6.0;
  s->ysize = 4.0;
  s->usegphsize = 1;
  face_set(s->fontface, "Arial");
}

// Sets only the shared fields and does not clear the record, so orientation, the page fields and
// prcmyk keep what they held. Callers that use those fields must set them as well.
void gexp_defaults_base(GphExportSettings *s, bool ps) {
  // The export records start with scheme 2, monochrome in the table of gprefs, where the screen
  // starts with scheme 0.
  s->scheme = 2;
  s->xsize = 6.0;
  s->ysize = 4.0;
  s->usegphsize = 1;
  s->tmargin = s->lmargin = 1.0;
  s->mag = s->xmag = s->ymag = 100;
  s->preview = 0;
  s->nuvrafonts = 0;
  face_set(s->fontface, ps ? "Helvetica" : "Arial");
}

void gexp_defaults_ps(GphExportSettings *s) {
  gexp_defaults_base(s, true);
  s->orientation = 0;
  // Page size 0 is letter, and the height and width below are its 11 by 8.5 inches; change the
  // three together.
  s->pagesize = 0;
  s->prcmyk = 0;
  s->pageheight = 11.0;
  s->pagewidth = 8.5;
}

// Leaves the page size, height and width untouched, matching gexp_load_eps and gexp_save_eps,
// which do not store them either.
void gexp_defaults_eps(GphExportSettings *s) {
  gexp_defaults_base(s, true);
  s->orientation = 0;
  s->prcmyk = 0;
}

void gexp_defaults_metafile(GphWmfSettings *s) {
  *s = GphWmfSettings{};
  s->scheme = 2;
  s->xsize = 6.0;
  s->ysize = 4.0;
  // With the default size of 6 by 4 inches, 300 units per inch makes 1800 by 1200 units.
  s->resx = s->resy = 300;
  s->copyasemf = 1;
  s->usegphsize = 1;
  s->mag = s->xmag = s->ymag = 100;
  face_set(s->fontface, "Arial");
}

// ---- one record ------------------------------------------------------------------

void gexp_load_screen(GphScreenSettings *s) {
  // The subkey, names and kinds here must match gexp_save_screen. A name changed on one side only
  // would make the load keep the old field silently.
  load_int(SCREEN_KEY, "scheme", &s->scheme);
  load_real(SCREEN_KEY, "xsize", &s->xsize);
  load_real(SCREEN_KEY, "ysize", &s->ysize);
  load_flag(SCREEN_KEY, "usegphsize", &s->usegphsize);
  load_flag(SCREEN_KEY, "dithick", &s->dithick);
  load_flag(SCREEN_KEY, "nuvrafonts", &s->nuvrafonts);
  load_text(SCREEN_KEY, "fontface", s->fontface);
}

// The results are joined with |= rather than ||, so one failed write does not keep the later
// values from being tried. The other save functions work the same way.
bool gexp_save_screen(const GphScreenSettings *s) {
  bool failed = save_int(SCREEN_KEY, "scheme", s->scheme);
  failed |= save_real(SCREEN_KEY, "xsize", s->xsize);
  failed |= save_real(SCREEN_KEY, "ysize", s->ysize);
  failed |= save_int(SCREEN_KEY, "usegphsize", s->usegphsize);
  failed |= save_int(SCREEN_KEY, "dithick", s->dithick);
  failed |= save_int(SCREEN_KEY, "nuvrafonts", s->nuvrafonts);
  failed |= reg_write_setting(SCREEN_KEY, "fontface", s->fontface);
  return failed;
}

// The key picks the record: the printer uses this function alone, while PostScript and EPS call it
// with their own subkeys and then read their extra fields.
void gexp_load_common(GphExportSettings *s, const char *key) {
  load_int(key, "scheme", &s->scheme);
  load_real(key, "xsize", &s->xsize);
  load_real(key, "ysize", &s->ysize);
  load_flag(key, "usegphsize", &s->usegphsize);
  load_real(key, "tmargin", &s->tmargin);
  load_real(key, "lmargin", &s->lmargin);
  load_int(key, "mag", &s->mag);
  load_int(key, "xmag", &s->xmag);
  load_int(key, "ymag", &s->ymag);
  load_flag(key, "preview", &s->preview);
  load_flag(key, "nuvrafonts", &s->nuvrafonts);
  load_text(key, "fontface", s->fontface);
}

// The counterpart of gexp_load_common. A shared field added to one must be added to the other, and
// given a default in gexp_defaults_base.
bool gexp_save_common(const GphExportSettings *s, const char *key) {
  bool failed = save_int(key, "scheme", s->scheme);
  failed |= save_real(key, "xsize", s->xsize);
  failed |= save_real(key, "ysize", s->ysize);
  failed |= save_int(key, "usegphsize", s->usegphsize);
  failed |= save_real(key, "tmargin", s->tmargin);
  failed |= save_real(key, "lmargin", s->lmargin);
  failed |= save_int(key, "mag", s->mag);
  failed |= save_int(key, "xmag", s->xmag);
  failed |= save_int(key, "ymag", s->ymag);
  failed |= save_int(key, "preview", s->preview);
  failed |= save_int(key, "nuvrafonts", s->nuvrafonts);
  failed |= reg_write_setting(key, "fontface", s->fontface);
  return failed;
}

// Page height and width are read independently of pagesize, so the stored measures are taken as
// they are and not derived from the page code.
void gexp_load_ps(GphExportSettings *s) {
  gexp_load_common(s, PS_KEY);
  load_int(PS_KEY, "orientation", &s->orientation);
  load_int(PS_KEY, "pagesize", &s->pagesize);
  load_real(PS_KEY, "pageheight", &s->pageheight);
  load_real(PS_KEY, "pagewidth", &s->pagewidth);
  load_flag(PS_KEY, "prcmyk", &s->prcmyk);
}

bool gexp_save_ps(const GphExportSettings *s) {
  bool failed = gexp_save_common(s, PS_KEY);
  failed |= save_int(PS_KEY, "orientation", s->orientation);
  failed |= save_int(PS_KEY, "pagesize", s->pagesize);
  failed |= save_real(PS_KEY, "pageheight", s->pageheight);
  failed |= save_real(PS_KEY, "pagewidth", s->pagewidth);
  failed |= save_int(PS_KEY, "prcmyk", s->prcmyk);
  return failed;
}

void gexp_load_eps(GphExportSettings *s) {
  gexp_load_common(s, EPS_KEY);
  load_int(EPS_KEY, "orientation", &s->orientation);
  load_flag(EPS_KEY, "prcmyk", &s->prcmyk);
}

bool gexp_save_eps(const GphExportSettings *s) {
  bool failed = gexp_save_common(s, EPS_KEY);
  failed |= save_int(EPS_KEY, "orientation", s->orientation);
  failed |= save_int(EPS_KEY, "prcmyk", s->prcmyk);
  return failed;
}

// This record has a resolution and the copyasemf flag but no margins or preview, so it cannot go
// through gexp_load_common.
void gexp_load_metafile(GphWmfSettings *s) {
  load_int(WMF_KEY, "scheme", &s->scheme);
  load_real(WMF_KEY, "xsize", &s->xsize);
  load_real(WMF_KEY, "ysize", &s->ysize);
  load_int(WMF_KEY, "resx", &s->resx);
  load_int(WMF_KEY, "resy", &s->resy);
  load_flag(WMF_KEY, "copyasemf", &s->copyasemf);
  load_flag(WMF_KEY, "usegphsize", &s->usegphsize);
  load_int(WMF_KEY, "mag", &s->mag);
  load_int(WMF_KEY, "xmag", &s->xmag);
  load_int(WMF_KEY, "ymag", &s->ymag);
  load_flag(WMF_KEY, "nuvrafonts", &s->nuvrafonts);
  load_text(WMF_KEY, "fontface", s->fontface);
}

bool gexp_save_metafile(const GphWmfSettings *s) {
  bool failed = save_int(WMF_KEY, "scheme", s->scheme);
  failed |= save_real(WMF_KEY, "xsize", s->xsize);
  failed |= save_real(WMF_KEY, "ysize", s->ysize);
  failed |= save_int(WMF_KEY, "resx", s->resx);
  failed |= save_int(WMF_KEY, "resy", s->resy);
  failed |= save_int(WMF_KEY, "copyasemf", s->copyasemf);
  failed |= save_int(WMF_KEY, "usegphsize", s->usegphsize);
  failed |= save_int(WMF_KEY, "mag", s->mag);
  failed |= save_int(WMF_KEY, "xmag", s->xmag);
  failed |= save_int(WMF_KEY, "ymag", s->ymag);
  failed |= save_int(WMF_KEY, "nuvrafonts", s->nuvrafonts);
  failed |= reg_write_setting(WMF_KEY, "fontface", s->fontface);
  return failed;
}

// ---- the custom schemes ------------------------------------------------------------

// Scheme values are read from their leading sign and digits alone, as the
// stored lists always were; a list gives pens from pen 0 on.
void gexp_load_schemes() {
  // Records 0 to 2 are the built-in schemes, which the store does not hold; the custom ones begin
  // at 3.
  for (int k = 3; k < GPH_NSCHEMES; ++k) {
    GphScheme &s = gph_schemes[k];
    char key[32];
    scheme_subkey(key, k);
    char buf[GEXP_FONT_SIZE];
    for (int m = 0; m < 8; ++m)
      if (value_of(key, GEXP_SYMMAG_NAMES[m], buf)) s.symmag[m] = gexp_leading_int(buf, nullptr);
    if (value_of(key, "usepens", buf)) s.flag = gexp_leading_int(buf, nullptr) > 0;
    for (int c = 0; c < 4; ++c) {
      if (!value_of(key, PEN_LISTS[c], buf)) continue;
      const char *p = buf;
      // A list shorter than the pen table changes only the pens it reaches: "255,0,128" sets pens
      // 0 to 2 and the others keep their values. Searching for the comma, rather than going on
      // from the end of the digits, skips stray text within an entry. An empty entry reads as 0,
      // so "1,,3" gives 1, 0 and 3.
      for (int pen = 0; pen < GPH_SCHEME_PENS; ++pen) {
        s.pens[pen][c] = gexp_leading_int(p, nullptr);
        p = strchr(p, ',');
        if (!p) break;
        ++p;
      }
    }
  }
}

bool gexp_save_schemes() {
  bool failed = false;
  for (int k = 3; k < GPH_NSCHEMES; ++k) {
    const GphScheme &s = gph_schemes[k];
    char key[32];
    scheme_subkey(key, k);
    for (int m = 0; m < 8; ++m) failed |= save_int(key, GEXP_SYMMAG_NAMES[m], s.symmag[m]);
    failed |= save_int(key, "usepens", s.flag);
    // One list holds one component across the pens, not one pen's components. Reds of 255, 0 and
    // 128 in the first three pens make "pen_red" begin "255,0,128".
    for (int c = 0; c < 4; ++c) {
      std::string list;
      for (int pen = 0; pen < GPH_SCHEME_PENS; ++pen) {
        if (pen) list += ',';
        list += std::to_string(s.pens[pen][c]);
      }
      failed |= reg_write_setting(key, PEN_LISTS[c], list.c_str());
    }
  }
  return failed;
}

// ---- the preference groups -----------------------------------------------------------

void gexp_prefs_defaults() {
  // Every call here resets a global record in memory only; the store changes when the save
  // functions run.
  gexp_defaults_screen(&gexp_screen);
  printer_defaults(&gexp_printer);
  gexp_defaults_ps(&gexp_ps);
  gexp_defaults_eps(&gexp_eps);
  gexp_defaults_metafile(&gexp_wmf);
}

// The functions from here on bind the loaders and savers to the global records and take no
// arguments. They also supply the printer's subkey, which is private to this source.
void gexp_prefs_load_schemes() { gexp_load_schemes(); }
void gexp_prefs_load_screen() { gexp_load_screen(&gexp_screen); }
void gexp_prefs_load_printer() { gexp_load_common(&gexp_printer, PRINTER_KEY); }
void gexp_prefs_load_ps() { gexp_load_ps(&gexp_ps); }
void gexp_prefs_load_eps() { gexp_load_eps(&gexp_eps); }
void gexp_prefs_load_metafile() { gexp_load_metafile(&gexp_wmf); }
bool gexp_prefs_save_schemes() { return gexp_save_schemes(); }
bool gexp_prefs_save_screen() { return gexp_save_screen(&gexp_screen); }
bool gexp_prefs_save_printer() { return gexp_save_common(&gexp_printer, PRINTER_KEY); }
bool gexp_prefs_save_ps() { return gexp_save_ps(&gexp_ps); }
bool gexp_prefs_save_eps() { return gexp_save_eps(&gexp_eps); }
bool gexp_prefs_save_metafile() { return gexp_save_metafile(&gexp_wmf); }
