// The block evaluator: the compiled program is walked once to check that
// it qualifies and to fix, for every opcode, the stack rows it reads and
// writes; a run then executes each opcode over the whole block.  Every
// operation is the evaluator's own, element by element, so the doubles are
// the same.
#include "engine/expr/evalblock.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/expr/eval.h"
#include "engine/expr/funcdispatch.h"
#include "engine/expr/mathfuncs.h"
#include "engine/expr/numfuncs.h"
#include "engine/expr/random.h"
#include "engine/interp/prefix.h"
#include "engine/interp/version.h"

using enum EvalBlockOp::Kind;

// Missing is "not below ." so that infinities and NaNs count.
static inline bool miss(double x) { return !(x < sys_missing); }

static inline double cmp_operand(double x) {
  if (!std::isfinite(x)) return sys_missing;
  if (!modern_missing && x >= sys_missing) return sys_missing;
  return x;
}

// The opcodes the evaluator skips.
static bool is_marker(int op) {
  return op < 1 || op > 332 || op == 91 || (op >= 273 && op <= 279) || (op >= 282 && op <= 291);
}

bool evblk_enabled = true;

bool evblk_prepare(EvalBlock *b, CompiledExpr *rec, bool every_obs) {
  b->ready = false;
  b->ops.clear();
  b->vars.clear();
  b->rec = rec;
  if (!evblk_enabled) return false;
  if (rec->result_kind != EXPR_NUMERIC || rec->has_matrix || rec->code_last < 0) return false;
  int h = 0, top = 0;  // stack height, and its highest
  bool drawn = false;  // the generator is called
  const int16_t *code = rec->code;
  for (int32_t pc = 0; pc <= rec->code_last; ++pc) {
    const int op = code[pc];
    EvalBlockOp o{};
    o.op = (int16_t)op;
    int pops = 0, pushes = 1;
    switch (op) {
      case 1: o.kind = K_OR, pops = 2; break;
      case 2: o.kind = K_AND, pops = 2; break;
      case 3: case 4: case 5: case 6: case 7: case 8: o.kind = K_CMP, pops = 2; break;
      case 9: case 10: case 11: case 12: case 13: o.kind = K_ARITH, pops = 2; break;
      case 18: o.kind = K_NOT, pops = 1; break;
      case 54: o.kind = K_NEG, pops = 1; break;
      case 21: o.kind = K_LITERAL, o.value = numeric_literals[code[++pc]]; break;
      case 74: {
        o.kind = K_VAR, o.arg = code[++pc];
        auto at = std::find(b->vars.begin(), b->vars.end(), o.arg);
        o.operand = (int32_t)(at - b->vars.begin());
        if (at == b->vars.end()) b->vars.push_back(o.arg);
        break;
      }
      case 76: o.kind = K_OBSNO; break;
      case 77:
        // v[_N]: the subscript's target is the group's last observation, at
        // or after every observation of the range, so that its cell is the
        // same whether read before a block's stores or before each one.
        if (pc + 2 <= rec->code_last && code[pc + 1] == 75) {
          o.kind = K_AT_LAST, o.arg = code[pc + 2];
          pc += 2;
          break;
        }
        o.kind = K_NOBS;
        break;
      case 22:
        if (!every_obs) return false;
        o.kind = K_SUM, o.arg = code[++pc], pops = 1;
        if (o.arg < 1 || o.arg > EXPR_NSUMS) return false;
        break;
      case 84: o.kind = K_CONS; break;
      case 85: o.kind = K_RC; break;
      case 135: o.kind = K_DUP, pops = 1, pushes = 2; break;
      case 79: {
        o.kind = K_COND, o.arg = code[++pc];
        if (o.arg != 3 && o.arg != 4) return false;
        pops = o.arg;
        break;
      }
      case 209: o.kind = K_MISS_START, pushes = 0; break;
      case 210: o.kind = K_MISS_ARG, pops = 1, pushes = 0; break;
      case 212: o.kind = K_MISS_END; break;
      case 73: o.kind = K_GROUP, pops = 1; break;
      default: {
        // One call of the generator (uniform(), uniform0()) when every
        // observation is evaluated in order: its draws come in the same
        // order by blocks as one observation at a time.  A second call
        // would draw in another order.
        if ((op == 98 || op == 20) && every_obs && !drawn && fn_can_run(op)) {
          drawn = true;
          o.kind = op == 98 ? K_UNIFORM : K_FNCALL, o.arg = 0;
          o.operand = expr_operand_count(op) ? code[++pc] : 0;
          break;
        }
        if (fn_can_run(op)) {
          if (!fn_pure_numeric(op, &o.fn)) return false;
          o.operand = expr_operand_count(op) ? code[++pc] : 0;
          const int m = o.fn.nargs >= 0 ? o.fn.nargs : o.operand;
          if (m < 1) return false;
          o.kind = o.fn.n1 ? K_FN1 : o.fn.n2 ? K_FN2 : K_FNCALL;
          if (o.fn.n1 == fn_abs) o.kind = K_ABS;
          if (o.fn.n1 == math_ln && o.fn.miss_dot) o.kind = K_LN;
          o.arg = m;
          pops = m;
          break;
        }
        if (!is_marker(op)) return false;  // texts, subscripts, sum(), matrices ...
        pc += expr_operand_count(op);
        continue;
      }
    }
    if (h < pops) return false;
    h -= pops;
    o.at = h;
    if (o.kind == K_DUP) o.at = h + 1;  // the copy goes above the original
    h += pushes;
    top = std::max(top, h);
    b->ops.push_back(o);
  }
  if (h < 1) return false;
  b->var_row0 = top;
  b->stack.assign(((size_t)top + b->vars.size()) * EVBLK_SIZE, 0.0);
  b->flags.assign(EVBLK_SIZE, 0.0);
  b->ready = true;
  return true;
}

// The library's functions that compute from their arguments alone (no
// table loaded on first use, no generator, no state between calls), which
// the pool's workers may run at once.
static bool pool_safe_function(int op) {
  switch (op) {
    case 19: case 53: case 55: case 56: case 57: case 60: case 61: case 62: case 63: case 65:
    case 66: case 67: case 68: case 72: case 196: case 197:               // elementary
    case 235: case 236: case 237: case 238: case 239: case 240:           // logit .. atanh
    case 58: case 59: case 69: case 253: case 254:                        // the normal's
    case 93: case 94: case 95: case 96: case 97: case 151:                // dates
    case 146: case 147: case 148: case 149: case 150: case 152: case 153: case 154: case 155:
    case 156: case 157: case 158: case 159:
    case 90: case 108: case 199: case 248: case 178: case 198:            // mod .. clip
    case 87: case 88: case 89: case 180: case 78: case 204:               // max .. irecode
      return true;
    default:
      return false;
  }
}

EvalPoolUse evblk_pool_use(const EvalBlock &b, int target) {
  if (!b.ready) return EVBLK_POOL_NONE;
  EvalPoolUse use = EVBLK_POOL_RANGES;
  for (const EvalBlockOp &o : b.ops) {
    switch (o.kind) {
      case K_SUM: use = EVBLK_POOL_GROUPS; break;
      case K_AT_LAST:
        if (o.arg == target) use = EVBLK_POOL_GROUPS;
        break;
      case K_UNIFORM: return EVBLK_POOL_NONE;
      case K_FN1: case K_FN2: case K_FNCALL: case K_ABS: case K_LN:
        if (!pool_safe_function(o.op)) return EVBLK_POOL_NONE;
        break;
      default: break;
    }
  }
  return use;
}

// The cells fetched ahead of a block's pass: the lines of the cells the
// program reads, and the cell at store for writing.
struct AheadCells {
  RecordLines reads;
  size_t store = 0;
  bool stores = false;
};

// Starts fetching the cells of observation i's record that the pass will
// touch (nothing for an i past the data).
[[gnu::always_inline]] static inline void fetch_ahead(int32_t i, const AheadCells &a) {
  if (i > dataset.N) return;
  const unsigned char *p = dataset.base + (size_t)dataset.map[i - 1] * (size_t)dataset.width;
  a.reads.prefetch(p);
  if (a.stores) __builtin_prefetch(p + a.store, 1);
}

// The records of observations obs .. obs + n - 1, found once per block for
// every variable the program reads (and for the caller's stores); with M
// double variables, their cells are taken in the same pass, each record's
// cells together, into the rows out[0 .. M - 1] (offsets off).
template <int M>
static void find_records(unsigned char **__restrict rec, int32_t obs, int n,
                         std::array<double *, 3> out, std::array<size_t, 3> off, const AheadCells &ahead) {
  unsigned char *base = dataset.base;
  const size_t width = (size_t)dataset.width;
  const int32_t *map = dataset.map + obs - 1;
  for (int k = 0; k < n; ++k) {
    fetch_ahead(obs + k + DATA_PREFETCH_AHEAD, ahead);
    unsigned char *p = base + (size_t)map[k] * width;
    rec[k] = p;
    for (int j = 0; j < M; ++j) memcpy(out[j] + k, p + off[j], 8);
  }
}

// The cells of variable v in the records found.
static void fetch(double *__restrict out, int v, const unsigned char *const *rec, int n) {
  const size_t off = (size_t)var_table.offsets[v - 1];
  with_cell_reader(var_table.types[v - 1], [&](auto read) {
    for (int k = 0; k < n; ++k) out[k] = read(rec[k] + off);
  });
}

// The operators run over whole rows, whatever the count of observations:
// a fixed count lets the compiler use vector instructions, and the values
// past the block's end are never read.
template <typename F>
static inline void binary(double *__restrict l, const double *__restrict r, int, F f) {
  for (int k = 0; k < EVBLK_SIZE; ++k) l[k] = f(l[k], r[k]);
}

// Both operands below "." (written without a jump, so that the loops run
// on vectors; the operation on a missing operand is computed and dropped).
static inline bool both_valid(double a, double b) { return (a < sys_missing) & (b < sys_missing); }
// ok ? v : "."; both sides are computed, so the choice needs no jump.
static inline double valid_or_missing(bool ok, double v) { return ok ? v : sys_missing; }

static void arith(int op, double *__restrict l, const double *__restrict r, int n) {
  switch (op) {
    case 9: binary(l, r, n, [](double a, double b) { return valid_or_missing(both_valid(a, b), a + b); }); break;
    case 10: binary(l, r, n, [](double a, double b) { return valid_or_missing(both_valid(a, b), a - b); }); break;
    case 11: binary(l, r, n, [](double a, double b) { return valid_or_missing(both_valid(a, b), a * b); }); break;
    case 12:
      binary(l, r, n, [](double a, double b) { return miss(a) || miss(b) ? sys_missing : math_pow(a, b); });
      break;
    default:
      binary(l, r, n, [](double a, double b) {
        return valid_or_missing(both_valid(a, b) & (b != 0), a / b);
      });
      break;
  }
}

static void compare(int op, double *__restrict l, const double *__restrict r, int n) {
  auto with = [&](auto t) {
    binary(l, r, n, [t](double a, double b) { return t(cmp_operand(a), cmp_operand(b)) ? 1.0 : 0.0; });
  };
  switch (op) {
    case 3: with([](double a, double b) { return a == b; }); break;
    case 4: with([](double a, double b) { return a != b; }); break;
    case 5: with([](double a, double b) { return a >= b; }); break;
    case 6: with([](double a, double b) { return a <= b; }); break;
    case 7: with([](double a, double b) { return a < b; }); break;
    default: with([](double a, double b) { return a > b; }); break;
  }
}

void evblk_run(EvalBlock *b, int32_t obs, int n, double *out) {
  CompiledExpr *rec = b->rec;
  // The window as the entry points read it at every call.
  const EvalWindow w = eval_window_source();
  rec->obs_first = w.obs_first, rec->obs_last = w.obs_last;
  rec->grp_first = w.grp_first, rec->grp_last = w.grp_last;
  evblk_run_on(b, w, rec->sums, obs, n, out);
}

void evblk_run_on(EvalBlock *b, const EvalWindow &w, double *sums, int32_t obs, int n, double *out) {
  double *const st = b->stack.data();
  auto row = [st](int32_t t) { return st + (size_t)t * EVBLK_SIZE; };
  // The variables' cells: up to three doubles in the pass that finds the
  // records, any others each in a pass of its own.  Types and offsets are
  // read at every block, since a promotion between blocks changes them.
  {
    const int m = (int)b->vars.size();
    AheadCells ahead;
    for (int j = 0; j < m; ++j) {
      const int v = b->vars[(size_t)j];
      ahead.reads.add((size_t)var_table.offsets[v - 1], (size_t)type_width(var_table.types[v - 1]));
    }
    if (b->store_var > 0) {
      ahead.store = (size_t)var_table.offsets[b->store_var - 1];
      ahead.stores = true;
    }
    std::array<double *, 3> out{};
    std::array<size_t, 3> off{};
    bool doubles = m <= 3;
    for (int j = 0; j < m && doubles; ++j) {
      const int v = b->vars[(size_t)j];
      doubles = var_table.types[v - 1] == TYPE_DOUBLE;
      out[(size_t)j] = row(b->var_row0 + j);
      off[(size_t)j] = (size_t)var_table.offsets[v - 1];
    }
    switch (doubles ? m : 0) {
      case 1: find_records<1>(b->records, obs, n, out, off, ahead); break;
      case 2: find_records<2>(b->records, obs, n, out, off, ahead); break;
      case 3: find_records<3>(b->records, obs, n, out, off, ahead); break;
      default:
        find_records<0>(b->records, obs, n, out, off, ahead);
        for (int j = 0; j < m; ++j) fetch(row(b->var_row0 + j), b->vars[(size_t)j], b->records, n);
        break;
    }
  }
  double *flags = b->flags.data();
  auto fill = [n](double *d, double x) {
    for (int k = 0; k < n; ++k) d[k] = x;
  };
  for (const EvalBlockOp &o : b->ops) {
    double *d = row(o.at);
    switch (o.kind) {
      case K_LITERAL: fill(d, o.value); break;
      case K_VAR: memcpy(d, row(b->var_row0 + o.operand), sizeof(double) * (size_t)n); break;
      case K_OBSNO:
        for (int k = 0; k < n; ++k) d[k] = (double)(obs + k) - w.grp_first + 1;
        break;
      case K_NOBS: fill(d, (double)w.grp_last - w.grp_first + 1); break;
      case K_AT_LAST: {
        const int32_t t = w.grp_last;
        fill(d, t >= 1 && t <= dataset.N && t >= w.grp_first ? data_getnum(o.arg, t) : sys_missing);
        break;
      }
      case K_SUM: {
        // The evaluator's running sum, started afresh at the window's first
        // observation.
        double s = sums[o.arg - 1];
        for (int k = 0; k < n; ++k) {
          if (obs + k == w.obs_first) s = 0;
          s += miss(d[k]) ? 0 : d[k];
          d[k] = s;
        }
        sums[o.arg - 1] = s;
        break;
      }
      case K_CONS: fill(d, 1); break;
      case K_RC: fill(d, capture_rc); break;
      case K_OR: binary(d, row(o.at + 1), n, [](double l, double r) { return l == 0 && r == 0 ? 0.0 : 1.0; }); break;
      case K_AND: binary(d, row(o.at + 1), n, [](double l, double r) { return l != 0 && r != 0 ? 1.0 : 0.0; }); break;
      case K_CMP: compare(o.op, d, row(o.at + 1), n); break;
      case K_ARITH: arith(o.op, d, row(o.at + 1), n); break;
      case K_NOT:
        for (int k = 0; k < n; ++k) d[k] = d[k] == 0 ? 1 : 0;
        break;
      case K_NEG:
        for (int k = 0; k < n; ++k) d[k] = miss(d[k]) ? sys_missing : -d[k];
        break;
      case K_DUP: memcpy(d, row(o.at - 1), sizeof(double) * (size_t)n); break;
      case K_COND: {
        // x on top, then a, b and (with four arguments) c below it.
        const double *x = row(o.at + o.arg - 1), *a = row(o.at + o.arg - 2), *bb = row(o.at + o.arg - 3);
        const double *c = o.arg == 4 ? row(o.at) : nullptr;
        for (int k = 0; k < n; ++k) {
          double v;
          if (c && miss(x[k])) v = c[k];
          else v = x[k] != 0 ? a[k] : bb[k];
          d[k] = v;
        }
        break;
      }
      case K_MISS_START: fill(flags, 0); break;
      case K_MISS_ARG:
        for (int k = 0; k < n; ++k)
          if (miss(d[k])) flags[k] = 1;
        break;
      case K_MISS_END: memcpy(d, flags, sizeof(double) * (size_t)n); break;
      case K_GROUP: {
        const int32_t f = w.obs_first, l = w.obs_last;
        for (int k = 0; k < n; ++k) {
          const double x = d[k];
          double v = sys_missing;
          if (!miss(x)) {
            if (x > 0 && f < l)
              v = std::floor(((double)(obs + k) - f) * (x - 0.000001) / ((double)l - f) + 1);
            else if (f == l)
              v = 1;
          }
          d[k] = v;
        }
        break;
      }
      case K_ABS:
        // fn_abs: "." for a missing value, else the magnitude.
        for (int k = 0; k < EVBLK_SIZE; ++k) d[k] = valid_or_missing(!is_missing(d[k]), std::fabs(d[k]));
        break;
      case K_LN:
        // The library's row: "." for a missing value, else math_ln.
        for (int k = 0; k < n; ++k) d[k] = is_missing(d[k]) ? sys_missing : math_ln(d[k]);
        break;
      case K_FN1: {
        double (*f)(double) = o.fn.n1;
        if (o.fn.miss_dot) {
          for (int k = 0; k < n; ++k) d[k] = is_missing(d[k]) ? sys_missing : f(d[k]);
        } else {
          for (int k = 0; k < n; ++k) d[k] = f(d[k]);
        }
        break;
      }
      case K_FN2: {
        // The first argument is on top: f(top, the one below), into the lower row.
        double (*f)(double, double) = o.fn.n2;
        const double *first = row(o.at + 1);
        for (int k = 0; k < n; ++k) {
          const double a = first[k], bb = d[k];
          d[k] = o.fn.miss_dot && (is_missing(a) || is_missing(bb)) ? sys_missing : f(a, bb);
        }
        break;
      }
      case K_UNIFORM: rng_uniform_block(d, n); break;
      case K_FNCALL: {
        // The library's own call on a stack of this observation's arguments.
        double args[EXPR_STACK_MAX];
        char texts[1][STR_SLOT_SIZE];
        for (int k = 0; k < n; ++k) {
          for (int i = 0; i < o.arg; ++i) args[i] = row(o.at + i)[k];
          int ns = o.arg, ss = 0;
          fn_call(o.op, o.operand, args, ns, texts, ss);
          d[k] = args[0];
        }
        break;
      }
    }
  }
  const double *r = row(0);
  for (int k = 0; k < n; ++k) out[k] = std::isfinite(r[k]) ? r[k] : sys_missing;
}
