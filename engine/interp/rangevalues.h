// The command's =exp and if condition over observations, a block at a
// time when the expression qualifies for block evaluation: shared by the
// commands that evaluate one expression over the range.
#pragma once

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
