// Class-object store.  No class objects exist yet.
#include "engine/class/clsstore.h"

void cls_level_cleanup(int32_t mark) { (void)mark; }
void cret_clear() {}
