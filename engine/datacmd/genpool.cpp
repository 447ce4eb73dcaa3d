// generate and replace on the worker pool.  Each range of observations (or
// each run of by-groups) is evaluated by blocks on a thread's own copies of
// the command's blocks and stored there; the counts of each range land in
// a slot of their own and are summed on the engine's thread afterwards.
// The poll counter is left where one observation at a time leaves it.
#include "engine/datacmd/genpool.h"

#include <algorithm>
#include <new>
#include <vector>

#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/core/workpool.h"
#include "engine/expr/eval.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/rangevalues.h"
#include "w/console.h"
#include "w/pump.h"

int64_t genpool_grain = 0;

// Observations per range: a multiple of the block size, some tens of
// microseconds of work, a few hundred ranges at 10^7 observations.
static int64_t grain() { return genpool_grain > 0 ? genpool_grain : 16384; }

struct GenPoolPlan {
  int v = 0;
  int32_t first = 1, last = 0;
  RangeValues rv;
  PoolRangeValues pv;
  EvalWindow window{};           // the command's window (not in a by-run)
  std::vector<int32_t> starts;   // a by-run: each group's first observation, then last + 1
};

GenPoolPlan *genpool_plan(int v, int32_t first, int32_t last, bool every_obs, bool groups) {
  if (pool_threads() <= 1 || (int64_t)last - first + 1 < 2 * grain()) return nullptr;
  GenPoolPlan *p = nullptr;
  bool qualifies = false;
  try {
    p = new GenPoolPlan;
    p->v = v, p->first = first, p->last = last;
    qualifies = p->rv.prepare(every_obs) && p->pv.make(p->rv, v) != EVBLK_POOL_NONE;
  } catch (const std::bad_alloc &) {
    // No room for every thread's copies: the one-thread path, which needs
    // none of them.
    delete p;
    return nullptr;
  }
  // Without groups the window is the whole range, which only a program that
  // reads its own observation alone may split.
  if (!qualifies || (!groups && p->pv.use != EVBLK_POOL_RANGES) ||
      (groups && by_group_starts(first, last, &p->starts) != 0)) {
    delete p;
    return nullptr;
  }
  p->window = eval_window_source();
  return p;
}

void genpool_free(GenPoolPlan *plan) { delete plan; }

namespace {

// What a Break does to a run of ranges: stops it, or not (FINISH: the
// ranges left then run over the pool as well, the Break set aside until
// they have, so that asking to stop work that must end whole does not
// make it slower); NO_STEPS: the run counts no poll steps.
enum { STOP_ON_BREAK = 0, FINISH = 1, NO_STEPS = 2 };

// Runs fn over observations from .. last in ranges of the grain; the range
// function gets absolute observations [b, e).  0, the first failing range's
// code, or 1 for a Break; *done the ranges that ran before it.  Unless
// NO_STEPS, the poll steps of the observations run are counted as one
// observation at a time counts them, from where the counter stood (the
// pool's own polls between ranges do not move it).
template <class F>
int run_ranges(int32_t from, int32_t last, int how, F &&fn, int64_t *done = nullptr) {
  const bool finish = (how & FINISH) != 0;
  const int64_t n = (int64_t)last - from + 1, g = grain();
  const int saved = poll_counter;
  int64_t ran = 0;
  auto range = [&](int64_t k, int64_t b, int64_t e) { return fn(k, from + b, from + e); };
  int rc = pool_for_each(n, g, range, &ran);
  if (rc == 1 && finish) {
    // The Break is set aside while the ranges left run (again when another
    // comes), and pending again for the command's next poll.
    while (rc == 1 && break_pending && !term_requested) {
      const int64_t from_range = ran, at = ran * g;
      auto rest = [&](int64_t k, int64_t b, int64_t e) { return range(from_range + k, at + b, at + e); };
      int64_t more = 0;
      break_pending = 0;
      rc = pool_for_each(n - at, g, rest, &more);
      break_pending = 1;
      ran += more;
    }
    // A termination request stopped the run without ending the program
    // there (a run around this one holds it): the rest in order.
    if (rc == 1) rc = pool_for_rest(n, g, ran, range, &ran);
  }
  if (done) *done = ran;
  poll_counter = saved;
  if (!(how & NO_STEPS)) poll_steps((int)std::min<int64_t>(ran == pool_range_count(n, g) ? n : ran * g, INT32_MAX));
  return rc;
}

// Observations lo .. hi - 1 by blocks on window w: f(slot, i, n) after each
// block's evaluation.
template <class F>
void for_blocks(PoolRangeValues &pv, const EvalWindow &w, int32_t lo, int32_t hi, F &&f) {
  for (int32_t i = lo; i < hi;) {
    const int n = (int)std::min<int64_t>(EVBLK_SIZE, (int64_t)hi - i);
    PoolRangeValues::Slot &s = pv.run(w, i, n);
    f(s, i, n);
    i += n;
  }
}

// generate's stores of one block: the value where the observation passes
// if, "." elsewhere; the missing values counted by the value evaluated.
int64_t generate_block(const GenPoolPlan &p, PoolRangeValues::Slot &s, int32_t i, int n) {
  int64_t missing = 0;
  const int type = var_table.types[p.v - 1];
  if (type == TYPE_DOUBLE) {
    const size_t off = (size_t)var_table.offsets[p.v - 1];
    for (int k = 0; k < n; ++k) {
      const double x = p.pv.used(s, k) ? s.values[k] : sys_missing;
      memcpy(s.exp.records[k] + off, &x, 8);
      missing += is_missing(x);
    }
    return missing;
  }
  for (int k = 0; k < n; ++k) {
    const double x = p.pv.used(s, k) ? s.values[k] : sys_missing;
    data_putnum(p.v, i + k, x);
    missing += is_missing(x);
  }
  return missing;
}

// replace's stores of one block, none of which promotes.
void replace_block(const GenPoolPlan &p, PoolRangeValues::Slot &s, int32_t i, int n, bool counting,
                   ReplaceCounts &c) {
  const int type = var_table.types[p.v - 1];
  if (type == TYPE_DOUBLE) {
    int64_t missing = 0;
    replace_doubles(s.exp.records, (size_t)var_table.offsets[p.v - 1], s.values, n,
                    [&](int k) { return p.pv.used(s, k); }, &c.changes, &missing);
    if (counting) c.to_missing += missing;
    return;
  }
  for (int k = 0; k < n; ++k)
    if (p.pv.used(s, k)) replace_cell(p.v, i + k, s.values[k], type, counting, c);
}

// The first observation of lo .. hi - 1 whose value would make replace
// promote: it passes if, differs from the stored value and needs a wider
// type; hi when none does.
int32_t first_promotion(GenPoolPlan &p, const EvalWindow &w, int32_t lo, int32_t hi) {
  const int type = var_table.types[p.v - 1];
  int32_t at = hi;
  for (int32_t i = lo; i < hi && at == hi;) {
    const int n = (int)std::min<int64_t>(EVBLK_SIZE, (int64_t)hi - i);
    PoolRangeValues::Slot &s = p.pv.run(w, i, n);
    for (int k = 0; k < n; ++k) {
      if (!p.pv.used(s, k)) continue;
      const double x = s.values[k];
      if (data_getnum(p.v, i + k) != x && type_needed_for(type, x) != type) {
        at = i + k;
        break;
      }
    }
    i += n;
  }
  return at;
}

// The by-groups of observations [b, e): each piece (a group, or the part
// of one inside the range when groups may be split) with its window.
// Whole groups are those that start in the range.
template <class F>
void for_group_pieces(const GenPoolPlan &p, int32_t b, int32_t e, F &&f) {
  const std::vector<int32_t> &st = p.starts;
  const bool whole = p.pv.use == EVBLK_POOL_GROUPS;
  size_t g = whole ? (size_t)(std::lower_bound(st.begin(), st.end() - 1, b) - st.begin())
                   : (size_t)(std::upper_bound(st.begin(), st.end() - 1, b) - st.begin()) - 1;
  for (; g + 1 < st.size() && st[g] < e; ++g) {
    const int32_t gf = st[g], gl = st[g + 1] - 1;
    const EvalWindow w{gf, gl, gf, gl};
    const int32_t lo = whole ? gf : std::max(b, gf), hi = whole ? gl + 1 : std::min(e, gl + 1);
    f((int32_t)g, w, lo, hi);
  }
}

// What the by-loop's dispatches of the groups after the first would have
// done besides running them: each counts a command and polls, and each
// group counts its steps.  Only the last poll tells in the counter (each
// poll starts it afresh), so the steps before the last group are counted,
// the last dispatch polls, and the last group's steps follow.
void replay_later_dispatches(const GenPoolPlan &p) {
  const std::vector<int32_t> &st = p.starts;
  const size_t groups = st.size() - 1;
  if (groups > 1) {
    poll_steps(st[groups - 1] - st[0]);
    for (size_t g = 1; g < groups; ++g) cmd_count_dispatch();
    poll_messages();
  }
  poll_steps(st[groups] - st[groups - 1]);
}

}  // namespace

int genpool_generate(GenPoolPlan *plan, int64_t *missing) {
  GenPoolPlan &p = *plan;
  std::vector<int64_t> counts((size_t)pool_range_count((int64_t)p.last - p.first + 1, grain()), 0);
  const int rc = run_ranges(p.first, p.last, STOP_ON_BREAK, [&](int64_t k, int32_t b, int32_t e) {
    int64_t m = 0;
    for_blocks(p.pv, p.window, b, e, [&](PoolRangeValues::Slot &s, int32_t i, int n) { m += generate_block(p, s, i, n); });
    counts[(size_t)k] = m;
    return 0;
  });
  if (rc) return rc;
  for (int64_t m : counts) *missing += m;
  return 0;
}

int32_t genpool_replace(GenPoolPlan *plan, int32_t from, bool promote, bool counting, ReplaceCounts *counts) {
  GenPoolPlan &p = *plan;
  if (from > p.last) return from;
  const int64_t ranges = pool_range_count((int64_t)p.last - from + 1, grain());
  // The first observation that promotes, found before anything is stored.
  int32_t stop = p.last + 1;
  if (promote && type_is_integer(var_table.types[p.v - 1])) {
    std::vector<int32_t> found((size_t)ranges, 0);
    int64_t done = 0;
    constexpr int FOUND = 2;
    const int rc = run_ranges(
        from, p.last, FINISH | NO_STEPS,
        [&](int64_t k, int32_t b, int32_t e) {
          found[(size_t)k] = first_promotion(p, p.window, b, e);
          return found[(size_t)k] < e ? FOUND : 0;
        },
        &done);
    // The scan's poll steps are those of the stores, counted by them.
    if (rc == FOUND) stop = found[(size_t)done];
  }
  std::vector<ReplaceCounts> slots((size_t)ranges);
  if (stop > from)
    (void)run_ranges(from, stop - 1, FINISH, [&](int64_t k, int32_t b, int32_t e) {
      for_blocks(p.pv, p.window, b, e,
                 [&](PoolRangeValues::Slot &s, int32_t i, int n) { replace_block(p, s, i, n, counting, slots[(size_t)k]); });
      return 0;
    });
  for (const ReplaceCounts &c : slots) counts->add(c);
  return stop;
}

bool genpool_value_at(GenPoolPlan *plan, int32_t i, double *x) {
  PoolRangeValues::Slot &s = plan->pv.run(plan->window, i, 1);
  *x = s.values[0];
  return plan->pv.used(s, 0);
}

int genpool_by_generate(GenPoolPlan *plan, int64_t *missing, int32_t *groups) {
  GenPoolPlan &p = *plan;
  std::vector<int64_t> counts((size_t)pool_range_count((int64_t)p.last - p.first + 1, grain()), 0);
  const int rc = run_ranges(p.first, p.last, STOP_ON_BREAK | NO_STEPS, [&](int64_t k, int32_t b, int32_t e) {
    int64_t m = 0;
    for_group_pieces(p, b, e, [&](int32_t, const EvalWindow &w, int32_t lo, int32_t hi) {
      for_blocks(p.pv, w, lo, hi, [&](PoolRangeValues::Slot &s, int32_t i, int n) { m += generate_block(p, s, i, n); });
    });
    counts[(size_t)k] = m;
    return 0;
  });
  if (rc) return rc;
  for (int64_t m : counts) *missing += m;
  *groups = (int32_t)p.starts.size() - 1;
  replay_later_dispatches(p);
  return 0;
}

int genpool_by_replace(GenPoolPlan *plan, bool counting, ReplaceCounts *counts, int32_t *changed_groups) {
  GenPoolPlan &p = *plan;
  const size_t ranges = (size_t)pool_range_count((int64_t)p.last - p.first + 1, grain());
  struct Slot {
    ReplaceCounts c;
    std::vector<int32_t> changed;  // the groups with a real change, ascending
  };
  std::vector<Slot> slots(ranges);
  auto piece = [&](Slot &slot, int32_t g, const EvalWindow &w, int32_t lo, int32_t hi) {
    const int64_t before = slot.c.changes;
    for_blocks(p.pv, w, lo, hi,
               [&](PoolRangeValues::Slot &s, int32_t i, int n) { replace_block(p, s, i, n, counting, slot.c); });
    if (slot.c.changes != before && (slot.changed.empty() || slot.changed.back() != g))
      slot.changed.push_back(g);
  };
  int64_t done = 0;
  const int rc = run_ranges(
      p.first, p.last, STOP_ON_BREAK | NO_STEPS,
      [&](int64_t k, int32_t b, int32_t e) {
        for_group_pieces(p, b, e, [&](int32_t g, const EvalWindow &w, int32_t lo, int32_t hi) {
          piece(slots[(size_t)k], g, w, lo, hi);
        });
        return 0;
      },
      &done);
  if (rc == 1 && done < (int64_t)ranges && p.pv.use == EVBLK_POOL_RANGES) {
    // The ranges that ran may end inside a group: its rest is stored here,
    // so that the groups stored are whole.
    const int32_t cut = (int32_t)(p.first + done * grain());
    const std::vector<int32_t> &st = p.starts;
    const size_t g = (size_t)(std::upper_bound(st.begin(), st.end() - 1, cut) - st.begin()) - 1;
    if (st[g] < cut) {
      const int32_t gf = st[g], gl = st[g + 1] - 1;
      piece(slots[(size_t)done], (int32_t)g, EvalWindow{gf, gl, gf, gl}, cut, gl + 1);
    }
  }
  if (rc == 0) replay_later_dispatches(p);
  int32_t last_changed = -1;
  for (const Slot &s : slots) {
    counts->add(s.c);
    for (int32_t g : s.changed)
      if (g != last_changed) {
        ++*changed_groups;
        last_changed = g;
      }
  }
  return rc;
}
