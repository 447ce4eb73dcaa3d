// The PostScript writer: its record, owned by the caller for one export, owned by the caller for one export: the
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
  uint8_t eps;        // Encapsulated PostScript
  uint8_t page_done;  // the trailer has been written
  uint8_t failed;     // a write fell short
};

// The writer as a graph device with its record as user data: the header at
// the page record, the trailer ("S showpage", "%%EOF") at the end record or
// at the end of output, whichever comes first.  "Stop" for the end record.
bool ps_device(void *user, int32_t code);
