// The stored-results lookup.  No store holds results yet, so every lookup
// finds nothing.
#include "engine/interp/results.h"

#include "engine/core/cells.h"

int res_find(int which, const char *name) {
  (void)which;
  (void)name;
  return RES_ABSENT;
}

double res_found_num() { return sys_missing; }
const char *res_found_str() { return nullptr; }
