// Decoding the as-is stream record by record into the graph context, and
// the messages of its read errors.  Lengths read from a file are checked
// against their fields before anything is copied.
#include "graphics/core/gphdecode.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/output/output.h"
#include "graphics/core/gphrecord.h"

namespace {

int32_t i16(GphStream *s) { return gph_stream_get_int16(s); }

// n int16 operands into the fields; in one copy when the buffer holds them
// in this system's order (the hot path of a replay).
void coords(GphStream *s, std::initializer_list<int32_t *> fields) {
  const int32_t n = (int32_t)fields.size();
  if (gph_stream_ready(s, 2 * n) && s->byte_order == GPH_ORDER_LSB) {
    int16_t v[4];
    std::memcpy(v, s->buf + s->rpos, (size_t)n * 2);
    s->rpos += 2 * n;
    int i = 0;
    for (int32_t *f : fields) *f = v[i++];
    return;
  }
  for (int32_t *f : fields) *f = gph_stream_get_int16(s);
}

void read_rgb(GraphContext *c, GphStream *s) {
  c->op_red = gph_stream_getc(s);
  c->op_green = gph_stream_getc(s);
  c->op_blue = gph_stream_getc(s);
}

// A text operand of at most size - 1 characters (the length read counts
// the NUL): the characters into buf, the stored NUL read and dropped.
// False for a length that is zero, negative or beyond the field.
bool read_text(GphStream *s, char *buf, int32_t size, int32_t *chars) {
  const int32_t n = gph_stream_get_int16(s);
  if (s->error) return true;  // the read failure is reported as such
  if (n <= 0 || n > size) return false;
  gph_stream_get_text(s, buf, n - 1);
  (void)gph_stream_getc(s);
  if (chars) *chars = n - 1;
  return true;
}

void read_series(GraphContext *c, GphStream *s) {
  c->serset = i16(s);
  c->xvar = i16(s);
  c->yvar = i16(s);
}

// The header: mark, version, byte order.  0 or a result code.
int read_header(GraphContext *c, GphStream *s) {
  const int mark = gph_stream_getc(s);
  if (s->error) return GPH_RC_READ;
  if (mark != GPH_HEADER_MARK) return GPH_RC_DAMAGED;
  const int v = gph_stream_getc(s);
  if (s->error) return GPH_RC_READ;
  if (v >= 1 && v <= 32 && v != GPH_VERSION_OLD) return GPH_RC_OLDER;
  if (v >= 34 && v <= 64) return GPH_RC_UPDATED;
  if (v > 64) return GPH_RC_NEWER;
  const int order = gph_stream_getc(s);
  c->header_mark = (uint8_t)mark;
  c->header_version = (uint8_t)v;
  c->header_order = (uint8_t)order;
  s->byte_order = (uint8_t)order;
  return 0;
}

// The operand of a setting record.  False for a damaged length.
bool read_setting(GraphContext *c, GphStream *s) {
  c->op_subcode = gph_stream_getc(s);
  switch (c->op_subcode) {
    case GPH_SET_SYMBOL: c->op_symbol = (uint8_t)gph_stream_getc(s); break;
    case GPH_SET_SYMBOLSIZE: c->op_size = i16(s); break;
    case GPH_SET_PEN: c->op_pen = gph_stream_getc(s); break;
    case GPH_SET_LINERGB:
    case GPH_SET_SHADERGB:
    case GPH_SET_TEXTRGB: read_rgb(c, s); break;
    case GPH_SET_SHADELEVEL: c->op_shadelevel = gph_stream_get_double(s); break;
    case GPH_SET_SHADEPATTERN: c->op_shadepattern = (uint8_t)gph_stream_getc(s); break;
    case GPH_SET_TEXTSIZE: c->op_textsize = gph_stream_get_double(s); break;
    case GPH_SET_TEXTANGLE: c->op_textangle = i16(s); break;
    case GPH_SET_TEXTHALIGN:
    case GPH_SET_TEXTVALIGN: c->op_align = (uint8_t)gph_stream_getc(s); break;
    case GPH_SET_XALPHA: c->op_xalpha = gph_stream_get_double(s); break;
    case GPH_SET_XBETA: c->op_xbeta = gph_stream_get_double(s); break;
    case GPH_SET_YALPHA: c->op_yalpha = gph_stream_get_double(s); break;
    case GPH_SET_YBETA: c->op_ybeta = gph_stream_get_double(s); break;
    case GPH_SET_LINEDASH: {
      // count c, then c + 1 positions: at most the 20 the field holds.
      const int32_t n = i16(s);
      if (s->error) break;
      if (n < 0 || n >= GPH_DASH_MAX) return false;
      c->op_dash = {};
      c->op_dash.count = n;
      for (int32_t i = 0; i <= n; ++i) c->op_dash.pos[i] = gph_stream_get_int32(s);
      break;
    }
    case GPH_SET_CONNECT_TYPE: c->op_connect_type = (uint8_t)gph_stream_getc(s); break;
    case GPH_SET_CONNECT_MISSING: c->op_connect_missing = (uint8_t)gph_stream_getc(s); break;
    case GPH_SET_LINEWIDTH: c->op_linewidth = gph_stream_get_double(s); break;
    case GPH_SET_GBETA: c->op_gbeta = gph_stream_get_double(s); break;
    case GPH_SET_JITTER: c->op_jitter = gph_stream_get_double(s); break;
    case GPH_SET_JITTERSEED: c->op_jitterseed = gph_stream_get_double(s); break;
    case GPH_SET_XBOUNDS:
      c->op_xmin = gph_stream_get_double(s);
      c->op_xmax = gph_stream_get_double(s);
      break;
    case GPH_SET_YBOUNDS:
      c->op_ymin = gph_stream_get_double(s);
      c->op_ymax = gph_stream_get_double(s);
      break;
    case GPH_SET_XTRANSFORM:
    case GPH_SET_YTRANSFORM: c->op_transform = (uint8_t)gph_stream_getc(s); break;
    case GPH_SET_TEXTFONT: return read_text(s, c->op_font, GPH_FONT_OPERAND_SIZE, nullptr);
    case GPH_SET_NATURALLY_WHITE: c->op_naturally_white = (uint8_t)gph_stream_getc(s); break;
    case GPH_SET_USEPENS: c->op_usepens = (uint8_t)gph_stream_getc(s); break;
    default: break;  // no operand
  }
  return true;
}

// The operands of opcode into the context: 0, or a result code.
int read_operands(GraphContext *c, GphStream *s, int opcode) {
  switch (opcode) {
    case GPH_OP_HEADER: return read_header(c, s);
    case GPH_OP_PAGE:
      c->op_page_width = i16(s);
      c->op_page_height = i16(s);
      c->op_xsize = gph_stream_get_double(s);
      c->op_ysize = gph_stream_get_double(s);
      read_rgb(c, s);
      if (s->error) return 0;  // the read failure is reported as such
      return gph_page_ok(c->op_page_width, c->op_page_height, c->op_xsize, c->op_ysize)
                 ? 0
                 : GPH_RC_DAMAGED;
    case GPH_OP_LINE:
    case GPH_OP_RECT: coords(s, {&c->x0, &c->y0, &c->x1, &c->y1}); return 0;
    case GPH_OP_LINETO:
    case GPH_OP_RLINETO: coords(s, {&c->x1, &c->y1}); return 0;
    case GPH_OP_MOVETO:
    case GPH_OP_RMOVETO:
    case GPH_OP_POINT: coords(s, {&c->x0, &c->y0}); return 0;
    case GPH_OP_SIZEDPOINT: c->x0 = i16(s), c->y0 = i16(s), c->op_size = i16(s); return 0;
    case GPH_OP_SLEEP: {
      // A negative time is taken as none; devices that wait stop at Break.
      const int32_t ms = gph_stream_get_int32(s);
      c->op_sleep = ms < 0 ? 0 : ms;
      return 0;
    }
    case GPH_OP_CTEXT:
      return read_text(s, c->op_text, GPH_TEXT_SIZE, &c->op_text_len) ? 0 : GPH_RC_DAMAGED;
    case GPH_OP_TEXT:
      c->x0 = i16(s), c->y0 = i16(s);
      return read_text(s, c->op_text, GPH_TEXT_SIZE, &c->op_text_len) ? 0 : GPH_RC_DAMAGED;
    case GPH_OP_POINTCLOUD:
      read_series(c, s);
      for (int32_t &v : c->op_cloud_box) v = gph_stream_get_int32(s);
      return 0;
    case GPH_OP_SCATTER:
    case GPH_OP_SCATTERLINE: read_series(c, s); return 0;
    case GPH_OP_PIESLICE:
      c->x0 = i16(s), c->y0 = i16(s), c->op_size = i16(s);
      c->op_angle1 = gph_stream_get_double(s);
      c->op_angle2 = gph_stream_get_double(s);
      return 0;
    case GPH_OP_SCATTERVALUE: {
      read_series(c, s);
      c->op_label_var = i16(s);
      const int32_t n = i16(s);
      if (s->error) return 0;
      if (n < 0 || n >= GPH_LABELFMT_SIZE) return GPH_RC_DAMAGED;
      gph_stream_get_text(s, c->op_label_format, n);
      return 0;
    }
    case GPH_OP_SCATTERLABEL:
      read_series(c, s);
      c->op_label_var = i16(s);
      c->op_object_key = gph_stream_get_int32z(s);
      return 0;
    case GPH_OP_SCATTERWEIGHT:
      read_series(c, s);
      c->op_weight_var = i16(s);
      c->op_weight_scale = gph_stream_get_double(s);
      return 0;
    case GPH_OP_SETTING: return read_setting(c, s) ? 0 : GPH_RC_DAMAGED;
    case -1:
    case GPH_OP_END:
    case GPH_OP_UPDATE:
    case GPH_OP_CPOINT:
    case GPH_OP_POLYBEGIN:
    case GPH_OP_POLYEND:
    case GPH_OP_PATHBEGIN:
    case GPH_OP_PATHEND: return 0;
    default: return GPH_RC_DAMAGED;
  }
}

}  // namespace

bool gph_page_ok(int32_t width, int32_t height, double xsize, double ysize) {
  auto side = [](double v) { return v > 0 && v <= GPH_PAGE_INCHES_MAX; };  // false for NaN
  return width > 0 && height > 0 && side(xsize) && side(ysize);
}

int gph_decode(GraphContext *c, GphStream *s, int opcode) {
  c->opcode = opcode;
  if (int rc = read_operands(c, s, opcode); rc != 0) return rc;
  if (s->error) return GPH_RC_READ;
  return gph_apply_record(c) ? 1 : 0;
}

int gph_decode_all(GraphContext *c, GphStream *s) {
  for (;;) {
    // Lines and rectangles, the bulk of a graph, are taken in one piece,
    // run after run, while the buffer holds them in this system's order.
    // Only a device call can change the stream or the device, so the read
    // position is kept in a local and written back around each call.
    if (gph_stream_ready(s, 9) && s->byte_order == GPH_ORDER_LSB) {
      const uint8_t *buf = s->buf;
      int32_t r = s->rpos, n = s->count;
      bool device = c->device_on && c->device.fn;
      while (n - r >= 9 && (buf[r] == GPH_OP_LINE || buf[r] == GPH_OP_RECT)) {
        int16_t v[4];
        std::memcpy(v, buf + r + 1, 8);
        const int32_t op = buf[r];
        r += 9;
        c->opcode = op;
        c->x0 = v[0], c->y0 = v[1], c->x1 = v[2], c->y1 = v[3];
        if (!device) continue;
        s->rpos = r;
        if (c->device.fn(c->device.user, op)) return 1;
        if (s->error != GPH_ERR_NONE || s->mode != GPH_MODE_READ) break;
        r = s->rpos, n = s->count;
        device = c->device_on && c->device.fn;
      }
      if (s->error == GPH_ERR_NONE && s->mode == GPH_MODE_READ) s->rpos = r;
    }
    if (int rc = gph_decode(c, s, gph_stream_getc(s)); rc != 0) return rc;
  }
}

namespace {

struct Piece {
  bool markup;
  const char *text;  // null: the file name (or the fallback word)
};

void print_pieces(std::initializer_list<Piece> pieces, const char *name) {
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  out_apply_class();
  for (const Piece &p : pieces) {
    const char *t = p.text ? p.text : name;
    if (p.markup) out_qtag(t);
    else out_text(t);
  }
  out_class = saved;
}

}  // namespace

int gph_read_error(int code, const char *filename) {
  auto name = [filename](const char *word) { return filename ? filename : word; };
  switch (code) {
    case 0:
    case 1: return 0;
    case GPH_RC_DAMAGED:
      print_pieces({{false, nullptr}, {false, " not Nuvra gph as-is format\n"}}, name("graph"));
      return 610;
    case GPH_RC_OLDER:
      print_pieces({{true, "{p}"},
                    {false, nullptr},
                    {false, " old gph format; type "},
                    {true, "{cmd:graph using {it:oldfile}, saving({it:newfile})} "},
                    {true, "to convert to modern format{p_end}\n"}},
                   name("file"));
      return 610;
    case GPH_RC_UPDATED: {
      char release[16];
      std::snprintf(release, sizeof release, "%d", 10);
      print_pieces({{true, "{p}"},
                    {false, nullptr},
                    {false, " is from an updated version of Nuvra "},
                    {false, release},
                    {true, "; type {nuvra update all} to obtain the latest updates{p_end}\n"}},
                   name("gph file"));
      return 610;
    }
    case GPH_RC_NEWER:
    case GPH_RC_ASIS:
    case GPH_RC_NOT_ASIS: {
      // One paragraph each: the name and what the file is.
      static constexpr const char *tails[] = {
          " is from a newer release of Nuvra{p_end}\n",
          " is an as-is file; use -graph use- to open it{p_end}\n",
          " is not an as-is file; use -graph7 using- to open it{p_end}\n"};
      print_pieces({{true, "{p}"}, {false, nullptr}, {true, tails[code - GPH_RC_NEWER]}},
                   name("gph file"));
      return 610;
    }
    default:
      print_pieces({{false, "error reading gph file\n"}}, nullptr);
      return 692;
  }
}
