// The graph windows: the list of graphs that have a window (topmost first),
// lookup by name, titles, sizes and menu slots, closing and renaming, the
// page begin and end of a window, and the copy of the output settings into
// a context.  Without a window front end every window is off-screen.
#include "graphics/core/gph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/session/settings.h"
#include "graphics/core/gdevunits.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gdidc.h"
#include "graphics/core/gdiraster.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphdecode.h"
#include "graphics/core/gphscheme.h"
#include "graphics/core/muldiv.h"
#include "graphics/core/strokefont.h"
#include "graphics/export/gexpsettings.h"
#include "graphwin/gedstate.h"
#include "graphwin/graphwin.h"
#include "w/bridge.h"
#include "w/uibackend.h"
#include "w/console.h"
#include "w/menubar.h"
#include "w/winpos.h"
#include "w/winsvc.h"

namespace {

// The graphs with a window, topmost first.
std::vector<GraphContext *> windows;
// Every context made for a graph (with or without a window yet).
std::vector<GraphContext *> window_contexts;
// The graph menu's slots: the context holding each, null when free.
GraphContext *menu_slots[GPH_MENU_SLOTS];

// An off-screen window is the context itself; a front-end window is its id.
bool offscreen(const GraphContext *ctx) { return ctx->window == ctx; }
UiId window_id(const GraphContext *ctx) {
  return offscreen(ctx) ? 0 : (UiId)(uintptr_t)ctx->window;
}

void to_top(GraphContext *ctx) {
  auto it = std::find(windows.begin(), windows.end(), ctx);
  if (it == windows.end()) return;
  std::rotate(windows.begin(), it, it + 1);
  if (!offscreen(ctx)) win_activate(window_id(ctx));
}

// A size from doubles into the placement's 16-bit fields.
int16_t to_int16(double v) {
  if (!(v > 0)) return 0;
  return v >= 32767 ? (int16_t)32767 : (int16_t)v;
}
// A position: negative ones too.
int16_t pos_int16(int32_t v) { return (int16_t)std::clamp(v, -32768, 32767); }

// The rectangle of a window: the placement's until a move gives it one.
UiRect window_rect(const GraphContext *ctx) {
  const int16_t *r = ctx->moved_rect[2] > 0 ? ctx->moved_rect : ctx->placement + 1;
  return {r[0], r[1], r[2], r[3]};
}

GraphContext *named(GraphContext *ctx, void *arg) {
  return std::strcmp(ctx->name, static_cast<const char *>(arg)) == 0 ? ctx : nullptr;
}

GraphContext *with_menu_id(GraphContext *ctx, void *arg) {
  return ctx->menu_id == *static_cast<int32_t *>(arg) ? ctx : nullptr;
}

}  // namespace

void gph_shown_size(GraphContext *ctx) {
  const bool own = ctx->use_gph_size || ctx->prefs_size[0] <= 0 || ctx->prefs_size[1] <= 0;
  ctx->shown_size[0] = own ? ctx->xsize : ctx->prefs_size[0];
  ctx->shown_size[1] = own ? ctx->ysize : ctx->prefs_size[1];
}

namespace {

void window_forget(GraphContext *ctx) {
  std::erase(windows, ctx);
  gph_menu_remove(ctx);
  gdi_raster_free(static_cast<GdiRaster *>(ctx->backbuffer));
  ctx->backbuffer = nullptr;
  ctx->output_dc = nullptr;
  ctx->backbuffer_ok = 0;
  ctx->window = nullptr;
  std::memset(ctx->moved_rect, 0, sizeof ctx->moved_rect);
}

}  // namespace

// ---- lookup --------------------------------------------------------------------

GraphContext *gph_window_iterate(GphWindowFn fn, void *arg) {
  // A copy: fn may close windows.
  const std::vector<GraphContext *> list = windows;
  for (GraphContext *ctx : list)
    if (GraphContext *hit = fn(ctx, arg)) return hit;
  return nullptr;
}

GraphContext *gph_current() {
  if (!graphics) return &gph_builtin;
  return windows.empty() ? nullptr : windows.front();
}

GraphContext *gph_current_or_default() {
  GraphContext *ctx = gph_current();
  return ctx ? ctx : &gph_builtin;
}

GraphContext *gph_find_by_name(const char *name) {
  if (!name) return nullptr;
  if (!graphics) return std::strcmp(name, gph_builtin.name) == 0 ? &gph_builtin : nullptr;
  return gph_window_iterate(named, const_cast<char *>(name));
}

GraphContext *gph_from_menu_id(int32_t id) { return gph_window_iterate(with_menu_id, &id); }

int32_t gph_next_serial() {
  int32_t top = 0;
  for (const GraphContext *c : windows) top = std::max(top, c->serial);
  return top + 1;
}

void gph_window_title(const GraphContext *ctx, char *buf, size_t size) {
  if (ctx->name[0]) snprintf(buf, size, "Graph (%s)", ctx->name);
  else snprintf(buf, size, "Graph");
}

// ---- window management -------------------------------------------------------------

namespace {

// The device rectangle's size for a client area of w by h: the graph
// fitted into it with its proportions (the displayed size).
void fit_to_client(const GraphContext *ctx, int32_t w, int32_t h, int32_t *W, int32_t *H) {
  const double X = ctx->shown_size[0], Y = ctx->shown_size[1];
  if (!(X > 0 && Y > 0 && w > 0 && h > 0)) {
    *W = w, *H = h;
    return;
  }
  const int32_t x100 = (int32_t)std::lround(std::min(100 * X, 2e9));
  const int32_t y100 = (int32_t)std::lround(std::min(100 * Y, 2e9));
  if (X / Y < (double)w / h) w = muldiv_round(h, x100, y100);
  else h = muldiv_round(w, y100, x100);
  const double D = std::hypot((double)w, (double)h), q = Y / X;
  const double fw = D / std::sqrt(q * q + 1);
  *W = (int32_t)std::min(fw, 2e9);
  *H = (int32_t)std::min(q * fw, 2e9);
}

// A client size that the graph fills: the fit, truncating, can come out a
// pixel short of the area it is given, so the area shrinks to the fit until
// the two agree (within a few steps).
void filled_client(const GraphContext *ctx, int32_t *w, int32_t *h) {
  for (int i = 0; i < 8; ++i) {
    int32_t W, H;
    fit_to_client(ctx, *w, *h, &W, &H);
    if (W == *w && H == *h) return;
    *w = W, *h = H;
  }
}

}  // namespace

void gph_window_refresh(GraphContext *ctx, bool show) {
  int16_t w = ctx->placement[3], h = ctx->placement[4];
  if (show) {
    int16_t *p = ctx->placement;
    winpos_get(WIN_GPHBRO, &p[0], &p[1], &p[2], &p[3], &p[4]);
    if (p[3] <= 0 || p[4] <= 0) {
      // No window front end has read the placements: the default layout
      // stands, as for a first start.
      WinMetrics m{};
      ui().metrics(&m);
      winpos_defaults(m);
      winpos_get(WIN_GPHBRO, &p[0], &p[1], &p[2], &p[3], &p[4]);
    }
    // Keep the stored diagonal, take the graph's proportions.
    const double d = std::hypot((double)p[3], (double)p[4]);
    const double r = ctx->shown_size[0] > 0 ? ctx->shown_size[1] / ctx->shown_size[0] : 1.0;
    const double nw = d / std::sqrt(r * r + 1);
    w = to_int16(nw);
    h = to_int16(r * nw);
  }
  if (!ctx->window) {
    if (!show && !ctx->placement[0]) return;
    ctx->creating = 1;
    char title[64];
    gph_window_title(ctx, title, sizeof title);
    const UiId id = gui_graph_open(!autotabgraphs, ctx, nullptr, ctx->name, title, sizeof title);
    ctx->window = id ? (void *)(uintptr_t)id : (void *)ctx;
    windows.insert(windows.begin(), ctx);
    gph_menu_add(ctx);
    // The window the graph is drawn into is the size it has once placed:
    // in a frame of its own, one that the graph fills.
    if (show) {
      int32_t cw = w, ch = h;
      filled_client(ctx, &cw, &ch);
      gui_graph_place_window(ctx, cw, ch);
    }
    ctx->creating = 0;
  } else if (!show) {
    return;
  }
  if (show) {
    if (w != ctx->placement[3] && h != ctx->placement[4]) {
      ctx->placement[3] = w;
      ctx->placement[4] = h;
    }
    if (!ctx->no_activate) to_top(ctx);
    ctx->no_activate = 0;
  }
}

void gph_window_activate(GraphContext *ctx) {
  if (!ctx || !ctx->window) return;
  gph_window_refresh(ctx, false);
  to_top(ctx);
}

void gph_window_activate_name(const char *name) {
  gph_window_activate(name && !name[0] ? gph_current() : gph_find_by_name(name));
}

void gph_window_destroyed(GraphContext *ctx) {
  window_forget(ctx);
  ged_release(ctx);
  if (ctx == &gph_builtin) return;
  gph_ctx_free(ctx);
}

static void window_close(GraphContext *ctx) {
  if (!ctx || ctx == &gph_builtin || !ctx->window) return;
  if (!offscreen(ctx)) gui_graph_close_view(window_id(ctx));
  // A front end that destroyed the view has called gph_window_destroyed.
  if (std::find(windows.begin(), windows.end(), ctx) != windows.end()) gph_window_destroyed(ctx);
}

void gph_window_close(const char *name) {
  if (!name || std::strcmp(name, "_all") == 0) {
    while (!windows.empty()) window_close(windows.front());
    return;
  }
  window_close(name[0] ? gph_find_by_name(name) : gph_current());
}

void gph_window_rename(const char *from, const char *to) {
  if (!from || !to || std::strlen(to) >= GPH_NAME_SIZE) return;
  GraphContext *ctx = gph_find_by_name(from);
  if (!ctx) return;
  snprintf(ctx->name, sizeof ctx->name, "%s", to);
  if (ctx->window) gph_menu_add(ctx);
}

void gph_window_redraw(GraphContext *ctx) {
  if (!ctx || ctx->creating || !ctx->window) return;
  const UiRect r = window_rect(ctx);
  ctx->dev_rect[0] = ctx->dev_rect[1] = 0;
  ctx->dev_rect[2] = r.cx, ctx->dev_rect[3] = r.cy;
  // A graph still being drawn is shown when its end comes.
  if (!ctx->backbuffer_ok || !ctx->drawn) return;
  gph_replay(ctx, nullptr, false, false);
}

void gph_window_move(GraphContext *ctx, int32_t left, int32_t top, int32_t width, int32_t height) {
  if (!ctx || !ctx->window) return;
  UiRect r = window_move_rect(window_rect(ctx), left, top, width, height);
  // Kept in place, the window steps up by 32 pixels.
  if (left == -1 && top == -1) r.y -= 32;
  ctx->moved_rect[0] = pos_int16(r.x), ctx->moved_rect[1] = pos_int16(r.y);
  ctx->moved_rect[2] = to_int16(r.cx), ctx->moved_rect[3] = to_int16(r.cy);
  gph_window_redraw(ctx);
}

namespace {

// The graph being drawn into a back buffer of a set size for an export, and
// that size: its page neither touches the window nor fits the client area.
GraphContext *sized_ctx = nullptr;
int32_t sized_w = 0, sized_h = 0;

}  // namespace

void gph_window_page_begin(GraphContext *ctx) {
  ctx->drawn = 0;
  if (ctx == sized_ctx) {
    ctx->dev_rect[0] = ctx->dev_rect[1] = 0;
    ctx->dev_rect[2] = sized_w, ctx->dev_rect[3] = sized_h;
    gdi_raster_free(static_cast<GdiRaster *>(ctx->backbuffer));
    auto *raster = gdi_raster_new(sized_w, sized_h);
    ctx->backbuffer = raster;
    ctx->backbuffer_ok = raster != nullptr;
    ctx->output_dc = raster ? gdi_raster_dc(raster) : nullptr;
    return;
  }
  if (!graphics) {
    ctx->dev_rect[0] = ctx->dev_rect[1] = 0;
    ctx->dev_rect[2] = ctx->page_width;
    ctx->dev_rect[3] = ctx->page_height;
    return;
  }
  gph_shown_size(ctx);
  gph_window_refresh(ctx, true);
  ctx->printing = ctx->metafile = 0;
  const UiRect client = window_rect(ctx);
  fit_to_client(ctx, client.cx, client.cy, &ctx->dev_rect[2], &ctx->dev_rect[3]);
  ctx->dev_rect[0] = ctx->dev_rect[1] = 0;
  // The back buffer at the device rectangle's size; without one nothing is
  // drawn (there is no visible window to draw on straight).
  gdi_raster_free(static_cast<GdiRaster *>(ctx->backbuffer));
  auto *raster = gdi_raster_new(ctx->dev_rect[2], ctx->dev_rect[3]);
  ctx->backbuffer = raster;
  ctx->backbuffer_ok = raster != nullptr;
  ctx->output_dc = raster ? gdi_raster_dc(raster) : nullptr;
}

void gph_window_page_end(GraphContext *ctx) {
  if (ctx->drawn) return;
  if (graphics && ctx->backbuffer_ok && ctx != sized_ctx) gph_window_blit(ctx);
  ctx->drawn = 1;
  gui_update_graph_title(ctx, ctx->name[0] ? ctx->name : "Graph");
}

// ---- graph menu slots ----------------------------------------------------------------

void gph_menu_ids_clear() { std::fill(std::begin(menu_slots), std::end(menu_slots), nullptr); }

namespace {

// The Window menu's Graph submenu: "Top Graph" and "Close All Graphs" are
// enabled while it lists a graph.
constexpr int CMD_TOP_GRAPH = 152, CMD_CLOSE_GRAPHS = 188;

void menu_item_show(const GraphContext *ctx) {
  char title[64];
  gph_window_title(ctx, title, sizeof title);
  menu_window_item_set(menubar_submenu(MENU_SUB_GRAPH), ctx->menu_id, title,
                       {CMD_TOP_GRAPH, CMD_CLOSE_GRAPHS});
}

}  // namespace

void gph_menu_add(GraphContext *ctx) {
  if (ctx->menu_id >= GPH_MENU_FIRST_ID) return menu_item_show(ctx);
  for (int32_t i = 0; i < GPH_MENU_SLOTS; ++i) {
    if (menu_slots[i]) continue;
    menu_slots[i] = ctx;
    ctx->menu_id = GPH_MENU_FIRST_ID + i;
    return menu_item_show(ctx);
  }
  ctx->menu_id = 0;
}

void gph_menu_remove(GraphContext *ctx) {
  if (ctx->menu_id < GPH_MENU_FIRST_ID) return;
  menu_slots[ctx->menu_id - GPH_MENU_FIRST_ID] = nullptr;
  menu_window_item_remove(menubar_submenu(MENU_SUB_GRAPH), ctx->menu_id,
                          {CMD_TOP_GRAPH, CMD_CLOSE_GRAPHS});
  ctx->menu_id = 0;
}

// ---- the device -------------------------------------------------------------------------

namespace {

uint32_t packed(int32_t r, int32_t g, int32_t b) {
  return (uint32_t)(r & 0xFF) | (uint32_t)(g & 0xFF) << 8 | (uint32_t)(b & 0xFF) << 16;
}

// A length or position from doubles, held to the int32 range.
int32_t held(double v) {
  if (!(v == v)) return 0;
  return (int32_t)std::clamp(std::floor(v + 0.5), -2147483648.0, 2147483647.0);
}

// A printer's or metafile's page edge in device units, held to ±2^29 so
// that the spans of the device rectangle and the background's border around
// it stay inside int32 whatever the settings' sizes, resolutions and
// magnifications.
int32_t page_edge(double v) {
  constexpr double limit = 1 << 29;
  return held(std::clamp(v, -limit, limit));
}

// The page: on a printer or a metafile sized by resolution × size ×
// magnification from the margins (a metafile's logical window set to it; a
// window's rectangle was fitted already); then the background filled.
void dc_page(GraphContext *ctx, GdiDc *dc) {
  double xsize = ctx->xsize, ysize = ctx->ysize;
  if (ctx->usepens && !ctx->use_gph_size) xsize = ctx->prefs_size[0], ysize = ctx->prefs_size[1];
  if (ctx->printing || ctx->metafile) {
    const double mx = ctx->magnify[0] / 100.0 * ctx->magnify[1] / 100.0;
    const double my = ctx->magnify[0] / 100.0 * ctx->magnify[2] / 100.0;
    const int32_t left = page_edge(ctx->dev_rect[0]), top = page_edge(ctx->dev_rect[1]);
    ctx->dev_rect[0] = left, ctx->dev_rect[1] = top;
    ctx->dev_rect[2] = page_edge(left + xsize * ctx->dpi[0] * mx);
    ctx->dev_rect[3] = page_edge(top + ysize * ctx->dpi[1] * my);
  }
  if (ctx->metafile)
    dc->ops->window(dc->impl, ctx->dev_rect[0], ctx->dev_rect[1], ctx->dev_rect[2],
                    ctx->dev_rect[3]);
  int32_t r = ctx->background_rgb[0], g = ctx->background_rgb[1], b = ctx->background_rgb[2];
  gdev_pen_colour(ctx, 0, &r, &g, &b);
  ctx->dev_back_packed = (int32_t)packed(r, g, b);
  dc->ops->pen(dc->impl, packed(r, g, b), 0);
  dc->ops->brush(dc->impl, packed(r, g, b), false);
  dc->ops->rectangle(dc->impl, ctx->dev_rect[0] - 1, ctx->dev_rect[1] - 1, ctx->dev_rect[2] + 1,
                     ctx->dev_rect[3] + 1);
  dc->ops->pen(dc->impl, (uint32_t)ctx->dev_line_packed, 1);
  dc->ops->brush(dc->impl, 0, true);
}

// The dashed-line pen's callbacks: undashed moves and lines in graph units
// on the device context of the call in progress.
struct DashCall {
  GraphContext *ctx;
  GdiDc *dc;
};
void dash_move(void *user, int32_t x, int32_t y, int32_t) {
  auto *c = static_cast<DashCall *>(user);
  c->dc->ops->move_to(c->dc->impl, gdev_x(c->ctx, x), gdev_y(c->ctx, y));
}
void dash_line(void *user, int32_t x, int32_t y, int32_t) {
  auto *c = static_cast<DashCall *>(user);
  c->dc->ops->line_to(c->dc->impl, gdev_x(c->ctx, x), gdev_y(c->ctx, y));
}
void dash_segment(void *user, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t) {
  dash_move(user, x0, y0, 0);
  dash_line(user, x1, y1, 0);
}

// The pen over a square of the page's longer side, walking the device's
// copy of the dash pattern.
void dash_restart(GraphContext *ctx) {
  int32_t block[DASH_BLOCK];
  block[0] = ctx->dev_dash.count;
  std::copy(ctx->dev_dash.pos, ctx->dev_dash.pos + GPH_DASH_MAX, block + 1);
  const double range = std::max(ctx->page_width, ctx->page_height);
  DashPen *pen = &ctx->dev_dashpen;
  dash_init(pen, block, 0, range, 0, range);
  dash_set_move_callback(pen, dash_move);
  dash_set_line_callback(pen, dash_line);
  dash_set_segment_callback(pen, dash_segment);
}

bool same_pattern(const DashPen &pen, const GphDash &dash) {
  return pen.block[0] == dash.count && std::equal(dash.pos, dash.pos + GPH_DASH_MAX, pen.block + 1);
}

}  // namespace

void gdev_point(GraphContext *ctx, int32_t x, int32_t y, bool line, GdiDc *dc) {
  const int32_t from_x = ctx->cur_x, from_y = ctx->cur_y;
  ctx->cur_x = x, ctx->cur_y = y;
  ctx->dev_x = gdev_x(ctx, x), ctx->dev_y = gdev_y(ctx, y);
  // A path's outline is drawn solid: its dashes would be figures of their
  // own, and nothing would be filled.
  if (ctx->dev_dash.count == 0 || ctx->dev_path) {
    if (line) dc->ops->line_to(dc->impl, ctx->dev_x, ctx->dev_y);
    else dc->ops->move_to(dc->impl, ctx->dev_x, ctx->dev_y);
    return;
  }
  DashPen *pen = &ctx->dev_dashpen;
  // A move starts the pattern anew; so does a line after the pattern
  // changed, from the point it starts at.
  if (!line || !same_pattern(*pen, ctx->dev_dash)) {
    dash_restart(ctx);
    if (line) dash_lineto(pen, from_y, from_x);
  }
  DashCall call{ctx, dc};
  dash_set_user_data(pen, &call);
  dash_lineto(pen, y, x);
  dash_set_user_data(pen, nullptr);
  // The device's own point stays with the graph's, wherever the last dash
  // ended.
  dc->ops->move_to(dc->impl, ctx->dev_x, ctx->dev_y);
}

namespace {

void dc_pen_change(GraphContext *ctx, GdiDc *dc) {
  int32_t r = ctx->line_rgb[0], g = ctx->line_rgb[1], b = ctx->line_rgb[2];
  gdev_pen_colour(ctx, ctx->pen, &r, &g, &b);
  double width = ctx->linewidth;
  gdev_pen_width(ctx, ctx->pen, &width);
  ctx->dev_line_packed = (int32_t)packed(r, g, b);
  ctx->dev_linewidth = width;
  ctx->dev_dash = ctx->linedash;
  dc->ops->pen(dc->impl, packed(r, g, b), held(width));
}

void dc_shade_change(GraphContext *ctx, GdiDc *dc) {
  int32_t rgb[3] = {ctx->shade_rgb[0], ctx->shade_rgb[1], ctx->shade_rgb[2]};
  gdev_pen_colour(ctx, ctx->pen, &rgb[0], &rgb[1], &rgb[2]);
  const double level = ctx->shadelevel / 100;
  ctx->dev_fill_packed =
      (int32_t)packed(held(rgb[0] * level), held(rgb[1] * level), held(rgb[2] * level));
  const uint8_t pattern = ctx->shadepattern;
  // The hatch bitmaps of shade patterns 0 to 8: 0 bits in the fill colour,
  // 1 bits in the background.
  static constexpr uint8_t HATCH[9][8] = {
      {0x7F, 0xFF, 0xFF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF}, {0x7F, 0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF},
      {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF}, {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE},
      {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F}, {0xBE, 0xDD, 0xEB, 0xF7, 0xEB, 0xDD, 0xBE, 0x7F},
      {0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD, 0xEE}, {0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77},
      {0xAA, 0xDD, 0xAA, 0x77, 0xAA, 0xDD, 0xAA, 0x77}};
  if (pattern <= 8 && ctx->printing) {
    // A printer gets a solid tint of the mapped colour, lighter for the
    // lower patterns; the tint is the fill colour.
    const double k = ctx->shadelevel * (0.1 * pattern + 0.1) / 100;
    for (int32_t &c : rgb) c = held(255 - (255 - c) * k);
    ctx->dev_fill_packed = (int32_t)packed(rgb[0], rgb[1], rgb[2]);
    dc->ops->brush(dc->impl, (uint32_t)ctx->dev_fill_packed, false);
  } else if (pattern <= 8 && dc->ops->hatch) {
    dc->ops->hatch(dc->impl, (uint32_t)ctx->dev_fill_packed, (uint32_t)ctx->dev_back_packed,
                   HATCH[pattern]);
  } else if (pattern == 99) {
    dc->ops->brush(dc->impl, 0, true);
  } else if (pattern == 100) {
    ctx->dev_fill_packed = ctx->dev_back_packed;
    dc->ops->brush(dc->impl, (uint32_t)ctx->dev_back_packed, false);
  } else if (pattern <= 9) {
    dc->ops->brush(dc->impl, (uint32_t)ctx->dev_fill_packed, false);
  } else {
    dc->ops->brush(dc->impl, 0, true);  // no brush of the device's own
  }
}

void dc_rectangle(GraphContext *ctx, GdiDc *dc) {
  int32_t l = gdev_x(ctx, ctx->x0), r = gdev_x(ctx, ctx->x1);
  int32_t t = gdev_y(ctx, ctx->y1), b = gdev_y(ctx, ctx->y0);
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  if (t == b) t = b - 1;
  if (l == r) r = l + 1;
  dc->ops->rectangle(dc->impl, l, t, r, b);
  ctx->cur_x = ctx->x1, ctx->cur_y = ctx->y1;
}

int32_t rnd(double v) { return held(v); }

}  // namespace

void gdev_marker(GraphContext *ctx, GdiDc *dc, int32_t x, int32_t y, int32_t size, int32_t code) {
  ctx->cur_x = x, ctx->cur_y = y;
  if (code > 18) return;
  if (code >= 4 && code <= 7) size = size * 2 / 3;
  if (code >= 1 && code <= 7) {
    static constexpr int mag_slot[8] = {0, 1, 3, 4, 2, 5, 6, 7};  // O S T o d p x
    size = muldiv_round(size, ctx->symbol_mag[mag_slot[code]], 100);
  }
  if (code == 8) size = rnd(std::sqrt(2.0 * size * size));
  int32_t h = gdev_dx(ctx, size);
  if (h <= 0) h = 1, code = 0;
  const int32_t cx = gdev_x(ctx, x), cy = gdev_y(ctx, y);
  int32_t l = cx - h, r = cx + h, t = cy - h, b = cy + h;
  if (code == 11 || code == 13 || code == 14 || code == 16 || code == 17) {
    int32_t o = rnd(std::sqrt(2.0) * size / 2);
    if (code == 17) o = rnd(std::sqrt(2.0) * o / 2);
    l = gdev_x(ctx, x - o), r = gdev_x(ctx, x + o), t = gdev_y(ctx, y + o), b = gdev_y(ctx, y - o);
  } else if (code == 9) {
    const int32_t w = rnd(2 * size / std::sqrt(3.0));
    t = gdev_y(ctx, y + muldiv_round(4, size, 3)), b = gdev_y(ctx, y - muldiv_round(2, size, 3));
    l = gdev_x(ctx, x - w), r = gdev_x(ctx, x + w);
  } else if (code == 15) {
    const int32_t w = rnd(size * std::sqrt(3.0) / 2);
    t = gdev_y(ctx, y + size), b = gdev_y(ctx, y - size / 2);
    l = gdev_x(ctx, x - w), r = gdev_x(ctx, x + w);
  }
  auto seg = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    dc->ops->move_to(dc->impl, x0, y0);
    dc->ops->line_to(dc->impl, x1, y1);
  };
  switch (code) {
    case 0:
      if (ctx->scale_pens) seg(cx, cy, cx + 1, cy + 1);
      else dc->ops->pixel(dc->impl, cx, cy, (uint32_t)ctx->dev_line_packed);
      break;
    case 1: case 4: case 14: dc->ops->ellipse(dc->impl, l, t, r, b); break;
    case 2: case 13: {
      const int32_t pts[] = {l, t, l, b, r, b, r, t};
      dc->ops->polygon(dc->impl, pts, 4);
      break;
    }
    case 3: case 9: case 15: {
      const int32_t pts[] = {cx, t, l, b, r, b};
      dc->ops->polygon(dc->impl, pts, 3);
      break;
    }
    case 5: case 8: case 12: {
      const int32_t pts[] = {cx, t, l, cy, cx, b, r, cy};
      dc->ops->polygon(dc->impl, pts, 4);
      break;
    }
    case 6: case 10: case 16:
      seg(cx, t, cx, b + 1);
      seg(l, cy, r + 1, cy);
      break;
    default:  // the crosses
      seg(l, t, r + 1, b + 1);
      seg(l, b, r + 1, t - 1);
      break;
  }
}

namespace {

// A pie slice of the radius from angle a1 to a2 (degrees), counter-clockwise.
void dc_pie(GraphContext *ctx, GdiDc *dc) {
  const int32_t rad = gdev_dx(ctx, ctx->op_size);
  const int32_t cx = gdev_x(ctx, ctx->x0), cy = gdev_y(ctx, ctx->y0);
  const double a1 = ctx->op_angle1 * M_PI / 180, a2 = ctx->op_angle2 * M_PI / 180;
  const int32_t x1 = cx + rnd(rad * std::cos(a1)), y1 = cy - rnd(rad * std::sin(a1));
  const int32_t x2 = cx + rnd(rad * std::cos(a2)), y2 = cy - rnd(rad * std::sin(a2));
  const double span = std::fabs(ctx->op_angle2 - ctx->op_angle1);
  if (x1 == x2 && y1 == y2 && span < 1) return;
  if (span == 360) dc->ops->ellipse(dc->impl, cx - rad, cy - rad, cx + rad, cy + rad);
  else dc->ops->pie(dc->impl, cx - rad, cy - rad, cx + rad, cy + rad, x1, y1, x2, y2);
}

// The text change: the font's em height from the text size in points of a
// page ysize inches high, the angle and alignments.
void dc_text_change(GraphContext *ctx, GdiDc *dc) {
  int32_t r = ctx->text_rgb[0], g = ctx->text_rgb[1], b = ctx->text_rgb[2];
  gdev_pen_colour(ctx, ctx->pen, &r, &g, &b);
  ctx->dev_text_packed = (int32_t)packed(r, g, b);
  if (ctx->stroke_font) {
    stroke_set_text(ctx, ctx->textsize, ctx->textangle, ctx->texthalign, ctx->textvalign);
    return;
  }
  if (!dc->ops->font) return;
  const double px = ctx->ysize > 0
                        ? (ctx->dev_rect[3] - ctx->dev_rect[1]) * ctx->textsize / ctx->ysize / 72
                        : 0;
  dc->ops->font(dc->impl, ctx->font_face, held(px), ctx->textangle, packed(r, g, b),
                ctx->texthalign, ctx->textvalign);
}

}  // namespace

// Text at graph point (x, y); the text box follows the drawn extent,
// rotated about the anchor, in graph units.
void gdev_text(GraphContext *ctx, GdiDc *dc, int32_t x, int32_t y, const char *text) {
  ctx->cur_x = x, ctx->cur_y = y;
  if (ctx->stroke_font) {
    // The strokes come back through this device in the text colour and
    // solid (letters cut into dashes would not read); the pen, its dash
    // pattern and the record's operands are restored afterwards.
    const int32_t saved[4] = {ctx->x0, ctx->y0, ctx->x1, ctx->y1};
    const GphDash dash = ctx->dev_dash;
    ctx->dev_dash.count = 0;
    dc->ops->pen(dc->impl, (uint32_t)ctx->dev_text_packed, held(ctx->dev_linewidth));
    stroke_draw_text(ctx, x, y, (int32_t)std::strlen(text), text, ctx, gdi_device);
    dc->ops->pen(dc->impl, (uint32_t)ctx->dev_line_packed, held(ctx->dev_linewidth));
    ctx->dev_dash = dash;
    ctx->x0 = saved[0], ctx->y0 = saved[1], ctx->x1 = saved[2], ctx->y1 = saved[3];
    ctx->cur_x = x, ctx->cur_y = y;
    return;
  }
  if (!dc->ops->text) return;
  int32_t w, h, ascent, leading;
  dc->ops->text_extent(dc->impl, text, &w, &h, &ascent, &leading);
  const double a = ctx->textangle * M_PI / 1800;
  if (ctx->textvalign == 1) {
    // The anchor moves by half the character cell as the font measures
    // it (its ascent with the internal leading), in graph units.
    const int32_t span = ctx->dev_rect[3] - ctx->dev_rect[1] - 1;
    const int32_t d = muldiv_round(ascent + leading, ctx->page_height, span);
    x = rnd(x - std::sin(a) * d / 2.0);
    y = rnd(y + std::cos(a) * d / 2.0);
  }
  const int32_t ax = gdev_x(ctx, x), ay = gdev_y(ctx, y);
  // Middle-aligned text is drawn top-aligned from the shifted anchor.
  dc->ops->text(dc->impl, ax, ay, text);
  const double lx = ctx->texthalign == 1 ? -w / 2.0 : ctx->texthalign == 2 ? -w : 0;
  double ty = 0;
  if (ctx->textvalign == 2) ty = -ascent;
  else if (ctx->textvalign == 3) ty = -h;
  double gx[4], gy[4];
  const double cx[4] = {lx, lx + w, lx, lx + w}, cy[4] = {ty, ty, ty + h, ty + h};
  for (int i = 0; i < 4; ++i) {
    // Counter-clockwise on the page is clockwise in device units (y down).
    const double rx = cx[i] * std::cos(a) + cy[i] * std::sin(a);
    const double ry = -cx[i] * std::sin(a) + cy[i] * std::cos(a);
    gx[i] = gdev_inv_x(ctx, held(ax + rx));
    gy[i] = gdev_inv_y(ctx, held(ay + ry));
  }
  ctx->text_box[0] = held(std::floor(*std::min_element(gx, gx + 4)));
  ctx->text_box[1] = held(std::ceil(*std::min_element(gy, gy + 4)));
  ctx->text_box[2] = held(std::ceil(*std::max_element(gx, gx + 4)));
  ctx->text_box[3] = held(std::floor(*std::max_element(gy, gy + 4)));
}

namespace {

// A path or polygon: begun on the device context, then drawn when it ends.
void dc_path_begin(GraphContext *ctx, GdiDc *dc) {
  if (!dc->ops->path_begin) return;
  dc->ops->path_begin(dc->impl);
  ctx->dev_path = 1;
}
void dc_path_end(GraphContext *ctx, GdiDc *dc, bool fill) {
  ctx->dev_path = 0;
  if (dc->ops->path_end) (void)dc->ops->path_end(dc->impl, fill);
}

// A sleep record waits only while a graph is drawn in a window on screen
// (a print, a metafile, an export or a window of a batch run goes on at
// once), and at most as long as gdi records: a damaged file cannot hold the
// session for days.
void dc_sleep(const GraphContext *ctx) {
  if (ctx->printing || ctx->metafile || ctx == sized_ctx || !ctx->window || offscreen(ctx)) return;
  (void)sleep_pumping((uint32_t)std::clamp(ctx->op_sleep, 0, GDI_SLEEP_MAX));
}

// The drawing records on the context's device context.
void dc_draw(GraphContext *ctx, int32_t code) {
  auto *dc = static_cast<GdiDc *>(ctx->output_dc);
  switch (code) {
    case GPH_OP_PAGE: dc_page(ctx, dc); break;
    case GPH_OP_LINE:
      gdev_point(ctx, ctx->x0, ctx->y0, false, dc);
      gdev_point(ctx, ctx->x1, ctx->y1, true, dc);
      break;
    case GPH_OP_LINETO: gdev_point(ctx, ctx->x1, ctx->y1, true, dc); break;
    case GPH_OP_MOVETO: gdev_point(ctx, ctx->x0, ctx->y0, false, dc); break;
    case GPH_OP_RLINETO: gdev_point(ctx, ctx->cur_x + ctx->x1, ctx->cur_y + ctx->y1, true, dc); break;
    case GPH_OP_RMOVETO: gdev_point(ctx, ctx->cur_x + ctx->x0, ctx->cur_y + ctx->y0, false, dc); break;
    case GPH_OP_RECT: dc_rectangle(ctx, dc); break;
    case GPH_OP_POINT: gdev_marker(ctx, dc, ctx->x0, ctx->y0, ctx->symbolsize, ctx->symbol); break;
    case GPH_OP_CPOINT:
      gdev_marker(ctx, dc, ctx->cur_x, ctx->cur_y, ctx->symbolsize, ctx->symbol);
      break;
    case GPH_OP_SIZEDPOINT: gdev_marker(ctx, dc, ctx->x0, ctx->y0, ctx->op_size, ctx->symbol); break;
    case GPH_OP_PIESLICE: dc_pie(ctx, dc); break;
    case GPH_OP_TEXT: gdev_text(ctx, dc, ctx->x0, ctx->y0, ctx->op_text); break;
    case GPH_OP_CTEXT: gdev_text(ctx, dc, ctx->cur_x, ctx->cur_y, ctx->op_text); break;
    case GPH_OP_POLYBEGIN:
    case GPH_OP_PATHBEGIN: dc_path_begin(ctx, dc); break;
    case GPH_OP_POLYEND: dc_path_end(ctx, dc, true); break;
    case GPH_OP_PATHEND: dc_path_end(ctx, dc, false); break;
    case GPH_OP_SLEEP: dc_sleep(ctx); break;
    case GPH_OP_UPDATE:
      gph_window_blit(ctx);
      pump_pending();
      break;
    case GPH_OP_POINTCLOUD:
    case GPH_OP_SCATTER:
    case GPH_OP_SCATTERLINE:
    case GPH_OP_SCATTERLABEL:
    case GPH_OP_SCATTERVALUE:
    case GPH_OP_SCATTERWEIGHT: gdev_series(ctx, dc, code); break;
    case GPH_OP_SETTING:
      if (ctx->op_subcode == GPH_SET_PENCHANGE) dc_pen_change(ctx, dc);
      else if (ctx->op_subcode == GPH_SET_SHADECHANGE) dc_shade_change(ctx, dc);
      else if (ctx->op_subcode == GPH_SET_TEXTCHANGE) dc_text_change(ctx, dc);
      break;
    default: break;
  }
}

}  // namespace

// The page is begun at the page record and finished at the end record or at
// the end of output, whichever comes first; both answer "stop".  With
// graphics display off nothing else happens.  Records are drawn on the
// context's device context when it has one (a metafile being written).
bool gdi_device(void *user, int32_t code) {
  auto *ctx = static_cast<GraphContext *>(user);
  if (code == GDEV_BEGIN) {
    ctx->page_done = 0;
    return false;
  }
  if (code == GPH_OP_END || code == GDEV_END) {
    if (!ctx->page_done && !ctx->printing && !ctx->metafile) gph_window_page_end(ctx);
    ctx->page_done = 1;
    return true;
  }
  if (!graphics) return false;
  if (code == GPH_OP_PAGE) gph_ctx_pack_colours(ctx);
  if (code == GPH_OP_PAGE && !ctx->printing && !ctx->metafile) gph_window_page_begin(ctx);
  if (ctx->output_dc) dc_draw(ctx, code);
  flush_graph_display(ctx);
  return false;
}

// Graph window: subsystem 23.
void gedi_ctx_init(GraphContext *ctx) { ged_reset_state(ctx); }

int32_t gph_window_serial_max() {
  int32_t top = 0;
  for (const GraphContext *c : window_contexts) top = std::max(top, c->serial);
  return top;
}

void gph_window_context_add(GraphContext *ctx) { window_contexts.push_back(ctx); }

void gph_window_context_remove(GraphContext *ctx) {
  std::erase(window_contexts, ctx);
  if (ctx->window) window_forget(ctx);
}

// ---- settings ---------------------------------------------------------------------------

const GphRunPrefs *gph_run_prefs = nullptr;

void gph_ctx_load_prefs(GraphContext *ctx) {
  int32_t scheme;
  uint8_t nuvrafonts;
  const char *face;
  double xsize, ysize;
  ctx->prefs_flag[0] = ctx->prefs_flag[1] = 0;
  if (ctx->printing) {
    const GphExportSettings &s = gph_run_prefs ? *gph_run_prefs->printer : gexp_printer;
    scheme = s.scheme, xsize = s.xsize, ysize = s.ysize, nuvrafonts = s.nuvrafonts, face = s.fontface;
    ctx->use_gph_size = s.usegphsize;
    ctx->scale_pens = 1;
    ctx->margin_left = s.lmargin, ctx->margin_top = s.tmargin;
    ctx->dpi[0] = ctx->dpi[1] = 300;
    ctx->magnify[0] = s.mag, ctx->magnify[1] = s.xmag, ctx->magnify[2] = s.ymag;
    ctx->prefs_flag[0] = s.preview;
  } else if (ctx->metafile) {
    const GphWmfSettings &s = gph_run_prefs ? *gph_run_prefs->wmf : gexp_wmf;
    scheme = s.scheme, xsize = s.xsize, ysize = s.ysize, nuvrafonts = s.nuvrafonts, face = s.fontface;
    ctx->use_gph_size = s.usegphsize;
    ctx->scale_pens = 1;
    ctx->margin_left = ctx->margin_top = 0;
    ctx->dpi[0] = s.resx, ctx->dpi[1] = s.resy;
    ctx->magnify[0] = s.mag, ctx->magnify[1] = s.xmag, ctx->magnify[2] = s.ymag;
  } else {
    const GphScreenSettings &s = gexp_screen;
    scheme = s.scheme, xsize = s.xsize, ysize = s.ysize, nuvrafonts = s.nuvrafonts, face = s.fontface;
    ctx->use_gph_size = s.usegphsize;
    ctx->scale_pens = s.dithick;
    ctx->margin_left = ctx->margin_top = 0;
    ctx->dpi[0] = ctx->dpi[1] = 300;
    ctx->magnify[0] = ctx->magnify[1] = ctx->magnify[2] = 100;
  }
  ctx->prefs_size[0] = xsize, ctx->prefs_size[1] = ysize;
  ctx->stroke_font = nuvrafonts;
  snprintf(ctx->font_face, sizeof ctx->font_face, "%s", face);
  // A stored scheme number outside the table draws with the first scheme.
  const GphScheme &sc = gph_schemes[scheme >= 0 && scheme < GPH_NSCHEMES ? scheme : 0];
  // A printer or metafile export's own settings carry their final pens.
  const GphRunPrefs *run = ctx->printing || ctx->metafile ? gph_run_prefs : nullptr;
  const int32_t(*pens)[4] = run ? run->pens : sc.pens;
  for (int i = 0; i < GPH_PENS; ++i) {
    GphPen &p = ctx->pens[i];
    p.red = pens[i][0], p.green = pens[i][1], p.blue = pens[i][2];
    p.thickness = ctx->scale_pens ? pens[i][3] : 1;
    // Packed as unsigned: components out of 0..255 must not overflow.
    p.packed = (int32_t)((uint32_t)p.red + 256u * (uint32_t)p.green + 65536u * (uint32_t)p.blue);
  }
  gph_scheme_symbol_sizes(sc, ctx->symbol_mag);
  if (run) std::copy(run->symmag, run->symmag + 8, ctx->symbol_mag);
  ctx->scheme_flag = sc.flag;
}

// Graph window: subsystem 23.  The replay of a graph's stream through its
// own device onto dc (null: the device context it has).
void gph_replay(GraphContext *ctx, void *dc, bool printing, bool metafile) {
  ctx->printing = printing, ctx->metafile = metafile;
  if (dc) ctx->output_dc = dc;
  if (gph_stream_rewind(&ctx->stream)) {
    auto *out = static_cast<GdiDc *>(ctx->output_dc);
    if (out && out->ops->text) out->ops->text(out->impl, 20, 20, "The graph could not be recorded");
    return;
  }
  (void)gph_replay_stream(ctx, &ctx->stream, printing, metafile);
}

int gph_replay_stream(GraphContext *ctx, GphStream *s, bool printing, bool metafile) {
  ctx->printing = printing, ctx->metafile = metafile;
  gdev_set(ctx->own_device.fn, ctx->own_device.user, ctx);
  gph_ctx_load_prefs(ctx);
  gdev_begin(ctx);
  gph_ctx_pack_colours(ctx);
  ctx->drawn = 0;
  const int rc = gph_decode_all(ctx, s);
  (void)gdev_end(ctx);
  return rc;
}
bool gph_sized_export_running(const GraphContext *ctx) { return ctx && ctx == sized_ctx; }

bool gph_sized_export(GraphContext *ctx, int32_t width, int32_t height,
                      bool (*fn)(GraphContext *ctx, void *arg), void *arg) {
  if (!ctx || !ctx->window || width <= 0 || height <= 0 || sized_ctx) return true;
  // What the window's own drawing owns, put back on every path.
  void *const backbuffer = ctx->backbuffer, *const output_dc = ctx->output_dc;
  const uint8_t backbuffer_ok = ctx->backbuffer_ok, drawn = ctx->drawn, page_done = ctx->page_done;
  int32_t dev_rect[4];
  std::memcpy(dev_rect, ctx->dev_rect, sizeof dev_rect);
  const double shown[2] = {ctx->shown_size[0], ctx->shown_size[1]};
  ctx->backbuffer = nullptr, ctx->output_dc = nullptr, ctx->backbuffer_ok = 0;
  sized_ctx = ctx, sized_w = width, sized_h = height;
  gph_replay(ctx, nullptr, false, false);
  sized_ctx = nullptr;
  const bool failed = !ctx->backbuffer_ok || !ctx->drawn || fn(ctx, arg);
  gdi_raster_free(static_cast<GdiRaster *>(ctx->backbuffer));
  ctx->backbuffer = backbuffer, ctx->output_dc = output_dc, ctx->backbuffer_ok = backbuffer_ok;
  ctx->drawn = drawn, ctx->page_done = page_done;
  std::memcpy(ctx->dev_rect, dev_rect, sizeof dev_rect);
  ctx->shown_size[0] = shown[0], ctx->shown_size[1] = shown[1];
  return failed;
}
