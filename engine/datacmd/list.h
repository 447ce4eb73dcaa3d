// list and flist: the values of variables observation by observation,
// inside boxes drawn as a table or, when the table is wider than the line,
// as one display box per observation.
#pragma once

// list [varlist] [if] [in] [, options]; flist is list with `fast` on by
// default.  Both run under by.
[[nodiscard]] int list_cmd();
[[nodiscard]] int flist_cmd();

// Fits a text of len characters (at most 255) into a cell of width columns
// in place: a longer text is cut to the width and ends in "..", the dots
// written only inside the cell (a cell 1 wide holds one dot).  The new
// length.
int list_fit_cell(char *text, int len, int width);
