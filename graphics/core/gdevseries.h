// The series records walked for any output device: what each observation
// becomes (a marker, a move or line, a text) is handed to the device's own
// routines, so that the screen device and the PostScript writer share the
// loops, transforms, jitter and connect rules.
#pragma once
#include <cstdint>

struct GraphContext;

// A device's routines for the elements of a series; a null text or label
// routine draws nothing for those records.
struct GdevSeriesOut {
  void *user;
  void (*marker)(void *user, int32_t x, int32_t y, int32_t size, int32_t code);
  // A move (line false) or a line to (x, y), which becomes the current point.
  void (*point)(void *user, int32_t x, int32_t y, bool line);
  // A scattervalue text, formatted by the record's label format.
  void (*text)(void *user, int32_t x, int32_t y, const char *text);
  // A scatterlabel point with its label variable's value.
  void (*label)(void *user, int32_t x, int32_t y, double value);
};

// Walks the record's serset for the series record code, making the serset
// current for the walk and the one before current again; a serset that
// cannot be loaded draws nothing.
void gdev_series_walk(GraphContext *ctx, const GdevSeriesOut *out, int32_t code);
