// Sort preservation of programs: a program defined with the sortpreserve
// property may re-sort the data; when it ends the data come back in their
// starting order with their starting sort keys.
#pragma once
#include <cstdint>

// Nesting of running sortpreserve programs; the level of a program (the
// counter's value once it started) names its saved order.
extern int32_t sortpreserve_depth;

// When such a program starts (its locals exist): adds the index variable
// (each observation's position), saves the sort keys with its name, and
// sets the local _sortindex.  0, or the code of adding the variable, 950,
// 909 when the heap refused (nothing of it then stays).
[[nodiscard]] int sortpreserve_begin();
// When it ends, whatever its code: sorts back on the saved keys and the
// index, restores the sort keys, drops the index variable.  0, 196 when a
// key or the index was dropped (data left in the program's order), 9196
// when the saved order is gone, the sort's code when it failed (909 when the
// heap refused it: the order stays as the sort left it; the index and the
// saved keys go all the same).
[[nodiscard]] int sortpreserve_end();
