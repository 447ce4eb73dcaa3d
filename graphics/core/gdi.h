// The gdi command and its operation layer: the current gdi graph, its
// registers and the user-to-graph transforms, the drawing and series
// operations that record through the graph context, the graph's name and
// dirty flag in the class store, and the gdi(...) and _gedi(...) queries.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "graphics/core/gphctx.h"

// The current gdi graph; null when none.
extern GraphContext *gdi_current;

// ---- conversions (saturating: NaN gives 0, the ends of int32 hold) -------
inline int32_t gdi_saturate(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return (int32_t)v;
}
inline int32_t gdi_round(double v) { return gdi_saturate(std::floor(v + 0.5)); }
// A user value on an axis of that transform: the logarithm first on an ln
// axis (-749.5 for a value without one).
inline double gdi_axis(uint8_t transform, double v) {
  if (transform != 2) return v;
  return v > 0 ? std::log(v) : -749.5;
}
inline double gdi_graph_x(const GraphContext *c, double x) {
  return c->xbeta * gdi_axis(c->xtransform, x) + c->xalpha;
}
inline double gdi_graph_y(const GraphContext *c, double y) {
  return c->ybeta * gdi_axis(c->ytransform, y) + c->yalpha;
}

// ---- the operation layer: 198 when there is no current graph, else 0 ----
[[nodiscard]] int gdi_init(double xsize, double ysize, int32_t r, int32_t g, int32_t b,
                           bool usepens, bool live);
// The same with the page mode of gph_page_begin (0 the older engine's page).
[[nodiscard]] int gdi_start(double xsize, double ysize, int32_t r, int32_t g, int32_t b,
                            bool usepens, int mode);
[[nodiscard]] int gdi_resetregs();
[[nodiscard]] int gdi_force();
// gdi_close is declared in gph.h.
[[nodiscard]] int gdi_moveto(double x, double y);
[[nodiscard]] int gdi_lineto(double x, double y);
[[nodiscard]] int gdi_rmoveto(double dx, double dy);
[[nodiscard]] int gdi_rlineto(double dx, double dy);
[[nodiscard]] int gdi_gm_rmoveto(double dx, double dy);
[[nodiscard]] int gdi_gm_rlineto(double dx, double dy);
[[nodiscard]] int gdi_line(double x0, double y0, double x1, double y1);
[[nodiscard]] int gdi_rectangle(double x0, double y0, double x1, double y1);
[[nodiscard]] int gdi_point(double x, double y);
[[nodiscard]] int gdi_cpoint();
[[nodiscard]] int gdi_sleep(int32_t ms);
// The longest sleep gdi records, in milliseconds; a window waits no longer
// on a sleep record, whatever a file holds.
constexpr int32_t GDI_SLEEP_MAX = 100000;
[[nodiscard]] int gdi_update();
[[nodiscard]] int gdi_pen(int32_t pen);
[[nodiscard]] int gdi_scatterline_connect_type(int32_t code);
[[nodiscard]] int gdi_scatterline_connect_missing(int32_t flag);
void gdi_record(bool on);
void gdi_maybedraw(bool on);
[[nodiscard]] int gdi_linergb(int32_t r, int32_t g, int32_t b);
[[nodiscard]] int gdi_gm_linewidth(double w);
// block: count, then count + 1 values.
[[nodiscard]] int gdi_linedash(const int32_t *block);
[[nodiscard]] int gdi_penchange();
[[nodiscard]] int gdi_shadergb(int32_t r, int32_t g, int32_t b);
[[nodiscard]] int gdi_shadelevel(double level);
[[nodiscard]] int gdi_shadepattern(int32_t code);
[[nodiscard]] int gdi_shadechange();
[[nodiscard]] int gdi_textrgb(int32_t r, int32_t g, int32_t b);
[[nodiscard]] int gdi_textsize(double points);
[[nodiscard]] int gdi_gm_textsize(double size);
[[nodiscard]] int gdi_textangle(int32_t tenths);
[[nodiscard]] int gdi_texthalign(int32_t code);
[[nodiscard]] int gdi_textvalign(int32_t code);
[[nodiscard]] int gdi_textfont(const char *name);
[[nodiscard]] int gdi_textchange();
[[nodiscard]] int gdi_text(double x, double y, const char *text);
[[nodiscard]] int gdi_ctext(const char *text);
[[nodiscard]] int gdi_xalpha(double v);
[[nodiscard]] int gdi_xbeta(double v);
[[nodiscard]] int gdi_yalpha(double v);
[[nodiscard]] int gdi_ybeta(double v);
[[nodiscard]] int gdi_gbeta(double v);
[[nodiscard]] int gdi_xtransform(int32_t code);
[[nodiscard]] int gdi_ytransform(int32_t code);
[[nodiscard]] int gdi_gm_jitter(double v);
[[nodiscard]] int gdi_jitterseed(double v);
[[nodiscard]] int gdi_xbounds(double lo, double hi);
[[nodiscard]] int gdi_ybounds(double lo, double hi);
[[nodiscard]] int gdi_symbol(int32_t code);
[[nodiscard]] int gdi_symbolsize(double size);
[[nodiscard]] int gdi_gm_symbolsize(double size);
[[nodiscard]] int gdi_pieslice(double x, double y, double r, double a0, double a1);
[[nodiscard]] int gdi_polybegin();
[[nodiscard]] int gdi_polyend();
// min, max and n replaced, delta out; 198 for a range that is not finite.
[[nodiscard]] int gdi_natscale(double *min, double *max, int32_t *n, double *delta);

// Series from sersets (variables counted from 0 here).
[[nodiscard]] int gdi_pointcloud(int32_t s, int32_t xv, int32_t yv, double x0, double y0,
                                 double x1, double y1);
// line: 0 markers, 1 a connected line.
[[nodiscard]] int gdi_scatter(int32_t s, int32_t xv, int32_t yv, int line);
[[nodiscard]] int gdi_scattervalue(int32_t s, int32_t xv, int32_t yv, int32_t vv,
                                   const char *format);
// The text scattervalue draws for variable var of the current serset at
// obs: a string by the justification and width of the format ("%s" without
// one), a number by the display format ("%10.0g" without one), trimmed;
// cut to the text record's length.
void gdi_value_text(int var, int32_t obs, const char *format, char *out, size_t cap);
[[nodiscard]] int gdi_scatterlabel(int32_t s, int32_t xv, int32_t yv, int32_t vv,
                                   uint32_t object);
[[nodiscard]] int gdi_scatterweight(int32_t s, int32_t xv, int32_t yv, int32_t wv,
                                    double size);

// ---- graph names and the dirty flag ----------------------------------
void gph_clear_current_name();
bool gph_has_name(const GraphContext *ctx);
bool gph_is_dirty(const GraphContext *ctx);
void gph_set_dirty(const GraphContext *ctx, bool flag);

// ---- queries: the expansion text into out (cap bytes, cut to fit) ------
void gdi_query(const char *name, char *out, size_t cap);
void gedi_query(const char *text, char *out, size_t cap);

// ---- the command -------------------------------------------------------
[[nodiscard]] int gdi_cmd();
[[nodiscard]] int tsnatscale_cmd();
// The series subcommands' argument parsers (the rest of the line).
[[nodiscard]] int gdi_cmd_series(const char *sub);
// Nothing may follow: the first token left gives "... not allowed", 101.
[[nodiscard]] int gdi_no_more();
// An integer (198 when not one) or a real (missing values when allowed).
[[nodiscard]] int gdi_read_int(int32_t *v);
[[nodiscard]] int gdi_read_real(double *v, bool allow_missing);
