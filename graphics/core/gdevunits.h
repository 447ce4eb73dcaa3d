// Lengths of graph units as the output devices measure them.
#pragma once

struct GraphContext;

// A vertical length in graph units as points: v × 72 × ysize / page
// height; 0 on a page without height.
double gdev_to_points(const GraphContext *ctx, double v);
