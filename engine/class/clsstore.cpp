// The class-object store's start-up, teardown and per-source clean-up.  The
// store holds nothing yet, so none of them has anything to do.
#include "engine/class/clsstore.h"

#include "engine/core/cells.h"

int cls_store_init() { return 0; }

void cls_store_done() {}

void cls_level_cleanup(int32_t mark) { (void)mark; }
void cret_clear() {}

// No class object exists yet, so no reference has a value.
double cls_num(const char *ref) {
  (void)ref;
  return sys_missing;
}
const char *cls_str(const char *ref) {
  (void)ref;
  return "";
}
