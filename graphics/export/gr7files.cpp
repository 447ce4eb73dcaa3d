// Graph files read back into a graph: graph7 using draws files of the older
// formats side by side on one old-style page, each rescaled into a cell;
// _asis use replays an as-is file as a new graph and _asis save writes the
// current graph's recorded stream into one.
#include "graphics/export/gr7files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/fname.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/filelayer.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphdecode.h"
#include "graphics/core/gphlegacy.h"
#include "graphics/core/gphrecord.h"
#include "graphics/core/gphstream.h"
#include "graphics/core/muldiv.h"
#include "graphics/export/gr7common.h"
#include "graphics/export/gr7frame.h"
#include "w/console.h"

namespace {

// A version-1 dash or text never needs more; a dash count above this is a
// damaged file.
constexpr int32_t DASH_READ_MAX = 22;

struct Gr7Reader {
  int32_t files;
  int fd;               // -1 when no file is open
  int32_t version, order;
  int32_t sh, sw;       // the stored graph's vertical and horizontal extents
  int32_t cell_h, cell_w, cell_r0, cell_c0;
  int32_t margin;
  Gr7Titles titles;
  bool asis;            // values pass as read, the page record starts a graph
  bool bad;             // a value could not be converted (no extents)
  int32_t usepens;      // of the last usepens setting read
  char shown[FNAME_MAX + 8];  // the file's name in messages
};

// The file being read, through the stream reader of graph files: its
// byte order and its end are the stream's.
GphStream in_stream;

void in_close(Gr7Reader *r) {
  if (r->fd < 0) return;
  (void)file_close(r->fd);
  r->fd = -1;
  in_stream.is_open = 0;
  in_stream.mode = GPH_MODE_DEAD;
}

// Opens the completed name in cmd_using for reading.  0, or the open's
// code after its message.
int in_open(Gr7Reader *r, const char *typed) {
  std::snprintf(r->shown, sizeof r->shown, "%s", fname_shown(typed, cmd_using).c_str());
  char name[CMD_USING_SIZE];
  std::snprintf(name, sizeof name, "%s", cmd_using);
  const int fd = file_open(name, FO_READ | FO_QUIET);
  if (fd < 0) return file_error(-fd, r->shown);
  std::memset(&in_stream, 0, sizeof in_stream);
  in_stream.fd = fd;
  in_stream.external = 1;
  in_stream.byte_order = GPH_ORDER_LSB;
  r->fd = fd;
  if (gph_stream_open(&in_stream, nullptr)) {
    in_close(r);
    return file_error(610, r->shown);
  }
  return 0;
}

int byte() { return gph_stream_getc(&in_stream); }
int32_t i16() { return gph_stream_get_int16(&in_stream); }
int32_t i32() { return gph_stream_get_int32(&in_stream); }
double dbl() { return gph_stream_get_double(&in_stream); }
bool ended() { return in_stream.error != GPH_ERR_NONE; }

// The header: the mark, the version and the byte order.  The version's
// verdict comes from accept: 0 to read on, or a decoding result to report.
int read_header(Gr7Reader *r, int (*accept)(int version)) {
  const int m0 = byte(), m1 = byte(), v = byte(), order = byte();
  if (ended() || m0 != GPH_OP_HEADER || m1 != GPH_HEADER_MARK) {
    in_close(r);
    return file_error(610, r->shown);
  }
  r->version = v;
  r->order = order;
  in_stream.byte_order = (uint8_t)order;
  const int code = accept(v);
  if (code == 0) return 0;
  in_close(r);
  return code == 610 ? file_error(610, r->shown) : gph_read_error(code, r->shown);
}

int accept_old(int v) {
  if ((v >= 1 && v <= 4) || v == GPH_VERSION_OLD) return 0;
  if (v == GPH_VERSION_GDI) return GPH_RC_ASIS;
  if (v >= 9 && v <= 64) return GPH_RC_UPDATED;
  if (v > 64) return GPH_RC_NEWER;
  return 610;
}

// Files from an updated version, whatever their number, are reported as
// such: the as-is message would send the user back to this command.
int accept_asis(int v) {
  if (v == GPH_VERSION_GDI) return 0;
  if ((v >= 1 && v <= 4) || v == GPH_VERSION_OLD) return GPH_RC_NOT_ASIS;
  if (v >= 9 && v <= 64) return GPH_RC_UPDATED;
  if (v > 64) return GPH_RC_NEWER;
  return 610;
}

// The next file name of the command line, opened with its header checked:
// 0, -1 when there is none (the token given back), or a return code.
int using_open(Gr7Reader *r) {
  char typed[TOK_FILENAME_MAX + 1];
  if (tok_filename(typed) != 0) {
    (void)tok_unget();
    return -1;
  }
  std::snprintf(cmd_using, sizeof cmd_using, "%s", typed);
  if (int rc = fname_default_ext("gph")) return err_report(rc);
  if (int rc = in_open(r, typed)) return rc;
  return read_header(r, accept_old);
}

// ---- conversions ---------------------------------------------------------------

int32_t md(Gr7Reader *r, int32_t a, int32_t b, int32_t c) {
  if (c <= 0) r->bad = true;
  return muldiv_round(a, b, c);
}

GraphContext *target() { return gdi_current; }

// Points of the cell on the page; the int32 corners of a point cloud can
// be anywhere, so the sums are held to int32 as the scalings are.
int32_t conv_x(Gr7Reader *r, int32_t x) {
  if (r->asis) return x;
  const int32_t col = gdi_saturate((double)md(r, x, r->cell_w, r->sw) + r->cell_c0);
  return muldiv_round(col, target()->page_width, GR7_COLS);
}
int32_t conv_y(Gr7Reader *r, int32_t y) {
  if (r->asis) return y;
  const int32_t ph = target()->page_height;
  const int32_t row = gdi_saturate((double)md(r, y, r->cell_h, r->sh) - r->cell_r0 - r->cell_h);
  return gdi_saturate((double)muldiv_round(row, ph, GR7_ROWS) + ph);
}
int32_t conv_hs(Gr7Reader *r, int32_t s) {
  if (r->asis) return s;
  return muldiv_round(md(r, s, r->cell_w, r->sw), target()->page_width, GR7_COLS);
}
double conv_vs(Gr7Reader *r, double d) {
  if (r->asis) return d;
  if (r->sh <= 0) r->bad = true;
  return r->sh <= 0 ? 0 : d * r->cell_h / r->sh * target()->page_height / GR7_ROWS;
}

// A text of n bytes (the stored zero among them): false when n is not
// positive.  The text ends at its first zero; the bytes after it are read.
bool read_text(int32_t n, std::string *text) {
  if (n <= 0) return false;
  text->assign((size_t)n, '\0');
  for (int32_t i = 0; i < n && !ended(); ++i) (*text)[(size_t)i] = (char)byte();
  text->resize(std::strlen(text->c_str()));
  return true;
}

// ---- version 1 -----------------------------------------------------------------

struct OldPoint {
  int32_t row, col;
};
OldPoint old_point(Gr7Reader *r) {
  const int32_t v = i16(), h = i16();
  return {md(r, v, r->cell_h, r->sh) + r->cell_r0, md(r, h, r->cell_w, r->sw) + r->cell_c0};
}

// One record of the first format: 0 on, 1 at its end, -1 damaged.
int old_record(Gr7Reader *r, int op) {
  if (op == 0) {
    r->sh = i16();
    r->sw = i16();
    return r->sh > 0 && r->sw > 0 ? 0 : -1;
  }
  if (op == GPH_OP_END) return 1;
  if (op >= 32 && op <= 47) {
    const OldPoint p = old_point(r);
    if (!ended()) gr7_point(p.row, p.col, op - 32);
    return 0;
  }
  if (op >= 80 && op <= 95) {
    const OldPoint p = old_point(r);
    const int32_t size = md(r, i16(), r->cell_w, r->sw);
    if (!ended()) gr7_symbol(p.row, p.col, size, op - 80);
    return 0;
  }
  switch (op) {
    case 48:
    case 96:
    case 113: {
      const OldPoint a = old_point(r), b = old_point(r);
      const int shade = op == 113 ? 0 : byte();
      if (ended()) return 0;
      if (op == 48) gr7_line(a.row, a.col, b.row, b.col);
      else if (op == 96) gr7_box(a.row, a.col, b.row, b.col, shade);
      else gr7_clear_box(a.row, a.col, b.row, b.col);
      return 0;
    }
    case 64: {
      const OldPoint p = old_point(r);
      const int32_t vertical = byte(), a = byte();
      const int32_t align = a == 255 ? -1 : a;
      const int32_t n = byte();
      char text[256];
      bool zero = false;
      for (int32_t i = 0; i < n && !ended(); ++i) {
        text[i] = (char)byte();
        zero = zero || text[i] == '\0';
      }
      if (ended()) return 0;
      if (!zero) return -1;
      gr7_text(text, p.row, p.col, vertical, align);
      return 0;
    }
    case 65: {
      const int32_t a = i16(), b = i16();
      gr7_text_size(md(r, a, r->cell_h, r->sh), md(r, b, r->cell_w, r->sw));
      return 0;
    }
    case 104: {
      const OldPoint p = old_point(r);
      const int32_t radius = md(r, i16(), r->cell_w, r->sw);
      const int32_t a1 = i16(), a2 = i16(), shade = byte();
      if (!ended()) gr7_pie(p.row, p.col, radius, a1, a2, shade);
      return 0;
    }
    case 112: {
      const int pen = byte();
      if (!ended()) gr7_pen(pen);
      return 0;
    }
    default: return -1;
  }
}

// ---- versions 2 to 33 -----------------------------------------------------------

struct Pt {
  int32_t x, y;
};
Pt pt(Gr7Reader *r) {
  const int32_t x = i16(), y = i16();
  if (ended() || !target()) return {0, 0};
  return {conv_x(r, x), conv_y(r, y)};
}

// A setting record: 0 on, -1 damaged.
int setting_record(Gr7Reader *r, GraphContext *c) {
  const int sub = byte();
  if (ended()) return 0;
  // Every operand is read before anything is emitted, so that a record cut
  // short emits nothing.
  switch (sub) {
    case GPH_SET_SYMBOL:
    case GPH_SET_SHADEPATTERN:
    case GPH_SET_TEXTHALIGN:
    case GPH_SET_TEXTVALIGN:
    case GPH_SET_CONNECT_TYPE:
    case GPH_SET_CONNECT_MISSING:
    case GPH_SET_XTRANSFORM:
    case GPH_SET_YTRANSFORM:
    case GPH_SET_PEN:
    case GPH_SET_NATURALLY_WHITE:
    case GPH_SET_USEPENS: {
      const int v = byte();
      if (ended()) return 0;
      if (sub == GPH_SET_USEPENS) r->usepens = v;
      if (!c) return 0;
      switch (sub) {
        case GPH_SET_SYMBOL: (void)gph_set_symbol(c, v); break;
        case GPH_SET_SHADEPATTERN: (void)gph_set_shadepattern(c, v); break;
        case GPH_SET_TEXTHALIGN: (void)gph_set_texthalign(c, v); break;
        case GPH_SET_TEXTVALIGN: (void)gph_set_textvalign(c, v); break;
        case GPH_SET_CONNECT_TYPE: (void)gph_set_connect_type(c, v); break;
        case GPH_SET_CONNECT_MISSING: (void)gph_set_connect_missing(c, v); break;
        case GPH_SET_XTRANSFORM: (void)gph_set_xtransform(c, v); break;
        case GPH_SET_YTRANSFORM: (void)gph_set_ytransform(c, v); break;
        case GPH_SET_PEN:
          if (!r->asis) gr7_pen(v);
          break;
        case GPH_SET_NATURALLY_WHITE:
          if (!r->asis) (void)gph_set_naturally_white(c, v);
          break;
        default:
          if (!r->asis) (void)gph_set_usepens(c, v);
          break;
      }
      return 0;
    }
    case GPH_SET_SYMBOLSIZE: {
      const int32_t s = i16();
      if (!ended() && c) (void)gph_set_symbolsize(c, conv_hs(r, s));
      return 0;
    }
    case GPH_SET_LINERGB:
    case GPH_SET_SHADERGB:
    case GPH_SET_TEXTRGB: {
      const int red = byte(), green = byte(), blue = byte();
      if (ended() || !c) return 0;
      if (sub == GPH_SET_LINERGB) (void)gph_set_linergb(c, red, green, blue);
      else if (sub == GPH_SET_SHADERGB) (void)gph_set_shadergb(c, red, green, blue);
      else (void)gph_set_textrgb(c, red, green, blue);
      return 0;
    }
    case GPH_SET_PENCHANGE:
      if (c) (void)gph_pen_change(c);
      return 0;
    case GPH_SET_SHADECHANGE:
      if (c) (void)gph_shade_change(c);
      return 0;
    case GPH_SET_TEXTCHANGE:
      if (c) (void)gph_text_change(c);
      return 0;
    case GPH_SET_SHADELEVEL:
    case GPH_SET_JITTER:
    case GPH_SET_JITTERSEED:
    case GPH_SET_TEXTSIZE:
    case GPH_SET_LINEWIDTH:
    case GPH_SET_XALPHA:
    case GPH_SET_XBETA:
    case GPH_SET_YALPHA:
    case GPH_SET_YBETA:
    case GPH_SET_GBETA: {
      const double d = dbl();
      if (ended() || !c) return 0;
      switch (sub) {
        case GPH_SET_SHADELEVEL: (void)gph_set_shadelevel(c, d); break;
        case GPH_SET_JITTER: (void)gph_set_jitter(c, d); break;
        case GPH_SET_JITTERSEED: (void)gph_set_jitterseed(c, d); break;
        case GPH_SET_TEXTSIZE: (void)gph_set_textsize(c, conv_vs(r, d)); break;
        case GPH_SET_LINEWIDTH: (void)gph_set_linewidth(c, conv_vs(r, d)); break;
        default:
          // The scales of the stored page mean nothing on the page drawn.
          if (!r->asis) break;
          if (sub == GPH_SET_XALPHA) (void)gph_set_xalpha(c, d);
          else if (sub == GPH_SET_XBETA) (void)gph_set_xbeta(c, d);
          else if (sub == GPH_SET_YALPHA) (void)gph_set_yalpha(c, d);
          else if (sub == GPH_SET_YBETA) (void)gph_set_ybeta(c, d);
          else (void)gph_set_gbeta(c, d);
          break;
      }
      return 0;
    }
    case GPH_SET_TEXTANGLE: {
      const int32_t a = i16();
      if (!ended() && c) (void)gph_set_textangle(c, a);
      return 0;
    }
    case GPH_SET_LINEDASH: {
      const int32_t n = i16();
      if (ended()) return 0;
      if (n < 0 || n > DASH_READ_MAX) return -1;
      int32_t values[DASH_READ_MAX + 1];
      for (int32_t i = 0; i <= n; ++i) values[i] = i32();
      if (!ended() && c) (void)gph_set_linedash(c, n, values);
      return 0;
    }
    case GPH_SET_XBOUNDS:
    case GPH_SET_YBOUNDS: {
      const double lo = dbl(), hi = dbl();
      if (ended() || !c) return 0;
      if (sub == GPH_SET_XBOUNDS) (void)gph_set_xbounds(c, lo, hi);
      else (void)gph_set_ybounds(c, lo, hi);
      return 0;
    }
    case GPH_SET_TEXTFONT: {
      std::string font;
      if (!read_text(i16(), &font) && !ended()) return -1;
      if (!ended() && c) (void)gph_set_textfont(c, font.c_str());
      return 0;
    }
    default: return 0;  // no operand
  }
}

// One record of the later formats: 0 on, 1 at its end, -1 damaged.
int new_record(Gr7Reader *r, int op) {
  GraphContext *c = target();
  // An as-is file draws into the graph its page record starts; nothing
  // before that record has a graph to go to.
  if (r->asis && r->sh == 0) c = nullptr;
  switch (op) {
    case GPH_OP_END: return 1;
    case GPH_OP_PAGE: {
      const int32_t sw = i16(), sh = i16();
      const double xs = dbl(), ys = dbl();
      const int red = byte(), green = byte(), blue = byte();
      if (ended()) return 0;
      if (sw <= 0 || sh <= 0) return -1;
      r->sw = sw, r->sh = sh;
      if (!r->asis) return 0;
      // A page of no size, or larger than any graph is drawn on, is as
      // damaged as stored extents of 0.
      if (!gph_page_ok(sw, sh, xs, ys)) return -1;
      if (gdi_init(xs, ys, red, green, blue, r->usepens != 0, false) != 0 || !gdi_current) return -1;
      return gdi_current->page_width > 0 && gdi_current->page_height > 0 ? 0 : -1;
    }
    case GPH_OP_LINE:
    case GPH_OP_RECT: {
      const Pt a = pt(r), b = pt(r);
      if (ended() || !c) return 0;
      if (op == GPH_OP_LINE) (void)gph_line(c, a.x, a.y, b.x, b.y);
      else (void)gph_rect(c, a.x, a.y, b.x, b.y);
      return 0;
    }
    case GPH_OP_LINETO:
    case GPH_OP_MOVETO:
    case GPH_OP_POINT:
    case GPH_OP_RLINETO:
    case GPH_OP_RMOVETO: {
      const Pt a = pt(r);
      if (ended() || !c) return 0;
      if (op == GPH_OP_LINETO) (void)gph_lineto(c, a.x, a.y);
      else if (op == GPH_OP_MOVETO) (void)gph_moveto(c, a.x, a.y);
      else if (op == GPH_OP_POINT) (void)gph_point(c, a.x, a.y);
      else if (op == GPH_OP_RLINETO) (void)gph_rlineto(c, a.x, a.y);
      else (void)gph_rmoveto(c, a.x, a.y);
      return 0;
    }
    case GPH_OP_SLEEP: {
      const int32_t ms = i32();
      if (!ended() && c) (void)gph_sleep(c, ms);
      return 0;
    }
    case GPH_OP_UPDATE:
      if (c) (void)gph_update(c);
      return 0;
    case GPH_OP_CPOINT:
      if (c) (void)gph_cpoint(c);
      return 0;
    case GPH_OP_POLYBEGIN:
      if (c) (void)gph_poly_begin(c);
      return 0;
    case GPH_OP_POLYEND:
      if (c) (void)gph_poly_end(c);
      return 0;
    case GPH_OP_PATHBEGIN:
      if (c) (void)gph_path_begin(c);
      return 0;
    case GPH_OP_PATHEND:
      if (c) (void)gph_path_end(c);
      return 0;
    case GPH_OP_CTEXT:
    case GPH_OP_TEXT: {
      const Pt a = op == GPH_OP_TEXT ? pt(r) : Pt{0, 0};
      std::string text;
      if (!read_text(i16(), &text) && !ended()) return -1;
      if (ended() || !c) return 0;
      if (op == GPH_OP_TEXT) (void)gph_text(c, a.x, a.y, text.c_str());
      else (void)gph_ctext(c, text.c_str());
      return 0;
    }
    case GPH_OP_SIZEDPOINT: {
      const Pt a = pt(r);
      const int32_t s = i16();
      if (!ended() && c) (void)gph_point_sized(c, a.x, a.y, conv_hs(r, s));
      return 0;
    }
    case GPH_OP_POINTCLOUD: {
      const int32_t set = i16(), xv = i16(), yv = i16();
      int32_t box[4];
      for (int32_t &v : box) v = i32();
      if (ended() || !c) return 0;
      const int32_t cloud[4] = {conv_x(r, box[0]), conv_y(r, box[1]), conv_x(r, box[2]),
                                conv_y(r, box[3])};
      (void)gph_pointcloud(c, set, xv, yv, cloud);
      return 0;
    }
    case GPH_OP_SCATTER:
    case GPH_OP_SCATTERLINE:
      // Series this system walks into point and line records when it draws
      // them: the operands are read past.
      (void)i16(), (void)i16(), (void)i16();
      return 0;
    case GPH_OP_SETTING: return setting_record(r, c);
    case GPH_OP_PIESLICE: {
      const Pt a = pt(r);
      const int32_t radius = i16();
      const double a1 = dbl(), a2 = dbl();
      if (!ended() && c) (void)gph_pieslice(c, a.x, a.y, conv_hs(r, radius), a1, a2);
      return 0;
    }
    case GPH_OP_SCATTERVALUE:
    case GPH_OP_SCATTERLABEL:
    case GPH_OP_SCATTERWEIGHT: {
      // As the series above: read past.
      for (int k = 0; k < 4; ++k) (void)i16();
      if (op == GPH_OP_SCATTERVALUE) {
        const int32_t n = i16();
        if (ended()) return 0;
        if (n < 0) return -1;
        for (int32_t i = 0; i < n && !ended(); ++i) (void)byte();
      } else if (op == GPH_OP_SCATTERLABEL) {
        (void)i32();
      } else {
        (void)dbl();
      }
      return 0;
    }
    default: return 0;  // no operands
  }
}

// Draws the records that follow the header: 0, 1 at a Break, or 688 (after
// its message) for a file that is damaged: cut short, an unknown record of
// the first format, a text without its end, extents of 0 or less, a dash
// pattern longer than any graph holds.
int read_graph(Gr7Reader *r) {
  const bool old = r->version == 1;
  r->bad = false;
  r->sh = r->sw = 0;
  r->usepens = 0;
  for (;;) {
    if (gdi_current) flush_graph_display(gdi_current);
    if (poll_step()) return 1;
    const int op = byte();
    int state = ended() ? -1 : old ? old_record(r, op) : new_record(r, op);
    if (ended() || r->bad) state = -1;
    if (state < 0) return file_error(688, r->shown);
    if (state == 1) break;
  }
  if (r->asis && gdi_current) {
    GraphContext *c = gdi_current;
    (void)gph_page_end(c);
    (void)gdev_end(c);
    gdi_current = nullptr;
  }
  return 0;
}

// margin% of a cell's dimension is its gap, half on each side.
void shrink_cell(GraphBox *cell, int32_t margin) {
  const int32_t dh = muldiv_round(cell->row1 - cell->row0, margin, 200);
  const int32_t dw = muldiv_round(cell->col1 - cell->col0, margin, 200);
  cell->row0 += dh, cell->row1 -= dh;
  cell->col0 += dw, cell->col1 -= dw;
}

}  // namespace

int gr7_using() {
  static Gr7Reader r;
  r = {};
  r.fd = -1;
  tok_state at;
  tok_save(&at);
  for (;;) {
    const int rc = using_open(&r);
    if (rc < 0) break;
    if (rc > 0) return rc;
    in_close(&r);
    ++r.files;
  }
  if (r.files == 0) return err_report(198);
  cmd_state.varlist_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.using_mode = 3;
  cmd_state.weight_mode = 3;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  gr7_xsize = 6, gr7_ysize = 4;
  if (int rc = gr7_opt_size(&gr7_xsize, &gr7_ysize)) return rc;
  if (int rc = gr7_opt_titles(&r.titles)) return rc;
  if (int rc = gr7_opt_int(&r.margin, "margin", 1, 0, 0, 50)) return rc;
  char file[TOK_FILENAME_MAX + 1] = "";
  const int sv = gph_old_open ? 0 : opt_saving(2, file, true);
  if (int rc = opt_finish()) return rc;
  tok_state after;
  tok_save(&after);
  if (sv)
    if (int rc = gr7_saving_begin(file, sv == 2)) return rc;

  GraphBox page;
  gbox_init(&page, nullptr, GR7_ROWS, GR7_COLS);
  static GraphMargins m;
  gr7_frame_reset(&m);
  for (int i = 0; i < 8; ++i)
    if (r.titles.text[i][0]) m.used[i / 2][i % 2] = 1;
  gr7_frame_layout(&page, &m);
  bool was_open = false;
  gr7_open(&was_open, gr7_xsize, gr7_ysize, true);
  if (!gph_old_open) {
    if (gr7_saving_open) (void)gr7_saving_end(true);
    return err_report(950);
  }
  gr7_draw_titles(&r.titles, &m);

  tok_restore(&at);
  int rc = 0;
  for (int32_t k = 1; k <= r.files && rc == 0; ++k) {
    rc = using_open(&r);
    if (rc != 0) {
      if (rc < 0) rc = file_error(688, r.shown);  // the file has gone
      break;
    }
    GraphBox cell;
    int32_t edges[4];
    gbox_grid_cell(k, r.files, false, &m.plot, &cell, edges);
    shrink_cell(&cell, r.margin);
    r.cell_h = cell.row1 - cell.row0, r.cell_w = cell.col1 - cell.col0;
    r.cell_r0 = cell.row0, r.cell_c0 = cell.col0;
    rc = read_graph(&r);
    in_close(&r);
  }
  tok_restore(&after);
  // A failed drawing leaves no saving file: it is dropped before the page
  // is closed, which would put it in place.
  if (rc != 0 && gr7_saving_open) (void)gr7_saving_end(true);
  if (gph_old_open) gph_window_blit(gdi_current);
  const int saved = gph_old_end(was_open);
  return rc != 0 ? rc : saved;
}

// ---- _asis ----------------------------------------------------------------------

int asis_use(const char *filename) {
  static Gr7Reader r;
  r = {};
  r.fd = -1;
  r.asis = true;
  std::snprintf(cmd_using, sizeof cmd_using, "%s", filename);
  if (int rc = fname_default_ext("gph")) return err_report(rc);
  const std::string completed = cmd_using;
  if (int rc = in_open(&r, filename)) return rc;
  if (int rc = read_header(&r, accept_asis)) return rc;
  in_close(&r);
  std::snprintf(cmd_using, sizeof cmd_using, "%s", completed.c_str());
  if (int rc = in_open(&r, filename)) return rc;
  if (int rc = read_header(&r, accept_asis)) return rc;
  const int rc = read_graph(&r);
  in_close(&r);
  // A replay that stopped leaves no graph half open.
  if (rc != 0 && gdi_current) gdi_close();
  return rc;
}

int asis_save(const char *filename, bool replace) {
  GraphContext *c = gph_current_or_default();
  if (!c || c->header_version == 0) return err_line("no current graph", 601);
  if (gph_stream_rewind(&c->stream)) return err_line("could not access current graph to save", 601);
  std::snprintf(cmd_using, sizeof cmd_using, "%s", filename);
  if (int rc = fname_default_ext("gph")) return err_report(rc);
  char name[CMD_USING_SIZE];
  std::snprintf(name, sizeof name, "%s", cmd_using);
  const std::string shown = fname_shown(filename, name);
  const int fd = file_open(name, FO_WRITE | FO_QUIET | (replace ? FO_REPLACE : 0));
  if (fd < 0) return file_error(-fd, shown.c_str());
  const bool failed = gph_stream_write_asis(&c->stream, fd);
  if (failed) {
    file_abandon(fd);
    return file_error(699, shown.c_str());
  }
  if (file_close(fd) != 0) return file_error(file_close_code(errno, 699), shown.c_str());
  (void)file_error(697, shown.c_str());
  return 0;
}

namespace {

// use and save: the file after the word, read as the using file.
int asis_parse(bool options) {
  tok_pushback("using");
  cmd_state.varlist_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.weight_mode = 3;
  cmd_state.using_mode = 1;
  cmd_state.options_mode = options ? 0 : 3;
  return cmd_parse();
}

}  // namespace

int asis_cmd() {
  const char *w = tok_next(tok_chars_std);
  if (tok_is(w, "use") || tok_is(w, "using")) {
    if (int rc = asis_parse(false)) return rc;
    const std::string file = cmd_using;
    return asis_use(file.c_str());
  }
  if (tok_is(w, "save")) {
    if (int rc = asis_parse(true)) return rc;
    const std::string file = cmd_using;
    const bool replace = opt_switch("replace", 7, 0) == 1;
    if (int rc = opt_finish()) return rc;
    return asis_save(file.c_str(), replace);
  }
  // No word at all: there is nothing to name as not allowed.
  if (!w[0]) return err_report(198);
  return err_notallowed(w);
}
