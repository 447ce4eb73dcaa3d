// Stored results r(), e(), s() and the pending returns of a running
// program: the lookup that expressions and macro references go through.
#pragma once

// Find codes: the object kinds of a scalar, a local macro and a matrix.
enum : int { RES_ABSENT = 0, RES_NUMBER = 15, RES_STRING = 3361, RES_MATRIX = 9 };
// Which store: 3 r(), 4 pending returns, 5 e(), 6 s().
enum : int { RES_R = 3, RES_RETURN = 4, RES_E = 5, RES_S = 6 };

// Looks name up in the store which; returns the find code and remembers
// what it found for the res_found_ readers.
int res_find(int which, const char *name);
// The number found last, else the system missing value.
double res_found_num();
// The string found last, or null.
const char *res_found_str();

// r() texts, the least the number-list and tsrevar commands need until the
// whole store is built: posts a text (the empty text stores nothing; 0),
// and empties r().
[[nodiscard]] int rret_setstr(const char *name, const char *text);
void rret_clear();
