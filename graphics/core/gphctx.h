// The graph context: the one record every graph is drawn through (its
// recorded stream, drawing state, record operands, window and device parts),
// the one-callback output device, the state update that every recorded or
// decoded record runs, and the built-in context used while graphics display
// is off.
#pragma once
#include <cstdint>

#include "graphics/core/dashpen.h"
#include "graphics/core/gphstream.h"
#include "graphwin/gedstate.h"

// An output device: (user data, operation code) -> "stop".  Codes 0-255
// are record opcodes; the two below are called directly.
using GraphDevice = bool (*)(void *user, int32_t code);
constexpr int32_t GDEV_BEGIN = 5000;  // a new output starts
constexpr int32_t GDEV_END = 5001;    // the output ends (finish unless 15 did)

// Record opcodes.
enum GphOpcode : int32_t {
  GPH_OP_PAGE = 0,
  GPH_OP_END = 15,
  GPH_OP_LINE = 48,
  GPH_OP_LINETO = 49,
  GPH_OP_MOVETO = 50,
  GPH_OP_RECT = 51,
  GPH_OP_POINT = 52,
  GPH_OP_SLEEP = 53,
  GPH_OP_UPDATE = 54,
  GPH_OP_CPOINT = 55,
  GPH_OP_CTEXT = 56,
  GPH_OP_RLINETO = 57,
  GPH_OP_RMOVETO = 58,
  GPH_OP_POLYBEGIN = 59,
  GPH_OP_POLYEND = 60,
  GPH_OP_SIZEDPOINT = 61,
  GPH_OP_HEADER = 129,
  GPH_OP_PATHBEGIN = 144,
  GPH_OP_PATHEND = 145,
  GPH_OP_POINTCLOUD = 146,
  GPH_OP_SCATTER = 147,
  GPH_OP_SETTING = 148,
  GPH_OP_SCATTERLINE = 149,
  GPH_OP_TEXT = 150,
  GPH_OP_PIESLICE = 151,
  GPH_OP_SCATTERVALUE = 152,
  GPH_OP_SCATTERLABEL = 153,
  GPH_OP_SCATTERWEIGHT = 154,
};

// Sub-codes of the setting record (148).
enum GphSetting : int32_t {
  GPH_SET_SYMBOL = 1,
  GPH_SET_SYMBOLSIZE,
  GPH_SET_PEN,
  GPH_SET_LINERGB,
  GPH_SET_PENCHANGE,
  GPH_SET_SHADERGB,
  GPH_SET_SHADELEVEL,
  GPH_SET_SHADEPATTERN,
  GPH_SET_SHADECHANGE,
  GPH_SET_TEXTRGB,
  GPH_SET_TEXTSIZE,
  GPH_SET_TEXTANGLE,
  GPH_SET_TEXTHALIGN,
  GPH_SET_TEXTVALIGN,
  GPH_SET_TEXTCHANGE,
  GPH_SET_XALPHA,
  GPH_SET_XBETA,
  GPH_SET_YALPHA,
  GPH_SET_YBETA,
  GPH_SET_LINEDASH,
  GPH_SET_CONNECT_TYPE,
  GPH_SET_CONNECT_MISSING,
  GPH_SET_LINEWIDTH,
  GPH_SET_GBETA,
  GPH_SET_JITTER,
  GPH_SET_JITTERSEED,
  GPH_SET_XBOUNDS,
  GPH_SET_YBOUNDS,
  GPH_SET_XTRANSFORM,
  GPH_SET_YTRANSFORM,
  GPH_SET_TEXTFONT,
  GPH_SET_NATURALLY_WHITE,
  GPH_SET_USEPENS,
};

// Field sizes: text 503 characters, a label format 51, a font name 127 in
// the state (130 in the operand read from a file); dash values 20.
constexpr int32_t GPH_TEXT_SIZE = 504;
constexpr int32_t GPH_LABELFMT_SIZE = 52;
constexpr int32_t GPH_FONT_SIZE = 128;
constexpr int32_t GPH_FONT_OPERAND_SIZE = 131;
constexpr int32_t GPH_DASH_MAX = 20;
constexpr int32_t GPH_NAME_SIZE = 32;
constexpr int32_t GPH_PENS = 10;

struct GphDash {
  int32_t count;
  int32_t pos[GPH_DASH_MAX];
};

// One pen of the copied pen scheme.
struct GphPen {
  int32_t red, blue, green, thickness;
  int32_t packed;  // red + 256 * green + 65536 * blue
  uint8_t flag[2];
};

struct GphDevSlot {
  GraphDevice fn;
  void *user;
};

struct GphMirror;

struct GraphContext {
  GphStream stream;  // first: a context pointer is also its stream's

  // Page and scales.
  int32_t page_width, page_height;
  double xalpha, xbeta, yalpha, ybeta, gbeta;
  uint8_t xtransform, ytransform;  // 1 linear, 2 natural logarithm; kept by a page
  // Jitter and its bounds.
  double jitter, jitterseed;
  double xmin, xmax, ymin, ymax;
  // Markers.
  uint8_t symbol;
  int32_t symbolsize;
  double xsize, ysize;  // inches
  // Line state.
  int32_t pen;
  uint8_t connect_type, connect_missing;
  double linewidth;
  int32_t line_rgb[3];
  GphDash linedash;
  uint8_t line_pending;
  // Fill state.
  int32_t shade_rgb[3];
  double shadelevel;
  uint8_t shadepattern;
  uint8_t shade_pending;
  // Text state.
  int32_t text_rgb[3];
  double textsize;
  int32_t textangle;
  uint8_t texthalign, textvalign;
  char textfont[GPH_FONT_SIZE];  // kept by a page
  uint8_t text_pending;
  int32_t background_rgb[3];
  // Control flags.
  uint8_t record_off, device_on, force_emit, usepens, naturally_white;
  // The current record and the last header's mark, version and byte order.
  int32_t opcode;
  uint8_t header_mark, header_version, header_order;
  // Kept by the devices: the current point in device and graph units and
  // the last text's extent.
  int32_t dev_x, dev_y, cur_x, cur_y;
  int32_t text_box[4];

  // Record operands: stored by a recording operation or the decoder before
  // the state update reads them.
  int32_t op_page_width, op_page_height;
  double op_xsize, op_ysize;
  double op_xalpha, op_xbeta, op_yalpha, op_ybeta, op_gbeta, op_jitter, op_jitterseed;
  double op_weight_scale;
  int32_t op_pen;
  uint8_t op_transform;
  uint8_t op_connect_type, op_connect_missing;
  int32_t op_red, op_green, op_blue;  // also the page background
  int32_t x0, y0, x1, y1;
  double op_xmin, op_ymin, op_xmax, op_ymax;
  int32_t op_sleep;  // milliseconds, never negative
  int32_t serset, xvar, yvar;
  int32_t op_label_var, op_weight_var, op_object_key;
  int32_t op_cloud_box[4];
  int32_t op_text_len;  // characters, without the NUL
  char op_text[GPH_TEXT_SIZE];
  char op_label_format[GPH_LABELFMT_SIZE];
  int32_t op_size;  // symbol size, marker size or pie radius
  double op_angle1, op_angle2;
  int32_t op_subcode;
  uint8_t op_symbol;
  double op_shadelevel;
  uint8_t op_shadepattern;
  double op_textsize;
  double op_linewidth;
  int32_t op_textangle;
  uint8_t op_align;
  char op_font[GPH_FONT_OPERAND_SIZE];
  GphDash op_dash;
  uint8_t polygon_open;
  uint8_t op_usepens, op_naturally_white;
  uint8_t drawn;  // the graph has been completely output

  // The Graph Editor's part of this graph.
  GraphEditState ged;
  // The window part.
  void *window;
  char *output_name;  // of a pending print-to-file or metafile export
  int32_t menu_id;
  char file_name[499];
  char start_dir[500];
  void *backbuffer, *window_dc, *print_dialog, *memory_dc, *output_dc;
  uint8_t backbuffer_ok, no_activate;
  int16_t placement[5];
  int16_t moved_rect[4];  // a moved window's x, y, width, height (width 0: never moved)
  uint8_t creating, print_cancelled;
  double shown_size[2];  // inches
  // The screen device's part.
  void *dev_pen, *dev_brush, *dev_font, *dev_bitmap;
  int32_t dev_line_packed, dev_fill_packed, dev_text_packed, dev_back_packed;
  double dev_linewidth;
  GphDash dev_dash;
  DashPen dev_dashpen;  // walks dev_dash along the device's lines
  uint8_t dev_path;     // a path or polygon is open on the device context
  uint8_t page_done;
  // Device slots.
  GphDevSlot own_device;  // the window's own device
  GphDevSlot device;      // the active device
  int32_t dev_rect[4];
  uint8_t printing, metafile;

  char name[GPH_NAME_SIZE];

  // Copied output settings.
  GphPen pens[GPH_PENS];
  int32_t symbol_mag[8];
  uint8_t scheme_flag;
  uint8_t stroke_font;
  char font_face[502];
  double prefs_size[2];
  int32_t dpi[2];
  uint8_t use_gph_size, scale_pens;
  double margin_left, margin_top;
  int32_t magnify[3];  // percent: overall, x, y
  uint8_t prefs_flag[2];

  int32_t serial;  // names the spill file; -1 fresh, 0 the built-in context

  GphMirror *mirror;  // the older engine's saving file while a page runs
};

// The built-in context, "Graph", serial 0: used while graphics display is
// off, never freed.
extern GraphContext gph_builtin;

// A context for a new graph: the built-in one with graphics display off,
// else a new zeroed one (null when memory is refused; the caller reports
// 950).
GraphContext *gph_ctx_new();
// Closes the stream of a context from gph_ctx_new and frees it (the
// built-in context is only closed).
void gph_ctx_free(GraphContext *ctx);
void gph_ctx_init(GraphContext *ctx);
// Run once at start-up: the built-in context with serial 0 and its name.
void gph_builtin_init();
// The device's packed colours from the state, its handles cleared.
void gph_ctx_pack_colours(GraphContext *ctx);

void gdev_set(GraphDevice fn, void *user, GraphContext *ctx);
void gdev_begin(GraphContext *ctx);
// The device's answer to the end of output; true when none is installed.
bool gdev_end(GraphContext *ctx);
// The state a page or setting record changes (the first half of the
// state update).
void gph_apply_state(GraphContext *ctx);
// The second half: the device is given the record when drawing is on; its
// "stop".  The whole state update of a record that changes no state.
inline bool gph_apply_device(GraphContext *ctx, int32_t opcode) {
  if (ctx->device_on && ctx->device.fn) return ctx->device.fn(ctx->device.user, opcode);
  return false;
}
// The state update after a record: its operands into the state, then the
// device when drawing is on; the device's "stop".
inline bool gph_apply_record(GraphContext *ctx) {
  const int32_t opcode = ctx->opcode;
  if (opcode == 0 || opcode == 148) gph_apply_state(ctx);
  return gph_apply_device(ctx, opcode);
}
void gph_reset_state(GraphContext *ctx);
