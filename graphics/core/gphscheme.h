// The six pen schemes of ten pens and eight symbol magnifications that
// pen-based graphs and the output settings use, and the colour and width
// rules that the screen, printer and PostScript devices apply to a graph's
// own colours.
#pragma once
#include <cstdint>

struct GraphContext;
struct PsDevice;

constexpr int32_t GPH_NSCHEMES = 6;
constexpr int32_t GPH_SCHEME_PENS = 10;
constexpr int32_t GPH_SCHEME_NAME_SIZE = 17;

// Pen k: red, green, blue (0-255) and thickness.  Pen 0 is the background.
// symmag: all, O, o, S, T, d, p, x (percent).
struct GphScheme {
  int32_t number;
  int32_t pens[GPH_SCHEME_PENS][4];
  int32_t symmag[8];
  uint8_t flag;
  char name[GPH_SCHEME_NAME_SIZE];
};

// Records 0-5: black background, white background, monochrome and the
// three custom schemes.
extern GphScheme gph_schemes[GPH_NSCHEMES];

// Every record to the defaults of its number.
void gph_schemes_init();
// One record to the defaults of its number (taken modulo 3 for the pens:
// the custom schemes start as copies of the first three).
void gph_scheme_defaults(GphScheme *scheme);
// The final symbol sizes of a scheme: its overall size, then each symbol's
// percentage of it, rounded.
void gph_scheme_symbol_sizes(const GphScheme &scheme, int32_t sizes[8]);

// The colour mapping of printcolor and copycolor, in place: 0 automatic
// (grey 1 when the graph's scheme is not naturally white, else as is),
// 1 as is, 2 the mean, 3 the luminance, 4 the largest component; the grey
// is inverted when the scheme is not naturally white.  Any other mode
// leaves the colour alone.
void gdev_map_colour(const GraphContext *ctx, int32_t *red, int32_t *green, int32_t *blue,
                     int32_t mode);
// The colour a screen, printer or metafile device uses: the pen's colour
// of a pen-based graph, else the given one (mapped on a printer and a
// metafile).
void gdev_pen_colour(const GraphContext *ctx, int32_t pen, int32_t *red, int32_t *green,
                     int32_t *blue);
// The width in device units: the pen's thickness of a pen-based graph,
// else the width in graph units scaled to the device.
void gdev_pen_width(const GraphContext *ctx, int32_t pen, double *width);
// The PostScript writer's colour: the writer's pen of a pen-based graph,
// else the given colour through printcolor.
void ps_pen_colour(const PsDevice *ps, int32_t pen, int32_t *red, int32_t *green, int32_t *blue);
// The PostScript line width in points: 0.1 for thickness 1 and 0.05 more
// per step of a pen-based graph, else the width in points, at least 0.12.
void ps_pen_width(const PsDevice *ps, int32_t pen, double *width);
// Red, green and blue in 0..1 as cyan, magenta, yellow and black.
void ps_cmyk(double red, double green, double blue, double *cyan, double *magenta,
             double *yellow, double *black);
