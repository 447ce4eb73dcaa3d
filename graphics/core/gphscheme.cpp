// The pen-scheme table with its defaults, and the rules that turn a graph's
// colours and widths into what a device draws: pens for pen-based graphs,
// the printcolor and copycolor mappings for printers and copies.
#include "graphics/core/gphscheme.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/session/settings.h"
#include "graphics/core/gdevunits.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/muldiv.h"
#include "graphics/export/psdevice.h"

// Holds the default or current pens, symbol sizes and names by scheme number, and is all zero
// until gph_schemes_init runs. The colour and width functions below don't read it: they take pens
// from the graph context or the PostScript device, and map colours only for graphs that don't use
// pens.
GphScheme gph_schemes[GPH_NSCHEMES];

namespace {

// Default pens (red, green, blue) of schemes 0 and 3, 1 and 4, 2 and 5.
constexpr int32_t default_pens[3][GPH_SCHEME_PENS][3] = {
    {{0, 0, 0},
     {0, 255, 255},
     {255, 255, 0},
     {255, 0, 0},
     {0, 128, 0},
     {128, 0, 128},
     {0, 0, 255},
     {0, 0, 128},
     {192, 192, 192},
     {255, 255, 255}},
    {{255, 255, 255},
     {0, 0, 128},
     {0, 128, 0},
     {128, 64, 0},
     {255, 0, 0},
     {128, 0, 128},
     {0, 0, 255},
     {224, 192, 0},
     {64, 64, 64},
     {0, 0, 0}},
    {{255, 255, 255},
     {0, 0, 0},
     {0, 0, 0},
     {0, 0, 0},
     {0, 0, 0},
     {0, 0, 0},
     {0, 0, 0},
     {0, 0, 0},
     {0, 0, 0},
     {0, 0, 0}},
};

constexpr const char *scheme_names[GPH_NSCHEMES] = {
    "Black background", "White background", "Monochrome", "Custom 1", "Custom 2", "Custom 3"};

// Halves go up: 84.5 gives 85.
int32_t round_grey(double v) { return (int32_t)std::floor(v + 0.5); }

// Callers leave their outputs as they were when this fails.
bool pen_ok(int32_t pen) { return pen >= 0 && pen < GPH_SCHEME_PENS; }

}  // namespace

// Entry 0 is the base size and the rest are percentages of it: a base of 200 with an entry of 50
// gives 100.
void gph_scheme_symbol_sizes(const GphScheme &scheme, int32_t sizes[8]) {
  sizes[0] = scheme.symmag[0];
  for (int k = 1; k < 8; ++k) sizes[k] = muldiv_round(scheme.symmag[0], scheme.symmag[k], 100);
}

// Needs s->number set beforehand. A number out of range gets scheme 0's values but is itself left
// unchanged. Scheme 4 takes colour row 4 % 3 = 1 and the name "Custom 2".
void gph_scheme_defaults(GphScheme *s) {
  const int32_t n = s->number >= 0 && s->number < GPH_NSCHEMES ? s->number : 0;
  for (int32_t k = 0; k < GPH_SCHEME_PENS; ++k) {
    for (int32_t c = 0; c < 3; ++c) s->pens[k][c] = default_pens[n % 3][k][c];
    s->pens[k][3] = k == 0 ? 0 : 1;
  }
  std::fill(std::begin(s->symmag), std::end(s->symmag), 100);
  s->flag = 1;
  std::snprintf(s->name, sizeof s->name, "%s", scheme_names[n]);
}

void gph_schemes_init() {
  for (int32_t i = 0; i < GPH_NSCHEMES; ++i) {
    gph_schemes[i].number = i;
    gph_scheme_defaults(&gph_schemes[i]);
  }
}

// Works in place. Mode 1 and unknown modes return before the inversion, so naturally_white has no
// effect on them.
void gdev_map_colour(const GraphContext *ctx, int32_t *red, int32_t *green, int32_t *blue,
                     int32_t mode) {
  const bool inverted = ctx->naturally_white == 2;
  const int32_t r = *red, g = *green, b = *blue;
  int32_t v;
  switch (mode) {
    case 0:
      if (!inverted) return;
      v = round_grey((r + g + b) / 3.0);
      break;
    case 2: v = round_grey((r + g + b) / 3.0); break;
    // Pure red (255, 0, 0) gives 76.245, so 76, or 179 once inverted.
    case 3: v = std::min(round_grey(0.299 * r + 0.587 * g + 0.114 * b), 255); break;
    case 4: v = std::max({r, g, b}); break;
    default: return;  // 1, as is
  }
  if (inverted) v = 255 - v;
  *red = *green = *blue = v;
}

// Pens win over both mappings, and printing wins over metafile; with none of them set the colour
// stays as passed.
void gdev_pen_colour(const GraphContext *ctx, int32_t pen, int32_t *red, int32_t *green,
                     int32_t *blue) {
  if (ctx->usepens) {
    if (!pen_ok(pen)) return;
    *red = ctx->pens[pen].red;
    *green = ctx->pens[pen].green;
    *blue = ctx->pens[pen].blue;
  } else if (ctx->printing) {
    gdev_map_colour(ctx, red, green, blue, printcolor);
  } else if (ctx->metafile) {
    gdev_map_colour(ctx, red, green, blue, copycolor);
  }
}

void gdev_pen_width(const GraphContext *ctx, int32_t pen, double *width) {
  if (ctx->usepens) {
    if (pen_ok(pen)) *width = ctx->pens[pen].thickness;
    return;
  }
  // Scales from page to device units: 1000 device units across a page 2000 wide turn width 4 into
  // 2. A zero page width gives 0 instead of a division by zero.
  const double device = ctx->dev_rect[2] - ctx->dev_rect[0] - 1;
  *width = ctx->page_width ? device * *width / ctx->page_width : 0;
}

void ps_pen_colour(const PsDevice *ps, int32_t pen, int32_t *red, int32_t *green, int32_t *blue) {
  if (ps->ctx->usepens) {
    if (!pen_ok(pen)) return;
    *red = ps->pens[pen].red;
    *green = ps->pens[pen].green;
    *blue = ps->pens[pen].blue;
    return;
  }
  gdev_map_colour(ps->ctx, red, green, blue, printcolor);
}

void ps_pen_width(const PsDevice *ps, int32_t pen, double *width) {
  if (ps->ctx->usepens) {
    // Thickness 1 gives 0.1 and 3 gives 0.2.
    if (pen_ok(pen)) *width = (ps->pens[pen].thickness - 1) * 0.05 + 0.1;
    return;
  }
  *width = std::max(gdev_to_points(ps->ctx, *width), 0.12);
}

// Takes components from 0 to 1. The shared part moves into black without rescaling the rest: (0.5,
// 0.25, 0) gives cyan 0, magenta 0.25, yellow 0.5, black 0.5.
void ps_cmyk(double red, double green, double blue, double *cyan, double *magenta,
             double *yellow, double *black) {
  const double c = 1 - red, m = 1 - green, y = 1 - blue;
  const double k = std::min({c, m, y});
  *cyan = c - k;
  *magenta = m - k;
  *yellow = y - k;
  *black = k;
}
