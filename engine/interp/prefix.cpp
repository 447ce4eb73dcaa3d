// State of the prefix commands.
#include "engine/interp/prefix.h"

int32_t capture_rc = 0;
