// Windows metafile (WMF) and enhanced metafile (EMF) files of a graph: a
// record writer that stands as the device context while the graph's stream
// is replayed, and the begin and end halves that the converters call.
#include "graphics/core/gphmeta.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/filexfer.h"
#include "engine/core/tmpfiles.h"
#include "engine/session/filelayer.h"
#include "engine/session/filereplace.h"
#include "graphics/core/gdidc.h"
#include "graphics/core/gdiraster.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphdecode.h"
#include "graphics/core/gphprint.h"
#include "graphics/export/gexpsettings.h"
#include "platform/codepage.h"

namespace {

// The reference device of an enhanced metafile without a printer: a
// 300-dpi letter page.
constexpr int32_t EMF_REF_PIXELS[2] = {2550, 3300};
constexpr int32_t EMF_REF_MM[2] = {216, 279};

struct MetaWriter {
  bool emf = false;
  std::vector<uint8_t> bytes;
  uint32_t records = 0;
  uint32_t max_record = 0;  // WMF: in 16-bit words
  // Object slots: a WMF object takes the lowest free index; EMF index 0 is
  // the metafile itself.
  std::vector<bool> slots;
  int32_t pen = -1, brush = -1, font = -1;
  uint32_t handles_max = 0;
  int32_t bounds[4] = {0, 0, 0, 0};
  bool path_open = false;  // EMF: inside a path bracket
  // Text is measured on a raster with the same font, as a screen device
  // context would measure it; made at the first text or font.
  GdiRaster *measure = nullptr;
  int32_t halign = 0, valign = 0, angle = 0;
  GdiDc dc{};
  FileReplace file;   // EMF: the output file
  char temp[512]{};   // WMF: the temporary file of the metafile proper
};

void put16(std::vector<uint8_t> &b, int32_t v) {
  const uint16_t u = (uint16_t)std::clamp(v, -32768, 65535);
  b.push_back((uint8_t)(u & 0xFF));
  b.push_back((uint8_t)(u >> 8));
}
void put32(std::vector<uint8_t> &b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((uint8_t)(v >> (8 * i)));
}
void set32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (8 * i));
}
void set16(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  b[at] = (uint8_t)(v & 0xFF);
  b[at + 1] = (uint8_t)(v >> 8);
}
int16_t c16(int32_t v) { return (int16_t)std::clamp(v, -32768, 32767); }
// -v in two's complement, the least value its own negation: a graph file's
// font height may be any 32-bit number.
int32_t negate32(int32_t v) { return (int32_t)(0u - (uint32_t)v); }

// A WMF record of any parameters: the bytes given, padded to whole words.
void wmf_record_bytes(MetaWriter *w, uint16_t function, const std::vector<uint8_t> &params) {
  const uint32_t words = 3 + (uint32_t)(params.size() + 1) / 2;
  put32(w->bytes, words);
  put16(w->bytes, function);
  w->bytes.insert(w->bytes.end(), params.begin(), params.end());
  if (params.size() % 2) w->bytes.push_back(0);
  w->max_record = std::max(w->max_record, words);
  ++w->records;
}

// An EMF record of any parameters, padded to whole 32-bit units.
void emf_record_bytes(MetaWriter *w, uint32_t type, const std::vector<uint8_t> &params) {
  const size_t padded = (params.size() + 3) / 4 * 4;
  put32(w->bytes, type);
  put32(w->bytes, 8 + (uint32_t)padded);
  w->bytes.insert(w->bytes.end(), params.begin(), params.end());
  w->bytes.resize(w->bytes.size() + padded - params.size(), 0);
  ++w->records;
}

// A WMF record: its size in words, the function, the 16-bit parameters.
void wmf_record(MetaWriter *w, uint16_t function, std::initializer_list<int32_t> params) {
  std::vector<uint8_t> p;
  for (int32_t v : params) put16(p, v);
  wmf_record_bytes(w, function, p);
}

// An EMF record: type, size in bytes, the 32-bit parameters.
void emf_record(MetaWriter *w, uint32_t type, std::initializer_list<int32_t> params) {
  std::vector<uint8_t> p;
  for (int32_t v : params) put32(p, (uint32_t)v);
  emf_record_bytes(w, type, p);
}

int32_t slot_take(MetaWriter *w) {
  const size_t first = w->emf ? 1 : 0;
  if (w->slots.size() < first) w->slots.resize(first, true);
  size_t i = first;
  while (i < w->slots.size() && w->slots[i]) ++i;
  if (i == w->slots.size()) w->slots.push_back(false);
  w->slots[i] = true;
  w->handles_max = std::max(w->handles_max, (uint32_t)i + 1);
  return (int32_t)i;
}

enum : uint16_t {
  META_SETMAPMODE = 0x0103,
  META_SETWINDOWORG = 0x020B,
  META_SETWINDOWEXT = 0x020C,
  META_LINETO = 0x0213,
  META_MOVETO = 0x0214,
  META_RECTANGLE = 0x041B,
  META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEBRUSHINDIRECT = 0x02FC,
  META_SELECTOBJECT = 0x012D,
  META_DELETEOBJECT = 0x01F0,
  META_SETBKMODE = 0x0102,
  META_SETTEXTALIGN = 0x012E,
  META_SETTEXTCOLOR = 0x0209,
  META_CREATEFONTINDIRECT = 0x02FB,
  META_TEXTOUT = 0x0521,
  META_DIBCREATEPATTERNBRUSH = 0x0142,
  META_EOF = 0x0000,
};
enum : uint32_t {
  EMR_HEADER = 1,
  EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10,
  EMR_EOF = 14,
  EMR_SETMAPMODE = 17,
  EMR_MOVETOEX = 27,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_RECTANGLE = 43,
  EMR_LINETO = 54,
  EMR_SETBKMODE = 18,
  EMR_SETTEXTALIGN = 22,
  EMR_SETTEXTCOLOR = 24,
  EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTA = 83,
  EMR_CREATEDIBPATTERNBRUSHPT = 94,
};
constexpr int32_t MM_ANISOTROPIC = 8;
constexpr int32_t BS_SOLID = 0, BS_NULL = 1, BS_DIBPATTERN = 5;
constexpr int32_t DIB_RGB_COLORS = 0, TRANSPARENT = 1;
constexpr int32_t TA_RIGHT = 2, TA_CENTER = 6, TA_BOTTOM = 8, TA_BASELINE = 24;
constexpr int32_t FW_NORMAL = 400, DEFAULT_CHARSET = 1, CLIP_CHARACTER_PRECIS = 1;
constexpr int32_t GM_COMPATIBLE = 1;

// A new object selected in place of the one in *held, which is deleted.
void replace_object(MetaWriter *w, int32_t *held, int32_t index) {
  if (w->emf) emf_record(w, EMR_SELECTOBJECT, {index});
  else wmf_record(w, META_SELECTOBJECT, {index});
  if (*held >= 0) {
    if (w->emf) emf_record(w, EMR_DELETEOBJECT, {*held});
    else wmf_record(w, META_DELETEOBJECT, {*held});
    w->slots[(size_t)*held] = false;
  }
  *held = index;
}

void grow_bounds(MetaWriter *w, int32_t x, int32_t y) {
  w->bounds[0] = std::min(w->bounds[0], x), w->bounds[1] = std::min(w->bounds[1], y);
  w->bounds[2] = std::max(w->bounds[2], x), w->bounds[3] = std::max(w->bounds[3], y);
}

void op_window(void *impl, int32_t l, int32_t t, int32_t r, int32_t b) {
  auto *w = static_cast<MetaWriter *>(impl);
  if (w->emf) {
    emf_record(w, EMR_SETMAPMODE, {MM_ANISOTROPIC});
    emf_record(w, EMR_SETWINDOWORGEX, {l, t});
    emf_record(w, EMR_SETWINDOWEXTEX, {r, b});
  } else {
    wmf_record(w, META_SETMAPMODE, {MM_ANISOTROPIC});
    wmf_record(w, META_SETWINDOWORG, {c16(t), c16(l)});
    wmf_record(w, META_SETWINDOWEXT, {c16(b), c16(r)});
  }
}

void op_move(void *impl, int32_t x, int32_t y) {
  auto *w = static_cast<MetaWriter *>(impl);
  if (w->emf) emf_record(w, EMR_MOVETOEX, {x, y});
  else wmf_record(w, META_MOVETO, {c16(y), c16(x)});
}

void op_line(void *impl, int32_t x, int32_t y) {
  auto *w = static_cast<MetaWriter *>(impl);
  grow_bounds(w, x, y);
  if (w->emf) emf_record(w, EMR_LINETO, {x, y});
  else wmf_record(w, META_LINETO, {c16(y), c16(x)});
}

void op_rect(void *impl, int32_t l, int32_t t, int32_t r, int32_t b) {
  auto *w = static_cast<MetaWriter *>(impl);
  grow_bounds(w, l, t);
  grow_bounds(w, r, b);
  if (w->emf) emf_record(w, EMR_RECTANGLE, {l, t, r, b});
  else wmf_record(w, META_RECTANGLE, {c16(b), c16(r), c16(t), c16(l)});
}

void op_pen(void *impl, uint32_t colour, int32_t width) {
  auto *w = static_cast<MetaWriter *>(impl);
  const int32_t index = slot_take(w);
  if (w->emf) {
    emf_record(w, EMR_CREATEPEN, {index, 0, width, 0, (int32_t)colour});
  } else {
    wmf_record(w, META_CREATEPENINDIRECT,
               {0, c16(width), 0, (int32_t)(colour & 0xFFFF), (int32_t)(colour >> 16)});
  }
  replace_object(w, &w->pen, index);
}

void op_brush(void *impl, uint32_t colour, bool hollow) {
  auto *w = static_cast<MetaWriter *>(impl);
  const int32_t index = slot_take(w);
  const int32_t style = hollow ? BS_NULL : BS_SOLID;
  if (w->emf) {
    emf_record(w, EMR_CREATEBRUSHINDIRECT, {index, style, (int32_t)colour, 0});
  } else {
    wmf_record(w, META_CREATEBRUSHINDIRECT,
               {style, (int32_t)(colour & 0xFFFF), (int32_t)(colour >> 16), 0});
  }
  replace_object(w, &w->brush, index);
}

void op_ellipse(void *impl, int32_t l, int32_t t, int32_t r, int32_t b) {
  auto *w = static_cast<MetaWriter *>(impl);
  grow_bounds(w, l, t);
  grow_bounds(w, r, b);
  if (w->emf) emf_record(w, 42, {l, t, r, b});  // EMR_ELLIPSE
  else wmf_record(w, 0x0418, {c16(b), c16(r), c16(t), c16(l)});  // META_ELLIPSE
}

void op_polygon(void *impl, const int32_t *xy, int32_t n) {
  auto *w = static_cast<MetaWriter *>(impl);
  if (n < 1) return;
  for (int32_t i = 0; i < n; ++i) grow_bounds(w, xy[2 * i], xy[2 * i + 1]);
  std::vector<uint8_t> p;
  if (w->emf) {
    // EMR_POLYGON: the bounds, the count, the points.
    for (int i = 0; i < 4; ++i) put32(p, (uint32_t)w->bounds[i]);
    put32(p, (uint32_t)n);
    for (int32_t i = 0; i < 2 * n; ++i) put32(p, (uint32_t)xy[i]);
    emf_record_bytes(w, 3, p);
    return;
  }
  // META_POLYGON: the count, then x, y pairs.
  put16(p, n);
  for (int32_t i = 0; i < 2 * n; ++i) put16(p, c16(xy[i]));
  wmf_record_bytes(w, 0x0324, p);
}

void op_pie(void *impl, int32_t l, int32_t t, int32_t r, int32_t b, int32_t x1, int32_t y1,
            int32_t x2, int32_t y2) {
  auto *w = static_cast<MetaWriter *>(impl);
  grow_bounds(w, l, t);
  grow_bounds(w, r, b);
  if (w->emf) emf_record(w, 47, {l, t, r, b, x1, y1, x2, y2});  // EMR_PIE
  else  // META_PIE: the radials' points, then the box, each in reverse
    wmf_record(w, 0x081A, {c16(y2), c16(x2), c16(y1), c16(x1), c16(b), c16(r), c16(t), c16(l)});
}

void op_pixel(void *impl, int32_t x, int32_t y, uint32_t colour) {
  auto *w = static_cast<MetaWriter *>(impl);
  grow_bounds(w, x, y);
  if (w->emf) emf_record(w, 15, {x, y, (int32_t)colour});  // EMR_SETPIXELV
  else  // META_SETPIXEL
    wmf_record(w, 0x041F, {(int32_t)(colour & 0xFFFF), (int32_t)(colour >> 16), c16(y), c16(x)});
}

// Paths: an enhanced metafile keeps the path bracket; a Windows metafile
// has none, and its lines are drawn as they come.
void op_path_begin(void *impl) {
  auto *w = static_cast<MetaWriter *>(impl);
  if (!w->emf) return;
  emf_record(w, 59, {});  // EMR_BEGINPATH
  w->path_open = true;
}

bool op_path_end(void *impl, bool fill) {
  auto *w = static_cast<MetaWriter *>(impl);
  if (!w->path_open) return false;
  w->path_open = false;
  if (fill) emf_record(w, 61, {});  // EMR_CLOSEFIGURE
  emf_record(w, 60, {});            // EMR_ENDPATH
  // EMR_STROKEANDFILLPATH or EMR_STROKEPATH over the bounds drawn.
  emf_record(w, fill ? 63 : 64, {w->bounds[0], w->bounds[1], w->bounds[2], w->bounds[3]});
  return true;
}

// The pattern brush of an 8 by 8 hatch: a device-independent bitmap of one
// bit a pixel, its colour table the fill colour (0 bits) and the
// background (1 bits), its rows bottom-up and padded to 32 bits.
std::vector<uint8_t> hatch_dib(uint32_t fill, uint32_t back, const uint8_t rows[8]) {
  std::vector<uint8_t> d;
  put32(d, 40);  // the size of the header
  put32(d, 8);   // width
  put32(d, 8);   // height: bottom-up
  put16(d, 1);   // planes
  put16(d, 1);   // bits a pixel
  put32(d, 0);   // no compression
  put32(d, 32);  // the size of the bits
  put32(d, 0);
  put32(d, 0);
  put32(d, 2);  // colours used
  put32(d, 0);
  for (uint32_t c : {fill, back}) {
    d.push_back((uint8_t)(c >> 16)), d.push_back((uint8_t)(c >> 8)), d.push_back((uint8_t)c);
    d.push_back(0);
  }
  for (int i = 7; i >= 0; --i) put32(d, rows[i]);
  return d;
}

void op_hatch(void *impl, uint32_t fill, uint32_t back, const uint8_t rows[8]) {
  auto *w = static_cast<MetaWriter *>(impl);
  const int32_t index = slot_take(w);
  const std::vector<uint8_t> dib = hatch_dib(fill, back, rows);
  std::vector<uint8_t> p;
  if (w->emf) {
    // The brush's index, the colour usage, then where the bitmap's header
    // (with its colour table) and its bits lie from the record's start.
    constexpr uint32_t head = 8 + 6 * 4, info = 40 + 8;
    put32(p, (uint32_t)index);
    put32(p, DIB_RGB_COLORS);
    put32(p, head);
    put32(p, info);
    put32(p, head + info);
    put32(p, (uint32_t)dib.size() - info);
    p.insert(p.end(), dib.begin(), dib.end());
    emf_record_bytes(w, EMR_CREATEDIBPATTERNBRUSHPT, p);
  } else {
    put16(p, BS_DIBPATTERN);
    put16(p, DIB_RGB_COLORS);
    p.insert(p.end(), dib.begin(), dib.end());
    wmf_record_bytes(w, META_DIBCREATEPATTERNBRUSH, p);
  }
  replace_object(w, &w->brush, index);
}

// The byte fields of a logical font: no italic, underline or strike-out,
// the default character set, output precision, character clipping, default
// quality and pitch.
void put_font_bytes(std::vector<uint8_t> &p) {
  for (int32_t v : {0, 0, 0, DEFAULT_CHARSET, 0, CLIP_CHARACTER_PRECIS, 0, 0})
    p.push_back((uint8_t)v);
}

GdiDc *measure_dc(MetaWriter *w) {
  if (!w->measure) w->measure = gdi_raster_new(1, 1);
  return w->measure ? gdi_raster_dc(w->measure) : nullptr;
}

// The text change: the text colour with a transparent background, the
// alignment, and a new font in place of the old one.
void op_font(void *impl, const char *face, int32_t height, int32_t angle, uint32_t colour,
             int32_t halign, int32_t valign) {
  auto *w = static_cast<MetaWriter *>(impl);
  if (GdiDc *m = measure_dc(w)) m->ops->font(m->impl, face, height, angle, colour, halign, valign);
  w->halign = halign, w->valign = valign, w->angle = angle;
  const int32_t align = (halign == 1 ? TA_CENTER : halign == 2 ? TA_RIGHT : 0) |
                        (valign == 2 ? TA_BASELINE : valign == 3 ? TA_BOTTOM : 0);
  const char *name = face ? face : "";
  const size_t name_len = std::min<size_t>(std::strlen(name), 31);
  const int32_t index = slot_take(w);
  std::vector<uint8_t> p;
  if (w->emf) {
    emf_record(w, EMR_SETTEXTCOLOR, {(int32_t)colour});
    emf_record(w, EMR_SETBKMODE, {TRANSPARENT});
    emf_record(w, EMR_SETTEXTALIGN, {align});
    // The index, then the logical font: height, width, escapement,
    // orientation, weight, the byte fields, the face in 32 UTF-16 units
    // (a Windows metafile's face is 32 bytes of the code page).
    for (int32_t v : {index, negate32(height), 0, angle, angle, FW_NORMAL}) put32(p, (uint32_t)v);
    put_font_bytes(p);
    for (size_t i = 0; i < 32; ++i)
      put16(p, i < name_len ? cp1252_char((unsigned char)name[i]) : 0);
    emf_record_bytes(w, EMR_EXTCREATEFONTINDIRECTW, p);
  } else {
    wmf_record(w, META_SETTEXTCOLOR, {(int32_t)(colour & 0xFFFF), (int32_t)(colour >> 16)});
    wmf_record(w, META_SETBKMODE, {TRANSPARENT});
    wmf_record(w, META_SETTEXTALIGN, {align});
    for (int32_t v : {negate32(height), 0, angle, angle, FW_NORMAL}) put16(p, c16(v));
    put_font_bytes(p);
    for (size_t i = 0; i < 32; ++i) p.push_back(i < name_len ? (uint8_t)name[i] : 0);
    wmf_record_bytes(w, META_CREATEFONTINDIRECT, p);
  }
  replace_object(w, &w->font, index);
}

void op_text_extent(void *impl, const char *text, int32_t *width, int32_t *height,
                    int32_t *ascent, int32_t *leading) {
  *width = *height = *ascent = *leading = 0;
  if (GdiDc *m = measure_dc(static_cast<MetaWriter *>(impl)))
    m->ops->text_extent(m->impl, text, width, height, ascent, leading);
}

// The string at the anchor in the current font and alignment; the bounds
// take in its box, turned about the anchor.
void op_text(void *impl, int32_t x, int32_t y, const char *text) {
  auto *w = static_cast<MetaWriter *>(impl);
  const size_t n = std::min<size_t>(std::strlen(text), 32767);
  int32_t width, height, ascent, leading;
  op_text_extent(impl, text, &width, &height, &ascent, &leading);
  const double lx = w->halign == 1 ? -width / 2.0 : w->halign == 2 ? -width : 0;
  const double ty = w->valign == 2 ? -ascent : w->valign == 3 ? -height : 0;
  const double a = w->angle * M_PI / 1800;
  int32_t box[4] = {x, y, x, y};
  for (int i = 0; i < 4; ++i) {
    const double cx = lx + (i & 1) * width, cy = ty + (i >> 1) * height;
    const int32_t px = (int32_t)std::lround(x + cx * std::cos(a) + cy * std::sin(a));
    const int32_t py = (int32_t)std::lround(y - cx * std::sin(a) + cy * std::cos(a));
    box[0] = std::min(box[0], px), box[1] = std::min(box[1], py);
    box[2] = std::max(box[2], px), box[3] = std::max(box[3], py);
  }
  grow_bounds(w, box[0], box[1]);
  grow_bounds(w, box[2], box[3]);
  std::vector<uint8_t> p;
  if (w->emf) {
    // The bounds, the graphics mode and the scales to hundredths of a
    // millimetre of the reference device; then the text: its reference
    // point, length, where the string lies, no options, no clipping
    // rectangle, where the advances lie; the string; the advances.
    const float scale[2] = {100.0f * EMF_REF_MM[0] / EMF_REF_PIXELS[0],
                            100.0f * EMF_REF_MM[1] / EMF_REF_PIXELS[1]};
    constexpr uint32_t string_at = 8 + 16 + 12 + 40;
    const uint32_t dx_at = string_at + (uint32_t)(n + 3) / 4 * 4;
    for (int32_t v : box) put32(p, (uint32_t)v);
    put32(p, GM_COMPATIBLE);
    for (float f : scale) {
      uint32_t u;
      std::memcpy(&u, &f, 4);
      put32(p, u);
    }
    for (int32_t v : {x, y, (int32_t)n, (int32_t)string_at, 0, 0, 0, -1, -1, (int32_t)dx_at})
      put32(p, (uint32_t)v);
    p.insert(p.end(), text, text + n);
    p.resize(dx_at - 8, 0);
    // Each character's advance: the growth of the measured prefix.
    std::string prefix;
    int32_t before = 0;
    for (size_t i = 0; i < n; ++i) {
      prefix += text[i];
      int32_t wd, ht, as, il;
      op_text_extent(impl, prefix.c_str(), &wd, &ht, &as, &il);
      put32(p, (uint32_t)(wd - before));
      before = wd;
    }
    emf_record_bytes(w, EMR_EXTTEXTOUTA, p);
  } else {
    put16(p, (int32_t)n);
    p.insert(p.end(), text, text + n);
    if (n % 2) p.push_back(0);
    put16(p, c16(y));
    put16(p, c16(x));
    wmf_record_bytes(w, META_TEXTOUT, p);
  }
}

constexpr GdiDcOps META_OPS = {op_window, op_move,    op_line,        op_rect,  op_pen,
                               op_brush,  op_ellipse, op_polygon,     op_pie,   op_pixel,
                               op_hatch,  op_font,    op_text_extent, op_text,  op_path_begin,
                               op_path_end};

// The 18-byte WMF header, its sizes filled when the file ends.
void wmf_header(MetaWriter *w) {
  put16(w->bytes, 1);       // a disk metafile
  put16(w->bytes, 9);       // header words
  put16(w->bytes, 0x0300);  // version
  put32(w->bytes, 0);       // file size in words
  put16(w->bytes, 0);       // objects
  put32(w->bytes, 0);       // largest record in words
  put16(w->bytes, 0);
}

constexpr size_t EMF_HEADER_SIZE = 88;

void emf_header(MetaWriter *w) {
  put32(w->bytes, EMR_HEADER);
  put32(w->bytes, EMF_HEADER_SIZE);
  for (int i = 0; i < 8; ++i) put32(w->bytes, 0);  // bounds and frame, filled at the end
  put32(w->bytes, 0x464D4520);                      // " EMF"
  put32(w->bytes, 0x10000);                         // version
  put32(w->bytes, 0);                               // bytes
  put32(w->bytes, 0);                               // records
  put16(w->bytes, 0);                               // handles
  put16(w->bytes, 0);
  put32(w->bytes, 0);  // description length
  put32(w->bytes, 0);  // description offset
  put32(w->bytes, 0);  // palette entries
  put32(w->bytes, (uint32_t)EMF_REF_PIXELS[0]);
  put32(w->bytes, (uint32_t)EMF_REF_PIXELS[1]);
  put32(w->bytes, (uint32_t)EMF_REF_MM[0]);
  put32(w->bytes, (uint32_t)EMF_REF_MM[1]);
  w->records = 1;
}

// The end record, and the sizes and counts into the header.
void meta_finish(MetaWriter *w, GraphContext *ctx) {
  gph_shown_size(ctx);
  if (w->emf) {
    emf_record(w, EMR_EOF, {0, 16, 20});
    std::vector<uint8_t> &b = w->bytes;
    for (int i = 0; i < 4; ++i) set32(b, 8 + 4 * (size_t)i, (uint32_t)w->bounds[i]);
    // The frame in hundredths of a millimetre: the displayed size.
    set32(b, 32, (uint32_t)(int32_t)std::min(ctx->shown_size[0] * 2540, 2e9));
    set32(b, 36, (uint32_t)(int32_t)std::min(ctx->shown_size[1] * 2540, 2e9));
    set32(b, 48, (uint32_t)b.size());
    set32(b, 52, w->records);
    set16(b, 56, std::max<uint32_t>(w->handles_max, 1));
  } else {
    wmf_record(w, META_EOF, {});
    set32(w->bytes, 6, (uint32_t)(w->bytes.size() / 2));
    set16(w->bytes, 10, w->handles_max);
    set32(w->bytes, 12, w->max_record);
  }
}

bool write_all(int fd, const std::vector<uint8_t> &b) {
  return file_write_u(fd, b.data(), b.size()) == b.size();
}

MetaWriter *writer_of(GraphContext *ctx) {
  auto *dc = static_cast<GdiDc *>(ctx->output_dc);
  return dc ? static_cast<MetaWriter *>(dc->impl) : nullptr;
}

MetaWriter *meta_start(GraphContext *ctx, bool emf) {
  auto *w = new MetaWriter;
  w->emf = emf;
  w->dc = {&META_OPS, w};
  if (emf) emf_header(w);
  else wmf_header(w);
  ctx->output_dc = &w->dc;
  return w;
}

void meta_done(GraphContext *ctx) {
  MetaWriter *w = writer_of(ctx);
  if (w) gdi_raster_free(w->measure);
  delete w;
  // The window's back buffer, when it has one, is its device context again.
  auto *raster = static_cast<GdiRaster *>(ctx->backbuffer);
  ctx->output_dc = raster ? gdi_raster_dc(raster) : nullptr;
  ctx->drawn = 1;
  ctx->metafile = 0;
}

// The replay of the graph's stream onto the context's device context.
void meta_replay(GraphContext *ctx) {
  ctx->dev_rect[0] = ctx->dev_rect[1] = 0;
  gph_replay(ctx, nullptr, false, true);
}

}  // namespace

bool gph_wmf_begin(GraphContext *ctx) {
  MetaWriter *w = meta_start(ctx, false);
  char tmpl[512];
  snprintf(tmpl, sizeof tmpl, "%s/nvrXXXXXX", tmp_dir());
  const int fd = mkstemp(tmpl);
  if (fd < 0) {
    meta_done(ctx);
    return true;
  }
  close(fd);
  snprintf(w->temp, sizeof w->temp, "%s", tmpl);
  return false;
}

bool gph_wmf_end(GraphContext *ctx) {
  MetaWriter *w = writer_of(ctx);
  if (!w) return true;
  meta_finish(w, ctx);
  const int fd = open(w->temp, O_WRONLY | O_TRUNC | O_CLOEXEC);
  bool failed = fd < 0 || !write_all(fd, w->bytes);
  if (fd >= 0 && close(fd) != 0) failed = true;
  if (failed) unlink(w->temp);
  else failed = wmf_write_placeable(ctx, w->temp);
  meta_done(ctx);
  return failed;
}

void gph_meta_abort(GraphContext *ctx) {
  MetaWriter *w = writer_of(ctx);
  if (!w) return;
  if (w->emf) file_replace_abort(&w->file);
  else if (w->temp[0]) unlink(w->temp);
  meta_done(ctx);
}

bool gph_export_wmf(GraphContext *ctx) {
  if (gph_wmf_begin(ctx)) return true;
  meta_replay(ctx);
  return gph_wmf_end(ctx);
}

bool gph_emf_begin(GraphContext *ctx) {
  MetaWriter *w = meta_start(ctx, true);
  if (!ctx->output_name ||
      file_replace_begin(ctx->output_name, FO_REPLACE, FILE_USER_MODE, &w->file) != 0) {
    meta_done(ctx);
    return true;
  }
  return false;
}

bool gph_emf_end(GraphContext *ctx) {
  MetaWriter *w = writer_of(ctx);
  if (!w) return true;
  meta_finish(w, ctx);
  bool failed = !write_all(w->file.fd, w->bytes);
  if (failed) file_replace_abort(&w->file);
  else failed = file_replace_commit(&w->file) != 0;
  meta_done(ctx);
  return failed;
}

bool gph_export_emf(GraphContext *ctx) {
  if (gph_emf_begin(ctx)) return true;
  meta_replay(ctx);
  return gph_emf_end(ctx);
}

// ---- the clipboard -----------------------------------------------------------------

namespace {

bool copy_make(GraphContext *ctx, bool emf, GphClipMeta *out) {
  if (!ctx->window) return false;
  MetaWriter *w = meta_start(ctx, emf);
  meta_replay(ctx);
  meta_finish(w, ctx);
  out->emf = emf;
  out->mode = MM_ANISOTROPIC;
  out->xext = (int32_t)std::min(ctx->shown_size[0] * 2540, 2e9);
  out->yext = (int32_t)std::min(ctx->shown_size[1] * 2540, 2e9);
  out->bytes = std::move(w->bytes);
  meta_done(ctx);
  return true;
}

}  // namespace

bool gph_copy_wmf(GraphContext *ctx, GphClipMeta *out) { return copy_make(ctx, false, out); }
bool gph_copy_emf(GraphContext *ctx, GphClipMeta *out) { return copy_make(ctx, true, out); }

void gph_copy(GraphContext *ctx) {
  // The metafile is made as for a clipboard; without a window front end's
  // clipboard it goes no further.
  GphClipMeta clip;
  if (gexp_wmf.copyasemf) (void)gph_copy_emf(ctx, &clip);
  else (void)gph_copy_wmf(ctx, &clip);
}
