// The graph context: making and initialising contexts, the built-in one,
// the device slots, and the state update that applies a record (recorded
// or decoded) to the drawing state before the device sees it.
#include "graphics/core/gphctx.h"

#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/text.h"
#include "engine/session/settings.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gph.h"

// Static storage starts out zeroed, which stands in for the memset that gph_ctx_new does:
// gph_ctx_init leaves fields such as the stream and the text font alone.
GraphContext gph_builtin;

void gph_ctx_pack_colours(GraphContext *ctx) {
  // Packed as unsigned: out-of-range components must not overflow.
  auto pack = [](const int32_t *rgb) {
    // Red is the lowest byte: the default grey 128, 128, 128 packs to 128 + 32768 + 8388608 =
    // 8421504.
    return (int32_t)((uint32_t)rgb[0] + 256u * (uint32_t)rgb[1] + 65536u * (uint32_t)rgb[2]);
  };
  ctx->dev_line_packed = pack(ctx->line_rgb);
  ctx->dev_fill_packed = pack(ctx->shade_rgb);
  ctx->dev_text_packed = pack(ctx->text_rgb);
  ctx->dev_back_packed = pack(ctx->background_rgb);
  // The handles are dropped, not released, so a context that still owns some must release them
  // before this call.
  ctx->dev_pen = ctx->dev_brush = ctx->dev_font = ctx->dev_bitmap = nullptr;
  ctx->dev_linewidth = 1.0;
  // Copies the current dash, so the line state has to be set before this function runs.
  ctx->dev_dash = ctx->linedash;
  ctx->dev_path = 0;
}

// Expects zeroed memory and a context that owns nothing yet: pointers are overwritten without
// being freed, and fields not set here keep what they hold.
void gph_ctx_init(GraphContext *ctx) {
  ctx->window = nullptr;
  ctx->output_name = nullptr;
  ctx->menu_id = 0;
  ctx->backbuffer_ok = ctx->no_activate = ctx->creating = ctx->print_cancelled = 0;
  std::memset(ctx->placement, 0, sizeof ctx->placement);
  std::memset(ctx->moved_rect, 0, sizeof ctx->moved_rect);
  ctx->backbuffer = ctx->window_dc = ctx->print_dialog = ctx->memory_dc = ctx->output_dc = nullptr;
  ctx->file_name[0] = 0;
  for (GphPen &p : ctx->pens) p.flag[0] = p.flag[1] = 0;
  // The defaults before the first page too: with device_on clear, the
  // header and settings of a context's first graph would reach the device
  // on replay only.
  gph_reset_state(ctx);
  // Has to follow gph_reset_state, whose colours and dash it copies into the device's fields.
  gph_ctx_pack_colours(ctx);
  gedi_ctx_init(ctx);
  ctx->name[0] = 0;
  // The context's own device is only noted here. The active slot stays empty until gdev_set fills
  // it, and until then records reach no device.
  ctx->own_device = {gdi_device, ctx};
  ctx->device = {nullptr, nullptr};
  ctx->drawn = 0;
  // Marks a context without a number yet; gph_ctx_new or gph_builtin_init assigns the real one.
  ctx->serial = -1;
}

void gph_builtin_init() {
  gph_ctx_init(&gph_builtin);
  // Serial and name are set after gph_ctx_init, which would reset them to -1 and an empty name.
  gph_builtin.serial = 0;
  txt_lcopy(gph_builtin.name, "Graph", sizeof gph_builtin.name);
}

GraphContext *gph_ctx_new() {
  // With display off callers share this one context, so it comes back with whatever state the
  // previous graph left.
  if (!graphics) return &gph_builtin;
  auto *ctx = static_cast<GraphContext *>(mem_alloc(sizeof(GraphContext)));
  if (!ctx) return nullptr;
  std::memset(ctx, 0, sizeof *ctx);
  gph_ctx_init(ctx);
  // The highest serial is asked for before this context joins the list. With none in use the
  // result is 1, as 0 belongs to the built-in context; with 1 and 3 in use it is 4.
  ctx->serial = gph_window_serial_max() + 1;
  gph_window_context_add(ctx);
  return ctx;
}

void gph_ctx_free(GraphContext *ctx) {
  gph_stream_close(&ctx->stream);
  // The built-in context is static and was not put on the list by gph_ctx_new, so it must not
  // reach mem_free.
  if (ctx == &gph_builtin) return;
  // Keeps the current-graph pointer from referring to freed memory.
  if (gdi_current == ctx) gdi_current = nullptr;
  gph_window_context_remove(ctx);
  mem_free(ctx);
}

// Only swaps the slot: neither the old nor the new device is called. gdev_begin tells the new one
// that output starts.
void gdev_set(GraphDevice fn, void *user, GraphContext *ctx) { ctx->device = {fn, user}; }

void gdev_begin(GraphContext *ctx) {
  if (ctx->device.fn) (void)ctx->device.fn(ctx->device.user, GDEV_BEGIN);
}

bool gdev_end(GraphContext *ctx) {
  if (!ctx->device.fn) return true;
  return ctx->device.fn(ctx->device.user, GDEV_END);
}

// Runs when a context is made and again at each page record. The axis transforms, the text font,
// usepens and naturally_white are left out, so they carry over from one page to the next.
void gph_reset_state(GraphContext *c) {
  c->xalpha = 0, c->xbeta = 1, c->yalpha = 0, c->ybeta = 1, c->gbeta = 1;
  c->jitter = 0, c->jitterseed = 0;
  c->xmin = 0, c->xmax = 1, c->ymin = 0, c->ymax = 1;
  c->symbol = 255, c->symbolsize = 166;
  c->shade_rgb[0] = c->shade_rgb[1] = c->shade_rgb[2] = 128;
  // The three pending flags start at 1: the fill, line and text state counts as changed until the
  // matching change record clears it.
  c->shadelevel = -1.0, c->shadepattern = 0, c->shade_pending = 1;
  c->xsize = 6.0, c->ysize = 4.0;
  c->page_width = c->page_height = 0;
  c->line_rgb[0] = c->line_rgb[1] = c->line_rgb[2] = 128;
  c->linewidth = 1.0;
  c->linedash.count = 0, c->linedash.pos[0] = 0;
  c->text_rgb[0] = c->text_rgb[1] = c->text_rgb[2] = 128;
  c->textsize = 12.0, c->textangle = 0, c->texthalign = 0, c->textvalign = 0;
  c->background_rgb[0] = c->background_rgb[1] = c->background_rgb[2] = 0;
  c->pen = 0, c->connect_type = 1, c->connect_missing = 0;
  c->line_pending = 1, c->text_pending = 1;
  // Because this runs before the device is called, a page record itself reaches the device even if
  // device_on was clear before it.
  c->record_off = 0, c->device_on = 1;
}

// The page background and the three colour settings share these operands, so a record has to be
// applied before the next one overwrites them.
static void copy_rgb(int32_t *to, const GraphContext *c) {
  to[0] = c->op_red, to[1] = c->op_green, to[2] = c->op_blue;
}

// A setting record's operand into its state field, with its pending flag.
static void apply_setting(GraphContext *c) {
  // Settings that alter the look of lines, fills or text raise the flag of their group; the
  // PENCHANGE, SHADECHANGE and TEXTCHANGE records carry no value and lower it. Scales, markers,
  // bounds and connect settings have no flag.
  switch (c->op_subcode) {
    case GPH_SET_SYMBOL: c->symbol = c->op_symbol; break;
    case GPH_SET_SYMBOLSIZE: c->symbolsize = c->op_size; break;
    case GPH_SET_PEN: c->pen = c->op_pen, c->line_pending = 1; break;
    case GPH_SET_LINERGB: copy_rgb(c->line_rgb, c), c->line_pending = 1; break;
    case GPH_SET_PENCHANGE: c->line_pending = 0; break;
    case GPH_SET_SHADERGB: copy_rgb(c->shade_rgb, c), c->shade_pending = 1; break;
    case GPH_SET_SHADELEVEL: c->shadelevel = c->op_shadelevel, c->shade_pending = 1; break;
    case GPH_SET_SHADEPATTERN: c->shadepattern = c->op_shadepattern, c->shade_pending = 1; break;
    case GPH_SET_SHADECHANGE: c->shade_pending = 0; break;
    case GPH_SET_TEXTRGB: copy_rgb(c->text_rgb, c), c->text_pending = 1; break;
    case GPH_SET_TEXTSIZE: c->textsize = c->op_textsize, c->text_pending = 1; break;
    case GPH_SET_TEXTANGLE: c->textangle = c->op_textangle, c->text_pending = 1; break;
    case GPH_SET_TEXTHALIGN: c->texthalign = c->op_align, c->text_pending = 1; break;
    case GPH_SET_TEXTVALIGN: c->textvalign = c->op_align, c->text_pending = 1; break;
    case GPH_SET_TEXTCHANGE: c->text_pending = 0; break;
    case GPH_SET_XALPHA: c->xalpha = c->op_xalpha; break;
    case GPH_SET_XBETA: c->xbeta = c->op_xbeta; break;
    case GPH_SET_YALPHA: c->yalpha = c->op_yalpha; break;
    case GPH_SET_YBETA: c->ybeta = c->op_ybeta; break;
    case GPH_SET_LINEDASH: c->linedash = c->op_dash, c->line_pending = 1; break;
    case GPH_SET_CONNECT_TYPE: c->connect_type = c->op_connect_type; break;
    case GPH_SET_CONNECT_MISSING: c->connect_missing = c->op_connect_missing; break;
    case GPH_SET_LINEWIDTH: c->linewidth = c->op_linewidth, c->line_pending = 1; break;
    case GPH_SET_GBETA: c->gbeta = c->op_gbeta; break;
    case GPH_SET_JITTER: c->jitter = c->op_jitter; break;
    case GPH_SET_JITTERSEED: c->jitterseed = c->op_jitterseed; break;
    case GPH_SET_XBOUNDS: c->xmin = c->op_xmin, c->xmax = c->op_xmax; break;
    case GPH_SET_YBOUNDS: c->ymin = c->op_ymin, c->ymax = c->op_ymax; break;
    case GPH_SET_XTRANSFORM: c->xtransform = c->op_transform; break;
    case GPH_SET_YTRANSFORM: c->ytransform = c->op_transform; break;
    case GPH_SET_TEXTFONT:
      // The operand may hold 130 characters from a file; the state keeps 127.
      txt_lcopy(c->textfont, c->op_font, sizeof c->textfont);
      // The font belongs to the text group, so it raises the same flag as size and angle.
      c->text_pending = 1;
      break;
    case GPH_SET_NATURALLY_WHITE: c->naturally_white = c->op_naturally_white; break;
    case GPH_SET_USEPENS: c->usepens = c->op_usepens; break;
    // An unknown sub-code changes no state; gph_apply_record still passes the record to the
    // device.
    default: break;
  }
}

// The operands must be stored in the context before this call. Opcodes other than page and setting
// leave the state untouched.
void gph_apply_state(GraphContext *c) {
  if (c->opcode == GPH_OP_PAGE) {
    // The reset comes first; done after the copies below it would put the size back to 6 by 4 and
    // the background to black.
    gph_reset_state(c);
    c->page_width = c->op_page_width, c->page_height = c->op_page_height;
    c->xsize = c->op_xsize, c->ysize = c->op_ysize;
    copy_rgb(c->background_rgb, c);
  } else if (c->opcode == GPH_OP_SETTING) {
    apply_setting(c);
  }
}
