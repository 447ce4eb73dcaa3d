// Display of Tovi values.  The layouts are not written yet: a value to be
// shown stops the run with status 3997 (unimplemented opcode).
#include "tovi/compiler/vm/display.h"

#include "tovi/compiler/vm/vmregs.h"

void tovi_display_value(const tovi_value *) { vm_status = 3997; }
