// Memory settings of the data area, at their start-up values.
#include "engine/core/datamem.h"

int32_t maxvar = MAXVAR_DEFAULT;
int32_t maxlrecl = 12 * MAXVAR_DEFAULT;
#include "engine/session/prefs.h"
#include "engine/session/settings.h"
uint32_t memory = 1048576;
void mem_read_prefs() {
  memory = pref_read_uint("mem_core_w", "memory", 1048576);
  matsize = pref_read_int("mem_core_w", "matsize", 200);
}
int mem_startup() {
  if (memory < 102400) memory = 1048576;
  return 0;
}
void mem_startup_note() {}
