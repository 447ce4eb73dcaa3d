// Inspecting the class store.  The listing is not built yet: the summary
// prints nothing.
#include "engine/class/clslist.h"

int cls_summary(bool top, bool summary, int type) {
  (void)top;
  (void)summary;
  (void)type;
  return 0;
}
