// The recording operations: each writes its record (opcode, operands) into
// the stream and the mirror, keeps the operands in the context and runs the
// state update.  Setting operations skip values the state already holds.
#include "graphics/core/gphrecord.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "engine/class/clspath.h"
#include "engine/class/clsstore.h"
#include "engine/core/filexfer.h"
#include "engine/core/memory.h"
#include "engine/session/settings.h"
#include "graphics/core/gphlegacy.h"

// ---- the mirror: the older engine's saving file, fed 512 bytes at a time --

constexpr int32_t MIRROR_SIZE = 512;

struct GphMirror {
  int32_t fd;
  int32_t fill;
  uint8_t buf[MIRROR_SIZE];
};

// A short write marks the saving file as not whole, and nothing more is
// written to it: it is then given up when it is closed.
static void mirror_flush(GphMirror *m) {
  if (m->fill > 0 && !gr7_saving_fault) {
    const int64_t put = file_write(m->fd, m->buf, m->fill);
    if (put != m->fill) {
      gr7_saving_fault = 699;
      gr7_saving_errno = put < 0 ? (int)-put : 0;
    }
  }
  m->fill = 0;
}

// A byte goes in after a full buffer is written; a longer piece after the
// buffer is written once the piece would fill it.
static void mirror_put(GphMirror *m, const void *v, int32_t width) {
  if (width == 1 ? m->fill >= MIRROR_SIZE : m->fill + width >= MIRROR_SIZE) mirror_flush(m);
  std::memcpy(m->buf + m->fill, v, (size_t)width);
  m->fill += width;
}

static void mirror_discard(GraphContext *c) {
  if (!c->mirror) return;
  mirror_flush(c->mirror);
  mem_free(c->mirror);
  c->mirror = nullptr;
}

// ---- writing a record ----------------------------------------------------

// The record being made is written in place: begin reserves its size in
// the stream's buffer (spilling first when it would fill it), the operands
// go straight there, and the end of the record counts them in.  A record
// that is not recorded (recording off, the stream not writing) is made in
// the scratch buffer, from where the mirror takes it too.  The longest
// record is a text: opcode, two coordinates, length and 504 bytes.
static uint8_t scratch[520];
static uint8_t *rec_at = scratch;
static int32_t rec_len = 0;
static int32_t rec_size = 0;
static bool rec_in_stream = false;

static void put(GraphContext *, const void *v, int32_t width) {
  assert(rec_len + width <= rec_size);
  std::memcpy(rec_at + rec_len, v, (size_t)width);
  rec_len += width;
}
static void put_byte(GraphContext *c, uint8_t b) { put(c, &b, 1); }
static void put_i16(GraphContext *c, int16_t v) { put(c, &v, 2); }
static void put_i32(GraphContext *c, int32_t v) { put(c, &v, 4); }
static void put_dbl(GraphContext *c, double v) { put(c, &v, 8); }

// Starts a record of size bytes in all.
static void begin(GraphContext *c, int32_t opcode, int32_t size) {
  c->opcode = opcode;
  GphStream *s = &c->stream;
  rec_len = 0;
  rec_size = size;
  rec_in_stream = false;
  if (!c->record_off && s->mode == GPH_MODE_WRITE) {
    // A multi-byte record never straddles a spill; a single byte fills the
    // buffer to its last byte before the spill.
    if (size > 1 && s->count + size >= GPH_BUF_SIZE) gph_stream_spill(s);
    rec_in_stream = s->mode == GPH_MODE_WRITE;
  }
  rec_at = rec_in_stream ? s->buf + s->count : scratch;
  put_byte(c, (uint8_t)opcode);
}

// Counts the record into the stream and gives it to the mirror, unless
// recording is off.
static void commit(GraphContext *c) {
  if (c->record_off) return;
  if (rec_in_stream) {
    GphStream *s = &c->stream;
    s->count += rec_len;
    if (s->count >= GPH_BUF_SIZE) gph_stream_spill(s);
  }
  if (c->mirror) mirror_put(c->mirror, rec_at, rec_len);
}

// The record written, then the state update: the device's "stop".
static bool finish(GraphContext *c) {
  commit(c);
  return gph_apply_record(c);
}

// An int32 argument that the stream holds as int16, kept and written as
// the same clamped value.
static int32_t clamp16(int32_t v) {
  if ((uint32_t)v + 32768u <= 65535u) [[likely]] return v;
  return v < 0 ? -32768 : 32767;
}
static void put_coord(GraphContext *c, int32_t *field, int32_t v) {
  *field = clamp16(v);
  put_i16(c, (int16_t)*field);
}

// A text operand: int16 length counting the NUL, the bytes, the NUL.
static void put_text(GraphContext *c, const char *text, int32_t len) {
  put_i16(c, (int16_t)(len + 1));
  put(c, text, len + 1);
}

// Keeps a caller's text in the operand field; false when it is too long.
static bool store_text(GraphContext *c, const char *text) {
  const size_t len = std::strlen(text);
  if (len > (size_t)GPH_TEXT_MAX) return false;
  std::memcpy(c->op_text, text, len + 1);
  c->op_text_len = (int32_t)len;
  return true;
}

static bool simple(GraphContext *c, int32_t opcode) {
  begin(c, opcode, 1);
  return finish(c);
}

// ---- drawing -------------------------------------------------------------

// The drawing records' shape, an opcode and up to four int16 operands, is
// the hot path of recording.  The operands come packed in one word in the
// stream's (little-endian) order.  The common case, a writing stream with
// room and no mirror, stores the record straight into the buffer; every
// other case goes through coords_slow, which also makes the device call,
// so that the fast path keeps nothing across a call.
[[gnu::noinline]] static bool coords_slow(GraphContext *c, int32_t op, uint64_t ops, int32_t len) {
  GphStream *s = &c->stream;
  uint8_t scratch[9];
  uint8_t *at = scratch;
  if (s->mode == GPH_MODE_WRITE) {
    if (s->count + len >= GPH_BUF_SIZE) gph_stream_spill(s);
    if (s->mode == GPH_MODE_WRITE) {
      at = s->buf + s->count;
      s->count += len;
    }
  }
  at[0] = (uint8_t)op;
  std::memcpy(at + 1, &ops, (size_t)len - 1);
  if (c->mirror) mirror_put(c->mirror, at, len);
  return gph_apply_device(c, op);
}

static bool coords(GraphContext *c, int32_t op, uint64_t ops, int32_t len) {
  c->opcode = op;
  if (c->record_off) return gph_apply_device(c, op);
  GphStream *s = &c->stream;
  if (s->mode != GPH_MODE_WRITE || s->count + len >= GPH_BUF_SIZE || c->mirror)
    return coords_slow(c, op, ops, len);
  uint8_t *at = s->buf + s->count;
  s->count += len;
  at[0] = (uint8_t)op;
  std::memcpy(at + 1, &ops, (size_t)len - 1);
  return gph_apply_device(c, op);  // drawing records change no state
}

static uint64_t pack16(int32_t a, int32_t b) { return (uint64_t)(uint16_t)a | (uint64_t)(uint16_t)b << 16; }

static bool two_points(GraphContext *c, int32_t op, int32_t x0, int32_t y0, int32_t x1,
                       int32_t y1) {
  x0 = clamp16(x0), y0 = clamp16(y0), x1 = clamp16(x1), y1 = clamp16(y1);
  c->x0 = x0, c->y0 = y0, c->x1 = x1, c->y1 = y1;
  return coords(c, op, pack16(x0, y0) | pack16(x1, y1) << 32, 9);
}

// One point's record; the point is (x0, y0) or, with second, (x1, y1).
static bool one_point(GraphContext *c, int32_t op, int32_t x, int32_t y, bool second) {
  x = clamp16(x), y = clamp16(y);
  if (second) c->x1 = x, c->y1 = y;
  else c->x0 = x, c->y0 = y;
  return coords(c, op, pack16(x, y), 5);
}

static bool first_point(GraphContext *c, int32_t op, int32_t x0, int32_t y0) {
  return one_point(c, op, x0, y0, false);
}

static bool second_point(GraphContext *c, int32_t op, int32_t x1, int32_t y1) {
  return one_point(c, op, x1, y1, true);
}

bool gph_line(GraphContext *c, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return two_points(c, GPH_OP_LINE, x0, y0, x1, y1);
}
bool gph_rect(GraphContext *c, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return two_points(c, GPH_OP_RECT, x0, y0, x1, y1);
}
bool gph_lineto(GraphContext *c, int32_t x1, int32_t y1) {
  return second_point(c, GPH_OP_LINETO, x1, y1);
}
bool gph_rlineto(GraphContext *c, int32_t dx, int32_t dy) {
  return second_point(c, GPH_OP_RLINETO, dx, dy);
}
bool gph_moveto(GraphContext *c, int32_t x0, int32_t y0) {
  return first_point(c, GPH_OP_MOVETO, x0, y0);
}
bool gph_rmoveto(GraphContext *c, int32_t dx, int32_t dy) {
  return first_point(c, GPH_OP_RMOVETO, dx, dy);
}
bool gph_point(GraphContext *c, int32_t x0, int32_t y0) {
  return first_point(c, GPH_OP_POINT, x0, y0);
}

bool gph_sleep(GraphContext *c, int32_t ms) {
  begin(c, GPH_OP_SLEEP, 5);
  c->op_sleep = ms < 0 ? 0 : ms;
  put_i32(c, c->op_sleep);
  return finish(c);
}

bool gph_update(GraphContext *c) { return simple(c, GPH_OP_UPDATE); }
bool gph_cpoint(GraphContext *c) { return simple(c, GPH_OP_CPOINT); }
bool gph_path_begin(GraphContext *c) { return simple(c, GPH_OP_PATHBEGIN); }
bool gph_path_end(GraphContext *c) { return simple(c, GPH_OP_PATHEND); }

bool gph_poly_begin(GraphContext *c) {
  if (c->polygon_open) return false;
  c->polygon_open = 1;
  return simple(c, GPH_OP_POLYBEGIN);
}

bool gph_poly_end(GraphContext *c) {
  if (!c->polygon_open) return false;
  c->polygon_open = 0;
  return simple(c, GPH_OP_POLYEND);
}

bool gph_ctext(GraphContext *c, const char *text) {
  if (!store_text(c, text)) return false;
  begin(c, GPH_OP_CTEXT, 1 + 2 + c->op_text_len + 1);
  put_text(c, c->op_text, c->op_text_len);
  return finish(c);
}

bool gph_text(GraphContext *c, int32_t x0, int32_t y0, const char *text) {
  if (!store_text(c, text)) return false;
  begin(c, GPH_OP_TEXT, 1 + 4 + 2 + c->op_text_len + 1);
  put_coord(c, &c->x0, x0);
  put_coord(c, &c->y0, y0);
  put_text(c, c->op_text, c->op_text_len);
  return finish(c);
}

bool gph_point_sized(GraphContext *c, int32_t x0, int32_t y0, int32_t size) {
  begin(c, GPH_OP_SIZEDPOINT, 7);
  put_coord(c, &c->x0, x0);
  put_coord(c, &c->y0, y0);
  put_coord(c, &c->op_size, size);
  return finish(c);
}

bool gph_pointcloud(GraphContext *c, int32_t serset, int32_t xvar, int32_t yvar,
                    const int32_t box[4]) {
  begin(c, GPH_OP_POINTCLOUD, 1 + 6 + 16);
  put_coord(c, &c->serset, serset);
  put_coord(c, &c->xvar, xvar);
  put_coord(c, &c->yvar, yvar);
  for (int i = 0; i < 4; ++i) {
    c->op_cloud_box[i] = box[i];
    put_i32(c, box[i]);
  }
  return finish(c);
}

bool gph_pieslice(GraphContext *c, int32_t x0, int32_t y0, int32_t radius, double angle1,
                  double angle2) {
  begin(c, GPH_OP_PIESLICE, 1 + 6 + 16);
  put_coord(c, &c->x0, x0);
  put_coord(c, &c->y0, y0);
  put_coord(c, &c->op_size, radius);
  c->op_angle1 = angle1;
  c->op_angle2 = angle2;
  put_dbl(c, angle1);
  put_dbl(c, angle2);
  return finish(c);
}

// ---- settings ------------------------------------------------------------

// A setting record whose operand takes size bytes.
static void setting(GraphContext *c, int32_t sub, int32_t size) {
  begin(c, GPH_OP_SETTING, 2 + size);
  c->op_subcode = sub;
  put_byte(c, (uint8_t)sub);
}

// Skip rule: unchanged values cost nothing unless every setting is forced.
static bool unchanged(const GraphContext *c, bool same) { return same && !c->force_emit; }

static bool set_byte(GraphContext *c, int32_t sub, uint8_t state, int32_t v, uint8_t *operand) {
  if (unchanged(c, state == (uint8_t)v)) return false;
  setting(c, sub, 1);
  *operand = (uint8_t)v;
  put_byte(c, *operand);
  return finish(c);
}

static bool set_double(GraphContext *c, int32_t sub, double state, double v, double *operand) {
  if (unchanged(c, state == v)) return false;
  setting(c, sub, 8);
  *operand = v;
  put_dbl(c, v);
  return finish(c);
}

static bool set_int16(GraphContext *c, int32_t sub, int32_t state, int32_t v, int32_t *operand) {
  if (unchanged(c, state == clamp16(v))) return false;
  setting(c, sub, 2);
  put_coord(c, operand, v);
  return finish(c);
}

static bool set_rgb(GraphContext *c, int32_t sub, const int32_t *state, int32_t r, int32_t g,
                    int32_t b) {
  const uint8_t rb = (uint8_t)r, gb = (uint8_t)g, bb = (uint8_t)b;
  if (unchanged(c, state[0] == rb && state[1] == gb && state[2] == bb)) return false;
  setting(c, sub, 3);
  c->op_red = rb, c->op_green = gb, c->op_blue = bb;
  put_byte(c, rb);
  put_byte(c, gb);
  put_byte(c, bb);
  return finish(c);
}

static bool set_change(GraphContext *c, int32_t sub, uint8_t pending) {
  if (!pending) return false;
  setting(c, sub, 0);
  return finish(c);
}

static bool set_bounds(GraphContext *c, int32_t sub, double smin, double smax, double lo,
                       double hi, double *omin, double *omax) {
  if (unchanged(c, smin == lo && smax == hi)) return false;
  setting(c, sub, 16);
  *omin = lo, *omax = hi;
  put_dbl(c, lo);
  put_dbl(c, hi);
  return finish(c);
}

bool gph_set_symbol(GraphContext *c, int32_t v) {
  return set_byte(c, GPH_SET_SYMBOL, c->symbol, v, &c->op_symbol);
}
bool gph_set_symbolsize(GraphContext *c, int32_t v) {
  return set_int16(c, GPH_SET_SYMBOLSIZE, c->symbolsize, v, &c->op_size);
}
bool gph_set_pen(GraphContext *c, int32_t v) {
  if (unchanged(c, c->pen == (uint8_t)v)) return false;
  setting(c, GPH_SET_PEN, 1);
  c->op_pen = (uint8_t)v;
  put_byte(c, (uint8_t)v);
  return finish(c);
}
bool gph_set_linergb(GraphContext *c, int32_t r, int32_t g, int32_t b) {
  return set_rgb(c, GPH_SET_LINERGB, c->line_rgb, r, g, b);
}
bool gph_pen_change(GraphContext *c) { return set_change(c, GPH_SET_PENCHANGE, c->line_pending); }
bool gph_set_shadergb(GraphContext *c, int32_t r, int32_t g, int32_t b) {
  return set_rgb(c, GPH_SET_SHADERGB, c->shade_rgb, r, g, b);
}
bool gph_set_shadelevel(GraphContext *c, double v) {
  return set_double(c, GPH_SET_SHADELEVEL, c->shadelevel, v, &c->op_shadelevel);
}
bool gph_set_shadepattern(GraphContext *c, int32_t v) {
  return set_byte(c, GPH_SET_SHADEPATTERN, c->shadepattern, v, &c->op_shadepattern);
}
bool gph_shade_change(GraphContext *c) {
  return set_change(c, GPH_SET_SHADECHANGE, c->shade_pending);
}
bool gph_set_textrgb(GraphContext *c, int32_t r, int32_t g, int32_t b) {
  return set_rgb(c, GPH_SET_TEXTRGB, c->text_rgb, r, g, b);
}
bool gph_set_textsize(GraphContext *c, double v) {
  return set_double(c, GPH_SET_TEXTSIZE, c->textsize, v, &c->op_textsize);
}
bool gph_set_textangle(GraphContext *c, int32_t v) {
  return set_int16(c, GPH_SET_TEXTANGLE, c->textangle, v, &c->op_textangle);
}
bool gph_set_texthalign(GraphContext *c, int32_t v) {
  return set_byte(c, GPH_SET_TEXTHALIGN, c->texthalign, v, &c->op_align);
}
bool gph_set_textvalign(GraphContext *c, int32_t v) {
  return set_byte(c, GPH_SET_TEXTVALIGN, c->textvalign, v, &c->op_align);
}
bool gph_text_change(GraphContext *c) { return set_change(c, GPH_SET_TEXTCHANGE, c->text_pending); }
bool gph_set_xalpha(GraphContext *c, double v) {
  return set_double(c, GPH_SET_XALPHA, c->xalpha, v, &c->op_xalpha);
}
bool gph_set_xbeta(GraphContext *c, double v) {
  return set_double(c, GPH_SET_XBETA, c->xbeta, v, &c->op_xbeta);
}
bool gph_set_yalpha(GraphContext *c, double v) {
  return set_double(c, GPH_SET_YALPHA, c->yalpha, v, &c->op_yalpha);
}
bool gph_set_ybeta(GraphContext *c, double v) {
  return set_double(c, GPH_SET_YBETA, c->ybeta, v, &c->op_ybeta);
}

bool gph_set_linedash(GraphContext *c, int32_t count, const int32_t *values) {
  if (count < 0 || count >= GPH_DASH_MAX) return false;
  setting(c, GPH_SET_LINEDASH, 2 + 4 * (count + 1));
  c->op_dash = {};
  c->op_dash.count = count;
  put_i16(c, (int16_t)count);
  for (int32_t i = 0; i <= count; ++i) {
    c->op_dash.pos[i] = values[i];
    put_i32(c, values[i]);
  }
  return finish(c);
}

bool gph_set_connect_type(GraphContext *c, int32_t v) {
  return set_byte(c, GPH_SET_CONNECT_TYPE, c->connect_type, v, &c->op_connect_type);
}
bool gph_set_connect_missing(GraphContext *c, int32_t v) {
  return set_byte(c, GPH_SET_CONNECT_MISSING, c->connect_missing, v, &c->op_connect_missing);
}
bool gph_set_linewidth(GraphContext *c, double v) {
  return set_double(c, GPH_SET_LINEWIDTH, c->linewidth, v, &c->op_linewidth);
}
bool gph_set_gbeta(GraphContext *c, double v) {
  return set_double(c, GPH_SET_GBETA, c->gbeta, v, &c->op_gbeta);
}
bool gph_set_jitter(GraphContext *c, double v) {
  return set_double(c, GPH_SET_JITTER, c->jitter, v, &c->op_jitter);
}
bool gph_set_jitterseed(GraphContext *c, double v) {
  return set_double(c, GPH_SET_JITTERSEED, c->jitterseed, v, &c->op_jitterseed);
}
bool gph_set_xbounds(GraphContext *c, double lo, double hi) {
  return set_bounds(c, GPH_SET_XBOUNDS, c->xmin, c->xmax, lo, hi, &c->op_xmin, &c->op_xmax);
}
bool gph_set_ybounds(GraphContext *c, double lo, double hi) {
  return set_bounds(c, GPH_SET_YBOUNDS, c->ymin, c->ymax, lo, hi, &c->op_ymin, &c->op_ymax);
}
bool gph_set_xtransform(GraphContext *c, int32_t v) {
  return set_byte(c, GPH_SET_XTRANSFORM, c->xtransform, v, &c->op_transform);
}
bool gph_set_ytransform(GraphContext *c, int32_t v) {
  return set_byte(c, GPH_SET_YTRANSFORM, c->ytransform, v, &c->op_transform);
}

bool gph_set_textfont(GraphContext *c, const char *name) {
  const size_t len = std::strlen(name);
  if (len > (size_t)GPH_FONT_MAX) return false;
  if (unchanged(c, std::strcmp(c->textfont, name) == 0)) return false;
  setting(c, GPH_SET_TEXTFONT, 2 + (int32_t)len + 1);
  std::memcpy(c->op_font, name, len + 1);
  put_text(c, c->op_font, (int32_t)len);
  return finish(c);
}

bool gph_set_naturally_white(GraphContext *c, int32_t v) {
  return set_byte(c, GPH_SET_NATURALLY_WHITE, c->naturally_white, v, &c->op_naturally_white);
}
bool gph_set_usepens(GraphContext *c, int32_t v) {
  return set_byte(c, GPH_SET_USEPENS, c->usepens, v, &c->op_usepens);
}

void gph_set_record(GraphContext *c, bool on) { c->record_off = !on; }
void gph_set_draw(GraphContext *c, bool on) { c->device_on = on; }
void gph_set_force(GraphContext *c, bool on) { c->force_emit = on; }

// ---- pages -----------------------------------------------------------------

// The current scheme's ".system.naturally_white": "1..." gives 1, "0..."
// gives 2, anything else (no scheme, no member) 0.
static int32_t scheme_naturally_white() {
  char path[CURSCM_MAX + 32];
  std::snprintf(path, sizeof path, "%s.system.naturally_white", curscm);
  const cls_key key = cls_find_key(path);
  if (key == CLS_NULL) return 0;
  int type = 0;
  const char *text = cls_get_string(key, &type);
  if (!text) return 0;
  return text[0] == '1' ? 1 : text[0] == '0' ? 2 : 0;
}

// The computed side of the page, truncated toward zero; a size that gives
// no number gives 0.
static int32_t page_side(int32_t limit, double num, double den) {
  const double v = (double)limit * num / den;
  if (!(v > -32769.0 && v < 32768.0)) return v >= 32768.0 ? 32767 : v <= -32769.0 ? -32768 : 0;
  return (int32_t)v;
}

bool gph_page_begin(GraphContext *c, double xsize, double ysize, int32_t width_limit,
                    int32_t height_limit, int32_t red, int32_t green, int32_t blue,
                    int32_t usepens, int32_t mode) {
  mirror_discard(c);
  if (gr7_saving_open) {
    c->mirror = static_cast<GphMirror *>(mem_alloc(sizeof(GphMirror)));
    if (c->mirror) {
      c->mirror->fd = gr7_saving_fd;
      c->mirror->fill = 0;
    } else if (!gr7_saving_fault) {
      gr7_saving_fault = 909;  // the file would miss the graph
    }
  }

  c->stream.external = 0;
  if (!c->stream.is_open) gph_stream_create(&c->stream, c->serial);
  gph_stream_reset_write(&c->stream);

  int32_t width, height;
  if (ysize < xsize) {
    width = width_limit;
    height = page_side(height_limit, ysize, xsize);
  } else {
    height = height_limit;
    width = page_side(width_limit, xsize, ysize);
  }

  begin(c, GPH_OP_HEADER, 4);
  c->header_mark = GPH_HEADER_MARK;
  c->header_version = mode == 0 ? GPH_VERSION_OLD : GPH_VERSION_GDI;
  c->header_order = GPH_ORDER_LSB;
  put_byte(c, c->header_mark);
  put_byte(c, c->header_version);
  put_byte(c, c->header_order);
  (void)finish(c);

  (void)gph_set_naturally_white(c, mode == 2 ? scheme_naturally_white() : 0);
  (void)gph_set_usepens(c, usepens);

  begin(c, GPH_OP_PAGE, 1 + 4 + 16 + 3);
  put_coord(c, &c->op_page_width, width);
  put_coord(c, &c->op_page_height, height);
  c->op_xsize = xsize, c->op_ysize = ysize;
  put_dbl(c, xsize);
  put_dbl(c, ysize);
  c->op_red = (uint8_t)red, c->op_green = (uint8_t)green, c->op_blue = (uint8_t)blue;
  put_byte(c, (uint8_t)red);
  put_byte(c, (uint8_t)green);
  put_byte(c, (uint8_t)blue);
  c->polygon_open = 0;
  return finish(c);
}

bool gph_page_end(GraphContext *c) {
  begin(c, GPH_OP_END, 1);
  commit(c);
  mirror_discard(c);
  return gph_apply_record(c);
}
