// The sort of rows: order() gives the permutation that sorts the rows of a
// real, complex or string matrix by key columns, each ascending or
// descending (a shuffle, then a quicksort: not stable); _collate() applies
// a permutation to the rows of a matrix in place.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_order(int argc);
void tovi_bi_collate(int argc);

inline constexpr tovi_builtin_reg tovi_order_builtins[] = {{42, tovi_bi_order}, {43, tovi_bi_collate}};
