// Integer scaling of the older graph engine and of the devices: a × b / c
// rounded to the nearest integer.
#pragma once
#include <cstdint>

// (2·a·b / c + 1) / 2, both divisions truncating toward zero: the nearest
// integer, halves up, for a result that is not negative.  The product never
// overflows, a quotient outside the int32 range is held at its bound, and
// c = 0 gives 0.
int32_t muldiv_round(int32_t a, int32_t b, int32_t c);
