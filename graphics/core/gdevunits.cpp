// The devices' coordinate functions: graph units to device units over the
// context's device rectangle (left, top, right, bottom), and back.
#include "graphics/core/gdevunits.h"

#include "graphics/core/gdi.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/muldiv.h"

int32_t gdev_dx(const GraphContext *ctx, int32_t len) {
  return muldiv_round(len, ctx->dev_rect[2] - ctx->dev_rect[0] - 1, ctx->page_width);
}

int32_t gdev_dy(const GraphContext *ctx, int32_t len) {
  return muldiv_round(len, ctx->dev_rect[3] - ctx->dev_rect[1] - 1, ctx->page_height);
}

int32_t gdev_x(const GraphContext *ctx, int32_t x) { return gdev_dx(ctx, x) + ctx->dev_rect[0]; }

int32_t gdev_y(const GraphContext *ctx, int32_t y) { return ctx->dev_rect[3] - gdev_dy(ctx, y); }

// The inverse of y uses the horizontal scale as well: the devices keep the
// page's proportions, so one scale serves both.
static double inv_scale(const GraphContext *ctx) {
  const int32_t span = ctx->dev_rect[2] - ctx->dev_rect[0] - 1;
  return span != 0 ? (double)ctx->page_width / span : 0;
}

double gdev_inv_x(const GraphContext *ctx, int32_t dx) {
  return (double)(dx - ctx->dev_rect[0]) * inv_scale(ctx);
}

double gdev_inv_y(const GraphContext *ctx, int32_t dy) {
  return (double)(ctx->dev_rect[3] - dy) * inv_scale(ctx);
}

double gdev_xform_x(const GraphContext *ctx, double x) { return gdi_graph_x(ctx, x); }
double gdev_xform_y(const GraphContext *ctx, double y) { return gdi_graph_y(ctx, y); }
double gdev_xform_dx(const GraphContext *ctx, double dx) {
  return ctx->xbeta * gdi_axis(ctx->xtransform, dx);
}
double gdev_xform_dy(const GraphContext *ctx, double dy) {
  return ctx->ybeta * gdi_axis(ctx->ytransform, dy);
}
double gdev_gscale(const GraphContext *ctx, double v) { return ctx->gbeta * v; }

double gdev_to_points(const GraphContext *ctx, double v) {
  if (ctx->page_height == 0) return 0;
  return v * 72 * ctx->ysize / ctx->page_height;
}
