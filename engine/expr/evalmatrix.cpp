// Matrix expressions in the evaluator.  The matrix stack holds prefixed
// names; every intermediate matrix is a temporary user matrix named "1" and
// its number, which no user matrix name can be.  A failing matrix routine
// has printed its message and throws its code back to eval_expr_matrix,
// which drops the temporaries: the target is never half-written.
#include "engine/expr/evalmatrix.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/matrix/matfuncs.h"
#include "engine/matrix/matstore.h"

// Runs the matrix part of an expression on a stack of names, not of matrices: each opcode reads
// its operands by name, writes its result under a temporary name and leaves that name on top.
// eval_expr_matrix resets the file-wide state, sets evalmat_armed and calls eval_expr_double,
// under which evalmat_run works through the opcodes. Numbers and texts come from the caller's
// stacks, whose counters evalmat_run moves itself. A nonzero return code travels back through
// check as a MatEvalFailure. Since the state is shared, an evaluation started inside another would
// wipe the outer one's stack and temporary numbers.
bool evalmat_armed = false;

namespace {

struct MatEvalFailure {
  int rc;
};

char mstk[EXPR_MATSTACK_MAX + 2][EVALMAT_SLOT];
int msp = 0;
// Highest temporary number handed out in this evaluation. Numbers are not given out again after a
// drop, so 1 to temp_count covers every temporary that drop_temps must remove.
int temp_count = 0;
bool scalar_made_matrix = false;

// A slot is the letter followed by the name, so temporary 3 is "m13": letter 'm', name "13".
bool is_temp(const char *slot) { return slot[0] == 'm' && slot[1] == '1'; }

void drop_temp(const char *slot) {
  if (is_temp(slot)) mat_drop_ns(slot + 1, MAT_USER_TYPE);
}

void drop_temps() {
  for (int k = 1; k <= temp_count; ++k) {
    char name[16];
    snprintf(name, sizeof name, "1%d", k);
    mat_drop_ns(name, MAT_USER_TYPE);
  }
  temp_count = 0;
}

// The name is cut to 32 characters, which with the letter and the NUL fills the 34 bytes of a
// slot.
void push(char letter, const char *name) {
  if (msp >= EXPR_MATSTACK_MAX + 2) return;
  mstk[msp][0] = letter;
  snprintf(mstk[msp] + 1, EVALMAT_SLOT - 1, "%.32s", name);
  ++msp;
}

void check(int rc) {
  if (rc) throw MatEvalFailure{rc};
}

// Where an operation on a (and b) writes: a temporary operand, else a new
// temporary.
void result_slot(char *out, const char *a, const char *b) {
  // Reusing a temporary saves a matrix, and a named user matrix is never chosen for writing. With
  // a = "mA" and b = "m12" the result goes to "m12"; with two user matrices and temp_count at 2 it
  // goes to "m13". The routine called next may therefore get the same name as operand and result.
  if (a && is_temp(a)) strcpy(out, a);
  else if (b && is_temp(b)) strcpy(out, b);
  else snprintf(out, EVALMAT_SLOT, "m1%d", ++temp_count);
}

// Replaces the n operands on top by the result, dropping operand
// temporaries that the result did not reuse.
void finish(int n, const char *res) {
  // With operands "m11" and "m12" and result "m11", only "m12" is dropped. Dropping a slot equal
  // to res would delete the matrix just computed.
  for (int k = 0; k < n; ++k) {
    const char *slot = mstk[msp - 1 - k];
    if (strcmp(slot, res) != 0) drop_temp(slot);
  }
  msp -= n;
  strcpy(mstk[msp++], res);
}

// A number made a 1 x 1 temporary with "|" names, on top or below the top.
void scalar_to_matrix(double x, bool below) {
  char res[EVALMAT_SLOT];
  snprintf(res, sizeof res, "m1%d", ++temp_count);
  check(mat_store_scalar1(res, x, true, true));
  scalar_made_matrix = true;
  // The number was the left operand but its matrix is made last, so the top name moves up and the
  // new one goes beneath it. For 5 + A the stack goes from "mA" to "m11", "mA", and the operators
  // then find the left operand at top(1).
  if (below && msp > 0) {
    memcpy(mstk[msp], mstk[msp - 1], EVALMAT_SLOT);
    memcpy(mstk[msp - 1], res, EVALMAT_SLOT);
    ++msp;
  } else {
    strcpy(mstk[msp++], res);
  }
}

// Pops the matrix of a scalar function, dropping it when a temporary.
void pop_scalar_operand(char *slot) {
  // Copies the name and shortens the stack, no more; the caller calls release once it has read the
  // matrix.
  strcpy(slot, mstk[--msp]);
}
void release(const char *slot) { drop_temp(slot); }

double finite_or_missing(double x) { return std::isfinite(x) ? x : sys_missing; }

}  // namespace

// Keep this list in step with evalmat_run: an opcode accepted here without a case there falls into
// its default branch, which pops one matrix and ends in matsc_issym.
bool evalmat_is_op(int op) {
  switch (op) {
    case 44: case 45: case 46: case 47: case 48: case 49: case 50: case 51: case 52:
    case 111: case 112: case 113: case 114: case 115: case 116: case 117: case 118: case 119:
    case 120: case 121: case 122: case 123: case 124: case 125: case 126: case 127: case 128:
    case 129: case 130: case 131: case 132: case 133: case 134: case 136: case 137: case 138:
    case 139: case 143: case 144: case 145: case 206: case 207: case 208: case 229:
      return true;
    default:
      return false;
  }
}

void evalmat_run(int op, int operand, double *num, int &ns, char (*str)[EVAL_STR_SIZE], int &ss) {
  char res[EVALMAT_SLOT];
  // Slot k counted from the top, 0 being the top. The pointer leads into mstk itself, so it must
  // be used before the stack changes.
  auto top = [&](int k) -> const char * { return mstk[msp - 1 - k]; };
  switch (op) {
    // ---- names ----------------------------------------------------------------
    case 112: push('m', string_literals + operand); return;
    case 143: push('e', string_literals + operand); return;
    case 144: push('r', string_literals + operand); return;
    case 145: push('R', string_literals + operand); return;
    case 111: push('m', str[--ss]); return;

    // ---- constructors -----------------------------------------------------------
    case 113: {
      const double n = num[--ns];
      result_slot(res, nullptr, nullptr);
      check(mat_fn_identity(res, n));
      strcpy(mstk[msp++], res);
      return;
    }
    case 114: {
      // The last argument is on top, so the numbers come off in reverse of r, c, z.
      const double z = num[--ns], c = num[--ns], r = num[--ns];
      result_slot(res, nullptr, nullptr);
      check(mat_fn_constant(res, r, c, z));
      strcpy(mstk[msp++], res);
      return;
    }
    case 115: {
      const double c = num[--ns], r = num[--ns];
      result_slot(res, nullptr, nullptr);
      check(mat_fn_uniform(res, r, c));
      strcpy(mstk[msp++], res);
      return;
    }
    case 117: scalar_to_matrix(num[--ns], true); return;
    case 119: scalar_to_matrix(num[--ns], false); return;
    case 134: {
      char name[EVALMAT_SLOT];
      // Skips the letter, since mat_fn_get takes the bare name. The slot is popped without a drop
      // because it holds only a name to look up.
      strcpy(name, top(0) + 1);
      --msp;
      result_slot(res, nullptr, nullptr);
      check(mat_fn_get(res, name));
      strcpy(mstk[msp++], res);
      return;
    }

    // ---- operators on two matrices ------------------------------------------------
    case 118: case 120: case 124: case 125: case 126: case 206: {
      const char *a = top(1), *b = top(0);
      result_slot(res, a, b);
      int rc;
      switch (op) {
        case 118: rc = mat_op_add(res, a, b); break;
        case 120: rc = mat_op_mult(res, a, b); break;
        case 124: rc = mat_op_coljoin(res, a, b); break;
        case 125: rc = mat_op_rowjoin(res, a, b); break;
        case 126: rc = mat_op_kron(res, a, b); break;
        default: rc = mat_op_hadamard(res, a, b); break;
      }
      check(rc);
      finish(2, res);
      return;
    }

    // ---- one matrix ------------------------------------------------------------------
    case 116: case 121: case 122: case 123: case 127: case 128: case 129: case 130: case 131:
    case 132: case 133: case 207: {
      double x = 0;
      if (op == 121 || op == 122 || op == 133) x = num[--ns];
      if (op == 116) x = -1;
      if (op == 121) {
        // The second test is written as a negation so that NaN, which fails every comparison, is
        // refused along with missing values.
        if (x == 0 || !(x < sys_missing)) check(err_report(504));
        // Division becomes scaling by the reciprocal: A / 4 calls mat_op_scale with 0.25.
        x = 1 / x;
      }
      const char *a = top(0);
      result_slot(res, a, nullptr);
      int rc;
      switch (op) {
        case 116: case 121: case 122: rc = mat_op_scale(res, a, x); break;
        case 123: rc = mat_op_transpose(res, a); break;
        case 127: rc = mat_fn_invsym(res, a); break;
        case 128: rc = mat_fn_corr(res, a); break;
        case 129: rc = mat_fn_diag(res, a); break;
        case 130: rc = mat_fn_vecdiag(res, a); break;
        case 131: rc = mat_fn_cholesky(res, a); break;
        case 132: rc = mat_fn_inv(res, a); break;
        case 133: rc = mat_fn_sweep(res, a, x); break;
        default: rc = mat_fn_vec(res, a); break;
      }
      check(rc);
      finish(1, res);
      return;
    }
    case 138: {
      const double c2 = num[--ns], c1 = num[--ns], r2 = num[--ns], r1 = num[--ns];
      const char *a = top(0);
      result_slot(res, a, nullptr);
      check(mat_subscript_block(res, a, r1, r2, c1, c2));
      finish(1, res);
      return;
    }

    // ---- subscripts by name ---------------------------------------------------------
    case 136: case 137: {
      // For opcode 137 the operand picks one bound: 2 the first column, 4 the last column, 3 the
      // last row, 1 the first row. Opcode 136 pushes both bounds.
      const bool columns = operand == 2 || operand == 4;
      char name[EVAL_STR_SIZE];
      strcpy(name, str[--ss]);
      int32_t first = 0, last = 0;
      const int rc = mat_subscript_name(top(0), columns, name, &first, &last);
      // Only eval_expr_matrix catches the throw, so outside it a name that is not found yields
      // missing subscripts instead.
      if (rc && evalmat_armed) check(rc);
      const double f = rc ? sys_missing : first, l = rc ? sys_missing : last;
      if (op == 136) {
        // First goes below last, the order in which opcodes 51 and 138 pop their bounds.
        num[ns++] = f;
        num[ns++] = l;
      } else {
        num[ns++] = operand > 2 ? l : f;
      }
      return;
    }

    // ---- scalar functions -------------------------------------------------------------
    case 51: {
      const double c2 = num[--ns], c1 = num[--ns], r2 = num[--ns], r1 = num[--ns];
      char a[EVALMAT_SLOT];
      pop_scalar_operand(a);
      double x = sys_missing;
      // A range counts as a number only when it is a single element, such as rows 2 to 2 and
      // columns 3 to 3. A wider one is error 198 when armed and missing otherwise.
      if (r1 == r2 && c1 == c2) x = matsc_el(a, r1, c1);
      else if (evalmat_armed) {
        release(a);
        check(err_report(198));
      }
      release(a);
      num[ns++] = x;
      return;
    }
    case 139: {
      const double j = num[--ns], i = num[--ns];
      char a[EVALMAT_SLOT];
      pop_scalar_operand(a);
      num[ns++] = matsc_el(a, i, j);
      release(a);
      return;
    }
    case 46: {
      char a[EVALMAT_SLOT], b[EVALMAT_SLOT];
      pop_scalar_operand(b);
      pop_scalar_operand(a);
      // Both matrices must be read before either is released, as they may be temporaries.
      num[ns++] = matsc_mreldif(a, b);
      release(a);
      release(b);
      return;
    }
    case 49: case 50: {
      char name[EVAL_STR_SIZE];
      strcpy(name, str[--ss]);
      char a[EVALMAT_SLOT];
      pop_scalar_operand(a);
      num[ns++] = matsc_numb(a, op == 50, name);
      release(a);
      return;
    }
    default: {
      char a[EVALMAT_SLOT];
      pop_scalar_operand(a);
      double x;
      switch (op) {
        case 44: x = matsc_trace(a); break;
        case 45: x = matsc_det(a); break;
        case 47: x = matsc_dim(a, false); break;
        case 48: x = matsc_dim(a, true); break;
        case 52: x = matsc_diag0cnt(a); break;
        case 208: x = matsc_matmissing(a); break;
        default: x = matsc_issym(a); break;
      }
      num[ns++] = finite_or_missing(x);
      release(a);
      return;
    }
  }
}

int eval_expr_matrix(CompiledExpr *rec, const char *target, char letter, double *scalar,
                     bool *is_scalar) {
  msp = 0;
  temp_count = 0;
  scalar_made_matrix = false;
  *is_scalar = false;
  evalmat_armed = true;
  double x;
  try {
    x = eval_expr_double(rec, 1);
  } catch (const MatEvalFailure &f) {
    evalmat_armed = false;
    drop_temps();
    msp = 0;
    return f.rc;
  }
  evalmat_armed = false;
  // The expression gave a number, though it may have built matrices on the way, as a trace does;
  // those are dropped here.
  if (rec->result_kind != EXPR_MATRIX || msp == 0) {
    drop_temps();
    msp = 0;
    *scalar = x;
    *is_scalar = true;
    return 0;
  }
  char dst[EVALMAT_SLOT + 2];
  matns_name(dst, target, letter);
  char src[EVALMAT_SLOT];
  strcpy(src, mstk[msp - 1]);
  msp = 0;
  // A temporary can be moved because nothing needs it afterwards. A user matrix is copied, so that
  // plain B = A leaves A in place.
  const int rc = is_temp(src) ? mat_move_prefixed(dst, src, true) : mat_copy_prefixed(dst, src, true);
  // Comes before the test of rc so that the temporaries also go when storing fails.
  drop_temps();
  if (rc) return rc;
  if (scalar_made_matrix) bar_names_fix(dst);
  return 0;
}
