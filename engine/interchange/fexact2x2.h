// The entry of Fisher's exact test for 2 x 2 tables.
#pragma once
#include <cstdint>

// Runs the full enumeration of the 2 x 2 table (row stride 21, margins in
// row and column 2); memory is the exact option's multiplier, unused here.
// The pending Break code, else the enumeration's code.
[[nodiscard]] int fexact_2x2(const int64_t *table, int rows, int cols, int memory);
