// What the older graph commands share: the page size options and the
// random integers of their jitter.
#pragma once
#include <cstdint>

// name(#) of the page size in inches, read into value when given; outside
// .5 to 20 (missing included) "NAME() must be between .5 and 20.0", 198.
[[nodiscard]] int gr7_opt_inches(const char *name, int minlen, double *value);
// ysize() then xsize(), over the defaults already in place.
[[nodiscard]] int gr7_opt_size(double *xsize, double *ysize);
// lo + the integer part of u × (hi - lo + 1), u from the secondary
// congruential generator (set seed0).
int32_t gr7_rand_int(int32_t lo, int32_t hi);

// The page size of the command being run, in inches.
extern double gr7_xsize, gr7_ysize;

// ---- option parsers (198 for a malformed argument) --------------------------
constexpr int GR7_TITLE_SIZE = 70;
struct Gr7Titles {
  char text[8][GR7_TITLE_SIZE];  // t1 t2 l1 l2 b1 b2 r1 r2
};
struct ValueLabelSet;
struct Gr7Symbol {
  int32_t code;                // symbol code, or variable (0: the observation number)
  const ValueLabelSet *labels;  // of that variable, or null
  uint8_t is_label;            // a text label rather than a marker
};
struct Gr7Connect {
  int32_t style;
  char pattern[8];
};

// pens[0..n-1]: 2, 3, ..., 9, 1, 2, ... then the digits of pen().
[[nodiscard]] int gr7_opt_pen(int minlen, int n, int32_t *pens);
[[nodiscard]] int gr7_opt_titles(Gr7Titles *titles);
[[nodiscard]] int gr7_opt_int(int32_t *value, const char *name, int minlen, int32_t dflt,
                              int32_t lo, int32_t hi);
// shades[0..n-1] from the digits 1-4 of shading() (0-3), others kept.
[[nodiscard]] int gr7_opt_shading(int minlen, int n, int32_t *shades);
// letter "size" (psize, bsize): percent 5-800, default 100; value = base × percent / 100.
[[nodiscard]] int gr7_opt_size_pct(int32_t *value, char letter, int minlen, int32_t base);
[[nodiscard]] int gr7_opt_trim(int32_t *value, int minlen);
[[nodiscard]] int gr7_opt_symbol(int minlen, int n, Gr7Symbol *symbols);
[[nodiscard]] int gr7_parse_symbols(const char *text, int n, bool reset, Gr7Symbol *symbols);
[[nodiscard]] int gr7_opt_connect(int minlen, int n, int nvars, Gr7Connect *connects,
                                  bool *needs_bands);
[[nodiscard]] int gr7_parse_connect(const char *text, int n, int nvars, Gr7Connect *connects,
                                    bool *needs_bands);
// The dash pattern at *p (after a style character), *p moved past it.
[[nodiscard]] int gr7_parse_pattern(Gr7Connect *connect, const char **p);

// ---- by-groups and titles ------------------------------------------------------
// The variable of by(), 0 when absent, or minus a return code.
int gr7_by_option();
// The groups of observations first..last: their count, 0 when none
// qualifies, or minus 134 (more than max) or 5 (not sorted).  Trailing
// observations with a missing by value lower the command's last observation.
int gr7_by_groups(int var, int32_t first, int32_t last, int32_t *starts, int32_t *ends, int max);
int32_t gr7_first_by_obs(int var, int32_t first, int32_t last);
void gr7_var_title(char *dst, int var, int len);
void gr7_plotvar_title(char *out, int i, int len);
// out holds 33 bytes at least (label text up to 32 characters, or the name
// and "==" before it).
void gr7_group_title(char *out, int var, int32_t obs, bool labels);

// ---- numbers ---------------------------------------------------------------------
void gr7_linmap(const double *lo, const double *hi, double at_lo, double at_hi, double *slope,
                double *intercept);
void zero_if_tiny(double *x, const double *step);

// ---- the command ---------------------------------------------------------------------
[[nodiscard]] int gr7_command(bool is_graph);
[[nodiscard]] int graph7_cmd();
[[nodiscard]] int plot_cmd();
