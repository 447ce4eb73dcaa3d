// The operator instructions: element-wise and matrix arithmetic,
// comparisons, logic, joins, ranges and subscripts.  Each replaces its
// operands on the stack by the result; a failure sets vm_status and leaves
// the stack as it was.
#pragma once

void op_and();
void op_eq();
void op_ge();
void op_le();
void op_gt();
void op_lt();
void op_ne();
void op_not();
void op_mul();
void op_index_range();
void op_pow();
void op_store_index_range();
void op_add();
void op_sub();
void op_or();
void op_store_index_range_pop();
void op_row_join();
void op_colon_or();
void op_colon_and();
void op_colon_sub();
void op_colon_mul();
void op_colon_div();
void op_colon_eq();
void op_colon_ge();
void op_colon_le();
void op_colon_lt();
void op_colon_gt();
void op_colon_ne();
void op_colon_add();
void op_neg();
void op_transpose();
void op_div();
void op_col_join();
void op_colon_pow();
void op_kron();
void op_range_row();
void op_range_col();
void op_index2();
void op_store_index2();
void op_index1();
void op_store_index1();
void op_store_index2_pop();
void op_store_index1_pop();
void op_assign_index1();
void op_assign_index2();
void op_assign_index_range();

struct tovi_value;
// Whole equality of two values (shape, type and every element); never an
// error.  Deep equality of two structure instances (null: no instance).
bool tovi_equal(const tovi_value *x, const tovi_value *y);
bool tovi_struct_equal(const tovi_value *s, const tovi_value *t);
