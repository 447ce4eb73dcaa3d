// The optimizer over a unit's code.  Until its passes are in place it
// leaves the code as compiled.
#include "tovi/compiler/compiler/compile.h"

void tovi_optimize() {}
