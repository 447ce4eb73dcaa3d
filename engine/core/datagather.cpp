// The gather: the records moved, in place, into observation order, so that
// observation i lies in record i - 1 and the map is the identity again.
//
// A sort (and whatever else permutes the map) only reorders the map, which
// leaves every later pass reading records scattered over the data area:
// after a sort of a large dataset each pass then costs several times what
// it costs on the same data in order.  One gather costs about one such
// scattered pass, and every pass after it reads the records in order.
//
// The walk follows the cycles of the map: the record an observation needs
// moves into its slot, which frees the slot that record came from for the
// observation that needs the record there, and so on until the cycle
// closes on the record held aside at its start.  A single walk waits on
// one memory read after another, so the cycles are cut at leaders
// (positions picked by a hash of the position, not by any structure a map
// may have) whose records are held aside first; the segments between
// leaders are then walked side by side, each asking for its next record
// several steps before it moves it.  Cycles without a leader are walked one
// by one at the end.
//
// The segments are disjoint: each moves records into slots of its own, from
// slots of its own or from the spares, so over the worker pool ranges of
// leaders walk their segments side by side on every thread.
//
// The gather after a command stops at a Break.  Between two moves every
// segment is either not begun, done (it ended at the leader whose record
// was held aside), or part way: its hole is a slot whose record already
// moved on, and the leader it began at has its record only among the
// spares.  Each run of segments that follow one another through the
// cycle, then, has one record left homeless (its first leader's) and one
// free slot (where it ends), so that putting the one into the other, and
// pointing the map entry that named the leader there, leaves every
// observation where the map says it is, with fewer out of place.  The
// next gather goes on from there.  A gather asked for whole (data_gather)
// holds Break back and is never left half done: what a stopped run left
// out runs after it.
//
// After a command that a Break stopped (or whose gather it stopped), the
// commands it ran within (capture, a program) find the Break cleared, and
// would move every record before the Break is answered: they leave it to
// the gather after the next command.
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/datamem.h"
#include "engine/core/testtrace.h"
#include "engine/core/workpool.h"
#include "engine/interp/dispatch.h"
#include "w/pump.h"

int64_t data_gather_min_bytes = INT64_C(1) << 20;
void (*data_gather_hook)() = nullptr;

namespace {

// Spare records held aside at most, and the segments walked at once.
constexpr size_t SPARE_BYTES = size_t{4} << 20;
constexpr size_t MAX_LEADERS = 8192;
constexpr size_t WALKS = 32;

// Over the pool: positions gone through in ranges of POSITIONS, and the
// leaders' segments in ranges of LEADERS; fewer positions than POOL_LEAST
// are gathered on this thread alone.
constexpr int64_t POSITIONS = int64_t{1} << 16;
constexpr int64_t LEADERS = 64;
constexpr uint32_t POOL_LEAST = uint32_t{1} << 16;

// A position is a leader when the top bits of its Weyl hash are 0: 1 in
// 2^bits of the positions (every one for 0 bits), spread evenly and
// unrelated to any order a sort leaves.
inline bool is_leader(uint32_t p, int bits) { return bits == 0 || (p * 0x9E3779B1u) >> (32 - bits) == 0; }

// The state of a leader's segment in a gather that may stop.
enum : uint8_t { SEG_NOT_BEGUN, SEG_DONE, SEG_PART };

// A gather that may stop looks at Break every LOOK_MOVES records moved.
constexpr int64_t LOOK_MOVES = 256;

struct Gather {
  unsigned char *base;
  size_t width;  // record stride
  size_t bytes;  // bytes of a record the variables use
  int32_t *map;
  int bits;
  std::vector<uint32_t> leaders;  // ascending
  std::vector<unsigned char> spares;
  // Only when the gather may stop: per leader, the state of its segment
  // and, done, the leader (index) it ended at, part way, its hole.
  bool stoppable = false;
  bool in_run = false;  // the walks run over the pool
  std::vector<uint8_t> state;
  std::vector<uint32_t> ends;
  // And put_back's tables, made with the rest before the first record
  // moves: a stop then needs no memory to leave every observation where
  // the map says it is.
  std::vector<uint8_t> fed;
  std::vector<uint32_t> slot;
  std::atomic<bool> stopped{false};

  // Whether a gather that may stop is to stop now: in a pool run, whether
  // the run is being stopped (the engine's thread looks at Break as it
  // asks); on the engine's thread, whether a Break or a termination is
  // pending, after a poll when no run is on.
  bool stop_now() {
    bool stop = in_run && pool_stopping();
    if (!stop && pool_worker() == 0) {
      if (!in_run) poll_messages();
      stop = break_pending || term_requested;
    }
    if (stop) stopped.store(true, std::memory_order_relaxed);
    return stop;
  }

  unsigned char *record(uint32_t r) const { return base + (size_t)r * width; }
  unsigned char *spare(size_t k) { return spares.data() + k * bytes; }
  void prefetch(uint32_t r) const {
    const unsigned char *p = record(r);
    for (size_t off = 0; off < bytes && off < 256; off += 64) __builtin_prefetch(p + off);
    __builtin_prefetch(map + r);
  }
  size_t leader_index(uint32_t p) const {
    return (size_t)(std::lower_bound(leaders.begin(), leaders.end(), p) - leaders.begin());
  }

  // The segments that start at leaders first..last - 1, WALKS of them at
  // a time.
  void walk_segments(size_t first, size_t last) {
    struct Walk {
      uint32_t hole, from;  // the slot to fill and the record that fills it
      uint32_t seg;         // the leader (index) it began at
    };
    Walk walks[WALKS];
    size_t active = 0, next = first;
    auto start = [&](Walk &w) {
      const uint32_t p = leaders[next];
      w = {p, (uint32_t)map[p], (uint32_t)next++};
      prefetch(w.from);
    };
    while (active < WALKS && next < last) start(walks[active++]);
    int64_t moved = 0;
    while (active) {
      if (stoppable && (moved += (int64_t)active) >= LOOK_MOVES) {
        moved = 0;
        // The walks under way are noted part way when they stop, and when
        // the poll throws (the gather puts them back and throws again).
        auto note_parts = [&] {
          for (size_t a = 0; a < active; ++a) {
            state[walks[a].seg] = SEG_PART;
            ends[walks[a].seg] = walks[a].hole;
          }
        };
        bool stop;
        try {
          stop = stop_now();
        } catch (...) {
          note_parts();
          throw;
        }
        if (stop) {
          note_parts();
          return;
        }
      }
      for (size_t a = 0; a < active;) {
        Walk &w = walks[a];
        if (is_leader(w.from, bits)) {
          // The record of a leader was held aside before any walk began.
          const size_t k = leader_index(w.from);
          memcpy(record(w.hole), spare(k), bytes);
          map[w.hole] = (int32_t)w.hole;
          if (stoppable) {
            state[w.seg] = SEG_DONE;
            ends[w.seg] = (uint32_t)k;
          }
          if (next < last) {
            start(w);
            ++a;
          } else {
            w = walks[--active];
          }
          continue;
        }
        memcpy(record(w.hole), record(w.from), bytes);
        map[w.hole] = (int32_t)w.hole;
        w.hole = w.from;
        w.from = (uint32_t)map[w.from];
        prefetch(w.from);
        ++a;
      }
    }
  }

  // After walks that stopped: the first record of each run of segments
  // begun, homeless among the spares, goes into the free slot where the
  // run ends (the slot of the leader not begun that it reached, or the
  // hole of the segment it ends with), and the map entry that named the
  // leader, the one out of place that holds it, names that slot.
  void put_back(uint32_t n) {
    const size_t count = leaders.size();
    // fed: the segment before it put its record in place; slot: where a
    // homeless record goes.
    std::fill(fed.begin(), fed.end(), uint8_t{0});
    for (size_t k = 0; k < count; ++k)
      if (state[k] == SEG_DONE) fed[ends[k]] = 1;
    std::fill(slot.begin(), slot.end(), UINT32_MAX);
    bool any = false;
    for (size_t k = 0; k < count; ++k) {
      if (state[k] == SEG_NOT_BEGUN || fed[k]) continue;
      size_t j = k;
      while (state[j] == SEG_DONE) j = ends[j];
      slot[k] = state[j] == SEG_NOT_BEGUN ? leaders[j] : ends[j];
      any = true;
    }
    if (!any) return;
    for (uint32_t p = 0; p < n; ++p) {
      const uint32_t r = (uint32_t)map[p];
      if (r == p || !is_leader(r, bits)) continue;
      const size_t k = leader_index(r);
      if (k < count && leaders[k] == r && slot[k] != UINT32_MAX) {
        memcpy(record(slot[k]), spare(k), bytes);
        map[p] = (int32_t)slot[k];
      }
    }
  }

  // The cycle through position p, which is out of place, through one
  // spare record; the records it moved.
  int64_t walk_cycle(uint32_t p) {
    unsigned char *held = spare(0);
    memcpy(held, record(p), bytes);
    uint32_t hole = p;
    for (int64_t moved = 1;; ++moved) {
      const uint32_t from = (uint32_t)map[hole];
      map[hole] = (int32_t)hole;
      if (from == p) {
        memcpy(record(hole), held, bytes);
        return moved;
      }
      memcpy(record(hole), record(from), bytes);
      hole = from;
    }
  }
  // Counts work towards the next look at Break of a gather that may stop:
  // true when it is to stop (between two cycles, where nothing is half
  // moved).
  bool stop_after(int64_t &count, int64_t work) {
    if (!stoppable || (count += work) < LOOK_MOVES) return false;
    count = 0;
    return stop_now();
  }
  // The cycles no leader cut, one after another.
  void walk_cycles(uint32_t n) {
    int64_t count = 0;
    for (uint32_t p = 0; p < n; ++p) {
      if ((uint32_t)map[p] != p && stop_after(count, walk_cycle(p))) return;
      if ((p & 4095) == 4095 && stop_after(count, LOOK_MOVES)) return;
    }
  }

  // The same three steps over the pool: the leaders' records held aside
  // and their segments walked by ranges of leaders, then the positions
  // still out of place found by ranges and their cycles walked here.
  void hold_leaders_pooled() {
    pool_for_whole((int64_t)leaders.size(), LEADERS, [this](int64_t, int64_t b, int64_t e) {
      for (int64_t k = b; k < e; ++k) memcpy(spare((size_t)k), record(leaders[(size_t)k]), bytes);
    });
  }
  // False when a gather that may stop stopped: ranges of leaders not
  // begun, or walks that stopped part way.
  bool walk_segments_pooled() {
    auto walk = [this](int64_t, int64_t b, int64_t e) { walk_segments((size_t)b, (size_t)e); };
    if (!stoppable) {
      pool_for_whole((int64_t)leaders.size(), LEADERS, walk);
      return true;
    }
    in_run = true;
    const int rc = pool_for_each((int64_t)leaders.size(), LEADERS, [&walk](int64_t k, int64_t b, int64_t e) {
      walk(k, b, e);
      return 0;
    });
    in_run = false;
    return rc == 0 && !stopped.load();
  }
  // (Without room for the positions found, the cycles are looked for over
  // all positions, one after another.)
  void walk_cycles_pooled(uint32_t n) {
    std::vector<std::vector<uint32_t>> left;
    std::atomic<bool> short_of_room{false};
    try {
      left.resize((size_t)pool_range_count(n, POSITIONS));
    } catch (const std::bad_alloc &) {
      return walk_cycles(n);
    }
    pool_for_whole(n, POSITIONS, [&](int64_t k, int64_t b, int64_t e) {
      try {
        for (int64_t p = b; p < e; ++p)
          if (map[p] != (int32_t)p) left[(size_t)k].push_back((uint32_t)p);
      } catch (const std::bad_alloc &) {
        short_of_room.store(true, std::memory_order_relaxed);
      }
    });
    if (short_of_room.load()) return walk_cycles(n);
    int64_t count = 0;
    for (const std::vector<uint32_t> &ps : left)
      for (uint32_t p : ps)
        if ((uint32_t)map[p] != p && stop_after(count, walk_cycle(p))) return;
  }
};

// True when positions 0..n-1 of the map hold each of 0..n-1 once.
bool map_is_permutation(const int32_t *map, uint32_t n) {
  std::vector<bool> seen;
  try {
    seen.assign(n, false);
  } catch (const std::bad_alloc &) {
    return false;
  }
  for (uint32_t p = 0; p < n; ++p) {
    const uint32_t r = (uint32_t)map[p];
    if (r >= n || seen[r]) return false;
    seen[r] = true;
  }
  return true;
}

// The same over the pool: the records seen marked in shared words, a
// record marked twice (whichever range came second) or out of range
// telling.
bool map_is_permutation_pooled(const int32_t *map, uint32_t n) {
  std::vector<std::atomic<uint64_t>> seen;
  try {
    seen = std::vector<std::atomic<uint64_t>>(((size_t)n + 63) / 64);
  } catch (const std::bad_alloc &) {
    return false;
  }
  std::atomic<bool> bad{false};
  pool_for_whole(n, POSITIONS, [&](int64_t, int64_t b, int64_t e) {
    for (int64_t p = b; p < e; ++p) {
      const uint32_t r = (uint32_t)map[p];
      const uint64_t bit = uint64_t{1} << (r & 63);
      if (r >= n || seen[r >> 6].fetch_or(bit, std::memory_order_relaxed) & bit) {
        bad.store(true, std::memory_order_relaxed);
        return;
      }
    }
  });
  return !bad.load();
}

// The leaders among positions 0..n-1 that are out of place, ascending,
// gathered by ranges over the pool; throws bad_alloc without room for them.
std::vector<uint32_t> leaders_pooled(const int32_t *map, uint32_t n, int bits) {
  std::vector<std::vector<uint32_t>> found((size_t)pool_range_count(n, POSITIONS));
  std::atomic<bool> short_of_room{false};
  pool_for_whole(n, POSITIONS, [&](int64_t k, int64_t b, int64_t e) {
    try {
      for (int64_t p = b; p < e; ++p)
        if (is_leader((uint32_t)p, bits) && map[p] != (int32_t)p) found[(size_t)k].push_back((uint32_t)p);
    } catch (const std::bad_alloc &) {
      short_of_room.store(true, std::memory_order_relaxed);
    }
  });
  if (short_of_room.load()) throw std::bad_alloc();
  std::vector<uint32_t> all;
  for (const std::vector<uint32_t> &f : found) all.insert(all.end(), f.begin(), f.end());
  return all;
}

}  // namespace

// The gather, stopping at a Break when stoppable (then true with the map
// still out of order when it stopped).
static bool gather(bool stoppable) {
  if (!dataset.area) return false;
  if (stoppable && (break_pending || term_requested)) return false;
  // Only the positions up to the last one out of place take part: the
  // slots beyond the observations are mostly where they were laid out.
  uint32_t n = dataset.maxobs > 0 ? (uint32_t)dataset.maxobs : 0;
  if (dataset.N >= 0 && (uint32_t)dataset.N < n) {
    // Whether all of them are is one pass without a branch.
    uint32_t off = 0;
    for (uint32_t p = (uint32_t)dataset.N; p < n; ++p) off |= (uint32_t)dataset.map[p] ^ p;
    if (!off) n = (uint32_t)dataset.N;
  }
  while (n > 0 && (uint32_t)dataset.map[n - 1] == n - 1) --n;
  const size_t bytes = (size_t)data_width_used();
  const bool pooled = n >= POOL_LEAST && pool_threads() > 1;
  if (!(pooled ? map_is_permutation_pooled(dataset.map, n) : map_is_permutation(dataset.map, n))) return false;
  Gather g{dataset.base, (size_t)dataset.width, bytes, dataset.map, 0, {}, {}, stoppable, false, {}, {}, {}, {}, {}};
  if (bytes > 0) {
    // About one leader in every n / MAX_LEADERS positions, fewer for wide
    // records so that their spares stay within SPARE_BYTES.
    const size_t want = std::max<size_t>(1, std::min(MAX_LEADERS, SPARE_BYTES / bytes));
    while (g.bits < 31 && ((size_t)n >> g.bits) > want) ++g.bits;
    try {
      if (pooled) {
        g.leaders = leaders_pooled(g.map, n, g.bits);
      } else {
        for (uint32_t p = 0; p < n; ++p)
          if (is_leader(p, g.bits) && (uint32_t)g.map[p] != p) g.leaders.push_back(p);
      }
      g.spares.resize(std::max<size_t>(g.leaders.size(), 1) * bytes);
    } catch (const std::bad_alloc &) {
      return false;
    }
  }
  if (stoppable && bytes > 0) {
    try {
      g.state.assign(g.leaders.size(), SEG_NOT_BEGUN);
      g.ends.resize(g.leaders.size());
      g.fed.resize(g.leaders.size());
      g.slot.resize(g.leaders.size());
    } catch (const std::bad_alloc &) {
      return false;
    }
  }
  // Asked for whole, a Break that comes now waits for the end, so that it
  // finds the observations either all where they were or all gathered.
  const BreakSwitch hold(false, !stoppable);
  bool walked = true;
  if (bytes > 0) {
    try {
      if (pooled) {
        g.hold_leaders_pooled();
        if (data_gather_hook) data_gather_hook();
        walked = g.walk_segments_pooled();
        if (walked) g.walk_cycles_pooled(n);
      } else {
        for (size_t k = 0; k < g.leaders.size(); ++k) memcpy(g.spare(k), g.record(g.leaders[k]), bytes);
        if (data_gather_hook) data_gather_hook();
        g.walk_segments(0, g.leaders.size());
        walked = !g.stopped.load();
        if (walked) g.walk_cycles(n);
      }
    } catch (...) {
      // A throw from the poll while the walks may stop (every walk then
      // stopped between two moves): the leaders' records held in the
      // spares go back before the spares are freed.  A walk of cycles
      // that throws has every cycle whole, which needs nothing.
      if (stoppable) g.put_back(n);
      throw;
    }
  } else {
    for (uint32_t p = 0; p < n; ++p) dataset.map[p] = (int32_t)p;
  }
  if (!walked) g.put_back(n);
  if (walked && !g.stopped.load()) dataset.scattered = false;
  return true;
}

bool data_gather() { return gather(false); }

// Whether a Break stopped or put off the gather after the command that
// cmd_counter then counted: the commands around it (capture, the line of a
// program) leave the gather too, so that the Break is answered at once
// rather than after every record moved; the next command's gather goes on.
static bool put_off = false;
static int32_t put_off_at = 0;

void data_gather_pending() {
  if (!dataset.scattered) return;
  if ((int64_t)dataset.N * dataset.width < data_gather_min_bytes) return;
  if (put_off && put_off_at == cmd_counter) return;
  test_trace("gather");
  (void)gather(true);
  put_off = break_pending || term_requested;
  put_off_at = cmd_counter;
}
