// The system's own vector font, drawn as straight strokes: devices use it
// in place of the platform's fonts when the own-fonts setting is on, and
// the older graph engine measures its labels with its widths.  Text drawn
// with it is not recorded; each stroke goes to the device's own callback.
#pragma once
#include <cstdint>

#include "graphics/core/gphctx.h"

// Codes 32-130, and the entry that closes the last glyph.
constexpr int32_t STROKE_FIRST = 32, STROKE_LAST = 130;
constexpr int32_t STROKE_NGLYPHS = STROKE_LAST - STROKE_FIRST + 1;
constexpr int32_t STROKE_MAX_POINTS = 48;
constexpr double STROKE_ASPECT = 0.5087719298245614;

// Glyph c starts at stroke_index[c - 32]: its width byte, then pairs (x, m),
// x 0-255 across the width, m 0 at the cap height and 200 at the baseline;
// (255, 255) lifts the pen.
extern const int16_t stroke_index[STROKE_NGLYPHS + 1];
extern const uint8_t stroke_table[];

// The font state, shared by every context: the cell height in graph units,
// the aspect, the angle in tenths of a degree, the alignments (0 left,
// 1 centre, 2 right; 0 top, 1 middle, 2 baseline, 3 bottom).
struct StrokeState {
  int32_t h;
  double aspect;
  int32_t angle;
  uint8_t halign, valign;
};
extern StrokeState stroke_state;

// A character's outline in graph units, relative to its origin: draw 1 is
// a line to the point, 0 a move to it.
struct StrokeGlyph {
  int32_t count;
  int32_t advance;
  int32_t x[STROKE_MAX_POINTS], y[STROKE_MAX_POINTS];
  uint8_t draw[STROKE_MAX_POINTS];
};

// The state for a text of size points on the context's page.
void stroke_set_text(const GraphContext *ctx, double size, int32_t angle, int32_t halign,
                     int32_t valign);
void stroke_set_aspect(double aspect);
void stroke_reset_aspect();
// Codes outside 32-130 are the space.
void stroke_glyph(const GraphContext *ctx, int32_t c, StrokeGlyph *out);
// The gap between characters, and the width of the first n characters
// (each glyph's scaled width plus the gap).
int32_t stroke_gap(const GraphContext *ctx);
int32_t stroke_text_width(const GraphContext *ctx, const char *text, int32_t n);
// Draws n characters at (x, y): each point sets the context's x0, y0 (a
// move, code 50) or x1, y1 (a line, code 49) and calls the device.
void stroke_draw_text(GraphContext *ctx, int32_t x, int32_t y, int32_t n, const char *text,
                      void *user, GraphDevice device);
// Rotates a point about the origin by angle tenths of a degree.
void stroke_rotate(int32_t *x, int32_t *y, int32_t angle);

// The older engine's measures, in its page units, from its text cell.
int32_t gr7_char_gap(bool vertical);
int32_t gr7_text_width(const char *text, bool vertical);
