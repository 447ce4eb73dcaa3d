// The gdi command: graph programs start a graph, set its registers, draw
// primitives and end it.  Each subcommand is checked here and then run as
// one operation on the current gdi graph, which transforms user values into
// graph units and records them through the graph context.
#include "graphics/core/gdi.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/expr/eval.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/qtag.h"
#include "engine/session/setcmd.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphrecord.h"
#include "graphics/core/natscale.h"

// The graph that the functions below work on: gdi_start sets it and gdi_close sets it back to
// null. While it is null, the drawing and register functions return 198 and do nothing.
GraphContext *gdi_current = nullptr;

namespace {

GraphContext *cur() { return gdi_current; }

// Converts a length, not a position: the axis transform and beta apply, but alpha is left out
// because an offset does not depend on the origin. With beta 50 on a linear axis, 3 becomes 150.
int32_t scaled(double beta, uint8_t transform, double v) {
  return gdi_round(beta * gdi_axis(transform, v));
}

}  // namespace

// ---- starting and ending -------------------------------------------------

int gdi_init(double xsize, double ysize, int32_t r, int32_t g, int32_t b, bool usepens,
             bool live) {
  // A live graph uses mode 2, which keeps the current graph name; mode 1 makes gdi_start clear it.
  return gdi_start(xsize, ysize, r, g, b, usepens, live ? 2 : 1);
}

int gdi_start(double xsize, double ysize, int32_t r, int32_t g, int32_t b, bool usepens,
              int mode) {
  // Must precede the lookup, which would otherwise find the context of the previously named graph.
  if (mode != 2) gph_clear_current_name();
  const char *name = gph_current_name();
  // A context that already bears the name is reused, and a new one is made only if there is none.
  // If that fails, 950 is reported and gdi_current still points to whatever it did before.
  GraphContext *c = gph_find_by_name(name);
  if (!c) c = gph_ctx_new();
  if (!c) return err_report(950);
  snprintf(c->name, sizeof c->name, "%s", name);
  gdi_current = c;
  // A reused context may have had recording or drawing switched off through gdi_record or
  // gdi_maybedraw, so both are switched on before the page begins.
  gph_set_record(c, true);
  gph_set_draw(c, true);
  if (!getcwd(c->start_dir, sizeof c->start_dir)) c->start_dir[0] = '\0';
  // Selects the context's own device before gdev_begin.
  gdev_set(c->own_device.fn, c->own_device.user, c);
  gph_ctx_load_prefs(c);
  gdev_begin(c);
  // The force flag stays on while the page begins and all the registers get their defaults; the
  // last step of gdi_resetregs turns it off.
  gph_set_force(c, true);
  (void)gph_page_begin(c, xsize, ysize, 32000, 32000, r, g, b, usepens, mode);
  return gdi_resetregs();
}

// The flag remains set until gdi_resetregs clears it, which also happens whenever a graph is
// started.
int gdi_force() {
  if (!cur()) return 198;
  gph_set_force(cur(), true);
  return 0;
}

// The order matters. gdi_symbolsize scales by xbeta and the x transform, and gdi_gm_linewidth by
// gbeta, so these must be back at 1 first; the symbol size is then 500/3, about 166.7 before
// rounding, whatever the program had set. Each of the pen, text and shade change calls follows the
// settings of its own group.
int gdi_resetregs() {
  GraphContext *c = cur();
  if (!c) return 198;
  (void)gph_set_xalpha(c, 0);
  (void)gph_set_xbeta(c, 1);
  (void)gph_set_yalpha(c, 0);
  (void)gph_set_ybeta(c, 1);
  (void)gph_set_gbeta(c, 1);
  (void)gph_set_xtransform(c, 1);
  (void)gph_set_ytransform(c, 1);
  (void)gph_set_jitter(c, 0);
  (void)gph_set_jitterseed(c, 0);
  (void)gph_set_xbounds(c, 0, 1);
  (void)gph_set_ybounds(c, 0, 1);
  (void)gph_set_symbol(c, 255);
  (void)gdi_symbolsize(500.0 / 3);
  (void)gph_set_pen(c, 1);
  (void)gph_set_linergb(c, 255, 255, 255);
  (void)gdi_gm_linewidth(1);
  (void)gph_pen_change(c);
  (void)gph_set_connect_type(c, 1);
  (void)gph_set_connect_missing(c, 0);
  (void)gph_set_textrgb(c, 255, 255, 255);
  (void)gph_set_textsize(c, 12);
  (void)gph_set_textangle(c, 0);
  (void)gph_set_texthalign(c, 0);
  (void)gph_set_textvalign(c, 0);
  (void)gph_set_textfont(c, "default");
  (void)gph_text_change(c);
  (void)gph_set_shadergb(c, 255, 255, 255);
  (void)gph_set_shadelevel(c, 100);
  (void)gph_set_shadepattern(c, 99);
  (void)gph_shade_change(c);
  gph_set_force(c, false);
  return 0;
}

// Does nothing without a current graph, so a second call is harmless. Recording and drawing are
// switched on again first, because the program may have left them off and the final update and
// page end are to go through both. The device is ended after the page, and the context is let go
// of but not freed here.
void gdi_close() {
  GraphContext *c = cur();
  if (!c) return;
  gph_set_record(c, true);
  gph_set_draw(c, true);
  (void)gph_update(c);
  (void)gph_page_end(c);
  (void)gdev_end(c);
  gdi_current = nullptr;
}

// ---- drawing ----------------------------------------------------------------

#define GDI_NEED(c)              \
  GraphContext *c = cur();       \
  if (!c) return 198

// Positions take the full mapping: with alpha 1000 and beta 50 on a linear axis, 3 becomes 1150.
// The result of the gph call is dropped, here and in the other drawing functions, so 0 means only
// that a graph was current.
int gdi_moveto(double x, double y) {
  GDI_NEED(c);
  (void)gph_moveto(c, gdi_round(gdi_graph_x(c, x)), gdi_round(gdi_graph_y(c, y)));
  return 0;
}
int gdi_lineto(double x, double y) {
  GDI_NEED(c);
  (void)gph_lineto(c, gdi_round(gdi_graph_x(c, x)), gdi_round(gdi_graph_y(c, y)));
  return 0;
}
// Each axis uses its own beta, so equal user offsets can give unequal distances on the page.
int gdi_rmoveto(double dx, double dy) {
  GDI_NEED(c);
  (void)gph_rmoveto(c, scaled(c->xbeta, c->xtransform, dx), scaled(c->ybeta, c->ytransform, dy));
  return 0;
}
int gdi_rlineto(double dx, double dy) {
  GDI_NEED(c);
  (void)gph_rlineto(c, scaled(c->xbeta, c->xtransform, dx), scaled(c->ybeta, c->ytransform, dy));
  return 0;
}
// Graph-metric offsets use gbeta for both directions and skip the axis transforms, so a shape
// drawn with them keeps its proportions whatever the axes are.
int gdi_gm_rmoveto(double dx, double dy) {
  GDI_NEED(c);
  (void)gph_rmoveto(c, gdi_round(c->gbeta * dx), gdi_round(c->gbeta * dy));
  return 0;
}
int gdi_gm_rlineto(double dx, double dy) {
  GDI_NEED(c);
  (void)gph_rlineto(c, gdi_round(c->gbeta * dx), gdi_round(c->gbeta * dy));
  return 0;
}
int gdi_line(double x0, double y0, double x1, double y1) {
  GDI_NEED(c);
  (void)gph_line(c, gdi_round(gdi_graph_x(c, x0)), gdi_round(gdi_graph_y(c, y0)),
                 gdi_round(gdi_graph_x(c, x1)), gdi_round(gdi_graph_y(c, y1)));
  return 0;
}
int gdi_rectangle(double x0, double y0, double x1, double y1) {
  GDI_NEED(c);
  // The test is on user values before rounding. A rectangle from x 2 to 2 is dropped without an
  // error, while a very thin one is still recorded even if its edges round to the same graph unit.
  if (x1 - x0 == 0 || y1 - y0 == 0) return 0;
  (void)gph_rect(c, gdi_round(gdi_graph_x(c, x0)), gdi_round(gdi_graph_y(c, y0)),
                 gdi_round(gdi_graph_x(c, x1)), gdi_round(gdi_graph_y(c, y1)));
  return 0;
}
int gdi_point(double x, double y) {
  GDI_NEED(c);
  (void)gph_point(c, gdi_round(gdi_graph_x(c, x)), gdi_round(gdi_graph_y(c, y)));
  return 0;
}
int gdi_cpoint() {
  GDI_NEED(c);
  (void)gph_cpoint(c);
  return 0;
}
int gdi_sleep(int32_t ms) {
  GDI_NEED(c);
  (void)gph_sleep(c, ms);
  return 0;
}
int gdi_update() {
  GDI_NEED(c);
  (void)gph_update(c);
  return 0;
}
// The radius is scaled as a horizontal length only, so ybeta has no effect on it. The angles are
// passed on unchanged.
int gdi_pieslice(double x, double y, double r, double a0, double a1) {
  GDI_NEED(c);
  (void)gph_pieslice(c, gdi_round(gdi_graph_x(c, x)), gdi_round(gdi_graph_y(c, y)),
                     scaled(c->xbeta, c->xtransform, r), a0, a1);
  return 0;
}
int gdi_polybegin() {
  GDI_NEED(c);
  // A begin inside an open polygon is ignored, as is an end without one in gdi_polyend, so begin
  // and end records are not nested or left unpaired by repeated calls.
  if (!c->polygon_open) (void)gph_poly_begin(c);
  return 0;
}
int gdi_polyend() {
  GDI_NEED(c);
  if (c->polygon_open) (void)gph_poly_end(c);
  return 0;
}

namespace {

// {c name} directives replaced by their characters, at most 503 bytes.
std::string decode_text(const char *text) {
  std::string out;
  // Each pass adds exactly one byte and the size is tested before it, so the result stops at
  // QTAG_DECODED_MAX. A directive counts as the one byte it yields, not as its length in the
  // source.
  for (const char *p = text; *p && out.size() < QTAG_DECODED_MAX; ++p) {
    unsigned char ch;
    // A brace that does not start a valid directive returns null and is copied as an ordinary
    // character; ch is read only after a success.
    const char *end = *p == '{' ? qtag_decode_one(p, &ch) : nullptr;
    if (end) {
      out += (char)ch;
      // end is the last character of the directive, and the loop's own increment steps past it.
      p = end;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace

int gdi_text(double x, double y, const char *text) {
  GDI_NEED(c);
  const std::string t = decode_text(text);
  // Tested after decoding, so an empty text leaves no record and still returns 0.
  if (t.empty()) return 0;
  (void)gph_text(c, gdi_round(gdi_graph_x(c, x)), gdi_round(gdi_graph_y(c, y)), t.c_str());
  return 0;
}
int gdi_ctext(const char *text) {
  GDI_NEED(c);
  const std::string t = decode_text(text);
  if (t.empty()) return 0;
  (void)gph_ctext(c, t.c_str());
  return 0;
}

// ---- registers ------------------------------------------------------------

#define GDI_SETTER(fn, call)   \
  int fn {                     \
    GDI_NEED(c);               \
    (void)call;                \
    return 0;                  \
  }

// Register setters, each returning 198 without a graph. The gm variants multiply by gbeta at the
// time of the call, so a later gdi_gbeta does not rescale values already set. A gm text size
// becomes points through the page: 200 with gbeta 1, ysize 4 and page height 32000 gives 1.8. A gm
// symbol size is halved, 100 becoming 50. The dash block is split into its leading count and the
// positions after it.
GDI_SETTER(gdi_pen(int32_t pen), gph_set_pen(c, pen))
GDI_SETTER(gdi_scatterline_connect_type(int32_t code), gph_set_connect_type(c, code))
GDI_SETTER(gdi_scatterline_connect_missing(int32_t flag), gph_set_connect_missing(c, flag))
GDI_SETTER(gdi_linergb(int32_t r, int32_t g, int32_t b), gph_set_linergb(c, r, g, b))
GDI_SETTER(gdi_gm_linewidth(double w), gph_set_linewidth(c, c->gbeta * w))
GDI_SETTER(gdi_linedash(const int32_t *block), gph_set_linedash(c, block[0], block + 1))
GDI_SETTER(gdi_penchange(), gph_pen_change(c))
GDI_SETTER(gdi_shadergb(int32_t r, int32_t g, int32_t b), gph_set_shadergb(c, r, g, b))
GDI_SETTER(gdi_shadelevel(double level), gph_set_shadelevel(c, level))
GDI_SETTER(gdi_shadepattern(int32_t code), gph_set_shadepattern(c, code))
GDI_SETTER(gdi_shadechange(), gph_shade_change(c))
GDI_SETTER(gdi_textrgb(int32_t r, int32_t g, int32_t b), gph_set_textrgb(c, r, g, b))
GDI_SETTER(gdi_textsize(double points), gph_set_textsize(c, points))
GDI_SETTER(gdi_gm_textsize(double size),
           gph_set_textsize(c, c->page_height ? c->gbeta * size * 72 * c->ysize / c->page_height
                                              : 0))
GDI_SETTER(gdi_textangle(int32_t tenths), gph_set_textangle(c, tenths))
GDI_SETTER(gdi_texthalign(int32_t code), gph_set_texthalign(c, code))
GDI_SETTER(gdi_textvalign(int32_t code), gph_set_textvalign(c, code))
GDI_SETTER(gdi_textchange(), gph_text_change(c))
GDI_SETTER(gdi_xalpha(double v), gph_set_xalpha(c, v))
GDI_SETTER(gdi_xbeta(double v), gph_set_xbeta(c, v))
GDI_SETTER(gdi_yalpha(double v), gph_set_yalpha(c, v))
GDI_SETTER(gdi_ybeta(double v), gph_set_ybeta(c, v))
GDI_SETTER(gdi_gbeta(double v), gph_set_gbeta(c, v))
GDI_SETTER(gdi_xtransform(int32_t code), gph_set_xtransform(c, code))
GDI_SETTER(gdi_ytransform(int32_t code), gph_set_ytransform(c, code))
GDI_SETTER(gdi_gm_jitter(double v), gph_set_jitter(c, c->gbeta * v))
GDI_SETTER(gdi_jitterseed(double v), gph_set_jitterseed(c, v))
GDI_SETTER(gdi_xbounds(double lo, double hi), gph_set_xbounds(c, lo, hi))
GDI_SETTER(gdi_ybounds(double lo, double hi), gph_set_ybounds(c, lo, hi))
GDI_SETTER(gdi_symbol(int32_t code), gph_set_symbol(c, code))
GDI_SETTER(gdi_symbolsize(double size), gph_set_symbolsize(c, scaled(c->xbeta, c->xtransform, size)))
GDI_SETTER(gdi_gm_symbolsize(double size), gph_set_symbolsize(c, gdi_round(c->gbeta * size / 2)))

int gdi_textfont(const char *name) {
  GDI_NEED(c);
  char font[GPH_FONT_SIZE];
  // A name longer than the buffer is cut to GPH_FONT_SIZE - 1 characters and still terminated.
  snprintf(font, sizeof font, "%s", name);
  (void)gph_set_textfont(c, font);
  return 0;
}

// Without a graph this does nothing and reports nothing. The choice lasts until gdi_start or
// gdi_close switches recording on again.
void gdi_record(bool on) {
  if (cur()) gph_set_record(cur(), on);
}
void gdi_maybedraw(bool on) {
  if (cur()) gph_set_draw(cur(), on);
}

// All four pointers receive results, and n also carries the requested count in. A request below 2
// leaves the range alone and describes it by its two ends: 0 to 10 gives n 2 and delta 10.
int gdi_natscale(double *min, double *max, int32_t *n, double *delta) {
  if (*n >= 2) {
    // The inputs are passed by value, so writing the results back to the same min and max cannot
    // disturb them.
    const int32_t count = natscale_compute(*min, *max, *n, min, max, delta);
    // On failure n keeps the requested count; otherwise it takes the count actually computed,
    // which may differ.
    if (count < 0) return 198;
    *n = count;
    return 0;
  }
  *n = 2;
  *delta = *max - *min;
  return 0;
}
