// preserve and restore.  No snapshot can be taken yet, so none is ever active.
#include "engine/core/preserve.h"

int32_t preserve_active = -1;

int restore_do(int flags) {
  (void)flags;
  preserve_active = -1;
  return 0;
}
