// The class system's return value.  Member programs cannot leave one yet,
// so there is never a value to clear.
#include "engine/class/clsret.h"

void cret_clear() {}
