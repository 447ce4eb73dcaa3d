// The two-way frequency table: its options, the counting pass, the display
// in blocks of columns with up to seven cell contents and the key box, its
// r() results and matrices; the statistics follow in tabstats.
#pragma once
#include <vector>

// tabulate with two variables; clears *clear_flag once it begins to save.
[[nodiscard]] int tab2_table(bool *clear_flag);
// The key box naming the cell contents (mode 0 off, 1 on, 2 automatic).
void tab_key_box(const std::vector<const char *> &names, int mode);
