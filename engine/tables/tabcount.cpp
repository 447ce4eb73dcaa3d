// tabulate's counting passes on the worker pool.  A range keeps its own
// list of the values it sees (at most the table's capacity, plus the one
// that overflows it), each with the observation it first saw it at and what
// it counted; a thread keeps the lookup from cells to that list and empties
// it after each range.  The merge on the engine's thread takes the ranges in
// order and each range's values in the order it saw them, through the
// table's own value list: values enter it in the order of their first
// observations, and the 3001st (301st row, 21st column) ends the pass as it
// does one observation at a time.  A range stops at its first weight error
// or overflow, which the merge reports unless an earlier overflow came first.
#include "engine/tables/tabcount.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/variables.h"
#include "engine/core/workpool.h"
#include "engine/expr/evalblock.h"
#include "engine/interp/cmdparse.h"
#include "w/console.h"

int64_t tabcount_grain = 0;

namespace {

int64_t grain() { return tabcount_grain > 0 ? tabcount_grain : 65536; }

constexpr int FULL = -2;  // the list held its capacity: the value overflows it
constexpr int STOPPED = 2;  // a range's code: it ended at an error

// One value a range saw: where it first saw it, and what it counted.
struct Seen {
  int32_t first;
  int64_t n;  // observations counted
  double w;   // their weights
};

// A table variable's cells looked up in a range's list of values.  One per
// thread; the lookup is emptied after each range (the cells found missing
// stay marked: that is the cell's own property).
class LocalValues {
 public:
  void init(int v, int cap, bool missing) {
    v_ = v, cap_ = cap, missing_ = missing;
    type_ = var_table.types[v - 1];
    off_ = (size_t)var_table.offsets[v - 1];
    str_ = type_is_str(type_);
    direct_.assign(type_ == TYPE_BYTE ? 256 : type_ == TYPE_INT ? 65536 : 0, 0);
    if (!str_ && direct_.empty()) small_.assign(SMALL, 0);
  }
  size_t off() const { return off_; }
  bool direct() const { return !direct_.empty(); }

  // Whether the cell of the record enters the table (always with missing).
  bool usable(const unsigned char *rec) {
    if (missing_) return true;
    const unsigned char *p = rec + off_;
    if (str_) return *p != 0;
    if (direct()) {
      const uint32_t raw = raw_of(p);
      if (direct_[raw] < 0) return false;
      if (direct_[raw] > 0) return true;
      if (cell_value(p, type_) < sys_missing) return true;
      direct_[raw] = -1;
      return false;
    }
    return cell_value(p, type_) < sys_missing;
  }
  // The index in seen of the usable value in the record of observation
  // obs, appended when new; FULL when it would be one more than the
  // capacity (it is appended all the same, for the merge to meet).
  int index(const unsigned char *rec, int32_t obs, std::vector<Seen> &seen) {
    const unsigned char *p = rec + off_;
    if (direct()) {
      int32_t &k = direct_[raw_of(p)];
      if (k > 0) return k - 1;
      return add(obs, seen, &k);
    }
    if (str_) {
      std::string s(reinterpret_cast<const char *>(p), strnlen(reinterpret_cast<const char *>(p), (size_t)type_));
      auto it = strs_.find(s);
      if (it != strs_.end()) return it->second;
      int32_t k = 0;
      const int ix = add(obs, seen, &k);
      if (ix >= 0) strs_.emplace(std::move(s), ix);
      return ix;
    }
    double x = cell_value(p, type_);
    if (x == 0) x = 0.0;
    const bool whole = x >= 0 && x < SMALL && x == (double)(int32_t)x;
    if (whole && small_[(size_t)(int32_t)x] > 0) return small_[(size_t)(int32_t)x] - 1;
    const uint64_t bits = std::bit_cast<uint64_t>(x);
    if (!whole) {
      auto it = nums_.find(bits);
      if (it != nums_.end()) return it->second;
    }
    int32_t k = 0;
    const int ix = add(obs, seen, whole ? &small_[(size_t)(int32_t)x] : &k);
    if (ix >= 0 && !whole) nums_.emplace(bits, ix);
    return ix;
  }
  // Empties the lookup of the values in seen.
  void reset(const std::vector<Seen> &seen) {
    strs_.clear();
    nums_.clear();
    for (const Seen &s : seen) {
      const unsigned char *p = data_cellptr(v_, s.first);
      if (direct()) {
        int32_t &k = direct_[raw_of(p)];
        if (k > 0) k = 0;
      } else if (!str_) {
        const double x = cell_value(p, type_);
        if (x >= 0 && x < SMALL && x == (double)(int32_t)x) small_[(size_t)(int32_t)x] = 0;
      }
    }
  }
  // The raw cell, for the byte and int variables.
  uint32_t raw_of(const unsigned char *p) const {
    if (direct_.size() == 256) return *p;
    uint16_t r;
    memcpy(&r, p, 2);
    return r;
  }
  // The lookup of a byte or int variable: the index + 1 of each raw cell's
  // value (0 unseen, -1 missing), and the cell's bytes.
  const int32_t *direct_table() const { return direct_.data(); }
  int raw_bytes() const { return direct_.size() == 256 ? 1 : 2; }

 private:
  static constexpr int SMALL = 4096;
  int add(int32_t obs, std::vector<Seen> &seen, int32_t *slot) {
    seen.push_back(Seen{obs, 0, 0});
    if ((int)seen.size() > cap_) return FULL;
    *slot = (int32_t)seen.size();
    return (int)seen.size() - 1;
  }
  int v_ = 0, cap_ = 0, type_ = 0;
  bool missing_ = false, str_ = false;
  size_t off_ = 0;
  std::vector<int32_t> direct_, small_;
  std::unordered_map<uint64_t, int32_t> nums_;
  std::unordered_map<std::string, int32_t> strs_;
};

// The if condition and the frequency weight, by blocks on each thread's
// own copies.
struct Filter {
  bool cond = false, weights = false;
  EvalWindow window{};
  EvalBlock cond_block, weight_block;  // the prepared originals
  bool prepare() {
    window = eval_window_source();
    cond = obs_range.if_given != 0;
    weights = weight_spec.given != 0;
    if (weights && weight_spec.type != WGT_FW) return false;
    if (cond && (!evblk_prepare(&cond_block, &obs_range.ifexp) ||
                 evblk_pool_use(cond_block, 0) != EVBLK_POOL_RANGES))
      return false;
    if (weights && (!evblk_prepare(&weight_block, &weight_spec.exp) ||
                    evblk_pool_use(weight_block, 0) != EVBLK_POOL_RANGES))
      return false;
    return true;
  }
};

// Observations b .. e - 1 of a byte (BYTES 1) or int variable without if,
// weights or subpop: the cell's index in seen straight from the lookup,
// first(i, record) for a cell not looked up yet (false ends the range).
// The pointers are held here: a store through the count could change any
// field as far as the compiler knows.
template <int BYTES, class First>
void count_direct(const LocalValues &a, std::vector<Seen> &seen_list, int32_t b, int32_t e, First first) {
  const unsigned char *const base = dataset.base;
  const int32_t *const map = dataset.map;
  const size_t width = (size_t)dataset.width, off = a.off();
  const int32_t *const slot = a.direct_table();
  Seen *seen = seen_list.data();
  for (int32_t i = b; i < e; ++i) {
    if (i + DATA_PREFETCH_AHEAD < e) __builtin_prefetch(base + (size_t)map[i + DATA_PREFETCH_AHEAD - 1] * width + off);
    const unsigned char *rec = base + (size_t)map[i - 1] * width;
    uint32_t raw = rec[off];
    if constexpr (BYTES == 2) {
      uint16_t r16;
      memcpy(&r16, rec + off, 2);
      raw = r16;
    }
    const int32_t k = slot[raw];
    if (k > 0) {
      ++seen[k - 1].n;
      continue;
    }
    if (k < 0) continue;
    if (!first(i, rec)) break;
    seen = seen_list.data();
  }
}

// A frequency weight: -1 skipped (missing or 0), 0 counted, else the code.
int weight_code(double w) {
  if (is_missing(w) || w == 0 || std::isnan(w)) return -1;
  if (w < 0) return 402;
  if (std::floor(w) != w) return 401;
  return 0;
}

// What one thread keeps between its ranges.
struct Thread {
  LocalValues vals[2];
  EvalBlock cond, weight;
  double uses[EVBLK_SIZE], wts[EVBLK_SIZE];
  double sums[EXPR_NSUMS] = {};
  std::vector<int64_t> cell_n;  // two-way: the range's cells, local row * TAB_STRIDE + column
  std::vector<double> cell_w;
  // Two byte variables: the pair of raw cells to its cell's index + 1, -1
  // for a pair that does not enter (kept: a property of the cells).
  std::vector<int32_t> pairs;
};

// A cell of a two-way range: local row and column, and what it counted.
struct Cell {
  int32_t r, c;
  int64_t n;
  double w;
};

// What one range found.
struct RangeFind {
  std::vector<Seen> seen[2];
  std::vector<Cell> cells;
  int err = 0;          // the error it stopped at (134, 401, 402)
  int32_t err_obs = 0;  // and where
};

struct Pass {
  int nvars = 1;
  int v[2] = {0, 0};
  int cap[2] = {3000, 0};
  bool missing = false;
  int32_t subpop = 0;
  Filter filter;
  PoolScratch<std::unique_ptr<Thread>> threads;
  std::vector<RangeFind> finds;

  Thread &thread() {
    std::unique_ptr<Thread> &t = threads.mine();
    if (!t) {
      t = std::make_unique<Thread>();
      for (int j = 0; j < nvars; ++j) t->vals[j].init(v[j], cap[j], missing);
      if (filter.cond) t->cond = filter.cond_block;
      if (filter.weights) t->weight = filter.weight_block;
      if (nvars == 2) {
        t->cell_n.assign((size_t)(cap[0] + 1) * TAB_STRIDE, 0);
        if (filter.weights) t->cell_w.assign(t->cell_n.size(), 0.0);
        if (byte_pairs()) t->pairs.assign(256 * 256, 0);
      }
    }
    return *t;
  }

  bool byte_pairs() const {
    return nvars == 2 && var_table.types[v[0] - 1] == TYPE_BYTE && var_table.types[v[1] - 1] == TYPE_BYTE;
  }

  // Observations b .. e - 1 into find.
  void count(RangeFind &f, int32_t b, int32_t e) {
    Thread &t = thread();
    const unsigned char *const base = dataset.base;
    const int32_t *const map = dataset.map;
    const size_t width = (size_t)dataset.width;
    LocalValues &a = t.vals[0];
    const bool plain = !filter.cond && !filter.weights && !subpop;
    // Returns false when the range ends at observation i.
    auto one = [&](int32_t i, const unsigned char *rec, double w) {
      if (!a.usable(rec)) return true;
      if (nvars == 2 && !t.vals[1].usable(rec)) return true;
      if (filter.weights) {
        if (const int code = weight_code(w)) {
          if (code < 0) return true;
          f.err = code, f.err_obs = i;
          return false;
        }
      }
      const int r = a.index(rec, i, f.seen[0]);
      if (r == FULL) {
        f.err = 134, f.err_obs = i;
        return false;
      }
      int c = 0;
      if (nvars == 2 && (c = t.vals[1].index(rec, i, f.seen[1])) == FULL) {
        f.err = 134, f.err_obs = i;
        return false;
      }
      if (subpop && data_getnum(subpop, i) == 0) return true;
      if (nvars == 1) {
        Seen &s = f.seen[0][(size_t)r];
        ++s.n;
        s.w += w;
      } else {
        const size_t at = (size_t)r * TAB_STRIDE + (size_t)c;
        ++t.cell_n[at];
        if (filter.weights) t.cell_w[at] += w;
      }
      return true;
    };
    if (plain && !t.pairs.empty()) {
      // Two byte variables: the pair of cells looked up at once.
      LocalValues &c = t.vals[1];
      const size_t off0 = a.off(), off1 = c.off();
      int32_t *const pairs = t.pairs.data();
      int64_t *const cells = t.cell_n.data();
      for (int32_t i = b; i < e; ++i) {
        if (i + DATA_PREFETCH_AHEAD < e) __builtin_prefetch(base + (size_t)map[i + DATA_PREFETCH_AHEAD - 1] * width + off0);
        const unsigned char *rec = base + (size_t)map[i - 1] * width;
        int32_t &k = pairs[(size_t)rec[off0] << 8 | rec[off1]];
        if (k > 0) {
          ++cells[k - 1];
          continue;
        }
        if (k < 0) continue;
        if (!a.usable(rec) || !c.usable(rec)) {
          k = -1;
          continue;
        }
        const int r = a.index(rec, i, f.seen[0]);
        const int col = r == FULL ? FULL : c.index(rec, i, f.seen[1]);
        if (r == FULL || col == FULL) {
          f.err = 134, f.err_obs = i;
          break;
        }
        k = r * TAB_STRIDE + col + 1;
        ++cells[k - 1];
      }
      // The pairs of the values seen emptied for the next range.
      for (const Seen &rs : f.seen[0])
        for (const Seen &cs : f.seen[1]) {
          int32_t &k = t.pairs[(size_t)*data_cellptr(v[0], rs.first) << 8 | *data_cellptr(v[1], cs.first)];
          if (k > 0) k = 0;
        }
    } else if (plain && nvars == 1 && a.direct()) {
      // The common case: a byte or int variable straight from the records.
      auto seen_value = [&](int32_t i, const unsigned char *rec) { return one(i, rec, 1); };
      if (a.raw_bytes() == 1)
        count_direct<1>(a, f.seen[0], b, e, seen_value);
      else
        count_direct<2>(a, f.seen[0], b, e, seen_value);
    } else if (plain) {
      for (int32_t i = b; i < e; ++i) {
        data_prefetch(i + DATA_PREFETCH_AHEAD, a.off());
        if (!one(i, base + (size_t)map[i - 1] * width, 1)) break;
      }
    } else {
      bool going = true;
      for (int32_t i = b; i < e && going;) {
        const int n = (int)std::min<int64_t>(EVBLK_SIZE, (int64_t)e - i);
        if (filter.cond) evblk_run_on(&t.cond, filter.window, t.sums, i, n, t.uses);
        if (filter.weights) evblk_run_on(&t.weight, filter.window, t.sums, i, n, t.wts);
        for (int k = 0; k < n && going; ++k) {
          if (filter.cond && t.uses[k] == 0) continue;
          going = one(i + k, base + (size_t)map[i + k - 1] * width, filter.weights ? t.wts[k] : 1);
        }
        i += n;
      }
    }
    if (nvars == 2) {
      // The cells counted, in a list of the range's own; the table emptied.
      for (size_t r = 0; r < f.seen[0].size() && (int)r < cap[0]; ++r)
        for (size_t c = 0; c < f.seen[1].size() && (int)c < cap[1]; ++c) {
          const size_t at = r * TAB_STRIDE + c;
          if (!t.cell_n[at]) continue;
          f.cells.push_back(Cell{(int32_t)r, (int32_t)c, t.cell_n[at], filter.weights ? t.cell_w[at] : 0});
          t.cell_n[at] = 0;
          if (filter.weights) t.cell_w[at] = 0;
        }
    }
    for (int j = 0; j < nvars; ++j) t.vals[j].reset(f.seen[j]);
  }

  // Every range on the pool: 0, the Break's 1, or STOPPED with *stop the
  // range that stopped.
  int run(int64_t *stop) {
    const int64_t n = (int64_t)obs_range.last - obs_range.first + 1;
    finds.assign((size_t)pool_range_count(n, grain()), RangeFind{});
    threads.make();
    const int32_t first = obs_range.first;
    return pool_for_each(
        n, grain(),
        [&](int64_t k, int64_t b, int64_t e) {
          RangeFind &f = finds[(size_t)k];
          count(f, (int32_t)(first + b), (int32_t)(first + e));
          return f.err ? STOPPED : 0;
        },
        stop);
  }
};

// Whether the pool takes the pass over the command's range.
bool pool_takes() {
  return pool_threads() > 1 && (int64_t)obs_range.last - obs_range.first + 1 >= 2 * grain();
}

// The ranges' values into list, in range order: for each, the index of
// each value the range saw in the table's list (-134 when it overflows),
// and *at the first observation of the value that overflowed.
bool merge_values(TabValues *list, const std::vector<Seen> &seen, std::vector<int> *ix, int32_t *at) {
  ix->resize(seen.size());
  for (size_t k = 0; k < seen.size(); ++k) {
    const int i = tab_value_index(list, seen[k].first);
    if (i < 0) {
      *at = seen[k].first;
      return false;
    }
    (*ix)[k] = i;
  }
  return true;
}

// The poll steps of the observations up to last, counted as one
// observation at a time counts them from where the counter stood.
void count_steps(int saved, int32_t last) {
  poll_counter = saved;
  poll_steps((int)std::max<int64_t>(0, (int64_t)last - obs_range.first + 1));
}

// The frequency weights' total is exact, so that no order of summing can
// change a count: every partial sum is an integer below 2^53.
bool sums_exact(double total) { return total < 9007199254740992.0; }

// The pass over the variables of the lists on the pool, each range merged
// in order: its values into the lists, then its error, then add(find,
// indices) for its counts.  As the passes answer.
template <class Add>
int pool_pass(int nvars, TabValues *const *lists, bool missing, int32_t subpop, Add add) {
  if (!pool_takes()) return -1;
  Pass p;
  p.nvars = nvars;
  for (int j = 0; j < nvars; ++j) p.v[j] = lists[j]->v, p.cap[j] = lists[j]->cap;
  p.missing = missing;
  p.subpop = subpop;
  if (!p.filter.prepare()) return -1;
  const int saved = poll_counter;
  int64_t stop = 0;
  int rc;
  try {
    rc = p.run(&stop);
  } catch (const std::bad_alloc &) {
    rc = 909;
  }
  if (rc == 1) {
    poll_counter = saved;
    return 1;
  }
  // A range that threw (no room for a thread's table, say): the pass as
  // one thread makes it, with one table.
  if (rc != 0 && rc != STOPPED) {
    poll_counter = saved;
    return -1;
  }
  const size_t ranges = rc == STOPPED ? (size_t)stop + 1 : p.finds.size();
  if (rc != STOPPED && p.filter.weights) {
    double total = 0;
    for (const RangeFind &f : p.finds) {
      for (const Seen &s : f.seen[0]) total += s.w;
      for (const Cell &c : f.cells) total += c.w;
    }
    if (!sums_exact(total)) {
      poll_counter = saved;
      return -1;
    }
  }
  std::vector<int> ix[2];
  for (size_t k = 0; k < ranges; ++k) {
    const RangeFind &f = p.finds[k];
    for (int j = 0; j < nvars; ++j) {
      int32_t at = 0;
      if (!merge_values(lists[j], f.seen[j], &ix[j], &at)) {
        count_steps(saved, at);
        return err_report(134);
      }
    }
    if (f.err) {
      count_steps(saved, f.err_obs);
      return err_report(f.err);
    }
    add(f, ix, p.filter.weights);
  }
  count_steps(saved, obs_range.last);
  return 0;
}

}  // namespace

int tab1_count_pool(TabValues *list, bool missing, int32_t subpop, std::vector<double> *count, int *nobs) {
  TabValues *const lists[] = {list};
  return pool_pass(1, lists, missing, subpop, [&](const RangeFind &f, const std::vector<int> *ix, bool weights) {
    for (size_t j = 0; j < ix[0].size(); ++j) {
      (*count)[(size_t)ix[0][j]] += weights ? f.seen[0][j].w : (double)f.seen[0][j].n;
      *nobs += (int)f.seen[0][j].n;
    }
  });
}

int tab2_count_pool(TabValues *rows, TabValues *cols, bool missing, int32_t subpop,
                    std::vector<double> *count, int *nobs) {
  TabValues *const lists[] = {rows, cols};
  return pool_pass(2, lists, missing, subpop, [&](const RangeFind &f, const std::vector<int> *ix, bool weights) {
    for (const Cell &c : f.cells) {
      (*count)[(size_t)ix[0][(size_t)c.r] * TAB_STRIDE + (size_t)ix[1][(size_t)c.c]] += weights ? c.w : (double)c.n;
      *nobs += (int)c.n;
    }
  });
}
