// The raster device context: GDI's drawing rules on a cairo image surface.
// A line covers the pixels from its first point up to, not including, its
// last; a rectangle's outline and fill cover left..right-1 by top..bottom-1.
#include "graphics/core/gdiraster.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "graphics/core/gdidc.h"
#include "platform/codepage.h"
#include "w/uibackend.h"

struct GdiRaster {
  cairo_surface_t *surface = nullptr;
  cairo_t *cr = nullptr;
  int32_t w = 0, h = 0;
  int32_t x = 0, y = 0;  // the current point
  uint32_t pen = 0;
  int32_t pen_width = 1;
  uint32_t brush = 0;
  bool hollow = true;
  cairo_pattern_t *hatch = nullptr;  // a pattern brush, when set
  // Text: the font's face in UTF-8, and whether a text in this font
  // failed to draw (the font's later texts are not tried again).
  std::string face = "Arial";
  bool font_failed = false;
  double font_px = 12, angle = 0;  // radians
  uint32_t text_colour = 0;
  int32_t halign = 0, valign = 0;
  // An open path: its figures, each a list of x, y pairs.
  bool in_path = false;
  std::vector<std::vector<int32_t>> figures;
  GdiDc dc{};
};

namespace {

void colour(cairo_t *cr, uint32_t c) {
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c >> 16 & 0xFF) / 255.0);
}

void fill_box(GdiRaster *r, uint32_t c, double l, double t, double rr, double b) {
  if (rr <= l || b <= t) return;
  colour(r->cr, c);
  cairo_rectangle(r->cr, l, t, rr - l, b - t);
  cairo_fill(r->cr);
}

void op_window(void *, int32_t, int32_t, int32_t, int32_t) {}

void op_move(void *impl, int32_t x, int32_t y) {
  auto *r = static_cast<GdiRaster *>(impl);
  r->x = x, r->y = y;
  if (r->in_path) r->figures.push_back({x, y});
}

// A line from (x0, y0) to (x1, y1) in the pen: thin axis-aligned lines
// exactly as GDI covers them (the last point is not drawn).
void segment(GdiRaster *r, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const int32_t w = std::max(r->pen_width, 1);
  if ((x0 == x1 || y0 == y1) && w == 1) {
    auto span = [](int32_t a, int32_t b, double *lo, double *hi) {
      *lo = b >= a ? a : b + 1;
      *hi = b >= a ? b : a + 1;
    };
    double lo, hi;
    if (y0 == y1) {
      span(x0, x1, &lo, &hi);
      fill_box(r, r->pen, lo, y0, hi, y0 + 1);
    } else {
      span(y0, y1, &lo, &hi);
      fill_box(r, r->pen, x0, lo, x0 + 1, hi);
    }
    return;
  }
  colour(r->cr, r->pen);
  cairo_set_line_width(r->cr, w);
  cairo_set_line_cap(r->cr, CAIRO_LINE_CAP_BUTT);
  cairo_move_to(r->cr, x0 + 0.5, y0 + 0.5);
  cairo_line_to(r->cr, x1 + 0.5, y1 + 0.5);
  cairo_stroke(r->cr);
}

void op_line(void *impl, int32_t x, int32_t y) {
  auto *r = static_cast<GdiRaster *>(impl);
  if (r->in_path) {
    if (r->figures.empty()) r->figures.push_back({r->x, r->y});
    r->figures.back().push_back(x);
    r->figures.back().push_back(y);
  } else {
    segment(r, r->x, r->y, x, y);
  }
  r->x = x, r->y = y;
}

// The brush as the source: its pattern or its colour.
void brush_source(GdiRaster *r) {
  if (r->hatch) cairo_set_source(r->cr, r->hatch);
  else colour(r->cr, r->brush);
}

void op_rect(void *impl, int32_t l, int32_t t, int32_t rr, int32_t b) {
  auto *r = static_cast<GdiRaster *>(impl);
  if (!r->hollow && rr > l && b > t) {
    brush_source(r);
    cairo_rectangle(r->cr, l, t, rr - l, b - t);
    cairo_fill(r->cr);
  }
  const int32_t w = std::max(r->pen_width, 1);
  fill_box(r, r->pen, l, t, rr, std::min(t + w, b));
  fill_box(r, r->pen, l, std::max(b - w, t), rr, b);
  fill_box(r, r->pen, l, t, std::min(l + w, rr), b);
  fill_box(r, r->pen, std::max(rr - w, l), t, rr, b);
}

void op_pen(void *impl, uint32_t c, int32_t width) {
  auto *r = static_cast<GdiRaster *>(impl);
  r->pen = c;
  // No line is wider than twice the largest picture: a damaged width then
  // covers the picture and no more.
  r->pen_width = std::clamp(width, 0, 65534);
}

void drop_hatch(GdiRaster *r) {
  if (r->hatch) cairo_pattern_destroy(r->hatch);
  r->hatch = nullptr;
}

void op_brush(void *impl, uint32_t c, bool hollow) {
  auto *r = static_cast<GdiRaster *>(impl);
  drop_hatch(r);
  r->brush = c;
  r->hollow = hollow;
}

void op_hatch(void *impl, uint32_t fill, uint32_t back, const uint8_t rows[8]) {
  auto *r = static_cast<GdiRaster *>(impl);
  drop_hatch(r);
  cairo_surface_t *tile = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
  cairo_surface_flush(tile);
  unsigned char *data = cairo_image_surface_get_data(tile);
  const int stride = cairo_image_surface_get_stride(tile);
  auto rgb = [](uint32_t c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); };
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const uint32_t px = rows[y] >> (7 - x) & 1 ? rgb(back) : rgb(fill);
      std::copy_n(reinterpret_cast<const unsigned char *>(&px), 4, data + y * stride + 4 * x);
    }
  cairo_surface_mark_dirty(tile);
  r->hatch = cairo_pattern_create_for_surface(tile);
  cairo_surface_destroy(tile);
  cairo_pattern_set_extend(r->hatch, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(r->hatch, CAIRO_FILTER_NEAREST);
  r->brush = fill;
  r->hollow = false;
}

// Fill with the brush, then the outline with the pen, of the current path.
void fill_stroke(GdiRaster *r) {
  if (!r->hollow) {
    brush_source(r);
    cairo_fill_preserve(r->cr);
  }
  colour(r->cr, r->pen);
  cairo_set_line_width(r->cr, std::max(r->pen_width, 1));
  cairo_stroke(r->cr);
}

void op_path_begin(void *impl) {
  auto *r = static_cast<GdiRaster *>(impl);
  r->figures.clear();
  r->in_path = true;
}

bool op_path_end(void *impl, bool fill) {
  auto *r = static_cast<GdiRaster *>(impl);
  if (!r->in_path) return false;
  r->in_path = false;
  std::vector<std::vector<int32_t>> figures = std::move(r->figures);
  r->figures.clear();
  // The fill covers every figure, closed, by the alternate rule ...
  if (fill && !r->hollow && !figures.empty()) {
    cairo_new_path(r->cr);
    for (const std::vector<int32_t> &xy : figures) {
      cairo_move_to(r->cr, xy[0] + 0.5, xy[1] + 0.5);
      for (size_t i = 2; i + 1 < xy.size(); i += 2)
        cairo_line_to(r->cr, xy[i] + 0.5, xy[i + 1] + 0.5);
      cairo_close_path(r->cr);
    }
    cairo_set_fill_rule(r->cr, CAIRO_FILL_RULE_EVEN_ODD);
    brush_source(r);
    cairo_fill(r->cr);
    cairo_set_fill_rule(r->cr, CAIRO_FILL_RULE_WINDING);
  }
  // ... and the outline follows the figures' lines, the last one closed
  // when filled.
  for (size_t f = 0; f < figures.size(); ++f) {
    std::vector<int32_t> &xy = figures[f];
    if (fill && f + 1 == figures.size()) {
      xy.push_back(xy[0]);
      xy.push_back(xy[1]);
    }
    for (size_t i = 2; i + 1 < xy.size(); i += 2)
      segment(r, xy[i - 2], xy[i - 1], xy[i], xy[i + 1]);
  }
  return true;
}

void op_ellipse(void *impl, int32_t l, int32_t t, int32_t rr, int32_t b) {
  auto *r = static_cast<GdiRaster *>(impl);
  const double cx = (l + rr) / 2.0, cy = (t + b) / 2.0;
  const double rx = std::max((rr - l - 1) / 2.0, 0.5), ry = std::max((b - t - 1) / 2.0, 0.5);
  cairo_save(r->cr);
  cairo_translate(r->cr, cx, cy);
  cairo_scale(r->cr, rx, ry);
  cairo_new_path(r->cr);
  cairo_arc(r->cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(r->cr);
  fill_stroke(r);
}

void op_polygon(void *impl, const int32_t *xy, int32_t n) {
  auto *r = static_cast<GdiRaster *>(impl);
  if (n < 2) return;
  cairo_new_path(r->cr);
  cairo_move_to(r->cr, xy[0] + 0.5, xy[1] + 0.5);
  for (int32_t i = 1; i < n; ++i) cairo_line_to(r->cr, xy[2 * i] + 0.5, xy[2 * i + 1] + 0.5);
  cairo_close_path(r->cr);
  fill_stroke(r);
}

void op_pie(void *impl, int32_t l, int32_t t, int32_t rr, int32_t b, int32_t x1, int32_t y1,
            int32_t x2, int32_t y2) {
  auto *r = static_cast<GdiRaster *>(impl);
  const double cx = (l + rr) / 2.0, cy = (t + b) / 2.0, rad = (rr - l) / 2.0;
  // Device y grows downwards: counter-clockwise on the page is a negative
  // turn here.
  const double a1 = std::atan2(y1 - cy, x1 - cx), a2 = std::atan2(y2 - cy, x2 - cx);
  cairo_new_path(r->cr);
  cairo_move_to(r->cr, cx, cy);
  cairo_arc_negative(r->cr, cx, cy, rad, a1, a2);
  cairo_close_path(r->cr);
  fill_stroke(r);
}

// A pixel goes straight into the image: a fill through cairo for each dot
// of a large scatter costs ten times the rest of drawing and export.
void op_pixel(void *impl, int32_t x, int32_t y, uint32_t c) {
  auto *r = static_cast<GdiRaster *>(impl);
  if (x < 0 || y < 0 || x >= r->w || y >= r->h) return;
  cairo_surface_flush(r->surface);
  unsigned char *data = cairo_image_surface_get_data(r->surface);
  const uint32_t argb = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
  std::copy_n(reinterpret_cast<const unsigned char *>(&argb), 4,
              data + (size_t)y * cairo_image_surface_get_stride(r->surface) + 4 * (size_t)x);
  cairo_surface_mark_dirty_rectangle(r->surface, x, y, 1, 1);
}

// The context's drawing settings that outlive an operation: the
// antialiasing and the font.
void apply_settings(GdiRaster *r) {
  cairo_set_antialias(r->cr, CAIRO_ANTIALIAS_NONE);
  // fontconfig finds the face or its stand-in ("Arial": Liberation Sans).
  cairo_select_font_face(r->cr, r->face.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(r->cr, r->font_px);
  cairo_font_options_t *opt = cairo_font_options_create();
  cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(r->cr, opt);
  cairo_font_options_destroy(opt);
}

// A cairo context that failed stays failed and draws nothing more, so a
// failure is reported and the context made again over the same picture;
// false after a failure.
bool settle(GdiRaster *r) {
  const cairo_status_t st = cairo_status(r->cr);
  if (st == CAIRO_STATUS_SUCCESS) return true;
  (void)err_line((std::string("graph text could not be drawn (") + cairo_status_to_string(st) + ")")
                     .c_str(),
                 0);
  cairo_destroy(r->cr);
  r->cr = cairo_create(r->surface);
  r->font_failed = true;
  apply_settings(r);
  return false;
}

void op_font(void *impl, const char *face, int32_t height, int32_t angle, uint32_t c,
             int32_t halign, int32_t valign) {
  auto *r = static_cast<GdiRaster *>(impl);
  r->face = cp1252_to_utf8(face && face[0] ? face : "Arial");
  // No text is taller than the largest raster; the font library refuses
  // sizes not far beyond.
  r->font_px = std::clamp(height, 1, 32767);
  r->font_failed = false;
  apply_settings(r);
  (void)settle(r);
  r->angle = angle * M_PI / 1800;
  r->text_colour = c;
  r->halign = halign, r->valign = valign;
}

// The extent of a text already in UTF-8 and the font's internal leading
// (its ascent + descent less the em height, the size the font was made
// at); all 0 when it cannot be measured.
void utf8_extent(GdiRaster *r, const char *utf8, int32_t *w, int32_t *h, int32_t *ascent,
                 int32_t *leading) {
  *w = *h = *ascent = *leading = 0;
  if (r->font_failed) return;
  cairo_font_extents_t fe;
  cairo_font_extents(r->cr, &fe);
  cairo_text_extents_t te;
  cairo_text_extents(r->cr, utf8, &te);
  if (!settle(r)) return;
  *w = (int32_t)std::lround(te.x_advance);
  *h = (int32_t)std::lround(fe.ascent + fe.descent);
  *ascent = (int32_t)std::lround(fe.ascent);
  *leading = (int32_t)std::lround(fe.ascent + fe.descent - r->font_px);
}

// The system's text is in its code page and cairo's in UTF-8: every text
// is converted here, once, before cairo sees it.
void op_text_extent(void *impl, const char *text, int32_t *w, int32_t *h, int32_t *ascent,
                    int32_t *leading) {
  utf8_extent(static_cast<GdiRaster *>(impl), cp1252_to_utf8(text).c_str(), w, h, ascent, leading);
}

void op_text(void *impl, int32_t x, int32_t y, const char *text) {
  auto *r = static_cast<GdiRaster *>(impl);
  const std::string utf8 = cp1252_to_utf8(text);
  int32_t w, h, ascent, leading;
  utf8_extent(r, utf8.c_str(), &w, &h, &ascent, &leading);
  if (r->font_failed) return;
  const double dx = r->halign == 1 ? -w / 2.0 : r->halign == 2 ? -w : 0;
  const double dy = r->valign == 2 ? 0 : r->valign == 3 ? ascent - h : ascent;
  cairo_save(r->cr);
  cairo_translate(r->cr, x, y);
  cairo_rotate(r->cr, -r->angle);
  colour(r->cr, r->text_colour);
  cairo_move_to(r->cr, dx, dy);
  cairo_show_text(r->cr, utf8.c_str());
  cairo_restore(r->cr);
  (void)settle(r);
}

constexpr GdiDcOps RASTER_OPS = {op_window, op_move,    op_line,    op_rect, op_pen,
                                 op_brush,  op_ellipse, op_polygon, op_pie,  op_pixel,
                                 op_hatch,  op_font,    op_text_extent, op_text,
                                 op_path_begin, op_path_end};

}  // namespace

GdiRaster *gdi_raster_new(int32_t w, int32_t h) {
  if (w <= 0 || h <= 0 || w > 32767 || h > 32767) return nullptr;
  auto *r = new (std::nothrow) GdiRaster;
  if (!r) return nullptr;
  r->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(r->surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(r->surface);
    delete r;
    return nullptr;
  }
  r->cr = cairo_create(r->surface);
  apply_settings(r);
  r->w = w, r->h = h;
  r->dc = {&RASTER_OPS, r};
  fill_box(r, 0xFFFFFF, 0, 0, w, h);
  return r;
}

void gdi_raster_free(GdiRaster *r) {
  if (!r) return;
  drop_hatch(r);
  cairo_destroy(r->cr);
  cairo_surface_destroy(r->surface);
  delete r;
}

GdiDc *gdi_raster_dc(GdiRaster *r) { return &r->dc; }
int32_t gdi_raster_width(const GdiRaster *r) { return r->w; }
int32_t gdi_raster_height(const GdiRaster *r) { return r->h; }

const unsigned char *gdi_raster_data(GdiRaster *r, int32_t *stride) {
  cairo_surface_flush(r->surface);
  *stride = cairo_image_surface_get_stride(r->surface);
  return cairo_image_surface_get_data(r->surface);
}

uint32_t gdi_raster_pixel(const GdiRaster *r, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= r->w || y >= r->h) return 0;
  cairo_surface_flush(r->surface);
  const unsigned char *data = cairo_image_surface_get_data(r->surface);
  const int stride = cairo_image_surface_get_stride(r->surface);
  uint32_t argb;
  std::copy_n(data + (size_t)y * stride + 4 * (size_t)x, 4, reinterpret_cast<unsigned char *>(&argb));
  return (argb >> 16 & 0xFF) | (argb & 0xFF00) | (argb & 0xFF) << 16;
}

void gdi_raster_read_rgb(const GdiRaster *r, int32_t x, int32_t y, int32_t n, uint8_t *rgb) {
  std::fill_n(rgb, 3 * (size_t)std::max(n, 0), uint8_t{0});
  if (y < 0 || y >= r->h) return;
  cairo_surface_flush(r->surface);
  const unsigned char *row =
      cairo_image_surface_get_data(r->surface) + (size_t)y * cairo_image_surface_get_stride(r->surface);
  for (int32_t i = std::max(0, -x); i < n && x + i < r->w; ++i) {
    uint32_t argb;
    std::copy_n(row + 4 * (size_t)(x + i), 4, reinterpret_cast<unsigned char *>(&argb));
    rgb[3 * i] = (uint8_t)(argb >> 16), rgb[3 * i + 1] = (uint8_t)(argb >> 8), rgb[3 * i + 2] = (uint8_t)argb;
  }
}

void gdi_raster_shutdown() {
  // A window front end shares the font library and frees it itself.
  if (ui_frame()) return;
  cairo_debug_reset_static_data();
  FcFini();
}
