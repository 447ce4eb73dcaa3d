// The graph window's logic without a toolkit: progressive display of the
// back buffer, the title of a graph document, the view's context menu and
// the items that the graph's class programs add to it, and the small
// arithmetic of names and page points that the frames share.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "w/uibackend.h"

struct GraphContext;

// What the window front end does for the graph windows: copy a graph's
// back buffer to its view at once.  Null entries do nothing.
struct GraphWinOps {
  void (*blit)(GraphContext *ctx, UiId view) = nullptr;
  // The view's document title and its modified mark.
  void (*set_title)(UiId view, const char *title, bool modified) = nullptr;
  // A command to the graph frame of the view (it routes it to its active
  // view); the active view's context items and its pending context menu.
  void (*frame_command)(UiId view, int id) = nullptr;
  void (*clear_items)(UiId view) = nullptr;
  void (*add_item)(UiId view, int index, const char *text, const char *kind,
                   const char *command) = nullptr;
  void (*show_menu)(UiId view) = nullptr;
  // A new view takes its place: alone in its frame it is given cx by cy
  // (the frame is sized around it), as a tab it fills the frame's tab
  // area; its client size then.  False when the view is gone.
  bool (*place)(UiId view, int cx, int cy, int *out_cx, int *out_cy) = nullptr;
};
// Installs the front end's operations (null: none, the windows are
// off-screen).
void graphwin_set_ops(const GraphWinOps *ops);
// The calls of flush_graph_display since the last blit (one counter for
// every graph).
int graphwin_progress();
void graphwin_progress_reset();

// The document title: "TITLE*" without a file, else "BASE (TITLE)*", the
// star only when dirty; BASE is the file path's last component.
std::string graphwin_title(const char *file_path, const char *title, bool dirty);
// Sets the graph window's document title and modified mark from the
// context (nothing without context, title or window).
void gui_update_graph_title(GraphContext *ctx, const char *title);
// A graph window just made takes its place (cx by cy for a frame of its
// own) and its client size becomes the window's size, into which the
// graph is fitted.  Nothing for an off-screen window.
void gui_graph_place_window(GraphContext *ctx, int32_t cx, int32_t cy);

// Whether a file name has an extension of its own: a "." that is not its
// first character, followed by a non-blank text without "/".
bool graphwin_has_extension(const char *name);

// ---- the graph document ------------------------------------------------------------------
// The file a graph's drawing command named, for a graph without a file:
// the member's text trimmed, its enclosing double quotes dropped, ".gph"
// added without an extension, joined to the working directory of the
// drawing unless absolute; "" when there is no directory, no name, no such
// file (tested by stat, never opened) or the path is too long.
std::string graphwin_default_file(const char *member, const char *start_dir);
// The context's own: nothing when it has a file already; else its file
// becomes the one ".NAME.filename" names (or stays empty).
void graphwin_resolve_default_file(GraphContext *ctx);
// The line that opens a graph file: graph use "PATH", replace (the path
// quoted for the macro expander); false, after the stop box, when the
// path cannot be quoted.
bool graphwin_open_line(const char *path, std::string *line);
// Save (save_as false: to the graph's own file without asking when it has
// one, after resolving its default file) or Save As through the Save Graph
// dialog; true only when the graph was saved as a graph file; otherwise the
// graph's file path stays as it was.  The title follows a saved file.
bool graphwin_save(GraphContext *ctx, bool save_as);
// The graph a Save Graph dialog is writing, for the writers of its picture
// formats (null otherwise).
GraphContext *graphwin_saving();
// Asked before a graph's window closes or its editing ends: true when it
// may go on.  A dirty graph asks in a Yes / No / Cancel box under caption,
// owned by owner (0: the graph's view): No clears its dirty mark, Yes
// saves (a failed save keeps the window and the mark), Cancel keeps it.
bool graphwin_save_modified(GraphContext *ctx, const char *caption = "Save changes?", UiId owner = 0);

// A point in graph units to pixels of a page of w by h pixels, the
// shorter side's scale stretched by the whole ratio of the sides; a page
// with no width or no height leaves the point.
void graph_to_window(int32_t w, int32_t h, int32_t *x, int32_t *y);

// ---- the context menu ------------------------------------------------------------------
constexpr int GRAPHWIN_CMD_SAVE = 47, GRAPHWIN_CMD_SAVEAS = 48, GRAPHWIN_CMD_COPY = 146,
              GRAPHWIN_CMD_PRINT = 148, GRAPHWIN_CMD_PREFS = 63744, GRAPHWIN_CMD_EDITOR = 32942,
              GRAPHWIN_CMD_PASTE = 147, GRAPHWIN_CMD_REDRAW = 32916, GRAPHWIN_CMD_TOOLBAR = 32917,
              GRAPHWIN_CMD_NEARER_END = 32960;
constexpr int GRAPHWIN_ITEM_FIRST = 10000, GRAPHWIN_ITEM_LAST = 10100;

// One entry of a menu: id 0 is a separator.
struct GraphMenuEntry {
  std::string text;
  int id = 0;
};
// The view's own menu: stopped, Save, Copy, Start Graph Editor,
// Preferences and Print; started, Start Graph Editor alone.
std::vector<GraphMenuEntry> graphwin_base_menu(bool editing);

// An item that a class program added.
struct GraphContextItem {
  int index = 0;
  int menu_command = -1;  // the Object menu's command of actions 0 to 9
  int item_id = 0;
  std::string text, kind, command;
};
struct GraphContextItems {
  std::vector<GraphContextItem> items;
};
// Appends an item; false, adding nothing, once the routed ids are used up.
bool graphwin_add_item(GraphContextItems *list, int index, const char *text, const char *kind,
                       const char *command);
void graphwin_clear_items(GraphContextItems *list);
// Queues the command of each "CMD" item with the id, silently; then
// empties the list.
void graphwin_run_item(GraphContextItems *list, int id);
// The base menu followed, when there are items, by a separator and them.
std::vector<GraphMenuEntry> graphwin_context_menu(bool editing, const GraphContextItems &list);

// The view of a graph drawn in a window of the front end; 0 for none or an
// off-screen window (the context itself stands as its handle).
UiId graphwin_view_of(const GraphContext *ctx);

// ---- services for the engine ----------------------------------------------------------
// Each reaches the graph frame of the graph's window and does nothing for
// a graph without a window (or one closed since).
void gui_graph_toggle_editor(GraphContext *ctx);
void gui_graph_redraw_now(GraphContext *ctx);
void gui_graph_show_object_toolbar(GraphContext *ctx);
void gui_graph_pick_handle(GraphContext *ctx);
void gui_graph_clear_context_items(GraphContext *ctx);
void gui_graph_add_context_item(GraphContext *ctx, int index, const char *text, const char *kind,
                                const char *command);
void gui_graph_show_context_menu(GraphContext *ctx);
// The object's path in the frame's object browser, cut to size bytes and
// always terminated; "" when the browser holds no such object.
char *gui_browser_object_path(GraphContext *ctx, const char *name, char *buf, size_t size);
// Brings the current graph's window to the front.
void gph_activate_current();
