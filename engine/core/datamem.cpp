// Memory settings of the data area, at their start-up values.
#include "engine/core/datamem.h"

int32_t maxvar = MAXVAR_DEFAULT;
int32_t maxlrecl = 12 * MAXVAR_DEFAULT;
