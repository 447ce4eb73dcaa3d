// clist, the older listing command, and its heading line (which input
// prints too).
#pragma once
#include <cstdint>

[[nodiscard]] int clist_cmd();
// The heading line of the current variable list, indented for observation
// numbers of a range ending at last when obs_numbers; nonzero when output
// was interrupted.
int clist_header(bool obs_numbers, int32_t last);
