// The command's =exp and if condition over observations, a block at a
// time when the expression qualifies for block evaluation: shared by the
// commands that evaluate one expression over the range.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/workpool.h"
#include "engine/expr/evalblock.h"
#include "engine/interp/cmdparse.h"

// The command's expression and its if condition over the range, a block of
// observations at a time when the expression qualifies (evalblock.h), else
// one observation at a time.  The condition goes by blocks too when it
// qualifies; otherwise it is tested observation by observation, which
// gives the same answers since a qualifying expression has no effects.
struct RangeValues {
  EvalBlock exp, cond;
  bool blocks = false, cond_blocks = false;
  double values[EVBLK_SIZE], uses[EVBLK_SIZE];

  bool all = false;  // no if condition

  // every_obs: the caller runs the blocks over the whole range in order
  // and uses every value (as the evaluator would be called at every
  // observation), so that sum() and the generator may go by blocks when
  // there is no if.
  bool prepare(bool every_obs = false) {
    all = !obs_range.if_given;
    blocks = evblk_prepare(&exp, &weight_spec.exp, every_obs && all);
    cond_blocks = blocks && !all && evblk_prepare(&cond, &obs_range.ifexp);
    return blocks;
  }
  // Fills values and uses for observations i .. i + n - 1.
  void run(int32_t i, int n) {
    evblk_run(&exp, i, n, values);
    if (cond_blocks) evblk_run(&cond, i, n, uses);
  }
  bool use(int32_t i, int k) const { return all || (cond_blocks ? uses[k] != 0 : cmd_touse(i)); }
};

// The same values on the pool's workers: every thread runs copies of its
// own of the prepared blocks (their stacks and records are the thread's),
// on windows the caller gives, with running sums of its own.  Made on the
// engine's thread from a RangeValues whose blocks qualify, the condition
// included when there is one.
struct PoolRangeValues {
  struct alignas(64) Slot {
    EvalBlock exp, cond;
    double values[EVBLK_SIZE], uses[EVBLK_SIZE];
    double sums[EXPR_NSUMS] = {}, cond_sums[EXPR_NSUMS] = {};
  };
  PoolScratch<Slot> slots;
  bool all = false;
  EvalPoolUse use = EVBLK_POOL_NONE;

  // How the expression and the condition of rv may run on the pool when the
  // command stores into variable target (as the lesser of the two allows);
  // the copies are made unless that is EVBLK_POOL_NONE.
  EvalPoolUse make(const RangeValues &rv, int target) {
    use = EVBLK_POOL_NONE;
    if (!rv.blocks || (!rv.all && !rv.cond_blocks)) return use;
    EvalPoolUse u = evblk_pool_use(rv.exp, target);
    if (!rv.all) u = std::min(u, evblk_pool_use(rv.cond, target));
    if (u == EVBLK_POOL_NONE) return use;
    all = rv.all;
    slots.make();
    for (Slot &s : slots) {
      s.exp = rv.exp;
      if (!all) s.cond = rv.cond;
    }
    return use = u;
  }
  // The calling thread's slot, with observations i .. i + n - 1 run on
  // window w.
  Slot &run(const EvalWindow &w, int32_t i, int n) {
    Slot &s = slots.mine();
    evblk_run_on(&s.exp, w, s.sums, i, n, s.values);
    if (!all) evblk_run_on(&s.cond, w, s.cond_sums, i, n, s.uses);
    return s;
  }
  bool used(const Slot &s, int k) const { return all || s.uses[k] != 0; }
};
