// Old-style graphs.  None can be drawn yet.
#include "graphics/core/gphlegacy.h"

unsigned char gph_old_open = 0;
unsigned char gr7_saving_open = 0;
int32_t gr7_saving_fd = -1;

void gph_old_end(bool keep) {
  (void)keep;
  gph_old_open = 0;
}

int32_t gr7_cell_rows = 0, gr7_cell_cols = 0;

void gr7_text_size(int32_t height, int32_t width) {
  gr7_cell_rows = height;
  gr7_cell_cols = width;
}
