// The settings records of graph output (screen, printer, PostScript, EPS,
// metafile) with their defaults, and their storage with the three custom
// pen schemes in the settings store.
#pragma once
#include <cstdint>

constexpr int32_t GEXP_FONT_SIZE = 80;  // 79 characters and the NUL
constexpr int32_t GEXP_FONT_KEEP = 47;  // characters gprefs stores

// The screen record, subkey "gscreen".
struct GphScreenSettings {
  int32_t scheme;
  double xsize, ysize;  // inches
  uint8_t usegphsize;
  uint8_t dithick;  // shown and set as displaythick
  uint8_t nuvrafonts;
  char fontface[GEXP_FONT_SIZE];
};

// The printer ("gprinter"), PostScript ("gpsprinter") and EPS
// ("gepsprinter") records; the fields after fontface are used by PostScript
// and EPS only.
struct GphExportSettings {
  int32_t scheme;
  double xsize, ysize;
  uint8_t usegphsize;
  double tmargin, lmargin;  // inches
  int32_t mag, xmag, ymag;  // percent
  uint8_t preview;
  uint8_t nuvrafonts;
  char fontface[GEXP_FONT_SIZE];
  int32_t orientation;  // 0 portrait, 1 landscape
  int32_t pagesize;     // 0 letter, 1 legal, 2 executive, 3 A4, 4 custom
  double pageheight, pagewidth;
  uint8_t prcmyk;
};

// The metafile and clipboard record, subkey "gwmf".
struct GphWmfSettings {
  int32_t scheme;
  double xsize, ysize;
  int32_t resx, resy;  // units per inch
  uint8_t copyasemf;
  uint8_t usegphsize;
  int32_t mag, xmag, ymag;
  uint8_t nuvrafonts;
  char fontface[GEXP_FONT_SIZE];
};

extern GphScreenSettings gexp_screen;
extern GphExportSettings gexp_printer, gexp_ps, gexp_eps;
extern GphWmfSettings gexp_wmf;

void gexp_defaults_screen(GphScreenSettings *s);
// The fields the three export records share; "Helvetica" with ps set, else
// "Arial".
void gexp_defaults_base(GphExportSettings *s, bool ps);
void gexp_defaults_ps(GphExportSettings *s);
void gexp_defaults_eps(GphExportSettings *s);
void gexp_defaults_metafile(GphWmfSettings *s);

// Loading never fails: a missing, empty or unusable value leaves its field
// as it was.  Saving returns true when a value could not be stored.
void gexp_load_screen(GphScreenSettings *s);
[[nodiscard]] bool gexp_save_screen(const GphScreenSettings *s);
void gexp_load_common(GphExportSettings *s, const char *subkey);
[[nodiscard]] bool gexp_save_common(const GphExportSettings *s, const char *subkey);
void gexp_load_ps(GphExportSettings *s);
[[nodiscard]] bool gexp_save_ps(const GphExportSettings *s);
void gexp_load_eps(GphExportSettings *s);
[[nodiscard]] bool gexp_save_eps(const GphExportSettings *s);
void gexp_load_metafile(GphWmfSettings *s);
[[nodiscard]] bool gexp_save_metafile(const GphWmfSettings *s);
// Scheme records 3 to 5 under "gschemecustom_1" to "gschemecustom_3".
void gexp_load_schemes();
[[nodiscard]] bool gexp_save_schemes();

// The preference groups: every record to its defaults (the schemes are
// defaulted with the pen-scheme table), loaded and saved in the order
// custom schemes, screen, printer, PostScript, EPS, metafile.
void gexp_prefs_defaults();
void gexp_prefs_load_schemes();
void gexp_prefs_load_screen();
void gexp_prefs_load_printer();
void gexp_prefs_load_ps();
void gexp_prefs_load_eps();
void gexp_prefs_load_metafile();
[[nodiscard]] bool gexp_prefs_save_schemes();
[[nodiscard]] bool gexp_prefs_save_screen();
[[nodiscard]] bool gexp_prefs_save_printer();
[[nodiscard]] bool gexp_prefs_save_ps();
[[nodiscard]] bool gexp_prefs_save_eps();
[[nodiscard]] bool gexp_prefs_save_metafile();

// The names of a scheme's symbol magnifications, in the record's order
// (all, O, o, S, T, d, p, x).
extern const char *const GEXP_SYMMAG_NAMES[8];

// The integer of a scheme value's leading sign and digits (leading blanks
// skipped), held to the 32-bit bounds; 0 without digits.  *end, when given,
// receives the first character after the digits.
int32_t gexp_leading_int(const char *text, const char **end);

// The gprefs command.
[[nodiscard]] int gprefs_cmd();
