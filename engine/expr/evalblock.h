// Numeric expressions over a block of observations at once: each opcode
// runs over the whole block, so that the dispatch and the operand fetch are
// paid once per block.  Programs qualify whose value at an observation
// depends on nothing but that observation's cells, the cells of the last
// observation of its group (v[_N]) and, when the caller evaluates every
// observation of the range in order, the running sums of sum() and one
// call of the generator; no other subscripts, no time-series operators, no
// texts.  Their values are the very doubles the evaluator gives one
// observation at a time.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/expr/compile.h"
#include "engine/expr/eval.h"
#include "engine/expr/funcdispatch.h"

// Observations of one block.  A block's records, rows and record pointers
// (about 5 KiB for two variables) stay in the first-level cache, and the
// passes over them are short enough for the processor to fetch the next
// block's records while it still computes; blocks of 256 made replace
// z = x1*x2 about 40% slower on a loaded machine.
constexpr int EVBLK_SIZE = 64;

// One opcode made ready: what it does and the stack row of its result,
// which is also the row of its first operand.
struct EvalBlockOp {
  enum Kind : uint8_t {
    K_LITERAL,  // value
    K_VAR,      // arg: variable number; operand: its entry in EvalBlock::vars
    K_OBSNO,    // _n
    K_NOBS,     // _N
    K_CONS,     // _cons
    K_RC,       // _rc
    K_OR, K_AND, K_CMP, K_ARITH, K_NOT, K_NEG, K_DUP,
    K_COND,     // arg: 3 or 4 arguments
    K_MISS_START, K_MISS_ARG, K_MISS_END,
    K_GROUP,
    K_FN1, K_FN2,
    K_ABS, K_LN,  // abs() and ln(), the commonest, without a call per observation
    K_SUM,      // arg: the sum's slot (1-based) in the program's running sums
    K_AT_LAST,  // arg: variable number; its cell at the group's last observation
    K_FNCALL,   // arg: argument count; any other function through the library's call
    K_UNIFORM,  // uniform(): the generator's draws for the block in one call
  };
  Kind kind = K_LITERAL;
  int16_t op = 0;       // the opcode
  int32_t at = 0;       // stack row
  int32_t arg = 0;      // see Kind
  int32_t operand = 0;  // the opcode's operand word, for the library's call
  double value = 0;
  FnPure fn;
};

// A program made ready for blocks, and its stacks: one row of EVBLK_SIZE
// doubles per stack item.  Made once per command, so that the passes over
// the observations allocate nothing.
struct EvalBlock {
  std::vector<EvalBlockOp> ops;
  // The distinct variables the program reads: their cells are taken in one
  // pass over the block's records, into rows of their own after the stack's.
  std::vector<int> vars;
  int var_row0 = 0;  // the row of vars[0]
  std::vector<double> stack;
  std::vector<double> flags;  // the any-missing flag of missing()
  CompiledExpr *rec = nullptr;
  // The variable the caller stores into at each observation of a block (0
  // for none): its cells are fetched ahead for writing as the records are
  // found, like the cells the program reads.
  int store_var = 0;
  // The records of the block last run, observation by observation.
  unsigned char *records[EVBLK_SIZE];
  bool ready = false;
};

// Whether programs may go by blocks at all (on by default); the tests turn
// it off to compare the results with those of one observation at a time.
extern bool evblk_enabled;

// Prepares rec for blocks: true when its program qualifies (the window of
// the command is read into rec as the entry points do).  With every_obs the
// caller runs the blocks over every observation of the range, first to
// last, as the evaluator would be called, so that sum() and the generator
// qualify.
bool evblk_prepare(EvalBlock *b, CompiledExpr *rec, bool every_obs = false);
// The values at observations obs .. obs + n - 1 (n at most EVBLK_SIZE, all
// within the data) into out, each what eval_expr_double gives there; the
// records of those observations are left in b->records for the caller's
// stores.
void evblk_run(EvalBlock *b, int32_t obs, int n, double *out);
// The same on the window w with the running sums of sum() in sums, the
// record left alone: the run of the pool's workers, each on its own copy of
// the block (the copy shares the record, which none of them writes).
void evblk_run_on(EvalBlock *b, const EvalWindow &w, double *sums, int32_t obs, int n, double *out);

// Where a prepared block may run on the pool's workers, writing variable
// target (0 for none), in increasing freedom: not at all (the generator
// draws in observation order, or a function is not known to be free of
// state); only with each by-group (or the whole window) run by one worker
// from its first observation to its last, because sum() runs through the
// group or the program reads the target's cell at the group's last
// observation, which the group's own stores change; or in any ranges of
// observations.  Two programs of one command may go as the lesser allows.
enum EvalPoolUse { EVBLK_POOL_NONE, EVBLK_POOL_GROUPS, EVBLK_POOL_RANGES };
EvalPoolUse evblk_pool_use(const EvalBlock &b, int target);
