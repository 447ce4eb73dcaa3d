// Sorting the observations of the dataset in memory by a key list: the
// order of the observation map changes, the records stay; the dataset's
// sort list records the order when the whole dataset was sorted.  Also the
// sort through an index variable of observation numbers, and the command.
#pragma once
#include <cstdint>

// -1, 0 or 1 as observation i sorts before, with or after j by the keys:
// numbers as doubles (missing values last, . < .a < ... < .z), strings as
// unsigned bytes up to the NUL or the width.
int sort_cmp_obs(int i, int j);
// The same for the nkeys variables of keys.
int sort_cmp_keys(const int *keys, int nkeys, int i, int j);
// Two string cells of width bytes: -1, 0 or 1.
int sort_cmp_str(const unsigned char *a, const unsigned char *b, int width);
// Sorts observations first..last by keys (nkeys variable numbers; the last
// one a scratch key when scratch); 0, or 1 on Break.
[[nodiscard]] int sort_obs_range(const int *keys, int nkeys, bool scratch, int first, int last);
// The sort of the key list over first..last, stable when asked (ties keep
// their order): 0, 103 when the list has no room for the scratch key, the
// code of adding it, or 1 on Break.
[[nodiscard]] int sort_cmd_stable(const int *keys, int nkeys, int first, int last, bool stable);
// Sorts by keys through the long index variable named (exact name): when
// it holds the observation numbers of an earlier order, ties come back in
// that order.  111 when there is no such variable.
[[nodiscard]] int sort_by_index(const int *keys, int nkeys, const char *index, bool allow_break);
// sort varlist [in] [, stable index(name)]
int sort_cmd();
// A new long variable of a temporary name (buffer of 9 bytes) holding 1..N.
[[nodiscard]] int sort_make_index(char *name);

