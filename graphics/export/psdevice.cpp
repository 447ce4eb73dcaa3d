// The PostScript writer as a graph device: the prolog of procedures at the
// page record, every drawing record as a call of one of them in graph units
// (which the procedures scale to points), colour, width and font
// definitions when they change, and the trailer.
#include "graphics/export/psdevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/class/clsstore.h"
#include "engine/output/pswriter.h"
#include "engine/session/filelayer.h"
#include "graphics/core/gdevseries.h"
#include "graphics/core/gphscheme.h"
#include "graphics/core/muldiv.h"
#include "graphics/core/strokefont.h"
#include "graphics/export/gexpsettings.h"

namespace {

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
double rnd(double v) { return std::floor(v + 0.5); }
int32_t irnd(double v) {
  const double r = rnd(v);
  // Only a NaN differs from itself. It becomes 0, and the clamp below keeps infinities and large
  // values inside the range where the cast to int32_t is defined.
  if (!(r == r)) return 0;
  return (int32_t)std::clamp(r, -2147483648.0, 2147483647.0);
}

// After the first short write nothing more is sent, so callers need not test each line; ps->failed
// keeps the outcome. The text goes out as it stands, so a percent sign is doubled for escaping
// only where the line has passed through ps_format.
void put(PsDevice *ps, const std::string &text) {
  if (ps->failed) return;
  const std::string line = text + "\r\n";
  if (file_write_checked(ps->fd, line.data(), line.size())) ps->failed = 1;
}

// ---- the prolog ------------------------------------------------------------------

// The procedures, one statement a line: "{" opens a conditional block (its
// line written as it stands, its statements indented once more), "}" closes
// it; @L, @F and @T stand for the line, fill and text colour statements.
struct PsProc {
  const char *name;
  // Unused entries are null and end the loop in procedures(), so a body may hold at most 47
  // strings.
  const char *body[48];
};

// PostScript takes operands from the top of the stack, so y is scaled and stored before x. For
// "100 200 Sm" the 200 is on top and becomes y. Procedures with two points therefore list the
// second point first.
#define XY_IN(x, y) "yratio mul", "/" y " exch def", "xratio mul", "/" x " exch def"
#define RECT_PATH "x0 y1 lineto x1 y1 lineto x1 y0 lineto x0 y0 lineto"
// Pops the string, size, angle, y and x, the reverse of the order in which text() writes them.
// angle2p is the negated angle, with which the procedures turn the axes back after showing the
// string; otherwise the rotation would carry over into everything drawn later.
#define TXT_HEAD                                                                             \
  "/sp exch def", "yratio mul", "/sizep exch def", "dup", "/anglep exch def", "0 exch sub", \
      "/angle2p exch def", XY_IN("x0p", "y0p"), "@T"
// A radius is scaled by xratio alone, so circles stay round even when xratio and yratio differ.
#define R_IN "/sfill exch def", "xratio mul", "/r exch def"
#define TRI_PATH "xcen ytop moveto xright ybot lineto xleft ybot lineto xcen ytop lineto"
#define OLDTRI_PATH "x1 y1 moveto x2 y2 lineto x3 y3 lineto x1 y1 lineto"
#define DIA_PATH "x0 y0 moveto x1 y1 lineto x2 y2 lineto x3 y3 lineto x0 y0 lineto"
#define PIE_PATH "newpath x y moveto x y r a0 a1 arc closepath"
#define MARK_IN "xratio mul", "/r exch def", XY_IN("x", "y")

// The operands each body pops must match the line its caller writes, in number and order. The
// bodies name Slw and the colour definitions without binding them, so a later redefinition takes
// effect at the next call. Lcs leaves the old line cap on the stack for Lcr to take back, so the
// two go in pairs. Stri is equilateral about its centre: r 12 puts the tip 12 above, the base 6
// below and the corners about 10.4 to each side. Sep fills inside gsave and grestore because fill
// would otherwise consume the path that stroke needs.
const PsProc PROCS[] = {
    {"Sbgfill",
     {"/y1 exch def", "/x1 exch def", "/y0 exch def", "/x0 exch def", "x0 y0 moveto", RECT_PATH,
      "fill"}},
    {"Spt",
     {XY_IN("xp", "yp"), "@L", "newpath", "xp yp moveto", "xp Slw add yp", "lineto",
      "currentlinecap", "1 setlinecap", "stroke", "setlinecap"}},
    {"Sln",
     {XY_IN("x1p", "y1p"), XY_IN("x0p", "y0p"), "Slw setlinewidth", "@L",
      "x0p y0p M x1p y1p lineto S"}},
    {"Stxtl", {TXT_HEAD, "x0p y0p M anglep rotate sizep fntsize sp show stroke angle2p rotate"}},
    {"Stxtc",
     {TXT_HEAD,
      "x0p y0p M anglep rotate sizep fntsize sp stringwidth exch -2 div exch rm sp show stroke "
      "angle2p rotate"}},
    {"Stxtr",
     {TXT_HEAD,
      "x0p y0p M anglep rotate sizep fntsize sp stringwidth 1 index -1 mul exch rm pop sp show "
      "stroke angle2p rotate"}},
    {"Srect",
     {"/sfill exch def", XY_IN("x1", "y1"), XY_IN("x0", "y0"), "sfill 1 eq {", "@F",
      "x0 y0 moveto", RECT_PATH, "fill", "}", "Slw setlinewidth", "@L", "x0 y0 moveto", RECT_PATH,
      "stroke"}},
    {"Stri",
     {R_IN, XY_IN("x0", "y0"), "/xcen x0 def", "y0 r add", "/ytop exch def", "r 2 div",
      "y0 exch sub", "/ybot exch def", "r 3 sqrt 2 div mul dup", "xcen exch sub",
      "/xleft exch def", "xcen add", "/xright exch def", "sfill 1 eq {", "@F", TRI_PATH " fill",
      "}", "Slw setlinewidth", "@L", TRI_PATH " stroke"}},
    {"Soldtri",
     {R_IN, XY_IN("x0", "y0"), "x0 r sub", "/x1 exch def", "y0 r sub", "/y1 exch def",
      "x0 r add", "/x2 exch def", "y0 r sub", "/y2 exch def", "/x3 x0 def", "y0 r add",
      "/y3 exch def", "sfill 1 eq {", "@F", OLDTRI_PATH " fill", "}", "Slw setlinewidth", "@L",
      OLDTRI_PATH " stroke"}},
    {"Sdia",
     {R_IN, XY_IN("x", "y"), "x r sub", "/x0 exch def", "/y0 y def", "/x1 x def", "y r sub",
      "/y1 exch def", "x r add", "/x2 exch def", "/y2 y def", "/x3 x def", "y r add",
      "/y3 exch def", "sfill 1 eq  {", "@F", DIA_PATH " fill", "}", "Slw setlinewidth", "@L",
      DIA_PATH " stroke"}},
    {"Scc",
     {"/sfill exch def", "xratio mul", "/r0 exch def", XY_IN("x0", "y0"), "sfill 1 eq {", "@F",
      "x0 y0 r0 0 360 arc fill", "}", "Slw setlinewidth", "@L", "x0 y0 r0 0 360 arc stroke"}},
    {"Spie",
     {"/sfill exch def", "/a1 exch def", "/a0 exch def", "xratio mul", "/r exch def",
      XY_IN("x", "y"), "sfill 1 eq {", "@F", PIE_PATH, "fill", "}", "Slw setlinewidth", "@L",
      PIE_PATH, "stroke"}},
    {"Splu",
     {MARK_IN, "x r sub", "/x0 exch def", "x r add", "/x1 exch def", "x0 y M x1 y L", "y r sub",
      "/y0 exch def", "y r add", "/y1 exch def", "x y0 M x y1 L"}},
    {"Scro",
     {MARK_IN, "x r sub", "/x0 exch def", "y r sub", "/y0 exch def", "x r add", "/x1 exch def",
      "y r add", "/y1 exch def", "x0 y0 M x1 y1 L", "x r add", "/x0 exch def", "y r sub",
      "/y0 exch def", "x r sub", "/x1 exch def", "y r add", "/y1 exch def", "x0 y0 M x1 y1 L"}},
    {"Sm", {XY_IN("x", "y"), "x y M"}},
    {"Sl", {XY_IN("x", "y"), "x y L"}},
    {"SPl", {XY_IN("x", "y"), "x y PL"}},
    {"Lcs", {"currentlinecap", "1 setlinecap"}},
    {"Lcr", {"setlinecap"}},
    {"Sbp", {"newpath"}},
    {"Sep",
     {"/sfill exch def", "closepath", "sfill 1 eq  {", "@F", "gsave", "fill", "grestore", "}",
      "Slw setlinewidth", "@L", "Lcs", "stroke", "Lcr"}},
};

#undef XY_IN
#undef RECT_PATH
#undef TXT_HEAD
#undef R_IN
#undef TRI_PATH
#undef OLDTRI_PATH
#undef DIA_PATH
#undef PIE_PATH
#undef MARK_IN

// Takes the existing font name and then the new one from the stack. The FID entry is left out of
// the copy because definefont gives the new font its own.
const char *const MAKE_FONT[] = {
    "/MF { % make new latin1 encoded font",
    "  /newfontname exch def",
    "  /fontname exch def",
    "  /fontdict fontname findfont def",
    "  /newfont fontdict maxlength dict def",
    "  fontdict {",
    "  exch dup /FID eq {pop pop} {exch newfont 3 1 roll put} ifelse",
    "  } forall",
    "  newfont /FontName newfontname put",
    "  newfont /Encoding ISOLatin1Encoding put",
    "  newfontname newfont definefont pop",
    "} def",
};

// The statement names a definition such as Slrgb and not the numbers themselves. define_colour
// rewrites that definition, so the procedures can be written once, before any colour is known.
std::string colour_statement(const PsDevice *ps, char which) {
  const char *name = which == 'L' ? "Sl" : which == 'F' ? "Ss" : "St";
  return std::string(name) + (ps->prcmyk ? "cmyk setcmykcolor" : "rgb setrgbcolor");
}

void procedures(PsDevice *ps) {
  for (const PsProc &p : PROCS) {
    put(ps, ps_format("/%s {", p.name));
    std::string indent = "\t";
    for (const char *const *st = p.body; *st; ++st) {
      const std::string s = *st;
      if (s == "}") {
        indent = "\t";
        put(ps, "\t} if");
      } else if (s[0] == '@') {
        put(ps, indent + colour_statement(ps, s[1]));
      } else {
        put(ps, indent + s);
        // A statement ending in an open brace starts the conditional block, so what follows is
        // indented by two tabs until the "}" entry sets it back to one.
        if (s.back() == '{') indent = "\t\t";
      }
    }
    put(ps, "} def");
  }
  put(ps, "/cp {currentpoint} def ");
  put(ps, "/M {moveto} def ");
  put(ps, "/rm {rmoveto} def ");
  put(ps, "/S {stroke} def ");
  const char *set = ps->prcmyk ? "Slcmyk setcmykcolor" : "Slrgb setrgbcolor";
  // L strokes at once and so ends the path, while PL only adds a segment and leaves the path open
  // for Sep to close, fill and stroke.
  put(ps, ps_format("/L {Slw setlinewidth %s lineto Lcs S Lcr} def ", set));
  put(ps, ps_format("/PL {Slw setlinewidth %s lineto} def ", set));
  for (const char *line : MAKE_FONT) put(ps, line);
  const char *f = ps->fontface;
  put(ps, ps_format("/%s /%s-Latin1 MF", f, f));
  put(ps, ps_format("/reg {/%s-Latin1 findfont 1 scalefont setfont } def ", f));
  put(ps, ps_format("/fntsize {/%s-Latin1 findfont exch scalefont setfont } def ", f));
}

// A colour in 0..1 as its three RGB or four CMYK values, "%.3f" each.
std::string colour_values(const PsDevice *ps, const double rgb[3]) {
  if (!ps->prcmyk) return ps_format("%.3f %.3f %.3f", rgb[0], rgb[1], rgb[2]);
  double c, m, y, k;
  ps_cmyk(rgb[0], rgb[1], rgb[2], &c, &m, &y, &k);
  return ps_format("%.3f %.3f %.3f %.3f", c, m, y, k);
}

// An upper value of the integer bounding box: a whole number as it is,
// anything else rounded up past it.
int32_t box_upper(double v) { return irnd(v == std::floor(v) ? v : v + 1); }

void prolog(PsDevice *ps) {
  GraphContext *ctx = ps->ctx;
  ps->out_xsize = ps->usegphsize ? ctx->xsize : ps->xsize;
  ps->out_ysize = ps->usegphsize ? ctx->ysize : ps->ysize;
  const double mag = ps->mag / 100.0, xmag = ps->xmag / 100.0, ymag = ps->ymag / 100.0;
  // Width and height of the drawing in points, at 72 to the inch: 6 inches at 100 percent
  // throughout gives 432. Magnification is in percent, and mag multiplies both axes on top of xmag
  // or ymag.
  const double W = ps->out_xsize * 72 * mag * xmag, H = ps->out_ysize * 72 * mag * ymag;
  ps->slw = ctx->linewidth;
  ps_pen_width(ps, 0, &ps->slw);
  // Points per graph unit: 432 points over a page width of 6000 units gives 0.072. An empty page
  // gives 0 and avoids the division.
  ps->xratio = ctx->page_width ? ps->out_xsize * 72 / ctx->page_width * mag * xmag : 0;
  ps->yratio = ctx->page_height ? ps->out_ysize * 72 / ctx->page_height * mag * ymag : 0;
  // No colour component is negative, so the first pen, shade or text change after the prolog
  // always writes its definition.
  for (int i = 0; i < 3; ++i) ps->text_rgb[i] = ps->fill_rgb[i] = ps->line_rgb[i] = -1;
  const bool landscape = ps->orientation == 1;
  // Landscape turns the drawing by a quarter, so the box on the paper swaps its width and height.
  const double bw = landscape ? H : W, bh = landscape ? W : H;
  if (ps->eps) {
    put(ps, "%!PS-Adobe-2.0 EPSF-2.0");
    put(ps, "%% This is a Nuvra generated postscript file");
    put(ps, ps_format("%%%%BoundingBox: %d %d %d %d", 0, 0, box_upper(bw), box_upper(bh)));
    put(ps, ps_format("%%%%HiResBoundingBox: %.3f %.3f %.3f %.3f", 0.0, 0.0, bw, bh));
    put(ps, ps_format("%%%%DocumentNeededResources: font %s", ps->fontface));
  } else {
    put(ps, "%!PS-Adobe-2.0");
    put(ps, "%% This is a Nuvra generated postscript file");
  }
  put(ps, ps_format("/xratio %.6f def", ps->xratio));
  put(ps, ps_format("/yratio %.6f def", ps->yratio));
  procedures(ps);
  // PostScript measures from the bottom of the page, so this is the height in inches of the
  // graph's lower edge. A page of 11 with a graph 4 high and a top margin of 1 gives 6, or 432
  // points.
  const double top = ps->pageheight - (mag * ps->out_ysize * ymag + ps->tmargin);
  if (ps->eps && landscape) {
    // After this shift and the turn by -90 degrees, a point (x, y) lands at (y, W - x), which
    // fills the box of H by W from the origin.
    put(ps, ps_format("%.4f %.4f translate", 0.0, W));
    put(ps, "-90 rotate");
  } else if (!ps->eps && ps->orientation == 0) {
    put(ps, ps_format("%.4f %.4f translate", ps->lmargin * 72, top * 72));
  } else if (!ps->eps && landscape) {
    // On the turned page the graph's top faces the right edge of the paper and its left side faces
    // the top edge. The top margin is therefore taken off the page width and the left margin off
    // the page height.
    put(ps, ps_format("%.4f %.4f translate", (ps->pagewidth - (mag * ps->out_ysize * ymag + ps->tmargin)) * 72,
                (ps->pageheight - ps->lmargin) * 72));
    put(ps, "-90 rotate");
  }
  put(ps, ps_format("/Slw %.3f def", ps->slw));
  int32_t r = ctx->background_rgb[0], g = ctx->background_rgb[1], b = ctx->background_rgb[2];
  ps_pen_colour(ps, 0, &r, &g, &b);
  const double bg[3] = {r / 255.0, g / 255.0, b / 255.0};
  put(ps, colour_values(ps, bg) + (ps->prcmyk ? " setcmykcolor" : " setrgbcolor"));
  // W and H are already in points, and Sbgfill is the one drawing procedure that does not scale
  // its operands. It fills with the current colour, which the line before has just set.
  put(ps, ps_format("%d %d %.3f %.3f Sbgfill", 0, 0, W, H));
}

void trailer(PsDevice *ps) {
  // Both the end record and the end of the device come here. page_done lets only the first of them
  // write showpage, and without an opened page nothing is written.
  if (!ps->page_done && ps->page_open) {
    put(ps, "S showpage");
    put(ps, "%%EOF");
  }
  ps->page_done = 1;
}

// ---- settings changes ----------------------------------------------------------------

bool same(const double a[3], const double b[3]) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// A colour definition when it differs from the cache.
void define_colour(PsDevice *ps, const char *stem, double cache[3], const double rgb[3]) {
  // Exact comparison is enough because the same integer inputs always compute to the same doubles.
  if (same(cache, rgb)) return;
  std::copy_n(rgb, 3, cache);
  put(ps, ps_format("/%s%s {", stem, ps->prcmyk ? "cmyk" : "rgb") + colour_values(ps, rgb) + "} def");
}

// The pen from the state: rgb the colour to draw lines in (the line colour,
// or the text colour while stroke-font text is drawn).
void pen_change(PsDevice *ps, const int32_t rgb[3]) {
  GraphContext *ctx = ps->ctx;
  int32_t r = rgb[0], g = rgb[1], b = rgb[2];
  ps_pen_colour(ps, ctx->pen, &r, &g, &b);
  double width = ctx->linewidth;
  ps_pen_width(ps, ctx->pen, &width);
  // Lines are dashed from this copy, so a new dash in the context has no effect until a pen change
  // arrives.
  ps->dash_copy = ctx->linedash;
  if (width != ps->slw) {
    ps->slw = width;
    put(ps, ps_format("/Slw %.3f def", width));
  }
  const double c[3] = {r / 255.0, g / 255.0, b / 255.0};
  define_colour(ps, "Sl", ps->line_rgb, c);
}

void shade_change(PsDevice *ps) {
  GraphContext *ctx = ps->ctx;
  const uint8_t p = ctx->shadepattern;
  double d = 1.0;
  // Patterns 0 to 8 are tints of 10 to 90 percent, 9 is solid, 99 is not filled and 100 fills with
  // white. Any other number uses full strength and keeps the fill flag it finds.
  if (p <= 8) d = 0.1 * (p + 1), ps->sfill = 1;
  else if (p == 9) ps->sfill = 1;
  else if (p == 99) ps->sfill = 0;
  else if (p == 100) d = 0, ps->sfill = 1;
  ps->shadepattern = p;
  int32_t r = ctx->shade_rgb[0], g = ctx->shade_rgb[1], b = ctx->shade_rgb[2];
  ps_pen_colour(ps, ctx->pen, &r, &g, &b);
  // The tint moves each channel towards white. A channel of 51 is 0.2; with pattern 4 and level
  // 100, k is 0.5 and the result is 1 - 0.8 * 0.5 = 0.6.
  const double k = d * ctx->shadelevel / 100;
  const double c[3] = {1 - (1 - r / 255.0) * k, 1 - (1 - g / 255.0) * k, 1 - (1 - b / 255.0) * k};
  define_colour(ps, "Ss", ps->fill_rgb, c);
}

void text_change(PsDevice *ps) {
  GraphContext *ctx = ps->ctx;
  if (ps->nuvrafonts) {
    stroke_set_text(ctx, ctx->textsize, ctx->textangle, ctx->texthalign, ctx->textvalign);
    return;
  }
  ps->textsize = ctx->textsize;
  // The context holds tenths of a degree, and whole degrees are kept: 905 becomes 90 and 3600
  // becomes 0.
  ps->textangle = ctx->textangle / 10 % 360;
  ps->texthalign = ctx->texthalign;
  ps->textvalign = ctx->textvalign;
  int32_t r = ctx->text_rgb[0], g = ctx->text_rgb[1], b = ctx->text_rgb[2];
  ps_pen_colour(ps, ctx->pen, &r, &g, &b);
  const double c[3] = {r / 255.0, g / 255.0, b / 255.0};
  define_colour(ps, "St", ps->text_rgb, c);
}

// ---- lines ---------------------------------------------------------------------------------

bool dashed(const PsDevice *ps) { return ps->dash_copy.count > 0 && !ps->polygon_open; }

void dash_segment(void *user, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t) {
  put(static_cast<PsDevice *>(user), ps_format("%d %d %d %d Sln", x0, y0, x1, y1));
}

// The dashed-line pen restarted at a move, over the larger page extent on
// both axes, with its first point.
void dash_start(PsDevice *ps, int32_t x, int32_t y) {
  int32_t block[DASH_BLOCK];
  block[0] = ps->dash_copy.count;
  std::copy_n(ps->dash_copy.pos, GPH_DASH_MAX, block + 1);
  const double extent = std::max(ps->ctx->page_width, ps->ctx->page_height);
  dash_init(&ps->dash, block, 0, extent, 0, extent);
  dash_set_segment_callback(&ps->dash, dash_segment);
  dash_set_user_data(&ps->dash, ps);
  // The first point only sets the start of the pattern. The y value goes before x here and in
  // line_to, and the two calls must agree.
  dash_lineto(&ps->dash, y, x);
}

void move_to(PsDevice *ps, int32_t x, int32_t y) {
  GraphContext *ctx = ps->ctx;
  ctx->cur_x = ctx->dev_x = x, ctx->cur_y = ctx->dev_y = y;
  // A solid line outside a polygon needs no output here: line_to writes its own move from the
  // stored position.
  if (ps->polygon_open) put(ps, ps_format("%d %d Sm", x, y));
  else if (dashed(ps)) dash_start(ps, x, y);
}

void line_to(PsDevice *ps, int32_t x, int32_t y) {
  GraphContext *ctx = ps->ctx;
  if (ps->polygon_open) {
    put(ps, ps_format("%d %d SPl", x, y));
  } else if (dashed(ps)) {
    dash_lineto(&ps->dash, y, x);
  } else {
    // Sl strokes each segment, and stroke leaves PostScript without a current point, so the start
    // is written again every time. That is why the stored position changes only after the segment
    // is out.
    put(ps, ps_format("%d %d Sm", ctx->cur_x, ctx->cur_y));
    put(ps, ps_format("%d %d Sl", x, y));
  }
  ctx->cur_x = ctx->dev_x = x, ctx->cur_y = ctx->dev_y = y;
}

void line(PsDevice *ps, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (dashed(ps)) {
    move_to(ps, x0, y0);
    line_to(ps, x1, y1);
    return;
  }
  put(ps, ps_format("%d %d %d %d Sln", x0, y0, x1, y1));
  GraphContext *ctx = ps->ctx;
  ctx->cur_x = ctx->dev_x = x1, ctx->cur_y = ctx->dev_y = y1;
}

// ---- shapes ------------------------------------------------------------------------------------

void rect(PsDevice *ps, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  put(ps, ps_format("%d %d %d %d %d Srect", std::min(x0, x1), std::min(y0, y1), std::max(x0, x1),
              std::max(y0, y1), ps->sfill));
}

void marker(PsDevice *ps, int32_t x, int32_t y, int32_t s, int32_t code) {
  GraphContext *ctx = ps->ctx;
  ctx->cur_x = ctx->dev_x = x, ctx->cur_y = ctx->dev_y = y;
  // Codes 4 to 7 are drawn at two thirds of the size, and the scheme's percentage is applied
  // afterwards. Code 4 with size 90 becomes 60, and a magnification of 150 in slot 2 makes it 90
  // again.
  if (code >= 4 && code <= 7) s = s * 2 / 3;
  if (s < 2) s = 2;
  // The scheme's magnification slots (all, O, o, S, T, d, p, x) by code.
  static constexpr int MAG_SLOT[8] = {0, 1, 3, 4, 2, 5, 6, 7};
  const int32_t m = code >= 1 && code <= 7 ? ps->symmag[MAG_SLOT[code]] : 100;
  const int32_t sm = muldiv_round(s, m, 100);
  // Half the side of a square whose corners lie on a circle of radius s: 100 gives 71. It is taken
  // from s before the scheme's magnification, which affects codes 1 to 7 only.
  const int32_t half = irnd(std::sqrt(2.0) * s / 2);
  // Only procedures that pop sfill may be given it. Splu and Scro take x, y and r, so an extra
  // operand would become their radius and shift the others.
  auto shape = [&](const char *name, int32_t r, bool filled) {
    if (filled) put(ps, ps_format("%d %d %d %d %s", x, y, r, ps->sfill, name));
    else put(ps, ps_format("%d %d %d %s", x, y, r, name));
  };
  switch (code) {
    case 0: put(ps, ps_format("%d %d Spt", x, y)); break;
    case 1:
    case 4: shape("Scc ", sm, true); break;
    case 2: rect(ps, x - sm, y - sm, x + sm, y + sm); break;
    case 3: shape("Soldtri", sm, true); break;
    case 5: shape("Sdia", sm, true); break;
    case 6: shape("Splu", sm, false); break;
    case 7: shape("Scro", sm, false); break;
    case 8: shape("Sdia", irnd(std::sqrt(2.0 * s * s)), true); break;
    case 9: shape("Stri", muldiv_round(4, s, 3), true); break;
    case 10: shape("Splu", s, false); break;
    case 11: shape("Scro", half, false); break;
    case 12: shape("Sdia", s, true); break;
    case 13: rect(ps, x - half, y - half, x + half, y + half); break;
    case 14: shape("Scc ", half, true); break;
    case 15: shape("Stri", s, true); break;
    case 16: shape("Splu", half, false); break;
    case 17: shape("Scro", irnd(std::sqrt(2.0) * half / 2), false); break;
    case 18: shape("Scro", s, false); break;
    default: break;
  }
}

// ---- text ------------------------------------------------------------------------------------

void text(PsDevice *ps, int32_t x, int32_t y, const char *s, int32_t len) {
  GraphContext *ctx = ps->ctx;
  // The current position stays at the anchor given by the record; the alignment shift further down
  // changes only the local x and y.
  ctx->cur_x = ctx->dev_x = x, ctx->cur_y = ctx->dev_y = y;
  if (ps->nuvrafonts) {
    // The strokes come back through this device as moves and lines in the
    // text colour; the record's operands and the pen are put back after.
    const GphDash state_dash = ctx->linedash, copy = ps->dash_copy;
    const int32_t saved[4] = {ctx->x0, ctx->y0, ctx->x1, ctx->y1};
    pen_change(ps, ctx->text_rgb);
    stroke_draw_text(ctx, x, y, len, s, ps, ps_device);
    ctx->linedash = state_dash;
    ps->dash_copy = copy;
    // pen_change copies the dash from the context again, so ctx->linedash has to be restored
    // before this call.
    pen_change(ps, ctx->line_rgb);
    ctx->x0 = saved[0], ctx->y0 = saved[1], ctx->x1 = saved[2], ctx->y1 = saved[3];
    ctx->cur_x = ctx->dev_x = x, ctx->cur_y = ctx->dev_y = y;
    return;
  }
  const double d = ps->out_ysize * 72;
  // Converts the text size from points to graph units: 12 points on a page 4320 units high and 4
  // inches tall gives 4320 * 12 / 288 = 180. Magnification is left out here because yratio applies
  // it when the text is shown.
  const int32_t g = d > 0 ? irnd(ctx->page_height * ps->textsize / d) : 0;
  double h = 0;
  // Distance from the anchor to the baseline, taking 0.7 of the size as above the baseline and 0.3
  // as below. With g 180, alignment 0 gives -126, 1 gives -63 and 3 gives 54; any other value puts
  // the baseline on the anchor.
  switch (ps->textvalign) {
    case 0: h = muldiv_round(g, 3, 10) - g; break;
    case 1: h = -(muldiv_round(g, 7, 10) / 2.0); break;
    case 3: h = muldiv_round(g, 3, 10); break;
    default: break;
  }
  const double a = ps->textangle * M_PI / 180;
  // The shift runs at right angles to the baseline. At 0 degrees it changes only y; at 90 degrees
  // a shift of -126 moves x by +126 and leaves y alone.
  x += irnd(-std::sin(a) * h);
  y += irnd(std::cos(a) * h);
  static constexpr const char *PROC[3] = {"Stxtl", "Stxtc", "Stxtr"};
  if (ps->texthalign > 2) return;
  const std::string escaped =
      ps_escape(reinterpret_cast<const unsigned char *>(s), (size_t)std::max(len, 0));
  // The escaped string is appended after formatting, so a percent sign in the user's text is never
  // read as a format code.
  put(ps, ps_format("%d %d %.3f %d (", x, y, (double)ps->textangle, g) + escaped + ") " +
              PROC[ps->texthalign]);
}

void pie(PsDevice *ps) {
  GraphContext *ctx = ps->ctx;
  const int32_t a0 = irnd(ctx->op_angle1), a1 = irnd(ctx->op_angle2);
  int32_t from = a0 % 360, to = a1 % 360;
  // Reducing the angles makes a full circle start and end at the same angle: 0 to 360 becomes 0 to
  // 0, an empty arc. Adding 360 restores it. A slice from 350 to 370 becomes 350 to 10, which arc
  // draws correctly since it raises a smaller end angle by 360.
  if (std::fabs(ctx->op_angle2 - ctx->op_angle1) == 360) to = from + 360;
  put(ps, ps_format("%d %d %d %.3f %.3f %d Spie", ctx->x0, ctx->y0, ctx->op_size, (double)from,
              (double)to, ps->sfill));
}

// ---- series ----------------------------------------------------------------------------------

void series_marker(void *user, int32_t x, int32_t y, int32_t size, int32_t code) {
  marker(static_cast<PsDevice *>(user), x, y, size, code);
}

void series_point(void *user, int32_t x, int32_t y, bool draw) {
  auto *ps = static_cast<PsDevice *>(user);
  if (draw) line_to(ps, x, y);
  else move_to(ps, x, y);
}

void series_text(void *user, int32_t x, int32_t y, const char *s) {
  text(static_cast<PsDevice *>(user), x, y, s, (int32_t)std::strlen(s));
}

// The label object read as an array indexed by the label value.
void series_label(void *user, int32_t x, int32_t y, double value) {
  auto *ps = static_cast<PsDevice *>(user);
  // The test also fails for a NaN, and it must precede the cast, which is undefined outside the
  // int32_t range. A fraction is cut off, so 2.7 looks up item 2.
  if (!(value >= -2147483648.0 && value < 2147483648.0)) return;
  const cls_key item = cls_array_get((cls_key)(uint32_t)ps->ctx->op_object_key, (int32_t)value);
  if (!item) return;
  int type = 0;
  const char *s = cls_get_string(item, &type);
  if (s) series_text(user, x, y, s);
}

void drawing(PsDevice *ps, int32_t code) {
  GraphContext *ctx = ps->ctx;
  switch (code) {
    case GPH_OP_LINE: line(ps, ctx->x0, ctx->y0, ctx->x1, ctx->y1); break;
    case GPH_OP_LINETO: line_to(ps, ctx->x1, ctx->y1); break;
    case GPH_OP_MOVETO: move_to(ps, ctx->x0, ctx->y0); break;
    case GPH_OP_RLINETO: line_to(ps, ctx->cur_x + ctx->x1, ctx->cur_y + ctx->y1); break;
    case GPH_OP_RMOVETO: move_to(ps, ctx->cur_x + ctx->x0, ctx->cur_y + ctx->y0); break;
    case GPH_OP_RECT:
      rect(ps, ctx->x0, ctx->y0, ctx->x1, ctx->y1);
      ctx->cur_x = ctx->dev_x = ctx->x1, ctx->cur_y = ctx->dev_y = ctx->y1;
      break;
    case GPH_OP_POINT: marker(ps, ctx->x0, ctx->y0, ctx->symbolsize, ctx->symbol); break;
    case GPH_OP_CPOINT: marker(ps, ctx->cur_x, ctx->cur_y, ctx->symbolsize, ctx->symbol); break;
    case GPH_OP_SIZEDPOINT: marker(ps, ctx->x0, ctx->y0, ctx->op_size, ctx->symbol); break;
    case GPH_OP_CTEXT: text(ps, ctx->cur_x, ctx->cur_y, ctx->op_text, ctx->op_text_len); break;
    case GPH_OP_TEXT: text(ps, ctx->x0, ctx->y0, ctx->op_text, ctx->op_text_len); break;
    case GPH_OP_POLYBEGIN:
      put(ps, "Sbp");
      // The path starts at the current position, so a polygon's first corner comes from the move
      // made before this record. From here to the end record, move_to and line_to add to the path
      // and stroke nothing.
      put(ps, ps_format("%d %d Sm", ctx->cur_x, ctx->cur_y));
      ps->polygon_open = 1;
      break;
    case GPH_OP_POLYEND:
      put(ps, ps_format("%d Sep", ps->sfill));
      ps->polygon_open = 0;
      break;
    case GPH_OP_PIESLICE: pie(ps); break;
    case GPH_OP_SETTING:
      if (ctx->op_subcode == GPH_SET_PENCHANGE) pen_change(ps, ctx->line_rgb);
      else if (ctx->op_subcode == GPH_SET_SHADECHANGE) shade_change(ps);
      else if (ctx->op_subcode == GPH_SET_TEXTCHANGE) text_change(ps);
      break;
    case GPH_OP_POINTCLOUD:
    case GPH_OP_SCATTER:
    case GPH_OP_SCATTERLINE:
    case GPH_OP_SCATTERVALUE:
    case GPH_OP_SCATTERLABEL:
    case GPH_OP_SCATTERWEIGHT: {
      // The series records are broken up into the same markers, lines and texts as single records,
      // so they follow the same pen, fill and font state.
      const GdevSeriesOut out{ps, series_marker, series_point, series_text, series_label};
      gdev_series_walk(ctx, &out, code);
      break;
    }
    default: break;  // sleep, update, paths: nothing
  }
}

}  // namespace

// ps->eps must be set before the call, as it decides whether the preview or the margins and page
// size are taken. For EPS the margin and page fields are left as they were.
void ps_load_settings_from(PsDevice *ps, const GphExportSettings *s) {
  ps->xsize = s->xsize, ps->ysize = s->ysize;
  ps->usegphsize = s->usegphsize;
  ps->mag = s->mag, ps->xmag = s->xmag, ps->ymag = s->ymag;
  ps->nuvrafonts = s->nuvrafonts;
  ps->prcmyk = s->prcmyk;
  ps->orientation = s->orientation;
  snprintf(ps->fontface, sizeof ps->fontface, "%s", s->fontface);
  ps->preview = ps->eps ? s->preview : 0;
  if (!ps->eps) {
    ps->lmargin = s->lmargin, ps->tmargin = s->tmargin;
    ps->pagesize = s->pagesize;
    ps->pageheight = s->pageheight, ps->pagewidth = s->pagewidth;
  }
  // A stored scheme number outside the table writes with the first scheme.
  const GphScheme &sc = gph_schemes[s->scheme >= 0 && s->scheme < GPH_NSCHEMES ? s->scheme : 0];
  for (int i = 0; i < GPH_SCHEME_PENS; ++i)
    ps->pens[i] = {sc.pens[i][0], sc.pens[i][1], sc.pens[i][2], sc.pens[i][3]};
  gph_scheme_symbol_sizes(sc, ps->symmag);
}

void ps_load_settings(PsDevice *ps) { ps_load_settings_from(ps, ps->eps ? &gexp_eps : &gexp_ps); }

PsDevice *gexp_working_load(bool eps, GraphContext *ctx, int32_t fd, const GphExportSettings *s) {
  // One static device per format, wiped on each call. The pointer returned is not to be freed, and
  // the next load of the same format overwrites what it points to.
  static PsDevice working[2];  // PostScript, EPS
  PsDevice *ps = &working[eps ? 1 : 0];
  *ps = PsDevice{};
  ps->eps = eps;
  ps->ctx = ctx;
  ps->fd = fd;
  ps_load_settings_from(ps, s);
  return ps;
}

bool ps_device(void *user, int32_t code) {
  auto *ps = static_cast<PsDevice *>(user);
  switch (code) {
    case GDEV_BEGIN:
      // Clears the sticky write error along with ps->failed, so a failure in an earlier export
      // does not silence this one.
      file_write_reset();
      ps->page_done = ps->page_open = ps->failed = 0;
      return false;
    case GPH_OP_PAGE:
      ps->page_open = 1;
      prolog(ps);
      return false;
    case GPH_OP_END: trailer(ps); return true;
    case GDEV_END: trailer(ps); return false;
    default:
      // Records before the page record or after the trailer are dropped, settings changes among
      // them. Stroke-font text also comes back through here while its own text record is still
      // being handled.
      if (ps->page_open && !ps->page_done) drawing(ps, code);
      return false;
  }
}
