// The engine-wide state of the `by` prefix.
#include "engine/interp/byprefix.h"

ByState by_state;
