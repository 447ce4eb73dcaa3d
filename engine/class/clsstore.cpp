// The class-object store: start-up, teardown and the clean-up of a source's
// objects.  The store holds nothing yet, so each has nothing to do.
#include "engine/class/clsstore.h"

int cls_store_init() { return 0; }

void cls_store_done() {}

void cls_level_cleanup(int32_t mark) { (void)mark; }
void cret_clear() {}
