// The paging value of `set more` and the paging switch of the current
// output stream.
#pragma once
#include <cstdint>

// Stores the paging value and sets the current stream's paging switch: off
// when the value is 1, on otherwise.
void more_store(int32_t value);
