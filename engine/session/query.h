// The query command: the settings of `set` listed in titled sections, all
// of them or one; a few words store values in r() instead.
#pragma once
#include <cstdint>

// The handler of `query` and of `set` alone.  0, 1 when Break was asked for
// during the listing, or 198 for bad arguments.
[[nodiscard]] int query_cmd();

// What query posts in r() until the stored results exist: the values of
// `query memory` and `query sortseed`, and the old result slot 1.
struct QueryResults {
  bool memory_posted = false;
  double maxvar = 0, memory = 0, matsize = 0, m_memory = 0, m_maxvar = 0, m_matsize = 0;
  bool sortseed_posted = false;
  double sortseed = 0;
  double slot1 = 0;  // `query graphics` and `query pagesize`
};
extern QueryResults query_results;
