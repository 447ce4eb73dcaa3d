// The PostScript writer's record, owned by the caller for one export: the
// graph it draws and the writer's copy of the pen scheme, which the pen
// colour and width rules read.
#pragma once
#include <cstdint>

struct GraphContext;

// One pen of the writer's scheme copy.
struct PsPen {
  int32_t red, green, blue, thickness;
};

struct PsDevice {
  GraphContext *ctx;  // the graph being drawn
  int32_t fd;         // the output file
  PsPen pens[10];
  // The overall and the seven lettered symbol magnifications (percent).
  int32_t symmag[8];
};
