// Statements and function definitions.  Until the parser of statements and
// expressions is in place, only the empty statement compiles; anything else
// is refused as an invalid expression.
#include "tovi/compiler/compiler/compile.h"
#include "tovi/compiler/compiler/lexer.h"

void tovi_statement() {
  if (tovi_tok.kind == TK_EOL || tovi_tok.kind == ';') return;
  tovi_compile_fail("invalid expression");
}

void tovi_function_def() { tovi_compile_fail("invalid expression"); }
