// The query command: the settings of `set` listed in titled sections, all
// of them or one; a few words store values in r() instead.
#pragma once
#include <cstdint>

// The handler of `query` and of `set` alone.  0, 1 when Break was asked for
// during the listing, or 198 for bad arguments.
[[nodiscard]] int query_cmd();

// The old numbered result slot 1 that `query graphics` and `query pagesize`
// fill, until the numbered slots have their own home.
struct QueryResults {
  double slot1 = 0;
};
extern QueryResults query_results;
