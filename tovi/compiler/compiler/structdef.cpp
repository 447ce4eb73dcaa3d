// Structure definitions.  Until their layouts are compiled, a structure
// definition is refused as an invalid expression.
#include "tovi/compiler/compiler/compile.h"

void tovi_struct_def() { tovi_compile_fail("invalid expression"); }
