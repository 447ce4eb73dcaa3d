// The recording operations: the only way drawing enters a graph context.
// Each writes one record into the context's stream (and into the older
// engine's saving file through the mirror), stores its operands in the
// context and runs the state update, returning the device's "stop".
// Coordinates and sizes written as int16 are clamped to -32768..32767
// first, so that the device and a replay of the stream see the same value.
#pragma once
#include <cstdint>

#include "graphics/core/gphctx.h"

// The graph version byte of the header: gdi graphs and older-engine graphs.
constexpr uint8_t GPH_VERSION_GDI = 33;
constexpr uint8_t GPH_VERSION_OLD = 8;
constexpr uint8_t GPH_HEADER_MARK = 132;
// Longest text and font name a caller may record; longer ones are refused
// (nothing recorded or drawn, false returned), never cut.
constexpr int32_t GPH_TEXT_MAX = GPH_TEXT_SIZE - 1;
constexpr int32_t GPH_FONT_MAX = GPH_FONT_SIZE - 1;

// ---- drawing -------------------------------------------------------------
bool gph_line(GraphContext *ctx, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
bool gph_lineto(GraphContext *ctx, int32_t x1, int32_t y1);
bool gph_moveto(GraphContext *ctx, int32_t x0, int32_t y0);
bool gph_rect(GraphContext *ctx, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
bool gph_point(GraphContext *ctx, int32_t x0, int32_t y0);
// A negative time is taken as 0.
bool gph_sleep(GraphContext *ctx, int32_t ms);
bool gph_update(GraphContext *ctx);
bool gph_cpoint(GraphContext *ctx);
bool gph_ctext(GraphContext *ctx, const char *text);
bool gph_rlineto(GraphContext *ctx, int32_t dx, int32_t dy);
bool gph_rmoveto(GraphContext *ctx, int32_t dx, int32_t dy);
// Polygons do not nest: a begin while one is open, or an end without one,
// records nothing.
bool gph_poly_begin(GraphContext *ctx);
bool gph_poly_end(GraphContext *ctx);
bool gph_point_sized(GraphContext *ctx, int32_t x0, int32_t y0, int32_t size);
bool gph_path_begin(GraphContext *ctx);
bool gph_path_end(GraphContext *ctx);
// box: x and y of one corner, then of the opposite corner, in graph units.
bool gph_pointcloud(GraphContext *ctx, int32_t serset, int32_t xvar, int32_t yvar,
                    const int32_t box[4]);
bool gph_text(GraphContext *ctx, int32_t x0, int32_t y0, const char *text);
bool gph_pieslice(GraphContext *ctx, int32_t x0, int32_t y0, int32_t radius, double angle1,
                  double angle2);

// ---- settings: nothing is recorded when the value equals the state's,
// unless force_emit is set; the change operations only while their pending
// flag is raised -------------------------------------------------------
bool gph_set_symbol(GraphContext *ctx, int32_t symbol);
bool gph_set_symbolsize(GraphContext *ctx, int32_t size);
bool gph_set_pen(GraphContext *ctx, int32_t pen);
bool gph_set_linergb(GraphContext *ctx, int32_t red, int32_t green, int32_t blue);
bool gph_pen_change(GraphContext *ctx);
bool gph_set_shadergb(GraphContext *ctx, int32_t red, int32_t green, int32_t blue);
bool gph_set_shadelevel(GraphContext *ctx, double level);
bool gph_set_shadepattern(GraphContext *ctx, int32_t pattern);
bool gph_shade_change(GraphContext *ctx);
bool gph_set_textrgb(GraphContext *ctx, int32_t red, int32_t green, int32_t blue);
bool gph_set_textsize(GraphContext *ctx, double size);
bool gph_set_textangle(GraphContext *ctx, int32_t angle);
bool gph_set_texthalign(GraphContext *ctx, int32_t code);
bool gph_set_textvalign(GraphContext *ctx, int32_t code);
bool gph_text_change(GraphContext *ctx);
bool gph_set_xalpha(GraphContext *ctx, double v);
bool gph_set_xbeta(GraphContext *ctx, double v);
bool gph_set_yalpha(GraphContext *ctx, double v);
bool gph_set_ybeta(GraphContext *ctx, double v);
// count c, then c + 1 values (c from 0 to 19); never skipped.
bool gph_set_linedash(GraphContext *ctx, int32_t count, const int32_t *values);
bool gph_set_connect_type(GraphContext *ctx, int32_t code);
bool gph_set_connect_missing(GraphContext *ctx, int32_t flag);
bool gph_set_linewidth(GraphContext *ctx, double width);
bool gph_set_gbeta(GraphContext *ctx, double v);
bool gph_set_jitter(GraphContext *ctx, double amount);
bool gph_set_jitterseed(GraphContext *ctx, double seed);
// Skipped only when both bounds equal the state's.
bool gph_set_xbounds(GraphContext *ctx, double xmin, double xmax);
bool gph_set_ybounds(GraphContext *ctx, double ymin, double ymax);
bool gph_set_xtransform(GraphContext *ctx, int32_t code);
bool gph_set_ytransform(GraphContext *ctx, int32_t code);
bool gph_set_textfont(GraphContext *ctx, const char *name);
bool gph_set_naturally_white(GraphContext *ctx, int32_t code);
bool gph_set_usepens(GraphContext *ctx, int32_t flag);

// ---- control (no record) -------------------------------------------------
void gph_set_record(GraphContext *ctx, bool on);  // record_off = !on
void gph_set_draw(GraphContext *ctx, bool on);    // device_on
void gph_set_force(GraphContext *ctx, bool on);   // force_emit

// ---- series, drawn from a serset one record per observation --------------
bool gph_scatter(GraphContext *ctx, int32_t serset, int32_t xvar, int32_t yvar);
bool gph_scatterline(GraphContext *ctx, int32_t serset, int32_t xvar, int32_t yvar);
bool gph_scattervalue(GraphContext *ctx, int32_t serset, int32_t xvar, int32_t yvar,
                      int32_t labelvar, const char *format);
bool gph_scatterlabel(GraphContext *ctx, int32_t serset, int32_t xvar, int32_t yvar,
                      int32_t labelvar, int32_t object_key);
bool gph_scatterweight(GraphContext *ctx, int32_t serset, int32_t xvar, int32_t yvar,
                       int32_t weightvar, double scale);

// ---- pages -----------------------------------------------------------------
// Starts a new graph: the spill file (made once), writing from the start,
// the page extent (the longer side gets its limit), the header, naturally
// white and usepens (skip rule), and the page record, which resets the
// drawing state.  mode: 0 the older engine (version 8, mirrored into its
// saving file when one is open), 1 gdi, 2 gdi live (naturally white from
// the current scheme).
bool gph_page_begin(GraphContext *ctx, double xsize, double ysize, int32_t width_limit,
                    int32_t height_limit, int32_t red, int32_t green, int32_t blue,
                    int32_t usepens, int32_t mode);
// The end record; the mirror is flushed into the saving file and dropped.
bool gph_page_end(GraphContext *ctx);
