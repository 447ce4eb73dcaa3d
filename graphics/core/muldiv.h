// Integer scaling of the older graph engine and of the devices: a × b / c
// rounded to the nearest integer.
#pragma once
#include <cstdint>

// (2·a·b / c + 1) / 2, both divisions truncating toward zero, so halves
// round up (toward +∞).  The product is taken in 64 bits and more, a
// quotient outside the int32 range is saturated, and c = 0 gives 0.
int32_t muldiv_round(int32_t a, int32_t b, int32_t c);
