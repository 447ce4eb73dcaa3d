// Held r() results.  Nothing can be held yet.
#include "engine/interp/heldreturn.h"

unsigned char return_hold_temp = 0;
void return_hold_drop_temp(int32_t mark) { (void)mark; }
