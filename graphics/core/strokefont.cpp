// The stroke font: glyph outlines scaled from the table to the cell height,
// widths and gaps, alignment and rotation, and the strokes sent to a device.
#include "graphics/core/strokefont.h"

#include <cmath>
#include <cstring>

#include "graphics/core/gphlegacy.h"
#include "graphics/core/muldiv.h"

// Turns text into pen strokes: each character's outline is looked up in a byte table, scaled by
// the height and aspect in stroke_state, aligned, rotated and passed to a device callback as moves
// and lines. stroke_set_text has to set the height, angle and alignment first; it leaves the
// aspect alone, so a changed aspect lasts until it is reset. Glyph coordinates are 255ths of the
// cell with the baseline at 200. The gr7 functions share the glyph widths and gap curve but take
// the cell size from the gr7 globals.
StrokeState stroke_state = {0, STROKE_ASPECT, 0, 0, 0};

namespace {

constexpr uint8_t PEN_LIFT = 255;
constexpr double TWO_PI = 6.283185307179586476925286766559;

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
int32_t rnd(double v) { return (int32_t)std::floor(v + 0.5); }

const uint8_t *glyph_of(int32_t c, int32_t *len) {
  if (c < STROKE_FIRST || c > STROKE_LAST) c = ' ';
  // The length is the distance to the next glyph's start, so stroke_index needs one entry past
  // STROKE_LAST.
  const int32_t k = c - STROKE_FIRST;
  *len = stroke_index[k + 1] - stroke_index[k];
  return stroke_table + stroke_index[k];
}

int32_t scaled_width(uint8_t width) {
  return rnd(width * (double)stroke_state.h * stroke_state.aspect / 255);
}

// The spacing of the font: tight for large letters, loose for small ones.
int32_t gap_for(int32_t r) { return r >= 1600 ? 194 : r <= 30 ? 55 : 200 - 4331 / r; }

}  // namespace

void stroke_set_text(const GraphContext *ctx, double size, int32_t angle, int32_t halign,
                     int32_t valign) {
  const double d = ctx->ysize * 72 * 255;
  // A page size that is not positive gives height 0, not a division by zero.
  stroke_state.h = d > 0 ? rnd(size * ctx->page_height * 200 / d) : 0;
  stroke_state.angle = angle;
  stroke_state.halign = (uint8_t)halign;
  stroke_state.valign = (uint8_t)valign;
}

void stroke_set_aspect(double aspect) { stroke_state.aspect = aspect; }
void stroke_reset_aspect() { stroke_state.aspect = STROKE_ASPECT; }

int32_t stroke_gap(const GraphContext *ctx) {
  const double cell = stroke_state.h * stroke_state.aspect;
  // A cell of no width counts as the largest ratio.
  const double r = cell > 0 ? std::floor(ctx->page_width / cell + 0.5) : 1600;
  // The limit is applied to the double, before the cast, as a tiny cell could give a ratio beyond
  // int32_t.
  return muldiv_round(gap_for(r >= 1600 ? 1600 : (int32_t)r), 90, 100);
}

void stroke_glyph(const GraphContext *ctx, int32_t c, StrokeGlyph *out) {
  int32_t len;
  const uint8_t *g = glyph_of(c, &len);
  const int32_t width = scaled_width(g[0]);
  out->count = 0;
  out->advance = width + stroke_gap(ctx);
  bool move = true;
  for (int32_t k = 1; k + 1 < len && out->count < STROKE_MAX_POINTS; k += 2) {
    // Both bytes must be 255 to lift the pen; the next point then starts a new stroke. A single
    // 255 is an ordinary coordinate.
    if (g[k] == PEN_LIFT && g[k + 1] == PEN_LIFT) {
      move = true;
      continue;
    }
    const int32_t i = out->count++;
    out->x[i] = muldiv_round(g[k], width, 255);
    // Table rows count downwards, so this flips them: row 200 gives 0, and rows above the baseline
    // give positive y.
    out->y[i] = muldiv_round(200 - g[k + 1], stroke_state.h, 255);
    out->draw[i] = move ? 0 : 1;
    move = false;
  }
}

int32_t stroke_text_width(const GraphContext *ctx, const char *text, int32_t n) {
  const int32_t gap = stroke_gap(ctx);
  // Summed in 64 bits and capped on return. The gap after the last character is included.
  int64_t w = 0;
  for (int32_t i = 0; i < n && text[i]; ++i) {
    int32_t len;
    w += scaled_width(glyph_of((unsigned char)text[i], &len)[0]) + gap;
  }
  return w > INT32_MAX ? INT32_MAX : (int32_t)w;
}

void stroke_rotate(int32_t *x, int32_t *y, int32_t angle) {
  // Angles are in tenths of a degree: 900 turns (10, 0) into (0, 10).
  const double t = angle * TWO_PI / 3600, c = std::cos(t), s = std::sin(t);
  const double x0 = *x, y0 = *y;
  *x = rnd(x0 * c - y0 * s);
  *y = rnd(x0 * s + y0 * c);
}

void stroke_draw_text(GraphContext *ctx, int32_t x, int32_t y, int32_t n, const char *text,
                      void *user, GraphDevice device) {
  const int32_t angle = stroke_state.angle, h = stroke_state.h;
  int32_t ox = 0, oy = 0;
  if (stroke_state.halign == 1) ox = -(stroke_text_width(ctx, text, n) / 2);
  if (stroke_state.halign == 2) ox = -stroke_text_width(ctx, text, n);
  switch (stroke_state.valign) {
    // Shifts down by the baseline height, putting the cell's top at y; case 1 shifts by half of
    // that, and case 3 raises the text so that the cell's bottom is at y.
    case 0: oy = -muldiv_round(h, 200, 255); break;
    case 1: oy = -(muldiv_round(h, 200, 255) / 2); break;
    case 3: oy = muldiv_round(h, 55, 255); break;
    default: break;  // baseline
  }
  if (angle) stroke_rotate(&ox, &oy, angle);
  ox += x;
  oy += y;
  int32_t advance = 0, px = 0, py = 0;
  StrokeGlyph gl;
  for (int32_t i = 0; i < n && text[i]; ++i) {
    stroke_glyph(ctx, (unsigned char)text[i], &gl);
    for (int32_t k = 0; k < gl.count; ++k) {
      int32_t vx = gl.x[k], vy = gl.y[k];
      if (angle) stroke_rotate(&vx, &vy, angle);
      vx += ox + px;
      vy += oy + py;
      if (gl.draw[k]) {
        ctx->x1 = vx;
        ctx->y1 = vy;
        (void)device(user, GPH_OP_LINETO);
      } else {
        ctx->x0 = vx;
        ctx->y0 = vy;
        (void)device(user, GPH_OP_MOVETO);
      }
    }
    // The advance is summed unrotated and rotated afresh for each character, so rounding errors do
    // not build up along the text.
    advance += gl.advance;
    px = advance;
    py = 0;
    if (angle) stroke_rotate(&px, &py, angle);
  }
}

int32_t gr7_char_gap(bool vertical) {
  int32_t a;
  if (vertical) {
    a = gr7_cell_rows > 0 ? 23063 / gr7_cell_rows : 1600;
  } else {
    // With 320 columns this is 100 * 72 / 100 = 72; gap_for gives 200 - 60 = 140, and 90 percent
    // of that is 126.
    a = gr7_cell_cols > 0 ? muldiv_round(32000 / gr7_cell_cols, 72, 100) : 1600;
  }
  const int32_t b = gap_for(a);
  return vertical ? b : muldiv_round(b, 90, 100);
}

int32_t gr7_text_width(const char *text, bool vertical) {
  int32_t s = 0, n = 0;
  for (const unsigned char *p = (const unsigned char *)text; *p; ++p, ++n) {
    int32_t len;
    s += glyph_of(*p, &len)[0];
  }
  const int32_t c = vertical ? gr7_cell_rows : gr7_cell_cols;
  // Widths and gaps are added in 255ths of a cell and scaled once, so rounding happens once per
  // text.
  return muldiv_round(n * gr7_char_gap(vertical) + s, c, 255);
}
