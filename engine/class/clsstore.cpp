// The class-object store's start-up and teardown.  The store holds nothing
// yet, so both have nothing to do.
#include "engine/class/clsstore.h"

int cls_store_init() { return 0; }

void cls_store_done() {}
