// Index sorts: the cells of a long index variable, holding observation
// numbers, are put into the order of a key without moving the data or
// touching the sort list.  Ties are shuffled by the private generator.
// Each returns 0, 1 on Break, or 909 when a piece of the sort had no
// memory: that 909 is not said, and the caller says it (cmd_said).  A
// refusal outside the pooled pieces throws std::bad_alloc.
#pragma once
#include <cstdint>

// Fills entries start..end with the observations of that range, those
// satisfying the command's condition (and, with a missing-test variable,
// not missing in it) first in increasing order, the others after them from
// end downward; then sorts the selected part by key.
[[nodiscard]] int sort_index_if(int key, int index, int start, int end, int missing_test);
// Sorts entries start..end by one variable; nothing when the dataset's sort
// list begins with it.
[[nodiscard]] int sort_index_byvar(int key, int index, int start, int end);
// Sorts entries 1..n by one numeric variable as (value, observation) pairs
// held together in memory, ties in observation order: no scattered read of
// the data for each comparison; the Break is polled before the sort.
[[nodiscard]] int sort_index_byvalue(int key, int index, int32_t n);
// Sorts entries start..end by a zero-terminated key list; with check,
// nothing when the sort list begins with the whole list.
[[nodiscard]] int sort_index_byvars(const int *keys, int index, int start, int end, bool check);
// Exchanges entries p and q of the index.
void sort_index_swap(int index, int p, int q);
