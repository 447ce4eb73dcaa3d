// Settings of the graph translators: the stored PostScript, EPS, printer and
// metafile records shown, set and reset by `translator`, and the options of
// one `translate` run applied to a copy so that the stored records stay.
#pragma once
#include <cstdint>

#include "graphics/export/gexpsettings.h"

// The settings of one graph run: copies of the stored record of the
// translator's family (exp for PostScript, EPS and the printer, wmf for
// metafiles) and the final pens (red, green, blue, width; 0 the
// background) and symbol sizes (base, O, o, S, T, d, p, x).
struct TrGraphSettings {
  GphExportSettings exp;
  GphWmfSettings wmf;
  int32_t pens[10][4];
  int32_t symmag[8];
};

// Fills run from the stored record of the graph translator code and applies
// the command's options of its family; 0 or the first option's error.
[[nodiscard]] int tr_graph_settings_options(int code, TrGraphSettings *run);
// `translator query|set|reset` (op 'q', 's', 'r') of a graph translator
// whose name has been read; the rest of the command is the set's setting.
[[nodiscard]] int tr_graph_settings_cmd(int code, char op);
