// The old-style graph being drawn, ended when the source that began it
// ends, and the saving file its page is written to as it is drawn.
#pragma once
#include <cstdint>

// Set while an old-style graph is open.
extern unsigned char gph_old_open;
// Ends the open old-style graph; keep leaves its window.
void gph_old_end(bool keep);

// The saving file of the page: while gr7_saving_open is set, every byte a
// graph records from its page record on is mirrored into gr7_saving_fd.
extern unsigned char gr7_saving_open;
extern int32_t gr7_saving_fd;

// The text cell of the page: its height in rows and width in columns.
extern int32_t gr7_cell_rows, gr7_cell_cols;
void gr7_text_size(int32_t height, int32_t width);
