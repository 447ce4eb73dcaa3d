// Selection tests of a text pane and the column analysis that turns the
// selected lines of a table into tab-separated cells.
#pragma once
#include <cstdint>

struct OutputPane;

constexpr int TABLE_MASK_SIZE = 255;

// The line lies between the selection's first and last lines.
bool pane_line_selected(const OutputPane *pane, int32_t line);
// The cell lies between the selection's start and end in reading order.
bool pane_cell_selected(const OutputPane *pane, int32_t column, int32_t line);

// The column mask: "." where a selected line has content, blank elsewhere.
void table_mask_clear(char *mask);
void table_mask_add(char *mask, const unsigned char *text, int len, int bar_option);
// One byte per column: 0 content, 1 the first blank after content, 2 a
// further blank of the same gap.
void table_column_map(const char *mask, unsigned char *map);
// Rewrites the line in place as tab-separated cells; the new length.
int table_cells(const unsigned char *map, unsigned char *text, int len, int bar_option);
