// Handles of the `file` command, each opened at a source level and closed
// when that level ends.
#pragma once
#include <cstdint>

// Closes the handles opened at local level `level`.
void file_close_level(int32_t level);
