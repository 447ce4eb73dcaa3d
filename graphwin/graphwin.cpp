// The graph window's logic without a toolkit: the progress counter and the
// blits of progressive display, document titles, the context menu and its
// class-program items, and the name and page arithmetic of the frames.
#include "graphwin/graphwin.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/class/clspath.h"
#include "engine/class/clsstore.h"
#include "engine/interp/frontend.h"
#include "engine/session/paths.h"
#include "engine/session/settings.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphwin/gedhooks.h"
#include "w/cmdquote.h"
#include "w/filemenu.h"

// Does the toolkit-free work of graph windows and passes the rest to the front end through
// win_ops, the table given to graphwin_set_ops. Requests are addressed by the view id found here,
// which is 0 for a context without a window or whose window is the context itself; they then do
// nothing. Drawing code calls flush_graph_display often, and a shared counter decides when
// gph_window_blit really copies. Saving runs from graphwin_save_modified through graphwin_save,
// which settles the file name and then refreshes the title.
UiId graphwin_view_of(const GraphContext *ctx) {
  if (!ctx || !ctx->window || ctx->window == ctx) return 0;
  return (UiId)(uintptr_t)ctx->window;
}

namespace {

// Null until graphwin_set_ops is called. The pointer is kept, not the table's contents, so the
// table must outlive its use.
const GraphWinOps *win_ops = nullptr;
// One count for all windows, not one for each context.
int progress = 0;

// The null test comes first because the later ones read ctx.
bool shows(const GraphContext *ctx) {
  return ctx && ctx->backbuffer_ok && !gph_sized_export_running(ctx) && graphwin_view_of(ctx) &&
         graphics && win_ops;
}

}  // namespace

void graphwin_set_ops(const GraphWinOps *ops) { win_ops = ops; }
int graphwin_progress() { return progress; }
void graphwin_progress_reset() { progress = 0; }

void flush_graph_display(GraphContext *ctx) {
  // A printer page or a metafile being written has no window to show.
  if (!shows(ctx) || ctx->printing || ctx->metafile) return;
  // Calls 1 to 99 only count; the 100th blits, and the blit sets the count back to 0.
  if (++progress >= 100) gph_window_blit(ctx);
}

void gph_window_blit(GraphContext *ctx) {
  if (!shows(ctx)) return;
  if (win_ops->blit) win_ops->blit(ctx, graphwin_view_of(ctx));
  // A blit asked for directly restarts the count too, so the next progressive one is again 100
  // calls away.
  progress = 0;
}

// File "/tmp/a.gph" with title "Graph" and unsaved changes gives "a.gph (Graph)*"; without a file
// it is "Graph*".
std::string graphwin_title(const char *file_path, const char *title, bool dirty) {
  std::string t;
  if (file_path && file_path[0]) {
    t = path_basename(file_path);
    t += " (";
    t += title ? title : "";
    t += ")";
  } else {
    t = title ? title : "";
  }
  if (dirty) t += "*";
  return t;
}

bool graphwin_has_extension(const char *name) {
  if (!name) return false;
  const char *dot = std::strrchr(name, '.');
  // A name that begins with its only dot has no extension: ".gph" is refused, "a.gph" is not.
  if (!dot || dot == name) return false;
  const char *ext = dot + 1;
  // The last dot then belongs to a directory, as in "v1.2/graph".
  if (std::strchr(ext, '/')) return false;
  for (const char *p = ext; *p; ++p)
    if (!std::isspace((unsigned char)*p)) return true;
  return false;
}

void graph_to_window(int32_t w, int32_t h, int32_t *x, int32_t *y) {
  // A page without area has no scale: the point stays as it came.
  if (w <= 0 || h <= 0) return;
  // The shorter side gets the whole-number quotient as its factor. On a page of 800 by 400, x
  // 16000 becomes 400 and y 8000 becomes 8000 * 2 * 400 / 32000 = 200. The 64-bit factors keep the
  // products from overflowing 32 bits.
  const int64_t fx = w > h ? 1 : h / w, fy = w < h ? 1 : w / h;
  *x = (int32_t)((int64_t)*x * fx * w / 32000);
  *y = (int32_t)((int64_t)*y * fy * h / 32000);
}

// ---- the context menu ----------------------------------------------------------------

std::vector<GraphMenuEntry> graphwin_base_menu(bool editing) {
  // An entry with empty text and command 0 is a separator.
  std::vector<GraphMenuEntry> m;
  if (!editing) {
    m.push_back({"&Save Graph...", GRAPHWIN_CMD_SAVE});
    m.push_back({"&Copy Graph", GRAPHWIN_CMD_COPY});
    m.push_back({"", 0});
  }
  m.push_back({"Start Graph Editor", GRAPHWIN_CMD_EDITOR});
  if (!editing) {
    m.push_back({"", 0});
    m.push_back({"P&references...", GRAPHWIN_CMD_PREFS});
    m.push_back({"", 0});
    m.push_back({"&Print...", GRAPHWIN_CMD_PRINT});
  }
  return m;
}

bool graphwin_add_item(GraphContextItems *list, int index, const char *text, const char *kind,
                       const char *command) {
  // Only 10000 to 10100 reach the view: an item beyond would do nothing.
  const int id = GRAPHWIN_ITEM_FIRST + (int)list->items.size();
  if (id > GRAPHWIN_ITEM_LAST) return false;
  static constexpr int OBJECT_MENU[10] = {33087, 33088, 33124, 33123, 33125,
                                          33092, 33127, 33126, 33095, 33086};
  GraphContextItem it;
  it.index = index;
  // An index outside 0 to 9 gets -1 instead of reading past the table.
  it.menu_command = index >= 0 && index <= 9 ? OBJECT_MENU[index] : -1;
  it.item_id = id;
  it.text = text ? text : "";
  it.kind = kind ? kind : "";
  it.command = command ? command : "";
  list->items.push_back(std::move(it));
  return true;
}

void graphwin_clear_items(GraphContextItems *list) { list->items.clear(); }

void graphwin_run_item(GraphContextItems *list, int id) {
  // Taken first: a command may add items anew.
  std::vector<GraphContextItem> items = std::move(list->items);
  // A moved-from vector has no guaranteed contents, so it is emptied explicitly. The items are
  // gone even when id matches none of them.
  list->items.clear();
  for (const GraphContextItem &it : items)
    if (it.item_id == id && it.kind == "CMD") submit_command(it.command.c_str(), false);
}

std::vector<GraphMenuEntry> graphwin_context_menu(bool editing, const GraphContextItems &list) {
  std::vector<GraphMenuEntry> m = graphwin_base_menu(editing);
  if (list.items.empty()) return m;
  m.push_back({"", 0});
  for (const GraphContextItem &it : list.items) m.push_back({it.text, it.item_id});
  return m;
}

namespace {
// Does nothing without a view, a table or this entry in it, so the callers below need no tests of
// their own.
void frame_command(GraphContext *ctx, int id) {
  if (UiId v = graphwin_view_of(ctx); v && win_ops && win_ops->frame_command)
    win_ops->frame_command(v, id);
}
}  // namespace

void gui_graph_toggle_editor(GraphContext *ctx) { frame_command(ctx, GRAPHWIN_CMD_EDITOR); }
void gui_graph_redraw_now(GraphContext *ctx) { frame_command(ctx, GRAPHWIN_CMD_REDRAW); }
void gui_graph_show_object_toolbar(GraphContext *ctx) { frame_command(ctx, GRAPHWIN_CMD_TOOLBAR); }
void gui_graph_pick_handle(GraphContext *ctx) { frame_command(ctx, GRAPHWIN_CMD_NEARER_END); }

void gui_graph_clear_context_items(GraphContext *ctx) {
  if (UiId v = graphwin_view_of(ctx); v && win_ops && win_ops->clear_items) win_ops->clear_items(v);
}

void gui_graph_add_context_item(GraphContext *ctx, int index, const char *text, const char *kind,
                                const char *command) {
  if (UiId v = graphwin_view_of(ctx); v && win_ops && win_ops->add_item)
    win_ops->add_item(v, index, text, kind, command);
}

void gui_graph_show_context_menu(GraphContext *ctx) {
  if (UiId v = graphwin_view_of(ctx); v && win_ops && win_ops->show_menu) win_ops->show_menu(v);
}

char *gui_browser_object_path(GraphContext *ctx, const char *name, char *buf, size_t size) {
  if (!buf || !size) return buf;
  // The result is an empty string when there is no view, no name or no path_of to ask.
  buf[0] = 0;
  if (ctx && graphwin_view_of(ctx) && name && name[0])
    if (auto f = gedi_browser_ops().path_of) f(ctx, name, buf, size);
  // Ends the text whatever path_of wrote into the buffer.
  buf[size - 1] = 0;
  return buf;
}

void gph_activate_current() {
  if (GraphContext *ctx = gph_current()) gph_window_activate(ctx);
}

// ---- titles --------------------------------------------------------------------------

void gui_graph_place_window(GraphContext *ctx, int32_t cx, int32_t cy) {
  const UiId v = graphwin_view_of(ctx);
  int w = 0, h = 0;
  if (!v || !win_ops || !win_ops->place || !win_ops->place(v, cx, cy, &w, &h)) return;
  if (w <= 0 || h <= 0) return;
  // Kept where the window is, at the size it has.
  if (ctx->moved_rect[2] <= 0) ctx->moved_rect[0] = ctx->placement[1], ctx->moved_rect[1] = ctx->placement[2];
  // Cut before the cast, since a 16-bit field would turn 40000 into a negative width.
  ctx->moved_rect[2] = (int16_t)std::min(w, 32767);
  ctx->moved_rect[3] = (int16_t)std::min(h, 32767);
}

void gui_update_graph_title(GraphContext *ctx, const char *title) {
  if (!ctx || !title || !graphwin_view_of(ctx) || !win_ops || !win_ops->set_title) return;
  const bool dirty = gph_is_dirty(ctx);
  win_ops->set_title(graphwin_view_of(ctx), graphwin_title(ctx->file_name, title, dirty).c_str(),
                     dirty);
}

// ---- the graph document ------------------------------------------------------------------

std::string graphwin_default_file(const char *member, const char *start_dir) {
  if (!start_dir || !start_dir[0] || !member) return "";
  std::string name = member;
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!name.empty() && blank((unsigned char)name.back())) name.pop_back();
  size_t lead = 0;
  while (lead < name.size() && blank((unsigned char)name[lead])) ++lead;
  name.erase(0, lead);
  // Needs two characters, so a lone quote is not taken for a pair. Blanks inside the quotes stay:
  // "my graph" in quotes becomes my graph.gph below.
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  if (name.empty()) return "";
  if (!graphwin_has_extension(name.c_str())) name += ".gph";
  char joined[sizeof(GraphContext::file_name)];
  std::string path;
  if (path_isabs(name.c_str())) path = name;
  else if (path_join(joined, sizeof joined, start_dir, name.c_str())) path = joined;
  else return "";
  struct stat st;
  // The length is tested again because an absolute path did not pass through path_join. A name
  // that is not an existing regular file counts as no default.
  if (path.size() >= sizeof joined || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
  return path;
}

void graphwin_resolve_default_file(GraphContext *ctx) {
  // A file name already known is never replaced by the default.
  if (!ctx || ctx->file_name[0]) return;
  // For a graph named Graph the key is ".Graph.filename".
  const std::string key = std::string(".") + ctx->name + ".filename";
  const cls_key k = ctx->name[0] ? cls_find_key(key.c_str()) : CLS_NULL;
  int type = 0;
  const char *member = k != CLS_NULL ? cls_get_string(k, &type) : nullptr;
  const std::string path = graphwin_default_file(member ? member : "", ctx->start_dir);
  std::snprintf(ctx->file_name, sizeof ctx->file_name, "%s", path.c_str());
}

bool graphwin_open_line(const char *path, std::string *line) {
  std::string quoted;
  // On failure *line keeps its old text.
  if (!path || cmdquote_path(path, quoted) != 0) return false;
  *line = "graph use " + quoted + ", replace";
  return true;
}

namespace {
// Set just for the duration of file_save_graph, so graphwin_saving gives null at other times.
GraphContext *saving = nullptr;
}

GraphContext *graphwin_saving() { return saving; }

bool graphwin_save(GraphContext *ctx, bool save_as) {
  if (!ctx) return false;
  char kept[sizeof ctx->file_name];
  // Copied before the default is resolved, as that may fill file_name; a save that fails must
  // leave the name as it was.
  std::memcpy(kept, ctx->file_name, sizeof kept);
  if (!save_as) graphwin_resolve_default_file(ctx);
  GraphSaveTarget g;
  g.shown = ctx->drawn != 0;
  g.has_name = gph_has_name(ctx);
  g.name = ctx->name;
  g.file = ctx->file_name;
  g.stream = &ctx->stream;
  saving = ctx;
  const bool saved = file_save_graph(g, save_as);
  saving = nullptr;
  // Only a graph file becomes the graph's file.
  if (!saved || g.file.size() >= sizeof ctx->file_name) {
    std::memcpy(ctx->file_name, kept, sizeof kept);
    return false;
  }
  std::snprintf(ctx->file_name, sizeof ctx->file_name, "%s", g.file.c_str());
  // Comes after the new file name is stored, because the title is built from it.
  gui_update_graph_title(ctx, ctx->name[0] ? ctx->name : "Graph");
  return true;
}

// True means the caller may go on, false that it should stay.
bool graphwin_save_modified(GraphContext *ctx, const char *caption, UiId owner) {
  if (!ctx || !gph_is_dirty(ctx)) return true;
  if (!owner) owner = graphwin_view_of(ctx);
  // With no way to ask, the answer is 2, so the changes are neither saved nor dropped.
  const int answer = ui().yes_no_cancel_box
                         ? ui().yes_no_cancel_box(owner, caption,
                                                  "You have not saved changes you have made.\n"
                                                  "Do you want to save changes before leaving edit mode?")
                         : 2;
  if (answer == 2) return false;
  // Drops the changes by clearing the dirty mark, then redraws the title without its star.
  if (answer == 7) {
    gph_set_dirty(ctx, false);
    gui_update_graph_title(ctx, ctx->name[0] ? ctx->name : "Graph");
    return true;
  }
  // A save that fails or is given up also returns false, so unsaved work is not left behind.
  return graphwin_save(ctx, false);
}
