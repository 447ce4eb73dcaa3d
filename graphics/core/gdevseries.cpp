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
#include "graphics/core/gdevseries.h"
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
void pointcloud(GraphContext *ctx, const GdevSeriesOut *out, int32_t nobs) {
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
    out->marker(out->user, x, y, ctx->symbolsize, ctx->symbol);
    flush_graph_display(ctx);
  }
}

void scatter(GraphContext *ctx, const GdevSeriesOut *out, int32_t nobs, bool weighted) {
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
    out->marker(out->user, gdi_saturate(x), gdi_saturate(y), size, ctx->symbol);
    flush_graph_display(ctx);
  }
  ctx->jitterseed = state;
}

// Connected points: straight, horizontal or vertical steps first, or
// straight with a new line wherever x decreases; a missing observation
// breaks the line unless missing values are connected over.
void scatterline(GraphContext *ctx, const GdevSeriesOut *out, int32_t nobs) {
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
      out->point(out->user, x, y, false);
      started = true;
      continue;
    }
    if (ctx->connect_type == 2) out->point(out->user, x, ctx->cur_y, true);
    else if (ctx->connect_type == 3) out->point(out->user, ctx->cur_x, y, true);
    out->point(out->user, x, y, true);
    flush_graph_display(ctx);
  }
}

// Texts at the transformed points (no jitter): scattervalue's formatted
// values, scatterlabel's values handed over for the device to look up.
void texts(GraphContext *ctx, const GdevSeriesOut *out, int32_t nobs, bool value) {
  if (value ? !out->text : !out->label) return;
  const int var = ctx->op_label_var;
  for (int32_t i = 0; i < nobs; ++i) {
    const double vx = serset_value(ctx->xvar, i), vy = serset_value(ctx->yvar, i);
    if (missing(vx) || missing(vy)) continue;
    const int32_t x = gdi_saturate(gdev_xform_x(ctx, vx));
    const int32_t y = gdi_saturate(gdev_xform_y(ctx, vy));
    if (!value) {
      out->label(out->user, x, y, serset_value(var, i));
    } else {
      char text[GPH_TEXT_SIZE];
      gdi_value_text(var, i, ctx->op_label_format, text, sizeof text);
      out->text(out->user, x, y, text);
    }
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

void gdev_series_walk(GraphContext *ctx, const GdevSeriesOut *out, int32_t code) {
  const int32_t before = serset_current_id();
  if (serset_swap_in(ctx->serset)) return;
  const int32_t nobs = serset_current_nobs();
  switch (code) {
    case GPH_OP_POINTCLOUD: pointcloud(ctx, out, nobs); break;
    case GPH_OP_SCATTER: scatter(ctx, out, nobs, false); break;
    case GPH_OP_SCATTERWEIGHT: scatter(ctx, out, nobs, true); break;
    case GPH_OP_SCATTERLINE: scatterline(ctx, out, nobs); break;
    case GPH_OP_SCATTERVALUE: texts(ctx, out, nobs, true); break;
    case GPH_OP_SCATTERLABEL: texts(ctx, out, nobs, false); break;
    default: break;
  }
  serset_select(before);
}

namespace {

struct DcSeries {
  GraphContext *ctx;
  GdiDc *dc;
};

void dc_marker(void *user, int32_t x, int32_t y, int32_t size, int32_t code) {
  auto *d = static_cast<DcSeries *>(user);
  gdev_marker(d->ctx, d->dc, x, y, size, code);
}

void dc_point(void *user, int32_t x, int32_t y, bool line) {
  auto *d = static_cast<DcSeries *>(user);
  gdev_point(d->ctx, x, y, line, d->dc);
}

void dc_text(void *user, int32_t x, int32_t y, const char *text) {
  auto *d = static_cast<DcSeries *>(user);
  gdev_text(d->ctx, d->dc, x, y, text);
}

// The label object's member named after the value; nothing for an empty or
// absent member.
void dc_label(void *user, int32_t x, int32_t y, double value) {
  auto *d = static_cast<DcSeries *>(user);
  char name[64];
  gdev_label_name(value, name, sizeof name);
  const char *label = cls_member_string((cls_key)d->ctx->op_object_key, name);
  if (!label || !*label) return;
  char text[GPH_TEXT_SIZE];
  snprintf(text, sizeof text, "%s", label);
  gdev_text(d->ctx, d->dc, x, y, text);
}

}  // namespace

void gdev_series(GraphContext *ctx, GdiDc *dc, int32_t code) {
  DcSeries d{ctx, dc};
  const GdevSeriesOut out{&d, dc_marker, dc_point, dc_text, dc_label};
  gdev_series_walk(ctx, &out, code);
}
