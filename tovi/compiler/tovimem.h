// Memory accounting of the matrix language, read by the memory report.
#pragma once
#include <cstdint>

// Bytes held by the matrix language's objects.
uint64_t tovi_mem_total();
