// The drawing layer as far as the session and the graph windows reach it:
// ending the current graph, the graph windows, and the stand-ins for the
// screen device and the window glue that the graph context calls.
#pragma once
#include <cstdint>

struct GraphContext;

// Ends the current gdi graph (the end record and the end of output); nothing
// when there is none.
void gdi_close();
// Closes the graph window of that name; with none, every graph window.
void gph_window_close(const char *name);
// The current graph's name, ._Gr_Global.current_graph; "" when that member
// is missing or no string.
const char *gph_current_name();
// The context of the graph window of that name.  Until graph windows hold
// contexts of their own, the built-in context stands for every one.
GraphContext *gph_find_by_name(const char *name);
// Brings the graph window of that name to the top; nothing when none.
void gph_window_activate(const char *name);
// Renames the graph window from to to; nothing when none.
void gph_window_rename(const char *from, const char *to);
// A new jitter seed, odd, 10001 to 999999, from the jitter generator's own
// seed source (which starts at 1001 with the process); every call draws anew.
int32_t gph_random_seed();

// The screen device, every context's own device.  With graphics display
// off it draws nothing and answers "stop" for the end record (15) and the
// end of output (5001).
bool gdi_device(void *user, int32_t code);
// The Graph Editor's part of a new context: nothing selected or dragged.
void gedi_ctx_init(GraphContext *ctx);

// Graph windows and their contexts: the highest serial in use (0 when
// none), and the contexts that hold one.
int32_t gph_window_serial_max();
void gph_window_context_add(GraphContext *ctx);
void gph_window_context_remove(GraphContext *ctx);
// Copies the output settings of the output in progress into the context.
void gph_ctx_load_prefs(GraphContext *ctx);
// Replays the graph's stream onto its window's device.
void gph_replay(GraphContext *ctx, void *hdc, bool printing, bool metafile);
// Shows the back buffer of a graph drawn in a visible window every 100th
// record.
void flush_graph_display(GraphContext *ctx);
