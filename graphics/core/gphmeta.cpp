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
  int32_t pen = -1, brush = -1;
  uint32_t handles_max = 0;
  int32_t bounds[4] = {0, 0, 0, 0};
  bool path_open = false;  // EMF: inside a path bracket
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

// A WMF record: its size in words, the function, the 16-bit parameters.
void wmf_record(MetaWriter *w, uint16_t function, std::initializer_list<int32_t> params) {
  const uint32_t words = 3 + (uint32_t)params.size();
  put32(w->bytes, words);
  put16(w->bytes, function);
  for (int32_t p : params) put16(w->bytes, p);
  w->max_record = std::max(w->max_record, words);
  ++w->records;
}

// An EMF record: type, size in bytes, the 32-bit parameters.
void emf_record(MetaWriter *w, uint32_t type, std::initializer_list<int32_t> params) {
  put32(w->bytes, type);
  put32(w->bytes, 8 + 4 * (uint32_t)params.size());
  for (int32_t p : params) put32(w->bytes, (uint32_t)p);
  ++w->records;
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
};
constexpr int32_t MM_ANISOTROPIC = 8;
constexpr int32_t BS_SOLID = 0, BS_NULL = 1;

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
  if (w->emf) {
    // EMR_POLYGON: the bounds, the count, the points.
    put32(w->bytes, 3);
    put32(w->bytes, 8 + 16 + 4 + 8 * (uint32_t)n);
    for (int i = 0; i < 4; ++i) put32(w->bytes, (uint32_t)w->bounds[i]);
    put32(w->bytes, (uint32_t)n);
    for (int32_t i = 0; i < 2 * n; ++i) put32(w->bytes, (uint32_t)xy[i]);
    ++w->records;
    return;
  }
  // META_POLYGON: the count, then x, y pairs.
  const uint32_t words = 3 + 1 + 2 * (uint32_t)n;
  put32(w->bytes, words);
  put16(w->bytes, 0x0324);
  put16(w->bytes, n);
  for (int32_t i = 0; i < 2 * n; ++i) put16(w->bytes, c16(xy[i]));
  w->max_record = std::max(w->max_record, words);
  ++w->records;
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

// Hatch patterns (a solid brush stands in) and text are not written to
// metafiles yet.
constexpr GdiDcOps META_OPS = {op_window, op_move,    op_line,    op_rect,  op_pen,
                               op_brush,  op_ellipse, op_polygon, op_pie,   op_pixel,
                               nullptr,   nullptr,    nullptr,    nullptr,  op_path_begin,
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
  delete writer_of(ctx);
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
