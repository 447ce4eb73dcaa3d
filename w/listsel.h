// The selection of a console list: the selected rows (in any order, maybe
// repeated or stale) as the list's order of rows, each once and within the
// list.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

inline std::vector<int32_t> rows_in_order(std::vector<int32_t> sel, size_t count) {
  std::sort(sel.begin(), sel.end());
  sel.erase(std::unique(sel.begin(), sel.end()), sel.end());
  sel.erase(std::remove_if(sel.begin(), sel.end(),
                           [count](int32_t r) { return r < 0 || (size_t)r >= count; }),
            sel.end());
  return sel;
}
