// Lengths and positions of graph units as the output devices measure them:
// the graph-to-device mapping over a context's device rectangle, its
// inverse, and user values to graph units.
#pragma once
#include <cstdint>

struct GraphContext;

// A horizontal length in graph units as device units, rounded:
// len × (right - left - 1) / page width; and the vertical one by the
// rectangle's height and the page height.
int32_t gdev_dx(const GraphContext *ctx, int32_t len);
int32_t gdev_dy(const GraphContext *ctx, int32_t len);
// Device positions: x from the rectangle's left, y up from its bottom.
int32_t gdev_x(const GraphContext *ctx, int32_t x);
int32_t gdev_y(const GraphContext *ctx, int32_t y);
// Device positions back to graph units; both by the horizontal scale.
double gdev_inv_x(const GraphContext *ctx, int32_t dx);
double gdev_inv_y(const GraphContext *ctx, int32_t dy);
// User values to graph units: alpha + beta × v, the natural logarithm
// first on a logarithmic axis (-749.5 for a value without one); the
// offsets by beta alone.
double gdev_xform_x(const GraphContext *ctx, double x);
double gdev_xform_y(const GraphContext *ctx, double y);
double gdev_xform_dx(const GraphContext *ctx, double dx);
double gdev_xform_dy(const GraphContext *ctx, double dy);
// A size in graph-metric units: gbeta × v.
double gdev_gscale(const GraphContext *ctx, double v);
// A vertical length in graph units as points: v × 72 × ysize / page
// height; 0 on a page without height.
double gdev_to_points(const GraphContext *ctx, double v);
