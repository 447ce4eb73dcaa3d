// The compile-time type rules of expressions: the type stack that mirrors
// the machine's value stack, the rules of the operators, the checks of
// single operands and of assignments, and their mismatch messages.
#pragma once
#include <cstdint>

constexpr int TOVI_TYPE_STACK_MAX = 999;

// Rules of the two-operand operators.
enum tovi_rule : uint8_t {
  RULE_JOIN, RULE_RANGE, RULE_LOGICAL, RULE_EQUALITY, RULE_ORDERING, RULE_ADDITION,
  RULE_SUBTRACTION, RULE_MULTIPLICATION, RULE_DIVISION, RULE_POWER,
};

void tovi_tstack_reset();
void tovi_tpush(int32_t type);
int32_t tovi_tpop();
int32_t tovi_ttop(int below = 0);
int32_t tovi_tdepth();

// The result type of L op R by the rule; a mismatch abandons the
// compilation with the operator's text in the message.
int32_t tovi_rule_result(tovi_rule rule, int32_t left, int32_t right, const char *op);

// Checks of single operands; a mismatch names the description.
void tovi_check_numeric(int32_t type, const char *what);
void tovi_check_real(int32_t type, const char *what);
// The target of a dereference ("* (deref.)").
int32_t tovi_check_deref(int32_t type);
void tovi_check_pointer(int32_t type, const char *what);
void tovi_check_struct(int32_t type, const char *what);
void tovi_check_truth(int32_t type);
void tovi_check_to_pointer(int32_t type);
// The value may be assigned to the target.
void tovi_check_assign(int32_t target, int32_t value);
