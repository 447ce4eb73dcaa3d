// The drawing layer as far as the session and the graph windows reach it:
// ending the current graph, the list of graph windows with their lookup,
// titles and menu slots, copying the output settings into a context, and
// the screen device that every context draws through.
#pragma once
#include <cstddef>
#include <cstdint>

struct GraphContext;
struct GphStream;

// Ends the current gdi graph (the end record and the end of output); nothing
// when there is none.
void gdi_close();
// The current graph's name, ._Gr_Global.current_graph; "" when that member
// is missing or no string.
const char *gph_current_name();
// A new jitter seed, odd, 10001 to 999999, from the jitter generator's own
// seed source (which starts at 1001 with the process); every call draws anew.
int32_t gph_random_seed();

// ---- lookup --------------------------------------------------------------------
// fn for every graph window, topmost first; its first non-null result.
using GphWindowFn = GraphContext *(*)(GraphContext *ctx, void *arg);
GraphContext *gph_window_iterate(GphWindowFn fn, void *arg);
// With graphics display off the built-in context; else the topmost graph
// window's, or null when there is none.
GraphContext *gph_current();
GraphContext *gph_current_or_default();
// With graphics display on, the graph window whose name equals name (case
// matters); off, the built-in context for "Graph".  Null when none.
GraphContext *gph_find_by_name(const char *name);
GraphContext *gph_from_menu_id(int32_t id);
// One more than the largest serial among the graph windows; 1 for none.
int32_t gph_next_serial();
// "Graph", or "Graph (NAME)" for a named graph, into buf.
void gph_window_title(const GraphContext *ctx, char *buf, size_t size);

// The displayed size in inches into shown_size: the graph's own, or the
// settings' when the graph does not keep its size.
void gph_shown_size(GraphContext *ctx);

// ---- window management -----------------------------------------------------------
// Makes sure the graph has a window (with show) and repaints it.  Without a
// window front end the window is off-screen: the context stands as its
// handle and its client area has the placement's size.
void gph_window_refresh(GraphContext *ctx, bool show);
// Refreshes the graph's window, if it has one, and brings it to the top.
void gph_window_activate(GraphContext *ctx);
// The same for the graph window of that name ("" the current graph).
void gph_window_activate_name(const char *name);
// Null or "_all": every graph window; "": the current graph's; else the
// window of that name; nothing when there is none.
void gph_window_close(const char *name);
// The graph named from is named to; nothing when either is missing, no
// graph has the old name, or the new name has 32 or more characters.
void gph_window_rename(const char *from, const char *to);
// Redraws a graph window with the current settings: a drawn graph is
// replayed at the window's size.
void gph_window_redraw(GraphContext *ctx);
// Moves and sizes the graph's window and redraws it: left and top both -1
// keep the left edge and raise the top edge by 32 pixels; width and height
// both -1 keep the size.
void gph_window_move(GraphContext *ctx, int32_t left, int32_t top, int32_t width, int32_t height);
// The window of ctx has gone: its menu slot freed, its stream closed, the
// context freed.
void gph_window_destroyed(GraphContext *ctx);
// At the page record and at the page's end, for the screen device.
void gph_window_page_begin(GraphContext *ctx);
void gph_window_page_end(GraphContext *ctx);

// ---- graph menu slots ---------------------------------------------------------------
// 1000 slots; slot i is command id 5000 + i.  Without a menu bar only the
// slots are kept.
constexpr int32_t GPH_MENU_SLOTS = 1000;
constexpr int32_t GPH_MENU_FIRST_ID = 5000;
void gph_menu_ids_clear();
void gph_menu_add(GraphContext *ctx);
void gph_menu_remove(GraphContext *ctx);

// The screen device, every context's own device.  With graphics display
// off it draws nothing and answers "stop" for the end record (15) and the
// end of output (5001).
bool gdi_device(void *user, int32_t code);
// The Graph Editor's part of a new context: nothing selected or dragged.
void gedi_ctx_init(GraphContext *ctx);

// Every context made for a graph, so that no two live graphs share a spill
// file: the highest serial in use (0 when none), and the list itself.
int32_t gph_window_serial_max();
void gph_window_context_add(GraphContext *ctx);
void gph_window_context_remove(GraphContext *ctx);
// Copies the output settings of the output in progress into the context:
// the printer record while printing, the metafile record while writing a
// metafile, else the screen record, and the pens of its scheme.
void gph_ctx_load_prefs(GraphContext *ctx);
// The settings of one export in place of the stored ones while it runs:
// the printer or metafile record and the final pens (red, green, blue,
// width; 0 the background) and symbol sizes (base, O, o, S, T, d, p, x).
// Null otherwise; whoever sets it clears it when the export ends.
struct GphExportSettings;
struct GphWmfSettings;
struct GphRunPrefs {
  const GphExportSettings *printer;
  const GphWmfSettings *wmf;
  int32_t pens[10][4];
  int32_t symmag[8];
};
extern const GphRunPrefs *gph_run_prefs;
// Replays the graph's stream through its own device, with the settings of
// the output the flags name, onto the device context dc (null: the one the
// context has); on a stream that cannot be rewound it writes "The graph
// could not be recorded" there.
void gph_replay(GraphContext *ctx, void *dc, bool printing, bool metafile);
// The same from a stream that is read already (a graph file's, say), with
// the device context the context has; the decoder's result.
[[nodiscard]] int gph_replay_stream(GraphContext *ctx, GphStream *s, bool printing, bool metafile);
// Replays the graph into a back buffer of its own of width by height pixels
// and calls fn while the context holds it, so that an export can be made at
// a set size; the window, its back buffer and device rectangle are as they
// were afterwards, on every path.  fn's result; true, without calling fn,
// when the graph has no window or cannot be drawn at that size.
[[nodiscard]] bool gph_sized_export(GraphContext *ctx, int32_t width, int32_t height,
                                    bool (*fn)(GraphContext *ctx, void *arg), void *arg);
// True while ctx is being drawn into the sized copy above: nothing of that
// copy is shown in the graph's window.
bool gph_sized_export_running(const GraphContext *ctx);
// Shows the back buffer of a graph drawn in a visible window every 100th
// record.
void flush_graph_display(GraphContext *ctx);
// Copies a graph's back buffer to its window (nothing off-screen).
void gph_window_blit(GraphContext *ctx);
