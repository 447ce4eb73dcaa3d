// The device context that the screen device draws on: a table of drawing
// functions over one output (a metafile record writer here; the raster back
// buffer and the printer page plug in the same way).  A context's
// `output_dc` points at one while an output is in progress.
#pragma once
#include <cstdint>

struct GdiDcOps {
  // The logical window: origin and extent (metafiles keep them).
  void (*window)(void *impl, int32_t left, int32_t top, int32_t right, int32_t bottom);
  void (*move_to)(void *impl, int32_t x, int32_t y);
  void (*line_to)(void *impl, int32_t x, int32_t y);
  // Drawn with the current pen and filled with the current brush.
  void (*rectangle)(void *impl, int32_t left, int32_t top, int32_t right, int32_t bottom);
  // A new solid pen, or brush (hollow: none), replaces the current one;
  // colours are packed red + 256 green + 65536 blue.
  void (*pen)(void *impl, uint32_t colour, int32_t width);
  void (*brush)(void *impl, uint32_t colour, bool hollow);
  // Filled shapes with the current pen and brush: an ellipse in its box,
  // a closed polygon of n points (x, y pairs), and a pie of the ellipse in
  // the box from the first radial point to the second, counter-clockwise.
  void (*ellipse)(void *impl, int32_t left, int32_t top, int32_t right, int32_t bottom);
  void (*polygon)(void *impl, const int32_t *xy, int32_t n);
  void (*pie)(void *impl, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x1,
              int32_t y1, int32_t x2, int32_t y2);
  void (*pixel)(void *impl, int32_t x, int32_t y, uint32_t colour);
  // A pattern brush of 8 by 8 bits, one byte a row from the top, most
  // significant bit leftmost: 0 bits in fill, 1 bits in back (null where
  // the output has none: a solid brush of fill stands in).
  void (*hatch)(void *impl, uint32_t fill, uint32_t back, const uint8_t rows[8]);
  // Text, where the output draws it (null otherwise): the font (face, em
  // height in pixels, angle in tenths of a degree counter-clockwise), the
  // colour and alignment (horizontal 0 left, 1 centre, 2 right; vertical 2
  // baseline, 3 bottom, else top), the extent of a string (width, height:
  // the font's ascent + descent, ascent, and the internal leading: ascent
  // + descent less the em height) and the string at an anchor.
  void (*font)(void *impl, const char *face, int32_t height, int32_t angle, uint32_t colour,
               int32_t halign, int32_t valign);
  void (*text_extent)(void *impl, const char *text, int32_t *width, int32_t *height,
                      int32_t *ascent, int32_t *leading);
  void (*text)(void *impl, int32_t x, int32_t y, const char *text);
  // A path, where the output keeps one (null otherwise: moves and lines are
  // drawn as they come): after path_begin, moves start figures and lines
  // extend them instead of drawing; path_end draws them, with fill the
  // last figure closed and all of them filled (alternate rule) and
  // outlined, else only outlined.  path_end is false when no path was
  // open.
  void (*path_begin)(void *impl);
  bool (*path_end)(void *impl, bool fill);
};

struct GdiDc {
  const GdiDcOps *ops;
  void *impl;
};

struct GraphContext;

// The screen device's drawing on a device context, shared by its record
// handlers: a move (line false) or line to graph point (x, y), which
// becomes the current point (under a dash pattern the line is cut into its
// dashes, the pattern running on across vertices; inside a path it is
// solid); a marker of the symbol code and size in graph
// units (codes 19 and up draw nothing but move the current point).
void gdev_point(GraphContext *ctx, int32_t x, int32_t y, bool line, GdiDc *dc);
void gdev_marker(GraphContext *ctx, GdiDc *dc, int32_t x, int32_t y, int32_t size, int32_t code);
// Text at graph point (x, y), which becomes the current point.
void gdev_text(GraphContext *ctx, GdiDc *dc, int32_t x, int32_t y, const char *text);
// A series record: its serset's observations drawn as markers, lines or
// texts.
void gdev_series(GraphContext *ctx, GdiDc *dc, int32_t code);
// The label member's name for a value: "__D_%d", "__D_N%d" for a negative
// value, "__D_M" and the value as "%2.0g" (trimmed) for a missing one.
void gdev_label_name(double v, char *buf, int size);
