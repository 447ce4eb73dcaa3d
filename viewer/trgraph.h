// The graph converters of translate: a graph file or a Graph window replayed
// through the PostScript/EPS writer, the printer or a metafile, and a Graph
// window's picture as PNG or TIFF.
#pragma once

#include "viewer/trgsettings.h"

// The options a graph translator reads from the command: the settings of
// its family for this run (a copy of the stored record with the options
// applied); width and height of the bitmap translators (0 when not given or
// not above 0).
struct TrGraphOptions {
  TrGraphSettings settings{};
  int width = 0, height = 0;
};
// Reads the options of the graph translator code; 0 or the option's error.
// The bitmap translators read only width and height.
[[nodiscard]] int tr_graph_options(int code, TrGraphOptions *opts);

// The inputs of one graph conversion: the open graph file (-1 for a window),
// the file layer's open flags for the output (opened by the converter once
// its graph is found), the names as typed (an empty target for the printer)
// and the window name of `name` ("" when not given).
struct TrGraphRun {
  int code;
  int in, mode;
  const char *source, *target;
  const char *window;
  TrGraphOptions opts;
};
// Runs the converter of run.code (a graph translator); the output is opened,
// put in place or given up here.  0, or the code after its message.
[[nodiscard]] int tr_graph_convert(const TrGraphRun &run);
