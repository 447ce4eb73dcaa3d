// Matrix expressions in the evaluator: the stack of matrix names beside the
// numeric and string stacks, the temporaries that hold intermediate
// matrices, the matrix opcodes, and the entry point that evaluates a matrix
// expression once and stores its result.
#pragma once
#include <cstdint>

#include "engine/expr/compile.h"
#include "engine/expr/eval.h"

// A matrix-stack slot: namespace letter, name of at most 32 characters, NUL.
constexpr int EVALMAT_SLOT = 34;

// True while eval_expr_matrix runs: only then may matrix-building opcodes
// run (elsewhere a program that builds matrices evaluates to missing).
extern bool evalmat_armed;

// True for the opcodes that work on the matrix stack.
bool evalmat_is_op(int op);
// Runs one matrix opcode; a failing matrix routine ends the evaluation
// (back to eval_expr_matrix) with its return code.
void evalmat_run(int op, int operand, double *num, int &ns, char (*str)[EVAL_STR_SIZE], int &ss);

// Evaluates rec once and stores a matrix result as target in the namespace
// of letter ('m' user, 'r', 'e', other: pending return()); a numeric result
// goes to *scalar and *is_scalar is set.  The target is unchanged on failure.
[[nodiscard]] int eval_expr_matrix(CompiledExpr *rec, const char *target, char letter,
                                   double *scalar, bool *is_scalar);
