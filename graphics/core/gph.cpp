// The stand-ins for the screen device and the graph windows: no graph is
// shown yet, so closing its windows does nothing, and the screen device
// draws nothing.
#include "graphics/core/gph.h"

#include <vector>

#include "graphics/core/gphctx.h"

void gph_window_close(const char *) {}
GraphContext *gph_find_by_name(const char *) { return &gph_builtin; }
void gph_window_activate(const char *) {}
void gph_window_rename(const char *, const char *) {}

// Graphics display off: the page is finished at the end record or at the
// end of output, whichever comes first.
bool gdi_device(void *user, int32_t code) {
  auto *ctx = static_cast<GraphContext *>(user);
  if (code == GDEV_BEGIN) ctx->page_done = 0;
  if (code != GPH_OP_END && code != GDEV_END) return false;
  ctx->page_done = 1;
  return true;
}

// Graph window: subsystem 23.
void gedi_ctx_init(GraphContext *ctx) {
  ctx->edit_mode = 0;
  ctx->edit_selection = 0;
  ctx->edit_dragable = ctx->edit_dragging = 0;
}

// Graph window: subsystem 23.  Until windows exist, the contexts made for
// graphs stand for them, so that no two live graphs share a spill file.
static std::vector<GraphContext *> window_contexts;

int32_t gph_window_serial_max() {
  int32_t top = 0;
  for (const GraphContext *c : window_contexts)
    if (c->serial > top) top = c->serial;
  return top;
}

void gph_window_context_add(GraphContext *ctx) { window_contexts.push_back(ctx); }

void gph_window_context_remove(GraphContext *ctx) {
  std::erase(window_contexts, ctx);
}

// Graph window: subsystem 23.  The pen table stays zeros until the pen
// schemes are loaded.
void gph_ctx_load_prefs(GraphContext *) {}

// Graph window: subsystem 23.
void gph_replay(GraphContext *, void *, bool, bool) {}

// Graph window: subsystem 23.
void flush_graph_display(GraphContext *) {}
