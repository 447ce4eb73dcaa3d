// The class-object store as the interpreter's sources see it: objects whose
// temporary names were made inside a source are dropped when it ends.
#pragma once
#include <cstdint>

// Drops the class objects named by temporary names made since mark.
void cls_level_cleanup(int32_t mark);
// Clears the class system's return value.
void cret_clear();
