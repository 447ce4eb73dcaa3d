// The index sorts: a neighbour scan for ascending, descending and constant
// ranges, else a shuffle and the shared quicksort over the index entries.
#include "engine/core/indexsort.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/quicksort.h"
#include "engine/core/sortcmd.h"
#include "engine/interp/cmdparse.h"

void sort_index_swap(int index, int p, int q) {
  int32_t a = data_getlong(index, p);
  data_putlong(index, p, data_getlong(index, q));
  data_putlong(index, q, a);
}

// Sorts start..end by cmp: scan, then reversal or shuffle and quicksort.
template <typename Cmp>
static int sort_entries(int index, int start, int end, int64_t exchanges, Cmp &cmp) {
  if (start >= end) return 0;
  auto swap = [index](int64_t p, int64_t q) { sort_index_swap(index, (int)p, (int)q); };
  int order = sort_scan_order_pool(start, end, cmp);
  if (order < 0) return -order;
  if (order == 2) {
    if (sort_shuffle(start, end, exchanges, swap)) return 1;
    return sort_quick_on_pool(start, end, cmp, swap);
  }
  if (order == 1) sort_reverse(start, end, swap);
  return 0;
}

int sort_index_byvar(int key, int index, int start, int end) {
  if (var_table.sort_list[0] == key) return 0;
  int type = var_table.types[key - 1];
  int64_t exchanges = ((int64_t)end - start + 1) / 2;
  if (type_is_str(type)) {
    auto cmp = [key, index, type](int64_t p, int64_t q) {
      return sort_cmp_str(data_cellptr(key, data_getlong(index, (int)p)),
                          data_cellptr(key, data_getlong(index, (int)q)), type);
    };
    return sort_entries(index, start, end, exchanges, cmp);
  }
  auto cmp = [key, index](int64_t p, int64_t q) {
    double x = data_getnum(key, data_getlong(index, (int)p));
    double y = data_getnum(key, data_getlong(index, (int)q));
    return x < y ? -1 : (x > y ? 1 : 0);
  };
  return sort_entries(index, start, end, exchanges, cmp);
}

int sort_index_byvars(const int *keys, int index, int start, int end, bool check) {
  int n = 0;
  while (keys[n]) ++n;
  if (check) {
    bool same = true;
    for (int k = 0; k < n && same; ++k) same = var_table.sort_list[k] == keys[k];
    if (same) return 0;
  }
  auto cmp = [keys, n, index](int64_t p, int64_t q) {
    return sort_cmp_keys(keys, n, data_getlong(index, (int)p), data_getlong(index, (int)q));
  };
  return sort_entries(index, start, end, ((int64_t)end - start) / 2, cmp);
}

int sort_index_if(int key, int index, int start, int end, int missing_test) {
  int lo = start, hi = end;
  for (int i = start; i <= end; ++i) {
    bool selected = cmd_touse(i) && (!missing_test || !is_missing(data_getnum(missing_test, i)));
    data_putlong(index, selected ? lo++ : hi--, i);
  }
  return sort_index_byvar(key, index, start, lo - 1);
}

int sort_index_byvalue(int key, int index, int32_t n) {
  std::vector<std::pair<double, int32_t>> rows((size_t)(n > 0 ? n : 0));
  for (int32_t r = 0; r < n; ++r) {
    const int32_t obs = data_getlong(index, r + 1);
    rows[(size_t)r] = {data_getnum(key, obs), obs};
  }
  if (poll_step()) return 1;
  std::sort(rows.begin(), rows.end());
  for (int32_t r = 0; r < n; ++r) data_putlong(index, r + 1, rows[(size_t)r].second);
  return 0;
}
