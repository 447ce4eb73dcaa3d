// The evaluator's run loop: one switch over the opcode in one loop, with the
// numeric and string stacks on the frame, so that an evaluation allocates
// nothing.  Operators, operands, sum(), cond(), missing() and group().
#include "engine/expr/eval.h"

#include <cmath>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/expr/evalmatrix.h"
#include "engine/expr/funcdispatch.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/prefix.h"
#include "engine/interp/tsops.h"
#include "engine/interp/version.h"

// Runs a compiled expression for one observation: the loop fetches opcodes from rec->code, and
// they pop and push on a numeric and a string stack held on the frame. Operands sit inline after
// their opcode and are consumed by advancing pc, so a miscounted operand would be run as an
// opcode. The answer is the bottom entry of the stack that result_kind names. The two entry points
// at the end first load the observation window into rec, which sums, subscripts and group counts
// depend on. Running sums stay in rec between calls, so the order in which observations are
// evaluated matters.
static_assert(EVAL_STR_SIZE == STR_SLOT_SIZE, "the library's texts work in the evaluator's slots");

// Holds the latest numeric result. A string program, or one that ends with an empty numeric stack,
// leaves the earlier value in place.
double expr_result = 0;

static EvalWindow default_window() {
  int32_t n = dataset.N;
  return EvalWindow{1, n, 1, n};
}
// A replaceable hook; the default treats the whole dataset as one window and one group.
eval_window_fn eval_window_source = default_window;

// Missing is "not below ." so that infinities and NaNs count.
static inline bool miss(double x) { return !(x < sys_missing); }

// An operand of a comparison: an infinity or a NaN becomes ".", and without
// modern missing values every missing value does.
static inline double cmp_operand(double x) {
  if (!std::isfinite(x)) return sys_missing;
  if (!modern_missing && x >= sys_missing) return sys_missing;
  return x;
}

// dst needs room for EVAL_STR_KEEP characters and the terminator; a longer source is cut.
static inline void str_copy(char *dst, const char *src) {
  size_t n = strnlen(src, EVAL_STR_KEEP);
  memcpy(dst, src, n);
  dst[n] = '\0';
}

// eval_expr does not ask this itself: it skips an unknown opcode with its operands, so a caller
// that wants to refuse such a program has to ask first.
bool eval_can_run(int op) {
  switch (op) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10:
    case 11: case 12: case 13: case 18: case 21: case 22: case 23:
    case 35: case 36: case 37: case 38: case 39: case 40: case 41: case 42: case 43:
    case 54: case 73: case 74: case 75: case 76: case 77: case 79: case 84: case 85:
    case 91: case 110: case 135: case 209: case 210: case 211: case 212:
      return true;
    default:
      return (op >= 273 && op <= 279) || (op >= 282 && op <= 291) || fn_can_run(op) ||
             evalmat_is_op(op);
  }
}

void eval_expr(CompiledExpr *rec, int32_t obs, char *out) {
  double num[EXPR_STACK_MAX];
  char str[EXPR_STRSTACK_MAX][EVAL_STR_SIZE];
  int ns = 0, ss = 0;  // stack heights
  bool any_missing = false;
  const int16_t *code = rec->code;
  const int32_t last = rec->code_last;
  // An observation outside the data reads missing values.
  const bool in_data = obs >= 1 && obs <= dataset.N;
  // A program that builds matrices runs only inside eval_expr_matrix.
  if (rec->has_matrix && !evalmat_armed) {
    // Both kinds of result are set, so the caller finds missing or an empty text whichever one it
    // reads.
    expr_result = sys_missing;
    if (out) out[0] = '\0';
    return;
  }

  // The running sums restart only when the window's first observation is evaluated. A pass that
  // begins elsewhere carries on from the totals already in rec.
  if (obs == rec->obs_first)
    for (int k = 0; k <= rec->sum_last && k < EXPR_NSUMS; k++) rec->sums[k] = 0;

  for (int32_t pc = 0; pc <= last; pc++) {
    const int op = code[pc];
    switch (op) {
      // ---- numeric operators -------------------------------------------------
      case 1: {  // |
        // The right operand is popped by value, while l refers to the slot that becomes the new
        // top, so assigning to it stores the result. A missing value is not 0 and therefore counts
        // as true.
        double r = num[--ns], &l = num[ns - 1];
        l = (l == 0 && r == 0) ? 0 : 1;
        break;
      }
      case 2: {  // &
        double r = num[--ns], &l = num[ns - 1];
        l = (l != 0 && r != 0) ? 1 : 0;
        break;
      }
      case 3: case 4: case 5: case 6: case 7: case 8: {
        // Both sides are normalised first, so a NaN compares equal to "." instead of unequal to
        // everything.
        double r = cmp_operand(num[--ns]);
        double l = cmp_operand(num[ns - 1]);
        bool t;
        switch (op) {
          case 3: t = l == r; break;
          case 4: t = l != r; break;
          case 5: t = l >= r; break;
          case 6: t = l <= r; break;
          case 7: t = l < r; break;
          default: t = l > r; break;
        }
        num[ns - 1] = t ? 1 : 0;
        break;
      }
      case 9: case 10: case 11: case 12: case 13: {
        double r = num[--ns], &l = num[ns - 1];
        // Any missing operand gives plain ".", whichever missing value it was. A result that
        // overflows to infinity stays on the stack, but the next arithmetic operator treats it as
        // missing.
        if (miss(l) || miss(r)) {
          l = sys_missing;
          break;
        }
        switch (op) {
          case 9: l = l + r; break;
          case 10: l = l - r; break;
          case 11: l = l * r; break;
          case 12: l = math_pow(l, r); break;
          default: l = r == 0 ? sys_missing : l / r; break;
        }
        break;
      }
      case 18: num[ns - 1] = num[ns - 1] == 0 ? 1 : 0; break;
      case 54: num[ns - 1] = miss(num[ns - 1]) ? sys_missing : -num[ns - 1]; break;

      // ---- string operators --------------------------------------------------
      case 23: {  // concatenation, cut to 244 characters
        char *l = str[ss - 2];
        const char *r = str[ss - 1];
        // regexr() leaves texts of 245 characters: the left one is cut too.
        size_t ln = strnlen(l, EVAL_STR_KEEP);
        size_t rn = strnlen(r, EVAL_STR_KEEP);
        // The left text has priority: 200 characters joined with 100 keep all of the left and 44
        // of the right. The result stays in the left slot.
        if (ln + rn > EVAL_STR_KEEP) rn = EVAL_STR_KEEP - ln;
        memcpy(l + ln, r, rn);
        l[ln + rn] = '\0';
        ss--;
        break;
      }
      case 38: case 39: case 40: case 41: case 42: case 43: {
        // strcmp compares as unsigned char.
        int c = strcmp(str[ss - 2], str[ss - 1]);
        ss -= 2;
        bool t;
        switch (op) {
          case 38: t = c == 0; break;
          case 43: t = c != 0; break;
          case 39: t = c >= 0; break;
          case 40: t = c <= 0; break;
          case 41: t = c < 0; break;
          default: t = c > 0; break;
        }
        num[ns++] = t ? 1 : 0;
        break;
      }

      // ---- operands ----------------------------------------------------------
      case 21: num[ns++] = numeric_literals[code[++pc]]; break;
      case 35: str_copy(str[ss++], string_literals + code[++pc]); break;
      case 74: {
        const int v = code[++pc];
        num[ns++] = in_data ? data_getnum(v, obs) : sys_missing;
        break;
      }
      case 109: {
        // The operators are parsed again at every evaluation.
        static tsop eval_op;
        const char *ops = string_literals + code[++pc];
        const int v = code[++pc];
        const bool ok = in_data && tsop_parse(&eval_op, ops) == 0;
        num[ns++] = ok ? ts_getnum(&eval_op, v, obs) : sys_missing;
        break;
      }
      case 37: {
        const int v = code[++pc];
        if (in_data) data_getstr(v, obs, str[ss]);
        else str[ss][0] = '\0';
        ss++;
        break;
      }
      case 75: case 36: {
        const int v = code[++pc];
        double s = num[--ns];
        int64_t target = 0;
        bool inside = false;
        // The range is tested before the cast because converting a NaN or an oversized double to
        // an integer is undefined; a NaN fails both comparisons. Subscripts count from 1 within
        // the group and are truncated: with grp_first = 11, a subscript of 2.7 reads observation
        // 12.
        if (s >= -2147483648.0 && s <= 2147483647.0) {
          target = (int64_t)std::trunc(s) + rec->grp_first - 1;
          inside = target >= rec->grp_first && target <= rec->grp_last && target >= 1 &&
                   target <= dataset.N;
        }
        if (op == 75) {
          num[ns++] = inside ? data_getnum(v, (int)target) : sys_missing;
        } else if (inside) {
          data_getstr(v, (int)target, str[ss++]);
        } else {
          str[ss++][0] = '\0';
        }
        break;
      }
      // The position counts from 1 within the group, so observation 12 of a group that starts at
      // 11 gives 2.
      case 76: num[ns++] = (double)obs - rec->grp_first + 1; break;
      case 77: num[ns++] = (double)rec->grp_last - rec->grp_first + 1; break;
      case 84: num[ns++] = 1; break;
      case 85: num[ns++] = capture_rc; break;
      case 135: num[ns] = num[ns - 1]; ns++; break;

      // ---- sum(), cond(), missing(), group() ---------------------------------
      case 22: {
        // The operand numbers sums from 1, the array from 0. A missing value adds nothing, so the
        // total carries on past it.
        const int k = code[++pc];
        double x = num[ns - 1];
        rec->sums[k - 1] += miss(x) ? 0 : x;
        num[ns - 1] = rec->sums[k - 1];
        break;
      }
      case 79: {
        // n counts the condition and its branches, all evaluated already. From the top down lie x,
        // the true branch, the false branch and, with n = 4, the missing branch: cond(1, 7, 9)
        // picks 7 and leaves one entry. Without a fourth argument a missing x is nonzero and takes
        // the true branch.
        const int n = code[++pc];
        double x = num[ns - 1];
        double v;
        if (n == 4 && miss(x)) v = num[ns - 4];
        else v = x != 0 ? num[ns - 2] : num[ns - 3];
        ns -= n - 1;
        num[ns - 1] = v;
        break;
      }
      case 110: {
        const int n = code[++pc];
        double x = num[--ns];
        int pick;  // 0 the first string branch
        if (n == 4 && miss(x)) pick = 2;
        else pick = x != 0 ? 0 : 1;
        // The condition came off the numeric stack, so only n - 1 texts are here. With n = 3 and
        // ss = 5, deepest is 3; a true x copies slot 4 down to it, and a false x already has its
        // text there, so the copy is skipped.
        int deepest = ss - (n - 1);
        int chosen = ss - 1 - pick;
        if (chosen != deepest) memcpy(str[deepest], str[chosen], strlen(str[chosen]) + 1);
        ss = deepest + 1;
        break;
      }
      // Opcodes 209 to 212 work as a sequence: clear the flag, fold in each numeric or string
      // argument, then push the answer. An empty text counts as missing.
      case 209: any_missing = false; break;
      case 210: any_missing |= miss(num[--ns]); break;
      case 211: any_missing |= str[--ss][0] == '\0'; break;
      case 212: num[ns++] = any_missing ? 1 : 0; break;
      case 73: {
        double x = num[ns - 1];
        const int32_t f = rec->obs_first, l = rec->obs_last;
        double v = sys_missing;
        if (!miss(x)) {
          // Spreads the window over x groups by position. With f = 1, l = 10 and x = 5,
          // observation 1 gives 1 and observation 10 gives floor(5.999999) = 5; without the small
          // subtraction the last one would land in group 6. The f < l test also keeps the divisor
          // from being 0.
          if (x > 0 && f < l)
            v = std::floor(((double)obs - f) * (x - 0.000001) / ((double)l - f) + 1);
          else if (f == l)
            v = 1;
        }
        num[ns - 1] = v;
        break;
      }
      default:
        // Built-in functions go to the library's calls; markers, no-ops and
        // words that are no opcode only skip their operands.
        if (evalmat_is_op(op)) {
          const int operand = expr_operand_count(op) ? code[++pc] : 0;
          evalmat_run(op, operand, num, ns, str, ss);
        } else if (fn_can_run(op)) {
          const int operand = expr_operand_count(op) ? code[++pc] : 0;
          fn_call(op, operand, num, ns, str, ss);
        } else {
          pc += expr_operand_count(op);
        }
        break;
    }
  }
  if (rec->result_kind == EXPR_STRING) {
    if (out && ss > 0) {
      // Up to 245 characters: a regexr() result keeps its last one.
      size_t n = strnlen(str[0], EVAL_STR_SIZE - 1);
      memcpy(out, str[0], n);
      out[n] = '\0';
    }
  } else if (ns > 0) {
    expr_result = num[0];
  }
}

static void fill_window(CompiledExpr *rec) {
  // The window is fetched again for each evaluation, so a change of hook or dataset size takes
  // effect at once. Code that calls eval_expr directly must have set these four fields itself.
  EvalWindow w = eval_window_source();
  rec->obs_first = w.obs_first;
  rec->obs_last = w.obs_last;
  rec->grp_first = w.grp_first;
  rec->grp_last = w.grp_last;
}

double eval_expr_double(CompiledExpr *rec, int32_t obs) {
  fill_window(rec);
  eval_expr(rec, obs, nullptr);
  // Infinities and NaNs become "." here, while the other missing values are finite numbers and
  // pass through unchanged.
  return std::isfinite(expr_result) ? expr_result : sys_missing;
}

char *eval_expr_string(CompiledExpr *rec, int32_t obs, char *buf) {
  fill_window(rec);
  // buf must hold EVAL_STR_SIZE bytes, since the copy can fill all but the last with text and then
  // adds the terminator.
  eval_expr(rec, obs, buf);
  return buf;
}
