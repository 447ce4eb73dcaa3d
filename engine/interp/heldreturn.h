// Held r() results (_return hold) as the sources see them: sets held under
// temporary names disappear when the source that made them ends.
#pragma once
#include <cstdint>

// Set when a set was held under a temporary name inside the current source.
extern unsigned char return_hold_temp;
// Drops every held set whose name is a temporary name issued since mark.
void return_hold_drop_temp(int32_t mark);
