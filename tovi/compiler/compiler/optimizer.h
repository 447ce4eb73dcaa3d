// The peephole optimizer over a unit's code, and the code edits it makes
// (deleting words, moving blocks) with jump targets and fixups kept right.
#pragma once
#include <cstdint>

// The position of the instruction after the one at pos.
int32_t nxtopadr(int32_t pos);
// True when a jump of the unit lands on pos.
bool tovi_code_is_target(int32_t pos);
// Deletes the words [from, to); unless forced, refuses (false, nothing
// changed) when a jump lands inside.  Targets inside go to from.
bool tovi_code_delete(int32_t from, int32_t to, bool force);
// Moves the block [from, to) to start where destination was.
void tovi_code_move(int32_t from, int32_t to, int32_t destination);
