// The PostScript and EPS writer: its record, owned by the caller for one
// export; the settings it loads; the device that turns a replayed graph
// into a prolog of procedures and a page of calls to them in graph units;
// and the TIFF preview that an EPS file may carry.
#pragma once
#include <cstdint>

#include "graphics/core/dashpen.h"
#include "graphics/core/gphctx.h"

struct GphExportSettings;

// One pen of the writer's scheme copy.
struct PsPen {
  int32_t red, green, blue, thickness;
};

struct PsDevice {
  GraphContext *ctx;  // the graph being drawn
  int32_t fd;         // the output file
  // The graph size in inches used for this output.
  double out_xsize, out_ysize;
  // Cached colour definitions (0..1, -1 before the page's first) and the
  // line width in points.
  double text_rgb[3], fill_rgb[3], line_rgb[3];
  double slw;
  // Text settings.
  double textsize;
  int32_t textangle;  // whole degrees
  uint8_t texthalign, textvalign;
  uint8_t shadepattern;
  uint8_t sfill;  // 1 filled shapes, 0 hollow
  DashPen dash;
  GphDash dash_copy;
  double xratio, yratio;  // points per graph unit
  uint8_t page_done;  // the trailer has been written
  uint8_t page_open;  // a page record came: output before it writes nothing
  PsPen pens[10];
  // The overall and the seven lettered symbol magnifications (percent).
  int32_t symmag[8];
  uint8_t nuvrafonts;  // text drawn with the stroke font
  char fontface[502];
  // From the settings.
  double xsize, ysize;  // inches
  uint8_t usegphsize;
  double lmargin, tmargin;  // inches
  int32_t mag, xmag, ymag;  // percent
  uint8_t prcmyk;           // colours written as CMYK
  uint8_t preview;          // EPS with a TIFF preview
  int32_t orientation;      // 0 portrait, 1 landscape
  int32_t pagesize;
  double pageheight, pagewidth;  // inches
  uint8_t eps;  // Encapsulated PostScript
  uint8_t polygon_open;
  uint8_t failed;  // a write fell short: nothing more is written
};

// The settings of the EPS group when eps is set, else of the PostScript
// group, with the group's pen scheme; the caller sets ctx, fd and eps
// first and may change the record afterwards.
void ps_load_settings(PsDevice *ps);
// The same from a settings record of that form (the printer's, say).
void ps_load_settings_from(PsDevice *ps, const GphExportSettings *s);

// The working record of a translation to PostScript (eps false) or EPS:
// one record each, refilled on every run from s, the run's copy of the
// stored settings of its group, so that a run's options never reach the
// stored settings.  ctx and fd are the graph and the output of this run.
PsDevice *gexp_working_load(bool eps, GraphContext *ctx, int32_t fd, const GphExportSettings *s);

// The writer as a graph device with its record as user data.  Every line
// ends in CR LF and goes through the file layer's sticky write check (the
// check is reset when an output begins); after a short write nothing more is
// written and `failed` is set, so that the caller deletes the file and
// reports 693.  The trailer ("S showpage", "%%EOF") comes at the end record
// or at the end of output, whichever is first.  "Stop" for the end record.
bool ps_device(void *user, int32_t code);

// Adds the TIFF preview to the finished, closed EPS file name: the file is
// replaced by the preview header, the EPS and a TIFF of the graph's back
// buffer at one pixel per point.  0, 691 when the record has no preview or
// the TIFF cannot be made, 693 when a write fails, or the file error of an
// EPS that cannot be read (the file is then as it was).
[[nodiscard]] int eps_add_preview(GraphContext *ctx, PsDevice *ps, const char *name);
