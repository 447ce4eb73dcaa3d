// Graph-unit lengths in the devices' units.
#include "graphics/core/gdevunits.h"

#include "graphics/core/gphctx.h"

double gdev_to_points(const GraphContext *ctx, double v) {
  if (ctx->page_height == 0) return 0;
  return v * 72 * ctx->ysize / ctx->page_height;
}
