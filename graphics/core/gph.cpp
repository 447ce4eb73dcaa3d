// The session's view of the drawing layer: no graph is drawn yet, so ending
// one and closing its windows do nothing.
#include "graphics/core/gph.h"

#include <unistd.h>

#include <ctime>

GphStream gph_stream;

void gdi_close() {}
void gph_window_close(const char *) {}
const char *gph_current_name() { return nullptr; }
void gph_window_activate(const char *) {}
void gph_window_rename(const char *, const char *) {}

void gph_stream_close(GphStream *s) {
  if (s->spill_fd >= 0) close(s->spill_fd);
  s->spill_fd = -1;
}

// The graph layer's generator: a 32-bit xorshift seeded from the clock.
int32_t gph_random_seed() {
  static uint32_t state = 0;
  if (state == 0) state = (uint32_t)time(nullptr) | 1u;
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return (int32_t)((state & 0x7fffffffu) | 1u);
}
