// The series records on a device context: each walks its serset's
// observations in one device call (point cloud, scatter, connected line,
// weighted markers, value and label texts), making the serset current for
// the walk and the one before current again.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/class/clsobject.h"
#include "engine/core/cells.h"
#include "engine/core/text.h"
#include "engine/output/numfmt.h"
#include "graphics/core/gdevunits.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gdidc.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphjitter.h"
#include "graphics/core/serset.h"

namespace {

bool missing(double v) { return !(v < sys_missing); }

// The point cloud: the first variable's range onto box values 0 and 2
// (vertical), the second's onto 1 and 3 (horizontal).  A variable whose
// minimum equals its maximum maps onto its box's first value.
void pointcloud(GraphContext *ctx, GdiDc *dc, int32_t nobs) {
  const int32_t *box = ctx->op_cloud_box;
  const double min0 = serset_min(ctx->xvar), max0 = serset_max(ctx->xvar);
  const double min1 = serset_min(ctx->yvar), max1 = serset_max(ctx->yvar);
  auto map = [](double v, double lo, double hi, int32_t to_lo, int32_t to_hi) {
    return hi > lo ? to_lo + (v - lo) / (hi - lo) * (to_hi - to_lo) : (double)to_lo;
  };
  for (int32_t i = 0; i < nobs; ++i) {
    const double a = serset_value(ctx->xvar, i), b = serset_value(ctx->yvar, i);
    if (missing(a) || missing(b)) continue;
    const int32_t y = gdi_saturate(map(a, min0, max0, box[0], box[2]));
    const int32_t x = gdi_saturate(map(b, min1, max1, box[1], box[3]));
    gdev_marker(ctx, dc, x, y, ctx->symbolsize, ctx->symbol);
    flush_graph_display(ctx);
  }
}

void scatter(GraphContext *ctx, GdiDc *dc, int32_t nobs, bool weighted) {
  uint32_t state = gph_jitter_state(ctx->jitterseed);
  for (int32_t i = 0; i < nobs; ++i) {
    const double vx = serset_value(ctx->xvar, i), vy = serset_value(ctx->yvar, i);
    if (missing(vx) || missing(vy)) continue;
    int32_t size = ctx->symbolsize;
    if (weighted) {
      const double w = serset_value(ctx->op_weight_var, i);
      if (missing(w) || w < 0) continue;
      size = gdi_round(std::sqrt(w) * ctx->op_weight_scale * ctx->symbolsize);
    }
    double x = gdev_xform_x(ctx, vx), y = gdev_xform_y(ctx, vy);
    if (ctx->jitter != 0)
      gph_jitter(&x, &y, &state, gdev_xform_x(ctx, ctx->xmin), gdev_xform_x(ctx, ctx->xmax),
                 gdev_xform_y(ctx, ctx->ymin), gdev_xform_y(ctx, ctx->ymax), ctx->jitter);
    gdev_marker(ctx, dc, gdi_saturate(x), gdi_saturate(y), size, ctx->symbol);
    flush_graph_display(ctx);
  }
  ctx->jitterseed = state;
}

// Connected points: straight, horizontal or vertical steps first, or
// straight with a new line wherever x decreases; a missing observation
// breaks the line unless missing values are connected over.
void scatterline(GraphContext *ctx, GdiDc *dc, int32_t nobs) {
  bool started = false;
  for (int32_t i = 0; i < nobs; ++i) {
    const double vx = serset_value(ctx->xvar, i), vy = serset_value(ctx->yvar, i);
    if (missing(vx) || missing(vy)) {
      if (ctx->connect_missing != 1) started = false;
      continue;
    }
    const int32_t x = gdi_saturate(gdev_xform_x(ctx, vx));
    const int32_t y = gdi_saturate(gdev_xform_y(ctx, vy));
    if (started && ctx->connect_type == 4 && x < ctx->cur_x) started = false;
    if (!started) {
      gdev_point(ctx, x, y, false, dc);
      started = true;
      continue;
    }
    if (ctx->connect_type == 2) gdev_point(ctx, x, ctx->cur_y, true, dc);
    else if (ctx->connect_type == 3) gdev_point(ctx, ctx->cur_x, y, true, dc);
    gdev_point(ctx, x, y, true, dc);
    flush_graph_display(ctx);
  }
}

// Value and label texts at the transformed points (no jitter): the value
// formatted by the label format, or the label object's member named after
// it (nothing for an empty or absent member).
void texts(GraphContext *ctx, GdiDc *dc, int32_t nobs, bool labels) {
  char text[GPH_TEXT_SIZE];
  for (int32_t i = 0; i < nobs; ++i) {
    const double vx = serset_value(ctx->xvar, i), vy = serset_value(ctx->yvar, i);
    if (missing(vx) || missing(vy)) continue;
    if (labels) {
      char name[64];
      gdev_label_name(serset_value(ctx->op_label_var, i), name, sizeof name);
      const char *label = cls_member_string((cls_key)ctx->op_object_key, name);
      if (!label || !*label) continue;
      snprintf(text, sizeof text, "%s", label);
    } else {
      gdi_value_text(ctx->op_label_var, i, ctx->op_label_format, text, sizeof text);
    }
    const int32_t x = gdi_saturate(gdev_xform_x(ctx, vx));
    const int32_t y = gdi_saturate(gdev_xform_y(ctx, vy));
    gdev_text(ctx, dc, x, y, text);
    flush_graph_display(ctx);
  }
}

}  // namespace

void gdev_label_name(double v, char *buf, int size) {
  if (missing(v)) {
    char text[32];
    numfmt_number_to_n(text, sizeof text, "%2.0g", v);
    snprintf(buf, (size_t)size, "__D_M%s", txt_trim(text));
  } else if (v < 0) {
    snprintf(buf, (size_t)size, "__D_N%d", (int)gdi_saturate(-v));
  } else {
    snprintf(buf, (size_t)size, "__D_%d", (int)gdi_saturate(v));
  }
}

void gdev_series(GraphContext *ctx, GdiDc *dc, int32_t code) {
  const int32_t before = serset_current_id();
  if (serset_swap_in(ctx->serset)) return;
  const int32_t nobs = serset_current_nobs();
  switch (code) {
    case GPH_OP_POINTCLOUD: pointcloud(ctx, dc, nobs); break;
    case GPH_OP_SCATTER: scatter(ctx, dc, nobs, false); break;
    case GPH_OP_SCATTERWEIGHT: scatter(ctx, dc, nobs, true); break;
    case GPH_OP_SCATTERLINE: scatterline(ctx, dc, nobs); break;
    case GPH_OP_SCATTERVALUE: texts(ctx, dc, nobs, false); break;
    case GPH_OP_SCATTERLABEL: texts(ctx, dc, nobs, true); break;
    default: break;
  }
  serset_select(before);
}
