// The pie style of the older graph command, and the layout it shares with
// the star style: titles, a drawing area, a legend strip on the right, the
// titled cells of a grid and the legend's entries.
#pragma once
#include <cstdint>

#include "graphics/export/gr7frame.h"

// Titles laid out in the page box; the legend a strip of a third of the
// inner width on the right (text at 70 percent), the rest the area, its
// bottom raised by a twenty-fifth of its height.
void gr7_pie_layout(const Gr7Titles *titles, const GraphBox *page, GraphMargins *m,
                    GraphBox *area, GraphBox *legend);
// Cell i (1-based) of the n-cell grid over area (the last a total with
// total), its top title slot sized bsize holding title (pen 1, left); the
// box left for the drawing into out.
void gr7_titled_cell(int32_t i, int32_t n, bool total, const GraphBox *area, int32_t bsize,
                     const char *title, GraphBox *out);
// The next legend entry cut from the top of legend: a gap of half its text
// height, then an entry of four thirds of it.
void gr7_legend_entry(GraphBox *legend, GraphBox *entry);

[[nodiscard]] int gr7_piechart();
[[nodiscard]] int gr7_star();
