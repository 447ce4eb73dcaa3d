// plot's text picture of one to three y variables against x in the
// Results window.
#pragma once

// Draws the picture of the command being run; a return code.
[[nodiscard]] int gr7_text_plot();
// Marks one point of series (of nseries) in cell: letters for several
// series ("*" where they meet), "*" for one, counts with encode.
void gr7_text_mark(char *cell, bool encode, int series, int nseries);
