// The index sorts: a neighbour scan for ascending, descending and constant
// ranges, else a shuffle and the shared quicksort over the index entries.
// The entries' observation numbers and keys are first copied into rows of
// their own, which the scan, the shuffle and the quicksort read in order,
// and the entries are written back once; where the rows cannot be had the
// sort runs over the index itself, reaching into the records for every
// comparison and exchange.  Both make the same comparisons and exchanges,
// so the index comes out the same either way.
#include "engine/core/indexsort.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/quicksort.h"
#include "engine/core/sortcmd.h"
#include "engine/core/sortrows.h"
#include "engine/interp/cmdparse.h"

void sort_index_swap(int index, int p, int q) {
  int32_t a = data_getlong(index, p);
  data_putlong(index, p, data_getlong(index, q));
  data_putlong(index, q, a);
}

namespace {

// Sorts start..end by cmp: scan, then reversal or shuffle and quicksort.
// swap exchanges two positions; unordered() shuffles and sorts; written()
// runs once anything moved, however the sort ended.
template <typename Cmp, typename Swap, typename Unordered, typename Written>
int sort_scanned(int start, int end, Cmp &cmp, Swap &swap, Unordered &&unordered, Written &&written) {
  const int order = sort_scan_order_pool(start, end, cmp);
  if (order < 0) return -order;
  if (order == 0 || order == 3) return 0;
  int rc = 0;
  if (order == 2) rc = unordered();
  else sort_reverse(start, end, swap);
  written();
  return rc;
}

// The sort over the index itself.
template <typename Cmp>
int sort_entries(int index, int start, int end, int64_t exchanges, Cmp &cmp) {
  auto swap = [index](int64_t p, int64_t q) { sort_index_swap(index, (int)p, (int)q); };
  return sort_scanned(
      start, end, cmp, swap,
      [&] {
        if (sort_shuffle(start, end, exchanges, swap)) return 1;
        return sort_quick_on_pool(start, end, cmp, swap);
      },
      [] {});
}

// One numeric key: rows of its value and the entry's observation number.
// -1 when the rows cannot be had, else as the index sorts.
int sort_gathered_num(int key, int index, int start, int end, int64_t exchanges) {
  RowVector<NumRow> rows;
  if (!rows_room(rows, start, end)) return -1;
  NumRow *r = rows.data();  // r[p - start]: the row of entry p
  const int64_t count = (int64_t)rows.size();
  const size_t off = (size_t)var_table.offsets[key - 1];
  sort_ranges_quiet(count, [r, key, index, start, off](int64_t, int64_t b, int64_t e) {
    for (int64_t k = b; k < e; ++k) r[k].map = data_getlong(index, start + (int)k);
    for (int64_t k = b; k < e; ++k) {
      if (k + (int64_t)KEY_AHEAD < e) data_prefetch(r[k + (int64_t)KEY_AHEAD].map, off);
      r[k].key = data_getnum(key, r[k].map);
    }
  });
  auto cmp = [r, start](int64_t p, int64_t q) { return NumRow::cmp(r[p - start], r[q - start]); };
  auto swap = [r, start](int64_t p, int64_t q) { std::swap(r[p - start], r[q - start]); };
  return sort_scanned(
      start, end, cmp, swap, [&] { return sort_rows_quick(r, start, end, exchanges, false); },
      [&] {
        sort_ranges_quiet(count, [r, index, start](int64_t, int64_t b, int64_t e) {
          for (int64_t k = b; k < e; ++k) data_putlong(index, start + (int)k, r[k].map);
        });
      });
}

// A string key or a key list: rows of the keys' cells.  -1 when the rows
// cannot be had, else as the index sorts.
int sort_gathered_keys(const int *keys, int nkeys, int index, int start, int end, int64_t exchanges) {
  KeyRows k;
  k.quiet = true;
  auto entry = [index](int p) { return data_getlong(index, p); };
  if (const int filled = k.fill(keys, nkeys, start, end, entry, entry)) return filled;
  auto cmp = [&k](int64_t p, int64_t q) { return k.cmp(p, q); };
  auto swap = [&k](int64_t p, int64_t q) { k.swap(p, q); };
  return sort_scanned(
      start, end, cmp, swap, [&] { return key_rows_quick(k, exchanges, false); },
      [&] { k.store([index](int64_t p, int32_t e) { data_putlong(index, (int)p, e); }); });
}

// The sort of start..end by a key list, over rows when they can be had.
int sort_index_keys(const int *keys, int nkeys, int index, int start, int end, int64_t exchanges) {
  if (start >= end) return 0;
  const int rc = nkeys == 1 && !type_is_str(var_table.types[keys[0] - 1])
                     ? sort_gathered_num(keys[0], index, start, end, exchanges)
                     : sort_gathered_keys(keys, nkeys, index, start, end, exchanges);
  if (rc >= 0) return rc;
  auto cmp = [keys, nkeys, index](int64_t p, int64_t q) {
    return sort_cmp_keys(keys, nkeys, data_getlong(index, (int)p), data_getlong(index, (int)q));
  };
  return sort_entries(index, start, end, exchanges, cmp);
}

}  // namespace

int sort_index_byvar(int key, int index, int start, int end) {
  if (var_table.sort_list[0] == key) return 0;
  const int keys[] = {key};
  return sort_index_keys(keys, 1, index, start, end, ((int64_t)end - start + 1) / 2);
}

int sort_index_byvars(const int *keys, int index, int start, int end, bool check) {
  int n = 0;
  while (keys[n]) ++n;
  if (check) {
    bool same = true;
    for (int k = 0; k < n && same; ++k) same = var_table.sort_list[k] == keys[k];
    if (same) return 0;
  }
  return sort_index_keys(keys, n, index, start, end, ((int64_t)end - start) / 2);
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
