// The drawing layer's current graph, the graph windows and the recorded
// primitive stream with its spill file, as far as the session ends them.
#pragma once
#include <cstdint>

// The recorded primitive stream of a graph; spill_fd is its temporary file
// (-1 when none is open).
struct GphStream {
  int spill_fd = -1;
};
extern GphStream gph_stream;

// Ends the current graph of the drawing layer.
void gdi_close();
// Closes the graph window of that name; with none, every graph window.
void gph_window_close(const char *name);
// The name of the current graph's window, or null when there is none.
const char *gph_current_name();
// Brings the graph window of that name to the top; nothing when none.
void gph_window_activate(const char *name);
// Renames the graph window from to to; nothing when none.
void gph_window_rename(const char *from, const char *to);
// Closes and deletes the stream's spill file and marks the stream closed.
void gph_stream_close(GphStream *s);
// A new random jitter seed: an odd positive integer from the graph layer's
// own generator; every call draws anew.
int32_t gph_random_seed();
