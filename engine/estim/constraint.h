// The constraint command: a numbered store of constraint texts (1 to 2000)
// that constrained estimators read back by number when they build the
// posted constraint matrix.
#pragma once
#include <cstdint>

// constraint define|dir|drop|list|free|get, or constraint # text.
[[nodiscard]] int constraint_cmd();

// Defines constraint n from text (leading blanks skipped; empty drops it).
// 198 outside 1..2000 (with the range message), for a text beginning with
// a double quote or too long; 950 when it cannot be stored.
[[nodiscard]] int constraint_define_text(int32_t n, const char *text);
// The stored text of constraint n, or null.
const char *constraint_text(int32_t n);
