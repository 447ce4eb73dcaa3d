// The expression compiler: tokens up to a terminator are gathered into an
// array, then split by precedence, so that code comes out in postfix order
// for the stack machine while the type rules run beside it.
#pragma once
#include <cstdint>

constexpr int TOVI_EXPR_TOKENS_MAX = 499;
constexpr int TOVI_POSTPONED_MAX = 8;

// Compiles the expression at the current token up to the terminator (the
// end of the line, which also stops at ";", or ";" or ")"), which it
// consumes.  True when the outermost construct has a side effect (an
// assignment, an increment or a "(void)"): its value is then not shown.
bool tovi_expr(int terminator);
// Forgets the token payloads of the last expression.
void tovi_expr_release();
