// Old-style graphs.  None can be drawn yet.
#include "graphics/core/gphlegacy.h"

unsigned char gph_old_open = 0;
void gph_old_end(bool keep) {
  (void)keep;
  gph_old_open = 0;
}
