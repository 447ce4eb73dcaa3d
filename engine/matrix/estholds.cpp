// Held estimation results.  Nothing can be held yet.
#include "engine/matrix/estholds.h"

int32_t est_hold_mark() { return 0; }
void est_hold_release(int32_t mark) { (void)mark; }
