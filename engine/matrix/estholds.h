// Held estimation results: the slots estimates are held in, and their
// release when the do-file or program that held them ends.
#pragma once
#include <cstdint>

// Mark of the holds made so far; the end of a source releases the holds
// made after its mark.
int32_t est_hold_mark();
void est_hold_release(int32_t mark);
