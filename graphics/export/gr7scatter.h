// One y variable against one x variable in a plot region of the older
// graph page: markers or text labels, jitter, weighted sizes, connecting
// lines, steps, pairs, median bands and splines, and rug ticks.
#pragma once
#include <cstdint>

#include "graphics/core/gphlegacy.h"
#include "graphics/export/gr7common.h"

// Connection styles.
enum : int32_t { GR7_CONNECT_NONE = 0, GR7_CONNECT_LINE = 1, GR7_CONNECT_MEDIANS = 2,
                 GR7_CONNECT_SPLINE = 3, GR7_CONNECT_STEPS = 4, GR7_CONNECT_PAIR = 5,
                 GR7_CONNECT_CAPPED = 6, GR7_CONNECT_BROKEN = 7 };

struct Gr7Panel {
  double ymin, ymax, xmin, xmax;
  double wmin, wmax;  // smallest and largest valid weight (gr7_weight_range)
  double ay, by;      // row = trunc(ay y + by), set by gr7_draw_panel
  double ax, bx;      // column = trunc(ax x + bx)
  GraphBox box;
  Gr7Connect connect;
  Gr7Symbol symbol;
  int32_t first, last;
  int32_t yvar, xvar;
  int32_t unused1;
  int32_t y2var;  // second variable of a pair connection
  int32_t unused2;
  int32_t sortvar;  // index variable of the visiting order; 0 own order
  int32_t jitter;   // radius in percent of the region's width
  int32_t rug;
  int32_t rug_x_row1, rug_x_row0;
  int32_t rug_y_col0, rug_y_col1;
  int32_t density, bands, pen, trim, psize;
  uint8_t ylog, xlog;
};

constexpr int GR7_BANDS_MAX = 200;
struct Gr7Bands {
  int32_t count;
  double v[1000];  // x medians, y medians, then spline b, c, d, 200 each
};

// The weight range of the observations first..last that satisfy if and
// have 0 < weight < missing; nothing without weights.  The Break state.
[[nodiscard]] int gr7_weight_range(Gr7Panel *p, int32_t first, int32_t last);
// Draws the panel: 0, 1 on Break, or a return code.
[[nodiscard]] int gr7_draw_panel(Gr7Panel *p);
// The weight of obs when the command has weights, else 1; weights that do
// not count (0, negative, missing) are returned as they are.
double gr7_weight(int32_t obs);
// Whether a weight counts: 0 < w < missing.
bool gr7_weight_counts(double w);
// Whether obs qualifies for the panel (if, x and y under their logs, a
// valid weight), with its values and weight.
bool gr7_panel_obs(const Gr7Panel *p, int32_t obs, double *x, double *y, double *w);
// True (skip) when var is missing at obs or, under log, not above 0; value
// then holds the (logged) value.
bool gr7_panel_value(double *value, int var, int32_t obs, bool log);
// The text of a label symbol at obs, trimmed, string and labelled values
// cut to trim characters.
void gr7_label_text(const Gr7Symbol *s, int32_t obs, int32_t trim, char *out, int size);
void gr7_label_point(const Gr7Symbol *s, int32_t obs, int32_t trim, int32_t row, int32_t col);
// The band medians (x medians then y medians) of the panel's connection.
[[nodiscard]] int gr7_band_medians(const Gr7Panel *p, Gr7Bands *b);
// The natural cubic spline through (x[i], y[i]), i < n.
void gr7_spline_coef(int n, const double *x, const double *y, double *b, double *c, double *d);
