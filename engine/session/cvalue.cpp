// The c() system values.  The table of values is not filled yet, so no name
// is a system value.
#include "engine/session/cvalue.h"

int cvalue(const char *name, double *num, const char **text) {
  (void)name;
  *num = 0;
  *text = "";
  return CVAL_NONE;
}
