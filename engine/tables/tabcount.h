// The counting passes of tabulate's frequency tables on the worker pool:
// each range of observations counts the values it sees, in the order it
// first sees them, and the ranges are merged in observation order, so that
// the value lists, their order of first sighting, the counts and the first
// error are those of one observation at a time.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/tables/tabulate.h"

// Observations a range takes (0: the built-in 65536); a test sets it small
// so that few observations cross many ranges.
extern int64_t tabcount_grain;

// The one-way pass over the command's range (its if, frequency weights,
// and subpop when not 0), into the empty list, count (3001 zeros) and
// *nobs as tab1_table's own pass fills them.  -1 when the pool does not take
// the pass (nothing done); else 0, or the printed code (134, 401, 402), or
// 1 for a Break.
[[nodiscard]] int tab1_count_pool(TabValues *list, bool missing, int32_t subpop,
                                  std::vector<double> *count, int *nobs);
// The two-way pass the same way, into the row and column lists and the
// count table of stride TAB_STRIDE.
[[nodiscard]] int tab2_count_pool(TabValues *rows, TabValues *cols, bool missing, int32_t subpop,
                                  std::vector<double> *count, int *nobs);
