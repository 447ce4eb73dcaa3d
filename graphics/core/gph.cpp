// The session's view of the drawing layer: no graph is drawn yet, so ending
// one and closing its windows do nothing.
#include "graphics/core/gph.h"

#include <unistd.h>

GphStream gph_stream;

void gdi_close() {}
void gph_window_close(const char *) {}

void gph_stream_close(GphStream *s) {
  if (s->spill_fd >= 0) close(s->spill_fd);
  s->spill_fd = -1;
}
