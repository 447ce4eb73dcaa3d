// The operator instructions, not written yet: each stops the run with
// status 3997 (unimplemented opcode).
#include "tovi/compiler/vm/operators.h"

#include "tovi/compiler/vm/vmregs.h"

static void unimplemented() { vm_status = 3997; }

void op_and() { unimplemented(); }
void op_eq() { unimplemented(); }
void op_ge() { unimplemented(); }
void op_le() { unimplemented(); }
void op_gt() { unimplemented(); }
void op_lt() { unimplemented(); }
void op_ne() { unimplemented(); }
void op_not() { unimplemented(); }
void op_mul() { unimplemented(); }
void op_index_range() { unimplemented(); }
void op_pow() { unimplemented(); }
void op_store_index_range() { unimplemented(); }
void op_add() { unimplemented(); }
void op_sub() { unimplemented(); }
void op_or() { unimplemented(); }
void op_store_index_range_pop() { unimplemented(); }
void op_row_join() { unimplemented(); }
void op_colon_or() { unimplemented(); }
void op_colon_and() { unimplemented(); }
void op_colon_sub() { unimplemented(); }
void op_colon_mul() { unimplemented(); }
void op_colon_div() { unimplemented(); }
void op_colon_eq() { unimplemented(); }
void op_colon_ge() { unimplemented(); }
void op_colon_le() { unimplemented(); }
void op_colon_lt() { unimplemented(); }
void op_colon_gt() { unimplemented(); }
void op_colon_ne() { unimplemented(); }
void op_colon_add() { unimplemented(); }
void op_neg() { unimplemented(); }
void op_transpose() { unimplemented(); }
void op_div() { unimplemented(); }
void op_col_join() { unimplemented(); }
void op_colon_pow() { unimplemented(); }
void op_kron() { unimplemented(); }
void op_range_row() { unimplemented(); }
void op_range_col() { unimplemented(); }
void op_index2() { unimplemented(); }
void op_store_index2() { unimplemented(); }
void op_index1() { unimplemented(); }
void op_store_index1() { unimplemented(); }
void op_store_index2_pop() { unimplemented(); }
void op_store_index1_pop() { unimplemented(); }
void op_assign_index1() { unimplemented(); }
void op_assign_index2() { unimplemented(); }
void op_assign_index_range() { unimplemented(); }
